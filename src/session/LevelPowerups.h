#pragma once
// The powerups of a run: the timer, magnet and speed effects a button grants,
// the selection carried over a reload before play ("PowerupStatus"), and the
// combo offer of all three for one video after a streak of failed runs.
// Lives on the level session's object and is wired by it.
#include <string>

#include "platform/core/Component.h"

namespace gp {

class GameManager;

struct PowerupStatus {
    bool isTimerActive = false;
    bool isMagnetActive = false;
    bool isSpeedActive = false;
};

class LevelPowerups : public Component {
public:
    Ref<GameManager> gm;

    // Reads the saved JSON; anything unreadable is "nothing selected", with one log line.
    static PowerupStatus ParseStatus(const std::string& json);
    static std::string StatusJson(const PowerupStatus& status);
    // Attempts in a row needed before the combo is offered at a level.
    static int ComboAttemptsRequired(int levelNumber);

    PowerupStatus _powerupStatus;
    bool timerPowerupTaken = false, magnetPowerupTaken = false, speedPowerupTaken = false;
    int combo_minAttemptsRequired = 5;

    void Powerup_Timer();
    void Powerup_Magnet();
    void Powerup_Speed();
    void Powerup_Timer_Instant();
    void Powerup_Magnet_Instant();
    void Powerup_Speed_Instant();
    void CheckPowerupStatus();
    void UpdatePowerupStatus(bool timerStatus, bool magnetStatus, bool speedStatus);
    void ResetPowerupStatus();
    // At play: the magnet taken before play switches on.
    void OnPlay();

    void CheckForPowerupCombo(int currentSession);
    void Powerup_Combo();
    void PowerupComboSuccess();
    void PowerupComboClosed();
    void CheckPowerupPanel();

private:
    void AddTime(float seconds, bool animate);
    void ShowSpeed();
    void ShowMagnet();
    static void ReportBooster(GameManager& g, const char* name);
    void ShowGain();
};

}  // namespace gp
