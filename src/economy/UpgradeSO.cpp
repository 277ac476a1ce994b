/*
 * Loads an upgrade track's table from JSON and answers price and value queries per level.
 * GetCost() and GetValue() share one clamped lookup and prefer the slide-level figures while that
 * test is on.
 */
#include "economy/UpgradeSO.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "services/ABTest.h"

namespace gp {
namespace {
bool SlideLevels() { return ABTest::instance && ABTest::instance->slideLevels; }
// Out-of-range levels use the nearest entry: with 5 entries, index 9 reads entry 4 and index -1
// reads entry 0. Only an empty table gives null.
const UpgradeInfo* Entry(const std::vector<UpgradeInfo>& v, int i) {
    if (v.empty()) return nullptr;
    return &v[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(v.size()) - 1))];
}
}  // namespace

float UpgradeSO::GetCost(int index) const {
    const UpgradeInfo* e = Entry(upgradeInfo, index);
    if (!e) return 0;
    // Zero means no separate price: cost 100 with slideLevelsCost 0 stays 100, with 80 it becomes
    // 80.
    return (SlideLevels() && e->slideLevelsCost != 0) ? e->slideLevelsCost : e->cost;
}

float UpgradeSO::GetValue(int index) const {
    const UpgradeInfo* e = Entry(upgradeInfo, index);
    if (!e) return 0;
    return (SlideLevels() && e->slideLevelsValues != 0) ? e->slideLevelsValues : e->value;
}

bool UpgradeSO::Load(const std::string& name, UpgradeSO& out) {
    std::string rel = "tables/" + name + ".json";
    auto j = Assets::ReadJson(rel);
    if (!j) return false;
    // Filled aside and moved out at the end, so a failed load leaves the caller's table untouched.
    UpgradeSO t;
    const auto& list = (*j).value("upgradeInfo", nlohmann::json::array());
    if (!list.is_array() || list.empty()) {
        Log::Error("Upgrade table " + Assets::PathOf(rel) + " has no upgradeInfo entries");
        return false;
    }
    for (const auto& e : list) {
        UpgradeInfo info;
        auto num = [&](const char* key) -> float {
            const auto it = e.find(key);
            // A missing key is a silent 0; a key of the wrong type is logged as well.
            if (it == e.end()) return 0.0f;
            if (!it->is_number() || !std::isfinite(it->get<double>())) {
                Log::Error("Upgrade table " + Assets::PathOf(rel) + ": '" + key + "' must be a number; 0 used");
                return 0.0f;
            }
            return it->get<float>();
        };
        if (!e.is_object()) {
            Log::Error("Upgrade table " + Assets::PathOf(rel) + ": an entry is not an object");
            return false;
        }
        info.cost = num("cost");
        info.slideLevelsCost = num("slideLevelsCost");
        info.value = num("value");
        info.slideLevelsValues = num("slideLevelsValues");
        t.upgradeInfo.push_back(info);
    }
    t.count = static_cast<int>(t.upgradeInfo.size());
    out = std::move(t);
    return true;
}

}  // namespace gp
