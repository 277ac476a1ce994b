#pragma once
// One currency's balance (coins or gems), its HUD label, and this level's earnings.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"

namespace gp {

class Text;

class CurrencyManager : public Component {
public:
    std::string KEY_CURRENCY_OWNED = "CoinsOwned";
    int64_t _defaultValue = 0;
    Ref<Text> _currencyText;
    Ref<GameObject> _currencyIcon;
    int64_t _currencyOwned = 0;
    int64_t _currencyEarnedThisLevel = 0;
    int multiplier = 1;

    void Awake() override;
    void UpdateCurrency(int64_t value, bool addToMainEarnings, bool addToLevelEarnings, bool isInit);
    int64_t GetTotalCurrencyOwned() const { return _currencyOwned; }
    int64_t GetCurrentLevelEarnings() const { return _currencyEarnedThisLevel; }
    // Pays `value` out. The balance is credited and saved at once; the burst
    // of flying coins (drawn in the window) only animates the counter.
    void SpawnCoins2D(const glm::vec3& spawnPosition, int64_t value);
    void AddTestCoins(int64_t value) { UpdateCurrency(value, true, true, false); }
};

}  // namespace gp
