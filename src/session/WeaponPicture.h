#pragma once
// A weapon kind's picture: its template's 3D parts, rendered once into the
// model icon atlas ("model:" sprites) and shown on a disc of the kind's colour.
#include <glm/glm.hpp>
#include <string>

namespace gp {

class Image;
class RectTransform;
struct WeaponKind;

// The sprite naming the kind's picture; registers its mesh on first use.
// Empty when the kind has no template with parts.
std::string WeaponPictureSprite(const WeaponKind& kind);

// The disc behind the picture: the kind's colour, lightened so the model's
// dark metal stands out on it.
glm::vec4 WeaponPictureBackdrop(const WeaponKind& kind);

// A disc of the kind's colour named `name` with the picture on it; returns
// the disc. A kind without a picture shows the disc in its icon shape.
Image* AddWeaponPicture(const std::string& name, RectTransform* parent, const WeaponKind& kind, glm::vec2 size,
                        glm::vec2 at);

}  // namespace gp
