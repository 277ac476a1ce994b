#pragma once
// The popup that offers to keep the trial skin for a video, at round end.
#include "platform/core/Object.h"

namespace gp {
class GameManager;
class GameObject;
class Image;
class RectTransform;
class UIScreen;
struct TrialSkinOfferRefs {
    Ref<UIScreen> screen;
    Ref<GameObject> trialHoleSkinClaimPanel, trialHoleSkinNoThanksButton;
    Ref<RectTransform> trialHoleSkinClaimPopup;
    Ref<Image> trialHoleSkinImage;
};
TrialSkinOfferRefs BuildTrialSkinOffer(GameManager& gm);
}  // namespace gp
