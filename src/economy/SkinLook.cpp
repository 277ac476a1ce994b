/*
 * Turns a skin's look into what is seen: colour text becomes a vector, and a time plus a material
 * becomes a fill colour. Each frame the animator's Update pushes that colour to whichever targets
 * are set, a hole opening, a stand's disc or both, and then turns the rim model. A stand is built
 * from a disc, a ring and an optional model, and is wired to its own animator, which holds a copy
 * of the material.
 */
#include "economy/SkinLook.h"

#include <cmath>

#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/HoleOpening.h"
#include "platform/render/MeshRenderer.h"

namespace gp {

bool ParseSkinColour(const std::string& s, glm::vec4& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float c[4] = {0, 0, 0, 1};
    // i steps over digit pairs, which sit at i + 1 and i + 2 behind the '#', so i / 2 is the
    // channel. "#ff8000" gives 1, 128/255 and 0, and alpha keeps its preset 1.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int v = 0;
        for (size_t k = 1; k <= 2; ++k) {
            const char ch = s[i + k];
            int d = ch >= '0' && ch <= '9'   ? ch - '0'
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                             : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        c[i / 2] = static_cast<float>(v) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

namespace {
// Only the fraction of h counts, so hues wrap: 0 gives red, 1/3 green, 2/3 blue. The clamp cuts
// the ramps, which run from -2 to 2, to flat tops and floors.
glm::vec3 Hue(float h) {
    h = h - std::floor(h);
    const float r = std::fabs(h * 6 - 3) - 1, g = 2 - std::fabs(h * 6 - 2), b = 2 - std::fabs(h * 6 - 4);
    return glm::clamp(glm::vec3(r, g, b), 0.0f, 1.0f);
}
}  // namespace

glm::vec4 SkinFillAnimator::FillAt(const HoleMaterial& m, double t) {
    const double phase = t * static_cast<double>(m.speed);
    switch (m.animation) {
        case FillAnimation::None:
            return m.fill;
        case FillAnimation::Pulse: {
            // The sine is shifted into 0..1, so a pulse starts halfway between the two colours at
            // t = 0.
            const float f = 0.5f + 0.5f * static_cast<float>(std::sin(phase * 6.283185307));
            return glm::mix(m.fill, m.fill2, f);
        }
        case FillAnimation::Cycle: {
            // Through the rainbow, kept as dark as fill2 says.
            const glm::vec3 h = Hue(static_cast<float>(phase - std::floor(phase)));
            return {glm::mix(glm::vec3(m.fill), h * glm::vec3(m.fill2), 0.7f), m.fill.a};
        }
        case FillAnimation::Flicker: {
            const int step = static_cast<int>(std::floor(phase * 4));
            // Four steps per cycle. The product modulo 5 runs 0, 4, 3, 2, 1, so f jumps to 1 and
            // falls by quarters before repeating, the same on every run.
            const float f = ((step * 7919) % 5) / 4.0f;
            return glm::mix(m.fill, m.fill2, f);
        }
    }
    return m.fill;
}

void SkinFillAnimator::Apply(double t) {
    const glm::vec4 c = FillAt(material, t);
    if (HoleOpening* o = opening.get()) {
        o->shaftColor = c;
        o->rimColor = material.rim;
    }
    // A stand reads as a hole too: its disc is the dark the hole falls into.
    if (MeshRenderer* d = disc.get()) d->material.color = glm::vec4(HoleOpening::VoidColour(glm::vec3(c)), c.a);
}

void SkinFillAnimator::Update() {
    Apply(Time::time());
    if (GameObject* m = model.get(); m && spin != 0) {
        glm::vec3 e = m->transform.localEulerAngles();
        e.y += spin * Time::deltaTime();
        m->transform.SetLocalEulerAngles(e);
    }
}

GameObject* SpawnSkinModel(const HoleSkinLook& look, Transform* parent) {
    if (look.model.empty()) return nullptr;
    const std::string path = "HoleSkins/" + look.model;
    // Checked before anything is created, so a missing model leaves no empty object under the
    // parent.
    if (!Assets::ReadText("models/" + path + ".json")) {
        Log::Warning("Hole skin model \"" + path + "\" is missing; the hole keeps its default look");
        return nullptr;
    }
    GameObject* go = GameObject::Create("skin_" + look.model, parent);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = path;
    r->castShadows = false;
    return go;
}

GameObject* SpawnSkinStand(const std::string& name, const HoleSkinLook& look, bool defaultRing, Transform* parent) {
    GameObject* stand = GameObject::Create(name, parent);
    GameObject* discGo = GameObject::Create(name + "Fill", &stand->transform);
    discGo->transform.SetLocalScale({0.95f, 0.01f, 0.95f});
    auto* disc = discGo->AddComponent<MeshRenderer>();
    disc->mesh = "Cylinder";
    disc->castShadows = false;
    GameObject* ringGo = GameObject::Create(name + "Ring", &stand->transform);
    // The torus is fat; flattened and widened it frames the disc.
    ringGo->transform.SetLocalScale(defaultRing ? glm::vec3(1.3f, 0.2f, 1.3f) : glm::vec3(1.38f, 0.45f, 1.38f));
    auto* ring = ringGo->AddComponent<MeshRenderer>();
    ring->mesh = "Torus";
    ring->castShadows = false;
    // Set once here: Apply recolours the disc but not this ring.
    ring->material.color = defaultRing ? look.holeMat.rim : look.ring;
    auto* anim = stand->AddComponent<SkinFillAnimator>();
    anim->material = look.holeMat;
    anim->disc = disc;
    anim->spin = look.spin;
    if (GameObject* model = SpawnSkinModel(look, &stand->transform)) anim->model = model;
    // Colours the disc at once, so it doesn't show the mesh's default colour before the first
    // Update.
    anim->Apply(0);
    return stand;
}

}  // namespace gp
