#pragma once
// The tuning settings: every remote variable copied into a field, once at
// creation and again at every level start, so a value changed on the service
// takes effect from the next level. Long-lived: created in the first scene and
// kept across scene loads; every other class reads ABTest::instance.
#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace gp {

class ABTest : public Component {
public:
    // The registered tuning settings; the first created wins. Null once it is
    // destroyed, so the next game starts clean.
    static ABTest* instance;

    ABTest();
    ~ABTest() override;
    ABTest(const ABTest&) = delete;
    ABTest& operator=(const ABTest&) = delete;

    // Creation: register (or, as a later duplicate, destroy itself and stop),
    // survive scene loads, then load every field.
    void Awake() override;
    // Reload every field from the remote variables (same as FetchABValues).
    void LoadABTests();
    // Copy every getter's result into its field, in loading order.
    void FetchABValues();

    // Hooks into the object system; by default they act on this component's
    // object. Tests may replace them.
    // Test stand-ins for keeping the object across loads and destroying a
    // duplicate; empty, the scene does both.
    std::function<void()> markPersistent;
    std::function<void()> destroySelf;

    bool can_weapons_greyout = false;
    bool is_star_system_active = false;
    int star_system_percent_1 = 30;
    int star_system_percent_2 = 60;
    int star_system_percent_3 = 100;
    int is_interval = 40;
    int first_is = 3;
    int rv_cooldown = 80;
    int interstitial_placement = 0;
    int revive_duration_25 = 15;
    int revive_duration_50 = 10;
    int revive_duration_75 = 8;
    int revive_duration_100 = 5;
    int powerups_gems_cost = 1;
    float iap_close_button_delay = 2.0f;
    int forced_upgrade_frequency = 1;
    int forced_upgrade_type = 1;
    int forced_upgrade_max_times = 2;
    int forced_upgrade_max_levels = 4;
    int rating_launch_first_level_delay = 2;
    int rating_session_first_level_delay = 2;
    int rating_next_level_delay = 2;
    bool hole_skin_auto_claim = false;
    bool weapon_unlock_rv = false;
    bool eol_backward_camera = true;
    bool boss_battle_animate_banner = true;
    bool can_show_new_bosses = false;
    // B_WEAPON_SKIN_REALISTIC_IS_DEFAULT: the property WeaponSkinRealisticIsDefault() / SetWeaponSkinRealisticIsDefault().
    bool hole_hacker_skins_rv_based = false;
    int hole_hacker_skins_rvs_required = 1;
    int homescreen_gems_rv_value = 1;
    int trial_skin_frequency = 1;
    bool trial_skin_once_per_level = true;
    bool can_show_no_internet_popup = true;
    float upgrade_rv_delay = 0.0f;
    bool upgrade_rv_once_per_attempt = false;
    bool super_coin_multiplier = true;
    int super_coin_multiplier_frequency = 5;
    // B_SUPER_REWARD_MULTIPLIER_V2: the property SuperRewardMultiplierV2() / SetSuperRewardMultiplierV2().
    // I_SUPER_REWARD_MULTIPLIER_V2_STARTING_LEVEL: the property SuperRewardMultiplierV2StartingLevel() / SetSuperRewardMultiplierV2StartingLevel().
    // I_SUPER_REWARD_MULTIPLIER_V2_STARTING_ATTEMPT: the property SuperRewardMultiplierV2StartingAttempt() / SetSuperRewardMultiplierV2StartingAttempt().
    // I_SUPER_REWARD_MULTIPLIER_V2_LEVEL_INTERVAL: the property SuperRewardMultiplierV2LevelInterval() / SetSuperRewardMultiplierV2LevelInterval().
    int treasure_chest_key_frequency = 0;
    bool highValueAds = true;
    bool slowerLevelProgression = false;
    bool slideLevels = false;
    bool newItemsSizesProgression = false;
    int isByAttempt = -1;
    bool evolutiveIsPerDayHighToLow = false;
    bool evolutiveIsPerDayLowToHigh = false;
    bool evolutiveIsPerAttemptHighToLow = false;
    bool evolutiveIsPerAttemptLowToHigh = false;
    bool skipEndOfLevelButton = false;
    int skipEndOfLevelButtonStartingLevel = 1;
    int skipEndOfLevelButtonStartingAttempt = 1;
    bool footerMenu = false;
    bool newSizesKeys = false;
    bool chestBestPrizeIsPowerUp = false;

    // Loaded but consulted by nothing in the game.
    bool can_show_revive = true;
    int revive_duration = 5;
    bool can_show_powerups = true;
    bool powerups_gem_based = false;
    bool powerups_as_popup = false;
    int powerups_as_popup_chance = 70;
    int powerup_combo_attempts_1 = 3;
    int powerup_combo_attempts_2 = 5;
    int powerup_combo_attempts_3 = 5;
    int powerup_combo_attempts_4 = 5;
    int powerup_combo_attempts_5 = 5;
    int powerup_combo_attempts_6 = 5;
    int powerup_combo_attempts_7 = 5;
    int powerup_combo_attempts_8 = 5;
    int powerup_combo_attempts_9 = 5;
    int powerup_combo_attempts_10 = 5;
    float no_thanks_delay = 2.0f;
    float hole_progression = 1.4f;
    float hole_speed = 1.3f;
    bool is_fuel_based = false;
    bool can_joystick_move = true;
    bool timer_when_moving = false;
    int powerup_onboarding = 6;
    int gems_reward = 2;
    int gems_frequency = 3;
    int baseRewardConfig = 1;
    int boss_frequency = 1;
    bool boss_hold_to_fire = true;
    bool is_haptics_enabled = true;
    float haptics_delay = 0.1f;
    bool blackout_locked_weapons = true;
    bool all_skins_gem_based = false;
    int rv_gems = 2;
    bool homescreen_gem_rv = false;
    bool bannerFooterMenu = false;

    // Design-time switches and their companions; nothing reads them at run time.
    bool overrideStarSystem = false;
    bool starSystemValueWhenOverriden = false;
    bool overrideHighValueAds = false;
    bool highValueAdsValueWhenOverriden = false;
    bool overrideLevelProgression = false;
    int levelProgressionValueWhenOverriden = 0;
    bool overrideItemsSizesProgression = false;
    bool itemsSizesProgressionValueWhenOverriden = false;
    bool overrideInterstitialVariant = false;
    int interstitialVariantValueWhenOverriden = 0;
    bool overrideSkipEndOfLevelButton = false;
    bool skipEndOfLevelButtonValueWhenOverriden = false;
    bool overrideFooterMenu = false;
    bool footerMenuValueWhenOverriden = false;
    bool overrideBannerFooterMenu = false;
    bool bannerFooterMenuValueWhenOverriden = false;
    bool overrideChestKeys = false;
    bool chestKeysValueWhenOverriden = false;
    bool overrideChestPrize = false;
    bool chestPrizeValueWhenOverriden = false;
    bool overrideWeaponSkinDefault = false;
    bool weaponSkinDefaultValueWhenOverriden = false;
    bool overrideSuperRewardMultiplier = false;
    bool superRewardMultiplierValueWhenOverriden = false;

    // Design-time values, never refreshed from the remote variables.
    bool can_show_powerup_combo = true;
    bool boss_battle_needs_rv = true;
    std::string levelwise_rewards;  // set to the built-in reward table on construction

    // Read-only views of some fields.
    bool HighValueAds() const { return highValueAds; }
    bool SlideLevels() const { return slideLevels; }
    bool SlowerLevelProgression() const { return slowerLevelProgression; }
    bool NewItemsSizesProgression() const { return newItemsSizesProgression; }
    int IsByAttempt() const { return isByAttempt; }
    bool EvolutiveIsPerDayHighToLow() const { return evolutiveIsPerDayHighToLow; }
    bool EvolutiveIsPerDayLowToHigh() const { return evolutiveIsPerDayLowToHigh; }
    bool EvolutiveIsPerAttemptHightToLow() const { return evolutiveIsPerAttemptHighToLow; }
    bool EvolutiveIsPerAttemptLowToHigh() const { return evolutiveIsPerAttemptLowToHigh; }
    bool SkipEndOfLevelButton() const { return skipEndOfLevelButton; }
    int SkipEndOfLevelButtonStartingLevel() const { return skipEndOfLevelButtonStartingLevel; }
    int SkipEndOfLevelButtonStartingAttempt() const { return skipEndOfLevelButtonStartingAttempt; }
    bool FooterMenu() const { return footerMenu; }
    bool BannerFooterMenu() const { return bannerFooterMenu; }
    bool NewSizesKeys() const { return newSizesKeys; }
    bool ChestBestPrizeIsPowerUp() const { return chestBestPrizeIsPowerUp; }

    // Read-write properties filled from the remote variables.
    bool WeaponSkinRealisticIsDefault() const { return _weaponSkinRealisticIsDefault; }
    void SetWeaponSkinRealisticIsDefault(bool value) { _weaponSkinRealisticIsDefault = value; }
    bool SuperRewardMultiplierV2() const { return _superRewardMultiplierV2; }
    void SetSuperRewardMultiplierV2(bool value) { _superRewardMultiplierV2 = value; }
    int SuperRewardMultiplierV2StartingLevel() const { return _superRewardMultiplierV2StartingLevel; }
    void SetSuperRewardMultiplierV2StartingLevel(int value) { _superRewardMultiplierV2StartingLevel = value; }
    int SuperRewardMultiplierV2StartingAttempt() const { return _superRewardMultiplierV2StartingAttempt; }
    void SetSuperRewardMultiplierV2StartingAttempt(int value) { _superRewardMultiplierV2StartingAttempt = value; }
    int SuperRewardMultiplierV2LevelInterval() const { return _superRewardMultiplierV2LevelInterval; }
    void SetSuperRewardMultiplierV2LevelInterval(int value) { _superRewardMultiplierV2LevelInterval = value; }

private:
    bool _weaponSkinRealisticIsDefault = false;
    bool _superRewardMultiplierV2 = false;
    int _superRewardMultiplierV2StartingLevel = 1;
    int _superRewardMultiplierV2StartingAttempt = 1;
    int _superRewardMultiplierV2LevelInterval = 1;
};

}  // namespace gp
