#pragma once
// The result screen with its multiplier dial and the new-skin offer over it.
namespace gp {
class GameManager;
class WinPanel;
// Builds the result canvas and hands it to `gm`.
WinPanel* BuildResultScreen(GameManager& gm);
}  // namespace gp
