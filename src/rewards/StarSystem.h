#pragma once
// Stars per level from the power reached (only while the star system is on).
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class StarSystem : public Component {
public:
    std::vector<int> percentForStars{30, 60, 100};
    int currentStarsEarned = 0;
    int previouslyEarnedStars = 0;

    void Init();
    void UpdateStars(int stars);
    bool HasImprovedScore() const { return currentStarsEarned > previouslyEarnedStars; }
};

}  // namespace gp
