/*
 * Turns each row of the tuning table into a getter that reads the current remote configuration at
 * the time of the call. The table is included twice under different row macros: once to define the
 * getters, once to list their keys. Nothing is cached here, so a getter can return a new value as
 * soon as the configuration changes or appears.
 */
#include "services/DVR.h"

#include "platform/publisher/RemoteConfig.h"

namespace gp {

namespace {

// One reader per row type; the default's type picks it.
bool Read(const char* key, bool defaultValue) {
    return RemoteConfig::current ? RemoteConfig::current->GetBool(key, defaultValue) : defaultValue;
}
int Read(const char* key, int defaultValue) {
    return RemoteConfig::current ? RemoteConfig::current->GetInt(key, defaultValue) : defaultValue;
}
double Read(const char* key, double defaultValue) {
    return RemoteConfig::current ? RemoteConfig::current->GetDouble(key, defaultValue) : defaultValue;
}
std::string Read(const char* key, const std::string& defaultValue) {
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

// The cast settles which Read overload is called. Without it a string literal default would
// convert to bool, a built-in conversion, before it would become a std::string.
#define GP_TUNING_GETTER(Type, NAME, key, defaultValue)    \
    Type DVR::NAME() {                                     \
        return Read(key, static_cast<Type>(defaultValue)); \
    }
// The four row kinds differ only in columns this file ignores, so they all share one getter body.
#define GP_TUNING(Type, NAME, key, defaultValue, field) GP_TUNING_GETTER(Type, NAME, key, defaultValue)
#define GP_TUNING_FLOAT(Type, NAME, key, defaultValue, field) GP_TUNING_GETTER(Type, NAME, key, defaultValue)
#define GP_TUNING_PROPERTY(Type, NAME, key, defaultValue, Property, member) \
    GP_TUNING_GETTER(Type, NAME, key, defaultValue)
#define GP_TUNING_DECLARED(Type, NAME, key, defaultValue, field, designValue) \
    GP_TUNING_GETTER(Type, NAME, key, defaultValue)
#include "services/TuningVariables.def"
#undef GP_TUNING_GETTER

// Built on the first call; the order is that of the table rows.
const std::vector<std::string>& DVR::Keys() {
    static const std::vector<std::string> keys = {
#define GP_TUNING(Type, NAME, key, defaultValue, field) key,
#define GP_TUNING_FLOAT(Type, NAME, key, defaultValue, field) key,
#define GP_TUNING_PROPERTY(Type, NAME, key, defaultValue, Property, member) key,
#define GP_TUNING_DECLARED(Type, NAME, key, defaultValue, field, designValue) key,
#include "services/TuningVariables.def"
    };
    return keys;
}

}  // namespace gp
