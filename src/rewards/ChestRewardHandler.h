#pragma once
// The treasure chest's keys: how many the player holds and the one key a
// level can add. The chest panel and its prizes come with the chest itself.
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class ChestRewardHandler : public Component {
public:
    static constexpr const char* REWARD_CHEST_COLLECTED_KEY_SAVEKEY = "RewardChestCollectedKey";

    // Keys that open the chest, and slots in it.
    int _totalKeyCount = 3;
    // The chest may be opened; cleared for the rest of an attempt that found a key.
    bool canOpenPanel = true;

    // The hole swallowed a key: one more held, at most one per attempt and
    // never past the chest's count. `position` is where it was swallowed.
    void CollectKey(const glm::vec3& position);
    bool AreAllKeysCollected() const { return GetCollectedKeys() >= _totalKeyCount; }
    // Held keys, 0.._totalKeyCount; a stored value outside that is clamped.
    int GetCollectedKeys() const;
    void SaveCollectedKeys(int value);
    bool KeyCollected() const { return _keyCollected; }

private:
    bool _keyCollected = false;
};

}  // namespace gp
