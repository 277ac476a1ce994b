#include "app/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "boss/BossBattle.h"
#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "hole/OnboardingManager.h"
#include "hole/PlayerController.h"
#include "hole/SuckableItem.h"
#include "hole/Weapon.h"
#include "march/EolManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/publisher/Ads.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenStack.h"
#include "platform/ui/UIFind.h"
#include "platform/ui/UIScreen.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/LevelRevive.h"

namespace gp {

// World positions of the items the bot looks at every frame. Most items rest,
// so a position is computed again only when the item's transform or one of
// its parents holds other local values (bit for bit) than last time; the
// value is then exactly what Transform::position() gives. Entries sit in the
// order of the item list; one whose slot now holds another item starts over.
struct Bot::WorldPositions {
    struct Entry {
        TransformChainStamp stamp;
        glm::vec3 position{0.0f};
    };
    std::vector<Entry> entries;

    glm::vec3 Of(size_t slot, const Transform& t) {
        if (slot >= entries.size()) entries.resize(slot + 1);
        Entry& e = entries[slot];
        if (e.stamp.Holds(t)) return e.position;
        e.stamp.Take(t);
        e.position = t.position();
        return e.position;
    }

    // Forgets the slots past the end of the list (swallowed or unloaded items).
    void EndFrame(size_t items) {
        if (entries.size() > items) entries.resize(items);
    }
};

Bot::Bot(Input& input) : _input(input), _positions(std::make_unique<WorldPositions>()) {}
Bot::~Bot() = default;

namespace {
float HoleSize(const PlayerController& pc) {
    GameObject* v = pc.visuals.get();
    return v ? v->transform.localScale().x : pc.scale;
}
bool AdsFill() {
    return Ads::current && Ads::current->Settings().fill == AdFill::Fill;
}
}  // namespace

bool Bot::TapNamed(const std::string& name) {
    UIElement e = UIFind::ByName(name);
    if (!e) return false;
    _input.QueuePointerDown(e.screenCenter.x, e.screenCenter.y);
    _input.QueuePointerUp(e.screenCenter.x, e.screenCenter.y);
    _tapCooldown = 20;
    return true;
}

bool Bot::AnswerTopScreen() {
    UIScreen* top = ScreenStack::Top();
    if (!top) return false;
    Release();
    // One video try per opening of a screen; one that did not pay is declined.
    const std::pair<uint64_t, uint64_t> opening{top->GetInstanceID(), top->openings()};
    const bool tried = _videoTriedOn == opening;
    // With fill a player waits for the video to load rather than declining.
    GameManager* gm = GameManager::gm;
    const bool videoReady = gm && gm->CheckForRvOrHighValueAdAvailable();
    if (AdsFill() && !videoReady && !tried && top->ShownButton(top->videoButton)) return true;
    if (top->gameObject()->name == "revivePanel") {
        if (AnswerRevive(*top, videoReady, tried) && !tried) _videoTriedOn = opening;
        return true;
    }
    std::string answer = top->DefaultAnswer(AdsFill() && videoReady, tried);
    if (answer.empty() || !TapNamed(answer)) return true;
    if (answer == top->videoButton) _videoTriedOn = opening;
    return true;
}

// A revive is worth it when the run came close: with an owned one, or with a
// video while videos fill; otherwise the bot declines once it may.
// True when it pressed the revive.
bool Bot::AnswerRevive(UIScreen& screen, bool videoReady, bool tried) {
    GameManager* gm = GameManager::gm;
    if (screen.ready && !screen.ready()) return false;
    const bool close = gm && gm->PercentOfTarget() >= kReviveWhenPercent;
    const bool owned = LevelRevive::RevivesOwned() > 0;
    const bool pays = owned || (AdsFill() && videoReady);
    if (close && !tried && pays && screen.ShownButton(screen.videoButton)) return TapNamed(screen.videoButton);
    if (close && !tried && AdsFill() && !owned) return false;  // wait for the video to load
    if (screen.ShownButton(screen.declineButton)) TapNamed(screen.declineButton);
    return false;
}

// A player does what the onboarding's hand points at.
bool Bot::FollowOnboardingHand() {
    GameManager* gm = GameManager::gm;
    OnboardingManager* o = gm ? gm->onboardingManager.get() : nullptr;
    if (!o || _upgradesBought >= 12) return false;
    if (o->IsPowerupOnboardingShown()) return TapNamed("magnetPowerup");
    const std::string pointed = o->PointedButton();
    if (pointed.empty() || !TapNamed(pointed)) return false;
    ++_upgradesBought;
    return true;
}

bool Bot::OpenOfferedRewards() {
    GameManager* gm = GameManager::gm;
    if (!gm) return false;
    if (_rewardsOpenedFor != gm->GetInstanceID()) {
        _rewardsOpenedFor = gm->GetInstanceID();
        _rewardsOpened = 0;
    }
    const char* offers[][2] = {{"dailyRewardButtonAlert", "dailyRewardButton"},
                               {"fortuneWheelButtonAlert", "fortuneWheelButton"}};
    for (int i = 0; i < 2; ++i) {
        if (_rewardsOpened & (1 << i)) continue;
        UIElement badge = UIFind::ByName(offers[i][0]);
        if (!badge || !UIFind::IsShown(badge)) continue;
        if (!TapNamed(offers[i][1])) continue;
        _rewardsOpened |= 1 << i;
        return true;
    }
    return false;
}

bool Bot::BuyUpgrade() {
    GameManager* gm = GameManager::gm;
    CurrencyManager* coins = gm ? gm->coinManager.get() : nullptr;
    if (!coins || _upgradesBought >= 12) return false;
    struct Track {
        IncrementalUpgrade* track;
        const char* button;
    } tracks[] = {{gm->powerUpgrade.get(), "powerUpgrade"},
                  {gm->sizeUpgrade.get(), "sizeUpgrade"},
                  {gm->timerUpgrade.get(), "timerUpgrade"}};
    // The cheapest affordable step, power winning ties.
    const Track* pick = nullptr;
    for (const Track& t : tracks) {
        if (!t.track || t.track->IsMaxLevel() || !t.track->gameObject()->activeInHierarchy()) continue;
        const int64_t cost = t.track->NextCostCoins();
        if (cost > coins->GetTotalCurrencyOwned()) continue;
        if (!pick || cost < pick->track->NextCostCoins()) pick = &t;
    }
    if (!pick || !TapNamed(pick->button)) return false;
    ++_upgradesBought;
    return true;
}

void Bot::Release() {
    if (!_pressed) return;
    _input.QueuePointerUp(_anchor.x, _anchor.y);
    _pressed = false;
}

void Bot::Steer(const glm::vec2& dir) {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (!_pressed) {
        // Low on the screen, clear of the upgrade panel and the HUD.
        _anchor = {w * 0.5f, h * 0.3f};
        _input.QueuePointerDown(_anchor.x, _anchor.y);
        _pressed = true;
        return;
    }
    float reach = w * 0.12f;
    _input.QueuePointerMove(_anchor.x + dir.x * reach, _anchor.y + dir.y * reach);
}

// Holds the first live weapon button until its row runs out, then the next.
void Bot::FeedBossBattle(BossBattle& battle) {
    GameManager* gm = GameManager::gm;
    if (!battle.CanInteract()) {
        Release();
        return;
    }
    if (_pressed) {
        if (_heldRow >= 0 && static_cast<size_t>(_heldRow) < battle.isWeaponUsed.size() &&
            !battle.isWeaponUsed[static_cast<size_t>(_heldRow)])
            return;
        Release();
        return;
    }
    for (size_t i = 0; i < gm->weaponButtons.size() && i < battle.isWeaponUsed.size(); ++i) {
        Button* b = gm->weaponButtons[i].get();
        if (!b || !b->interactable || !b->gameObject()->activeInHierarchy() || battle.isWeaponUsed[i]) continue;
        UIElement e = UIFind::ByName(b->gameObject()->name);
        if (!e) continue;
        _anchor = e.screenCenter;
        _input.QueuePointerDown(_anchor.x, _anchor.y);
        _pressed = true;
        _heldRow = static_cast<int>(i);
        return;
    }
}

void Bot::Feed() {
    if (_tapCooldown > 0) {
        --_tapCooldown;
        return;
    }
    GameManager* gm = GameManager::gm;
    if (!gm) {
        Release();
        return;
    }
    // Popups first, through the stack: the top one gets its default answer.
    if (AnswerTopScreen()) return;
    if (Ads::current && Ads::current->IsAdvertOpen()) return;  // wait for the video to end
    if (BossBattle* battle = gm->bossBattleManager.get(); battle && gm->run.isBossLevel && gm->run.gameOver) {
        FeedBossBattle(*battle);
        return;
    }
    if (EolManager* eol = gm->eolManager.get(); eol && !gm->run.isBossLevel && gm->run.gameOver) {
        // The march starts on a touch.
        if (eol->CanPlayerMove() && !eol->marchStarted()) {
            float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
            _input.QueuePointerDown(w * 0.5f, h * 0.55f);
            _input.QueuePointerUp(w * 0.5f, h * 0.55f);
            _tapCooldown = 10;
        }
        return;
    }
    if (!gm->run.canStartGameplay) return;
    if (!gm->run.started) {
        if (FollowOnboardingHand()) return;
        if (OpenOfferedRewards()) return;
        if (BuyUpgrade()) return;
        _upgradesBought = 0;
        float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        _input.QueuePointerDown(w * 0.5f, h * 0.3f);
        _input.QueuePointerUp(w * 0.5f, h * 0.3f);
        _tapCooldown = 5;
        return;
    }
    if (gm->run.gameOver) {
        Release();
        return;
    }
    PlayerController* pc = PlayerController::Instance;
    if (!pc) return;
    // Steer the body that input moves; the visible hole glides after it.
    glm::vec3 hole = pc->SteeredPosition();
    float size = HoleSize(*pc);
    // Nearest weapon the hole can swallow; else the nearest of any weapon.
    const SuckableItem* best = nullptr;
    const SuckableItem* fallback = nullptr;
    float bestD = std::numeric_limits<float>::max(), fallbackD = bestD;
    for (auto& s : _skipped) --s.second;
    _skipped.erase(std::remove_if(_skipped.begin(), _skipped.end(), [](const auto& s) { return s.second <= 0; }),
                   _skipped.end());
    auto skipped = [this](const void* t) {
        for (auto& s : _skipped)
            if (s.first == t) return true;
        return false;
    };
    const std::vector<SuckableItem*>& items = SuckableItem::Instances();
    glm::vec3 bestP{0.0f}, fallbackP{0.0f};
    for (size_t i = 0; i < items.size(); ++i) {
        const SuckableItem* item = items[i];
        if (!item->weapon || !item->gameObject()->activeInHierarchy() || skipped(item)) continue;
        glm::vec3 p = _positions->Of(i, item->transform());
        if (p.y < -0.05f) continue;  // already falling in
        float d = (p.x - hole.x) * (p.x - hole.x) + (p.z - hole.z) * (p.z - hole.z);
        if (item->weapon->minHoleSize <= size && d < bestD) {
            bestD = d;
            best = item;
            bestP = p;
        }
        if (d < fallbackD) {
            fallbackD = d;
            fallback = item;
            fallbackP = p;
        }
    }
    _positions->EndFrame(items.size());
    const SuckableItem* target = best ? best : fallback;
    if (!target) {
        Release();
        return;
    }
    glm::vec3 p = best ? bestP : fallbackP;
    static const bool debug = std::getenv("GULPORA_BOT_DEBUG") != nullptr;
    if (debug && (++_phaseFrames % 60) == 0)
        Log::Info("bot: hole " + std::to_string(hole.x) + "," + std::to_string(hole.z) + " size " +
                  std::to_string(size) + " target " + target->gameObject()->name + " at " + std::to_string(p.x) +
                  "," + std::to_string(p.y) + "," + std::to_string(p.z) + " weapons left " +
                  std::to_string(gm->levelManager ? gm->levelManager->weapons.size() : 0));
    glm::vec2 dir(p.x - hole.x, p.z - hole.z);
    float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    if (target != _target) {
        _target = target;
        _bestDistance = len;
        _framesWithoutProgress = 0;
    } else if (len < _bestDistance - 0.02f) {
        _bestDistance = len;
        _framesWithoutProgress = 0;
    } else if (++_framesWithoutProgress > 90) {
        _skipped.push_back({target, 300});
        _target = nullptr;
    }
    if (len < 1e-4f) {
        Steer({0, 0});
        return;
    }
    dir /= len;
    // Ease off when close so the hole settles over the target instead of circling it.
    float strength = std::fmin(1.0f, len / (0.1f * size + 0.01f));
    Steer(dir * strength);
}

}  // namespace gp
