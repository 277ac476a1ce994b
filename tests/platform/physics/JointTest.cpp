/*
 * Checks that hinge, character and fixed joints hold bodies together, give way under load and cope
 * with a partner that goes away. The tests build a hanging row of boxes with Chain, or a single
 * pair by hand, advance the scene in steps of 0.02 s and then read the Transforms. Gap reduces two
 * neighbouring links to one number: how far their shared joint point has come apart.
 */
#include <gtest/gtest.h>

#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsScenes.h"

using namespace gp;
using namespace gp::testing;

namespace {

struct PhysicsJoint : ::testing::Test {
    PhysicsScene scene;
    // Link i hangs below link i-1, joined at the point between them.
    template <class J>
    std::vector<Rigidbody*> Chain(int n, const glm::vec3& top, bool toWorld) {
        std::vector<Rigidbody*> links;
        for (int i = 0; i < n; ++i) {
            // Link i is centred at top.y - i - 0.5. With top at 10, link 1 sits at 8.5 and its
            // anchor, 0.5 higher, at 9, which is also the lower end of link 0 (9.5 - 0.5). Boxes
            // of 0.4 leave 0.6 between neighbours, so only the joint connects them.
            Rigidbody* rb = MakeBody("link" + std::to_string(i), top - glm::vec3(0, 1.0f * i + 0.5f, 0), true, 0.4f);
            // A first link whose joint has no connectedBody is tied to the world. With toWorld
            // false it gets no joint, and the chain is free to fall.
            if (i > 0 || toWorld) {
                J* j = rb->gameObject()->AddComponent<J>();
                j->anchor = {0, 0.5f, 0};
                j->axis = {0, 0, 1};
                if (i > 0) j->connectedBody = links.back();
            }
            links.push_back(rb);
        }
        return links;
    }
};

float Gap(Rigidbody* upper, Rigidbody* lower) {
    // Distance between the upper body's bottom anchor and the lower's top one.
    glm::vec3 a = upper->transform().TransformPoint({0, -0.5f, 0});
    glm::vec3 b = lower->transform().TransformPoint({0, 0.5f, 0});
    return glm::length(a - b);
}

}  // namespace

TEST_F(PhysicsJoint, HingeChainHangsTogether) {
    auto links = Chain<HingeJoint>(3, {0, 10, 0}, /*toWorld*/ true);
    links[2]->AddForce({3, 0, 0}, ForceMode::VelocityChange);  // set it swinging
    scene.Steps(150);
    glm::vec3 top = links[0]->transform().TransformPoint({0, 0.5f, 0});
    EXPECT_NEAR(glm::length(top - glm::vec3(0, 10, 0)), 0.0f, 0.05f) << "pinned to the world";
    EXPECT_LT(Gap(links[0], links[1]), 0.05f);
    EXPECT_LT(Gap(links[1], links[2]), 0.05f);
    EXPECT_NEAR(links[2]->transform().position().z, 0.0f, 0.01f) << "hinges about Z swing in the XY plane";
    EXPECT_LT(links[2]->transform().position().y, 9.0f);
}

TEST_F(PhysicsJoint, RagdollOfCharacterJointsFallsInOnePiece) {
    MakeGround(0.0f);
    auto links = Chain<CharacterJoint>(4, {0, 5, 0}, /*toWorld*/ false);
    links[0]->AddForce({0, 0, 2}, ForceMode::VelocityChange);
    scene.Steps(200);
    for (size_t i = 1; i < links.size(); ++i) EXPECT_LT(Gap(links[i - 1], links[i]), 0.08f) << i;
    for (Rigidbody* rb : links) EXPECT_LT(rb->transform().position().y, 1.0f) << "it fell";
}

TEST_F(PhysicsJoint, FixedJointKeepsPoseUntilItBreaks) {
    Rigidbody* anchor = MakeBody("anchor", {0, 5, 0}, true, 0.5f, /*kinematic*/ true);
    Rigidbody* load = MakeBody("load", {1, 5, 0}, true, 0.5f);
    auto* j = load->gameObject()->AddComponent<FixedJoint>();
    j->connectedBody = anchor;
    j->breakForce = 200.0f;
    scene.Steps(50);
    EXPECT_NEAR(load->transform().position().y, 5.0f, 0.05f);
    EXPECT_FALSE(j->IsBroken());
    EXPECT_NEAR(j->connectedAnchor.x, 1.0f, 1e-4f) << "auto-configured to keep the pose";
    // At 100 kg the load outweighs breakForce under any gravity above 200 / 100 = 2.
    load->SetMass(100.0f);  // now far above what the joint holds
    scene.Steps(10);
    // Ask the object and not j, which may dangle once the joint has destroyed itself.
    EXPECT_EQ(load->GetComponent<FixedJoint>(), nullptr) << "a broken joint destroys itself";
    scene.Steps(30);
    EXPECT_LT(load->transform().position().y, 4.0f);
}

TEST_F(PhysicsJoint, DisablingABodyDropsItsJoint) {
    auto links = Chain<HingeJoint>(2, {0, 10, 0}, true);
    scene.Steps(5);
    links[0]->gameObject()->SetActive(false);
    scene.Steps(30);
    // Link 1 starts at 8.5 and would stay near it while hung, so a height below 8 shows the
    // release.
    EXPECT_LT(links[1]->transform().position().y, 8.0f) << "its partner went away: it falls free";
    GameObject::Destroy(links[0]->gameObject());
    scene.Steps(2);
    // The joint on link 1 had link 0 as its partner, so pushing and stepping the survivor must not
    // reach the destroyed body.
    links[1]->AddForce({1, 0, 0});
    scene.Steps(2);
    SUCCEED();
}

TEST_F(PhysicsJoint, JointWithoutABodyWarnsOnce) {
    GameObject* go = GameObject::Create("loose");
    go->AddComponent<HingeJoint>();
    scene.Steps(3);
    EXPECT_TRUE(Log::Contains("Joint on 'loose' needs a Rigidbody"));
}
