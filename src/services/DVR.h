#pragma once
// Built-in defaults of the remote tuning variables: one getter per variable,
// named after its key without the type prefix. Each asks the running game's
// remote configuration for its key and falls back to the default here (also
// when there is no remote configuration at all).
#include <string>
#include <vector>

namespace gp {

class DVR {
public:
    // Loaded into the tuning settings, in loading order.
    static bool WEAPONS_GREY_FEEDBACK();
    static bool STAR_SYSTEM();
    static int STAR_SYSTEM_PERCENT_1();
    static int STAR_SYSTEM_PERCENT_2();
    static int STAR_SYSTEM_PERCENT_3();
    static int IS_INTERVAL();
    static int FIRST_IS();
    static int RV_COOLDOWN();
    static int INTERSTITIAL_PLACEMENT();
    static int REVIVE_DURATION_25();
    static int REVIVE_DURATION_50();
    static int REVIVE_DURATION_75();
    static int REVIVE_DURATION_100();
    static int POWERUPS_GEMS_COST();
    static double IAP_CLOSE_BUTTON_DELAY();
    static int FORCED_UPGRADE_FREQUENCY();
    static int FORCED_UPGRADE_TYPE();
    static int FORCED_UPGRADE_MAX_TIMES();
    static int FORCED_UPGRADE_MAX_LEVELS();
    static int RATING_LAUNCH_FIRST_LEVEL_DELAY();
    static int RATING_SESSION_FIRST_LEVEL_DELAY();
    static int RATING_NEXT_LEVEL_DELAY();
    static bool HOLE_SKIN_AUTO_CLAIM();
    static bool WEAPON_UNLOCK_RV();
    static bool EOL_BACKWARD_CAMERA();
    static bool BOSS_BATTLE_ANIMATE_BANNER();
    static bool CAN_SHOW_NEW_BOSSES();
    static bool WEAPON_SKIN_REALISTIC_IS_DEFAULT();
    static bool HOLE_HACKER_SKINS_RV_BASED();
    static int HOLE_HACKER_SKINS_RVS_REQUIRED();
    static int HOMESCREEN_GEMS_RV_VALUE();
    static int TRIAL_SKIN_FREQUENCY();
    static bool TRIAL_SKIN_ONCE_PER_LEVEL();
    static bool CAN_SHOW_NO_INTERNET_POPUP();
    static double UPGRADE_RV_DELAY();
    static bool UPGRADE_RV_ONCE_PER_ATTEMPT();
    static bool SUPER_COIN_MULTIPLIER();
    static int SUPER_COIN_MULTIPLIER_FREQUENCY();
    static bool SUPER_REWARD_MULTIPLIER_V2();
    static int SUPER_REWARD_MULTIPLIER_V2_STARTING_LEVEL();
    static int SUPER_REWARD_MULTIPLIER_V2_STARTING_ATTEMPT();
    static int SUPER_REWARD_MULTIPLIER_V2_LEVEL_INTERVAL();
    static int TREASURE_CHEST_KEY_FREQUENCY();
    static bool ENABLE_HVA();
    static bool LEVEL_PROGRESSION_SLOW();
    static bool LEVELS_SLIDE();
    static bool NEW_ITEMS_SIZES_PROGRESSION();
    static int IS_BY_ATTEMPT();
    static bool EVOLUTIVEIS_PERDAY_HIGH_TO_LOW();
    static bool EVOLUTIVEIS_PERDAY_LOW_TO_HIGH();
    static bool EVOLUTIVEIS_PERATTEMPT_HIGH_TO_LOW();
    static bool EVOLUTIVEIS_PERATTEMPT_LOW_TO_HIGH();
    static bool SKIP_EOL_BUTTON();
    static int SKIP_EOL_BUTTON_STARTING_LEVEL();
    static int SKIP_EOL_BUTTON_STARTING_ATTEMPT();
    static bool FOOTER_MENU();
    static bool CHEST_NEW_SIZES_KEYS();
    static bool CHEST_BEST_PRIZE_IS_POWERUP();
    // Loaded into the tuning settings but consulted by nothing in the game.
    static bool CAN_SHOW_REVIVE();
    static int REVIVE_DURATION();
    static bool CAN_SHOW_POWERUPS();
    static bool POWERUPS_GEM_BASED();
    static bool POWERUPS_AS_POPUP();
    static int POWERUPS_AS_POPUP_CHANCE();
    static int POWERUP_COMBO_ATTEMPTS_ONE();
    static int POWERUP_COMBO_ATTEMPTS_TWO();
    static int POWERUP_COMBO_ATTEMPTS_THREE();
    static int POWERUP_COMBO_ATTEMPTS_FOUR();
    static int POWERUP_COMBO_ATTEMPTS_FIVE();
    static int POWERUP_COMBO_ATTEMPTS_SIX();
    static int POWERUP_COMBO_ATTEMPTS_SEVEN();
    static int POWERUP_COMBO_ATTEMPTS_EIGHT();
    static int POWERUP_COMBO_ATTEMPTS_NINE();
    static int POWERUP_COMBO_ATTEMPTS_TEN();
    static double NO_THANKS_DELAY();
    static double HOLE_PROGRESSION();
    static double HOLE_SPEED();
    static bool IS_FUEL_BASED();
    static bool CAN_JOYSTICK_MOVE();
    static bool TIMER_WHEN_MOVING();
    static int POWERUP_ONBOARDING();
    static int GEMS_REWARD();
    static int GEMS_FREQUENCY();
    static int BASE_REWARD_CONFIG();
    static int BOSS_FREQUENCY();
    static bool BOSS_HOLD_TO_FIRE();
    static bool IS_HAPTICS_ENABLED();
    static double HAPTICS_DELAY();
    static bool BLACKOUT_LOCKED_WEAPONS();
    static bool ALL_SKINS_GEM_BASED();
    static int RV_GEMS();
    static bool HOMESCREEN_GEM_RV();
    static bool BANNER_FOOTER_MENU();
    // Declared but not loaded into the tuning settings.
    static bool CAN_SHOW_POWERUP_COMBO();
    static bool BOSS_BATTLE_NEEDS_RV();
    static std::string LEVELWISE_REWARDS();

    // Every key above, for the remote configuration's check of unknown keys.
    static const std::vector<std::string>& Keys();
    // The default of S_LEVELWISE_REWARDS: the reward table as indented JSON.
    static const std::string& LevelwiseRewardsDefault();
};

}  // namespace gp
