// The tuning file, through the same text entry point `--tuning` uses.
#include "FuzzTarget.h"
#include "platform/publisher/RemoteConfig.h"

// Nothing is compared here: each key is read as all four types, whatever type the text gave it, so
// a getter that crashes or throws on a mismatch ends the run.
GULPORA_FUZZ_TARGET(tuning)(const uint8_t* data, size_t size) {
    gp::fuzz::Quiet();
    gp::RemoteConfig config;
    config.LoadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    for (const char* key : {"I_STAR_SYSTEM_PERCENT_1", "I_SKIP_EOL_BUTTON_STARTING_LEVEL", "B_BOSS_ENABLED", "F_TIMER",
                            "S_LEVEL_ORDER"}) {
        (void)config.GetBool(key, false);
        (void)config.GetInt(key, 0);
        (void)config.GetDouble(key, 0.0);
        (void)config.GetString(key, "");
    }
    return 0;
}
