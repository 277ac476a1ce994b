#pragma once
// The level's clock: the countdown (or the fuel gauge, which drains only while
// the hole is steered), its colours and beeping, and the end of the run it
// triggers, down to handing over to the finale. Lives on the level session's
// object and is wired by it; it reads and writes the session's run state.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.h"

namespace gp {

class GameManager;

class LevelTimer : public Component {
public:
    Ref<GameManager> gm;  // the session that owns this clock

    // Seconds of the run when it started (after upgrades and perks), and the
    // last whole second the fuel gauge was refreshed at.
    float totalTime = 30;
    float tempTime = 30;
    float fuelTime = 30;

    // Sets the clock from the time track (or the scene's time) and shows it.
    void SetUp(float seconds, float maxSeconds);
    // The run started: the countdown ticks once a second (fuel drains in Tick).
    void StartCountdown();
    // Per frame while the run is on: reveals the clock and drains fuel.
    void Tick();
    // The once-a-second step of the countdown: colours, beeping, time up.
    void UpdateTimer();
    void StopCountdown() { CancelInvoke("UpdateTimer"); }
    void UpgradeTimer();
    void UpdateTimerPerk(float perkValue);

    void CheckForLevelComplete();
    void LevelComplete();
    void GameOver(bool timeup);
    Routine StartFinishSequence(bool timeup);

    static std::string FormatTime(float seconds, bool fuelMode);
    void ShowTime(float t);

private:
    void TintTimerFill(const glm::vec4& colour, float duration);
};

}  // namespace gp
