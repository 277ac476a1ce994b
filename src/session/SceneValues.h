#pragma once
// The designer's numbers of the level scene (assets/scene/level.json): power
// targets, rewards, march sections, hole speed, ground and sky looks. Every
// value has a default; a bad one is logged and the default kept. The numbers
// GameManager also keeps start from SceneDefaults and the hole's speed from
// PlayerController::kBaseSpeed, so a component made without the scene starts
// where the scene would.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "hole/PlayerController.h"
#include "session/SceneDefaults.h"

namespace gp {

class GameManager;
class LevelManager;
class EnvironmentHandler;

struct EnvironmentOption {
    std::string material;  // sky material
    glm::vec4 fogColor{1.0f};
    std::vector<std::string> props;  // templates shown only in the boss battle
};

struct SceneValues {
    std::vector<int> powerRequiredList{60, 65, 70, 75, 80, 85, 90, 90, 90, 90};  // percent, per pattern index
    std::vector<int> eolSectionData{3, 3, 4, 4, 5, 5, 6, 6, 7, 7};
    std::vector<int> rewardsList{800, 1000, 1200, 1200, 1300, 1400, 1500, 2000, 2250, 2500};
    std::vector<int> bonusLevelHoleSizeLevels{4};
    int level0_reward = SceneDefaults::level0_reward;
    float level0_multiplier = SceneDefaults::level0_multiplier;
    float playerHoleSizeUpThreshold = SceneDefaults::playerHoleSizeUpThreshold;
    int timerPowerupValue = SceneDefaults::timerPowerupValue;
    float speedPowerupValue = SceneDefaults::speedPowerupValue;
    float reviveTimer = SceneDefaults::reviveTimer;
    bool isFuelBased = SceneDefaults::isFuelBased;
    int sizeTestLevel = SceneDefaults::sizeTestLevel;
    float holeSpeed = SceneDefaults::holeSpeed;  // factor on the hole's base speed
    float speed = PlayerController::kBaseSpeed;  // the hole's base speed, world units per second
    std::vector<std::string> groundMaterials{"Ground_Asphalt"};
    std::vector<EnvironmentOption> environmentOptions{{"Sky_Day", {0.53f, 0.81f, 0.98f, 1.0f}, {}}};

    // Reads assets/<relative>; a missing or malformed file gives the defaults.
    static SceneValues Load(const std::string& relative = "scene/level.json");

    void ApplyTo(GameManager& gm) const;
    void ApplyTo(LevelManager& lm) const;
    void ApplyTo(EnvironmentHandler& env) const;
};

}  // namespace gp
