#include "session/WeaponPicture.h"

#include "hole/WeaponKinds.h"
#include "platform/render/MeshLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIBuild.h"
#include "session/TemplateLibrary.h"

namespace gp {

std::string WeaponPictureSprite(const WeaponKind& kind) {
    const TemplateSpec* t = TemplateLibrary::Find(kind.name);
    if (!t || t->parts.empty()) return {};
    const std::string mesh = "WeaponPicture_" + kind.name;
    MeshLibrary& lib = MeshLibrary::Instance();
    if (!lib.Find(mesh)) lib.Register(mesh, MeshLibrary::BuildParts(t->parts));
    return "model:" + mesh;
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
