#pragma once
// How a hole skin looks and what it gives: the model on the rim, the fill's
// animated material, the ring, and the perks of wearing it from the shop.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.h"

namespace gp {

class HoleOpening;
class MeshRenderer;
class Transform;

// Perks of the worn shop skin (sizePerk is carried but never applied).
struct SkinPerks {
    float sizePerk = 0, powerPerk = 0, timerPerk = 0, speedPerk = 0;
};

enum class FillAnimation { None, Pulse, Cycle, Flicker };

// The hole's inner fill: two colours and how it moves between them.
struct HoleMaterial {
    glm::vec4 fill{0.05f, 0.03f, 0.12f, 1};
    glm::vec4 fill2{0.05f, 0.03f, 0.12f, 1};
    FillAnimation animation = FillAnimation::None;
    float speed = 1;  // cycles per second
    glm::vec4 rim{0.98f, 0.98f, 1, 1};
};

struct HoleSkinLook {
    std::string model;  // "HoleSkins/<model>" under assets/models; empty: none
    HoleMaterial holeMat;
    glm::vec4 ring{1, 1, 1, 1};
    float spin = 0;  // the rim model turns this many degrees a second
};

// "#rrggbb" or "#rrggbbaa"; false (out untouched) otherwise.
bool ParseSkinColour(const std::string& s, glm::vec4& out);

// Animates a skin's fill on a hole opening, a mesh (the stands), or both,
// and turns the rim model.
class SkinFillAnimator : public Component {
public:
    HoleMaterial material;
    Ref<HoleOpening> opening;
    Ref<MeshRenderer> disc;
    Ref<GameObject> model;
    float spin = 0;
    // The colour of the fill `t` seconds in.
    static glm::vec4 FillAt(const HoleMaterial& m, double t);
    void Apply(double t);
    void Update() override;
};

// A model for the skin's rim under `parent`, or null when the skin has none or
// its model file is missing (the default look stays).
GameObject* SpawnSkinModel(const HoleSkinLook& look, Transform* parent);
// A stand for the skin outside play (the shop's preview, the end-of-level
// hole): a disc of the fill, the ring and the rim model, one unit across.
GameObject* SpawnSkinStand(const std::string& name, const HoleSkinLook& look, bool defaultRing, Transform* parent);

}  // namespace gp
