// The clock's entry points other code calls on the session; LevelTimer does the work.
#include "session/GameManager.h"
#include "session/LevelStart.h"
#include "session/LevelTimer.h"

namespace gp {

// Needs no levelTimer object, since the formatting is called on the class.
std::string GameManager::FormatTime(float seconds, bool fuelMode) {
    return LevelTimer::FormatTime(seconds, fuelMode);
}
int GameManager::loadCount() const {
    return levelStart ? levelStart->LoadCount() : 0;
}
float GameManager::TotalTime() const {
    // Before a level timer exists, the session's own `time` stands in.
    return levelTimer ? levelTimer->totalTime : time;
}
void GameManager::UpdateTimer() {
    // Like the calls below, this is silently skipped while there is no level timer.
    if (LevelTimer* t = levelTimer.get()) t->UpdateTimer();
}
void GameManager::UpgradeTimer() {
    if (LevelTimer* t = levelTimer.get()) t->UpgradeTimer();
}
void GameManager::UpdateTimerPerk(float perkValue) {
    // ApplySkinPerks passes the hole skin's timer perk through here.
    if (LevelTimer* t = levelTimer.get()) t->UpdateTimerPerk(perkValue);
}
void GameManager::CheckForLevelComplete() {
    // WeaponFallen calls this for each fallen weapon, after erasing it from the level's list.
    if (LevelTimer* t = levelTimer.get()) t->CheckForLevelComplete();
}
void GameManager::LevelComplete() {
    if (LevelTimer* t = levelTimer.get()) t->LevelComplete();
}
void GameManager::GameOver(bool timeup) {
    if (LevelTimer* t = levelTimer.get()) t->GameOver(timeup);
}

}  // namespace gp
