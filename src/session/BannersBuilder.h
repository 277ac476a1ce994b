#pragma once
// The boss and bonus level banners on the HUD canvas: two text strips that
// fly in from opposite sides and two bars that close in from above and below.
#include "platform/core/Object.h"

namespace gp {
class GameObject;
class RectTransform;
struct BannerRefs {
    Ref<GameObject> mainPanel;
    Ref<RectTransform> topText, bottomText, topPanel, bottomPanel;
};
struct BannersRefs {
    BannerRefs boss, bonus;
};
BannersRefs BuildBanners(RectTransform* hudCanvas);
}  // namespace gp
