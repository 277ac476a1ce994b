#pragma once
// The three upgrade cards of the start screen: size, time and power. Taps on
// them buy upgrades and never start the run.
#include "platform/core/Object.h"

namespace gp {
class GameObject;
class IncrementalUpgrade;
class RectTransform;
struct UpgradePanelRefs {
    Ref<GameObject> upgradePanel;
};
// Each track gets its card's labels and button; a missing track gets a bare card.
UpgradePanelRefs BuildUpgradePanel(RectTransform* hudCanvas, IncrementalUpgrade* size, IncrementalUpgrade* time,
                                   IncrementalUpgrade* power);
}  // namespace gp
