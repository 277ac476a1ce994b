/*
 * Builds weapon pictures from template parts, as a flat sprite for the UI and as a model hung
 * under a finale object. AddWeaponPicture lays the sprite from WeaponPictureSprite over a disc,
 * while DressWeaponVisual creates a child once and finds it again by name on later calls. Kinds
 * without template parts get the icon shape or no model.
 */
#include "session/WeaponPicture.h"

#include <algorithm>

#include "economy/WeaponsShop.h"
#include "hole/WeaponKinds.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/ModelRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIBuild.h"
#include "session/GameManager.h"
#include "session/TemplateLibrary.h"

namespace gp {

int ChosenWeaponVariant(const WeaponKind& kind) {
    GameManager* gm = GameManager::gm;
    const WeaponsShop* shop = gm ? gm->weaponShopManager.get() : nullptr;
    // The shop counts one above the kind's row: row 0 is asked for as 1.
    return shop ? shop->ActiveVariant(kind.row + 1) : 0;
}

std::string WeaponPictureSprite(const WeaponKind& kind, int variant) {
    const TemplateSpec* t = TemplateLibrary::Find(kind.name);
    if (!t || t->parts.empty()) return {};
    // A variant outside 0 to 2 gets the plain look 0 and never reaches LookOf.
    const int look = variant >= 0 && variant < 3 ? SkinVariants::LookOf(variant) : 0;
    // The plain look keeps its old name: other pictures of the kind share it.
    const std::string mesh = "WeaponPicture_" + kind.name + (look ? "_" + std::to_string(look) : "");
    // The name is the cache key, so it must carry both kind and look; a name already in the
    // library skips the build.
    MeshLibrary& lib = MeshLibrary::Instance();
    if (!lib.Find(mesh)) lib.Register(mesh, MeshLibrary::BuildParts(SkinVariants::LookParts(t->parts, look)));
    return "model:" + mesh;
}

SkinVariants* DressWeaponVisual(GameObject* visual, const WeaponKind& kind, float size) {
    if (!visual) return nullptr;
    GameObject* look = nullptr;
    if (Transform* t = visual->transform.Find("weaponLook")) look = t->gameObject();
    if (!look) {
        const TemplateSpec* t = TemplateLibrary::Find(kind.name);
        if (!t || t->parts.empty()) return nullptr;
        glm::vec3 extent{0};
        // Measures a box centred on the origin that holds each part: offset 1 and size 2 reach out
        // to 2, so the extent is 1 * 2 + 2 = 4. The floor of 1e-3 below keeps the scale finite for
        // parts of no size.
        for (const PrimitivePart& p : t->parts) extent = glm::max(extent, glm::abs(p.offset) * 2.0f + p.size);
        const float longest = std::max({extent.x, extent.y, extent.z, 1e-3f});
        look = GameObject::Create("weaponLook", &visual->transform);
        look->transform.SetLocalScale(glm::vec3(size / longest));
        auto* r = look->AddComponent<ModelRenderer>();
        r->parts = t->parts;
        r->castShadows = false;
    }
    // Runs for a reused child too, so a pooled visual follows a changed choice in the shop.
    SkinVariants* v = SkinVariants::Dress(look);
    if (v) v->AssignSkin(ChosenWeaponVariant(kind));
    return v;
}

glm::vec4 WeaponPictureBackdrop(const WeaponKind& kind) {
    glm::vec4 c = glm::mix(kind.icon.colour, glm::vec4(1.0f), 0.55f);
    c.a = 1.0f;
    return c;
}

Image* AddWeaponPicture(const std::string& name, RectTransform* parent, const WeaponKind& kind, glm::vec2 size,
                        glm::vec2 at) {
    Image* disc = uibuild::Panel(name, parent, size, WeaponPictureBackdrop(kind), {0.5f, 0.5f}, at);
    disc->sprite = "circle";
    disc->raycastTarget = false;
    const std::string sprite = WeaponPictureSprite(kind);
    if (sprite.empty()) {
        disc->sprite = kind.icon.sprite;
        disc->color = kind.icon.colour;
        return disc;
    }
    Image* picture =
        uibuild::Panel(name + "Picture", uibuild::RectOf(disc), size * 1.05f, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 0});
    picture->sprite = sprite;
    picture->raycastTarget = false;
    return disc;
}

}  // namespace gp
