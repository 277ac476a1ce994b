/*
 * Turns shop unlock records into JSON and back, and reconciles a catalogue of them with what was
 * saved earlier. A ShopDataLoad is constructed first and reads the save into the caller's
 * ShopSavedData; Merge then takes one catalogue record at a time and either adopts the saved copy
 * or adds the new record to that same list. Saved records are matched by UID rather than position,
 * so the catalogue can be reordered freely.
 */
#include "economy/ShopItemData.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "platform/core/Log.h"
#include "services/SaveManager.h"

namespace gp {

namespace {
// Overwrites out only when the key exists with a fitting type and range. Otherwise the value
// already in the field survives, so a record can be filled on top of existing values.
template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) out = it->get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) out = it->get<std::string>();
    } else if constexpr (std::is_floating_point_v<T>) {
        // A number past the type's range would turn infinite and be written back as null.
        if (!it->is_number()) return;
        const double d = it->get<double>();
        // As a float, 1e39 is refused: it is finite as a double but lies above the largest float,
        // about 3.4e38.
        if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max()))
            out = static_cast<T>(d);
    } else {
        // A whole number the field cannot hold keeps the default rather than wrapping.
        if (it->is_number_unsigned()) {
            // The parser stores non-negative whole numbers as unsigned, so the signed branch below
            // is left with negatives. For an int32_t field, 3000000000 exceeds 2147483647 and is
            // ignored; 2.5 matches neither branch and is ignored too.
            const uint64_t u = it->get<uint64_t>();
            if (u <= static_cast<uint64_t>(std::numeric_limits<T>::max())) out = static_cast<T>(u);
        } else if (it->is_number_integer()) {
            const int64_t n = it->get<int64_t>();
            if constexpr (sizeof(T) >= sizeof(int64_t))
                out = static_cast<T>(n);
            else if (n >= std::numeric_limits<T>::min() && n <= std::numeric_limits<T>::max())
                out = static_cast<T>(n);
        }
    }
}
}  // namespace

nlohmann::ordered_json ToJson(const ShopItemData& d) {
    nlohmann::ordered_json o;
    o["itemType"] = static_cast<int32_t>(d.itemType);
    o["isUnlocked"] = d.isUnlocked;
    o["UID"] = d.UID;
    o["unlocksAtLevel"] = d.unlocksAtLevel;
    o["unlockStartsFromLevel"] = d.unlockStartsFromLevel;
    o["unlockCost"] = d.unlockCost;
    o["RVsWatched"] = d.RVsWatched;
    o["RVsNeededToUnlock"] = d.RVsNeededToUnlock;
    o["playsToUnlock"] = d.playsToUnlock;
    o["unlockStartsFromPlay"] = d.unlockStartsFromPlay;
    o["version"] = d.version;
    return o;
}

nlohmann::ordered_json ToJson(const ShopSavedData& d) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ShopItemData& item : d.shopItems) list.push_back(ToJson(item));
    nlohmann::ordered_json o;
    o["shopItems"] = std::move(list);
    return o;
}

bool FromJson(const nlohmann::json& j, ShopItemData& out) {
    if (!j.is_object()) return false;
    // Read as a plain number first, so an unknown kind such as 7 never reaches the enum. The range
    // below has to grow with ShopItemType.
    int32_t type = static_cast<int32_t>(out.itemType);
    Read(j, "itemType", type);
    if (type >= 0 && type <= 3) out.itemType = static_cast<ShopItemType>(type);
    Read(j, "isUnlocked", out.isUnlocked);
    Read(j, "UID", out.UID);
    Read(j, "unlocksAtLevel", out.unlocksAtLevel);
    Read(j, "unlockStartsFromLevel", out.unlockStartsFromLevel);
    Read(j, "unlockCost", out.unlockCost);
    Read(j, "RVsWatched", out.RVsWatched);
    Read(j, "RVsNeededToUnlock", out.RVsNeededToUnlock);
    Read(j, "playsToUnlock", out.playsToUnlock);
    Read(j, "unlockStartsFromPlay", out.unlockStartsFromPlay);
    Read(j, "version", out.version);
    return true;
}

bool FromJson(const nlohmann::json& j, ShopSavedData& out) {
    // Tested before the clear, so a refused document leaves out as it was.
    if (!j.is_object() || !j.contains("shopItems") || !j["shopItems"].is_array()) return false;
    out.shopItems.clear();
    for (const auto& e : j["shopItems"]) {
        ShopItemData d;
        if (FromJson(e, d)) out.shopItems.push_back(d);
    }
    return true;
}

// The pointer goes into the vector and holds only until shopItems grows or is cleared.
ShopItemData* FindSaved(ShopSavedData& saved, const std::string& uid) {
    for (ShopItemData& d : saved.shopItems)
        if (d.UID == uid) return &d;
    return nullptr;
}

void StoreSaved(ShopSavedData& saved, const ShopItemData& item) {
    if (ShopItemData* d = FindSaved(saved, item.UID))
        *d = item;
    else
        saved.shopItems.push_back(item);
}

ShopDataLoad::ShopDataLoad(ShopSavedData& saved, const std::string& key, const std::string& what) : _saved(saved) {
    _saved.shopItems.clear();
    _fresh = !SaveManager::KeyExists(key);
    if (_fresh) return;
    const std::string text = SaveManager::LoadString(key, "");
    // Parsing without exceptions gives a discarded value for broken text. That is no object, so
    // FromJson refuses it just as it refuses valid JSON without the list.
    if (!FromJson(nlohmann::json::parse(text, nullptr, false), _saved)) {
        // Copied aside here because ShopManager writes under the original key as soon as the merge
        // is done.
        SaveManager::SaveString(key + "Unreadable", text);
        Log::Error("Saved " + what + " is unreadable; kept as \"" + key + "Unreadable\", starting from the catalogue");
        _fresh = true;
    }
}

void ShopDataLoad::Merge(ShopItemData& item) {
    if (item.UID.empty()) {
        if (!_toldNull) Log::Warning("Shop item key is null");
        _toldNull = true;
    } else if (!_seen.insert(item.UID).second) {
        if (!_toldDuplicate) Log::Warning("Shop item has duplicate key");
        _toldDuplicate = true;
    }
    ShopItemData* saved = _fresh || item.UID.empty() ? nullptr : FindSaved(_saved, item.UID);
    if (!saved) {
        _saved.shopItems.push_back(item);
        return;
    }
    // A locked record saved at version 1 with two videos watched is replaced whole by version 2,
    // its count included. For an owned one only the version moves on.
    if (saved->version != item.version) {
        if (!saved->isUnlocked) {
            ShopItemData configured = item;
            configured.UID = saved->UID;
            *saved = configured;
        }
        saved->version = item.version;
    }
    // The saved copy wins when versions are equal, so a catalogue edit reaches a known locked item
    // only together with a changed version.
    item = *saved;
}

}  // namespace gp
