#pragma once
// The playable tutorial's canvas: the looping demonstration over the top of
// the screen and the hand that follows the finger.
#include <functional>
#include <string>

#include "platform/core/Object.h"

namespace gp {
class GameObject;
class RectTransform;
// Built hidden; the first tutorial's OK shows it, and play hides it.
// `weaponPicture(i)` gives the sprite of the demonstration's i-th weapon
// (the smallest kinds first); none, or an empty name, draws a coloured pill.
GameObject* BuildTutorialCanvas(RectTransform* hudCanvas,
                                const std::function<std::string(int)>& weaponPicture = nullptr);
}  // namespace gp
