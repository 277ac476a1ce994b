#include "services/DVR.h"

#include "platform/publisher/RemoteConfig.h"

namespace gp {

namespace {

bool Bool(const char* key, bool defaultValue) {
    return RemoteConfig::current ? RemoteConfig::current->GetBool(key, defaultValue) : defaultValue;
}
int Int(const char* key, int defaultValue) {
    return RemoteConfig::current ? RemoteConfig::current->GetInt(key, defaultValue) : defaultValue;
}
double Double(const char* key, double defaultValue) {
    return RemoteConfig::current ? RemoteConfig::current->GetDouble(key, defaultValue) : defaultValue;
}
std::string String(const char* key, const std::string& defaultValue) {
    return RemoteConfig::current ? RemoteConfig::current->GetString(key, defaultValue) : defaultValue;
}

}  // namespace

const std::string& DVR::LevelwiseRewardsDefault() {
    static const std::string value = R"({
    "rewardsList": [
        800,
        1000,
        1200,
        1200,
        1300,
        1400,
        1500,
        2000,
        2250,
        2500,
        2700,
        2900,
        3100,
        3300,
        3500,
        3700,
        3900,
        4100,
        4300,
        4500,
        4700
    ]
})";
    return value;
}

bool DVR::WEAPONS_GREY_FEEDBACK() { return Bool("B_WEAPONS_GREY_FEEDBACK", false); }
bool DVR::STAR_SYSTEM() { return Bool("B_STAR_SYSTEM", false); }
int DVR::STAR_SYSTEM_PERCENT_1() { return Int("I_STAR_SYSTEM_PERCENT_1", 30); }
int DVR::STAR_SYSTEM_PERCENT_2() { return Int("I_STAR_SYSTEM_PERCENT_2", 60); }
int DVR::STAR_SYSTEM_PERCENT_3() { return Int("I_STAR_SYSTEM_PERCENT_3", 100); }
int DVR::IS_INTERVAL() { return Int("I_IS_INTERVAL", 40); }
int DVR::FIRST_IS() { return Int("I_FIRST_IS", 3); }
int DVR::RV_COOLDOWN() { return Int("I_RV_COOLDOWN", 80); }
int DVR::INTERSTITIAL_PLACEMENT() { return Int("I_INTERSTITIAL_PLACEMENT", 0); }
int DVR::REVIVE_DURATION_25() { return Int("I_REVIVE_DURATION_25", 15); }
int DVR::REVIVE_DURATION_50() { return Int("I_REVIVE_DURATION_50", 10); }
int DVR::REVIVE_DURATION_75() { return Int("I_REVIVE_DURATION_75", 8); }
int DVR::REVIVE_DURATION_100() { return Int("I_REVIVE_DURATION_100", 5); }
int DVR::POWERUPS_GEMS_COST() { return Int("I_POWERUPS_GEMS_COST", 1); }
double DVR::IAP_CLOSE_BUTTON_DELAY() { return Double("F_IAP_CLOSE_BUTTON_DELAY", 2.0); }
int DVR::FORCED_UPGRADE_FREQUENCY() { return Int("I_FORCED_UPGRADE_FREQUENCY", 1); }
int DVR::FORCED_UPGRADE_TYPE() { return Int("I_FORCED_UPGRADE_TYPE", 1); }
int DVR::FORCED_UPGRADE_MAX_TIMES() { return Int("I_FORCED_UPGRADE_MAX_TIMES", 2); }
int DVR::FORCED_UPGRADE_MAX_LEVELS() { return Int("I_FORCED_UPGRADE_MAX_LEVELS", 4); }
int DVR::RATING_LAUNCH_FIRST_LEVEL_DELAY() { return Int("I_RATING_LAUNCH_FIRST_LEVEL_DELAY", 2); }
int DVR::RATING_SESSION_FIRST_LEVEL_DELAY() { return Int("I_RATING_SESSION_FIRST_LEVEL_DELAY", 2); }
int DVR::RATING_NEXT_LEVEL_DELAY() { return Int("I_RATING_NEXT_LEVEL_DELAY", 2); }
bool DVR::HOLE_SKIN_AUTO_CLAIM() { return Bool("B_HOLE_SKIN_AUTO_CLAIM", false); }
bool DVR::WEAPON_UNLOCK_RV() { return Bool("B_WEAPON_UNLOCK_RV", false); }
bool DVR::EOL_BACKWARD_CAMERA() { return Bool("B_EOL_BACKWARD_CAMERA", true); }
bool DVR::BOSS_BATTLE_ANIMATE_BANNER() { return Bool("B_BOSS_BATTLE_ANIMATE_BANNER", true); }
bool DVR::CAN_SHOW_NEW_BOSSES() { return Bool("B_CAN_SHOW_NEW_BOSSES", false); }
bool DVR::WEAPON_SKIN_REALISTIC_IS_DEFAULT() { return Bool("B_WEAPON_SKIN_REALISTIC_IS_DEFAULT", false); }
bool DVR::HOLE_HACKER_SKINS_RV_BASED() { return Bool("B_HOLE_HACKER_SKINS_RV_BASED", false); }
int DVR::HOLE_HACKER_SKINS_RVS_REQUIRED() { return Int("I_HOLE_HACKER_SKINS_RVS_REQUIRED", 1); }
int DVR::HOMESCREEN_GEMS_RV_VALUE() { return Int("I_HOMESCREEN_GEMS_RV_VALUE", 1); }
int DVR::TRIAL_SKIN_FREQUENCY() { return Int("I_TRIAL_SKIN_FREQUENCY", 1); }
bool DVR::TRIAL_SKIN_ONCE_PER_LEVEL() { return Bool("B_TRIAL_SKIN_ONCE_PER_LEVEL", true); }
bool DVR::CAN_SHOW_NO_INTERNET_POPUP() { return Bool("B_CAN_SHOW_NO_INTERNET_POPUP", true); }
double DVR::UPGRADE_RV_DELAY() { return Double("F_UPGRADE_RV_DELAY", 0.0); }
bool DVR::UPGRADE_RV_ONCE_PER_ATTEMPT() { return Bool("B_UPGRADE_RV_ONCE_PER_ATTEMPT", false); }
bool DVR::SUPER_COIN_MULTIPLIER() { return Bool("B_SUPER_COIN_MULTIPLIER", true); }
int DVR::SUPER_COIN_MULTIPLIER_FREQUENCY() { return Int("I_SUPER_COIN_MULTIPLIER_FREQUENCY", 5); }
bool DVR::SUPER_REWARD_MULTIPLIER_V2() { return Bool("B_SUPER_REWARD_MULTIPLIER_V2", false); }
int DVR::SUPER_REWARD_MULTIPLIER_V2_STARTING_LEVEL() { return Int("I_SUPER_REWARD_MULTIPLIER_V2_STARTING_LEVEL", 1); }
int DVR::SUPER_REWARD_MULTIPLIER_V2_STARTING_ATTEMPT() { return Int("I_SUPER_REWARD_MULTIPLIER_V2_STARTING_ATTEMPT", 1); }
int DVR::SUPER_REWARD_MULTIPLIER_V2_LEVEL_INTERVAL() { return Int("I_SUPER_REWARD_MULTIPLIER_V2_LEVEL_INTERVAL", 1); }
int DVR::TREASURE_CHEST_KEY_FREQUENCY() { return Int("I_TREASURE_CHEST_KEY_FREQUENCY", 0); }
bool DVR::ENABLE_HVA() { return Bool("B_ENABLE_HVA", true); }
bool DVR::LEVEL_PROGRESSION_SLOW() { return Bool("B_LEVEL_PROGRESSION_SLOW", false); }
bool DVR::LEVELS_SLIDE() { return Bool("B_LEVELS_SLIDE", false); }
bool DVR::NEW_ITEMS_SIZES_PROGRESSION() { return Bool("B_NEW_ITEMS_SIZES_PROGRESSION", false); }
int DVR::IS_BY_ATTEMPT() { return Int("I_IS_BY_ATTEMPT", -1); }
bool DVR::EVOLUTIVEIS_PERDAY_HIGH_TO_LOW() { return Bool("B_EVOLUTIVEIS_PERDAY_HIGH_TO_LOW", false); }
bool DVR::EVOLUTIVEIS_PERDAY_LOW_TO_HIGH() { return Bool("B_EVOLUTIVEIS_PERDAY_LOW_TO_HIGH", false); }
bool DVR::EVOLUTIVEIS_PERATTEMPT_HIGH_TO_LOW() { return Bool("B_EVOLUTIVEIS_PERATTEMPT_HIGH_TO_LOW", false); }
bool DVR::EVOLUTIVEIS_PERATTEMPT_LOW_TO_HIGH() { return Bool("B_EVOLUTIVEIS_PERATTEMPT_LOW_TO_HIGH", false); }
bool DVR::SKIP_EOL_BUTTON() { return Bool("B_SKIP_EOL_BUTTON", false); }
int DVR::SKIP_EOL_BUTTON_STARTING_LEVEL() { return Int("I_SKIP_EOL_BUTTON_STARTING_LEVEL", 1); }
int DVR::SKIP_EOL_BUTTON_STARTING_ATTEMPT() { return Int("I_SKIP_EOL_BUTTON_STARTING_ATTEMPT", 1); }
bool DVR::FOOTER_MENU() { return Bool("B_FOOTER_MENU", false); }
bool DVR::CHEST_NEW_SIZES_KEYS() { return Bool("B_CHEST_NEW_SIZES_KEYS", false); }
bool DVR::CHEST_BEST_PRIZE_IS_POWERUP() { return Bool("B_CHEST_BEST_PRIZE_IS_POWERUP", false); }
bool DVR::CAN_SHOW_REVIVE() { return Bool("B_CAN_SHOW_REVIVE", true); }
int DVR::REVIVE_DURATION() { return Int("I_REVIVE_DURATION", 5); }
bool DVR::CAN_SHOW_POWERUPS() { return Bool("B_CAN_SHOW_POWERUPS", true); }
bool DVR::POWERUPS_GEM_BASED() { return Bool("B_POWERUPS_GEM_BASED", false); }
bool DVR::POWERUPS_AS_POPUP() { return Bool("B_POWERUPS_AS_POPUP", false); }
int DVR::POWERUPS_AS_POPUP_CHANCE() { return Int("I_POWERUPS_AS_POPUP_CHANCE", 70); }
int DVR::POWERUP_COMBO_ATTEMPTS_ONE() { return Int("I_POWERUP_COMBO_ATTEMPTS_ONE", 3); }
int DVR::POWERUP_COMBO_ATTEMPTS_TWO() { return Int("I_POWERUP_COMBO_ATTEMPTS_TWO", 5); }
int DVR::POWERUP_COMBO_ATTEMPTS_THREE() { return Int("I_POWERUP_COMBO_ATTEMPTS_THREE", 5); }
int DVR::POWERUP_COMBO_ATTEMPTS_FOUR() { return Int("I_POWERUP_COMBO_ATTEMPTS_FOUR", 5); }
int DVR::POWERUP_COMBO_ATTEMPTS_FIVE() { return Int("I_POWERUP_COMBO_ATTEMPTS_FIVE", 5); }
int DVR::POWERUP_COMBO_ATTEMPTS_SIX() { return Int("I_POWERUP_COMBO_ATTEMPTS_SIX", 5); }
int DVR::POWERUP_COMBO_ATTEMPTS_SEVEN() { return Int("I_POWERUP_COMBO_ATTEMPTS_SEVEN", 5); }
int DVR::POWERUP_COMBO_ATTEMPTS_EIGHT() { return Int("I_POWERUP_COMBO_ATTEMPTS_EIGHT", 5); }
int DVR::POWERUP_COMBO_ATTEMPTS_NINE() { return Int("I_POWERUP_COMBO_ATTEMPTS_NINE", 5); }
int DVR::POWERUP_COMBO_ATTEMPTS_TEN() { return Int("I_POWERUP_COMBO_ATTEMPTS_TEN", 5); }
double DVR::NO_THANKS_DELAY() { return Double("F_NO_THANKS_DELAY", 2.0); }
double DVR::HOLE_PROGRESSION() { return Double("F_HOLE_PROGRESSION", 1.4); }
double DVR::HOLE_SPEED() { return Double("F_HOLE_SPEED", 1.3); }
bool DVR::IS_FUEL_BASED() { return Bool("B_IS_FUEL_BASED", false); }
bool DVR::CAN_JOYSTICK_MOVE() { return Bool("B_CAN_JOYSTICK_MOVE", true); }
bool DVR::TIMER_WHEN_MOVING() { return Bool("B_TIMER_WHEN_MOVING", false); }
int DVR::POWERUP_ONBOARDING() { return Int("I_POWERUP_ONBOARDING", 6); }
int DVR::GEMS_REWARD() { return Int("I_GEMS_REWARD", 2); }
int DVR::GEMS_FREQUENCY() { return Int("I_GEMS_FREQUENCY", 3); }
int DVR::BASE_REWARD_CONFIG() { return Int("I_BASE_REWARD_CONFIG", 1); }
int DVR::BOSS_FREQUENCY() { return Int("I_BOSS_FREQUENCY", 1); }
bool DVR::BOSS_HOLD_TO_FIRE() { return Bool("B_BOSS_HOLD_TO_FIRE", true); }
bool DVR::IS_HAPTICS_ENABLED() { return Bool("B_IS_HAPTICS_ENABLED", true); }
double DVR::HAPTICS_DELAY() { return Double("F_HAPTICS_DELAY", 0.1); }
bool DVR::BLACKOUT_LOCKED_WEAPONS() { return Bool("B_BLACKOUT_LOCKED_WEAPONS", true); }
bool DVR::ALL_SKINS_GEM_BASED() { return Bool("B_ALL_SKINS_GEM_BASED", false); }
int DVR::RV_GEMS() { return Int("I_RV_GEMS", 2); }
bool DVR::HOMESCREEN_GEM_RV() { return Bool("B_HOMESCREEN_GEM_RV", false); }
bool DVR::BANNER_FOOTER_MENU() { return Bool("B_BANNER_FOOTER_MENU", false); }
bool DVR::CAN_SHOW_POWERUP_COMBO() { return Bool("B_CAN_SHOW_POWERUP_COMBO", true); }
bool DVR::BOSS_BATTLE_NEEDS_RV() { return Bool("B_BOSS_BATTLE_NEEDS_RV", false); }
std::string DVR::LEVELWISE_REWARDS() { return String("S_LEVELWISE_REWARDS", LevelwiseRewardsDefault()); }

const std::vector<std::string>& DVR::Keys() {
    static const std::vector<std::string> keys = {
        "B_WEAPONS_GREY_FEEDBACK",
        "B_STAR_SYSTEM",
        "I_STAR_SYSTEM_PERCENT_1",
        "I_STAR_SYSTEM_PERCENT_2",
        "I_STAR_SYSTEM_PERCENT_3",
        "I_IS_INTERVAL",
        "I_FIRST_IS",
        "I_RV_COOLDOWN",
        "I_INTERSTITIAL_PLACEMENT",
        "I_REVIVE_DURATION_25",
        "I_REVIVE_DURATION_50",
        "I_REVIVE_DURATION_75",
        "I_REVIVE_DURATION_100",
        "I_POWERUPS_GEMS_COST",
        "F_IAP_CLOSE_BUTTON_DELAY",
        "I_FORCED_UPGRADE_FREQUENCY",
        "I_FORCED_UPGRADE_TYPE",
        "I_FORCED_UPGRADE_MAX_TIMES",
        "I_FORCED_UPGRADE_MAX_LEVELS",
        "I_RATING_LAUNCH_FIRST_LEVEL_DELAY",
        "I_RATING_SESSION_FIRST_LEVEL_DELAY",
        "I_RATING_NEXT_LEVEL_DELAY",
        "B_HOLE_SKIN_AUTO_CLAIM",
        "B_WEAPON_UNLOCK_RV",
        "B_EOL_BACKWARD_CAMERA",
        "B_BOSS_BATTLE_ANIMATE_BANNER",
        "B_CAN_SHOW_NEW_BOSSES",
        "B_WEAPON_SKIN_REALISTIC_IS_DEFAULT",
        "B_HOLE_HACKER_SKINS_RV_BASED",
        "I_HOLE_HACKER_SKINS_RVS_REQUIRED",
        "I_HOMESCREEN_GEMS_RV_VALUE",
        "I_TRIAL_SKIN_FREQUENCY",
        "B_TRIAL_SKIN_ONCE_PER_LEVEL",
        "B_CAN_SHOW_NO_INTERNET_POPUP",
        "F_UPGRADE_RV_DELAY",
        "B_UPGRADE_RV_ONCE_PER_ATTEMPT",
        "B_SUPER_COIN_MULTIPLIER",
        "I_SUPER_COIN_MULTIPLIER_FREQUENCY",
        "B_SUPER_REWARD_MULTIPLIER_V2",
        "I_SUPER_REWARD_MULTIPLIER_V2_STARTING_LEVEL",
        "I_SUPER_REWARD_MULTIPLIER_V2_STARTING_ATTEMPT",
        "I_SUPER_REWARD_MULTIPLIER_V2_LEVEL_INTERVAL",
        "I_TREASURE_CHEST_KEY_FREQUENCY",
        "B_ENABLE_HVA",
        "B_LEVEL_PROGRESSION_SLOW",
        "B_LEVELS_SLIDE",
        "B_NEW_ITEMS_SIZES_PROGRESSION",
        "I_IS_BY_ATTEMPT",
        "B_EVOLUTIVEIS_PERDAY_HIGH_TO_LOW",
        "B_EVOLUTIVEIS_PERDAY_LOW_TO_HIGH",
        "B_EVOLUTIVEIS_PERATTEMPT_HIGH_TO_LOW",
        "B_EVOLUTIVEIS_PERATTEMPT_LOW_TO_HIGH",
        "B_SKIP_EOL_BUTTON",
        "I_SKIP_EOL_BUTTON_STARTING_LEVEL",
        "I_SKIP_EOL_BUTTON_STARTING_ATTEMPT",
        "B_FOOTER_MENU",
        "B_CHEST_NEW_SIZES_KEYS",
        "B_CHEST_BEST_PRIZE_IS_POWERUP",
        "B_CAN_SHOW_REVIVE",
        "I_REVIVE_DURATION",
        "B_CAN_SHOW_POWERUPS",
        "B_POWERUPS_GEM_BASED",
        "B_POWERUPS_AS_POPUP",
        "I_POWERUPS_AS_POPUP_CHANCE",
        "I_POWERUP_COMBO_ATTEMPTS_ONE",
        "I_POWERUP_COMBO_ATTEMPTS_TWO",
        "I_POWERUP_COMBO_ATTEMPTS_THREE",
        "I_POWERUP_COMBO_ATTEMPTS_FOUR",
        "I_POWERUP_COMBO_ATTEMPTS_FIVE",
        "I_POWERUP_COMBO_ATTEMPTS_SIX",
        "I_POWERUP_COMBO_ATTEMPTS_SEVEN",
        "I_POWERUP_COMBO_ATTEMPTS_EIGHT",
        "I_POWERUP_COMBO_ATTEMPTS_NINE",
        "I_POWERUP_COMBO_ATTEMPTS_TEN",
        "F_NO_THANKS_DELAY",
        "F_HOLE_PROGRESSION",
        "F_HOLE_SPEED",
        "B_IS_FUEL_BASED",
        "B_CAN_JOYSTICK_MOVE",
        "B_TIMER_WHEN_MOVING",
        "I_POWERUP_ONBOARDING",
        "I_GEMS_REWARD",
        "I_GEMS_FREQUENCY",
        "I_BASE_REWARD_CONFIG",
        "I_BOSS_FREQUENCY",
        "B_BOSS_HOLD_TO_FIRE",
        "B_IS_HAPTICS_ENABLED",
        "F_HAPTICS_DELAY",
        "B_BLACKOUT_LOCKED_WEAPONS",
        "B_ALL_SKINS_GEM_BASED",
        "I_RV_GEMS",
        "B_HOMESCREEN_GEM_RV",
        "B_BANNER_FOOTER_MENU",
        "B_CAN_SHOW_POWERUP_COMBO",
        "B_BOSS_BATTLE_NEEDS_RV",
        "S_LEVELWISE_REWARDS"
    };
    return keys;
}

}  // namespace gp
