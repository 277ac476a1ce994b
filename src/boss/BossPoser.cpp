/*
 * Turns animation requests into rotation tweens on the bones. Awake stores each bone's rest angles
 * and poses are offsets from them, so the bones must be in the map before it runs. Triggers, the
 * Idle bool and cross-fades lead to Play, which stops the old tweens and starts the new state's; a
 * hit only adds a punch on the spine and leaves the state alone.
 */
#include "boss/BossPoser.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Shortcuts.h"

namespace gp {

void BossPoser::Awake() {
    for (auto& [name, bone] : bones)
        if (GameObject* b = bone.get()) _rest[name] = b->transform.localEulerAngles();
}

void BossPoser::SetTrigger(const std::string& name) {
    if (!enabled()) return;
    if (name == "Walk") Play("Walk", 0.2f);
    else if (name == "Kick") Play("Kick", 0.1f);
    else if (name == "Hit") {
        // A flinch on top of whatever plays: the spine snaps back and returns.
        if (GameObject* spine = bones.count("Spine") ? bones["Spine"].get() : nullptr)
            DOPunchRotation(spine->transform, {-18, 0, 0}, 0.4f, 4, 0.5f);
    }
}

// Nothing to undo: SetTrigger acts at once and keeps no pending trigger.
void BossPoser::ResetTrigger(const std::string&) {}

void BossPoser::SetBool(const std::string& name, bool value) {
    bool was = GetBool(name);
    _bools[name] = value;
    // Only the change from false to true starts the idle, so repeating true does not restart it.
    // While disabled the flag is stored but nothing plays.
    if (name == "Idle" && value && !was && enabled()) Play("Idle", 0.25f);
}

void BossPoser::SetFloat(const std::string& name, float value) { _floats[name] = value; }
bool BossPoser::GetBool(const std::string& name) const {
    auto it = _bools.find(name);
    return it != _bools.end() && it->second;
}
float BossPoser::GetFloat(const std::string& name) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? 0.0f : it->second;
}

void BossPoser::CrossFade(const std::string& state, float seconds) {
    if (enabled()) Play(state, seconds);
}

void BossPoser::StopAll() {
    for (auto& [name, bone] : bones)
        if (GameObject* b = bone.get()) DOKill(b->transform);
}

void BossPoser::PoseBone(const std::string& bone, const glm::vec3& euler, float seconds) {
    auto it = bones.find(bone);
    GameObject* b = it == bones.end() ? nullptr : it->second.get();
    if (!b) return;
    DOKill(b->transform);
    // The goal is counted from the rest angles, not the current ones, so repeated poses do not add
    // up.
    DOLocalRotate(b->transform, _rest[bone] + euler, seconds).SetEase(Ease::InOutSine);
}

void BossPoser::Play(const std::string& state, float fade) {
    _state = state;
    // The idle state and the landing hand "Idle" over to the battle.
    _bools["Idle"] = state == "Idle";
    // Walk loops without end, and a kick poses no arms, so without this the arms would go on
    // swinging through it.
    StopAll();
    // Heavier variants ("Blend" 1, 2, …) swing wider and slower.
    float blend = GetFloat("Blend");
    // A blend of 1 gives a 28 degree swing and 0.55 seconds per stroke.
    float swing = 22.0f + 6.0f * blend;
    float step = 0.45f + 0.1f * blend;
    if (state == "Walk") {
        PoseBone("LeftLeg", {swing, 0, 0}, fade);
        PoseBone("RightLeg", {-swing, 0, 0}, fade);
        PoseBone("LeftArm", {-swing * 0.6f, 0, 0}, fade);
        PoseBone("RightArm", {swing * 0.6f, 0, 0}, fade);
        // Each limb starts at one end of its swing and rocks to the other.
        const std::pair<const char*, float> ends[] = {
            {"LeftLeg", -swing}, {"RightLeg", swing}, {"LeftArm", swing * 0.6f}, {"RightArm", -swing * 0.6f}};
        for (const auto& [bone, end] : ends) {
            auto it = bones.find(bone);
            GameObject* b = it == bones.end() ? nullptr : it->second.get();
            if (!b) continue;
            // Made directly because PoseBone would kill the tween that brings the limb to its
            // first end; the delay lets that one finish.
            DOLocalRotate(b->transform, _rest[bone] + glm::vec3(end, 0, 0), step)
                .SetDelay(fade)
                .SetLoops(-1, LoopType::Yoyo)
                .SetEase(Ease::InOutSine);
        }
    } else if (state == "Kick") {
        // The kick has its own 0.25 second timing and ignores both the fade and the blend.
        PoseBone("RightLeg", {-80, 0, 0}, 0.25f);
        PoseBone("LeftLeg", {0, 0, 0}, 0.25f);
        PoseBone("Spine", {12, 0, 0}, 0.25f);
    } else {
        // Every state name other than Walk and Kick brings all bones back to rest.
        for (auto& [name, bone] : bones) PoseBone(name, {0, 0, 0}, fade);
    }
}

}  // namespace gp
