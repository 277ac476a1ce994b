/*
 * Makes some of a section's enemies immune: of 6 candidates, indexes 0 to 3 are certain, 4 and 5
 * are chance.
 */
#include "march/PathSection.h"

#include "march/EnemyStickman.h"
#include "util/Utils.h"

namespace gp {

void PathSection::MakeImmune() {
    const size_t n = immuneEnemies.size();
    if (n == 0) return;
    for (size_t i = 0; i < n; ++i) {
        EnemyStickman* e = immuneEnemies[i].get();
        if (!e) continue;
        if (i <= n / 2 || Utils::HasPercentChance(50)) e->isImmune = true;
    }
}

}  // namespace gp
