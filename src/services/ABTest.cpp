/*
 * Copies the remote variables into the tuning fields and keeps track of the one registered holder
 * of them. Awake claims the registration and then loads; a reload runs the same copy, so both
 * paths finish with the same clamps. Readers go through Get, which needs the boot scene to have
 * created the holder first.
 */
#include "services/ABTest.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/GameObject.h"
#include "platform/core/PersistentInstance.h"
#include "platform/core/Saturate.h"
#include "platform/core/StaticReset.h"

namespace gp {

namespace {
// The highest level a save may hold.
constexpr int kHighestStartingLevel = 1000000;
}  // namespace

ABTest* ABTest::instance = nullptr;
GP_ON_SHUTDOWN({ ABTest::instance = nullptr; });

ABTest& ABTest::Get() {
    if (!instance) {
        std::fputs("ABTest::Get: no tuning settings; the boot scene (or the test) creates them first\n", stderr);
        std::abort();
    }
    return *instance;
}

ABTest::~ABTest() {
    // A destroyed duplicate must leave the registration of the first one in place.
    if (instance == this) instance = nullptr;
}

void ABTest::Awake() {
    if (!ClaimPersistentInstance(instance, this, markPersistent, destroySelf)) return;
    FetchABValues();
}

void ABTest::LoadABTests() { FetchABValues(); }

void ABTest::FetchABValues() {
#define GP_TUNING(Type, NAME, key, defaultValue, field) field = DVR::NAME();
#define GP_TUNING_FLOAT(Type, NAME, key, defaultValue, field) field = static_cast<float>(DVR::NAME());
#define GP_TUNING_PROPERTY(Type, NAME, key, defaultValue, Property, member) Set##Property(DVR::NAME());
// Declared-only rows expand to nothing, so a reload leaves their design-time value alone.
#define GP_TUNING_DECLARED(Type, NAME, key, defaultValue, field, designValue)
#include "services/TuningVariables.def"
    // Values a tuning file may set far outside what the game can play.
    star_system_percent_1 = Sat::Clamp(star_system_percent_1, 0, 100, "I_STAR_SYSTEM_PERCENT_1");
    skipEndOfLevelButtonStartingLevel =
        Sat::Clamp(skipEndOfLevelButtonStartingLevel, 1, kHighestStartingLevel, "I_SKIP_EOL_BUTTON_STARTING_LEVEL");
    // A tuned 0 becomes 1 and 2000000 becomes 1000000.
    SetSuperRewardMultiplierV2StartingLevel(Sat::Clamp(SuperRewardMultiplierV2StartingLevel(), 1, kHighestStartingLevel,
                                                       "I_SUPER_REWARD_MULTIPLIER_V2_STARTING_LEVEL"));
}

}  // namespace gp
