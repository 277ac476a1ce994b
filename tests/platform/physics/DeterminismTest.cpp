/*
 * One scene mixing contacts, a moving hole, applied forces and a hinge is run from scratch several
 * times, and its final poses are reduced to a hash. Equal step counts must give equal hashes, down
 * to the last bit of every float.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsScenes.h"

using namespace gp;
using namespace gp::testing;

namespace {

// The float's raw bits are hashed, so no rounding hides a small drift. The result depends on the
// order of the calls, so bodies and components must be visited in a fixed order.
uint64_t Mix(uint64_t h, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return (h ^ bits) * 1099511628211ull;
}

// A pile of items dropped near a moving hole, a pulled subset and a swinging
// pair; returns a hash of every pose after n steps.
uint64_t RunScene(int steps) {
    PhysicsScene scene;
    scene.world->SetGravity({0, -10, 0});
    MakeGround(0.0f);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 30; ++i) {
        glm::vec3 p(-1.5f + 0.35f * (i % 10), 0.5f + 0.6f * (i / 10), 0.1f * (i % 3));
        bodies.push_back(MakeBody("item" + std::to_string(i), p, i % 2 == 0, 0.3f, false, kWokenLayer));
    }
    // The kinematic body is the fixed end of the hinge; it is left out of the list and so out of
    // the hash.
    Rigidbody* a = MakeBody("a", {5, 4, 0}, true, 0.4f, true);
    Rigidbody* b = MakeBody("b", {6, 4, 0}, true, 0.4f);
    auto* hinge = b->gameObject()->AddComponent<HingeJoint>();
    hinge->connectedBody = a;
    hinge->anchor = {-0.5f, 0, 0};
    hinge->axis = {0, 0, 1};
    bodies.push_back(b);
    for (int s = 0; s < steps; ++s) {
        scene.world->SetHoleOpening({-1.0f + 0.01f * s, 0}, 0.6f, 0.0f);
        // Of the 31 bodies, every third is pulled, from index 0 to 30, which includes the hinged
        // one at the end.
        for (size_t i = 0; i < bodies.size(); i += 3)
            bodies[i]->AddForce({0, -0.1f, 0}, ForceMode::VelocityChange);
        scene.Steps(1);
    }
    uint64_t h = 1469598103934665603ull;
    for (Rigidbody* rb : bodies) {
        glm::vec3 p = rb->transform().position();
        glm::quat q = rb->transform().rotation();
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) h = Mix(h, f);
    }
    return h;
}

}  // namespace

TEST(PhysicsDeterminism, SameInputsGiveTheSameStateHash) {
    uint64_t first = RunScene(200);
    EXPECT_EQ(first, RunScene(200));
    // Without this check, a hash that ignored the poses would pass the test above.
    EXPECT_NE(first, RunScene(199)) << "the hash does see the motion";
}
