#pragma once
// The start screen on the HUD canvas: the call to play, the chest and the
// gems-for-a-video buttons. Its buttons never start the run.
#include "platform/core/Object.h"

namespace gp {
class GameManager;
class GameObject;
class RectTransform;
class Text;
struct StartScreenRefs {
    Ref<GameObject> startPanel, upgradePanel, chestRewardButton, chestRewardButtonNewTag, homescreenGemRVButton;
    Ref<Text> homescreenGemRVText;
};
// The call to play; the upgrade cards come from BuildUpgradePanel.
StartScreenRefs BuildStartScreen(RectTransform* hudCanvas);
// The chest and gems buttons, drawn over the banners.
void BuildStartScreenButtons(GameManager& gm, RectTransform* hudCanvas, StartScreenRefs& refs);
}  // namespace gp
