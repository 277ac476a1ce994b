#include "menus/RatingManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/PersistentInstance.h"
#include "platform/core/Saturate.h"
#include "platform/core/StaticReset.h"
#include "services/SaveManager.h"
#include "services/SavedCounter.h"

namespace gp {

RatingManager* RatingManager::Instance = nullptr;
GP_ON_SHUTDOWN({ RatingManager::Instance = nullptr; });

void RatingManager::Awake() {
    if (!ClaimPersistentInstance(Instance, this)) return;
    levelsCompleted = SavedCounter::Load(KEY_LEVELS_COMPLETED);
}

void RatingManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void RatingManager::IncrementLevel() {
    levelsCompleted = Sat::Increment(levelsCompleted);
    SaveManager::SaveInt(KEY_LEVELS_COMPLETED, levelsCompleted);
}

}  // namespace gp
