#pragma once
// The hole-skin shop's screens: the tabbed grid of cards over the 3D preview,
// and the single-item view. Built onto the shop component, with the button
// on the start screen that opens it.
#include "platform/core/Object.h"

namespace gp {
class ShopManager;
class RectTransform;
class Transform;
// `previewParent` carries the 3D stage (the main camera, so the preview
// stands in view wherever the hole is); may be null.
void BuildHoleSkinShop(ShopManager& shop, RectTransform* canvas, Transform* previewParent);
}  // namespace gp
