#pragma once
// The march's numbers, kept apart from the scene so they can be checked
// alone: how far the stickman gets, how many volleys it fires, how often,
// and the arcs its throws and launched projectiles fly on.
#include <glm/glm.hpp>
#include <vector>

namespace gp {

struct MarchMath {
    // Volleys the collected weapons make, from per-row counts in weapon-table
    // order: a row spends its volley size at a time, and a one-visual-per-weapon
    // row fires its last few (two or more) as one more volley.
    static int GetWeaponCount(const std::vector<int>& counts);
    // Whole 10-unit steps inside `distance` (0 for none or a negative one).
    static int StepsOfTen(float distance);
    // Walkable distance: the whole span on a win, else the power's share of it.
    // A target of 0 or less counts as reached (it would divide by zero).
    static float DistanceToMove(bool shouldWin, float span, int power, int required);

    // The shortest walk a march is given, and the quickest volley interval:
    // a march that ends at once would fire its whole stock in one frame.
    static constexpr float kMinTimeToReachEnd = 1.0f;
    static constexpr float kMinFireRate = 0.05f;
    // Seconds of walking before the stop, kept at least kMinTimeToReachEnd.
    static float TimeToReachEnd(float finalTarget, float stickmanZ, float speed);
    // Seconds between volleys; with no volleys, the whole walk.
    static float FireRate(float timeToReachEnd, int volleys);

    // A point of a jump from a to b peaking `height` above the straight line, k in [0, 1].
    static glm::vec3 ArcPoint(const glm::vec3& a, const glm::vec3& b, float height, float k);

    struct Launch {
        bool reachable = false;  // false: no ballistic arc at this angle; velocity is zero
        glm::vec3 velocity{0.0f};
        float flightTime = 0;
        float headingDegrees = 0;
        int flips = 0;
        float adjustedFlipTime = 0;
    };
    // A ballistic launch from p landing on `land` at `angleDegrees` above the
    // horizontal under gravity of length g.
    static Launch ProjectileMotion(const glm::vec3& p, const glm::vec3& land, float angleDegrees, float g,
                                   float defaultFlipTime);
};

}  // namespace gp
