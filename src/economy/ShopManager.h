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
};

class ShopManager : public Component {
public:
    static constexpr const char* KEY_SHOPDATA = "ShopData";
    static constexpr const char* KEY_ACTIVEITEM = "ActiveItem";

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

private:
    bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(shopItems.size()); }
};

}  // namespace gp
