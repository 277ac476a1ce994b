#pragma once
// The in-run interface of the level scene: power bar, timer, counters, the
// in-run buttons and the weapon bar, on the level's HUD canvas. Layout lives
// here; objects carry the field names of their owners so scripts and tests
// can press them by name. The screens and popups have builders of their own.
namespace gp {
class GameManager;
class UIManager;
class MenuManager;
class RectTransform;
struct HudRefs {
    RectTransform* canvas = nullptr;  // the HUD canvas, which the start screen and banners share
    UIManager* ui = nullptr;
    MenuManager* menu = nullptr;
};
// Builds the HUD canvas and hands its elements to `gm`.
HudRefs BuildHud(GameManager& gm);
}  // namespace gp
