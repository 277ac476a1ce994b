#include "session/LevelScene.h"

#include "platform/core/GameObject.h"
#include "session/GameManager.h"

namespace gp {

void BuildLevelScene(Scene&) {
    GameObject* root = GameObject::Create("GameManager");
    root->AddComponent<GameManager>();
}

}  // namespace gp
