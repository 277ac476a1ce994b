#pragma once
// The boss's animation state machine: its clips, states, transitions and the
// behaviours that sit on two of its states.
//
//   Landing ──(landed and "Idle")──> Idle ──"Walk"──> Walk <──> Hit ("Hit")
//   any state ──"Kick"──> Kick; the battle cross-fades back to Idle itself.
//
// Walk and Hit are blend states on the float "Blend": heavier variants
// (1, 2) swing wider and slower. The bool "Idle" tells the battle the boss
// stands and waits.
#include <string>
#include <vector>

#include "platform/animation/Animator.h"

namespace gp {

namespace BossClips {
// A drop from the sky onto the feet, with a squat at the impact; `seconds` long.
Clip Landing(float seconds);
Clip Idle();
Clip Walk(float blend);
// The walk with a flinch of the upper body on top.
Clip Hit(float blend);
Clip Kick();
}  // namespace BossClips

// Entering the idle state sets "Idle", leaving it clears it.
struct BossIdleState {
    static constexpr const char* kState = "Idle";
    static void OnStateEnter(Animator& a) { a.SetBool("Idle", true); }
    static void OnStateExit(Animator& a) { a.SetBool("Idle", false); }
};
// Leaving the landing state sets "Idle".
struct BossLandingState {
    static constexpr const char* kState = "Landing";
    static void OnStateExit(Animator& a) { a.SetBool("Idle", true); }
};

// Adds the boss's state machine to `root`, animating `bones` (named "Hips",
// "Spine", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"; others stay
// still). The landing lasts `landingSeconds` (at least 0.3 s).
Animator* AddBossAnimator(GameObject& root, const std::vector<Transform*>& bones, float landingSeconds);

}  // namespace gp
