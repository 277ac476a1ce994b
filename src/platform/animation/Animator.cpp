/*
 * Poses a skeleton each frame from named states whose clips are formulas. SetRig records the
 * bones, AddState, AddBlendState and AddTransition build the graph, and triggers, bools and floats
 * steer it. Tick tests the transitions, advances the clocks and calls Apply, which samples the
 * current state, mixes in the outgoing one during a fade and writes the result to the bones. Each
 * sample starts from the bind pose, so clips describe offsets from it.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace gp {

namespace {
constexpr float kTwoPi = 6.2831853f;

// A name not found gives -1, which Turn and Lift skip, so a clip also plays on a rig that lacks
// some bones. Among equal names the first wins.
int Bone(const std::vector<std::string>& bones, const char* name) {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i] == name) return static_cast<int>(i);
    return -1;
}
void Turn(const std::vector<std::string>& bones, Pose& pose, const char* name, const glm::vec3& degrees) {
    int i = Bone(bones, name);
    if (i < 0 || static_cast<size_t>(i) >= pose.size()) return;
    // Multiplied on the right, the turn is made about the bone's own axes, on top of the rotation
    // already there.
    pose[static_cast<size_t>(i)].rotation = pose[static_cast<size_t>(i)].rotation * Transform::Euler(degrees);
}
void Lift(const std::vector<std::string>& bones, Pose& pose, const char* name, float dy) {
    int i = Bone(bones, name);
    if (i < 0 || static_cast<size_t>(i) >= pose.size()) return;
    pose[static_cast<size_t>(i)].position.y += dy;
}
// A swinging gait: legs and arms in opposition, a bob twice per cycle.
Clip Gait(float length, float swing, float bob, float lean) {
    Clip c;
    c.length = length;
    c.sample = [length, swing, bob, lean](float t, const std::vector<std::string>& b, Pose& p) {
        // Walk at t = 0.2 of 0.8 gives s = 1: LegL 30, LegR -30, ArmL -24 and ArmR 24 degrees,
        // Hips up by 0.05.
        float s = std::sin(t / length * kTwoPi);
        Turn(b, p, "LegL", {swing * s, 0, 0});
        Turn(b, p, "LegR", {-swing * s, 0, 0});
        Turn(b, p, "ArmL", {-swing * 0.8f * s, 0, 0});
        Turn(b, p, "ArmR", {swing * 0.8f * s, 0, 0});
        Turn(b, p, "Spine", {lean, 0, 0});
        Lift(b, p, "Hips", bob * std::abs(s));
    };
    return c;
}
}  // namespace

namespace Clips {
Clip Idle() {
    Clip c;
    c.length = 2.0f;
    c.sample = [](float t, const std::vector<std::string>& b, Pose& p) {
        // The divisor must equal the clip length, or the loop would jump where it wraps.
        float s = std::sin(t / 2.0f * kTwoPi);
        Turn(b, p, "Spine", {2 * s, 0, 0});
        Turn(b, p, "ArmL", {0, 0, 5 + 2 * s});
        Turn(b, p, "ArmR", {0, 0, -5 - 2 * s});
    };
    return c;
}
Clip Walk() { return Gait(0.8f, 30, 0.05f, 4); }
Clip Run() { return Gait(0.5f, 50, 0.12f, 12); }
Clip Shoot() {
    Clip c;
    c.length = 0.3f;
    c.sample = [](float t, const std::vector<std::string>& b, Pose& p) {
        // Half a sine wave: kick is 0 at the start, 1 at 0.15 s and 0 at 0.3 s, so ArmR goes from
        // -90 to -110 degrees and back.
        float kick = std::sin(std::min(t / 0.3f, 1.0f) * 3.1415927f);
        Turn(b, p, "ArmR", {-90 - 20 * kick, 0, 0});
        Turn(b, p, "ArmL", {-80, 0, 0});
        Turn(b, p, "Spine", {-4 * kick, 0, 0});
        float s = std::sin(t / 0.3f * kTwoPi);
        Turn(b, p, "LegL", {20 * s, 0, 0});
        Turn(b, p, "LegR", {-20 * s, 0, 0});
    };
    return c;
}
Clip Fall() {
    Clip c;
    c.length = 0.6f;
    c.loop = false;
    c.sample = [](float t, const std::vector<std::string>& b, Pose& p) {
        // k reaches 1 at 0.6 s and stays there, as the clip does not loop, so the fallen pose is
        // held.
        float k = std::min(t / 0.6f, 1.0f);
        Turn(b, p, "Spine", {-80 * k, 0, 0});
        Turn(b, p, "ArmL", {0, 0, 120 * k});
        Turn(b, p, "ArmR", {0, 0, -120 * k});
        Lift(b, p, "Hips", -0.6f * k);
    };
    return c;
}
Clip Sad() {
    Clip c;
    c.length = 1.0f;
    c.loop = false;
    c.sample = [](float t, const std::vector<std::string>& b, Pose& p) {
        float k = std::min(t, 1.0f);
        Turn(b, p, "Head", {30 * k, 0, 0});
        Turn(b, p, "Spine", {15 * k, 0, 0});
        Turn(b, p, "ArmL", {0, 0, -5 * k});
        Turn(b, p, "ArmR", {0, 0, 5 * k});
    };
    return c;
}
Clip Jump() {
    Clip c;
    c.length = 0.6f;
    c.loop = false;
    c.sample = [](float t, const std::vector<std::string>& b, Pose& p) {
        // Only limbs are turned; any height has to come from outside the clip.
        float k = std::min(t / 0.6f, 1.0f);
        Turn(b, p, "ArmL", {0, 0, 150 * k});
        Turn(b, p, "ArmR", {0, 0, -150 * k});
        Turn(b, p, "LegL", {-40 * k, 0, 0});
        Turn(b, p, "LegR", {-40 * k, 0, 0});
    };
    return c;
}
}  // namespace Clips

void Animator::SetRig(Transform& root) {
    std::vector<Transform*> bones;
    // Children are pushed in reverse, so the first is popped first and parents come before their
    // children. The root is left out: with A (child A1) and B below it, the order is A, A1, B.
    std::vector<Transform*> stack(root.children().rbegin(), root.children().rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        bones.push_back(t);
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
    SetRig(bones);
}

// The three lists run in parallel, one entry per bone. The bind pose is whatever the bones show at
// this moment, so call this before anything has moved them.
void Animator::SetRig(const std::vector<Transform*>& bones) {
    _boneObjects.clear();
    _boneNames.clear();
    _bind.clear();
    for (Transform* t : bones) {
        if (!t) continue;
        _boneObjects.emplace_back(t->gameObject());
        _boneNames.push_back(t->gameObject()->name);
        _bind.push_back({t->localPosition(), t->localRotation()});
    }
}

void Animator::AddState(const std::string& name, Clip clip, float stateSpeed) {
    if (FindState(name) >= 0) {
        Log::Warning("Animator: state \"" + name + "\" added twice; the first one stays");
        return;
    }
    if (!(clip.length > 0)) clip.length = 1.0f;  // a zero-length clip would divide by zero
    _states.push_back({name, std::move(clip), stateSpeed, {}, {}});
    // The first state becomes current without Enter, so onStateEnter is not raised for it.
    if (_current < 0) _current = 0;
}

void Animator::AddBlendState(const std::string& name, const std::string& parameter, std::vector<BlendChild> children,
                             float stateSpeed) {
    if (children.empty()) {
        Log::Warning("Animator: blend state \"" + name + "\" has no clips; it plays the bind pose");
        AddState(name, Clip{}, stateSpeed);
        return;
    }
    if (FindState(name) >= 0) {
        Log::Warning("Animator: state \"" + name + "\" added twice; the first one stays");
        return;
    }
    for (BlendChild& c : children)
        if (!(c.clip.length > 0)) c.clip.length = 1.0f;
    // BlendPair relies on ascending thresholds; equal ones keep the order given.
    std::stable_sort(children.begin(), children.end(),
                     [](const BlendChild& x, const BlendChild& y) { return x.threshold < y.threshold; });
    // Braced initialisers run left to right, so the front clip is copied before children is moved
    // from.
    State s{name, children.front().clip, stateSpeed, parameter, std::move(children)};
    _states.push_back(std::move(s));
    if (_current < 0) _current = 0;
}

// Finds the two neighbouring children and the weight of the second; the list must not be empty.
// Thresholds 0, 1 and 3 with value 1.5 give a = 1, b = 2 and w = 0.5 / 2 = 0.25. At or beyond the
// ends, or for a value that is not finite, a equals b and w is 0.
void Animator::BlendPair(const State& s, size_t& a, size_t& b, float& w) const {
    const std::vector<BlendChild>& c = s.children;
    float v = GetFloat(s.blendParameter);
    a = b = 0;
    w = 0;
    if (!std::isfinite(v) || v <= c.front().threshold) return;
    if (v >= c.back().threshold) {
        a = b = c.size() - 1;
        return;
    }
    for (size_t i = 0; i + 1 < c.size(); ++i) {
        if (v > c[i + 1].threshold) continue;
        a = i;
        b = i + 1;
        float span = c[b].threshold - c[a].threshold;
        w = span > 0 ? (v - c[a].threshold) / span : 1.0f;
        return;
    }
}

float Animator::Length(const State& s) const {
    if (s.children.empty()) return s.clip.length;
    size_t a, b;
    float w;
    BlendPair(s, a, b, w);
    return s.children[a].clip.length + (s.children[b].clip.length - s.children[a].clip.length) * w;
}

Animator::Transition& Animator::AddTransition(const std::string& from, const std::string& to, float duration) {
    Transition t;
    t.from = from;
    t.to = to;
    // A negative duration becomes 0, a plain cut. The order of adding matters too, as Tick takes
    // the first transition that holds.
    t.duration = std::max(0.0f, duration);
    _transitions.push_back(t);
    return _transitions.back();
}

// Stays set until a transition that lists it fires or ResetTrigger clears it, so it can be raised
// ahead of time.
void Animator::SetTrigger(const std::string& name) { _triggers[name] = true; }
void Animator::ResetTrigger(const std::string& name) { _triggers[name] = false; }
bool Animator::HasTrigger(const std::string& name) const {
    auto it = _triggers.find(name);
    return it != _triggers.end() && it->second;
}
void Animator::SetBool(const std::string& name, bool value) { _bools[name] = value; }
bool Animator::GetBool(const std::string& name) const {
    auto it = _bools.find(name);
    return it != _bools.end() && it->second;
}
void Animator::SetFloat(const std::string& name, float value) { _floats[name] = value; }
float Animator::GetFloat(const std::string& name) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? 0.0f : it->second;
}

int Animator::FindState(const std::string& name) const {
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& Animator::CurrentState() const {
    static const std::string none;
    return _current >= 0 ? _states[static_cast<size_t>(_current)].name : none;
}

float Animator::NormalizedTime() const {
    if (_current < 0) return 0;
    // Not wrapped at 1: a plain looping clip of 0.8 s at normal speed reads 3 after 2.4 s.
    return _time / Length(_states[static_cast<size_t>(_current)]);
}

void Animator::Play(const std::string& state) { CrossFade(state, 0); }

void Animator::CrossFade(const std::string& state, float duration) {
    int s = FindState(state);
    if (s < 0) {
        Log::Warning("Animator: no state \"" + state + "\"");
        return;
    }
    Enter(s, duration);
}

// The old index and clock are stored before they are overwritten, since the fade goes on playing
// the outgoing state. Entering the running state again restarts it without a fade. A fade begun
// during another drops the older outgoing state.
void Animator::Enter(int state, float fade) {
    if (_current >= 0) onStateExit.Invoke(_states[static_cast<size_t>(_current)].name);
    _fadeFrom = fade > 0 && _current >= 0 && _current != state ? _current : -1;
    _fromTime = _time;
    _fade = 0;
    _fadeLength = fade;
    _current = state;
    _time = 0;
    onStateEnter.Invoke(_states[static_cast<size_t>(state)].name);
}

bool Animator::Holds(const Transition& t) const {
    // A negative exit time means there is none.
    if (t.exitTime >= 0 && NormalizedTime() < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        switch (c.kind) {
            case Condition::Trigger: if (!HasTrigger(c.parameter)) return false; break;
            case Condition::If: if (!GetBool(c.parameter)) return false; break;
            case Condition::IfNot: if (GetBool(c.parameter)) return false; break;
            case Condition::Greater: if (!(GetFloat(c.parameter) > c.threshold)) return false; break;
            case Condition::Less: if (!(GetFloat(c.parameter) < c.threshold)) return false; break;
        }
    }
    // A transition with no condition and no exit time would fire every frame.
    return !t.conditions.empty() || t.exitTime >= 0;
}

void Animator::Tick(float dt) {
    if (_current < 0) return;
    // A negative or non-finite dt counts as 0: the clocks stand still, but transitions and the
    // pose are still handled.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    const std::string& here = _states[static_cast<size_t>(_current)].name;
    // The state's own transitions are tried before the any-state ones, and at most one fires per
    // tick.
    for (int pass = 0; pass < 2; ++pass) {
        bool fired = false;
        for (const Transition& t : _transitions) {
            if ((pass == 0 && t.from != here) || (pass == 1 && t.from != kAnyState)) continue;
            int to = FindState(t.to);
            // An any-state transition into the running state would restart it for as long as its
            // conditions held.
            if (to < 0 || (pass == 1 && to == _current)) continue;
            if (!Holds(t)) continue;
            // Used up before Enter, so listeners called there find these triggers cleared.
            for (const auto& c : t.conditions)
                if (c.kind == Condition::Trigger) _triggers[c.parameter] = false;
            Enter(to, t.duration);
            fired = true;
            break;
        }
        if (fired) break;
    }
    float step = dt * speed;
    const State& cur = _states[static_cast<size_t>(_current)];
    _time += step * cur.speed;
    if (_fadeFrom >= 0) {
        _fromTime += step * _states[static_cast<size_t>(_fadeFrom)].speed;
        // The fade follows the animator's speed, not the speed of either state.
        _fade += step;
        if (_fade >= _fadeLength) _fadeFrom = -1;
    }
    Apply();
}

void Animator::SampleClip(const Clip& clip, float time, const std::vector<std::string>& bones, Pose& out) {
    if (!clip.sample) return;
    // Looping time wraps, so 1.9 s in a 0.8 s clip becomes 0.3; otherwise it stops at the end and
    // the last pose holds.
    float t = clip.loop ? std::fmod(time, clip.length) : std::min(time, clip.length);
    clip.sample(t, bones, out);
}

void Animator::Sample(int state, float time, Pose& out) const {
    // Clips add to what is already in out; without this reset the turns would pile up from frame
    // to frame.
    out = _bind;
    const State& s = _states[static_cast<size_t>(state)];
    if (s.children.empty()) {
        SampleClip(s.clip, time, _boneNames, out);
        return;
    }
    size_t a, b;
    float w;
    BlendPair(s, a, b, w);
    // Both children at the same phase, so mixed gaits keep their feet in step.
    float phase = time / Length(s);
    const Clip& ca = s.children[a].clip;
    SampleClip(ca, phase * ca.length, _boneNames, out);
    if (a == b || w <= 0) return;
    // Needs a buffer of its own: out is _poseScratch or _fadeScratch when Apply calls, and both
    // must survive a fade between two blend states.
    Pose& other = _blendScratch;
    other = _bind;
    const Clip& cb = s.children[b].clip;
    SampleClip(cb, phase * cb.length, _boneNames, other);
    for (size_t i = 0; i < out.size() && i < other.size(); ++i) {
        out[i].position = glm::mix(out[i].position, other[i].position, w);
        out[i].rotation = glm::slerp(out[i].rotation, other[i].rotation, w);
    }
}

void Animator::Apply() {
    if (_boneObjects.empty() || _current < 0) return;
    Pose& pose = _poseScratch;
    Sample(_current, _time, pose);
    if (_fadeFrom >= 0 && _fadeLength > 0) {
        Pose& from = _fadeScratch;
        Sample(_fadeFrom, _fromTime, from);
        // 0.05 s into a fade of 0.2 s, w is 0.25: a quarter of the new state and the rest of the
        // outgoing one.
        float w = std::clamp(_fade / _fadeLength, 0.0f, 1.0f);
        for (size_t i = 0; i < pose.size(); ++i) {
            pose[i].position = glm::mix(from[i].position, pose[i].position, w);
            pose[i].rotation = glm::slerp(from[i].rotation, pose[i].rotation, w);
        }
    }
    for (size_t i = 0; i < _boneObjects.size() && i < pose.size(); ++i) {
        GameObject* go = _boneObjects[i].get();
        // A bone whose object is gone is passed over, and the others keep their indices.
        if (!go) continue;
        go->transform.SetLocalPosition(pose[i].position);
        go->transform.SetLocalRotation(pose[i].rotation);
    }
}

// Poses the bones at once, without advancing the clocks or testing transitions.
void Animator::OnEnable() { Apply(); }
void Animator::Update() { Tick(Time::deltaTime()); }

}  // namespace gp
