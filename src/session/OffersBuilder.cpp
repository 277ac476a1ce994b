#include "session/OffersBuilder.h"

#include <string>

#include "economy/ShopManager.h"
#include "economy/TrialSkin.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Prefabs.h"
#include "rewards/ChestRewardHandler.h"
#include "session/GameManager.h"

namespace gp {

namespace {
// Where the pickups wait in the level: on the central street, which no
// pattern builds on, ahead of the hole's starting point.
const glm::vec3 kTrialSkinSpot{0, 0, 2.2f};
const glm::vec3 kKeySpot{0, 0, 3.6f};

// The catalogue until the shop screen configures its own: the classic look
// owned from the start, skins for gems, for videos and for plays.
std::vector<ShopItem> DefaultCatalogue() {
    auto skin = [](const char* uid, ShopItemType type, bool unlocked, glm::vec4 colour) {
        ShopItem item;
        item.data.UID = uid;
        item.data.itemType = type;
        item.data.isUnlocked = unlocked;
        item.data.version = 1;
        item.itemColour = colour;
        return item;
    };
    std::vector<ShopItem> items;
    items.push_back(skin("Classic", ShopItemType::LevelUnlockable, true, {0.08f, 0.08f, 0.12f, 1}));
    ShopItem lava = skin("Lava", ShopItemType::CurrencyUnlockable, false, {1, 0.35f, 0.1f, 1});
    lava.data.unlockCost = 60;
    items.push_back(lava);
    ShopItem galaxy = skin("Galaxy", ShopItemType::RvUnlockable, false, {0.55f, 0.3f, 1, 1});
    galaxy.data.RVsNeededToUnlock = 3;
    items.push_back(galaxy);
    ShopItem candy = skin("Candy", ShopItemType::CurrencyUnlockable, false, {1, 0.45f, 0.75f, 1});
    candy.data.unlockCost = 120;
    items.push_back(candy);
    // Won by playing: the result screen fills their picture result by result,
    // the first over a new player's first two. Spans that divide 100 keep the
    // shown steps even.
    ShopItem mint = skin("Mint", ShopItemType::PlaysUnlockable, false, {0.2f, 0.88f, 0.66f, 1});
    mint.data.playsToUnlock = 2;
    mint.data.unlockStartsFromPlay = 1;
    items.push_back(mint);
    ShopItem ocean = skin("Ocean", ShopItemType::PlaysUnlockable, false, {0.16f, 0.56f, 1, 1});
    ocean.data.playsToUnlock = 7;
    ocean.data.unlockStartsFromPlay = 3;
    items.push_back(ocean);
    return items;
}

// The pickups a level may show; hidden until the level's rules allow them.
void PlacePickups(GameManager& gm) {
    GameObject* root = GameObject::Create("LevelPickups");
    if (GameObject* skin = Prefabs::Exists("SkinTrialPickup") ? Prefabs::Instantiate("SkinTrialPickup", &root->transform)
                                                               : nullptr) {
        skin->AddComponent<TrialSkin>();
        skin->transform.localPosition = kTrialSkinSpot;
        skin->SetActive(false);
        gm.trialSkin = skin;
    } else {
        Log::Warning("No \"SkinTrialPickup\" template; levels offer no trial skin");
    }
    if (GameObject* key = Prefabs::Exists("KeyPickup") ? Prefabs::Instantiate("KeyPickup", &root->transform) : nullptr) {
        key->transform.localPosition = kKeySpot;
        key->SetActive(false);
        gm.treasureKey = key;
    } else {
        Log::Warning("No \"KeyPickup\" template; levels hide no treasure key");
    }
}
}  // namespace

void BuildOffers(GameManager& gm) {
    GameObject* meta = GameObject::Create("Offers");
    auto* shop = GameObject::Create("shopManager", &meta->transform)->AddComponent<ShopManager>();
    shop->shopItems = DefaultCatalogue();
    gm.shopManager = shop;
    gm.chestRewardHandler = GameObject::Create("chestRewardHandler", &meta->transform)->AddComponent<ChestRewardHandler>();

    PlacePickups(gm);
}

}  // namespace gp
