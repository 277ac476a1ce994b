/*
 * Keeps a registry of the living trial pickups and dresses a pickup in the shop's current
 * candidate. Construction and destruction maintain the list that Live() hands out, while
 * EnableTrialSkin() reaches the shop through the game manager and shows or hides the pickup.
 */
#include "economy/TrialSkin.h"

#include <algorithm>

#include "economy/ShopManager.h"
#include "platform/core/GameObject.h"
#include "platform/render/ModelRenderer.h"
#include "session/GameManager.h"

namespace gp {

namespace {
std::vector<TrialSkin*>& LiveList() {
    static std::vector<TrialSkin*> live;
    return live;
}
}  // namespace

TrialSkin::TrialSkin() {
    LiveList().push_back(this);
}

TrialSkin::~TrialSkin() {
    auto& live = LiveList();
    // Erasing in place keeps the order of the rest, so the front stays the oldest pickup.
    live.erase(std::find(live.begin(), live.end(), this));
}

const std::vector<TrialSkin*>& TrialSkin::Live() {
    return LiveList();
}

void TrialSkin::EnableTrialSkin() {
    GameManager* gm = GameManager::gm;
    ShopManager* shop = gm ? gm->shopManager.get() : nullptr;
    const ShopItem* item = shop ? shop->TrialSkinItem() : nullptr;
    if (!item) {
        gameObject()->SetActive(false);
        return;
    }
    // The pickup wears the skin's colour and carries its rim model.
    for (ModelRenderer* r : gameObject()->GetComponentsInChildren<ModelRenderer>(true))
        for (PrimitivePart& p : r->parts) p.color = item->itemColour;
    // The earlier rim model goes first, so a repeated call does not stack two models.
    if (GameObject* old = _model.get()) GameObject::Destroy(old);
    if (GameObject* model = SpawnSkinModel(item->look, &gameObject()->transform)) {
        model->transform.SetLocalPosition({0, 0.02f, 0});
        model->transform.SetLocalScale(glm::vec3(0.35f));
        _model = model;
    }
    gameObject()->SetActive(true);
}

}  // namespace gp
