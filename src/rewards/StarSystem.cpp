#include "rewards/StarSystem.h"

#include "services/ABTest.h"

namespace gp {

void StarSystem::Init() {
    currentStarsEarned = 0;
    if (ABTest::instance)
        percentForStars = {ABTest::instance->star_system_percent_1, ABTest::instance->star_system_percent_2,
                           ABTest::instance->star_system_percent_3};
}

void StarSystem::UpdateStars(int stars) {
    if (stars > currentStarsEarned) currentStarsEarned = stars;
}

}  // namespace gp
