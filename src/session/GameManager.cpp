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
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/publisher/Ads.h"
#include "platform/render/Camera.h"
#include "platform/storage/DateTime.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenStack.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "rewards/DailyRewardsHandler.h"
#include "rewards/StarSystem.h"
#include "services/ABTest.h"
#include "services/AdvertController.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "services/SavedCounter.h"
#include "session/LevelManager.h"
#include "session/LevelOffers.h"
#include "session/LevelOutcome.h"
#include "session/LevelPowerups.h"
#include "session/LevelRevive.h"
#include "session/LevelStart.h"
#include "session/LevelTimer.h"
#include "session/MenuManager.h"
#include "session/SceneLoadingController.h"
#include "session/UIManager.h"

namespace gp {

GameManager* GameManager::gm = nullptr;
bool GameManager::sessionCountedThisLaunch = false;
// Statics outlive the scene's objects, so both go back to their starting values here; a stale gm
// would point at a destroyed manager.
GP_ON_SHUTDOWN({
    GameManager::gm = nullptr;
    GameManager::sessionCountedThisLaunch = false;
});

namespace {
bool IsActive(const Ref<GameObject>& r) {
    GameObject* g = r.get();
    return g && g->activeInHierarchy();
}
}  // namespace

// With nothing saved yet the count reads 1, so the first try is attempt 1, not 0.
int GameManager::LevelAttempts() const { return SaveManager::LoadInt(KEY_LEVELATTEMPTS, 1); }
void GameManager::SetLevelAttempts(int n) { SaveManager::SaveInt(KEY_LEVELATTEMPTS, n); }

// Not capped: 50 power against a target of 40 gives 125. A result that is infinite or not a number
// becomes 0, so callers can compare and print it.
float GameManager::PercentOfTarget() const {
    PlayerController* p = pc.get();
    if (!p || run.powerRequiredForThisLevel <= 0) return 0.0f;
    float v = p->totalPower / static_cast<float>(run.powerRequiredForThisLevel) * 100.0f;
    return std::isfinite(v) ? v : 0.0f;
}

// ---------------------------------------------------------------- creation

void GameManager::Awake() {
    // The first manager keeps the slot while it lives; a second one does not replace it. OnDestroy
    // makes the matching check before clearing.
    if (!gm) gm = this;
    // Written only when missing, so later loads keep the earliest time.
    if (!SaveManager::KeyExists(KEY_GAMEFIRSTLAUNCHTIME))
        SaveManager::SaveString(KEY_GAMEFIRSTLAUNCHTIME, DateText::LocalNow());
    Application::targetFrameRate = 60;
    Application::vSyncCount = 0;
    Application::multiTouchEnabled = false;
    Application::neverSleep = true;
    // Tall screens get a wider view: 1080x2400 has a ratio of 2.22 and gains 10, 1080x1920 has
    // 1.78 and stays as it is. The width test prevents a division by zero, and the casts keep the
    // fraction that integer division would drop.
    if (Camera* c = Camera::main(); c && Screen::width() > 0 &&
                                    static_cast<float>(Screen::height()) / static_cast<float>(Screen::width()) > 1.9f)
        c->fieldOfView += 10;
    Time::SetTimeScale(1);
    run.gameplayDuration = 0;
    run.totalGameplayInSeconds = 0;
    // The flows are added to this same object and handed their back-pointer by hand. This has to
    // happen in Awake, because Start already calls Begin on levelStart.
    levelTimer = gameObject()->AddComponent<LevelTimer>();
    levelTimer->gm = this;
    levelTimer->totalTime = time;
    outcome = gameObject()->AddComponent<LevelOutcome>();
    outcome->gm = this;
    levelStart = gameObject()->AddComponent<LevelStart>();
    levelStart->gm = this;
    offers = gameObject()->AddComponent<LevelOffers>();
    offers->gm = this;
    revive = gameObject()->AddComponent<LevelRevive>();
    revive->gm = this;
    powerupFlow = gameObject()->AddComponent<LevelPowerups>();
    powerupFlow->gm = this;
    // Counts whole seconds from load, start screen included. Play starts the separate count of
    // seconds actually played.
    InvokeRepeating("UpdateTotalSeconds", 1, 1, [this] { UpdateTotalSeconds(); });
    // A restart key still held from the level before is not a new press.
    _restartKeyWasDown = Input::GetKey(Key::R);
    SetActive(_transitionScreen, true);
    SubscribeToAdverts();
}

void GameManager::OnDestroy() {
    // The listeners capture this manager, and the advert controller can outlive it, so they must
    // be removed before the object goes.
    UnsubscribeFromAdverts();
    if (gm == this) gm = nullptr;
}

void GameManager::Start() {
    // Second try, for a controller that did not exist yet during Awake. When Awake already
    // subscribed to the same one, the call returns at once and no listener is doubled.
    SubscribeToAdverts();
    if (AdvertController* a = AdvertController::instance) a->footerMenu = footerMenu;
    if (LevelStart* start = levelStart.get()) start->Begin();
}

void GameManager::FirstTutorialOkayClicked() {
    GameObject* canvas = firstTutorial._firstTutorialCanvas.get();
    Ref<GameObject> setup = _firstTutorialSetup, canvasRef = firstTutorial._firstTutorialCanvas;
    // Captures copies of the two handles instead of this, so the fade's end does not depend on the
    // manager still being alive.
    auto finish = [setup, canvasRef] {
        SetActive(canvasRef, false);
        SetActive(setup, false);
        GameAnalytics::Design("FTUE:AfterVideoTutorial");
    };
    CanvasGroup* group = canvas ? canvas->GetComponentInChildren<CanvasGroup>(true) : nullptr;
    // Without a CanvasGroup there is nothing to fade, so the closing steps run at once; otherwise
    // they wait for the 0.2 s fade, while the playable tutorial already shows beneath.
    if (group) DOFade(*group, 0, 0.2f).SetEase(Ease::Linear).OnComplete(finish);
    else finish();
    GameAnalytics::Design("FTUE:BeforePlayableTutorial");
    SetActive(_tutorialCanvas, true);
}

// ------------------------------------------------------------- every frame

bool GameManager::IsPointerOnUI() const {
    return ScreenStack::TakesTouch(Input::mousePosition());
}

void GameManager::Update() {
    // The back key closes the top popup that can be closed.
    if (Input::GetKeyDown(Key::Escape)) ScreenStack::Back();
    // The checks below are ordered gates: nothing but the back key works until the start sequence
    // allows play, restart works even after game over, and the clock ticks only between the first
    // tap and game over.
    if (!run.canStartGameplay) return;
    // Once per press: holding R must not reload (and count an attempt) every frame.
    bool r = Input::GetKey(Key::R);
    if (r && !_restartKeyWasDown) RestartGame();
    _restartKeyWasDown = r;

    if (!run.started) {
        // A tap that lands on the UI belongs to a button and must not start the level. A valid tap
        // falls through, so the clock gets its first tick in the same frame.
        if (Input::GetMouseButtonDown(0) && !IsPointerOnUI()) {
            GameAnalytics::LevelStarted(run.visualLevelNumber);
            run.started = true;
            Play();
        }
        if (!run.started) return;
    }
    if (run.gameOver) return;
    if (LevelTimer* clock = levelTimer.get()) clock->Tick();
    // Ends the round by the time-up path without waiting for the clock, then stops the countdown.
    if (Input::GetKey(Key::Space)) {
        GameOver(true);
        if (LevelTimer* clock = levelTimer.get()) clock->StopCountdown();
    }
}

// -------------------------------------------------------------------- play

void GameManager::Play() {
    _hasGameStarted = true;
    ResetPowerupStatus();
    if (ABTest::Get().footerMenu) SetActive(footerMenu, false);
    SetActive(gameStartBlocker, false);
    // The value sent is the time spent before play, since UpdateTotalSeconds has been counting
    // since Awake.
    GameAnalytics::Design("GamePlay_Started", run.totalGameplayInSeconds);
    SetActive(gemPlusButton, false);
    SetActive(startScreen.homescreenGemRVButton, false);
    SetActive(fortuneWheelButton, false);
    SetActive(startScreen.chestRewardButton, false);
    InvokeRepeating("UpdateGameplayDuration", 1, 1, [this] { UpdateGameplayDuration(); });
    // Update has already set this on a tap. Setting it here too keeps a direct call to Play from
    // being followed by a second one on the next tap.
    run.started = true;
    SetActive(startScreen.startPanel, false);
    SetActive(startScreen.upgradePanel, false);
    SetActive(_tutorialCanvas, false);
    SetActive(settingsButton, false);
    SetActive(hud.restartButton, !run.isLevel0);
    SetActive(holeSkinShop, false);
    SetActive(weaponShop, false);
    for (auto& o : objectsToDisable) SetActive(o, false);
    SetActive(powerupPopup, false);
    // A snapshot taken at the start: it is true only if the panel and its parents are active now,
    // and hiding the panel later does not change it.
    run.arePowerupsActive = IsActive(powerupPanel);
    if (OnboardingManager* o = onboardingManager.get()) o->IncrementSessionsWithoutUpgrade();
    if (LevelTimer* clock = levelTimer.get()) clock->StartCountdown();
    // Copies the power upgrade to the hole at the last moment, so a level bought on the start
    // screen counts in this run.
    UpgradePower();
    if (run.canEnableMagnet && pc) pc->isMagnetActive = true;
    if (LevelPowerups* p = powerupFlow.get()) p->OnPlay();
}

void GameManager::UpgradePower() {
    // Assigns rather than adds, so calling it again after each purchase does not stack the bonus.
    if (pc && powerUpgrade) pc->powerPercentModifier = powerUpgrade->GetValue();
}

void GameManager::UpgradePowerOnClick() {
    UpgradePower();
    GameAnalytics::Design("Upgrade:Level_" + std::to_string(run.visualLevelNumber) + ":Attempt_" +
                          std::to_string(LevelAttempts()) + ":Power:UpgradeLevel_" +
                          std::to_string(powerUpgrade ? powerUpgrade->GetLevel() : 1));
}

void GameManager::UpdateSpeedPerk(float perkValue) {
    PlayerController* p = pc.get();
    if (!p) return;
    // The old perk comes out before the new one goes in, so perks replace each other. From a speed
    // of 5, a perk of 1 gives 6, and a following perk of 2 gives 6 - 1 + 2 = 7.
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
    // Stops a move still running on the camera, or two tweens would write the same transform. The
    // target's local values are used as they are, so it should share the camera's parent for the
    // view to match.
    DOKill(ct);
    DOLocalMove(ct, target.localPosition(), duration).SetEase(Ease::OutQuad);
    DOLocalRotate(ct, target.localEulerAngles(), duration).SetEase(Ease::OutQuad);
}

void GameManager::AddTestMoney(int value) {
    if (CurrencyManager* c = coinManager.get()) c->UpdateCurrency(value, true, true, false);
}

// ----------------------------------------------------------------- restart

void GameManager::RestartGame() {
    // The attempt is counted either way: without a controller the saved counter under its key is
    // raised directly.
    if (AdvertController::instance) AdvertController::instance->AddAttempt();
    else
        SavedCounter::Bump(AdvertController::KEY_ATTEMPTS);
    bool stars = ABTest::Get().is_star_system_active;
    LevelMenuManager* menu = levelMenuManager.get();
    if (run.isWin) {
        if (RatingManager::Instance) RatingManager::Instance->IncrementLevel();
        // -1 means not taken yet. Clearing both marks only after a win lets the next level offer
        // its trial skin and treasure key, while a retry of a lost level still remembers what was
        // collected.
        SaveManager::SaveInt(KEY_TRIALSKINLEVEL, -1);
        SaveManager::SaveInt(KEY_CHESTKEYLEVEL, -1);
        if (stars && menu) menu->UpdateMenuStatus(true);
        SaveManager::SaveBool(KEY_TUTORIAL_LEVEL_COMPLETE, true);
    } else if (stars && menu) {
        int level = levelManager ? levelManager->level : 1;
        // With level 8 the highest unlocked, losing a replay of level 5 passes true and losing
        // level 8 itself passes false.
        menu->UpdateMenuStatus(level != LevelManager::GetMaxUnlockedLevel());
    }
    // Tweens are killed before the load, because their targets go away with the scene.
    if (TweenManager::current) TweenManager::current->KillAll();
    Scene* active = Engine::current->scenes().activeScene();
    SceneLoadingController::LoadScene(active ? active->name() : "");
}

void GameManager::RestartGameClicked() {
    GameAnalytics::Design("Gameplay:RestartClicked:Level_" + std::to_string(run.visualLevelNumber) + ":Attempt_" +
                          std::to_string(LevelAttempts()));
    RestartGame();
}

// Reloads the scene only: no attempt is counted, and the saved marks and menu status stay
// untouched.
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
    // Only breaks under 600 s are reported as a resume: 599 s is, 600 s is not. A device clock set
    // back meanwhile gives a negative time, which also counts as short.
    double away = std::chrono::duration<double>(WallClock::UtcNow() - *pausedAt).count();
    if (away < 600) GameAnalytics::Design("paused:False");
}

void GameManager::OnApplicationQuit() { SaveManager::SaveString(KEY_LOGOUTTIME, DateText::LocalNow()); }

// ------------------------------------------------------- start-time offers

void GameManager::CheckPowerupStatus() {
    if (LevelPowerups* p = powerupFlow.get()) p->CheckPowerupStatus();
}
void GameManager::ResetPowerupStatus() {
    // Unlike its two neighbours, which do nothing without the powerup flow, this one overwrites
    // the saved status itself, so Play resets it in either case.
    if (LevelPowerups* p = powerupFlow.get())
        p->ResetPowerupStatus();
    else
        SaveManager::SaveString(KEY_POWERUP_STATUS, "");
}
void GameManager::CheckForPowerupCombo(int loadCount) {
    if (LevelPowerups* p = powerupFlow.get()) p->CheckForPowerupCombo(loadCount);
}

}  // namespace gp
