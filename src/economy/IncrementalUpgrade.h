#pragma once
// One upgrade track of the start screen (hole size, level time, attack power).
// Bought with coins while affordable; otherwise, after a delay, offered for a
// rewarded video.
#include <cstdint>
#include <string>

#include "economy/UpgradeSO.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace gp {

class Image;
class Text;
class RVLoadingOverlay;

class IncrementalUpgrade : public Component {
public:
    bool hasSuggestedRV = false;
    bool isRvUpgrade = false;
    bool isSizeUpgrade = false;
    bool isPowerUpgrade = false;
    std::string headerTextKey;     // the header's text, {0} the level
    std::string headerTextPrefix;  // a literal header in front of the level, when there is no key
    std::string alternateHeaderTextPrefix;
    Ref<Text> headerText, upgradeCostText, upgradeValueText, upgradeLevelText;
    Ref<GameObject> adText;  // "watch a video" label shown instead of the price
    Ref<RVLoadingOverlay> rvLoadingOverlay;
    Ref<GameObject> upgradeVFX;    // switched on at every upgrade
    Ref<GameObject> _greyOverlay;  // its first child's image carries the cover's alpha
    // The price's band and a lock beside the price: bright while the next
    // step is affordable, dark with a red price and the lock while it is not.
    Ref<Image> priceBand;
    Ref<GameObject> lockMark;
    Ref<GameObject> buttonObject;  // what the shake rotates
    std::string KEY_UPGRADE_LEVEL;
    UpgradeSO data;
    int upgradeLevel = 1;
    Event<> upgradeCallback;
    // A coin (or free onboarding) purchase; the onboarding counts these, not videos.
    Event<> onPurchasedWithCoins;
    // The free onboarding offer was taken.
    Event<> onFreeUpgradeTaken;
    bool isOnboarding = false;
    bool isFree = false;
    bool rvShown = false;
    std::string upgradeName;
    bool clickable = false;  // the button's canBeClicked

    void Awake() override;
    void InitUpgrade();
    void SetValue(int newLevel);
    // A tap: buys when clickable, else only shakes.
    void Tapped();
    void UpgradeClicked();
    void UpgradeRVCallback();
    void UpdateVisuals();
    void InitForOnboarding(bool free);
    void StopOnboarding();
    void ResetUpgrade();
    void ShowShakeFeedback();
    void FetchLocalizedFreeText();
    float GetCost() const;
    // The next level's price in whole coins (truncated, never below 0).
    int64_t NextCostCoins() const;
    bool IsMaxLevel() const;
    float GetValue() const;
    float GetMaxValue() const;
    int GetLevel() const;
    float GetLevelValue(int index) const;

private:
    int N() const { return static_cast<int>(data.upgradeInfo.size()); }
    bool CanAfford(int64_t price) const;
    void SetGreyOverlay(bool shown, float childAlpha);
    void ShowAffordability();
    void ShowPrice();
    void SetVideoCover(bool on);
    void StartRVReveal();
    void StopRVReveal();
    Routine ShowRVUpgrades();
    uint64_t _rvRoutine = 0;
};

}  // namespace gp
