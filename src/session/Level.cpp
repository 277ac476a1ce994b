/*
 * Keeps the first Level to awake as the shared Instance, counts the children of objectsParent once
 * at Start, and reloads the active scene or loads the following one through
 * SceneLoadingController.
 */
#include "session/Level.h"

#include "platform/core/Engine.h"
#include "platform/core/StaticReset.h"
#include "session/SceneLoadingController.h"

namespace gp {

Level* Level::Instance = nullptr;
GP_ON_SHUTDOWN({ Level::Instance = nullptr; });

void Level::Awake() {
    if (!Instance) Instance = this;
}

void Level::Start() {
    if (GameObject* parent = objectsParent.get()) {
        objectsInScene = parent->transform.childCount();
        totalObjects = objectsInScene;
    }
}

void Level::OnDestroy() {
    // A second Level found the slot taken in Awake, so its destruction must leave the first one
    // registered.
    if (Instance == this) Instance = nullptr;
}

void Level::RestartLevel() {
    Scene* s = Engine::current->scenes().activeScene();
    if (s) SceneLoadingController::LoadScene(s->name());
}

void Level::LoadNextLevel() {
    auto& scenes = Engine::current->scenes();
    Scene* s = scenes.activeScene();
    std::string next = s ? scenes.NameOfBuildIndex(s->buildIndex() + 1) : std::string();
    if (!next.empty()) SceneLoadingController::LoadScene(next);
}

}  // namespace gp
