#pragma once
namespace gp {
class Scene;
// Assembles the level scene from the builders of each subsystem.
void BuildLevelScene(Scene& scene);
}  // namespace gp
