#include "rewards/WinPanel.h"

#include "platform/ui/Text.h"
#include "session/GameManager.h"

namespace gp {

void WinPanel::ShowBanner(int level, int64_t c, float m, bool win, int g) {
    shown = true;
    shownLevel = level;
    coins = c;
    multiplier = m;
    isWin = win;
    gems = g;
    if (GameObject* p = panel.get()) p->SetActive(true);
    if (Text* t = resultText.get()) t->text = level < 0 ? "BONUS" : (win ? "LEVEL COMPLETE" : "LEVEL FAILED");
    if (Text* t = coinsText.get()) t->text = "<sprite=0> " + std::to_string(c);
}

void WinPanel::ClaimClicked() {
    if (!shown) return;
    shown = false;
    if (GameManager::gm) GameManager::gm->GrantCoins(coins);
}

}  // namespace gp
