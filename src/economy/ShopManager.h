#pragma once
// The hole-skin shop's catalogue and what the player owns of it. So far it
// serves the level's offers: which skins exist and are owned, the worn skin,
// and the trial candidate a level can lend for one run. The shop screen, its
// cards and the skins' models come with the shop itself.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "economy/ShopItemData.h"

namespace gp {

// One skin of the catalogue: its unlock record and its picture.
struct ShopItem {
    ShopItemData data;
    std::string itemSprite = "circle";  // sprite of the skin's picture everywhere
    glm::vec4 itemColour{1.0f};         // tint of that picture, and the pickup's look

    // Level and plays skins unlock by themselves; this recomputes the plays
    // kind from "UnlockPlays". True when the record changed.
    bool InitLevelUnlock();
    // Progress toward the unlock, in percent; not clamped (a record whose
    // countdown spans nothing reads 0, or 100 once reached).
    float FetchCompletionPercent(int currentLevel) const;
    // Percent one play (or level) adds: 100 / span in whole numbers; 0 for
    // the other kinds and for an empty span.
    int FetchIncrementPercent() const;
};

class ShopManager : public Component {
public:
    static constexpr const char* KEY_SHOPDATA = "ShopData";
    static constexpr const char* KEY_ACTIVEITEM = "ActiveItem";
    static constexpr const char* KEY_NEWITEM = "NewItem";
    static constexpr const char* KEY_UNLOCKPLAYS = "UnlockPlays";

    // Catalogue order: the position is the skin index used everywhere.
    std::vector<ShopItem> shopItems;
    // What "ShopData" holds, records of skins no longer in the catalogue included.
    ShopSavedData shopSavedData;
    int activeItemIndex = 0;
    int trialSkinIndex = -1;

    void Start() override;

    // Reads "ShopData" and matches the catalogue against it by UID; writes it back.
    void LoadShopData();
    void SaveShopData();
    // Picks the trial candidate among the locked gem and video skins; -1 when none.
    void InitRVSkin();
    // The trial skin was kept for a video: owned and worn from now on.
    void TrialSkinClaimed();
    void SetActiveItem(int index);
    bool IsSkinUnlocked(int index) const;
    std::string FetchSkinIcon(int index) const;
    // The trial candidate's entry, or nullptr.
    const ShopItem* TrialSkinItem() const;

    // The result screen's skin: the locked plays skin needing the fewest
    // plays, the first in catalogue order on ties; -1 when there is none.
    int FetchPlaysUnlockableSkin() const;
    // The answer to the result screen's claim offer for skin `index`:
    // claimed, it is owned and worn; declined, it is owned but not worn when
    // the tuning auto-claims, else it goes on sale for 1 gem. Saved either
    // way, and the shop button gets its new-item badge.
    void PlaysSkinOfferAnswered(int index, bool claimed);
    // The shop button carries the new-item badge until the shop is opened.
    void EnableNewItemBadge();
    // A prize skin: owned and worn, saved. False when it is not in the catalogue.
    bool UnlockSkinAsReward(int index);
    // A prize trial of a locked skin: it is the trial candidate now and the
    // next time the shop picks one. False when owned or not in the catalogue.
    bool LendTrialSkin(int index);
    static constexpr const char* KEY_REWARD_TRIAL_SKIN = "RewardTrialSkin";
    ShopItem* Item(int index) { return ValidIndex(index) ? &shopItems[static_cast<size_t>(index)] : nullptr; }

private:
    bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(shopItems.size()); }
};

}  // namespace gp
