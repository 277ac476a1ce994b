/*
 * Copies the shown level number and its successor into the two badges late in the frame, leaving
 * their texts alone until the number is positive.
 */
#include "session/LevelBadges.h"

#include <string>

#include "platform/ui/Text.h"
#include "session/GameManager.h"

namespace gp {

void LevelBadges::LateUpdate() {
    const GameManager* gm = GameManager::gm;
    if (!gm || gm->run.visualLevelNumber <= 0) return;
    if (Text* t = current.get()) t->text = std::to_string(gm->run.visualLevelNumber);
    if (Text* t = next.get()) t->text = std::to_string(gm->run.visualLevelNumber + 1);
}

}  // namespace gp
