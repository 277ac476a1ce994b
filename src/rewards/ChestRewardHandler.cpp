#include "rewards/ChestRewardHandler.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "services/SaveManager.h"

namespace gp {

void ChestRewardHandler::CollectKey(const glm::vec3&) {
    if (_keyCollected) return;
    canOpenPanel = false;
    _keyCollected = true;
    int held = GetCollectedKeys();
    if (held >= _totalKeyCount) {
        Log::Info("Collected Max Keys");
        return;
    }
    // Saved at once, before the key's flight to its slot ends.
    SaveCollectedKeys(std::min(_totalKeyCount, held + 1));
}

int ChestRewardHandler::GetCollectedKeys() const {
    int stored = SaveManager::LoadInt(REWARD_CHEST_COLLECTED_KEY_SAVEKEY, 0);
    int held = std::clamp(stored, 0, std::max(_totalKeyCount, 0));
    if (held != stored)
        Log::Warning("Stored chest keys " + std::to_string(stored) + " out of range; counted as " +
                     std::to_string(held));
    return held;
}

void ChestRewardHandler::SaveCollectedKeys(int value) {
    SaveManager::SaveInt(REWARD_CHEST_COLLECTED_KEY_SAVEKEY, std::clamp(value, 0, std::max(_totalKeyCount, 0)));
}

}  // namespace gp
