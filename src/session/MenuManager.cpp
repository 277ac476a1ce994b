/*
 * Hooks the menu to the session on waking, hides it when play starts, and clears the started and
 * game-over flags before a restart.
 */
#include "session/MenuManager.h"

#include "session/GameManager.h"

namespace gp {

void MenuManager::Awake() {
    if (GameManager::gm) GameManager::gm->ui = this;
}

void MenuManager::StartGame() {
    if (GameObject* m = mainMenu.get()) m->SetActive(false);
    if (GameManager::gm) GameManager::gm->Play();
}

void MenuManager::Continue() {
    GameManager* gm = GameManager::gm;
    if (!gm) return;
    gm->run.started = false;
    gm->run.gameOver = false;
    gm->RestartGame();
}

}  // namespace gp
