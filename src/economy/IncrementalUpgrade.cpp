#include "economy/IncrementalUpgrade.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "economy/CurrencyManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Saturate.h"
#include "platform/ui/Text.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "util/CurrencyFormat.h"

namespace gp {

void IncrementalUpgrade::Awake() { InitUpgrade(); }

void IncrementalUpgrade::InitUpgrade() {
    upgradeLevel = SaveManager::LoadInt(KEY_UPGRADE_LEVEL, 1);
    if (upgradeLevel < 1) upgradeLevel = 1;
    UpdateVisuals();
}

void IncrementalUpgrade::SetValue(int newLevel) {
    upgradeLevel = std::max(1, newLevel);
    SaveManager::SaveInt(KEY_UPGRADE_LEVEL, upgradeLevel);
    UpdateVisuals();
}

float IncrementalUpgrade::GetCost() const { return data.GetCost(std::clamp(upgradeLevel, 0, std::max(0, N() - 1))); }
bool IncrementalUpgrade::IsMaxLevel() const { return upgradeLevel >= N(); }
float IncrementalUpgrade::GetValue() const { return data.GetValue(upgradeLevel - 1); }
float IncrementalUpgrade::GetMaxValue() const { return data.GetValue(N() - 1); }
int IncrementalUpgrade::GetLevel() const { return std::clamp(upgradeLevel, 1, std::max(1, N())); }
float IncrementalUpgrade::GetLevelValue(int index) const { return data.GetValue(index); }

void IncrementalUpgrade::ResetUpgrade() {
    // Custom levels and slide-levels keep their tracks.
    SaveManager::SaveInt(KEY_UPGRADE_LEVEL, 1);
    upgradeLevel = 1;
}

void IncrementalUpgrade::UpdateVisuals() {
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    int L = upgradeLevel;
    clickable = isOnboarding || L < N();
    if (Text* h = headerText.get()) {
        if (!headerTextKey.empty())
            h->SetKey(headerTextKey, {std::to_string(L)});
        else
            h->text = headerTextPrefix + std::to_string(L);
    }
    CurrencyManager* coins = GameManager::gm ? GameManager::gm->coinManager.get() : nullptr;
    if (L < N()) {
        float price = data.GetCost(L);
        float owned = coins ? static_cast<float>(coins->GetTotalCurrencyOwned()) : 0.0f;
        if (!isOnboarding && price > owned && !isFree) clickable = false;
        if (Text* t = upgradeLevelText.get()) t->SetKey("upgrade.level", {std::to_string(L)});
        if (Text* t = upgradeCostText.get()) t->text = "<sprite=0>" + std::to_string(Sat::FromFloat<long long>(price));
        float gain = data.GetValue(L) - data.GetValue(L - 1);
        char buf[48];
        if (isSizeUpgrade)
            std::snprintf(buf, sizeof buf, "+%s", CurrencyFormat::OneDecimal(gain * 100.0).c_str());
        else if (isPowerUpgrade) std::snprintf(buf, sizeof buf, "+%g%%", gain);
        else
            std::snprintf(buf, sizeof buf, "%g", gain);
        if (Text* t = upgradeValueText.get()) {
            if (isSizeUpgrade || isPowerUpgrade)
                t->text = buf;
            else
                t->SetKey("time.plus_seconds", {buf});
        }
    } else {
        if (Text* t = upgradeLevelText.get()) t->SetKey("upgrade.level", {std::to_string(L)});
        if (Text* t = upgradeCostText.get()) t->SetKey("upgrade.max");
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", data.GetValue(L - 1));
        if (Text* t = upgradeValueText.get()) t->text = buf;
        clickable = false;
    }
}

void IncrementalUpgrade::UpgradeClicked() {
    int L = upgradeLevel;
    if (L >= N()) return;
    if (!(isOnboarding && isFree)) {
        float price = data.GetCost(L);
        CurrencyManager* coins = GameManager::gm ? GameManager::gm->coinManager.get() : nullptr;
        if (!coins || price > static_cast<float>(coins->GetTotalCurrencyOwned())) return;  // the video path comes with adverts
        // A table's price below zero would pay the player; it costs nothing instead.
        const int64_t cost = Sat::Clamp<int64_t>(Sat::FromFloat<int64_t>(std::trunc(price)), 0, INT64_MAX,
                                                 "The price of upgrade '" + upgradeName + "'");
        coins->UpdateCurrency(-cost, true, false, false);
        GameAnalytics::Resource(false, "Coins", price, "Upgrade", upgradeName);
    }
    isOnboarding = false;
    isFree = false;
    upgradeLevel = L + 1;
    SaveManager::SaveInt(KEY_UPGRADE_LEVEL, upgradeLevel);
    UpdateVisuals();
    upgradeCallback.Invoke();
}

}  // namespace gp
