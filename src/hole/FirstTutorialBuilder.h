#pragma once
// The video tutorial of the first launch, over everything.
#include "platform/core/Object.h"

namespace gp {
class GameManager;
class GameObject;
struct FirstTutorialRefs {
    Ref<GameObject> _firstTutorialCanvas;
};
FirstTutorialRefs BuildFirstTutorial(GameManager& gm);
}  // namespace gp
