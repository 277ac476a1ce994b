#pragma once
// One repeated piece of the march path: its gates and the enemies on it.
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class EnemyStickman;
class Multiplier;

class PathSection : public Component {
public:
    std::vector<Ref<EnemyStickman>> enemies, immuneEnemies;
    std::vector<Ref<Multiplier>> multipliers;

    // The first half of the candidates (index n div 2 included) always, the rest by a coin toss.
    void MakeImmune();
};

}  // namespace gp
