// The boss's state machine on a bare rig: which state each parameter leads
// to, the "Idle" bool kept by the idle and landing behaviours, and the
// "Blend" variants of the walk.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "boss/BossAnimator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using namespace gp;

namespace {

struct BossAnimatorTest : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        engine = std::make_unique<Engine>();
        GameObject* root = GameObject::Create("boss");
        auto bone = [&](const char* name, Transform* parent) {
            GameObject* go = GameObject::Create(name, parent);
            bones.push_back(&go->transform);
            return &go->transform;
        };
        Transform* hips = bone("Hips", &root->transform);
        Transform* spine = bone("Spine", hips);
        bone("Head", spine);
        bone("LeftArm", spine);
        bone("RightArm", spine);
        leftLeg = bone("LeftLeg", hips);
        bone("RightLeg", hips);
        a = AddBossAnimator(*root, bones, kLanding);
    }
    void TearDown() override { engine.reset(); }
    // Ticks the machine directly, in frames of 1/60 s.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) a->Tick(1.0f / 60);
    }
    // Rest state of the fight: landed and idle.
    void Land() {
        a->SetBool("Idle", true);
        Run(kLanding + 0.3f);
        ASSERT_EQ(a->CurrentState(), "Idle");
    }
    float LegDegrees() const { return glm::degrees(glm::angle(leftLeg->localRotation())); }

    static constexpr float kLanding = 1.0f;
    std::unique_ptr<Engine> engine;
    std::vector<Transform*> bones;
    Transform* leftLeg = nullptr;
    Animator* a = nullptr;
};

TEST_F(BossAnimatorTest, LandingWaitsForTheBattleAndTheEndOfTheDrop) {
    EXPECT_EQ(a->CurrentState(), "Landing");
    Run(kLanding + 0.5f);
    EXPECT_EQ(a->CurrentState(), "Landing");  // landed, but nobody said "Idle"
    a->SetBool("Idle", true);
    Run(0.05f);
    EXPECT_EQ(a->CurrentState(), "Idle");
    EXPECT_TRUE(a->GetBool("Idle"));
}

TEST_F(BossAnimatorTest, AnEarlyIdleStillPlaysTheDropToItsEnd) {
    a->SetBool("Idle", true);
    Run(kLanding * 0.5f);
    EXPECT_EQ(a->CurrentState(), "Landing");
    Run(kLanding * 0.5f + 0.05f);
    EXPECT_EQ(a->CurrentState(), "Idle");
}

TEST_F(BossAnimatorTest, TriggersLeadThroughTheFight) {
    Land();
    // A hit before the walk changes nothing; the battle resets it later.
    a->SetTrigger("Hit");
    Run(0.1f);
    EXPECT_EQ(a->CurrentState(), "Idle");
    a->ResetTrigger("Hit");

    a->SetTrigger("Walk");
    Run(0.05f);
    EXPECT_EQ(a->CurrentState(), "Walk");
    EXPECT_FALSE(a->GetBool("Idle"));  // leaving the idle state cleared it, though the battle did not

    a->SetTrigger("Hit");
    Run(0.05f);
    EXPECT_EQ(a->CurrentState(), "Hit");
    Run(0.6f);
    EXPECT_EQ(a->CurrentState(), "Walk");  // the flinch passes, the walk goes on

    a->SetTrigger("Kick");
    Run(0.05f);
    EXPECT_EQ(a->CurrentState(), "Kick");
    EXPECT_FALSE(a->HasTrigger("Kick"));
    Run(2);
    EXPECT_EQ(a->CurrentState(), "Kick");  // holds the kick until told otherwise

    a->CrossFade("Idle", 0.25f);
    EXPECT_EQ(a->CurrentState(), "Idle");
    EXPECT_TRUE(a->GetBool("Idle"));
}

TEST_F(BossAnimatorTest, KickComesFromAnyState) {
    const char* from[] = {"Landing", "Idle", "Walk", "Hit"};
    for (const char* state : from) {
        a->Play(state);
        a->SetTrigger("Kick");
        Run(0.05f);
        EXPECT_EQ(a->CurrentState(), "Kick") << "from " << state;
    }
}

TEST_F(BossAnimatorTest, IdleBoolFollowsTheIdleAndLandingStates) {
    EXPECT_FALSE(a->GetBool("Idle"));
    a->Play("Kick");  // leaving the landing, wherever to, says the boss stands
    EXPECT_TRUE(a->GetBool("Idle"));
    a->SetBool("Idle", false);
    a->Play("Idle");
    EXPECT_TRUE(a->GetBool("Idle"));
    a->Play("Idle");  // re-entering keeps it
    EXPECT_TRUE(a->GetBool("Idle"));
    a->Play("Kick");
    EXPECT_FALSE(a->GetBool("Idle"));
    a->Play("Walk");
    EXPECT_FALSE(a->GetBool("Idle"));  // no other state touches it
    a->SetBool("Idle", true);
    a->Play("Hit");
    EXPECT_TRUE(a->GetBool("Idle"));
}

TEST_F(BossAnimatorTest, BlendPicksTheWalkVariant) {
    // Heavier variants stride longer and swing wider; a value between two
    // mixes them; values outside the range take the nearest.
    struct Case {
        float blend, stride, swing;
    } cases[] = {
        {0, 0.9f, 22}, {1, 1.1f, 28}, {2, 1.3f, 34}, {0.5f, 1.0f, 25}, {7, 1.3f, 34}, {-3, 0.9f, 22},
    };
    for (const Case& c : cases) {
        a->SetFloat("Blend", c.blend);
        a->Play("Walk");
        a->Tick(c.stride / 4);  // a quarter stride: the leg at the end of its swing
        EXPECT_NEAR(LegDegrees(), c.swing, 0.3f) << "Blend " << c.blend;
        a->Tick(c.stride * 3 / 4);
        EXPECT_NEAR(a->NormalizedTime(), 1.0f, 1e-3f) << "Blend " << c.blend;
    }
}

}  // namespace
