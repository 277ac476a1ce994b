#pragma once
// Built-in defaults of the remote tuning variables: one getter per variable,
// named after its key without the type prefix. Each asks the running game's
// remote configuration for its key and falls back to the default (also when
// there is no remote configuration at all). The variables, their defaults and
// where ABTest keeps them are rows of services/TuningVariables.def.
#include <string>
#include <vector>

namespace gp {

class DVR {
public:
#define GP_TUNING(Type, NAME, key, defaultValue, field) static Type NAME();
#define GP_TUNING_FLOAT(Type, NAME, key, defaultValue, field) static Type NAME();
#define GP_TUNING_PROPERTY(Type, NAME, key, defaultValue, Property, member) static Type NAME();
#define GP_TUNING_DECLARED(Type, NAME, key, defaultValue, field, designValue) static Type NAME();
#include "services/TuningVariables.def"

    // Every key, in loading order, for the remote configuration's check of unknown keys.
    static const std::vector<std::string>& Keys();
    // The default of S_LEVELWISE_REWARDS: the reward table as indented JSON.
    static const std::string& LevelwiseRewardsDefault();
};

}  // namespace gp
