#pragma once
// The level's sky, fog and boss-battle props, chosen per level.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

struct EnvironmentData {
    std::string material;  // sky material name
    glm::vec4 fogColor{1};
    std::vector<Ref<GameObject>> props;  // shown only in the boss battle
};

class EnvironmentHandler : public Component {
public:
    std::vector<EnvironmentData> _environmentOptions;
    int _currentEnvironmentIndex = -1;
    std::string skyMaterial;
    glm::vec4 fogColor{1};

    const EnvironmentData* current() const;
    void InitEnvironment();
    void EnableEnvironmentForBoss();
    void SeparateEnvironment();
};

}  // namespace gp
