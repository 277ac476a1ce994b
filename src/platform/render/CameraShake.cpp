/*
 * Keeps a short list of timed kicks and turns their summed, fading strength into an offset matrix
 * for the drawn view. Kick() adds entries on the unscaled clock, and ViewOffset() asks Strength()
 * for the sway left at the given time. Callers must pass times from that same clock.
 */
#include "platform/render/CameraShake.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/core/StaticReset.h"
#include "platform/core/Time.h"
#include "platform/render/HoleOpening.h"

namespace gp {

namespace {
struct Kick {
    double start;
    float strength, seconds;
};
std::vector<Kick> g_kicks;
GP_ON_SHUTDOWN({ g_kicks.clear(); });
constexpr size_t kMaxKicks = 8;
constexpr float kMaxStrength = 0.5f;  // world units: a shake, never a jump
}  // namespace

void CameraShake::Kick(float strength, float seconds) {
    // Written as negated comparisons so that NaN is refused too.
    if (!HoleOpening::Drawn() || !(strength > 0) || !(seconds > 0)) return;
    const double now = Time::unscaledTime();
    // Finished kicks go first, so the cap below drops the oldest kick only when eight are still
    // running.
    std::erase_if(g_kicks, [now](const auto& k) { return now - k.start >= k.seconds; });
    if (g_kicks.size() >= kMaxKicks) g_kicks.erase(g_kicks.begin());
    g_kicks.push_back({now, std::min(strength, kMaxStrength), seconds});
}

float CameraShake::Strength(double now) {
    float s = 0;
    for (const auto& k : g_kicks) {
        float left = 1.0f - static_cast<float>(now - k.start) / k.seconds;
        // Halfway through, a kick of 0.4 gives 0.4 * 0.5 * 0.5 = 0.1. A kick that starts after
        // `now` has left > 1 and is skipped.
        if (left > 0 && left <= 1) s += k.strength * left * left;  // eases out
    }
    return std::min(s, kMaxStrength);
}

glm::mat4 CameraShake::ViewOffset(double now) {
    float s = Strength(now);
    if (s <= 0) return glm::mat4(1.0f);
    // Sines of unrelated frequencies: a sway that never repeats in a shake's life.
    const float t = static_cast<float>(now);
    glm::vec3 off(std::sin(t * 47.0f) + 0.5f * std::sin(t * 83.0f + 1.3f),
                  std::sin(t * 59.0f + 0.7f) + 0.5f * std::sin(t * 97.0f + 2.1f), 0.0f);
    float roll = s * 2.5f * std::sin(t * 41.0f + 0.4f);  // degrees
    glm::mat4 m = glm::rotate(glm::mat4(1.0f), glm::radians(roll), glm::vec3(0, 0, 1));
    return glm::translate(m, -off * (s * 0.5f));
}

void CameraShake::Reset() {
    g_kicks.clear();
}

}  // namespace gp
