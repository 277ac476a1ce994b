#include "platform/render/Batching.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

using namespace gp;

namespace {

glm::mat4 At(float x) { return glm::translate(glm::mat4(1.0f), {x, 0, 0}); }

Material Colored(glm::vec4 c) {
    Material m;
    m.color = c;
    return m;
}

}  // namespace

TEST(RenderBatching, GroupsByMeshAndMaterialWithColourPerInstance) {
    BatchList list;
    Material red = Colored({1, 0, 0, 1}), blue = Colored({0, 0, 1, 1});
    Material checker = red;
    checker.texture = "checker";
    Material unlit = red;
    unlit.unlit = true;
    // Interleaved on purpose: grouping must not depend on the order of adding.
    list.Add(1, red, At(0), 5);
    list.Add(2, red, At(1), 5);
    list.Add(1, blue, At(2), 5);
    list.Add(1, checker, At(3), 5);
    list.Add(1, red, At(4), 5);
    list.Add(1, unlit, At(5), 5);
    const auto& batches = list.Build();
    ASSERT_EQ(batches.size(), 4u);  // mesh 1 plain (red and blue), mesh 1 checker, mesh 1 unlit, mesh 2
    size_t total = 0;
    for (const Batch& b : batches) total += b.instances.size();
    EXPECT_EQ(total, 6u);
    const Batch* plain = nullptr;
    for (const Batch& b : batches)
        if (b.key.mesh == 1 && b.key.texture.empty() && !b.key.unlit) plain = &b;
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->instances.size(), 3u);
    // Colours travel with the instances, in the order added.
    EXPECT_EQ(plain->instances[0].color, red.color);
    EXPECT_EQ(plain->instances[1].color, blue.color);
    EXPECT_EQ(plain->instances[2].model[3].x, 4.0f);
}

TEST(RenderBatching, OrdersByQueueGroundFirstAndTransparentBackToFront) {
    BatchList list;
    Material opaque, ground, glass, overlay;
    ground.cutByHoles = true;
    glass.transparent = true;
    glass.color.a = 0.5f;
    overlay.renderQueue = 4000;
    list.Add(7, overlay, At(0), 1);
    list.Add(3, glass, At(1), 2);   // near
    list.Add(3, glass, At(2), 30);  // far
    list.Add(4, glass, At(3), 10);
    list.Add(5, opaque, At(4), 1);
    list.Add(6, ground, At(5), 1);
    const auto& b = list.Build();
    ASSERT_EQ(b.size(), 5u);
    EXPECT_TRUE(b[0].key.cutByHoles);
    EXPECT_EQ(b[1].key.mesh, 5u);
    // Mesh 3 reaches farther (30) than mesh 4 (10), so it goes first ...
    EXPECT_EQ(b[2].key.mesh, 3u);
    EXPECT_EQ(b[3].key.mesh, 4u);
    // ... and its own instances run far to near.
    EXPECT_EQ(b[2].instances[0].model[3].x, 2.0f);
    EXPECT_EQ(b[4].key.queue, 4000);
}
