#pragma once
// One hole skin's unlock record, as the shop persists it ("ShopData").
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace gp {

enum class ShopItemType : int32_t {
    LevelUnlockable = 0,
    CurrencyUnlockable = 1,
    RvUnlockable = 2,
    PlaysUnlockable = 3,
};

struct ShopItemData {
    ShopItemType itemType = ShopItemType::LevelUnlockable;
    bool isUnlocked = false;
    std::string UID;  // stable across versions; must be non-empty and unique
    int32_t unlocksAtLevel = 0;
    int32_t unlockStartsFromLevel = 0;
    int64_t unlockCost = 0;  // gems
    int32_t RVsWatched = 0;
    int32_t RVsNeededToUnlock = 0;
    int32_t playsToUnlock = 0;
    int32_t unlockStartsFromPlay = 0;
    float version = 0;
};

struct ShopSavedData {
    std::vector<ShopItemData> shopItems;
};

// The saved text: {"shopItems": [{"itemType": 1, "isUnlocked": false, "UID": …}, …]}.
nlohmann::ordered_json ToJson(const ShopItemData& d);
nlohmann::ordered_json ToJson(const ShopSavedData& d);
// False when `j` is not a record; members of the wrong type keep their defaults.
bool FromJson(const nlohmann::json& j, ShopItemData& out);
// False when `j` has no "shopItems" list; entries that are not records are skipped.
bool FromJson(const nlohmann::json& j, ShopSavedData& out);

// The saved record of uid, or nullptr.
ShopItemData* FindSaved(ShopSavedData& saved, const std::string& uid);
// Writes item over its saved copy, or adds it.
void StoreSaved(ShopSavedData& saved, const ShopItemData& item);

// Loading a shop's records under `key`: the save read once (an unreadable
// one kept aside as key + "Unreadable", never overwritten: the owned items
// are in there), then each catalogue record merged with its saved copy by
// UID and version. A null or duplicate UID is told once each.
class ShopDataLoad {
public:
    ShopDataLoad(ShopSavedData& saved, const std::string& key, const std::string& what);
    // A new configuration reaches items still locked; an owned one stays as saved.
    void Merge(ShopItemData& item);

private:
    ShopSavedData& _saved;
    bool _fresh = false;
    std::set<std::string> _seen;
    bool _toldNull = false, _toldDuplicate = false;
};

}  // namespace gp
