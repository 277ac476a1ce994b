/*
 * Draws the magnet field and the speed trail as flat, unlit, transparent shapes sized from the
 * hole's current radius. BuildPowerupVisuals wires both to the hole. The field then moves and
 * recolours a fixed set of renderers every Update, while the trail creates a new object per disc
 * and destroys it once its life is over. Nothing is dropped until the owner of the returned trail
 * sets its `on`.
 */
#include "hole/PowerupVisuals.h"

#include <algorithm>
#include <cmath>

#include "hole/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"

namespace gp {

namespace {
// The alphas here are peaks that Update scales down: the boundary swings between 0.2 and 0.4, the
// glow between 0.3 and 0.5.
constexpr glm::vec4 kFieldBoundary{0.45f, 0.8f, 1.0f, 0.4f};
constexpr glm::vec4 kFieldRipple{0.55f, 0.9f, 1.0f, 0.6f};
constexpr glm::vec4 kFieldGlow{0.4f, 0.85f, 1.0f, 0.5f};
constexpr glm::vec4 kTrail{0.4f, 1.0f, 0.95f, 0.5f};
constexpr float kTau = 6.2831853f;

MeshRenderer* FlatDisc(const char* name, Transform* parent, glm::vec4 colour, int queue,
                       const char* mesh = "Cylinder") {
    GameObject* go = GameObject::Create(name, parent);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material.color = colour;
    r->material.transparent = true;
    r->material.unlit = true;
    r->material.renderQueue = queue;
    r->castShadows = false;
    return r;
}
// A thin flat ring of outer radius 0.5, so a renderer's scale is its diameter.
const char* ThinRing() {
    // Looked up by name on every call, so all users share one registered mesh and it is built
    // again only if the library no longer has it.
    static const char* const kName = "MagnetFieldRing";
    MeshLibrary& lib = MeshLibrary::Instance();
    if (!lib.Find(kName)) lib.Register(kName, MeshBuilder::Annulus(0.47f, 0.5f, 64));
    return kName;
}
const char* GlowRing() {
    static const char* const kName = "MagnetFieldGlow";
    MeshLibrary& lib = MeshLibrary::Instance();
    if (!lib.Find(kName)) lib.Register(kName, MeshBuilder::Annulus(0.4f, 0.5f, 64));
    return kName;
}
float HoleRadius(const PlayerController& pc) {
    // Half the visual's x scale, which takes the visual to be one unit wide; without a visual the
    // controller's own scale stands in.
    GameObject* v = pc.visuals.get();
    return 0.5f * (v ? v->transform.localScale().x : pc.scale);
}
// `inverseScale` cancels the parent's scale so that `diameter` is in world units: under a parent
// scaled by 2, a diameter of 6 becomes a local scale of 3. `y` is not corrected this way.
void PlaceFlat(MeshRenderer* r, float diameter, glm::vec2 inverseScale, float y) {
    r->transform().SetLocalScale({diameter * inverseScale.x, 1, diameter * inverseScale.y});
    r->transform().SetLocalPosition({0, y, 0});
}
}  // namespace

float MagnetRing::RippleAt(float phase, int i) {
    // Evenly spaced runs, each from the reach (1) in to the rim (0).
    float t = std::fmod(phase + static_cast<float>(i) / kRipples, 1.0f);
    // fmod keeps the sign of its input, so a negative phase needs a whole run added to land in
    // 0..1. For phase 0.5 and ripple 1, t is 0.83 and the result 0.17, close to the rim.
    if (t < 0) t += 1;
    return 1 - t;
}

// Zero at both ends, which hides the jump when a ripple leaves the rim and starts again at the
// reach. The clamp also removes the tiny negative sine that rounding gives at 1.
float MagnetRing::RippleAlpha(float at) {
    // Fades in at the reach and out at the rim, brightest on the way.
    return std::clamp(std::sin(at * 3.14159265f), 0.0f, 1.0f);
}

void MagnetRing::Update() {
    PlayerController* pc = hole.get();
    if (!pc) return;
    // The reach the magnet scan uses, in world units, drawn on the ground.
    const float radius = HoleRadius(*pc);
    // The percentage applies to the hole's diameter: radius 1, sphere 1.5 and percent 0.25 give
    // 1.5 + 0.5 = 2. The floor of 1.2 radii keeps the boundary outside the rim.
    const float reach = std::max(pc->overlapSphereRadius + pc->magnetBasePercent * 2 * radius, radius * 1.2f);
    _phase = std::fmod(_phase + Time::deltaTime() / kRippleSeconds, 1.0f);
    const glm::vec3 parent = transform().parent() ? transform().parent()->lossyScale() : glm::vec3(1);
    // A parent flattened to zero on an axis would divide by zero, so that axis goes uncorrected.
    const glm::vec2 inv{parent.x != 0 ? 1 / parent.x : 1, parent.z != 0 ? 1 / parent.z : 1};
    if (MeshRenderer* b = boundary.get()) {
        PlaceFlat(b, 2 * reach, inv, 0.004f);
        b->material.color.a = kFieldBoundary.a * (0.75f + 0.25f * std::sin(_phase * kTau));
    }
    for (int i = 0; i < kRipples; ++i) {
        MeshRenderer* r = ripples[i].get();
        if (!r) continue;
        const float at = RippleAt(_phase, i);
        // Each ripple lies 0.001 above the one before, so overlapping rings do not share a plane.
        PlaceFlat(r, 2 * (radius + (reach - radius) * at), inv, 0.005f + 0.001f * static_cast<float>(i));
        r->material.color.a = kFieldRipple.a * RippleAlpha(at);
    }
    if (MeshRenderer* g = glow.get()) {
        // The mesh's inner edge is at 0.8 of its outer one, so at 1.3 radii the glow spans 1.04 to
        // 1.3 radii and stays just off the opening.
        PlaceFlat(g, 2 * radius * 1.3f, inv, 0.009f);
        g->material.color.a = kFieldGlow.a * (0.8f + 0.2f * std::sin(_phase * 2 * kTau));
    }
}

void SpeedTrail::Update() {
    PlayerController* pc = hole.get();
    const float dt = Time::deltaTime();
    const glm::vec3 at = pc ? pc->transform().position() : glm::vec3(0);
    const float rim = pc ? HoleRadius(*pc) : 0.0f;
    // Runs before the `on` check, so discs already laid keep fading after the powerup ends or the
    // hole is gone.
    for (Disc& d : _discs) {
        d.age += dt;
        const float k = std::clamp(1 - d.age / life, 0.0f, 1.0f);
        if (MeshRenderer* r = d.renderer.get()) {
            // Never over the opening: a disc shows only as the hole leaves it behind.
            const glm::vec3 p = r->transform().localPosition();
            const float gap = glm::length(glm::vec2(p.x - at.x, p.z - at.z));
            // Hidden up to one hole radius from the centre, full from two on: with rim 1, a gap of
            // 1.5 gives 0.5.
            const float clear = rim > 0 ? std::clamp((gap - rim) / rim, 0.0f, 1.0f) : 1.0f;
            r->material.color.a = kTrail.a * k * clear;
            r->transform().SetLocalScale({2 * d.radius * (0.4f + 0.6f * k), 0.002f, 2 * d.radius * (0.4f + 0.6f * k)});
        }
    }
    auto gone = [this](const Disc& d) {
        // A disc also leaves the list when its object was destroyed elsewhere; only a living
        // object is destroyed here.
        if (d.age < life && d.go) return false;
        if (GameObject* g = d.go.get()) GameObject::Destroy(g);
        return true;
    };
    _discs.erase(std::remove_if(_discs.begin(), _discs.end(), gone), _discs.end());
    if (!on || !pc) return;
    _sinceLast += dt;
    if (_sinceLast < every) return;
    // Starts again from zero instead of carrying the excess over, so a long frame lays one disc,
    // not several.
    _sinceLast = 0;
    Disc d;
    d.radius = HoleRadius(*pc) * 0.9f;
    // No parent, so the disc stays put while the hole moves on. It is born with alpha 0 because it
    // lies right under the hole; later Updates reveal it.
    MeshRenderer* r = FlatDisc("speedTrailDisc", nullptr, glm::vec4(glm::vec3(kTrail), 0), 3001);
    glm::vec3 p = pc->transform().position();
    r->transform().SetLocalPosition({p.x, 0.003f, p.z});
    r->transform().SetLocalScale({2 * d.radius, 0.002f, 2 * d.radius});
    d.go = r->gameObject();
    d.renderer = r;
    _discs.push_back(d);
}

SpeedTrail* BuildPowerupVisuals(PlayerController& pc) {
    if (GameObject* vfx = pc.magnetVFX.get()) {
        auto* ring = vfx->AddComponent<MagnetRing>();
        ring->hole = &pc;
        ring->boundary = FlatDisc("magnetReach", &vfx->transform, kFieldBoundary, 3002, ThinRing());
        // Ripples take queues 3003 to 3005, just below the glow's 3006; raising kRipples would
        // make them collide.
        for (int i = 0; i < MagnetRing::kRipples; ++i)
            ring->ripples[i] = FlatDisc("magnetRipple", &vfx->transform, kFieldRipple, 3003 + i, ThinRing());
        ring->glow = FlatDisc("magnetRim", &vfx->transform, kFieldGlow, 3006, GlowRing());
    }
    auto* trail = pc.gameObject()->AddComponent<SpeedTrail>();
    trail->hole = &pc;
    return trail;
}

}  // namespace gp
