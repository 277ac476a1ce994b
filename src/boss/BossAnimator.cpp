/*
 * Makes the boss's clips out of code instead of keyframes and wires them into an Animator. Each
 * clip is a function of time that adds turns and lifts to the pose it is handed, through Turn and
 * Lift, which skip bones the rig lacks. Walk and Hit share Gait, so a boss that is hit keeps
 * stepping. AddBossAnimator adds the states, then the transitions, then the listeners that keep
 * the "Idle" bool in line with the current state.
 */
#include "boss/BossAnimator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace gp {

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr float kBlendVariants[] = {0, 1, 2};

// Stops at the shorter of the two lists, so a pose with fewer entries than names is not overrun.
// Null when the name is absent; the pointer holds only until the pose is resized.
BonePose* BoneOf(const std::vector<std::string>& bones, Pose& pose, const char* name) {
    for (size_t i = 0; i < bones.size() && i < pose.size(); ++i)
        if (bones[i] == name) return &pose[i];
    return nullptr;
}
// Multiplied on the right, so the turn is about the bone's own axes. Turns of one bone add up in
// call order, as when Hit runs Gait and then Flinch on the spine.
void Turn(const std::vector<std::string>& bones, Pose& pose, const char* name, const glm::vec3& degrees) {
    if (BonePose* p = BoneOf(bones, pose, name)) p->rotation = p->rotation * Transform::Euler(degrees);
}
void Lift(const std::vector<std::string>& bones, Pose& pose, const char* name, float dy) {
    if (BonePose* p = BoneOf(bones, pose, name)) p->position.y += dy;
}
// Eases in and out: 0.25 gives about 0.16, 0.5 gives 0.5. The clamp lets callers pass times before
// the start or after the end of a phase, which Kick relies on.
float Smooth(float k) {
    k = std::clamp(k, 0.0f, 1.0f);
    return k * k * (3 - 2 * k);
}

// Heavier variants swing wider and slower: degrees and seconds of a full stride.
float Swing(float blend) { return 22.0f + 6.0f * blend; }
// One full stride lasts 0.9 s at blend 0 and 1.3 s at blend 2, while the swing grows from 22 to 34
// degrees.
float Stride(float blend) { return 2.0f * (0.45f + 0.1f * blend); }

// Each arm swings against the leg on its side, at 60% of the angle. At a quarter stride with blend
// 0 the legs stand at 22 and -22 degrees and the left arm at -13.2. The absolute sine lifts the
// hips twice per stride, once for each step.
void Gait(float t, float blend, const std::vector<std::string>& b, Pose& p) {
    float swing = Swing(blend);
    float s = std::sin(t / Stride(blend) * kTwoPi);
    Turn(b, p, "LeftLeg", {swing * s, 0, 0});
    Turn(b, p, "RightLeg", {-swing * s, 0, 0});
    Turn(b, p, "LeftArm", {-swing * 0.6f * s, 0, 0});
    Turn(b, p, "RightArm", {swing * 0.6f * s, 0, 0});
    Turn(b, p, "Spine", {4, 0, 3 * s});
    Lift(b, p, "Hips", 0.06f * std::abs(s));
}

// The upper body snaps back and returns over `length` seconds.
void Flinch(float t, float length, const std::vector<std::string>& b, Pose& p) {
    float k = std::clamp(t / length, 0.0f, 1.0f);
    // Zero at both ends, so the flinch starts and ends on the underlying pose. The fading factor
    // moves the peak ahead of the middle: at k = 0.5 snap is 0.75 and the spine leans back 13.5
    // degrees.
    float snap = std::sin(k * 3.1415927f) * (1 - 0.5f * k);
    Turn(b, p, "Spine", {-18 * snap, 0, 0});
    Turn(b, p, "Head", {-12 * snap, 0, 0});
    Turn(b, p, "LeftArm", {0, 0, 25 * snap});
    Turn(b, p, "RightArm", {0, 0, -25 * snap});
}
}  // namespace

namespace BossClips {

Clip Landing(float seconds) {
    Clip c;
    // The minimum also keeps both phases longer than zero, as each is divided by below.
    c.length = std::max(0.3f, seconds);
    c.loop = false;
    const float length = c.length;
    c.sample = [length](float t, const std::vector<std::string>& b, Pose& p) {
        // The first 40% is the fall (accelerating), the rest the squat and the rise.
        float fall = 0.4f * length;
        if (t < fall) {
            float k = t / fall;
            // From 7 units up at the start through 5.25 at half the fall to 0 at the impact.
            Lift(b, p, "Hips", 7.0f * (1 - k * k));
            Turn(b, p, "LeftArm", {0, 0, 60});
            Turn(b, p, "RightArm", {0, 0, -60});
            Turn(b, p, "LeftLeg", {-15, 0, 0});
            Turn(b, p, "RightLeg", {10, 0, 0});
            return;
        }
        float k = (t - fall) / (length - fall);
        // Down in the first 30% of this phase and up in the rest. Both branches give 1 at k = 0.3,
        // so the pose does not jump there, and the clip ends with no squat left.
        float squat = k < 0.3f ? Smooth(k / 0.3f) : 1 - Smooth((k - 0.3f) / 0.7f);
        Lift(b, p, "Hips", -0.25f * squat);
        Turn(b, p, "Spine", {20 * squat, 0, 0});
        Turn(b, p, "Head", {-10 * squat, 0, 0});
        Turn(b, p, "LeftArm", {0, 0, 35 * squat});
        Turn(b, p, "RightArm", {0, 0, -35 * squat});
        Turn(b, p, "LeftLeg", {-20 * squat, 0, -8 * squat});
        Turn(b, p, "RightLeg", {-20 * squat, 0, 8 * squat});
    };
    return c;
}

Clip Idle() {
    Clip c;
    // Also the period of the sine below; change both together or the loop jumps at its seam.
    c.length = 2.4f;
    c.sample = [](float t, const std::vector<std::string>& b, Pose& p) {
        // Breathing: the chest rises, the arms hang a little out and sway.
        float s = std::sin(t / 2.4f * kTwoPi);
        Turn(b, p, "Spine", {2 * s, 0, 0});
        Turn(b, p, "Head", {-1.5f * s, 0, 0});
        Turn(b, p, "LeftArm", {0, 0, 8 + 2 * s});
        Turn(b, p, "RightArm", {0, 0, -8 - 2 * s});
        Lift(b, p, "Hips", 0.015f * s);
    };
    return c;
}

Clip Walk(float blend) {
    Clip c;
    // Exactly one stride, so the end of the cycle meets its start.
    c.length = Stride(blend);
    c.sample = [blend](float t, const std::vector<std::string>& b, Pose& p) { Gait(t, blend, b, p); };
    return c;
}

Clip Hit(float blend) {
    Clip c;
    c.length = 0.5f;
    c.loop = false;
    c.sample = [blend](float t, const std::vector<std::string>& b, Pose& p) {
        Gait(t, blend, b, p);
        // Lasts as long as the clip, so the upper body is back when the clip ends.
        Flinch(t, 0.5f, b, p);
    };
    return c;
}

Clip Kick() {
    Clip c;
    c.length = 0.7f;
    c.loop = false;
    c.sample = [](float t, const std::vector<std::string>& b, Pose& p) {
        // Wind up, snap the right leg forward, hold it out.
        float wind = Smooth(t / 0.25f) * (1 - Smooth((t - 0.25f) / 0.1f));
        // Starts where the wind-up peaks, at 0.25 s, and reaches 1 at 0.4 s, where the clamp in
        // Smooth holds it. The right leg goes from 30 degrees at 0.25 s to -85 at 0.4 s.
        float kick = Smooth((t - 0.25f) / 0.15f);
        Turn(b, p, "RightLeg", {30 * wind - 85 * kick, 0, 0});
        Turn(b, p, "LeftLeg", {10 * kick, 0, 0});
        Turn(b, p, "Spine", {-6 * wind + 14 * kick, 0, 0});
        Turn(b, p, "LeftArm", {-30 * kick, 0, 25 * kick});
        Turn(b, p, "RightArm", {30 * kick, 0, -25 * kick});
        Lift(b, p, "Hips", 0.08f * kick);
    };
    return c;
}

}  // namespace BossClips

Animator* AddBossAnimator(GameObject& root, const std::vector<Transform*>& bones, float landingSeconds) {
    auto* a = root.AddComponent<Animator>();
    a->SetRig(bones);
    std::vector<Animator::BlendChild> walk, hit;
    // Walk and Hit get the same blend values, so one "Blend" setting picks the same stride in
    // both.
    for (float v : kBlendVariants) {
        walk.push_back({v, BossClips::Walk(v)});
        hit.push_back({v, BossClips::Hit(v)});
    }
    a->AddState(BossLandingState::kState, BossClips::Landing(landingSeconds));  // the default state
    a->AddState(BossIdleState::kState, BossClips::Idle());
    a->AddBlendState("Walk", "Blend", std::move(walk));
    a->AddBlendState("Hit", "Blend", std::move(hit));
    a->AddState("Kick", BossClips::Kick());

    // Needs "Idle" to be true already. The listeners below set it only on leaving Landing or
    // entering Idle, so the first true has to come from the caller.
    a->AddTransition("Landing", "Idle", 0.25f).AfterExitTime(1).When("Idle", true);
    a->AddTransition("Idle", "Walk", 0.2f).WhenTrigger("Walk");
    a->AddTransition("Walk", "Hit", 0.1f).WhenTrigger("Hit");
    // The two ways out of Hit test opposite values of "Idle", so just one of them can apply when
    // the clip has played.
    a->AddTransition("Hit", "Walk", 0.15f).AfterExitTime(1).When("Idle", false);
    a->AddTransition("Hit", "Idle", 0.25f).AfterExitTime(1).When("Idle", true);
    a->AddTransition(Animator::kAnyState, "Kick", 0.1f).WhenTrigger("Kick");

    // The behaviours of the idle and landing states; the listeners live as
    // long as the animator that owns them.
    a->onStateEnter.Add(a, [a](const std::string& state) {
        if (state == BossIdleState::kState) BossIdleState::OnStateEnter(*a);
    });
    // Leaving Landing and entering Idle both set the bool, so on that transition the order of the
    // two events does not matter.
    a->onStateExit.Add(a, [a](const std::string& state) {
        if (state == BossIdleState::kState)
            BossIdleState::OnStateExit(*a);
        else if (state == BossLandingState::kState)
            BossLandingState::OnStateExit(*a);
    });
    return a;
}

}  // namespace gp
