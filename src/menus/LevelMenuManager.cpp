#include "menus/LevelMenuManager.h"

#include "platform/core/StaticReset.h"

namespace gp {

LevelMenuManager* LevelMenuManager::instance = nullptr;
int LevelMenuManager::pendingReplayLevel = -1;
GP_ON_SHUTDOWN({
    LevelMenuManager::instance = nullptr;
    LevelMenuManager::pendingReplayLevel = -1;
});

void LevelMenuManager::Awake() {
    if (!instance) instance = this;
}
void LevelMenuManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace gp
