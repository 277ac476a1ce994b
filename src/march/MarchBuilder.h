#pragma once
// Builds the march: path, gates, marcher, enemy and pool templates, and the
// unlock display; tunable numbers and enemy layouts come from assets/march.
namespace gp {

class EolManager;
class GameManager;

// Returns the manager, or null (one log line) when the march data cannot be read.
EolManager* BuildMarch(GameManager& gm);

}  // namespace gp
