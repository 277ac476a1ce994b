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
    // The skins have no models yet: the pickup wears the skin's colour instead.
    for (ModelRenderer* r : gameObject()->GetComponentsInChildren<ModelRenderer>(true))
        for (PrimitivePart& p : r->parts) p.color = item->itemColour;
    gameObject()->SetActive(true);
}

}  // namespace gp
