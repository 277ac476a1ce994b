#pragma once
// The revive offer shown when time runs out short of the target: the bonus
// seconds, a countdown bar, the video (or owned revive) button with its badge,
// the gem button and the decline.
#include "platform/core/Object.h"

namespace gp {
class GameManager;
class GameObject;
class Image;
class Text;
class RectTransform;
class UIScreen;
class RVLoadingOverlay;
struct ReviveRefs {
    Ref<UIScreen> screen;
    Ref<GameObject> revivePanel, reviveBlocker, reviveButton, reviveButtonGems, reviveNoThanksButton,
        revivesOwnedObject, revivesRVObject;
    Ref<RectTransform> reviveCard;
    Ref<Text> reviveValueText, reviveGemsText, revivesOwnedText;
    Ref<Image> reviveFillBar;
    Ref<RVLoadingOverlay> revivesRVLoading;
};
ReviveRefs BuildRevive(GameManager& gm);
}  // namespace gp
