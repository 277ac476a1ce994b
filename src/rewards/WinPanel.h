#pragma once
// The result screen: opened once per round with the level's coins; the claim
// button pays them out and moves on.
#include <cstdint>

#include "platform/core/Component.h"

namespace gp {

class Text;

class WinPanel : public Component {
public:
    Ref<GameObject> panel;
    Ref<Text> resultText, coinsText;
    bool shown = false;
    int shownLevel = 0;
    int64_t coins = 0;
    float multiplier = 1;
    bool isWin = false;
    int gems = 0;

    void ShowBanner(int level, int64_t coins, float multiplier, bool isWin, int gems);
    void ClaimClicked();
};

}  // namespace gp
