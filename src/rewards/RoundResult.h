#pragma once
// The result of one round, handed whole from the round's end to the result
// screen, and held meanwhile by an offer that opens before it.
namespace gp {

struct RoundResult {
    int levelNumber = 0;  // the shown level number; -1 for a bonus level's reward
    double coinsEarned = 0;
    float multiplier = 1;  // the finale's multiplier, counted up on the screen
    bool isWin = false;
    double gemsEarned = 0;  // picked up on the march; shown beside the coins
};

}  // namespace gp
