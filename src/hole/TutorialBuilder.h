#pragma once
// The playable tutorial's canvas: the looping demonstration over the top of
// the screen and the hand that follows the finger.
#include "platform/core/Object.h"

namespace gp {
class GameObject;
class RectTransform;
// Built hidden; the first tutorial's OK shows it, and play hides it.
GameObject* BuildTutorialCanvas(RectTransform* hudCanvas);
}  // namespace gp
