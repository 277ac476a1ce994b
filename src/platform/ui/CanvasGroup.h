#pragma once
// Group settings over a subtree: alpha multiplies into drawing, interactable
// false disables every control below, blocksRaycasts false lets the pointer
// pass through the whole subtree.
#include "platform/core/Component.h"

namespace gp {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;  // groups above this one stop counting

    // Combined over the object and its ancestors (enabled groups only).
    static float AlphaOf(const GameObject* go);
    static bool InteractableOf(const GameObject* go);
    static bool BlocksRaycastsOf(const GameObject* go);
};

}  // namespace gp
