#pragma once
// The state of one run of a level, from the scene's load to its reload: what
// kind of level it is, how far the run has come, and the run's tallies. The
// level session owns it (GameManager::run); its flows write it, everything
// else reads it. Gone with the scene: nothing here survives a reload.
#include <map>
#include <string>
#include <vector>

#include "hole/WeaponKinds.h"
#include "platform/core/Object.h"

namespace gp {

class Weapon;

struct RunState {
    // Where the run stands.
    bool canStartGameplay = false;  // the start screen is laid out; a touch may start
    bool started = false;
    bool gameOver = false;
    bool isGameplayDone = false;  // the finish sequence has begun
    bool isRoundDone = false;     // the finale handed its result over
    bool canCollectWeapons = false;
    bool isWin = false;

    // The kind of level.
    bool isLevel0 = false;
    bool isBonusLevel = false;
    bool isBossLevel = false;
    bool isSpecialBoss = false;
    int bossLevelFrequency = 1;
    int visualLevelNumber = 1;  // the stored level + 1, as the player knows it
    int maxLevelPower = 0;
    int powerRequiredForThisLevel = 0;

    // The run's rules, set by the start sequence.
    bool timerWhenMoving = false;
    bool powerupsAsPopup = false;
    bool canEnableMagnet = false;
    bool arePowerupsActive = false;
    bool isPowerupPopupShown = false;
    bool canShopShop = false;
    bool canShowWeaponShop = false;
    bool rvUpgradeUsed = false;

    // The result as it forms.
    float percentCompleted = 0;
    int percentBeforeRevive = -1;
    bool targetPowerReached = false;
    bool isReviveGranted = false;
    bool isReviveActive = false;
    bool hasPlayerRevived = false;
    bool wasMagnetActive = false;
    // The hole wears a trial skin this run; the result waits for the keep-it offer.
    bool isHoleSkinTrialActive = false;

    // The clock's look.
    bool isTimerBeeping = false;
    bool hasColorChanged = false;
    float gameplayDuration = 0;        // seconds since the run started
    float totalGameplayInSeconds = 0;  // seconds since the scene loaded

    // Tallies, one entry per weapon kind of the table, or by template name.
    std::vector<int> weaponsCount = std::vector<int>(WeaponKinds::Count());
    std::vector<float> weaponWiseDamage = std::vector<float>(WeaponKinds::Count());
    std::map<std::string, std::vector<Ref<Weapon>>> weaponsOnLevel;
    std::map<std::string, std::vector<Ref<Weapon>>> weaponsEaten;
};

}  // namespace gp
