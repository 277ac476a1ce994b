#include "session/Scenes.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "services/ABTest.h"
#include "services/AudioManager.h"
#include "services/GameSounds.h"
#include "session/BootGame.h"
#include "session/LevelScene.h"
#include "session/SceneLoadingController.h"

namespace gp {

namespace {
void BuildBootScene(Scene&) {
    // Long-lived services are created here and survive every later load.
    GameObject::Create("ABTest")->AddComponent<ABTest>();
    GameObject* audio = GameObject::Create("AudioManager");
    AudioManager* manager = audio->AddComponent<AudioManager>();
    manager->bgMusicSource = audio->AddComponent<AudioSource>();
    GameSounds::Shared().Configure(*manager);
    GameObject::Create("BootGame")->AddComponent<BootGame>();
}
}  // namespace

void RegisterGameScenes(SceneManager& scenes) {
    scenes.Register(kBootScene, BuildBootScene);
    scenes.Register(kLevelScene, BuildLevelScene);
    scenes.Register(SceneLoadingController::kEmptyScene, [](Scene&) {});
}

}  // namespace gp
