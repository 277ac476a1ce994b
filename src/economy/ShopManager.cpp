#include "economy/ShopManager.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "services/SaveManager.h"

namespace gp {

namespace {
ShopItemData* FindSaved(ShopSavedData& saved, const std::string& uid) {
    for (ShopItemData& d : saved.shopItems)
        if (d.UID == uid) return &d;
    return nullptr;
}
}  // namespace

void ShopManager::Start() {
    LoadShopData();
    activeItemIndex = SaveManager::LoadInt(KEY_ACTIVEITEM, 0);
    if (!ValidIndex(activeItemIndex)) {
        if (!shopItems.empty())
            Log::Warning("Worn skin " + std::to_string(activeItemIndex) + " is not in the catalogue; wearing skin 0");
        activeItemIndex = 0;
    }
    InitRVSkin();
}

void ShopManager::LoadShopData() {
    // Configuration faults are told once each and loading goes on.
    std::set<std::string> seen;
    bool toldNull = false, toldDuplicate = false;
    auto checkKey = [&](const std::string& uid) {
        if (uid.empty()) {
            if (!toldNull) Log::Warning("Shop item key is null");
            toldNull = true;
        } else if (!seen.insert(uid).second) {
            if (!toldDuplicate) Log::Warning("Shop item has duplicate key");
            toldDuplicate = true;
        }
    };

    shopSavedData.shopItems.clear();
    bool fresh = !SaveManager::KeyExists(KEY_SHOPDATA);
    if (!fresh) {
        std::string text = SaveManager::LoadString(KEY_SHOPDATA, "");
        auto j = nlohmann::json::parse(text, nullptr, false);
        if (!FromJson(j, shopSavedData)) {
            // Kept aside rather than overwritten: the owned skins are in there.
            SaveManager::SaveString(std::string(KEY_SHOPDATA) + "Unreadable", text);
            Log::Error("Saved shop data is unreadable; kept as \"ShopDataUnreadable\", starting from the catalogue");
            fresh = true;
        }
    }
    if (fresh) {
        for (ShopItem& item : shopItems) {
            checkKey(item.data.UID);
            shopSavedData.shopItems.push_back(item.data);
        }
        SaveShopData();
        return;
    }
    for (ShopItem& item : shopItems) {
        checkKey(item.data.UID);
        ShopItemData* saved = item.data.UID.empty() ? nullptr : FindSaved(shopSavedData, item.data.UID);
        if (!saved) {
            shopSavedData.shopItems.push_back(item.data);
            continue;
        }
        if (saved->version != item.data.version) {
            // A new configuration reaches skins still locked; an owned one stays owned.
            if (!saved->isUnlocked) {
                ShopItemData configured = item.data;
                configured.UID = saved->UID;
                *saved = configured;
            }
            saved->version = item.data.version;
        }
        item.data = *saved;
    }
    SaveShopData();
}

void ShopManager::SaveShopData() {
    // The catalogue's records go back over their saved copies; others stay untouched.
    for (const ShopItem& item : shopItems) {
        ShopItemData* saved = FindSaved(shopSavedData, item.data.UID);
        if (saved) *saved = item.data;
        else shopSavedData.shopItems.push_back(item.data);
    }
    SaveManager::SaveString(KEY_SHOPDATA, ToJson(shopSavedData).dump());
}

void ShopManager::InitRVSkin() {
    trialSkinIndex = -1;
    std::vector<int> candidates;
    for (int i = 0; i < static_cast<int>(shopItems.size()); ++i) {
        const ShopItemData& d = shopItems[static_cast<size_t>(i)].data;
        bool kind = d.itemType == ShopItemType::CurrencyUnlockable || d.itemType == ShopItemType::RvUnlockable;
        if (kind && !d.isUnlocked) candidates.push_back(i);
    }
    if (candidates.empty()) return;
    trialSkinIndex = candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
}

void ShopManager::TrialSkinClaimed() {
    if (!ValidIndex(trialSkinIndex)) {
        Log::Warning("A trial skin was claimed but the shop has no trial candidate; nothing unlocked");
        return;
    }
    shopItems[static_cast<size_t>(trialSkinIndex)].data.isUnlocked = true;
    SaveShopData();
    SetActiveItem(trialSkinIndex);
}

void ShopManager::SetActiveItem(int index) {
    if (!ValidIndex(index)) {
        Log::Warning("Skin " + std::to_string(index) + " is not in the catalogue; the worn skin stays");
        return;
    }
    activeItemIndex = index;
    SaveManager::SaveInt(KEY_ACTIVEITEM, index);
}

bool ShopManager::IsSkinUnlocked(int index) const {
    return ValidIndex(index) && shopItems[static_cast<size_t>(index)].data.isUnlocked;
}

std::string ShopManager::FetchSkinIcon(int index) const {
    return ValidIndex(index) ? shopItems[static_cast<size_t>(index)].itemSprite : std::string();
}

const ShopItem* ShopManager::TrialSkinItem() const {
    return ValidIndex(trialSkinIndex) ? &shopItems[static_cast<size_t>(trialSkinIndex)] : nullptr;
}

}  // namespace gp
