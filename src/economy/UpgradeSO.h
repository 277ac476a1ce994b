#pragma once
// One upgrade track's table: a price and a value per level.
#include <string>
#include <vector>

namespace gp {

struct UpgradeInfo {
    float cost = 0;
    float slideLevelsCost = 0;
    float value = 0;
    float slideLevelsValues = 0;
};

struct UpgradeSO {
    std::vector<UpgradeInfo> upgradeInfo;
    int count = 0;
    float baseCost = 0, baseValue = 0, costIncrement = 0, valueIncrement = 0;

    float GetCost(int index) const;
    float GetValue(int index) const;
    // Reads assets/tables/<name>.json; false with one log line when unusable.
    static bool Load(const std::string& name, UpgradeSO& out);
};

}  // namespace gp
