#pragma once
// The in-run interface of the level scene: power bar, timer, counters, the
// in-run buttons and the weapon bar, on the level's HUD canvas. Layout lives
// here; objects carry the field names of their owners so scripts and tests
// can press them by name. The screens and popups have builders of their own.
#include "platform/core/Object.h"

namespace gp {
class GameManager;
class GameObject;
class UIManager;
class MenuManager;
class RectTransform;
class Slider;
class Text;
struct HudRefs {
    Ref<RectTransform> canvas;  // the HUD canvas, which the start screen and banners share
    Ref<UIManager> ui;
    Ref<MenuManager> menu;
    Ref<GameObject> progressBarHolder, timerFillBar, fuelFillBar, coinCounter, gemCounter, restartButton, zoomButton;
    Ref<Slider> attackPowerSlider, bestAttackPowerSlider;
    Ref<Text> bestAttackPowerValue, bonusLevelText, timeUpLabel;
    Ref<RectTransform> timerTransform, timeUpText;
};
// Builds the HUD canvas and hands its elements to `gm`.
HudRefs BuildHud(GameManager& gm);
}  // namespace gp
