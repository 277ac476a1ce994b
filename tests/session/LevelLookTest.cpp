/*
 * Checks the level's colours from three sides: whether the palette has an entry for the names the
 * level scene offers, how parsing treats bad values, and what a booted level really shows. The
 * first two tests need only data, while the last runs the game through GameHarness and loads a
 * second palette to compute the expected ground and sky. Those expectations therefore follow the
 * palette data, and recolouring a level does not break the test.
 */
#include "session/LevelLook.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "session/EnvironmentHandler.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "support/GameHarness.h"

using namespace gp;

TEST(LevelLook, TheShippedPaletteNamesEveryGroundAndSkyTheLevelsChoose) {
    // A name the palette lacks would draw that level in the default grey.
    LookPalette palette = LookPalette::Load();
    auto scene = Assets::ReadJson("scene/level.json");
    ASSERT_TRUE(scene);
    // Counts the map entry instead of calling GroundColor, which would hide a missing name behind
    // its default.
    for (const auto& g : (*scene)["groundMaterials"]) EXPECT_EQ(palette.ground.count(g.get<std::string>()), 1u) << g;
    for (const auto& e : (*scene)["environmentOptions"])
        EXPECT_EQ(palette.sky.count(e["material"].get<std::string>()), 1u) << e["material"];
}

TEST(LevelLook, BadValuesKeepTheirDefaultsOneLineEachAndUnknownNamesFallBack) {
    Log::SetQuiet(true);
    Log::ClearCaptured();
    const LookPalette defaults;
    LookPalette p = LookPalette::Parse(nlohmann::json::parse(R"({
        "ground": {"Ground_Park": "#00ff00", "Ground_Lava": "red"},
        "sky": [1, 2],
        "fogStart": -3,
        "fogEnd": 20,
        "lightColor": [1, 1]
    })"),
                                       "looks.json");
    EXPECT_EQ(p.GroundColor("Ground_Park"), glm::vec4(0, 1, 0, 1)) << "good values beside bad ones are read";
    EXPECT_EQ(p.GroundColor("Ground_Lava"), defaults.defaultGround);
    EXPECT_EQ(p.GroundColor(""), defaults.defaultGround);
    EXPECT_EQ(p.SkyColor("Sky_Day"), defaults.defaultSky);
    EXPECT_EQ(p.fogStart, defaults.fogStart);
    EXPECT_EQ(p.fogEnd, 20.0f);
    EXPECT_EQ(p.lightColor, defaults.lightColor);
    // One line each for Ground_Lava, the sky array, the negative fogStart and the two-part
    // lightColor. The lookups above ran before this count, so it also proves that asking for an
    // unknown name logs nothing.
    EXPECT_EQ(Log::Captured().size(), 4u);
}

TEST(LevelLook, AnOrdinaryLevelPaintsItsGroundSkyAndFogFromItsChoices) {
    GameHarness h;
    h.PresetSave({{"level", {{"int", 2}}}, {"Level0", {{"int", 1}}}});
    ASSERT_TRUE(h.BootToStartScreen());
    h.Step(2);
    GameManager* gm = GameManager::gm;
    const LookPalette palette = LookPalette::Load();
    const std::string ground = gm->levelManager->groundMaterial;
    // An unnamed ground would get the default colour on both sides of the comparison below and
    // pass without proving anything.
    ASSERT_FALSE(ground.empty());
    GameObject* surface = h.Find("levelGroundSurface");
    ASSERT_NE(surface, nullptr);
    const MeshRenderer* r = surface->GetComponent<MeshRenderer>();
    EXPECT_EQ(r->material.color, palette.GroundColor(ground)) << ground;
    EXPECT_TRUE(r->material.cutByHoles);
    const EnvironmentHandler* env = gm->environmentHandler.get();
    ASSERT_FALSE(env->skyMaterial.empty());
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Camera::main()->backgroundColor, palette.SkyColor(env->skyMaterial));
    EXPECT_EQ(RenderSettings::current().fogColor, glm::vec3(env->fogColor));
}
