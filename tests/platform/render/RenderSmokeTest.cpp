// One real frame through GL: runs where a display or SDL's offscreen driver
// gives a context, and skips (with the reason) where none can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "support/OffscreenGl.h"
#include "support/RenderScenes.h"

using namespace gp;

namespace {

constexpr int kW = 270, kH = 480;

struct Pixels {
    std::vector<uint8_t> rgba;
    glm::ivec3 At(int x, int yFromTop) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(yFromTop) * kW + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }
};

}  // namespace

TEST(RenderSmoke, FrameOfATinySceneShowsGroundHoleObjectsAndUi) {
    Log::SetQuiet(true);
    std::string reason;
    auto gl = rendertest::MakeOffscreenGl(kW, kH, reason);
    if (!gl) GTEST_SKIP() << "no GL context: " << reason;
    {
        Engine engine;
        Screen::SetSize(kW, kH);
        Camera* cam = rendertest::AddTopDownCamera();
        rendertest::AddGround();
        // Between the city's boxes, which stand every 3 units.
        const glm::vec3 holeAt(1.5f, 0.0f, 1.5f);
        rendertest::AddHole(holeAt, 1.3f);
        // Half sunk into the hole: visible only through the opening.
        rendertest::AddMesh("Sinking", "Sphere", holeAt + glm::vec3(0, -0.5f, 0), glm::vec3(1.2f), {1, 0.2f, 0.2f, 1});
        rendertest::AddCity(16, 3.0f);
        GameObject* confetti = GameObject::Create("Confetti");
        confetti->transform.SetLocalPosition({-3, 2, -3});
        ParticleSystem* ps = confetti->AddComponent<ParticleSystem>();
        ps->startColors = {{1, 0.2f, 0.3f, 1}, {0.2f, 0.5f, 1, 1}, {1, 0.9f, 0.2f, 1}};
        rendertest::AddHud();
        GameObject* comet = GameObject::Create("Comet");
        TrailRenderer* trail = comet->AddComponent<TrailRenderer>();
        trail->startWidth = 0.8f;
        trail->startColor = {1, 1, 1, 1};

        Renderer renderer;
        ASSERT_TRUE(renderer.Init());
        gl->target->Bind();
        // The trail samples its path frame by frame, as in the window.
        engine.render.push_back([&] { renderer.Render(kW, kH); });
        for (int i = 0; i < 20; ++i) {
            comet->transform.SetLocalPosition({-6.0f + 0.4f * static_cast<float>(i), 3.0f, -4.5f});
            engine.Frame(1.0f / 60);
        }
        Pixels px{PngWriter::ReadFramebuffer(kW, kH)};
        if (const char* out = std::getenv("GULPORA_RENDER_SHOT")) PngWriter::Write(out, kW, kH, px.rgba);

        // Not blank: many pixels differ from the background.
        glm::ivec3 bg = glm::ivec3(cam->backgroundColor * 255.0f + 0.5f);
        int differing = 0;
        for (int y = 0; y < kH; y += 4)
            for (int x = 0; x < kW; x += 4)
                if (glm::any(glm::greaterThan(glm::abs(px.At(x, y) - bg), glm::ivec3(8)))) ++differing;
        EXPECT_GT(differing, (kW / 4) * (kH / 4) / 2);

        // The hole's centre shows what is below the ground, not the green ground.
        glm::vec3 centre = cam->WorldToScreenPoint(holeAt);
        glm::ivec3 inHole = px.At(static_cast<int>(centre.x), kH - 1 - static_cast<int>(centre.y));
        EXPECT_LT(inHole.g, 120) << "hole centre " << inHole.r << "," << inHole.g << "," << inHole.b;
        EXPECT_GT(inHole.r, inHole.g) << "the sinking red ball shows through the opening";
        const RenderStats& stats = renderer.lastStats();
        EXPECT_GT(stats.instances, 16);
        EXPECT_LT(stats.batches, 10) << "the city's boxes share one batch";
        EXPECT_GE(stats.texts, 2);
        EXPECT_GT(stats.particles, 0);
    }
}
