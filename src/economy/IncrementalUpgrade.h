#pragma once
// One upgrade track of the start screen (hole size, level time, attack power).
#include <string>

#include "economy/UpgradeSO.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace gp {

class Text;

class IncrementalUpgrade : public Component {
public:
    bool isSizeUpgrade = false;
    bool isPowerUpgrade = false;
    std::string headerTextKey;     // the header's text, {0} the level
    std::string headerTextPrefix;  // a literal header in front of the level, when there is no key
    std::string alternateHeaderTextPrefix;
    Ref<Text> headerText, upgradeCostText, upgradeValueText, upgradeLevelText;
    std::string KEY_UPGRADE_LEVEL;
    UpgradeSO data;
    int upgradeLevel = 1;
    Event<> upgradeCallback;
    bool isOnboarding = false;
    bool isFree = false;
    std::string upgradeName;
    bool clickable = false;

    void Awake() override;
    void InitUpgrade();
    void SetValue(int newLevel);
    void UpgradeClicked();
    void UpdateVisuals();
    void ResetUpgrade();
    float GetCost() const;
    bool IsMaxLevel() const;
    float GetValue() const;
    float GetMaxValue() const;
    int GetLevel() const;
    float GetLevelValue(int index) const;

private:
    int N() const { return static_cast<int>(data.upgradeInfo.size()); }
};

}  // namespace gp
