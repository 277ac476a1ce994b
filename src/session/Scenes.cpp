#include "session/Scenes.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "services/ABTest.h"
#include "session/BootGame.h"
#include "session/LevelScene.h"
#include "session/SceneLoadingController.h"
#include "session/TemplateLibrary.h"

namespace gp {

namespace {
void BuildBootScene(Scene&) {
    // Long-lived services are created here and survive every later load.
    GameObject::Create("ABTest")->AddComponent<ABTest>();
    GameObject::Create("BootGame")->AddComponent<BootGame>();
}
}  // namespace

void RegisterGameScenes(SceneManager& scenes) {
    // Level patterns name these templates; they are read once per boot.
    TemplateLibrary::LoadAll();
    scenes.Register(kBootScene, BuildBootScene);
    scenes.Register(kLevelScene, BuildLevelScene);
    scenes.Register(SceneLoadingController::kEmptyScene, [](Scene&) {});
}

}  // namespace gp
