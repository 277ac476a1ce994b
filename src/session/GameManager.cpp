// The level session: creation, the start sequence, play, the per-frame work,
// restart, app pause and quit. Timer and finish live in GameManagerTimer.cpp,
// weapon buttons and the round's end in GameManagerRound.cpp.
#include "session/GameManager.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "hole/CameraController.h"
#include "hole/OnboardingManager.h"
#include "hole/PlayerController.h"
#include "menus/LevelMenuManager.h"
#include "menus/RatingManager.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StaticReset.h"
#include "platform/core/Time.h"
#include "platform/publisher/Ads.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/render/Camera.h"
#include "platform/storage/DateTime.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ScreenStack.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "rewards/DailyRewardsHandler.h"
#include "rewards/StarSystem.h"
#include "services/ABTest.h"
#include "services/AdvertController.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "session/LevelManager.h"
#include "session/MenuManager.h"
#include "session/SceneLoadingController.h"
#include "session/UIManager.h"

namespace gp {

GameManager* GameManager::gm = nullptr;
bool GameManager::sessionCountedThisLaunch = false;
GP_ON_SHUTDOWN({
    GameManager::gm = nullptr;
    GameManager::sessionCountedThisLaunch = false;
});

namespace {
bool IsActive(const Ref<GameObject>& r) {
    GameObject* g = r.get();
    return g && g->activeInHierarchy();
}
ABTest& Tuning() {
    static ABTest fallback;  // defaults when no settings object exists (unit tests)
    return ABTest::instance ? *ABTest::instance : fallback;
}
}  // namespace

int GameManager::LevelAttempts() const { return SaveManager::LoadInt(KEY_LEVELATTEMPTS, 1); }
void GameManager::SetLevelAttempts(int n) { SaveManager::SaveInt(KEY_LEVELATTEMPTS, n); }

float GameManager::PercentOfTarget() const {
    PlayerController* p = pc.get();
    if (!p || powerRequiredForThisLevel <= 0) return 0.0f;
    float v = p->totalPower / static_cast<float>(powerRequiredForThisLevel) * 100.0f;
    return std::isfinite(v) ? v : 0.0f;
}

// ---------------------------------------------------------------- creation

void GameManager::Awake() {
    if (!gm) gm = this;
    if (!SaveManager::KeyExists(KEY_GAMEFIRSTLAUNCHTIME))
        SaveManager::SaveString(KEY_GAMEFIRSTLAUNCHTIME, DateText::LocalNow());
    Application::targetFrameRate = 60;
    Application::vSyncCount = 0;
    Application::multiTouchEnabled = false;
    Application::neverSleep = true;
    if (Camera* c = Camera::main(); c && Screen::width() > 0 &&
                                    static_cast<float>(Screen::height()) / static_cast<float>(Screen::width()) > 1.9f)
        c->fieldOfView += 10;
    Time::SetTimeScale(1);
    gameplayDuration = 0;
    totalGameplayInSeconds = 0;
    _totalTime = time;
    InvokeRepeating("UpdateTotalSeconds", 1, 1, [this] { UpdateTotalSeconds(); });
    // A restart key still held from the level before is not a new press.
    _restartKeyWasDown = Input::GetKey(Key::R);
    SetActive(_transitionScreen, true);
}

void GameManager::OnDestroy() {
    if (gm == this) gm = nullptr;
}

void GameManager::Start() { StartRoutine(StartSequence()); }

// ---------------------------------------------------------- start sequence

void GameManager::ApplyStartScreenRule() {
    SetActive(startScreen.upgradePanel, !isBonusLevel);
    SetActive(footerMenu, Tuning().footerMenu && !isBonusLevel && !isLevel0);
}

Routine GameManager::StartSequence() {
    co_await NextFrame();
    co_await NextFrame();
    LevelManager* lm = levelManager.get();
    PlayerController* hole = pc.get();
    int storedLevel = lm ? lm->level : 1;

    // 3. tuning
    if (ABTest::instance) ABTest::instance->LoadABTests();
    if (AdvertController::instance) AdvertController::instance->FetchABValues();
    // 4-7
    if (hole && hole->floatingJoystick) hole->floatingJoystick->SetMode(JoystickType::Dynamic);
    SetActive(startScreen.homescreenGemRVButton, false);
    bossLevelFrequency = 1;
    timerWhenMoving = false;
    if (hole) hole->_hapticDelay = 0.1f;
    powerupsAsPopup = false;
    if (isBonusLevel)
        for (auto& s : unlockWeaponSprites) SetActive(s, false);

    // 8. boss level
    _bossBranchA = false;
    if (!isBonusLevel && bossLevelFrequency > 0 && storedLevel % bossLevelFrequency == 0) {
        if (!Tuning().boss_battle_needs_rv || isLevel0) {
            isBossLevel = storedLevel != 1;
            _bossBranchA = true;
        } else if (SaveManager::LoadInt(KEY_CURRENTBOSSLEVEL, -1) == storedLevel) {
            isBossLevel = SaveManager::LoadInt(KEY_BOSSLEVELACTIVE, 0) == 1;
        } else {
            SaveManager::SaveInt(KEY_CURRENTBOSSLEVEL, storedLevel);
            SaveManager::SaveInt(KEY_BOSSLEVELACTIVE, 0);
            ShowBossLevelClaimPanel();
        }
    }

    // 9-10. hole progression
    holeSizeupThresholdMultiplier = holeProgression;
    playerHoleSizeUpThreshold *= holeProgression;
    for (int& r : upgradeRequirement) r = static_cast<int>(holeProgression * static_cast<float>(r));
    canCollectWeapons = true;

    // 11
    if (isBonusLevel) {
        if (Slider* s = hud.attackPowerSlider.get()) s->gameObject()->SetActive(false);
        if (Slider* s = hud.bestAttackPowerSlider.get()) s->gameObject()->SetActive(false);
        if (Text* t = hud.bonusLevelText.get()) {
            t->gameObject()->SetActive(true);
            t->text = "LEVEL " + std::to_string(visualLevelNumber);
        }
    }

    IncrementalUpgrade* size = sizeUpgrade.get();
    IncrementalUpgrade* timer = timerUpgrade.get();
    // 12. one-time size test
    if (sizeTestLevel != -1 && !SaveManager::KeyExists(KEY_LALA) && size) {
        size->SetValue(sizeTestLevel);
        SaveManager::SaveInt(KEY_LALA, 1);
    }
    // 13. bonus size index
    int bonusSizeIndex = 0;
    if (storedLevel >= 4 && !bonusLevelHoleSizeLevels.empty())
        bonusSizeIndex = std::min(storedLevel / 4 - 1, static_cast<int>(bonusLevelHoleSizeLevels.size()) - 1);
    // 14. slide-levels minimum size
    if (Tuning().slideLevels && lm) {
        co_await Until([this] { return !levelManager || levelManager->levelDataLoaded; });
        if (size && lm->levelDataLoaded && size->GetLevel() < lm->levelData.miniSizeUpgrade)
            size->SetValue(lm->levelData.miniSizeUpgrade);
    }
    // 15. starting scale
    if (hole && size) {
        float v;
        if (isBonusLevel && !bonusLevelHoleSizeLevels.empty())
            v = size->GetLevelValue(bonusLevelHoleSizeLevels[static_cast<size_t>(bonusSizeIndex)]);
        else
            v = size->GetValue();
        hole->SetInitialScale(v);
    }

    // 16. level loads
    _loadCount = SaveManager::LoadInt(KEY_GAMESESSIONS, 0) + 1;
    SaveManager::SaveInt(KEY_GAMESESSIONS, _loadCount);

    // 17. sessions: only the first load of a launch can start a session, and a
    // quit rewrites "LogoutTime", so one long absence counts once.
    if (!sessionCountedThisLaunch) {
        sessionCountedThisLaunch = true;
        double away = 0;
        if (SaveManager::KeyExists(KEY_LOGOUTTIME)) {
            auto at = DateText::ParseLocal(SaveManager::LoadString(KEY_LOGOUTTIME, ""));
            if (at) away = std::chrono::duration<double>(WallClock::UtcNow() - *at).count();
        }
        if (away >= 600) {
            int s = SaveManager::LoadInt(KEY_SESSION, 0) + 1;
            SaveManager::SaveInt(KEY_SESSION, s);
            if (s <= 99) GameAnalytics::Design("Session:" + std::to_string(s) + ":Started", static_cast<float>(away));
            SaveManager::SaveInt("FirstSessionRV", 0);
        }
    }

    // 18. start screen
    ApplyStartScreenRule();
    SetActive(holeSkinShop, true);
    SetActive(weaponShop, true);
    SetActive(_tutorialCanvas, false);
    SetActive(fortuneWheelButton, false);
    SetActive(startScreen.chestRewardButton, false);

    // 19-20. timer
    float t = timer ? timer->GetValue() : time;
    time = _totalTime = _tempTime = t;
    if (isFuelBased) {
        ShowTime(t);
        if (Slider* s = fuelSlider.get()) {
            s->SetMaxValue(timer ? timer->GetMaxValue() : t);
            s->SetValue(t);
        }
        for (auto& i : timerImages) SetActive(i, false);
        for (auto& i : fuelImages) SetActive(i, true);
    } else {
        ShowTime(t);
    }
    if (Text* p = timerPowerupText.get())
        p->text = "+" + std::to_string(timerPowerupValue) + (isFuelBased ? "" : "s");

    // 21
    if (hole) hole->InitSkinPerks();
    CheckPowerupStatus();
    SetTrialSkin();
    SetTreasureKey();
    // 22
    co_await NextFrame();

    OnboardingManager* onboarding = onboardingManager.get();
    if (isLevel0) {
        // 23. Branch A: the tutorial level
        time = _totalTime = 99999;
        SetActive(level0Ground, true);
        SetActive(levelGround, false);
        SetActive(hud.coinCounter, false);
        SetActive(hud.gemCounter, false);
        bool c = SaveManager::LoadBool(KEY_TUTORIAL_LEVEL_COMPLETE, false);
        SetActive(hud.zoomButton, c);
        SetActive(startScreen.upgradePanel, false);
        SetActive(powerupPanel, false);
        SetActive(powerupPopup, false);
        SetActive(holeSkinShop, false);
        SetActive(weaponShop, false);
        SetActive(_firstTutorialSetup, !c);
        SetActive(firstTutorial._firstTutorialCanvas, !c);
        if (!c) GameAnalytics::Design("FTUE:BeforeVideoTutorial");
        if (RectTransform* tt = hud.timerTransform.get()) tt->gameObject()->SetActive(false);
        GameAnalytics::Design("GameLaunched");
        co_await Seconds(0.1);
        co_await LevelMenuSetup();
    } else if (SaveManager::LoadInt(KEY_ISFIRSTLAUNCH, 1) == 1) {
        // 24. Branch B: first launch outside the tutorial
        SetActive(powerupPanel, false);
        SetActive(powerupPopup, false);
        SetActive(holeSkinShop, false);
        SetActive(weaponShop, false);
        SaveManager::SaveInt(KEY_ISFIRSTLAUNCH, 0);
        co_await Seconds(0.1);
        co_await LevelMenuSetup();
        if (onboarding) onboarding->CheckForOnboarding();
    } else {
        // 25. Branch C
        int maxUnlocked = LevelManager::GetMaxUnlockedLevel();
        if (_loadCount != 2 && onboarding && onboarding->IsOnboardingDone()) {
            if (DailyRewardsHandler* d = dailyRewardHandler.get()) d->Init(false, false);
            SetActive(fortuneWheelButton, true);
            SetActive(startScreen.chestRewardButton, Tuning().treasure_chest_key_frequency != 0);
            ApplyStartScreenRule();
            SetActive(powerupPanel, _loadCount >= powerupOnboarding);
            if (_loadCount == powerupOnboarding) onboarding->ShowPowerupOnboarding();
            SetActive(holeSkinShop, SaveManager::LoadInt(KEY_UNLOCKPLAYS, 0) > 2);
            SetActive(weaponShop, maxUnlocked > 1);
            SetActive(_tutorialCanvas, false);
        } else {
            ApplyStartScreenRule();
            SetActive(powerupPanel, false);
            SetActive(powerupPopup, false);
            SetActive(holeSkinShop, false);
            SetActive(weaponShop, maxUnlocked > 1);
            SetActive(_tutorialCanvas, false);
        }
        co_await Seconds(0.1);
        co_await LevelMenuSetup();
        if (onboarding) onboarding->CheckForOnboarding();
    }

    // 28. closing steps
    if (_bossBranchA && storedLevel == 1) isBossLevel = true;
    canShopShop = IsActive(holeSkinShop);
    canShowWeaponShop = IsActive(weaponShop);
    CheckForPowerupCombo(_loadCount);
    if (StarSystem* stars = starSystem.get()) stars->Init();
    bool ratingShown = false;
    if (RatingManager* rating = RatingManager::Instance) {
        LevelMenuManager* menu = levelMenuManager.get();
        bool menuOpen = menu && menu->isMenuOpen;
        if (rating->ShouldShowPopup() && menuOpen) SaveManager::SaveBool(KEY_FORCE_RATING, true);
        if (!SaveManager::LoadBool(KEY_FORCE_RATING, false) || menuOpen) {
            rating->CheckForRating();
        } else {
            rating->ShowRatingPopup();
            ratingShown = true;
            SaveManager::SaveBool(KEY_FORCE_RATING, false);
        }
    }
    SetActive(hud.timerFillBar, !isFuelBased);
    SetActive(hud.fuelFillBar, isFuelBased);
    if (isBonusLevel && !ratingShown && !isPowerupPopupShown) AnimateBonusLevelBanner();
    canStartGameplay = true;
}

Routine GameManager::LevelMenuSetup() {
    SetActive(_transitionScreen, false);
    LevelMenuManager* menu = levelMenuManager.get();
    if (SaveManager::LoadBool(KEY_TUTORIAL_LEVEL_COMPLETE, false) && Tuning().is_star_system_active) {
        SetActive(levelMenuButton, true);
    } else {
        SetActive(levelMenuButton, false);
        if (menu) menu->SetFirstLaunchFlag(false);
    }
    co_return;
}

void GameManager::FirstTutorialOkayClicked() {
    GameObject* canvas = firstTutorial._firstTutorialCanvas.get();
    Ref<GameObject> setup = _firstTutorialSetup, canvasRef = firstTutorial._firstTutorialCanvas;
    auto finish = [setup, canvasRef] {
        SetActive(canvasRef, false);
        SetActive(setup, false);
        GameAnalytics::Design("FTUE:AfterVideoTutorial");
    };
    CanvasGroup* group = canvas ? canvas->GetComponentInChildren<CanvasGroup>(true) : nullptr;
    if (group) DOFade(*group, 0, 0.2f).SetEase(Ease::Linear).OnComplete(finish);
    else finish();
    GameAnalytics::Design("FTUE:BeforePlayableTutorial");
    SetActive(_tutorialCanvas, true);
}

// ------------------------------------------------------------- every frame

bool GameManager::IsPointerOnUI() const { return ScreenStack::TakesTouch(Input::mousePosition()); }

void GameManager::Update() {
    // The back key closes the top popup that can be closed.
    if (Input::GetKeyDown(Key::Escape)) ScreenStack::Back();
    if (!canStartGameplay) return;
    // Once per press: holding R must not reload (and count an attempt) every frame.
    bool r = Input::GetKey(Key::R);
    if (r && !_restartKeyWasDown) RestartGame();
    _restartKeyWasDown = r;

    if (!started) {
        if (Input::GetMouseButtonDown(0) && !IsPointerOnUI()) {
            GameAnalytics::LevelStarted(visualLevelNumber);
            started = true;
            Play();
        }
        if (!started) return;
    }
    if (gameOver) return;
    if (ui && ui->timerText && time > _totalTime - 1) {
        if (Transform* p = ui->timerText->transform().parent()) p->gameObject()->SetActive(true);
    }
    if (isFuelBased && pc && pc->isInteracting) {
        if (!isLevel0) time -= Time::deltaTime();
        if (Slider* s = fuelSlider.get()) s->SetValue(time);
        if (UIManager* u = UIManager::Instance; u && u->levelTimerFillImage && _totalTime > 0)
            u->levelTimerFillImage->SetFillAmount(time / _totalTime);
        if (Text* f = fuelText.get()) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.1f", std::clamp(time, 0.0f, 9999.0f));
            f->text = buf;
        }
        // The once-a-second tick does not run in fuel mode (see Play), so the
        // gauge drains only while steering and refreshes once per whole unit.
        if (_tempTime - time > 1 || time <= 0) {
            _tempTime -= 1;
            UpdateTimer();
        }
    }
    if (Input::GetKey(Key::Space)) {
        GameOver(true);
        CancelInvoke("UpdateTimer");
    }
}

// -------------------------------------------------------------------- play

void GameManager::Play() {
    _hasGameStarted = true;
    ResetPowerupStatus();
    if (Tuning().footerMenu) SetActive(footerMenu, false);
    _tempTime = time;
    _fuelTime = time;
    SetActive(gameStartBlocker, false);
    GameAnalytics::Design("GamePlay_Started", totalGameplayInSeconds);
    SetActive(gemPlusButton, false);
    SetActive(startScreen.homescreenGemRVButton, false);
    SetActive(fortuneWheelButton, false);
    SetActive(startScreen.chestRewardButton, false);
    InvokeRepeating("UpdateGameplayDuration", 1, 1, [this] { UpdateGameplayDuration(); });
    started = true;
    SetActive(startScreen.startPanel, false);
    SetActive(startScreen.upgradePanel, false);
    SetActive(_tutorialCanvas, false);
    SetActive(settingsButton, false);
    SetActive(hud.restartButton, !isLevel0);
    SetActive(holeSkinShop, false);
    SetActive(weaponShop, false);
    for (auto& o : objectsToDisable) SetActive(o, false);
    SetActive(powerupPopup, false);
    arePowerupsActive = IsActive(powerupPanel);
    if (OnboardingManager* o = onboardingManager.get()) o->IncrementSessionsWithoutUpgrade();
    if (!isLevel0) {
        // Fuel mode drains per frame while steering instead of per second.
        if (!isFuelBased) InvokeRepeating("UpdateTimer", 0, 1, [this] { UpdateTimer(); });
        if (UIManager* u = UIManager::Instance; u && u->levelTimerFillImage && !isFuelBased) {
            Image* fill = u->levelTimerFillImage.get();
            fill->SetFillAmount(1);
            DOFillAmount(*fill, 0, time).SetEase(Ease::Linear);
        }
    }
    UpgradePower();
    if (canEnableMagnet && pc) pc->isMagnetActive = true;
}

void GameManager::UpgradePower() {
    if (pc && powerUpgrade) pc->powerPercentModifier = powerUpgrade->GetValue();
}

void GameManager::UpgradePowerOnClick() {
    UpgradePower();
    GameAnalytics::Design("Upgrade:Level_" + std::to_string(visualLevelNumber) + ":Attempt_" +
                          std::to_string(LevelAttempts()) + ":Power:UpgradeLevel_" +
                          std::to_string(powerUpgrade ? powerUpgrade->GetLevel() : 1));
}

void GameManager::UpdateSpeedPerk(float perkValue) {
    PlayerController* p = pc.get();
    if (!p) return;
    if (p->speedPerk > 0) p->speed -= p->speedPerk;
    p->speedPerk = perkValue;
    p->speed += perkValue;
}

void GameManager::updateUpgradeVisuals() {
    for (IncrementalUpgrade* u : {timerUpgrade.get(), sizeUpgrade.get(), powerUpgrade.get()})
        if (u) u->UpdateVisuals();
}

void GameManager::CameraTransitionLocal(Transform& target, float duration) {
    PlayerController* p = pc.get();
    Camera* c = Camera::main();
    (void)p;
    if (!c) return;
    Transform& ct = c->transform();
    DOKill(ct);
    DOLocalMove(ct, target.localPosition, duration).SetEase(Ease::OutQuad);
    DOLocalRotate(ct, target.localEulerAngles(), duration).SetEase(Ease::OutQuad);
}

void GameManager::AddTestMoney(int value) {
    if (CurrencyManager* c = coinManager.get()) c->UpdateCurrency(value, true, true, false);
}

// ----------------------------------------------------------------- restart

void GameManager::RestartGame() {
    if (AdvertController::instance) AdvertController::instance->AddAttempt();
    else SaveManager::SaveInt(AdvertController::KEY_ATTEMPTS, SaveManager::LoadInt(AdvertController::KEY_ATTEMPTS, 0) + 1);
    bool stars = Tuning().is_star_system_active;
    LevelMenuManager* menu = levelMenuManager.get();
    if (isWin) {
        if (RatingManager::Instance) RatingManager::Instance->IncrementLevel();
        SaveManager::SaveInt(KEY_TRIALSKINLEVEL, -1);
        SaveManager::SaveInt(KEY_CHESTKEYLEVEL, -1);
        if (stars && menu) menu->UpdateMenuStatus(true);
        SaveManager::SaveBool(KEY_TUTORIAL_LEVEL_COMPLETE, true);
    } else if (stars && menu) {
        int level = levelManager ? levelManager->level : 1;
        menu->UpdateMenuStatus(level != LevelManager::GetMaxUnlockedLevel());
    }
    if (TweenManager::current) TweenManager::current->KillAll();
    Scene* active = Engine::current->scenes().activeScene();
    SceneLoadingController::LoadScene(active ? active->name() : "");
}

void GameManager::RestartGameClicked() {
    GameAnalytics::Design("Gameplay:RestartClicked:Level_" + std::to_string(visualLevelNumber) + ":Attempt_" +
                          std::to_string(LevelAttempts()));
    RestartGame();
}

void GameManager::RestartGameForCustomLevel() {
    if (TweenManager::current) TweenManager::current->KillAll();
    Scene* active = Engine::current->scenes().activeScene();
    SceneLoadingController::LoadScene(active ? active->name() : "");
}

// ------------------------------------------------------------ pause / quit

void GameManager::OnApplicationPause(bool paused) {
    if (paused) {
        GameAnalytics::Design("paused:True");
        SaveManager::SaveString(KEY_PAUSETIME, DateText::LocalNow());
        return;
    }
    if (!SaveManager::KeyExists(KEY_PAUSETIME)) return;
    auto pausedAt = DateText::ParseLocal(SaveManager::LoadString(KEY_PAUSETIME, ""));
    if (!pausedAt) return;
    double away = std::chrono::duration<double>(WallClock::UtcNow() - *pausedAt).count();
    if (away < 600) GameAnalytics::Design("paused:False");
}

void GameManager::OnApplicationQuit() { SaveManager::SaveString(KEY_LOGOUTTIME, DateText::LocalNow()); }

// ------------------------------------------------------- start-time offers

void GameManager::ShowBossLevelClaimPanel() {
    SetActive(bossOffer.bossLevelClaimPanel, true);
    SetActive(bossOffer.bossLevelnoThanksButton, false);
    Invoke("EnableNoThanksButton", noThanksDelay, [this] { EnableNoThanksButton(); });
}
void GameManager::EnableNoThanksButton() { SetActive(bossOffer.bossLevelnoThanksButton, true); }
void GameManager::BossLevelClaimClicked() { ShowRV([this] { BossLevelRVCallback(); }, "BossLevelClaim"); }
void GameManager::BossLevelRVCallback() {
    isBossLevel = true;
    SaveManager::SaveInt(KEY_BOSSLEVELACTIVE, 1);
    SetActive(bossOffer.bossLevelClaimPanel, false);
}
void GameManager::BossLevelNoThanksClicked() {
    isBossLevel = false;
    SaveManager::SaveInt(KEY_BOSSLEVELACTIVE, 0);
    SetActive(bossOffer.bossLevelClaimPanel, false);
}
void GameManager::CheckPowerupStatus() {}
void GameManager::ResetPowerupStatus() { SaveManager::SaveString(KEY_POWERUP_STATUS, ""); }
void GameManager::CheckForPowerupCombo(int) {}

}  // namespace gp
