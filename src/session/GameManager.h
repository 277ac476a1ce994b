#pragma once
// The controller of one level, from scene load to reload; the hub through
// which the level's managers reach each other (GameManager::gm->pc, …).
// Headers of other subsystems are only forward-declared here.
#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "economy/TrialSkinOfferBuilder.h"
#include "hole/FirstTutorialBuilder.h"
#include "hole/WeaponKinds.h"
#include "hole/WeaponType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/Sequence.h"
#include "rewards/RoundResult.h"
#include "session/BannersBuilder.h"
#include "session/BossOfferBuilder.h"
#include "session/HudBuilder.h"
#include "session/PowerupsBuilder.h"
#include "session/ReviveBuilder.h"
#include "session/RunState.h"
#include "session/SceneDefaults.h"
#include "session/StartScreenBuilder.h"

namespace gp {

class MenuManager;
class LevelManager;
class PlayerController;
class CameraController;
class EolManager;
class BossBattle;
class StarSystem;
class CurrencyManager;
class CurrencyRVPopup;
class ShopManager;
class WeaponsShop;
class LevelMenuManager;
class OnboardingManager;
class ChestRewardHandler;
class DailyRewardsHandler;
class EnvironmentHandler;
class WeaponSizeChecker;
class IncrementalUpgrade;
class Weapon;
class Text;
class Image;
class Slider;
class Button;
class Joystick;
class RectTransform;
class WinPanel;
class LevelTimer;
class LevelOutcome;
class LevelStart;
class LevelOffers;
class LevelRevive;
class LevelPowerups;
class AdvertController;

struct WeaponData {
    WeaponType type = WeaponType::Bullet;
    std::string weaponPrefab;  // template name; empty when the kind has none
};

class GameManager : public Component {
public:
    static GameManager* gm;
    static constexpr float sizeUpScale = 0.08f;
    static constexpr std::array<float, 4> upgradeScales{0.12f, 0.16f, 0.25f, 0.35f};
    static constexpr float holeForceMultiplier = 1.2f;

    static constexpr const char* KEY_GAMESESSIONS = "GameSessions";
    static constexpr const char* KEY_CURRENTBOSSLEVEL = "CurrentBossLevel";
    static constexpr const char* KEY_BOSSLEVELACTIVE = "BossLevelActive";
    static constexpr const char* KEY_TRIALSKINLEVEL = "TrialSkinLevel";
    static constexpr const char* KEY_CHESTKEYLEVEL = "ChestKeyLevel";
    static constexpr const char* KEY_LEVEL0 = "Level0";
    static constexpr const char* KEY_FORCE_RATING = "ForceRatingPopup";
    static constexpr const char* KEY_TUTORIAL_LEVEL_COMPLETE = "TutorialLevelComplete";
    static constexpr const char* KEY_LOGOUTTIME = "LogoutTime";
    static constexpr const char* KEY_PAUSETIME = "PauseTime";
    static constexpr const char* KEY_SESSION = "Session";
    static constexpr const char* KEY_GAMEFIRSTLAUNCHTIME = "FirstLaunchTime";
    static constexpr const char* KEY_COMBO_ATTEMPTS = "PowerupComboAttempts";
    static constexpr const char* KEY_REVIVES_OWNED = "RevivesOwned";
    static constexpr const char* KEY_LEVELATTEMPTS = "LevelAttempts";
    static constexpr const char* KEY_POWERUP_STATUS = "PowerupStatus";
    static constexpr const char* KEY_COINS = "Coins";
    static constexpr const char* KEY_DIAMONDS = "Diamonds";
    static constexpr const char* KEY_ISFIRSTLAUNCH = "IsFirstLaunch";
    static constexpr const char* KEY_LALA = "Lala";
    static constexpr const char* KEY_UNLOCKPLAYS = "UnlockPlays";

    // ---- tuning (scene values; defaults are those of a new component) ----
    int sizeTestLevel = SceneDefaults::sizeTestLevel;
    float holeSizeupThresholdMultiplier = 1;
    float noThanksDelay = 1.5f;
    int powerupOnboarding = 6;
    float holeProgression = 1.4f;
    float holeSpeed = SceneDefaults::holeSpeed;
    int gemsReward = 2;
    int gemsFrequency = 3;
    int rvGems = 2;
    float time = 30;
    float gravity = 10;
    std::vector<int> upgradeRequirement{12, 40, 60, 84, 110, 140, 170, 200, 230, 260};
    float playerHoleSizeUpThreshold = SceneDefaults::playerHoleSizeUpThreshold;
    bool isFuelBased = SceneDefaults::isFuelBased;
    std::vector<int> powerRequiredList;
    int level0_reward = SceneDefaults::level0_reward;
    float level0_multiplier = SceneDefaults::level0_multiplier;
    std::vector<int> rewardsList;
    std::vector<int> bonusLevelHoleSizeLevels;
    int timerPowerupValue = SceneDefaults::timerPowerupValue;
    float speedPowerupValue = SceneDefaults::speedPowerupValue;
    std::vector<WeaponData> weaponData;
    float reviveTimer = SceneDefaults::reviveTimer;

    // ---- run state ----
    RunState run;
    std::vector<int> levelsAttributionEvents{5,   10,  20,  30,  40,  50,  60,  70,  80,  90,
                                             100, 130, 160, 190, 250, 300, 400, 500, 600, 700};
    // The reward of the pending video request; cleared once paid or closed.
    std::function<void()> currentRvCallback;

    bool SkippedBossBattle() const { return _skippedBossBattle; }
    void SetSkippedBossBattle(bool v) { _skippedBossBattle = v; }
    int LevelAttempts() const;
    void SetLevelAttempts(int n);

    // ---- references (set by the scene builder) ----
    Ref<MenuManager> ui;  // registered by MenuManager itself
    Ref<LevelManager> levelManager;
    Ref<PlayerController> pc;
    Ref<CameraController> cam;
    Ref<EolManager> eolManager;
    Ref<BossBattle> bossBattleManager;
    Ref<StarSystem> starSystem;
    Ref<CurrencyManager> coinManager, diamondManager;
    Ref<CurrencyRVPopup> gemRVPopup;
    Ref<ShopManager> shopManager;
    Ref<WeaponsShop> weaponShopManager;
    Ref<LevelMenuManager> levelMenuManager;
    Ref<OnboardingManager> onboardingManager;
    Ref<ChestRewardHandler> chestRewardHandler;
    Ref<DailyRewardsHandler> dailyRewardHandler;
    Ref<EnvironmentHandler> environmentHandler;
    Ref<WeaponSizeChecker> weaponSizeChecker;
    Ref<WinPanel> winPanel;
    Ref<GameObject> confettiFx, winCanvas;
    float confettiGravity = 1;        // the confetti particles' gravity factor
    float winCanvasPlaneDistance = 1;  // how close the result layer sits
    Ref<IncrementalUpgrade> timerUpgrade, sizeUpgrade, powerUpgrade;
    // The screens' handles, as their builders return them.
    StartScreenRefs startScreen;
    BossOfferRefs bossOffer;
    TrialSkinOfferRefs trialSkinOffer;
    FirstTutorialRefs firstTutorial;
    BannersRefs banners;
    HudRefs hud;
    Ref<GameObject> powerupPanel, powerupPopup, gameStartBlocker, settingsButton, fortuneWheelButton, gemPlusButton,
        _transitionScreen, _tutorialCanvas, _firstTutorialSetup, level0Ground, levelGround, fightGround, losePanel,
        footerMenu, levelMenuButton, weaponsPanel, skipEndOfLevelButton, holeSkinShop, weaponShop, trialSkin,
        treasureKey, level0_unlockWeaponSprites;
    Ref<Text> fuelText, timerPowerupText;
    Ref<Slider> fuelSlider;
    Ref<Joystick> floatingJoystick;
    std::vector<Ref<GameObject>> timerImages, fuelImages, unlockWeaponSprites, objectsToDisable;
    std::vector<Ref<Button>> weaponButtons = std::vector<Ref<Button>>(WeaponKinds::Count());
    std::vector<Ref<Text>> weaponCount = std::vector<Ref<Text>>(WeaponKinds::Count());
    std::vector<Ref<Image>> weaponButtonIcons = std::vector<Ref<Image>>(WeaponKinds::Count());

    // ---- life cycle ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // ---- wiring (GameManagerWiring.cpp) ----
    // Holds the hole and listens to what it reports.
    void WireHole(PlayerController* hole);
    void WeaponSwallowed(Weapon& w);
    void WeaponFallen(Weapon& w);
    void TargetReached();
    // The worn skin's perks: power on the hole, time and speed here.
    void ApplySkinPerks();

    // ---- level session ----
    void Play();
    void RestartGame();
    void RestartGameClicked();
    void RestartGameForCustomLevel();
    void FirstTutorialOkayClicked();
    void UpgradePower();
    void UpgradePowerOnClick();
    void UpdateSpeedPerk(float perkValue);
    void updateUpgradeVisuals();
    void CameraTransitionLocal(Transform& target, float duration);
    void AddTestMoney(int value);
    bool IsPointerOnUI() const;
    void UpdateTotalSeconds() { run.totalGameplayInSeconds += 1; }
    void UpdateGameplayDuration() { run.gameplayDuration += 1; }
    // Loads counted by this run: one session at most per launch.
    static bool sessionCountedThisLaunch;

    // ---- timer and finish (LevelTimer) ----
    Ref<LevelTimer> levelTimer;
    void UpdateTimer();
    void UpgradeTimer();
    void UpdateTimerPerk(float perkValue);
    void CheckForLevelComplete();
    void LevelComplete();
    void GameOver(bool timeup);
    static std::string FormatTime(float seconds, bool fuelMode);

    // ---- weapon buttons ----
    void DetermineAvailableWeapons();
    void WeaponsOfEachType(int weaponLevel);
    void EnableWeaponsButtons();
    void UpdateSkin(int weaponLevel, int skinIndex);
    std::string FetchWeaponByType(WeaponType type) const;

    // ---- round end (the finales and the result screen hand over here; LevelOutcome) ----
    Ref<LevelOutcome> outcome;
    void ShowEndScreen(bool isWin, float delay, float multiplier);
    void CalculateMoneyEarned();
    void LoadBonusRewardScreen();
    std::vector<int> LoadRewards() const;
    void GrantCoins(int64_t value);
    void ShowConfetti();
    void SetCanvasPos();

    // ---- rewarded videos (every offer asks through here) ----
    // Runs `callback` only when the video was watched to its end; with no
    // video ready the request is dropped and the covers show.
    void ShowRV(std::function<void()> callback, const std::string& placement);
    bool CheckForRvOrHighValueAdAvailable() const;
    void RVSuccessCallback();
    // Polls every 3 s until a video is ready, then raises OnRVAvailabiltyChanged.
    Routine CheckIfRVIsAvailable();

    // ---- offers and powerups at level start ----
    // The offers around the level (LevelOffers does the work).
    Ref<LevelOffers> offers;
    void ShowBossLevelClaimPanel();
    void BossLevelClaimClicked();
    void BossLevelNoThanksClicked();
    void CheckPowerupStatus();
    void ResetPowerupStatus();
    void CheckForPowerupCombo(int loadCount);

    // ---- banners, trial skin, treasure key, gem button (GameManagerOffers.cpp) ----
    // Each banner: two text strips that fly in from opposite sides and two
    // bars that close in from above and below, on a panel shown meanwhile.

    void AnimateBossLevelBanner();
    void AnimateBonusLevelBanner();
    void SetTrialSkin();
    void CheckTrialSkin();
    void TrialSkinClaimClicked();
    void TrialSkinNoThanksClicked();
    void SetTreasureKey();
    void HomescreenGemRVClicked();
    // Opens the result screen, or first the keep-it offer while a trial skin is worn.
    void ShowResultScreen(const RoundResult& result);
    // Percent of the power target reached; 0 when there is no target.
    float PercentOfTarget() const;
    // The start sequence's closing steps have run.
    int loadCount() const;
    // The flows the session wires on its own object.
    Ref<LevelStart> levelStart;
    // The revive offer when time runs out short of the target.
    Ref<LevelRevive> revive;
    ReviveRefs reviveScreen;
    // The powerups of the run and the combo offer.
    Ref<LevelPowerups> powerupFlow;
    PowerupRefs powerups;

private:
public:
    float TotalTime() const;

private:
    bool _hasGameStarted = false;
    bool _skippedBossBattle = false;
    bool _pollingRv = false;
    bool _restartKeyWasDown = false;
    int _coinsEarned = 0;
    uint64_t _timerPulse = 0;
    // The long-lived advert controller pays and drops the pending video request.
    void SubscribeToAdverts();
    void UnsubscribeFromAdverts();
    Ref<AdvertController> _adverts;
    uint64_t _paidListener = 0, _closedListener = 0;
};

}  // namespace gp
