/*
 * Runs a prize wheel that gives a free spin once a day. BuildWheel must run first, since it turns
 * the pieces' chances into running weights and angles, and Spin refuses to start without them.
 * Spin draws the winner before anything moves, turns that piece into a target angle and tweens
 * _angle to it; Tick follows the angle on the way, and the prize is paid at the end. Availability
 * rests on one saved time: CheckFreeSpin turns it into _spinReady and the matching buttons, Update
 * counts it down, and deleting it makes a new spin ready.
 */
#include "rewards/PickerWheel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/storage/PrefStore.h"
#include "platform/text/TextTable.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIScreen.h"
#include "services/AudioManager.h"
#include "services/GameAnalytics.h"
#include "services/GameSounds.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"

namespace gp {

namespace {
void Show(const Ref<GameObject>& r, bool v) {
    // An empty reference is skipped, so a wheel with some of its objects unassigned still runs.
    if (GameObject* g = r.get()) g->SetActive(v);
}
// fmod keeps the sign of the dividend, as the spin's bounds want.
float Mod360(float a) {
    return std::fmod(a, 360.0f);
}
}  // namespace

void PickerWheel::Awake() {
    // Folds the upper half of the run seed into the lower, so both halves affect the 32-bit seed.
    rand.seed(static_cast<uint32_t>(Random::RunSeed() ^ (Random::RunSeed() >> 32)) ^ 0x5eedu);
    if (!GetComponent<AudioSource>()) {
        AudioSource* a = gameObject()->AddComponent<AudioSource>();
        a->clip = GameSounds::Shared().uiClick;
        a->volume = volume;
        a->pitch = pitch;
    }
}

bool PickerWheel::BuildWheel() {
    const int n = static_cast<int>(wheelPieces.size());
    // Weights and the index list are rebuilt from nothing, so this can be called again after the
    // pieces change.
    accumulatedWeight = 0;
    nonZeroChancesIndices.clear();
    if (n == 0) {
        // Nothing to divide the circle by: the wheel has no piece to stop at.
        pieceAngle = 0;
        halfPieceAngle = halfPieceAngleWithPaddings = 0;
        Log::Error("The fortune wheel has no pieces");
        return false;
    }
    // Whole-number division: 8 pieces give 45 degrees, a half of 22 and a padded half of 16.5. The
    // padding keeps the stop away from the lines between pieces.
    pieceAngle = 360 / n;
    halfPieceAngle = static_cast<float>(pieceAngle / 2);
    halfPieceAngleWithPaddings = 0.75f * halfPieceAngle;
    for (int i = 0; i < n; ++i) {
        WheelPiece& p = wheelPieces[static_cast<size_t>(i)];
        // A negative or broken chance weighs nothing.
        if (!(p.Chance > 0)) p.Chance = std::max(0.0f, std::isfinite(p.Chance) ? p.Chance : 0.0f);
        // Each piece stores the running total as its upper bound: chances 50, 0, 30 give weights
        // 50, 50, 80.
        accumulatedWeight += p.Chance;
        p._weight = accumulatedWeight;
        p.Index = i;
        if (p.Chance > 0) nonZeroChancesIndices.push_back(i);
    }
    if (nonZeroChancesIndices.empty()) Log::Error("You can't set all pieces chance to zero");
    return true;
}

int PickerWheel::DrawPiece(double u) const {
    if (wheelPieces.empty()) return -1;
    // The first piece whose upper bound reaches x wins. With weights 50, 50, 80, u = 0.5 gives x =
    // 40 and piece 0, while u = 0.75 gives 60 and piece 2. The middle piece shares its bound with
    // the one before it, so it is never reached first.
    const double x = u * accumulatedWeight;
    int winner = 0;
    for (size_t i = 0; i < wheelPieces.size(); ++i)
        if (wheelPieces[i]._weight >= x) {
            winner = static_cast<int>(i);
            break;
        }
    if (wheelPieces[static_cast<size_t>(winner)].Chance <= 0) {
        // With every chance 0 there is nothing to pick among: piece 0 wins.
        if (nonZeroChancesIndices.empty()) return 0;
        // Reached when u is 0 and the leading piece has no chance: x is 0 and so is that piece's
        // weight. The draw then falls evenly among the pieces that have a chance, and the min
        // keeps the index in range.
        const size_t k = std::min(nonZeroChancesIndices.size() - 1,
                                  static_cast<size_t>(u * static_cast<double>(nonZeroChancesIndices.size())));
        return nonZeroChancesIndices[k];
    }
    return winner;
}

float PickerWheel::TargetAngle(int a, double v) const {
    const float P = static_cast<float>(pieceAngle), h = halfPieceAngleWithPaddings;
    // These bounds lie one padded half on either side of the piece's centre. For piece 2 of 8 they
    // are -73.5 and -106.5; for piece 0 they are 16.5 and -16.5, which stay adjacent because the
    // sign is kept.
    const float lo = Mod360(h - P * static_cast<float>(a)), hi = Mod360(-P * static_cast<float>(a) - h);
    const float r = lo + static_cast<float>(v) * (hi - lo);
    // spinDuration also serves as the number of full turns, so it must stay whole or the stop
    // shifts off the winner. With 8 seconds, piece 2 and v = 0.5, r is -90 and the target is
    // -2790, which is the same position as 90 degrees.
    return -(r + 360.0f * spinDuration);
}

std::optional<DateTime> PickerWheel::LastSpinTime() {
    if (SaveFile::current && !SaveFile::current->Has(DAILY_SPIN_TIME_KEY) && PrefStore::current &&
        PrefStore::current->HasKey(DAILY_SPIN_TIME_KEY)) {
        // An older install kept the time as a string of ticks in the preference store.
        const std::string old = PrefStore::current->GetString(DAILY_SPIN_TIME_KEY, "");
        // Removed before parsing, so an unreadable value is dropped once and for all. Were it
        // kept, deleting the saved time in giveFreeSpin would bring the old one back.
        PrefStore::current->DeleteKey(DAILY_SPIN_TIME_KEY);
        int64_t ticks = 0;
        auto [end, ec] = std::from_chars(old.data(), old.data() + old.size(), ticks);
        // The whole string must be a positive number; trailing characters or an overflow reject
        // it.
        if (ec == std::errc() && end == old.data() + old.size() && ticks > 0)
            SaveManager::SaveDate(DAILY_SPIN_TIME_KEY, DateText::FromTicks(ticks));
        else
            Log::Warning("The stored wheel spin time '" + old.substr(0, 40) +
                         "' cannot be read; the free spin is ready");
    }
    if (!SaveManager::KeyExists(DAILY_SPIN_TIME_KEY)) return std::nullopt;
    return SaveManager::LoadDate(DAILY_SPIN_TIME_KEY);
}

std::string PickerWheel::CountdownText(int64_t secondsLeft) {
    secondsLeft = std::max<int64_t>(0, secondsLeft);
    char buf[48];
    // 3903 seconds read as 01h:05m:03s. Hours are not wrapped into days.
    std::snprintf(buf, sizeof buf, "%02lldh:%02lldm:%02llds", static_cast<long long>(secondsLeft / 3600),
                  static_cast<long long>(secondsLeft / 60 % 60), static_cast<long long>(secondsLeft % 60));
    return Texts::Shown("NextSpin") + "\n" + buf;
}

void PickerWheel::CheckFreeSpin(bool isInit) {
    std::optional<DateTime> last = LastSpinTime();
    // The division drops part days: 23h59m counts as 0 and keeps the spin locked, exactly 24 hours
    // counts as 1. A clock set back before the saved time also leaves it locked.
    _spinReady = !last || (WallClock::UtcNow() - *last).count() / kTicksPerDay >= 1;
    if (_spinReady) {
        Show(spinButton, true);
        Show(alertIcon, true);
        Show(rv_spinButton, false);
        if (Text* t = timerLabel.get()) t->gameObject()->SetActive(false);
        return;
    }
    Show(spinButton, false);
    Show(alertIcon, false);
    // Outside of opening the panel the video button is left as it was, so it does not appear while
    // the wheel turns.
    if (isInit) Show(rv_spinButton, true);
    if (Text* t = timerLabel.get()) t->gameObject()->SetActive(isInit || !_isSpinning);
}

void PickerWheel::Update() {
    if (_spinReady) return;
    std::optional<DateTime> last = LastSpinTime();
    if (!last) {
        // The saved time is gone, so the state is worked out afresh.
        CheckFreeSpin(false);
        return;
    }
    const int64_t left = (*last + Ticks(kTicksPerDay) - WallClock::UtcNow()).count() / kTicksPerSecond;
    if (Text* t = timerLabel.get()) {
        // The countdown changes once a second: build its text only then (or
        // when the language or the label itself changed).
        const int64_t shown = std::max<int64_t>(0, left);
        // _shownLeft starts at -1 and shown is at least 0, so the first pass always writes the
        // label.
        if (shown != _shownLeft || Texts::Version() != _shownTexts || t->text != _shownText) {
            t->text = CountdownText(shown);
            _shownLeft = shown;
            _shownTexts = Texts::Version();
            _shownText = t->text;
        }
    }
    // In the last fraction of a second left is already 0 but the day is not yet full; the check
    // then stays locked and is repeated on the next frame.
    if (left <= 0 && !_isSpinning) CheckFreeSpin(false);
    // The timer shows again once the wheel has stopped.
    if (!_isSpinning)
        if (Text* t = timerLabel.get()) t->gameObject()->SetActive(true);
}

void PickerWheel::Spin() {
    if (_isSpinning || !_spinReady || wheelPieces.empty() || pieceAngle == 0) return;
    _isSpinning = true;
    if (_onSpinStart) _onSpinStart();
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int winner = DrawPiece(unit(rand));
    lastWinner = winner;
    const float target = TargetAngle(winner, unit(rand));
    // The target is absolute and measured from 0, so the wheel returns to 0 before each spin.
    _angle = 0;
    _lastToggleAngle = 0;
    _onLine = false;
    _ticks = 0;
    if (GameObject* c = wheelCircle.get()) c->transform.SetLocalEulerAngles({0, 0, 0});
    Show(closeButton, false);
    // The winner is kept as an index and looked up when the wheel stops, so wheelPieces must not
    // be changed during a spin.
    auto done = [this, winner] {
        _isSpinning = false;
        if (GameObject* c = wheelCircle.get()) c->transform.SetLocalEulerAngles({0, 0, _angle});
        GrantWheelReward(wheelPieces[static_cast<size_t>(winner)]);
        // A start callback serves one spin and has to be set again for the next.
        _onSpinStart = nullptr;
        _onSpinEnd = nullptr;
    };
    if (TweenManager* tm = TweenManager::current) {
        tm->To(&_angle, target, spinDuration)
            .SetEase(Ease::InOutQuart)
            .SetLink(LifeToken())
            .OnUpdate([this] { Tick(); })
            .OnComplete(done);
    } else {
        _angle = target;
        done();
    }
    // The spin is spent as soon as it starts: leaving mid-turn does not give it back.
    SaveManager::SaveDate(DAILY_SPIN_TIME_KEY, WallClock::UtcNow());
    // With the time just saved, this locks the wheel and hides the spin button; _isSpinning keeps
    // the timer hidden too.
    CheckFreeSpin(false);
}

void PickerWheel::Tick() {
    if (GameObject* c = wheelCircle.get()) c->transform.SetLocalEulerAngles({0, 0, _angle});
    // The flag flips after each half piece of travel, and every second flip ticks: 44 degrees at
    // the least with 8 pieces. A frame that jumps over several pieces still counts as one flip. A
    // half of 0 would otherwise flip on every frame.
    if (std::fabs(_angle - _lastToggleAngle) < halfPieceAngle || halfPieceAngle <= 0) return;
    _lastToggleAngle = _angle;
    _onLine = !_onLine;
    if (_onLine) return;
    ++_ticks;
    if (GameObject* ind = indicator.get()) {
        // Stops a rock still under way and sets the indicator upright, so each tick swings from 0
        // to 15 degrees and back.
        DOKill(ind->transform);
        ind->transform.SetLocalEulerAngles({0, 0, 0});
        DOLocalRotate(ind->transform, {0, 0, 15}, 0.05f).SetLoops(2, LoopType::Yoyo).SetLink(LifeToken());
    }
    if (AudioManager::instance && AudioManager::instance->IsSoundEnabled())
        if (AudioSource* a = GetComponent<AudioSource>()) a->PlayOneShot(a->clip, volume);
}

void PickerWheel::GrantWheelReward(const WheelPiece& piece) {
    Show(rv_spinButton, false);
    Log::Info(std::string("Reward received: ") + RewardTypeName(piece.rewardType));
    Log::Info("Reward received: " + std::to_string(piece.Amount));
    // Input stays blocked until the delayed call below lifts it and brings back the close button.
    Show(touchBlocker, true);
    GameObject* wheel = wheelCircle.get();
    GrantPrize({piece.rewardType, piece.Amount}, "Fortune wheel",
               wheel ? wheel->GetComponent<RectTransform>() : nullptr);
    if (Text* t = prizeLabel.get()) {
        t->gameObject()->SetActive(true);
        ShowPrizeCaption(*t, {piece.rewardType, piece.Amount});
    }
    Invoke("WheelRewardShown", 1.5f, [this] {
        Show(touchBlocker, false);
        // _spinReady is read when the delay ends, so the video button follows the state at that
        // moment.
        Show(rv_spinButton, !_spinReady);
        Show(closeButton, true);
        GameAnalytics::RewardedVideoSuggested("FortuneWheel");
    });
}

void PickerWheel::FreeSpinClicked() {
    GameManager* gm = GameManager::gm;
    if (!gm || _isSpinning) return;
    gm->ShowRV([this] { giveFreeSpin(); }, "FortuneWheel");
}

void PickerWheel::giveFreeSpin() {
    // A missing time counts as ready, so deleting it is what grants the spin.
    SaveManager::DeleteKey(DAILY_SPIN_TIME_KEY);
    CheckFreeSpin(false);
}

void PickerWheel::FortuneWheelClicked() {
    if (!_spinReady) GameAnalytics::RewardedVideoSuggested("FortuneWheel");
    if (Text* t = prizeLabel.get()) t->gameObject()->SetActive(false);
    if (GameObject* p = panel.get()) {
        if (UIScreen* s = p->GetComponent<UIScreen>())
            s->Open();
        else
            p->SetActive(true);
    }
    // Passing true brings up the video button and timer if the wheel is still locked.
    CheckFreeSpin(true);
}

void PickerWheel::CloseClicked() {
    // Closing is refused during a turn even if the call does not come from the hidden close
    // button.
    if (_isSpinning) return;
    if (GameObject* p = panel.get()) {
        if (UIScreen* s = p->GetComponent<UIScreen>())
            s->Close();
        else
            p->SetActive(false);
    }
}

}  // namespace gp
