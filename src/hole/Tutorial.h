#pragma once
// The playable tutorial's guides: a looping demonstration in which a small
// hole slides over a row of weapons, swallows them and fills a bar (the last
// one of a round shows "+3"), and a hand that follows the finger.
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class RectTransform;
class Slider;
class Text;

class Tutorial : public Component {
public:
    Ref<RectTransform> hole;
    std::vector<Ref<RectTransform>> weapons;
    Ref<Text> textVFX;  // the floating "+" text's template
    Ref<Slider> progressBar;
    Ref<Text> progressBarText;
    struct Pose {
        glm::vec2 position{0};
        float rotation = 0;
    };
    std::vector<Pose> weaponTransforms;
    int index = 0;
    bool canSpawn = true;
    float travel = -320;  // where the hole slides to, in the demo's units
    float reach = 60;     // how close a weapon falls in

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ShowTutorial();
    // A weapon touched the demonstration hole.
    void WeaponEntered(int weapon);

private:
    Routine Loop();
    void InitWeapons();
    void ResetRound();
    void SpawnText();
    std::vector<bool> _fallen;
    uint64_t _loop = 0;
    bool _running = false;
};

// Puts `hand` where the pointer is while it is pressed.
class HandFollow : public Component {
public:
    Ref<RectTransform> hand;
    void Update() override;
};

}  // namespace gp
