#pragma once
// The level's start: two frames after the scene loads it reloads the tuning,
// settles the boss level, scales the hole's growth, sets its starting size
// and the clock, counts loads and sessions and lays out the start screen for
// the tutorial, a first launch or an ordinary level. The first touch may
// start the run once `canStartGameplay` is set. Lives on the level session's
// object and is wired by it.
#include "platform/core/Component.h"

namespace gp {

class GameManager;

class LevelStart : public Component {
public:
    Ref<GameManager> gm;  // the session this start lays out

    // Runs the start sequence; the session calls it from its own Start.
    void Begin();
    // Loads counted at this level's start, including this one.
    int LoadCount() const { return _loadCount; }
    // The start screen's upgrade panel and footer for this kind of level.
    void ApplyStartScreenRule();

private:
    Routine StartSequence();
    Routine LevelMenuSetup();
    int _loadCount = 0;
    bool _bossBranchA = false;  // the boss level was decided without an offer
};

}  // namespace gp
