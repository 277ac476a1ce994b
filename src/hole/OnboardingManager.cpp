/*
 * Runs the start screen's upgrade prompts and the powerup prompt. CheckForOnboarding is the hub:
 * it offers the track at the saved step for free, and once the steps run out it may highlight the
 * cheapest affordable track for payment. PointAt and DisableOverlay show and hide the prompt, and
 * a purchase comes back through OnTrackUpgraded, which advances the state and checks again.
 * Progress lives in SaveManager, while _freeStep and _pointedAt hold the current offer. Start must
 * have subscribed to the tracks before a purchase can move the prompts on.
 */
#include "hole/OnboardingManager.h"

#include <chrono>

#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "hole/Powerup.h"
#include "platform/core/GameObject.h"
#include "platform/core/Saturate.h"
#include "platform/storage/DateTime.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIScreen.h"
#include "services/ABTest.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "services/SavedCounter.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"

namespace gp {

namespace {
// Gives 0 when the saved launch time cannot be parsed, and also when the clock reads earlier than
// it, so a negative age is not reported.
float SecondsSinceFirstLaunch() {
    auto at = DateText::ParseLocal(SaveManager::LoadString(GameManager::KEY_GAMEFIRSTLAUNCHTIME, ""));
    if (!at) return 0;
    double s = std::chrono::duration<double>(WallClock::UtcNow() - *at).count();
    return s > 0 ? static_cast<float>(s) : 0.0f;
}
}  // namespace

// Type 1 caps the number of prompts: with maxTimes 2 a forcedCount of 0 or 1 passes, and 2 passes
// only while a prompt is in progress. Type 2 caps the level: with maxLevels 4, level 4 passes and
// 5 does not. Other types have neither cap. A cost equal to the coins owned is affordable.
bool OnboardingManager::ShouldForceUpgrade(const ForcedUpgradeInputs& in) {
    if (in.sessionsWithoutUpgrade < in.frequency) return false;
    if (in.type == 2 && in.levelIndex > in.maxLevels) return false;
    if (in.type == 1 && !(in.forcedCount < in.maxTimes || in.inProgress)) return false;
    return in.hasCheapest && in.cheapestCost <= static_cast<float>(in.coins);
}

// The tracks (50, false), (10, true), (30, false) give 2: the one at 10 is skipped and 30 beats
// 50. On equal costs the earlier track wins, as the comparison is strict.
int OnboardingManager::CheapestIndex(const std::vector<std::pair<float, bool>>& tracks) {
    // Tracks at their maximum are never the answer, however cheap they look.
    int best = -1;
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].second) continue;
        if (best < 0 || tracks[i].first < tracks[static_cast<size_t>(best)].first) best = static_cast<int>(i);
    }
    return best;
}

void OnboardingManager::Awake() {
    sessionsWithoutUpgrade = SavedCounter::Load(KEY_SESSIONS_WITHOUT_UPGRADE);
}

void OnboardingManager::Start() {
    // A second Start would otherwise add the callbacks again, and one purchase would be handled
    // twice.
    if (_subscribed) return;
    _subscribed = true;
    for (size_t i = 0; i < upgradeButtons.size(); ++i)
        if (IncrementalUpgrade* t = upgradeButtons[i].get()) {
            int index = static_cast<int>(i);
            t->upgradeCallback.Add(this, [this, index] { OnTrackUpgraded(index); });
        }
}

bool OnboardingManager::IsOnboardingDone() const {
    // The saved value is the number of finished steps, so with three tracks 3 means done. With no
    // tracks it is done from the start.
    return SaveManager::LoadInt(KEY_ONBOARDING, 0) >= static_cast<int>(upgradeButtons.size());
}

int OnboardingManager::IndexOf(const IncrementalUpgrade* track) const {
    for (size_t i = 0; i < upgradeButtons.size(); ++i)
        if (upgradeButtons[i].get() == track) return static_cast<int>(i);
    return -1;
}

IncrementalUpgrade* OnboardingManager::FetchCheapestUpgrade() const {
    std::vector<std::pair<float, bool>> tracks;
    for (const Ref<IncrementalUpgrade>& r : upgradeButtons) {
        IncrementalUpgrade* t = r.get();
        // An empty reference still takes a slot, marked as maxed, so the index from CheapestIndex
        // also fits upgradeButtons.
        tracks.emplace_back(t ? t->GetCost() : 0.0f, !t || t->IsMaxLevel());
    }
    int i = CheapestIndex(tracks);
    return i < 0 ? nullptr : upgradeButtons[static_cast<size_t>(i)].get();
}

// Runs again after each track purchase, so it has to be repeatable. The saved step picks the
// branch: below the number of tracks it offers that track for free, otherwise the forced-upgrade
// rule decides between a paid prompt and no prompt.
void OnboardingManager::CheckForOnboarding() {
    sessionsWithoutUpgrade = SavedCounter::Load(KEY_SESSIONS_WITHOUT_UPGRADE);
    // A negative saved value would become a huge index in the cast below, so it counts as step 0.
    const int step = std::max(0, SaveManager::LoadInt(KEY_ONBOARDING, 0));
    if (step < static_cast<int>(upgradeButtons.size())) {
        IncrementalUpgrade* track = upgradeButtons[static_cast<size_t>(step)].get();
        if (!track) return;
        // A purchase checks again while this step is already offered: point
        // at it again, without a second start or a restarted step timer.
        if (_freeStep == step) {
            PointAt(step, true);
            return;
        }
        tutorialStep = track->upgradeName;
        GameAnalytics::Design("Tutorial:" + tutorialStep + ":Started", SecondsSinceFirstLaunch());
        // The timer is stopped before the count restarts, so the seconds belong to this step
        // alone.
        CancelInvoke("StepDuration");
        stepDuration = 0;
        InvokeRepeating("StepDuration", 1, 1, [this] { stepDuration = Sat::Increment(stepDuration); });
        // Remembering the step makes the next call take the short path above and lets
        // OnTrackUpgraded recognise the free purchase.
        _freeStep = step;
        track->isOnboarding = true;
        track->isFree = true;
        PointAt(step, true);
        return;
    }
    const ABTest& t = ABTest::Get();
    GameManager* gm = GameManager::gm;
    IncrementalUpgrade* cheapest = FetchCheapestUpgrade();
    CurrencyManager* coins = gm ? gm->coinManager.get() : nullptr;
    ForcedUpgradeInputs in;
    in.frequency = t.forced_upgrade_frequency;
    in.type = t.forced_upgrade_type;
    in.maxTimes = t.forced_upgrade_max_times;
    in.maxLevels = t.forced_upgrade_max_levels;
    in.sessionsWithoutUpgrade = sessionsWithoutUpgrade;
    in.forcedCount = SaveManager::LoadInt(KEY_UPGRADE_FORCED_COUNT, 0);
    in.levelIndex = gm && gm->levelManager ? gm->levelManager->levelIndex : 1;
    in.inProgress = completeCurrentUpgradeSet;
    in.hasCheapest = cheapest != nullptr;
    in.cheapestCost = cheapest ? cheapest->GetCost() : 0.0f;
    in.coins = coins ? coins->GetTotalCurrencyOwned() : 0;
    // Only on the start screen: a purchase cannot happen once the run is on.
    const bool onStartScreen = gm && !gm->run.started;
    if (onStartScreen && ShouldForceUpgrade(in)) {
        // The saved count grows once for this manager, however many tracks are highlighted in a
        // row. completeCurrentUpgradeSet then lets type 1 go on past its limit until nothing more
        // is affordable.
        if (!hasShownForcedUpgrade) SaveManager::SaveInt(KEY_UPGRADE_FORCED_COUNT, Sat::Increment(in.forcedCount));
        hasShownForcedUpgrade = true;
        completeCurrentUpgradeSet = true;
        cheapest->isOnboarding = true;
        cheapest->isFree = false;
        GameAnalytics::Design("Tutorial:ForcedUpgrade:" + cheapest->upgradeName + ":Shown",
                              static_cast<float>(sessionsWithoutUpgrade));
        PointAt(IndexOf(cheapest), false);
        return;
    }
    DisableOverlay();
    // Cleared only once no prompt is due. With a frequency above 0, clearing it right after the
    // purchase would fail the frequency test and end a row of forced prompts at its first upgrade.
    if (hasUpgradedThisSession) {
        sessionsWithoutUpgrade = 0;
        SaveManager::SaveInt(KEY_SESSIONS_WITHOUT_UPGRADE, 0);
    }
}

void OnboardingManager::PointAt(int index, bool isFree) {
    if (index < 0 || static_cast<size_t>(index) >= upgradeButtons.size()) return;
    IncrementalUpgrade* track = upgradeButtons[static_cast<size_t>(index)].get();
    _pointedAt = index;
    // The dimmer goes under the upgrade cards, the hand over them, so only the
    // cards stay pressable and nothing else starts the run.
    GameObject* overlay = onboardingOverlayPanel.get();
    GameObject* panel = upgradePanel.get();
    if (overlay) {
        overlay->SetActive(true);
        // Right under the cards: popups opened over the start screen stay above it.
        if (panel && overlay->transform.parent() == panel->transform.parent()) {
            overlay->transform.SetSiblingIndex(panel->transform.GetSiblingIndex());
            if (overlay->transform.GetSiblingIndex() > panel->transform.GetSiblingIndex())
                panel->transform.SetSiblingIndex(overlay->transform.GetSiblingIndex());
        }
        // A free step waits for its card; a forced upgrade is only a push,
        // so a touch beside the cards still starts the run.
        if (UIScreen* s = overlay->GetComponent<UIScreen>())
            s->buttons = isFree ? std::vector<std::string>{overlay->name} : std::vector<std::string>{};
    }
    if (panel) panel->SetActive(true);
    if (track) {
        track->UpdateVisuals();
        if (isFree)
            if (Text* price = track->upgradeCostText.get()) price->SetKey("Free");
    }
    RectTransform* hand = onboardingOverlayPanelHand.get();
    RectTransform* view = static_cast<size_t>(index) < upgradeButtonViews.size()
                              ? upgradeButtonViews[static_cast<size_t>(index)].get()
                              : nullptr;
    // Only x follows the card: the hand's y belongs to the endless bobbing tween started in
    // BuildPointingHand.
    if (hand) {
        hand->gameObject()->SetActive(true);
        hand->transform().SetAsLastSibling();
        if (view) hand->anchoredPosition.x = view->anchoredPosition.x;
    }
    if (Text* hint = overlay ? overlay->GetComponentInChildren<Text>(true) : nullptr)
        hint->SetKey(isFree ? "onboarding.free_upgrade" : "onboarding.forced_upgrade");
}

void OnboardingManager::DisableOverlay() {
    SetActive(onboardingOverlayPanel, false);
    if (RectTransform* hand = onboardingOverlayPanelHand.get()) hand->gameObject()->SetActive(false);
    // Takes the offer flags off the track as well, so it is not left marked as free.
    if (_pointedAt >= 0) StopOnboardingOn(_pointedAt);
    _pointedAt = -1;
}

void OnboardingManager::StopOnboardingOn(int index) {
    if (index < 0 || static_cast<size_t>(index) >= upgradeButtons.size()) return;
    if (RectTransform* hand = onboardingOverlayPanelHand.get()) hand->gameObject()->SetActive(false);
    if (IncrementalUpgrade* t = upgradeButtons[static_cast<size_t>(index)].get()) {
        t->isOnboarding = false;
        t->isFree = false;
        t->UpdateVisuals();
    }
}

void OnboardingManager::OnTrackUpgraded(int index) {
    if (index == _freeStep) {
        // The free step's purchase: counted as an upgrade of this session.
        hasUpgradedThisSession = true;
        IncrementOnboarding();
        return;
    }
    // During a free step the purchase of another track lands here; the check that follows sees the
    // step still open and points the hand back at it.
    if (index == _pointedAt) StopOnboardingOn(index);
    _pointedAt = -1;
    ResetSessionsWithoutUpgrade();
}

void OnboardingManager::IncrementOnboarding() {
    const int step = _freeStep;
    if (step < 0) return;
    StopOnboardingOn(step);
    _freeStep = -1;
    _pointedAt = -1;
    // Saved before CheckForOnboarding, which reads the step back and offers the next track: after
    // step 0 it loads 1.
    SaveManager::SaveInt(KEY_ONBOARDING, step + 1);
    GameAnalytics::Design("Tutorial:" + tutorialStep + ":Completed", static_cast<float>(stepDuration));
    CancelInvoke("StepDuration");
    stepDuration = 0;
    CheckForOnboarding();
}

std::string OnboardingManager::PointedButton() const {
    // The overlay must really be showing; a hidden parent makes the answer empty even while
    // _pointedAt is set.
    if (_pointedAt < 0 || !onboardingOverlayPanel || !onboardingOverlayPanel->activeInHierarchy()) return {};
    if (static_cast<size_t>(_pointedAt) >= upgradeButtonViews.size()) return {};
    RectTransform* v = upgradeButtonViews[static_cast<size_t>(_pointedAt)].get();
    return v ? v->gameObject()->name : std::string();
}

void OnboardingManager::IncrementSessionsWithoutUpgrade() {
    // Play began: the start screen's prompt goes with it.
    DisableOverlay();
    if (hasUpgradedThisSession) return;
    sessionsWithoutUpgrade = Sat::Increment(sessionsWithoutUpgrade);
    SaveManager::SaveInt(KEY_SESSIONS_WITHOUT_UPGRADE, sessionsWithoutUpgrade);
}

void OnboardingManager::ResetSessionsWithoutUpgrade() {
    hasUpgradedThisSession = true;
    CheckForOnboarding();
}

void OnboardingManager::ResetSessionsWithoutUpgradePlayerPref() {
    sessionsWithoutUpgrade = 0;
    SaveManager::SaveInt(KEY_SESSIONS_WITHOUT_UPGRADE, 0);
}

void OnboardingManager::ShowPowerupOnboarding() {
    // Waits for the free upgrades to be finished. The saved flag is set only by
    // HidePowerupOnboarding, so a prompt that was not completed can be shown again.
    if (!IsOnboardingDone() || SaveManager::LoadInt(KEY_ONBOARDING_POWERUP, 0) != 0) return;
    Powerup* magnet = magnetPowerup.get();
    if (!magnet) return;
    SetActive(powerupOverlayPanel, true);
    GameObject* o = powerupOverlayPanel.get();
    GameObject* panel = powerupPanel.get();
    // The dimmer right under the panel, which comes to the front.
    if (o && panel && o->transform.parent() == panel->transform.parent()) {
        panel->transform.SetAsLastSibling();
        o->transform.SetSiblingIndex(panel->transform.GetSiblingIndex());
        if (o->transform.GetSiblingIndex() > panel->transform.GetSiblingIndex()) panel->transform.SetAsLastSibling();
    }
    magnet->InitForOnboarding();
    if (RectTransform* hand = powerupOverlayPanelHand.get()) {
        hand->gameObject()->SetActive(true);
        hand->transform().SetAsLastSibling();
        // Beside the button, pointing at it from the left.
        if (RectTransform* view = magnet->gameObject()->GetComponent<RectTransform>())
            hand->anchoredPosition = {view->anchoredPosition.x - 0.5f * view->sizeDelta.x - 90,
                                      view->anchoredPosition.y};
    }
    GameAnalytics::Design("Tutorial:Powerup:Started", SecondsSinceFirstLaunch());
}

// Leaves the dimmer up; HidePowerupOnboarding closes the whole prompt.
void OnboardingManager::HidePowerupHand() {
    if (RectTransform* hand = powerupOverlayPanelHand.get()) hand->gameObject()->SetActive(false);
}

void OnboardingManager::HidePowerupOnboarding() {
    SaveManager::SaveInt(KEY_ONBOARDING_POWERUP, 1);
    SetActive(powerupOverlayPanel, false);
    HidePowerupHand();
    GameAnalytics::Design("Tutorial:Powerup:Completed");
}

bool OnboardingManager::IsPowerupOnboardingShown() const {
    GameObject* o = powerupOverlayPanel.get();
    return o && o->activeInHierarchy();
}

}  // namespace gp
