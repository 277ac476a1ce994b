#pragma once
// The legacy menu of the level scene; its timer label is shown while a run
// is in its first second.
#include "platform/core/Component.h"

namespace gp {

class Text;

class MenuManager : public Component {
public:
    Ref<GameObject> mainMenu, gameplay, gameOver;
    Ref<Text> bestText, scoreText, timerText, finalScoreText, finalBestText;

    void Awake() override;
    void StartGame();
    void Continue();
};

}  // namespace gp
