#pragma once
// The treasure chest: keys found in levels (one at most per attempt) fill a
// row of three slots; with three the chest panel opens, and each tap on one
// of its closed chests spends a key on the next prize of a shuffled list.
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "rewards/RewardData.h"

namespace gp {

class Button;
class RectTransform;
class Image;
class Text;

struct ChestKey {
    Ref<GameObject> _activeKeyIcon, _collectParticle;
    void EnableActiveKey(bool value, bool scale) const;
    void PlayCollectedParticle() const;
};

struct ChestRewardItem {
    Ref<GameObject> _notCollectedPanel, _collectedPanel;
    Ref<Image> _collectItemIcon;
    Ref<Text> _collectedItemAmountText;
    Ref<Button> button;
    RewardData rewardData;
    bool opened = false;
    void ShowRewardData(const RewardData& data);
};

class ChestRewardHandler : public Component {
public:
    static constexpr const char* REWARD_CHEST_COLLECTED_KEY_SAVEKEY = "RewardChestCollectedKey";
    static constexpr const char* KEY_ROTATE_POWERUP = "RotatePowerUpInChest";

    // Keys that open the chest, and slots in it.
    int _totalKeyCount = 3;
    // The chest may be opened; cleared for the rest of an attempt that found a key.
    bool canOpenPanel = true;
    std::vector<RewardData> _rewardList, _rewardListIteration;
    std::vector<RewardData> _rewardListToUse;
    std::vector<ChestKey> _chestKeysWhileCollectingKeys, _chestKeysWhileCollectingRewards;
    std::vector<ChestRewardItem> _chestRewardItems;
    Ref<GameObject> _visualKeyHolder, _chestRewardPanel, _closeButton, _touchBlocker, _collectKeyButton,
        bestPrizeVisualGo, _spawnParent;
    Ref<Image> bestPrizeIcon;
    int _collectedRewardsCount = 0;
    Event<const RewardData&> OnCollectReward;

    static std::vector<RewardData> DefaultRewardList();
    static std::vector<RewardData> DefaultRewardListIteration();

    void Start() override;
    // The hole swallowed a key: one more held, at most one per attempt and
    // never past the chest's count. `position` is where it was swallowed.
    void CollectKey(const glm::vec3& position);
    bool AreAllKeysCollected() const { return GetCollectedKeys() >= _totalKeyCount; }
    // Held keys, 0.._totalKeyCount; a stored value outside that is clamped.
    int GetCollectedKeys() const;
    void SaveCollectedKeys(int value);
    bool KeyCollected() const { return _keyCollected; }
    void ShowChestRewardPanel();
    void CloseChestRewardPanel();
    void GiveRewardOnClick(int index);
    void GrantReward(const RewardData& data);
    void EnableRewardItemButtons(bool value);
    bool IsPanelOpen() const;
    // Sparks thrown since the scene began (each opening throws a burst).
    int sparksThrown() const { return _sparksThrown; }
    // Where the last collected key began its flight, in the key row's frame.
    glm::vec2 keyFlightStart() const { return _keyFlightStart; }
    // A world point (the swallowed key) in `row`'s frame, through the main camera.
    static glm::vec2 KeyStartIn(const RectTransform& row, const glm::vec3& world);

private:
    void OpenPanelNow();
    void PlayOpenBurst(RectTransform& slot);
    int _sparksThrown = 0;
    glm::vec2 _keyFlightStart{0, 0};
    bool _keyCollected = false;
    bool _started = false;
    int _lastOpenedSlot = -1;
};

}  // namespace gp
