#include "services/ABTest.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/GameObject.h"
#include "platform/core/PersistentInstance.h"
#include "platform/core/StaticReset.h"

namespace gp {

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
#define GP_TUNING_DECLARED(Type, NAME, key, defaultValue, field, designValue)
#include "services/TuningVariables.def"
}

}  // namespace gp
