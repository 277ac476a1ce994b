#pragma once
// The boss's animation state machine, as the battle sees it: triggers
// "Walk", "Kick", "Hit", bool "Idle", float "Blend" and a cross-fade to a
// named state. Poses are tweens on the rig's bones for now; the battle only
// talks to this interface, so a shared state machine can take its place.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class BossPoser : public Component {
public:
    // The rig's bones by name ("Hips", "Spine", "Head", "LeftArm", …).
    std::map<std::string, Ref<GameObject>> bones;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    bool GetBool(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    void CrossFade(const std::string& state, float seconds);
    // Stops every running pose tween; the bones stay where they are.
    void StopAll();

    const std::string& state() const { return _state; }

    void Awake() override;
    void OnDisable() override { StopAll(); }

private:
    void Play(const std::string& state, float fade);
    void PoseBone(const std::string& bone, const glm::vec3& euler, float seconds);
    std::map<std::string, bool> _bools;
    std::map<std::string, float> _floats;
    std::map<std::string, glm::vec3> _rest;  // local angles of each bone at rest
    std::string _state = "Landing";
};

}  // namespace gp
