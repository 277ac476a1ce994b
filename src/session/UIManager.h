#pragma once
// Holds the in-run labels that other parts of the level write.
#include "platform/core/Component.h"

namespace gp {

class Text;
class Image;

class UIManager : public Component {
public:
    static UIManager* Instance;

    int sceneOffset = 0;
    Ref<Text> nextLevelText, currentLevelText, levelTimerText, levelCompletedText, showdownText, gameResultText;
    Ref<Image> levelTimerFillImage, progressFillImage, fadePanel;
    Ref<GameObject> winPanel, losePanel;

    void Awake() override;
    void OnDestroy() override;

    void SetLevelProgressText();
    void UpdateLevelProgress();
    void ShowLevelCompletedUI();
    void FadeAtStart();
};

}  // namespace gp
