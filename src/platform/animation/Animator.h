#pragma once
// A small animation state machine. States play clips on a rig of transforms
// (bones by name); parameters (triggers, bools, floats) drive transitions,
// and a transition cross-fades the outgoing pose into the incoming one.
//
//   auto* a = go->AddComponent<Animator>();
//   a->SetRig(root);                          // bones: every named descendant
//   a->AddState("Idle", Clips::Idle());
//   a->AddState("Walk", Clips::Walk(), 1.5f);  // state speed
//   a->AddTransition("Idle", "Walk", 0.2f).WhenTrigger("Walk");
//   a->AddTransition(Animator::kAnyState, "Sad", 0.1f).WhenTrigger("Sad");
//   a->SetTrigger("Walk");
//
// The first state added is the default. Transitions are checked once a frame
// in the order added (from the current state, then from any state); the first
// whose conditions all hold wins and consumes the triggers it tested.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace gp {

struct BonePose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
// One pose per bone of the rig, in rig order.
using Pose = std::vector<BonePose>;

// Fills `pose` (pre-set to the bind pose) for `time` seconds into the clip.
// `bones` names the rig's bones so a clip can look its own up.
struct Clip {
    float length = 1.0f;  // seconds of one cycle
    bool loop = true;
    std::function<void(float time, const std::vector<std::string>& bones, Pose& pose)> sample;
};

// Procedural clips for a stickman rig whose bones are named "Hips", "Spine",
// "Head", "ArmL", "ArmR", "LegL", "LegR" (absent bones are left alone).
namespace Clips {
Clip Idle();
Clip Walk();
Clip Run();
Clip Shoot();
Clip Fall();
Clip Sad();
Clip Jump();
}  // namespace Clips

class Animator : public Component {
public:
    static constexpr const char* kAnyState = "*";

    enum class Condition { Trigger, If, IfNot, Greater, Less };
    struct Transition {
        std::string from, to;
        float duration = 0.1f;  // cross-fade seconds
        float exitTime = -1;    // normalised time the source must reach first; < 0: none
        struct Cond {
            Condition kind;
            std::string parameter;
            float threshold;
        };
        std::vector<Cond> conditions;
        Transition& WhenTrigger(const std::string& p) { return Add(Condition::Trigger, p, 0); }
        Transition& When(const std::string& p, bool value) { return Add(value ? Condition::If : Condition::IfNot, p, 0); }
        Transition& WhenGreater(const std::string& p, float v) { return Add(Condition::Greater, p, v); }
        Transition& WhenLess(const std::string& p, float v) { return Add(Condition::Less, p, v); }
        Transition& AfterExitTime(float normalised) {
            exitTime = normalised;
            return *this;
        }

    private:
        Transition& Add(Condition k, const std::string& p, float v) {
            conditions.push_back({k, p, v});
            return *this;
        }
    };

    float speed = 1.0f;  // playback speed of the whole machine

    // Bones are the named descendants of `root` (root excluded), bind pose as they stand now.
    void SetRig(Transform& root);
    void SetRig(const std::vector<Transform*>& bones);
    void AddState(const std::string& name, Clip clip, float stateSpeed = 1.0f);
    // A state whose clip is chosen by a float parameter: children sit at
    // ascending thresholds, and a value between two mixes their poses, both
    // played at the same phase of their cycles. Outside the range the
    // nearest child plays alone.
    struct BlendChild {
        float threshold = 0;
        Clip clip;
    };
    void AddBlendState(const std::string& name, const std::string& parameter, std::vector<BlendChild> children,
                       float stateSpeed = 1.0f);
    // Returns a reference valid until the next AddTransition.
    Transition& AddTransition(const std::string& from, const std::string& to, float duration);

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    bool HasTrigger(const std::string& name) const;

    // Jump to a state at once, or fade into it over `duration` seconds.
    // An unknown state is one log line and nothing else.
    void Play(const std::string& state);
    void CrossFade(const std::string& state, float duration);

    const std::string& CurrentState() const;
    float NormalizedTime() const;  // of the current state; grows past 1 on loops
    bool IsInTransition() const { return _fadeFrom >= 0; }

    Event<const std::string&> onStateEnter;
    Event<const std::string&> onStateExit;

    // Advances by dt seconds (scaled by speed): transitions, then the pose.
    void Tick(float dt);
    void Update() override;
    void OnEnable() override;

private:
    struct State {
        std::string name;
        Clip clip;
        float speed = 1.0f;
        std::string blendParameter;        // empty: a plain state
        std::vector<BlendChild> children;  // of a blend state, ascending thresholds
    };
    // The two children around the blend value and the weight of the second.
    void BlendPair(const State& s, size_t& a, size_t& b, float& w) const;
    float Length(const State& s) const;
    static void SampleClip(const Clip& clip, float time, const std::vector<std::string>& bones, Pose& out);
    int FindState(const std::string& name) const;
    bool Holds(const Transition& t) const;
    void Enter(int state, float fade);
    void Sample(int state, float time, Pose& out) const;
    void Apply();

    std::vector<State> _states;
    std::vector<Transition> _transitions;
    std::map<std::string, float> _floats;
    std::map<std::string, bool> _bools;
    std::map<std::string, bool> _triggers;
    std::vector<Ref<GameObject>> _boneObjects;
    std::vector<std::string> _boneNames;
    Pose _bind;
    // Reused every tick so sampling does not allocate.
    Pose _poseScratch, _fadeScratch;
    mutable Pose _blendScratch;
    int _current = -1;
    float _time = 0;
    int _fadeFrom = -1;
    float _fromTime = 0;
    float _fade = 0, _fadeLength = 0;
};

}  // namespace gp
