#pragma once
// A weapon kind's picture: its template's 3D parts, rendered once into the
// model icon atlas ("model:" sprites) and shown on a disc of the kind's colour.
#include <glm/glm.hpp>
#include <string>

namespace gp {

class GameObject;
class Image;
class RectTransform;
class SkinVariants;
struct WeaponKind;

// The card the weapon shop has chosen for the kind (0 without a shop).
int ChosenWeaponVariant(const WeaponKind& kind);

// The sprite naming the kind's picture in the look of card `variant`;
// registers its mesh on first use. Empty when the kind has no template with parts.
std::string WeaponPictureSprite(const WeaponKind& kind, int variant = 0);

// Gives a finale's stand-in `visual` the kind's model in its chosen look, its
// longest side `size` long, once per object (pooled visuals keep theirs and
// only change look). Null, and nothing changed, when the kind has no model.
SkinVariants* DressWeaponVisual(GameObject* visual, const WeaponKind& kind, float size);

// The disc behind the picture: the kind's colour, lightened so the model's
// dark metal stands out on it.
glm::vec4 WeaponPictureBackdrop(const WeaponKind& kind);

// A disc of the kind's colour named `name` with the picture on it; returns
// the disc. A kind without a picture shows the disc in its icon shape.
Image* AddWeaponPicture(const std::string& name, RectTransform* parent, const WeaponKind& kind, glm::vec2 size,
                        glm::vec2 at);

}  // namespace gp
