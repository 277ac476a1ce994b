/*
 * Runs a swinging multiplier dial and pays the round's coins through one of two exits: a rewarded
 * video at the multiplier the needle stood on, or the plain base amount. Begin picks the normal or
 * super set of stops and values, then starts the needle coroutine, which keeps the current stop
 * and direction that the shown value is read from. A claim stops the needle and stores the
 * multiplier before the video, and `_granted` lets only one of the exits pay until Begin clears
 * it.
 */
#include "rewards/RewardMultiplier.h"

#include <cmath>

#include "economy/CurrencyManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Saturate.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/ABTest.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "services/SavedCounter.h"
#include "session/GameManager.h"

namespace gp {

namespace {
// An index past either end takes the nearest entry, and an empty list counts as 1, which leaves
// the base coins unmultiplied.
float At(const std::vector<float>& v, int i) {
    if (v.empty()) return 1;
    return v[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(v.size()) - 1))];
}
}  // namespace

// Halves go to the even neighbour in the default rounding mode: 2.5 times 5 is 12.5 and pays 12.
// An infinite or NaN product pays the plain base.
int64_t RewardMultiplier::CoinsFor(float multiplier, int64_t base) {
    double v = static_cast<double>(multiplier) * static_cast<double>(base);
    return std::isfinite(v) ? Sat::FromFloat<int64_t>(std::nearbyint(v)) : base;
}

// -1 means each time and 0 only at count zero, which also keeps zero away from the modulo. A
// frequency of 3 hits counts 0, 3, 6.
bool RewardMultiplier::SuperByCount(int64_t c, int frequency) {
    if (frequency == -1) return true;
    if (frequency == 0) return c == 0;
    return c % frequency == 0;
}

// A single normal video on record rules the super dial out for good. Past the minimum level and
// attempts, a start of 5 with interval 3 gives levels 5, 8, 11.
bool RewardMultiplier::SuperByLevel(int normalRvsWatched, int level, int startLevel, int interval, int attempts,
                                    int startAttempt) {
    if (normalRvsWatched != 0 || level < startLevel || attempts < startAttempt) return false;
    if (interval == -1) return true;
    if (interval == 0) return level == startLevel;
    return Sat::Sub(level, startLevel) % interval == 0;
}

void RewardMultiplier::Begin() {
    _granted = false;
    isSuperMultiplierActive = false;
    ABTest* t = ABTest::instance;
    GameManager* gm = GameManager::gm;
    if (t && t->super_coin_multiplier) {
        if (t->SuperRewardMultiplierV2()) {
            isSuperMultiplierActive =
                SuperByLevel(SavedCounter::Load(KEY_NORMAL_RVS), gm ? gm->run.visualLevelNumber : 1,
                             t->SuperRewardMultiplierV2StartingLevel(), t->SuperRewardMultiplierV2LevelInterval(),
                             gm ? gm->LevelAttempts() : 1, t->SuperRewardMultiplierV2StartingAttempt());
        } else {
            // The count is tested before it is raised and starts at 1 when nothing is saved, so a
            // frequency of 3 first hits on the third Begin.
            int64_t c = Sat::Clamp<int64_t>(SaveManager::LoadLong(KEY_SUPER_COUNT, 1), 0, INT64_MAX,
                                            std::string("\"") + KEY_SUPER_COUNT + "\"");
            isSuperMultiplierActive = SuperByCount(c, t->super_coin_multiplier_frequency);
            SaveManager::SaveLong(KEY_SUPER_COUNT, Sat::Increment(c));
        }
    }
    if (isSuperMultiplierActive) {
        wayPoints = superMultiplierWayPoints;
        multiplierValues_clockwise = superMultiplierValues_clockwise;
        multiplierValues_counterClockwise = superMultiplierValues_counterClockwise;
        SetActive(superMultiplierUI, true);
        for (auto& e : normalMultiplierUIElements) SetActive(e, false);
        for (auto& e : superMultiplierUIElements) SetActive(e, true);
        if (GameObject* c = claimButton.get()) c->transform.SetAsLastSibling();
        SetActive(gemReward, true);
    } else {
        SetActive(gemReward, false);
    }
    GameAnalytics::RewardedVideoSuggested(GetRvId());
    // The dial state is reset before ShowValue, so the label already shows the first stop's
    // clockwise value when the needle starts.
    wayPoint = 0;
    count = 0;
    dir = 0;
    ShowValue();
    // One stop has nowhere to swing: the needle rests on it.
    if (wayPoints.size() >= 2) _needleRoutine = StartRoutine(Needle());
    SetActive(noThanksButton, false);
    Invoke("EnableNoThanksButton", gm ? gm->noThanksDelay : 1.5f, [this] { EnableNoThanksButton(); });
}

// `wayPoint` is the stop the needle is heading for, and the same stop can be worth different
// amounts by direction. The initial direction 0 reads the clockwise list.
float RewardMultiplier::GetRewardValue() const {
    return dir == -1 ? At(multiplierValues_counterClockwise, wayPoint) : At(multiplierValues_clockwise, wayPoint);
}

void RewardMultiplier::ShowValue() {
    if (Text* t = rewardValue.get()) t->text = "<sprite=0> " + std::to_string(CoinsFor(GetRewardValue(), baseCoinsEarned));
}

// Moves to the next stop, back and forth: with four stops the order is 0 1 2 3 2 1 0 1. `count`
// stays at its maximum on the way back, which keeps the first branch closed until stop 0 is next;
// testing `wayPoint` alone would bounce between the last two stops.
void RewardMultiplier::AdvanceStop() {
    const int last = static_cast<int>(wayPoints.size()) - 1;
    if (wayPoint < last && count < last) {
        ++count;
        dir = 1;
        ++wayPoint;
    } else if (wayPoint > 0) {
        dir = -1;
        if (wayPoint == 1) count = 0;
        --wayPoint;
    }
}

Routine RewardMultiplier::Needle() {
    while (true) {
        RectTransform* h = hand.get();
        if (!h) co_return;
        // Speed based, so the needle turns at one rate however far apart two stops are.
        Tween swing = DOLocalRotate(h->transform(), {0, 0, At(wayPoints, wayPoint)}, kNeedleSpeed)
                          .SetSpeedBased()
                          .SetEase(Ease::Linear);
        co_await Until([&swing] { return !swing.IsActive(); });
        AdvanceStop();
        ShowValue();
    }
}

void RewardMultiplier::StopNeedle() {
    // The routine must end before the tween is killed: Needle takes an inactive tween for a
    // finished swing and would move on to the next stop, changing the value about to be claimed.
    if (_needleRoutine) StopRoutine(_needleRoutine);
    _needleRoutine = 0;
    if (RectTransform* h = hand.get()) DOKill(*h);
}

void RewardMultiplier::ClaimClicked() {
    if (_granted) return;
    StopNeedle();
    // Fixed here because the payout comes later, from the video's callback. `_granted` stays false
    // until then, so without a callback the player can still take either exit.
    multiplierValue = GetRewardValue();
    Ref<RewardMultiplier> self(this);
    const std::string placement = GetRvId();
    if (GameManager* gm = GameManager::gm) gm->ShowRV([self] {
            if (RewardMultiplier* r = self.get()) r->RVCallback();
        }, placement);
}

void RewardMultiplier::RVCallback() {
    if (_granted) return;
    // Set before anything is paid, so a repeated callback, or one arriving after the plain amount
    // was taken, does nothing.
    _granted = true;
    const char* key = isSuperMultiplierActive ? KEY_SUPER_RVS : KEY_NORMAL_RVS;
    SavedCounter::Bump(key);
    SetActive(touchBlocker, true);
    int64_t amount = CoinsFor(multiplierValue, baseCoinsEarned);
    GameManager* gm = GameManager::gm;
    if (gm) gm->GrantCoins(amount);
    if (isSuperMultiplierActive) {
        // The delayed call captures nothing and looks the manager up again when it runs, so it
        // does not depend on this object or on the pointer read above.
        Invoke("BonusGem", 0.5f, [] {
            GameManager* g = GameManager::gm;
            if (CurrencyManager* gems = g ? g->diamondManager.get() : nullptr) gems->SpawnCoins2D(glm::vec3(0), 1);
            GameAnalytics::Resource(true, GameManager::KEY_DIAMONDS, 1, "Reward", "Multiplier");
        });
    }
    GameAnalytics::Resource(true, GameManager::KEY_COINS, static_cast<double>(amount), "Reward", "Multiplier");
}

// Pays the base without the multiplier, the bonus gem or a step of the video counters.
void RewardMultiplier::NoThanksClicked() {
    if (_granted) return;
    _granted = true;
    SetActive(touchBlocker, true);
    StopNeedle();
    if (GameManager* gm = GameManager::gm) gm->GrantCoins(baseCoinsEarned);
    GameAnalytics::Resource(true, GameManager::KEY_COINS, static_cast<double>(baseCoinsEarned), "Reward", "Basic");
}

void RewardMultiplier::EnableNoThanksButton() { SetActive(noThanksButton, true); }

}  // namespace gp
