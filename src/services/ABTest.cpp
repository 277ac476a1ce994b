#include "services/ABTest.h"
#include "platform/core/PersistentInstance.h"

#include "platform/core/GameObject.h"
#include "platform/core/StaticReset.h"
#include "services/DVR.h"

namespace gp {

ABTest* ABTest::instance = nullptr;
GP_ON_SHUTDOWN({ ABTest::instance = nullptr; });

ABTest::ABTest() : levelwise_rewards(DVR::LevelwiseRewardsDefault()) {}

ABTest::~ABTest() {
    if (instance == this) instance = nullptr;
}

void ABTest::Awake() {
    if (!ClaimPersistentInstance(instance, this, markPersistent, destroySelf)) return;
    FetchABValues();
}

void ABTest::LoadABTests() { FetchABValues(); }

void ABTest::FetchABValues() {
    can_weapons_greyout = DVR::WEAPONS_GREY_FEEDBACK();
    is_star_system_active = DVR::STAR_SYSTEM();
    star_system_percent_1 = DVR::STAR_SYSTEM_PERCENT_1();
    star_system_percent_2 = DVR::STAR_SYSTEM_PERCENT_2();
    star_system_percent_3 = DVR::STAR_SYSTEM_PERCENT_3();
    is_interval = DVR::IS_INTERVAL();
    first_is = DVR::FIRST_IS();
    rv_cooldown = DVR::RV_COOLDOWN();
    interstitial_placement = DVR::INTERSTITIAL_PLACEMENT();
    revive_duration_25 = DVR::REVIVE_DURATION_25();
    revive_duration_50 = DVR::REVIVE_DURATION_50();
    revive_duration_75 = DVR::REVIVE_DURATION_75();
    revive_duration_100 = DVR::REVIVE_DURATION_100();
    powerups_gems_cost = DVR::POWERUPS_GEMS_COST();
    iap_close_button_delay = static_cast<float>(DVR::IAP_CLOSE_BUTTON_DELAY());
    forced_upgrade_frequency = DVR::FORCED_UPGRADE_FREQUENCY();
    forced_upgrade_type = DVR::FORCED_UPGRADE_TYPE();
    forced_upgrade_max_times = DVR::FORCED_UPGRADE_MAX_TIMES();
    forced_upgrade_max_levels = DVR::FORCED_UPGRADE_MAX_LEVELS();
    rating_launch_first_level_delay = DVR::RATING_LAUNCH_FIRST_LEVEL_DELAY();
    rating_session_first_level_delay = DVR::RATING_SESSION_FIRST_LEVEL_DELAY();
    rating_next_level_delay = DVR::RATING_NEXT_LEVEL_DELAY();
    hole_skin_auto_claim = DVR::HOLE_SKIN_AUTO_CLAIM();
    weapon_unlock_rv = DVR::WEAPON_UNLOCK_RV();
    eol_backward_camera = DVR::EOL_BACKWARD_CAMERA();
    boss_battle_animate_banner = DVR::BOSS_BATTLE_ANIMATE_BANNER();
    can_show_new_bosses = DVR::CAN_SHOW_NEW_BOSSES();
    SetWeaponSkinRealisticIsDefault(DVR::WEAPON_SKIN_REALISTIC_IS_DEFAULT());
    hole_hacker_skins_rv_based = DVR::HOLE_HACKER_SKINS_RV_BASED();
    hole_hacker_skins_rvs_required = DVR::HOLE_HACKER_SKINS_RVS_REQUIRED();
    homescreen_gems_rv_value = DVR::HOMESCREEN_GEMS_RV_VALUE();
    trial_skin_frequency = DVR::TRIAL_SKIN_FREQUENCY();
    trial_skin_once_per_level = DVR::TRIAL_SKIN_ONCE_PER_LEVEL();
    can_show_no_internet_popup = DVR::CAN_SHOW_NO_INTERNET_POPUP();
    upgrade_rv_delay = static_cast<float>(DVR::UPGRADE_RV_DELAY());
    upgrade_rv_once_per_attempt = DVR::UPGRADE_RV_ONCE_PER_ATTEMPT();
    super_coin_multiplier = DVR::SUPER_COIN_MULTIPLIER();
    super_coin_multiplier_frequency = DVR::SUPER_COIN_MULTIPLIER_FREQUENCY();
    SetSuperRewardMultiplierV2(DVR::SUPER_REWARD_MULTIPLIER_V2());
    SetSuperRewardMultiplierV2StartingLevel(DVR::SUPER_REWARD_MULTIPLIER_V2_STARTING_LEVEL());
    SetSuperRewardMultiplierV2StartingAttempt(DVR::SUPER_REWARD_MULTIPLIER_V2_STARTING_ATTEMPT());
    SetSuperRewardMultiplierV2LevelInterval(DVR::SUPER_REWARD_MULTIPLIER_V2_LEVEL_INTERVAL());
    treasure_chest_key_frequency = DVR::TREASURE_CHEST_KEY_FREQUENCY();
    highValueAds = DVR::ENABLE_HVA();
    slowerLevelProgression = DVR::LEVEL_PROGRESSION_SLOW();
    slideLevels = DVR::LEVELS_SLIDE();
    newItemsSizesProgression = DVR::NEW_ITEMS_SIZES_PROGRESSION();
    isByAttempt = DVR::IS_BY_ATTEMPT();
    evolutiveIsPerDayHighToLow = DVR::EVOLUTIVEIS_PERDAY_HIGH_TO_LOW();
    evolutiveIsPerDayLowToHigh = DVR::EVOLUTIVEIS_PERDAY_LOW_TO_HIGH();
    evolutiveIsPerAttemptHighToLow = DVR::EVOLUTIVEIS_PERATTEMPT_HIGH_TO_LOW();
    evolutiveIsPerAttemptLowToHigh = DVR::EVOLUTIVEIS_PERATTEMPT_LOW_TO_HIGH();
    skipEndOfLevelButton = DVR::SKIP_EOL_BUTTON();
    skipEndOfLevelButtonStartingLevel = DVR::SKIP_EOL_BUTTON_STARTING_LEVEL();
    skipEndOfLevelButtonStartingAttempt = DVR::SKIP_EOL_BUTTON_STARTING_ATTEMPT();
    footerMenu = DVR::FOOTER_MENU();
    newSizesKeys = DVR::CHEST_NEW_SIZES_KEYS();
    chestBestPrizeIsPowerUp = DVR::CHEST_BEST_PRIZE_IS_POWERUP();
    can_show_revive = DVR::CAN_SHOW_REVIVE();
    revive_duration = DVR::REVIVE_DURATION();
    can_show_powerups = DVR::CAN_SHOW_POWERUPS();
    powerups_gem_based = DVR::POWERUPS_GEM_BASED();
    powerups_as_popup = DVR::POWERUPS_AS_POPUP();
    powerups_as_popup_chance = DVR::POWERUPS_AS_POPUP_CHANCE();
    powerup_combo_attempts_1 = DVR::POWERUP_COMBO_ATTEMPTS_ONE();
    powerup_combo_attempts_2 = DVR::POWERUP_COMBO_ATTEMPTS_TWO();
    powerup_combo_attempts_3 = DVR::POWERUP_COMBO_ATTEMPTS_THREE();
    powerup_combo_attempts_4 = DVR::POWERUP_COMBO_ATTEMPTS_FOUR();
    powerup_combo_attempts_5 = DVR::POWERUP_COMBO_ATTEMPTS_FIVE();
    powerup_combo_attempts_6 = DVR::POWERUP_COMBO_ATTEMPTS_SIX();
    powerup_combo_attempts_7 = DVR::POWERUP_COMBO_ATTEMPTS_SEVEN();
    powerup_combo_attempts_8 = DVR::POWERUP_COMBO_ATTEMPTS_EIGHT();
    powerup_combo_attempts_9 = DVR::POWERUP_COMBO_ATTEMPTS_NINE();
    powerup_combo_attempts_10 = DVR::POWERUP_COMBO_ATTEMPTS_TEN();
    no_thanks_delay = static_cast<float>(DVR::NO_THANKS_DELAY());
    hole_progression = static_cast<float>(DVR::HOLE_PROGRESSION());
    hole_speed = static_cast<float>(DVR::HOLE_SPEED());
    is_fuel_based = DVR::IS_FUEL_BASED();
    can_joystick_move = DVR::CAN_JOYSTICK_MOVE();
    timer_when_moving = DVR::TIMER_WHEN_MOVING();
    powerup_onboarding = DVR::POWERUP_ONBOARDING();
    gems_reward = DVR::GEMS_REWARD();
    gems_frequency = DVR::GEMS_FREQUENCY();
    baseRewardConfig = DVR::BASE_REWARD_CONFIG();
    boss_frequency = DVR::BOSS_FREQUENCY();
    boss_hold_to_fire = DVR::BOSS_HOLD_TO_FIRE();
    is_haptics_enabled = DVR::IS_HAPTICS_ENABLED();
    haptics_delay = static_cast<float>(DVR::HAPTICS_DELAY());
    blackout_locked_weapons = DVR::BLACKOUT_LOCKED_WEAPONS();
    all_skins_gem_based = DVR::ALL_SKINS_GEM_BASED();
    rv_gems = DVR::RV_GEMS();
    homescreen_gem_rv = DVR::HOMESCREEN_GEM_RV();
    bannerFooterMenu = DVR::BANNER_FOOTER_MENU();
}

}  // namespace gp
