/*
 * Tracks the enabled holes, derives their colours from a fill colour, and records the look of
 * items that sink into them. The drawing side announces itself through RendererUp(), and Swallow()
 * records nothing until it has. Each recorded look carries its parts, a bounding sphere and a
 * start time on the scaled clock.
 */
#include "platform/render/HoleOpening.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/StaticReset.h"
#include "platform/core/Time.h"
#include "platform/render/ComponentRegistry.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"

namespace gp {

namespace {
ComponentRegistry<HoleOpening> g_holes;
// A count rather than a flag, so one renderer going down does not hide another.
int g_renderers = 0;
GP_ON_SHUTDOWN({ g_holes.Clear(); });
}  // namespace

namespace {
constexpr glm::vec3 kNight{0.02f, 0.02f, 0.05f};
constexpr glm::vec3 kStone{0.36f, 0.37f, 0.42f};
// The fill's hue at full strength (its brightest channel 1); none for black.
glm::vec3 HueOf(glm::vec3 c, float& strength) {
    c = glm::clamp(c, 0.0f, 1.0f);
    strength = std::max({c.r, c.g, c.b});
    return strength > 1e-3f ? c / strength : glm::vec3(0.0f);
}
}  // namespace

// Caps the fill at 0.14 and keeps 30% night colour. White gives red 0.3 * 0.02 + 0.7 * 0.14 =
// 0.104.
glm::vec3 HoleOpening::VoidColour(glm::vec3 fill) {
    float strength = 0;
    const glm::vec3 hue = HueOf(fill, strength);
    return glm::mix(kNight, hue * std::min(strength, 0.14f), 0.7f);
}

// Holds the strength between 0.3 and 0.55, so dim fills still show their hue. Black has no hue and
// leaves 35% of the stone colour.
glm::vec3 HoleOpening::WallColour(glm::vec3 fill) {
    float strength = 0;
    const glm::vec3 hue = HueOf(fill, strength);
    return glm::mix(hue * std::clamp(strength, 0.3f, 0.55f), kStone, 0.35f);
}

const std::vector<HoleOpening*>& HoleOpening::All() { return g_holes.items(); }
HoleOpening::~HoleOpening() { g_holes.Remove(this); }
void HoleOpening::OnEnable() { g_holes.Add(this); }
void HoleOpening::OnDisable() { g_holes.Remove(this); }
void HoleOpening::RendererUp(bool up) {
    g_renderers = std::max(g_renderers + (up ? 1 : -1), 0);
}
bool HoleOpening::Drawn() {
    return g_renderers > 0;
}

void HoleOpening::Swallow(const GameObject& item) {
    if (!Drawn()) return;
    const double now = Time::time();
    // Old looks are dropped here, when the next item is swallowed.
    std::erase_if(_sinking, [now](const SinkingLook& s) { return now - s.startTime > kSinkSeconds; });
    SinkingLook look;
    look.startTime = now;
    MeshLibrary& lib = MeshLibrary::Instance();
    // An inside-out box, so the first corner sets both ends.
    glm::vec3 lo(1e30f), hi(-1e30f);
    auto add = [&](const MeshEntry& e, const Material& m, const glm::mat4& world) {
        look.parts.push_back({e.id, m, world});
        // Each bit picks a side: corner 5 is +x, -y, +z. All eight are transformed because a
        // rotation can make any of them the outermost.
        for (int corner = 0; corner < 8; ++corner) {
            glm::vec3 b =
                e.bounds.center() +
                e.bounds.size() * 0.5f * glm::vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            glm::vec3 w = glm::vec3(world * glm::vec4(b, 1.0f));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    };
    for (MeshRenderer* r : item.GetComponentsInChildren<MeshRenderer>())
        if (r->isActiveAndEnabled()) add(lib.Get(r->mesh), r->material, r->transform().localToWorldMatrix());
    const Material plain;
    for (ModelRenderer* r : item.GetComponentsInChildren<ModelRenderer>())
        if (r->isActiveAndEnabled())
            if (const MeshEntry* e = lib.ForModel(*r)) add(*e, plain, r->transform().localToWorldMatrix());
    // With no parts the box is still inside out and has no usable centre.
    if (look.parts.empty()) return;
    look.centre = (lo + hi) * 0.5f;
    // Half the box's diagonal, the radius of a sphere around all parts.
    look.size = glm::length(hi - lo) * 0.5f;
    _sinking.push_back(std::move(look));
}

}  // namespace gp
