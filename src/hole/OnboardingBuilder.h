#pragma once
// The onboarding's overlays on the HUD canvas: a dimmer under the upgrade
// cards with a hand over the card it offers, and the same for the powerup panel.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Object.h"

namespace gp {
class GameManager;
class GameObject;
class OnboardingManager;
class RectTransform;
// The hand pictogram with its outline, `size` square, inside `hand`; the
// finger points down (turn `hand` to point elsewhere).
void HandPicture(const std::string& name, RectTransform* hand, float size);
// A pointing hand under `parent`, bobbing at `offset`; hidden.
RectTransform* BuildPointingHand(const char* name, RectTransform* parent, glm::vec2 offset);
// Gives `onboarding` its overlays and the start screen's upgrade cards.
void BuildOnboarding(GameManager& gm, OnboardingManager& onboarding, RectTransform* hudCanvas);
}  // namespace gp
