#pragma once
// One currency's balance (coins or gems), its HUD label, and this level's
// earnings. Every change is saved at once; a burst of flying coins only
// animates the counter on its way to the balance already credited.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Saturate.h"

namespace gp {

class Text;
class RectTransform;

class CurrencyManager : public Component {
public:
    std::string KEY_CURRENCY_OWNED = "CoinsOwned";
    int64_t _defaultValue = 0;
    Ref<Text> _currencyText;
    Ref<GameObject> _currencyIcon;
    Ref<RectTransform> _currencyTarget;  // where the flying objects land
    Ref<RectTransform> _2DObjectParent;  // flying objects move in its local space
    Ref<GameObject> _3DObjectParent;     // unused by the 2D burst; world objects have no parent
    int _max2DObjectCount = 20;
    int _max3DObjectCount = 20;
    int64_t _currencyOwned = 0;
    int64_t _currencyEarnedThisLevel = 0;
    int multiplier = 1;
    bool _canPlayHaptic = true;
    glm::vec4 objectColour{1, 0.85f, 0.1f, 1};
    // A flying object: its face over a darker back of the same colour.
    std::string objectSprite = "icon_coin";
    std::string objectBackSprite = "circle";

    // A wallet on a screen that covers the HUD (the result screen): while its
    // target is shown, objects fly there, on that screen's layer in front of
    // its panel, and its label counts with the HUD's.
    struct Wallet {
        Ref<RectTransform> parent;  // the flights' layer; the target is its child
        Ref<RectTransform> target;
        Ref<Text> label;
        Ref<GameObject> icon;  // pulses on each landing
    };
    void SetOverlayWallet(const Wallet& wallet);
    const Wallet& overlayWallet() const { return _overlay; }
    // The wallet flights go to now: the overlay while it is shown, else the HUD's.
    bool FliesToOverlay() const;

    void Awake() override;
    void Start() override;
    void UpdateCurrency(int64_t value, bool addToMainEarnings, bool addToLevelEarnings, bool isInit);
    int64_t GetTotalCurrencyOwned() const { return _currencyOwned; }
    int64_t GetCurrentLevelEarnings() const { return _currencyEarnedThisLevel; }
    // Pays `value` out: credited to the balance (and this level's earnings)
    // and saved now; then up to the maximum of objects fly to the counter,
    // each raising the shown figure by its share as it lands.
    void SpawnCoins2D(const glm::vec3& spawnPosition, int64_t value);
    void SpawnCoins3D(const glm::vec3& spawnPosition, int64_t value);
    // One flying object landed: the counter shows its share.
    void CurrencyReachedUICallback(GameObject* obj, int64_t amountToAdd, int64_t remainder);
    void ResetHaptic() { _canPlayHaptic = true; }
    void AddTestCoins(int64_t value) { UpdateCurrency(value, true, true, false); }

    // The figure the HUD shows: the balance less what is still in flight.
    int64_t DisplayedCurrency() const { return Sat::Sub(_currencyOwned, _inFlight); }
    int64_t InFlight() const { return _inFlight; }
    int FlyingObjects() const { return _flying; }

    // A burst's split: count objects, each `amount`, the last adds `remainder`.
    struct BurstSplit {
        int count = 0;
        int64_t amount = 1;
        int64_t remainder = 0;
    };
    static BurstSplit SplitBurst(int64_t value, int maxObjects);

private:
    void Load();
    void RefreshLabel();
    std::string _loadedKey;
    void PulseIcon();
    static void Pulse(GameObject* icon, float peak);
    Wallet _overlay;
    void Burst(const glm::vec3& spawnPosition, int64_t value, int maxObjects);
    int64_t _inFlight = 0;  // credited but not yet landed on the counter
    int _flying = 0;
};

}  // namespace gp
