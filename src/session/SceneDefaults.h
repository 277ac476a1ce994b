#pragma once
// The built-in numbers of the level scene that GameManager keeps, each defined
// once: SceneValues starts from them and so does a GameManager made without
// the scene. They are the values of the shipped assets/scene/level.json, which
// replaces them at every level load, so a value the file lacks or gets wrong
// plays as the shipped game does.
namespace gp {

struct SceneDefaults {
    static constexpr int level0_reward = 300;
    static constexpr float level0_multiplier = 1.5f;
    static constexpr float playerHoleSizeUpThreshold = 300;
    static constexpr int timerPowerupValue = 10;
    static constexpr float speedPowerupValue = 1.3f;
    static constexpr float reviveTimer = 5;
    static constexpr bool isFuelBased = false;
    static constexpr int sizeTestLevel = -1;
    static constexpr float holeSpeed = 1.3f;  // factor on the hole's base speed
};

}  // namespace gp
