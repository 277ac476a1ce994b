#pragma once
// Optional component of older level scenes: counts the objects of the level
// and carries its colour scheme.
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class Level : public Component {
public:
    static Level* Instance;

    int objectsInScene = 0;
    int totalObjects = 0;
    Ref<GameObject> objectsParent;
    glm::vec4 groundColor{1}, bordersColor{1}, sideColor{1}, objectColor{1}, obstacleColor{1},
        progressFillColor{1}, cameraColor{1}, fadeColor{1};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RestartLevel();
    void LoadNextLevel();
};

}  // namespace gp
