#include "economy/ShopManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Saturate.h"
#include "services/ABTest.h"
#include "services/SaveManager.h"
#include "services/SavedCounter.h"

namespace gp {

namespace {
ShopItemData* FindSaved(ShopSavedData& saved, const std::string& uid) {
    for (ShopItemData& d : saved.shopItems)
        if (d.UID == uid) return &d;
    return nullptr;
}
int UnlockPlays() {
    return SavedCounter::Load(ShopManager::KEY_UNLOCKPLAYS);
}
}  // namespace

bool ShopItem::InitLevelUnlock() {
    if (data.itemType != ShopItemType::PlaysUnlockable || data.isUnlocked) return false;
    // An owned skin stays owned even if the count were ever behind: it may
    // have been claimed for a video just before the play was counted.
    if (UnlockPlays() < data.playsToUnlock) return false;
    data.isUnlocked = true;
    return true;
}

float ShopItem::FetchCompletionPercent(int currentLevel) const {
    float done = 0, span = 0;
    if (data.itemType == ShopItemType::PlaysUnlockable) {
        done = static_cast<float>(UnlockPlays()) - static_cast<float>(Sat::Sub(data.unlockStartsFromPlay, 1));
        span = static_cast<float>(data.playsToUnlock) - static_cast<float>(Sat::Sub(data.unlockStartsFromPlay, 1));
    } else if (data.itemType == ShopItemType::LevelUnlockable) {
        done = static_cast<float>(currentLevel) - static_cast<float>(data.unlockStartsFromLevel);
        span = static_cast<float>(data.unlocksAtLevel) + 1.0f - static_cast<float>(data.unlockStartsFromLevel);
    } else {
        return 0;
    }
    // A countdown over nothing would divide by zero.
    if (span == 0) return done >= 0 ? 100.0f : 0.0f;
    return done / span * 100.0f;
}

int ShopItem::FetchIncrementPercent() const {
    int64_t span = 0;
    if (data.itemType == ShopItemType::PlaysUnlockable)
        span = static_cast<int64_t>(data.playsToUnlock) - data.unlockStartsFromPlay + 1;
    else if (data.itemType == ShopItemType::LevelUnlockable)
        span = static_cast<int64_t>(data.unlocksAtLevel) - data.unlockStartsFromLevel + 1;
    else
        return 0;
    return span == 0 ? 0 : static_cast<int>(100 / span);
}

void ShopManager::Start() {
    LoadShopData();
    bool changed = false;
    for (ShopItem& item : shopItems) changed |= item.InitLevelUnlock();
    if (changed) SaveShopData();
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
    // A trial won as a prize comes first, once.
    if (SaveManager::KeyExists(KEY_REWARD_TRIAL_SKIN)) {
        int won = SaveManager::LoadInt(KEY_REWARD_TRIAL_SKIN, -1);
        SaveManager::DeleteKey(KEY_REWARD_TRIAL_SKIN);
        if (ValidIndex(won) && !IsSkinUnlocked(won)) {
            trialSkinIndex = won;
            return;
        }
    }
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

int ShopManager::FetchPlaysUnlockableSkin() const {
    int best = -1;
    for (int i = 0; i < static_cast<int>(shopItems.size()); ++i) {
        const ShopItemData& d = shopItems[static_cast<size_t>(i)].data;
        if (d.itemType != ShopItemType::PlaysUnlockable || d.isUnlocked) continue;
        if (best < 0 || d.playsToUnlock < shopItems[static_cast<size_t>(best)].data.playsToUnlock) best = i;
    }
    return best;
}

void ShopManager::PlaysSkinOfferAnswered(int index, bool claimed) {
    ShopItem* item = Item(index);
    if (!item) {
        Log::Warning("The skin offer answered for skin " + std::to_string(index) +
                     ", which is not in the catalogue; nothing changes");
        return;
    }
    if (claimed) {
        item->data.isUnlocked = true;
        SetActiveItem(index);
    } else if (ABTest::instance && ABTest::instance->hole_skin_auto_claim) {
        item->data.isUnlocked = true;
    } else {
        // Declined: the skin stays within reach, for a single gem.
        item->data.itemType = ShopItemType::CurrencyUnlockable;
        item->data.unlockCost = 1;
    }
    SaveShopData();
    EnableNewItemBadge();
}

bool ShopManager::UnlockSkinAsReward(int index) {
    ShopItem* item = Item(index);
    if (!item) {
        Log::Warning("Prize skin " + std::to_string(index) + " is not in the catalogue; nothing unlocked");
        return false;
    }
    item->data.isUnlocked = true;
    SaveShopData();
    SetActiveItem(index);
    return true;
}

bool ShopManager::LendTrialSkin(int index) {
    if (!ValidIndex(index) || IsSkinUnlocked(index)) return false;
    trialSkinIndex = index;
    SaveManager::SaveInt(KEY_REWARD_TRIAL_SKIN, index);
    return true;
}

void ShopManager::EnableNewItemBadge() { SaveManager::SaveInt(KEY_NEWITEM, 1); }

const ShopItem* ShopManager::TrialSkinItem() const {
    return ValidIndex(trialSkinIndex) ? &shopItems[static_cast<size_t>(trialSkinIndex)] : nullptr;
}

}  // namespace gp
