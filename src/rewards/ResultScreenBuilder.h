#pragma once
// The result screen with its multiplier dial and the new-skin offer over it.
namespace gp {
class GameObject;
class WinPanel;
// What the level session holds of the result screen.
struct ResultScreenRefs {
    WinPanel* winPanel = nullptr;
    GameObject* winCanvas = nullptr;
    GameObject* confettiFx = nullptr;
};
// Builds the result canvas, hidden until a round ends.
ResultScreenRefs BuildResultScreen();
}  // namespace gp
