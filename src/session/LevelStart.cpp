/*
 * Prepares a loaded level for play in one coroutine, started by Begin, that works on the session's
 * state through gm. Shared decisions come first (tuning, boss or not, hole size, clock), then one
 * of three branches lays out the screen, and common closing steps read what that branch left
 * visible. Each branch waits for LevelMenuSetup, so a previous level's reward can hold the
 * sequence up. canStartGameplay is set last, and an early exit leaves it untouched. Saved keys
 * carry the boss offer, the load and session counts and the rating prompt over to later loads.
 */
#include "session/LevelStart.h"

#include <algorithm>
#include <chrono>

#include "economy/IncrementalUpgrade.h"
#include "hole/OnboardingManager.h"
#include "hole/PlayerController.h"
#include "menus/LevelMenuManager.h"
#include "menus/RatingManager.h"
#include "platform/core/GameObject.h"
#include "platform/input/Joystick.h"
#include "platform/storage/DateTime.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "rewards/DailyRewardsHandler.h"
#include "rewards/StarSystem.h"
#include "services/ABTest.h"
#include "services/AdvertController.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "services/SavedCounter.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/LevelTimer.h"

namespace gp {

namespace {
// An object that is switched on under a hidden parent counts as inactive here, and so does an
// empty reference.
bool IsActive(const Ref<GameObject>& r) {
    GameObject* g = r.get();
    return g && g->activeInHierarchy();
}
}  // namespace

// Only starts the routine; the layout is not finished when this returns, and canStartGameplay
// tells when it is.
void LevelStart::Begin() {
    StartRoutine(StartSequence());
}

// Reads only the session flags and the tuning, so it can run again whenever a branch has changed
// the screen. A bonus level loses both parts, the tutorial only the footer.
void LevelStart::ApplyStartScreenRule() {
    GameManager* g = gm.get();
    if (!g) return;
    SetActive(g->startScreen.upgradePanel, !g->run.isBonusLevel);
    SetActive(g->footerMenu, ABTest::Get().footerMenu && !g->run.isBonusLevel && !g->run.isLevel0);
}

// The session, the level manager and the hole belong to the same scene as this
// component; after each wait they are read again, since a reload may have
// begun meanwhile.
Routine LevelStart::StartSequence() {
    co_await NextFrame();
    co_await NextFrame();
    GameManager* g = gm.get();
    if (!g) co_return;
    LevelManager* lm = g->levelManager.get();
    PlayerController* hole = g->pc.get();
    // Without a level manager the level counts as 1, which rules out a boss at first and leaves
    // the bonus size index at 0.
    int storedLevel = lm ? lm->level : 1;

    // Tuning is read again at every level start.
    if (ABTest::instance) ABTest::instance->LoadABTests();
    // The tuning has to be loaded before this point, because the boss, slide level and footer
    // decisions below read it.
    if (AdvertController::instance) AdvertController::instance->FetchABValues();
    if (hole && hole->floatingJoystick) hole->floatingJoystick->SetMode(JoystickType::Dynamic);
    SetActive(g->startScreen.homescreenGemRVButton, false);
    // With a frequency of 1 the remainder test below holds for each stored level. The test for a
    // value above 0 stands before it and prevents a division by zero.
    g->run.bossLevelFrequency = 1;
    g->run.timerWhenMoving = false;
    if (hole) hole->_hapticDelay = 0.1f;
    g->run.powerupsAsPopup = false;
    if (g->run.isBonusLevel)
        for (auto& s : g->unlockWeaponSprites) SetActive(s, false);

    // A boss level: free on the tutorial or without the video rule, else
    // offered once per stored level and remembered.
    _bossBranchA = false;
    if (!g->run.isBonusLevel && g->run.bossLevelFrequency > 0 && storedLevel % g->run.bossLevelFrequency == 0) {
        if (!ABTest::Get().boss_battle_needs_rv || g->run.isLevel0) {
            // Level 1 is left without a boss here; _bossBranchA lets the closing steps turn it on
            // once the start screen is laid out.
            g->run.isBossLevel = storedLevel != 1;
            _bossBranchA = true;
        } else if (SaveManager::LoadInt(GameManager::KEY_CURRENTBOSSLEVEL, -1) == storedLevel) {
            // This level was offered before, so a reload takes the saved answer and shows no
            // second panel.
            g->run.isBossLevel = SaveManager::LoadInt(GameManager::KEY_BOSSLEVELACTIVE, 0) == 1;
        } else {
            // Level and refusal are saved before the panel opens, so a reload without an answer
            // counts as declined.
            SaveManager::SaveInt(GameManager::KEY_CURRENTBOSSLEVEL, storedLevel);
            SaveManager::SaveInt(GameManager::KEY_BOSSLEVELACTIVE, 0);
            g->ShowBossLevelClaimPanel();
        }
    }

    // The hole's growth gets slower by the progression factor.
    g->holeSizeupThresholdMultiplier = g->holeProgression;
    // Scaled in place: a threshold of 10 with a progression of 1.5 becomes 15. Running the
    // sequence twice on one session would multiply it again. The hole gets its copy after the
    // scaling.
    g->playerHoleSizeUpThreshold *= g->holeProgression;
    if (hole) hole->playerHoleSizeUpThreshold = g->playerHoleSizeUpThreshold;
    // The cast drops the fraction, so a requirement of 5 at 1.5 becomes 7, not 7.5.
    for (int& r : g->upgradeRequirement) r = static_cast<int>(g->holeProgression * static_cast<float>(r));
    g->run.canCollectWeapons = true;

    if (g->run.isBonusLevel) {
        if (Slider* s = g->hud.attackPowerSlider.get()) s->gameObject()->SetActive(false);
        if (Slider* s = g->hud.bestAttackPowerSlider.get()) s->gameObject()->SetActive(false);
        if (Text* t = g->hud.bonusLevelText.get()) {
            t->gameObject()->SetActive(true);
            t->SetKey("level.number", {std::to_string(g->run.visualLevelNumber)});
        }
    }

    IncrementalUpgrade* size = g->sizeUpgrade.get();
    IncrementalUpgrade* timer = g->timerUpgrade.get();
    // A one-time size test of a build: the size track starts at that level once.
    if (g->sizeTestLevel != -1 && !SaveManager::KeyExists(GameManager::KEY_LALA) && size) {
        // A test level of -1 means no test. The key saved next keeps later loads from setting the
        // track back to the test level.
        size->SetValue(g->sizeTestLevel);
        SaveManager::SaveInt(GameManager::KEY_LALA, 1);
    }
    // Bonus levels grow the starting hole every fourth level.
    int bonusSizeIndex = 0;
    if (storedLevel >= 4 && !g->bonusLevelHoleSizeLevels.empty())
        bonusSizeIndex = std::min(storedLevel / 4 - 1, static_cast<int>(g->bonusLevelHoleSizeLevels.size()) - 1);
    // Slide levels name the smallest size track level they can be played with.
    if (ABTest::Get().slideLevels && lm) {
        // The routine stops with this component, so `this` outlives the wait.
        co_await Until([this] { return !gm || !gm->levelManager || gm->levelManager->levelDataLoaded; });
        // The wait may have outlasted the session, so every pointer taken before it is fetched
        // again.
        g = gm.get();
        lm = g ? g->levelManager.get() : nullptr;
        if (!g || !lm) co_return;
        hole = g->pc.get();
        size = g->sizeUpgrade.get();
        timer = g->timerUpgrade.get();
        // This only raises the track: a minimum of 5 lifts level 3 to 5 and leaves level 7 alone.
        // It must precede the scale below, which reads the track.
        if (size && lm->levelDataLoaded && size->GetLevel() < lm->levelData.miniSizeUpgrade)
            size->SetValue(lm->levelData.miniSizeUpgrade);
    }
    if (hole && size) {
        // A bonus level takes its size from the table and ignores the track's current level. With
        // three entries, stored level 9 gives index 9 / 4 - 1 = 1, and level 20 gives 4, capped to
        // 2.
        float v;
        if (g->run.isBonusLevel && !g->bonusLevelHoleSizeLevels.empty())
            v = size->GetLevelValue(g->bonusLevelHoleSizeLevels[static_cast<size_t>(bonusSizeIndex)]);
        else
            v = size->GetValue();
        hole->SetInitialScale(v);
    }

    _loadCount = SavedCounter::Bump(GameManager::KEY_GAMESESSIONS);

    // Sessions: only the first load of a launch can start a session, and a
    // quit rewrites "LogoutTime", so one long absence counts once.
    if (!GameManager::sessionCountedThisLaunch) {
        GameManager::sessionCountedThisLaunch = true;
        // Stays 0 when no logout time is stored or it can't be parsed, so neither case counts as a
        // session.
        double away = 0;
        if (SaveManager::KeyExists(GameManager::KEY_LOGOUTTIME)) {
            auto at = DateText::ParseLocal(SaveManager::LoadString(GameManager::KEY_LOGOUTTIME, ""));
            if (at) away = std::chrono::duration<double>(WallClock::UtcNow() - *at).count();
        }
        // The limit is in seconds, so ten minutes away start a new session.
        if (away >= 600) {
            int s = SaveManager::LoadInt(GameManager::KEY_SESSION, 0) + 1;
            SaveManager::SaveInt(GameManager::KEY_SESSION, s);
            // The counter keeps rising past 99; only the event stops there.
            if (s <= 99) GameAnalytics::Design("Session:" + std::to_string(s) + ":Started", static_cast<float>(away));
            SaveManager::SaveInt("FirstSessionRV", 0);
        }
    }

    // The start screen, before the branch below decides what it offers.
    ApplyStartScreenRule();
    // These are defaults for all three branches, which then hide or show what differs.
    SetActive(g->holeSkinShop, true);
    SetActive(g->weaponShop, true);
    SetActive(g->_tutorialCanvas, false);
    SetActive(g->fortuneWheelButton, false);
    SetActive(g->startScreen.chestRewardButton, false);

    // Without a timer track the session's own time serves as both the start value and the maximum.
    float t = timer ? timer->GetValue() : g->time;
    if (LevelTimer* clock = g->levelTimer.get()) clock->SetUp(t, timer ? timer->GetMaxValue() : t);

    g->ApplySkinPerks();
    g->CheckPowerupStatus();
    g->SetTrialSkin();
    g->SetTreasureKey();
    // The hole, level manager and upgrade pointers are not used after this wait, so only the
    // session is fetched again.
    co_await NextFrame();
    g = gm.get();
    if (!g) co_return;

    OnboardingManager* onboarding = g->onboardingManager.get();
    if (g->run.isLevel0) {
        // The tutorial level: no clock, no wallet, no shops.
        g->time = 99999;
        // SetUp has already stored the earlier total, so it has to follow the new time.
        if (LevelTimer* clock = g->levelTimer.get()) clock->totalTime = g->time;
        SetActive(g->level0Ground, true);
        SetActive(g->levelGround, false);
        SetActive(g->hud.coinCounter, false);
        SetActive(g->hud.gemCounter, false);
        // A replay of the finished tutorial shows the zoom button and leaves out the first-time
        // setup and its canvas.
        bool c = SaveManager::LoadBool(GameManager::KEY_TUTORIAL_LEVEL_COMPLETE, false);
        SetActive(g->hud.zoomButton, c);
        SetActive(g->startScreen.upgradePanel, false);
        SetActive(g->powerupPanel, false);
        SetActive(g->powerupPopup, false);
        SetActive(g->holeSkinShop, false);
        SetActive(g->weaponShop, false);
        SetActive(g->_firstTutorialSetup, !c);
        SetActive(g->firstTutorial._firstTutorialCanvas, !c);
        if (!c) GameAnalytics::Design("FTUE:BeforeVideoTutorial");
        if (RectTransform* tt = g->hud.timerTransform.get()) tt->gameObject()->SetActive(false);
        GameAnalytics::Design("GameLaunched");
        co_await Seconds(0.1);
        co_await LevelMenuSetup();
    } else if (SaveManager::LoadInt(GameManager::KEY_ISFIRSTLAUNCH, 1) == 1) {
        // The first launch outside the tutorial: no powerups and shops yet.
        SetActive(g->powerupPanel, false);
        SetActive(g->powerupPopup, false);
        SetActive(g->holeSkinShop, false);
        SetActive(g->weaponShop, false);
        // A missing key reads as 1, a first launch. It is cleared before the waits, so a reload
        // during them takes the ordinary branch.
        SaveManager::SaveInt(GameManager::KEY_ISFIRSTLAUNCH, 0);
        co_await Seconds(0.1);
        co_await LevelMenuSetup();
        g = gm.get();
        if (!g) co_return;
        // Fetched again, since the pointer taken before the waits may be stale.
        if (OnboardingManager* o = g->onboardingManager.get()) o->CheckForOnboarding();
    } else {
        // An ordinary level: the meta offers once the onboarding is done.
        int maxUnlocked = LevelManager::GetMaxUnlockedLevel();
        // The second load is left out even when the onboarding is done, and gets the reduced
        // screen below.
        if (_loadCount != 2 && onboarding && onboarding->IsOnboardingDone()) {
            if (DailyRewardsHandler* d = g->dailyRewardHandler.get()) d->Init(false, false);
            SetActive(g->fortuneWheelButton, true);
            SetActive(g->startScreen.chestRewardButton, ABTest::Get().treasure_chest_key_frequency != 0);
            ApplyStartScreenRule();
            // With a threshold of 5, loads before the fifth hide the panel, the fifth shows it
            // with its introduction, and later ones show the panel alone.
            SetActive(g->powerupPanel, _loadCount >= g->powerupOnboarding);
            if (_loadCount == g->powerupOnboarding) onboarding->ShowPowerupOnboarding();
            SetActive(g->holeSkinShop, SavedCounter::Load(GameManager::KEY_UNLOCKPLAYS) > 2);
            SetActive(g->weaponShop, maxUnlocked > 1);
            SetActive(g->_tutorialCanvas, false);
        } else {
            ApplyStartScreenRule();
            SetActive(g->powerupPanel, false);
            SetActive(g->powerupPopup, false);
            SetActive(g->holeSkinShop, false);
            SetActive(g->weaponShop, maxUnlocked > 1);
            SetActive(g->_tutorialCanvas, false);
        }
        co_await Seconds(0.1);
        co_await LevelMenuSetup();
        g = gm.get();
        if (!g) co_return;
        if (OnboardingManager* o = g->onboardingManager.get()) o->CheckForOnboarding();
    }
    // Covers the tutorial branch, which does not fetch the session again after its own waits.
    g = gm.get();
    if (!g) co_return;

    // Closing: the boss of the first level, the shops the start screen shows,
    // stars, the rating prompt, the clock's bar and the bonus banner.
    if (_bossBranchA && storedLevel == 1) g->run.isBossLevel = true;
    // Read from the screen itself, so this has to follow the branches that show or hide the shops.
    g->run.canShopShop = IsActive(g->holeSkinShop);
    g->run.canShowWeaponShop = IsActive(g->weaponShop);
    g->CheckForPowerupCombo(_loadCount);
    if (StarSystem* stars = g->starSystem.get()) stars->Init();
    bool ratingShown = false;
    if (RatingManager* rating = RatingManager::Instance) {
        LevelMenuManager* menu = g->levelMenuManager.get();
        bool menuOpen = menu && menu->IsMenuActive();
        // A prompt that falls due while the level menu is open is saved for later. The next start
        // with the menu closed finds the flag, shows the popup and clears it.
        if (rating->ShouldShowPopup() && menuOpen) SaveManager::SaveBool(GameManager::KEY_FORCE_RATING, true);
        if (!SaveManager::LoadBool(GameManager::KEY_FORCE_RATING, false) || menuOpen) {
            rating->CheckForRating();
        } else {
            rating->ShowRatingPopup();
            ratingShown = true;
            SaveManager::SaveBool(GameManager::KEY_FORCE_RATING, false);
        }
    }
    SetActive(g->hud.timerFillBar, !g->isFuelBased);
    SetActive(g->hud.fuelFillBar, g->isFuelBased);
    // The banner gives way to a rating or powerup popup.
    if (g->run.isBonusLevel && !ratingShown && !g->run.isPowerupPopupShown) g->AnimateBonusLevelBanner();
    // Set last, so a touch during the waits above can't start a run on a half-built screen.
    g->run.canStartGameplay = true;
}

// Every branch of StartSequence waits for this. The menu needs both a finished tutorial and the
// star system; otherwise its button is hidden.
Routine LevelStart::LevelMenuSetup() {
    GameManager* g = gm.get();
    if (!g) co_return;
    SetActive(g->_transitionScreen, false);
    LevelMenuManager* menu = g->levelMenuManager.get();
    if (SaveManager::LoadBool(GameManager::KEY_TUTORIAL_LEVEL_COMPLETE, false) && ABTest::Get().is_star_system_active) {
        SetActive(g->levelMenuButton, true);
        if (menu) {
            menu->SpawnLevelButtons();
            // This can take several frames, which is why callers fetch the session again
            // afterwards.
            co_await menu->CheckPreviousLevelReward();
        }
    } else {
        SetActive(g->levelMenuButton, false);
        if (menu) menu->SetFirstLaunchFlag(false);
    }
    co_return;
}

}  // namespace gp
