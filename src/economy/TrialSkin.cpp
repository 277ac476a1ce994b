#include "economy/TrialSkin.h"

#include "platform/core/GameObject.h"
#include "platform/render/ModelRenderer.h"
#include "session/GameManager.h"
#include "economy/ShopManager.h"

namespace gp {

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
    if (GameObject* old = _model.get()) GameObject::Destroy(old);
    if (GameObject* model = SpawnSkinModel(item->look, &gameObject()->transform)) {
        model->transform.localPosition = {0, 0.02f, 0};
        model->transform.localScale = glm::vec3(0.35f);
        _model = model;
    }
    gameObject()->SetActive(true);
}

}  // namespace gp
