#pragma once
// The game's scenes in build order: the boot scene, the level scene, "Empty".
namespace gp {
class SceneManager;
constexpr const char* kBootScene = "Boot";
constexpr const char* kLevelScene = "Level";
void RegisterGameScenes(SceneManager& scenes);
}  // namespace gp
