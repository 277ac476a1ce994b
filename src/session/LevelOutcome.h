#pragma once
// The end of a round: the result the finale hands over (once), the coins it
// is worth, the result screen, and the pay-out that reloads the level. Lives
// on the level session's object and is wired by it.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class GameManager;

class LevelOutcome : public Component {
public:
    Ref<GameManager> gm;  // the session whose round this ends

    void ShowEndScreen(bool isWin, float delay, float multiplier);
    void CalculateMoneyEarned();
    void LoadBonusRewardScreen();
    // The reward table of the remote variable, or the scene's when it is unusable.
    std::vector<int> LoadRewards() const;
    // Pays the round once, then reloads; a second pay-out is refused.
    void GrantCoins(int64_t value);

private:
    Routine RoundEnd(bool win, float delay, float multiplier);
    Routine GrantCoinsRoutine(int64_t value);
    bool _coinsGranted = false;
};

}  // namespace gp
