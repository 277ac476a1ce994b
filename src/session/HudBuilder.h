#pragma once
// The start screen and in-run interface of the level scene. Layout lives
// here; objects carry the field names of their owners so scripts and tests
// can press them by name.
namespace gp {
class GameManager;
class UIManager;
class MenuManager;
class WinPanel;
class IncrementalUpgrade;
struct HudRefs {
    UIManager* ui = nullptr;
    MenuManager* menu = nullptr;
    WinPanel* winPanel = nullptr;
};
// Builds the canvases and hands every element to `gm`; the upgrade tracks
// get their labels and buttons.
// The result screen with its multiplier dial, handed to `gm`.
WinPanel* BuildResultScreen(GameManager& gm);
HudRefs BuildHud(GameManager& gm, IncrementalUpgrade* size, IncrementalUpgrade* time, IncrementalUpgrade* power);
}  // namespace gp
