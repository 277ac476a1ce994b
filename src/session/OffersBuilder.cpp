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

// The pickups a level may show; hidden until the level's rules allow them.
void PlacePickups(GameManager& gm) {
    GameObject* root = GameObject::Create("LevelPickups");
    if (GameObject* skin = Prefabs::Exists("SkinTrialPickup") ? Prefabs::Instantiate("SkinTrialPickup", &root->transform)
                                                               : nullptr) {
        skin->AddComponent<TrialSkin>();
        skin->transform.SetLocalPosition(kTrialSkinSpot);
        skin->SetActive(false);
        gm.trialSkin = skin;
    } else {
        Log::Warning("No \"SkinTrialPickup\" template; levels offer no trial skin");
    }
    if (GameObject* key = Prefabs::Exists("KeyPickup") ? Prefabs::Instantiate("KeyPickup", &root->transform) : nullptr) {
        key->transform.SetLocalPosition(kKeySpot);
        key->SetActive(false);
        gm.treasureKey = key;
    } else {
        Log::Warning("No \"KeyPickup\" template; levels hide no treasure key");
    }
}
}  // namespace

void BuildOffers(GameManager& gm) {
    GameObject* meta = GameObject::Create("Offers");
    gm.chestRewardHandler = GameObject::Create("chestRewardHandler", &meta->transform)->AddComponent<ChestRewardHandler>();

    PlacePickups(gm);
}

}  // namespace gp
