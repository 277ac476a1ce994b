// The hole drawn with depth: what sinks into it darkens, what is below the
// ground shows only through the opening, the rim's edge is smoothed, and a
// swallowed item's picture sinks and pops before it is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "support/OffscreenGl.h"
#include "support/RenderScenes.h"

using namespace gp;

namespace {

// The image size in pixels, used for the screen, the offscreen target and the read-back alike; the
// pixel lookups are right only while these agree.
constexpr int kW = 270, kH = 480;

// A picture read back as four bytes a pixel with the top row first. Screen points count y from the
// bottom, so At flips it: y = 0 reads row 479 and y = 479 reads row 0. Coordinates outside the
// picture are clamped to its edge, so a sample that falls outside returns a border pixel.
struct Frame {
    std::vector<uint8_t> rgba;
    glm::ivec3 At(int x, int yFromBottom) const {
        x = std::clamp(x, 0, kW - 1);
        int y = std::clamp(kH - 1 - yFromBottom, 0, kH - 1);
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }
};

// Brightness as a whole number from 0 to 255, with green weighted most: pure red gives 255 * 3 /
// 10 = 76.
int Luma(glm::ivec3 c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}

// Engine is declared first and so destroyed last, after the renderer. The camera and the hole
// belong to the engine's scene and are plain pointers here. The renderer is only constructed, so a
// test must call Init and bind the target before its first Draw.
struct HoleScene {
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    Camera* cam = nullptr;
    HoleOpening* hole = nullptr;
    int shots = 0;

    explicit HoleScene(float radius) {
        Screen::SetSize(kW, kH);
        cam = rendertest::AddTopDownCamera();
        rendertest::AddGround();
        hole = rendertest::AddHole({0, 0, 0}, radius);
        renderer = std::make_unique<Renderer>();
    }
    // Advances the game by one 1/60 s step before rendering, so calling Draw in a loop also moves
    // animations forward. The statistics are those of this one render.
    Frame Draw(RenderStats* stats = nullptr) {
        engine.Frame(1.0f / 60);
        renderer->Render(kW, kH);
        if (stats) *stats = renderer->lastStats();
        Frame f{PngWriter::ReadFramebuffer(kW, kH)};
        // When the variable is set, its value is a path prefix and each picture gets the next
        // number, starting at 0 for every scene.
        if (const char* out = std::getenv("GULPORA_RENDER_SHOT"))
            PngWriter::Write(std::string(out) + std::to_string(shots++) + ".png", kW, kH, f.rgba);
        return f;
    }
    // Gives the pixel under a world point, with fractions cut off and y counted from the bottom,
    // as Frame::At expects.
    glm::ivec2 OnScreen(glm::vec3 world) const {
        glm::vec3 s = cam->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
};

// Has to be a macro: GTEST_SKIP returns from the function it stands in, which must be the test
// itself. It also declares reason and the context in the test's scope, where the context has to
// outlive the scene that draws with it.
#define NEED_GL(gl)                                        \
    std::string reason;                                    \
    auto gl = rendertest::MakeOffscreenGl(kW, kH, reason); \
    if (!gl) GTEST_SKIP() << "no GL context: " << reason;  \
    Log::SetQuiet(true)

}  // namespace

TEST(HoleDepth, WhatSinksDarkensAndShowsOnlyThroughTheOpening) {
    NEED_GL(gl);
    for (float radius : {0.6f, 1.6f}) {
        SCOPED_TRACE(radius);
        HoleScene scene(radius);
        ASSERT_TRUE(scene.renderer->Init());
        gl->target->Bind();
        const float s = radius * 0.5f;
        // A cube half a radius wide resting on ground level. For a radius of 0.6 its side is 0.3
        // and its centre 0.15 up, so the point sampled at height s is the middle of its top face.
        MeshRenderer* probe = rendertest::AddMesh("Probe", "Box", {0, s * 0.5f, 0}, glm::vec3(s), {1, 1, 1, 1});
        Frame surface = scene.Draw();
        glm::ivec2 at = scene.OnScreen({0, s, 0});
        int lit = Luma(surface.At(at.x, at.y));

        probe->transform().SetLocalPosition({0, -radius, 0});
        Frame sunk = scene.Draw();
        // Again the middle of the top face, now half a cube above the sunken centre, so both
        // samples look at the same spot on the cube.
        glm::ivec2 below = scene.OnScreen(probe->transform().localPosition() + glm::vec3(0, s * 0.5f, 0));
        int dark = Luma(sunk.At(below.x, below.y));
        EXPECT_LT(dark * 2, lit) << "at the surface " << lit << ", a radius down " << dark;

        // A wide red slab just under the ground: only its middle shows.
        probe->transform().SetLocalPosition({0, -0.3f * radius, 0});
        // Four radii wide, the slab reaches two radii from the centre. The samples at 1.45 radii
        // therefore have it right beneath them, and only the ground can hide it.
        probe->transform().SetLocalScale({radius * 4, 0.05f, radius * 4});
        probe->material.color = {1, 0.1f, 0.1f, 1};
        Frame slab = scene.Draw();
        int reddish = 0;
        for (int i = 0; i < 48; ++i) {
            // 48 samples, one every 7.5 degrees, go around the hole on ground level, outside the
            // opening.
            float a = 6.2831853f * static_cast<float>(i) / 48;
            glm::ivec2 p = scene.OnScreen({std::cos(a) * radius * 1.45f, 0, std::sin(a) * radius * 1.45f});
            glm::ivec3 c = slab.At(p.x, p.y);
            // A pixel counts as slab only when red clearly leads green, which leaves grey or
            // merely bright ground out of the count.
            if (c.r > c.g + 40) ++reddish;
        }
        EXPECT_EQ(reddish, 0) << "the slab shows through the ground outside the opening";
        glm::ivec3 mid = slab.At(scene.OnScreen({0, 0, 0}).x, scene.OnScreen({0, 0, 0}).y);
        EXPECT_GT(mid.r, mid.g + 10) << "the slab shows inside the opening";
    }
}

// A skin colours the walls from the lip down; the void stays dark with every
// fill, a white one too.
TEST(HoleDepth, EveryFillKeepsTheVoidDarkAndTintsTheWalls) {
    NEED_GL(gl);
    const float radius = 1.6f;
    HoleScene scene(radius);
    ASSERT_TRUE(scene.renderer->Init());
    gl->target->Bind();
    struct Case {
        glm::vec4 fill;
        int strong, weak;  // channels the wall shows more and less of; -1: not looked at
    } cases[] = {{{1, 1, 1, 1}, -1, -1},
                 {{1, 0.56f, 0.78f, 1}, 0, 2},
                 {{0.04f, 0.23f, 0.35f, 1}, 2, 0},
                 {{1, 0.76f, 0.1f, 1}, 0, 2},
                 {{0.05f, 0.03f, 0.12f, 1}, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fill.r << "," << c.fill.g << "," << c.fill.b);
        scene.hole->shaftColor = c.fill;
        Frame f = scene.Draw();
        glm::ivec2 mid = scene.OnScreen({0, 0, 0});
        EXPECT_LT(Luma(f.At(mid.x, mid.y)), 40) << "the middle of the opening is dark";
        // For white and for the near-black fill only the darkness of the middle is checked, as
        // neither is given a pair of channels to compare.
        if (c.strong < 0) continue;
        glm::ivec2 lip = scene.OnScreen({0, -0.2f * radius, 0.99f * radius});  // the far wall, under the rim
        glm::ivec3 w = f.At(lip.x, lip.y);
        EXPECT_GT(w[c.strong], w[c.weak]) << "the wall takes the fill's hue";
    }
}

TEST(HoleDepth, TheRimEdgeIsSmoothAtEverySize) {
    NEED_GL(gl);
    for (float radius : {0.9f, 2.5f}) {
        SCOPED_TRACE(radius);
        HoleScene scene(radius);
        ASSERT_TRUE(scene.renderer->Init());
        gl->target->Bind();
        Frame f = scene.Draw();
        // The rim width is a fraction of the radius, so the ring grows with the hole.
        const float outer = radius * (1.0f + scene.hole->rimWidth);
        // Walking out across the ring's outer edge, a smoothed edge passes
        // through a blend of rim and ground somewhere on most rays.
        int blended = 0;
        const int rays = 40;
        for (int i = 0; i < rays; ++i) {
            // The offset of 0.37 of a step turns all rays by about 3.3 degrees, so none runs
            // exactly along a pixel row or column.
            float a = 6.2831853f * (static_cast<float>(i) + 0.37f) / rays;
            glm::vec3 d(std::cos(a), 0, std::sin(a));
            // The ground's own red is taken at 1.25 times the outer edge, beyond the end of the
            // walk at 1.15, so the ring cannot affect it.
            glm::ivec2 g = scene.OnScreen(d * outer * 1.25f);
            int ground = f.At(g.x, g.y).r;
            glm::ivec2 from = scene.OnScreen(d * radius), to = scene.OnScreen(d * outer * 1.15f);
            // As many steps as pixels on the longer axis, so the walk skips no pixel along it. If
            // both ends fall on one pixel the count is 0, and the max below avoids dividing by it.
            int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
            std::vector<int> reds;
            for (int k = 0; k <= steps; ++k) {
                glm::ivec2 p = from + (to - from) * k / std::max(steps, 1);
                reds.push_back(f.At(p.x, p.y).r);
            }
            // Past the ring's brightest pixel, on the way down to the ground.
            auto peak = std::max_element(reds.begin(), reds.end());
            // A blended pixel must be at least 26 levels away from both ends. With ground at 80
            // and a peak of 200, values from 106 to 174 count, while a hard edge jumps from one to
            // the other and gives none.
            bool mixed = std::any_of(peak, reds.end(), [&](int r) { return r > ground + 25 && r < *peak - 25; });
            if (mixed) ++blended;
        }
        // 40 / 3 is 13 in whole numbers, so at least 14 rays have to cross a blend. Not all are
        // required, since an edge can fall exactly between two pixels.
        EXPECT_GT(blended, rays / 3) << blended << " of " << rays << " rays cross a blended edge";
    }
}

TEST(HoleDepth, NoLookIsKeptWithoutARenderer) {
    // Only the engine is created, so this test needs no GL context and is never skipped for lack
    // of one.
    Engine engine;
    HoleOpening* hole = rendertest::AddHole({0, 0, 0}, 1.0f);
    MeshRenderer* item = rendertest::AddMesh("Item", "Box", {0.8f, 0.2f, 0}, glm::vec3(0.4f), {1, 0, 0, 1});
    ASSERT_FALSE(HoleOpening::Drawn());
    // With nothing to draw the sinking pictures, storing them would only let the list grow.
    hole->Swallow(*item->gameObject());
    EXPECT_TRUE(hole->sinking().empty());
}

TEST(HoleDepth, ASwallowedItemSinksAndPopsThenIsGone) {
    NEED_GL(gl);
    HoleScene scene(1.2f);
    ASSERT_TRUE(scene.renderer->Init());
    gl->target->Bind();
    RenderStats before;
    // Counted before the item exists, so one instance more later on can only be its sinking
    // picture.
    scene.Draw(&before);
    MeshRenderer* item = rendertest::AddMesh("Item", "Box", {1.0f, 0.1f, 0}, glm::vec3(0.4f), {1, 0.1f, 0.1f, 1});
    // Swallow has to come before the item is switched off, as in the game: what is drawn
    // afterwards must not depend on the object staying active.
    scene.hole->Swallow(*item->gameObject());
    item->gameObject()->SetActive(false);  // the game takes the item away at once
    ASSERT_EQ(scene.hole->sinking().size(), 1u);

    RenderStats during;
    Frame f;
    // Six frames are 0.1 s, early enough for the item to be still near the rim and the sparks to
    // be alive.
    for (int i = 0; i < 6; ++i) f = scene.Draw(&during);
    EXPECT_EQ(during.instances, before.instances + 1) << "its picture is still drawn";
    EXPECT_GT(during.particles, 0) << "sparks pop at the rim";
    glm::ivec2 lip = scene.OnScreen({1.0f, 0, 0});
    int red = 0;
    // Searches a square of 25 by 25 pixels around the place where the item went in, because its
    // exact position while tipping is not fixed.
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx) {
            glm::ivec3 c = f.At(lip.x + dx, lip.y + dy);
            if (c.r > c.g + 40) ++red;
        }
    EXPECT_GT(red, 0) << "the item shows tipping in at the rim";

    RenderStats after;
    // 40 more frames bring the total to 46, about 0.77 s, by which time both the picture and the
    // sparks must have ended and the counts be back where they began.
    for (int i = 0; i < 40; ++i) scene.Draw(&after);
    EXPECT_EQ(after.instances, before.instances);
    EXPECT_EQ(after.particles, 0);
}
