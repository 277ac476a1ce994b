#pragma once
// The start screen's powerup panel (timer, magnet, speed) with its onboarding
// overlay, and the combo offer of all three for one video.
#include "platform/core/Object.h"

namespace gp {
class GameManager;
class GameObject;
class Powerup;
class RectTransform;
class SpeedTrail;
class Text;
class UIScreen;
struct PowerupRefs {
    Ref<Powerup> timerPowerup, magnetPowerup, speedPowerup;
    Ref<GameObject> powerupPanel, powerupComboPanel, powerupComboPopup, powerupComboCloseButton;
    Ref<UIScreen> comboScreen;
    Ref<GameObject> speedPowerupText;
    Ref<SpeedTrail> speedPowerupVFX;
};
// Builds both on the HUD canvas and gives the onboarding its powerup overlay.
PowerupRefs BuildPowerups(GameManager& gm, RectTransform* hudCanvas);
}  // namespace gp
