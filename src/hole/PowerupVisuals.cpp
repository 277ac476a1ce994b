#include "hole/PowerupVisuals.h"

#include <algorithm>
#include <cmath>

#include "hole/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace gp {

namespace {
constexpr glm::vec4 kMagnetBlue{0.35f, 0.7f, 1.0f, 0.22f};
constexpr glm::vec4 kMagnetRim{0.55f, 0.85f, 1.0f, 0.55f};
constexpr glm::vec4 kTrail{0.4f, 1.0f, 0.95f, 0.5f};

MeshRenderer* FlatDisc(const char* name, Transform* parent, glm::vec4 colour, int queue) {
    GameObject* go = GameObject::Create(name, parent);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = "Cylinder";
    r->material.color = colour;
    r->material.transparent = true;
    r->material.unlit = true;
    r->material.renderQueue = queue;
    r->castShadows = false;
    return r;
}
float HoleRadius(const PlayerController& pc) {
    GameObject* v = pc.visuals.get();
    return 0.5f * (v ? v->transform.localScale.x : pc.scale);
}
}  // namespace

void MagnetRing::Update() {
    PlayerController* pc = hole.get();
    if (!pc) return;
    // The reach the magnet scan uses, in world units, drawn on the ground.
    const float size = 2 * HoleRadius(*pc);
    const float reach = pc->overlapSphereRadius + pc->magnetBasePercent * size;
    _phase = std::fmod(_phase + Time::deltaTime() * 2.5f, 6.2831853f);
    const float pulse = 1.0f + 0.04f * std::sin(_phase);
    const glm::vec3 parent = transform().parent() ? transform().parent()->lossyScale() : glm::vec3(1);
    const float sx = parent.x != 0 ? 1 / parent.x : 1, sz = parent.z != 0 ? 1 / parent.z : 1;
    if (MeshRenderer* d = disc.get()) {
        d->transform().localScale = {2 * reach * sx * pulse, 0.002f, 2 * reach * sz * pulse};
        d->transform().localPosition = {0, 0.004f, 0};
    }
    if (MeshRenderer* r = rim.get()) {
        const float inner = 2 * reach * (0.92f + 0.08f * (0.5f + 0.5f * std::sin(_phase * 2)));
        r->transform().localScale = {inner * sx, 0.001f, inner * sz};
        r->transform().localPosition = {0, 0.006f, 0};
    }
}

void SpeedTrail::Update() {
    PlayerController* pc = hole.get();
    const float dt = Time::deltaTime();
    for (Disc& d : _discs) {
        d.age += dt;
        const float k = std::clamp(1 - d.age / life, 0.0f, 1.0f);
        if (MeshRenderer* r = d.renderer.get()) {
            r->material.color.a = kTrail.a * k;
            r->transform().localScale = {2 * d.radius * (0.4f + 0.6f * k), 0.002f, 2 * d.radius * (0.4f + 0.6f * k)};
        }
    }
    auto gone = [this](const Disc& d) {
        if (d.age < life && d.go) return false;
        if (GameObject* g = d.go.get()) GameObject::Destroy(g);
        return true;
    };
    _discs.erase(std::remove_if(_discs.begin(), _discs.end(), gone), _discs.end());
    if (!on || !pc) return;
    _sinceLast += dt;
    if (_sinceLast < every) return;
    _sinceLast = 0;
    Disc d;
    d.radius = HoleRadius(*pc) * 0.9f;
    MeshRenderer* r = FlatDisc("speedTrailDisc", nullptr, kTrail, 3001);
    glm::vec3 p = pc->transform().position();
    r->transform().localPosition = {p.x, 0.003f, p.z};
    r->transform().localScale = {2 * d.radius, 0.002f, 2 * d.radius};
    d.go = r->gameObject();
    d.renderer = r;
    _discs.push_back(d);
}

SpeedTrail* BuildPowerupVisuals(PlayerController& pc) {
    if (GameObject* vfx = pc.magnetVFX.get()) {
        auto* ring = vfx->AddComponent<MagnetRing>();
        ring->hole = &pc;
        ring->disc = FlatDisc("magnetReach", &vfx->transform, kMagnetBlue, 3002);
        ring->rim = FlatDisc("magnetRim", &vfx->transform, kMagnetRim, 3003);
    }
    auto* trail = pc.gameObject()->AddComponent<SpeedTrail>();
    trail->hole = &pc;
    return trail;
}

}  // namespace gp
