#pragma once
// The onboarding's overlays on the HUD canvas: a dimmer under the upgrade
// cards with a hand over the card it offers, and the same for the powerup panel.
#include <glm/glm.hpp>

#include "platform/core/Object.h"

namespace gp {
class GameManager;
class GameObject;
class OnboardingManager;
class RectTransform;
// A pointing hand under `parent`, bobbing at `offset`; hidden.
RectTransform* BuildPointingHand(const char* name, RectTransform* parent, glm::vec2 offset);
// Gives `onboarding` its overlays and the start screen's upgrade cards.
void BuildOnboarding(GameManager& gm, OnboardingManager& onboarding, RectTransform* hudCanvas);
}  // namespace gp
