/*
 * Turns weapon stock, power and path length into the march's pacing, and works out its arcs. The
 * volley count and the walking time are the two inputs of FireRate, so they are needed before it.
 * No function keeps state between calls.
 */
#include "march/MarchMath.h"

#include <algorithm>
#include <cmath>

#include "hole/WeaponKinds.h"
#include "platform/core/Log.h"

namespace gp {

// With perVolley 5 and onePerWeapon set, 12 weapons make 2 volleys plus one for the last 2, while
// 11 leave a single weapon that adds none.
int MarchMath::GetWeaponCount(const std::vector<int>& counts) {
    int total = 0;
    for (size_t row = 0; row < counts.size(); ++row) {
        int c = std::max(0, counts[row]);
        const WeaponKind::March& m = WeaponKinds::Row(static_cast<int>(row)).march;
        const int per = std::max(1, m.perVolley);
        total += c / per + (m.onePerWeapon && c % per >= 2 ? 1 : 0);
    }
    return total;
}

int MarchMath::StepsOfTen(float distance) {
    if (!(distance > 0)) return 0;
    // The small addend keeps 29.99999, a rounding error short of 30, at 3 steps instead of 2.
    return static_cast<int>(std::floor(distance / 10.0f + 1e-5f));
}

float MarchMath::DistanceToMove(bool shouldWin, float span, int power, int required) {
    if (shouldWin) return span;
    if (required <= 0) {
        Log::Warning("March: no power target for this level; the march covers the whole path");
        return span;
    }
    float share = std::clamp(static_cast<float>(power) / static_cast<float>(required), 0.0f, 1.0f);
    // Power 30 of 120 over a span of 200 gives 50; power above the target is capped at the full
    // span.
    return span * share;
}

float MarchMath::TimeToReachEnd(float finalTarget, float stickmanZ, float speed) {
    if (!(speed > 0) || !std::isfinite(speed)) return kMinTimeToReachEnd;
    // Measured to 20 units short of the target: from 0 to 120 at speed 8 it is 12.5 seconds.
    float t = (finalTarget - 20.0f - stickmanZ) / speed;
    if (!std::isfinite(t)) return kMinTimeToReachEnd;
    return std::max(t, kMinTimeToReachEnd);
}

float MarchMath::FireRate(float timeToReachEnd, int volleys) {
    float t = std::max(timeToReachEnd, kMinTimeToReachEnd);
    if (volleys <= 0) return t;
    // A 10-second walk with 4 volleys fires every 2.5 seconds; 1000 volleys would give 0.01, which
    // is raised to 0.05.
    return std::clamp(t / static_cast<float>(volleys), kMinFireRate, t);
}

glm::vec3 MarchMath::ArcPoint(const glm::vec3& a, const glm::vec3& b, float height, float k) {
    k = std::isfinite(k) ? std::clamp(k, 0.0f, 1.0f) : 1.0f;
    glm::vec3 p = a + (b - a) * k;
    // The factor 4k(1 - k) is 0 at both ends and 1 halfway, so height 5 adds 3.75 at k = 0.25.
    p.y += height * 4.0f * k * (1.0f - k);
    return p;
}

MarchMath::Launch MarchMath::ProjectileMotion(const glm::vec3& p, const glm::vec3& land, float angleDegrees, float g,
                                              float defaultFlipTime) {
    Launch out;
    glm::vec2 d(land.x - p.x, land.z - p.z);
    float range = std::sqrt(d.x * d.x + d.y * d.y);
    if (range < 1e-15f) {
        out.headingDegrees = 0;
    } else {
        float c = std::clamp(d.y / range, -1.0f, 1.0f);
        float deg = std::acos(c) * 57.29578f;
        // acos yields only 0 to 180 degrees, so the side of the target supplies the sign.
        out.headingDegrees = p.x < land.x ? deg : -deg;
    }
    float theta = angleDegrees * 0.017453292f;
    float cosT = std::cos(theta), tanT = std::tan(theta);
    float denom = p.y - land.y + range * tanT;
    // Straight up (cos 0), no gravity, nothing to cross, or a target the angle
    // cannot reach (square root of a negative): no arc.
    if (!(g > 0) || !(std::abs(cosT) > 1e-6f) || !(range > 1e-6f) || !(denom > 1e-6f) || !std::isfinite(denom)) {
        Log::Warning("March: no ballistic arc to that point at " + std::to_string(angleDegrees) + " degrees");
        return out;
    }
    // At 45 degrees on level ground, range 10 and g 10 give a speed of 10 and a flight of about
    // 1.41 seconds.
    float v = (1.0f / cosT) * std::sqrt(g * 0.5f * range * range / denom);
    glm::vec3 local(0, v * std::sin(theta), v * cosT);
    float h = out.headingDegrees * 0.017453292f;
    out.velocity = {local.z * std::sin(h), local.y, local.z * std::cos(h)};
    float horizontal = std::sqrt(out.velocity.x * out.velocity.x + out.velocity.z * out.velocity.z);
    if (!(horizontal > 1e-6f)) return out;
    out.reachable = true;
    out.flightTime = range / horizontal;
    float flips = defaultFlipTime > 0 ? std::nearbyint(out.flightTime / defaultFlipTime) : 1.0f;
    // Whole flips fill the flight exactly: 1.41 seconds at 0.5 per flip rounds to 3 flips of 0.47.
    out.flips = std::max(1, static_cast<int>(flips));
    out.adjustedFlipTime = out.flightTime / static_cast<float>(out.flips);
    return out;
}

}  // namespace gp
