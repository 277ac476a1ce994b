// The city block around a level: its files, what it bakes, and that it is
// only ever drawn, never played.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/render/Decor.h"
#include "platform/render/HoleOpening.h"
#include "platform/ui/Text.h"
#include "session/CityBake.h"
#include "session/CityDecor.h"
#include "session/GameManager.h"
#include "session/LevelLabelFade.h"
#include "session/LevelLook.h"
#include "session/LevelManager.h"
#include "support/GameHarness.h"

using namespace gp;
using nlohmann::json;

namespace {

// The vertices of `mesh` carrying `colour`.
std::vector<glm::vec3> PointsOf(const MeshData& mesh, glm::vec4 colour) {
    // Picks out a part of a baked mesh by its vertex colour. Each channel must be within 1e-4, so
    // the colour searched for has to differ from the others in the plan.
    std::vector<glm::vec3> out;
    for (const Vertex& v : mesh.vertices)
        if (glm::all(glm::lessThan(glm::abs(v.color - colour), glm::vec4(1e-4f)))) out.push_back(v.position);
    return out;
}

// Counts as a renderer for the length of a test, so the game dresses its city.
struct RendererUp {
    // Paired with the destructor, so the flag goes back to false on every way out of a test,
    // including a failed ASSERT. Later tests would otherwise build a city too.
    RendererUp() { HoleOpening::RendererUp(true); }
    ~RendererUp() { HoleOpening::RendererUp(false); }
};

}  // namespace

TEST(CityPlan, BadElementsAreNamedAndLeftOutAndTheRestKept) {
    Log::SetQuiet(true);
    struct Case {
        json doc;
        std::string message;
    };
    // Each document holds one fault, paired with part of the message it must produce. Where a road
    // list has two entries, the second is valid and has to survive.
    const std::vector<Case> cases = {
        {json::array(), "is not a JSON object"},
        {json::parse(R"({"roads": [{"from": [0, 0]}]})"), "'roads[0]' needs 'to'"},
        {json::parse(R"({"roads": [{"from": [0, 0], "to": [1, 1]}, {"from": [-3, 0], "to": [3, 0]}]})"),
         "'roads[0]' must run along x or along z"},
        {json::parse(R"({"roads": [{"from": [0, 0], "to": [0, 4], "width": -1}, {"from": [-3, 0], "to": [3, 0]}]})"),
         "'width' that must be a number from"},
        {json::parse(R"({"roads": {"from": [0, 0], "to": [0, 4]}})"), "'roads' must be a list"},
        {json::parse(R"({"props": [{"kind": "dragon", "at": [9, 9]}]})"),
         "'props[0]' has a 'kind' that is not one of tree"},
        {json::parse(R"({"buildings": [{"at": [9, 9], "size": [1, 1, 1], "color": "teal"}]})"),
         "neither \"#rrggbb\" nor a colour"},
        {json::parse(R"({"strips": [{"rect": [2, 2, 1, 3], "color": "#ffffff"}]})"),
         "far corner is not past its near one"},
        {json::parse(R"({"traffic": [{"from": [0, -20], "to": [0, 20]}]})"), "runs through the play area"},
        {json::parse(R"({"traffic": [{"from": [3.1, -20], "to": [3.1, 20]}]})"), "runs through the play area"},
        {json::parse(R"({"colors": {"road": "grey"}})"), "'colors.road' must be \"#rrggbb\""},
    };
    for (const Case& c : cases) {
        Log::ClearCaptured();
        CityPlan plan = CityPlan::Parse(c.doc, "city/test.json");
        EXPECT_TRUE(Log::Contains("city/test.json")) << c.doc.dump();
        EXPECT_TRUE(Log::Contains(c.message)) << c.doc.dump() << " should say " << c.message;
        EXPECT_TRUE(plan.traffic.empty() && plan.props.empty() && plan.buildings.empty() && plan.strips.empty());
        // The is_array test matters: the case where 'roads' is an object with 'from' and 'to' also
        // has size 2, but it is not a list of roads.
        if (c.doc.is_object() && c.doc.contains("roads") && c.doc["roads"].is_array() && c.doc["roads"].size() == 2) {
            EXPECT_EQ(plan.roads.size(), 1u) << "the good road beside a bad one is kept: " << c.doc.dump();
        }
    }
    // Around the field is where cars drive.
    Log::ClearCaptured();
    // x = 4.1 is accepted where x = 3.1 above is refused, so the limit for cars lies between the
    // two.
    CityPlan plan = CityPlan::Parse({{"traffic", {{{"from", {4.1, -20}}, {"to", {4.1, 20}}}}}}, "city/test.json");
    EXPECT_EQ(plan.traffic.size(), 1u);
    EXPECT_FALSE(Log::Contains("city/test.json"));
}

TEST(CityPlan, EveryLookHasACityThatLoadsClean) {
    Log::SetQuiet(true);
    // The empty ground name is asked for with both values of the flag, and the palette adds one
    // file per ground. At least 8 files therefore means at least 6 grounds, which stops an empty
    // palette from passing unnoticed.
    std::vector<std::string> files = {CityDecor::FileFor("", false), CityDecor::FileFor("", true)};
    for (const auto& [ground, colour] : LookPalette::Load().ground) files.push_back(CityDecor::FileFor(ground, false));
    ASSERT_GE(files.size(), 8u);
    for (const std::string& f : files) {
        Log::ClearCaptured();
        CityPlan plan = CityPlan::Load(f);
        EXPECT_TRUE(Log::Captured().empty()) << f << ": " << (Log::Captured().empty() ? "" : Log::Captured()[0]);
        EXPECT_FALSE(plan.roads.empty()) << f;
        EXPECT_FALSE(plan.traffic.empty()) << f;
        EXPECT_FALSE(plan.buildingRows.empty()) << f;
        CityMeshes baked = BakeCity(plan, {}, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
        size_t standing = 0;
        for (const MeshData& m : baked.things) standing += m.vertices.size();
        EXPECT_GT(standing, 1000u) << f;
        EXPECT_GT(baked.things.size(), 4u) << f << ": in squares the camera can skip";
    }
}

TEST(CityPlan, ALookExtendsTheBlockAndItsColoursPaintTheBlocksRows) {
    Log::SetQuiet(true);
    const std::string dir = MakeTempDir("gulpora-city");
    std::filesystem::create_directories(dir + "/city");
    // The look defines wall1 as red, while the block it extends defines it as green and uses it by
    // name in a row. A red row proves that names are resolved after the files are merged, with the
    // look winning.
    WriteFile(dir + "/city/look.json", json{{"extends", "city/base.json"},
                                            {"colors", {{"wall1", "#ff0000"}}},
                                            {"props", {{{"kind", "tree"}, {"at", {6, 0}}}}}}
                                           .dump());
    WriteFile(dir + "/city/base.json",
              json{{"colors", {{"wall1", "#00ff00"}}},
                   {"buildingRows", {{{"from", {7, -2}}, {"to", {7, 2}}, {"colors", {"wall1"}}}}}}
                  .dump());
    WriteFile(dir + "/city/loop.json", json{{"extends", "city/loop.json"}}.dump());
    Assets::SetOverlay(dir);
    CityPlan plan = CityPlan::Load("city/look.json");
    Log::ClearCaptured();
    CityPlan loop = CityPlan::Load("city/loop.json");
    // The log is read, the overlay removed and the directory deleted before the first ASSERT,
    // because a failed ASSERT returns at once and would leave later tests reading from this
    // directory.
    const bool loopLogged = Log::Contains("'extends' must name another city file");
    Assets::SetOverlay("");
    RemoveTree(dir);

    ASSERT_EQ(plan.buildingRows.size(), 1u);
    ASSERT_EQ(plan.buildingRows[0].colors.size(), 1u);
    EXPECT_EQ(plan.buildingRows[0].colors[0], glm::vec4(1, 0, 0, 1)) << "the look's wall colour paints the block's row";
    EXPECT_EQ(plan.props.size(), 1u);
    EXPECT_TRUE(loopLogged) << "a file extending itself is named, not followed for ever";
}

TEST(CityBake, CrossStreetsMakeRoomForTheLevelsBuildingsAndKeepTheirSpacing) {
    CityPlan plan;
    plan.colors["road"] = {0.1f, 0.2f, 0.3f, 1.0f};
    auto cross = [](float z) {
        CityPlan::Road r;
        r.from = {-3, z};
        r.to = {3, z};
        r.width = 1.0f;
        r.avoidBuildings = true;
        r.spacing = 2.5f;
        return r;
    };
    // In order of preference: 1.4 only where 0 is not, -2.6 either way.
    plan.roads = {cross(0.0f), cross(1.4f), cross(-2.6f)};
    // Near x, near z, far x, far z. The house covers z from -0.3 to 0.3 and the street at 0, being
    // 1 wide, covers -0.5 to 0.5, so they overlap; the street at 1.4 starts at 0.9 and is clear.
    const Footprint house{1.5f, -0.3f, 2.5f, 0.3f};  // stands across the street at z = 0

    // Without the house, 0 is taken, 1.4 is closer to it than the spacing of 2.5 and drops out,
    // and -2.6 is 2.6 away and stays.
    CityMeshes empty = BakeCity(plan, {}, glm::vec4(1.0f));
    EXPECT_EQ(empty.roadsLeftOut, 1) << "z = 1.4 is too close to z = 0";
    // With the house, 0 drops out, 1.4 is taken, and -2.6 is 4.0 away from it. Again one street is
    // missing, but a different one.
    CityMeshes built = BakeCity(plan, {house}, glm::vec4(1.0f));
    EXPECT_EQ(built.roadsLeftOut, 1) << "z = 0 gives way to the house; z = 1.4 is then far enough from the others";

    // A road vertex belongs to the street at z when it lies within half its width, 0.5, plus a
    // little for rounding. The bands around 0, 1.4 and -2.6 do not overlap, so one street cannot
    // be mistaken for another.
    auto roadAt = [&](const CityMeshes& m, float z) {
        for (glm::vec3 p : PointsOf(m.ground, plan.colors["road"]))
            if (std::abs(p.z - z) < 0.51f && std::abs(p.x) < 3.01f) return true;
        return false;
    };
    EXPECT_TRUE(roadAt(empty, 0.0f));
    EXPECT_FALSE(roadAt(built, 0.0f)) << "no street runs under the level's house";
    EXPECT_TRUE(roadAt(built, 1.4f));
    for (glm::vec3 p : PointsOf(built.ground, plan.colors["road"]))
        EXPECT_FALSE(p.x > house.x && p.x < house.z && p.z > house.y && p.z < house.w);
}

TEST(CityDecor, HeadlessThereIsNoCityAndDrawingOneChangesNothingInPlay) {
    HarnessOptions o;
    o.bot = true;
    // Lets the bot play the same save for 8 seconds, with or without a renderer, and returns a
    // hash of the game state. The piece count and file name are taken while the harness is still
    // alive, because it ends with the call.
    auto play = [&](bool drawn, std::string& file, size_t& pieces) {
        // Has to be up before Boot builds the level, and outlives the harness declared after it.
        std::optional<RendererUp> up;
        if (drawn) up.emplace();
        GameHarness h(o);
        h.PresetSave({{"level", {{"int", 5}}}, {"Level0", {{"int", 1}}}, {"TutorialLevelComplete", {{"bool", true}}}});
        h.Boot();
        h.StepSeconds(8);
        pieces = Decor::Pieces().size();
        GameManager* gm = GameManager::gm;
        CityDecor* city = gm->levelManager->gameObject()->GetComponent<CityDecor>();
        // No component and a component that built nothing both read as an empty name, which is
        // what the headless run expects.
        file = city ? city->builtFrom() : "";
        return h.StateHash();
    };
    std::string headlessFile, drawnFile;
    size_t headlessPieces = 0, drawnPieces = 0;
    const uint64_t headless = play(false, headlessFile, headlessPieces);
    const uint64_t drawn = play(true, drawnFile, drawnPieces);
    EXPECT_EQ(headlessPieces, 0u);
    EXPECT_EQ(headlessFile, "") << "nothing is read or baked headless";
    EXPECT_EQ(drawnFile, "city/Ground_Snow.json");
    EXPECT_GT(drawnPieces, 2u) << "the baked block and its moving cars";
    EXPECT_EQ(headless, drawn) << "the city is for the eye: play is the same to the bit";
}

TEST(LevelLabelFade, TheLevelLabelsClearTheFieldOncePlayStartsAndReturnForTheNextLevel) {
    // The labels stay fully opaque up to and including the end of the hold, and are exactly
    // transparent once the fade time has passed as well.
    EXPECT_EQ(LevelLabelFade::AlphaAfter(0.0f), 1.0f);
    EXPECT_EQ(LevelLabelFade::AlphaAfter(LevelLabelFade::kHoldSeconds), 1.0f);
    EXPECT_EQ(LevelLabelFade::AlphaAfter(LevelLabelFade::kHoldSeconds + LevelLabelFade::kFadeSeconds), 0.0f);

    GameHarness h;
    // The saved level counts from 0, so a stored 1 is shown as LEVEL 2 at the end of the test.
    h.PresetSave({{"level", {{"int", 1}}}, {"Level0", {{"int", 1}}}, {"Onboarding", {{"int", 3}}}});
    ASSERT_TRUE(h.BootToStartScreen());
    ASSERT_TRUE(h.StepUntil([&] { return h.IsShown("bossLevelnoThanksButton"); }, 10));
    ASSERT_TRUE(h.Tap("bossLevelnoThanksButton"));
    ASSERT_TRUE(h.StepUntil([&] { return !h.IsShown("bossLevelClaimPanel"); }, 5));
    h.StepSeconds(1);
    LevelManager* lm = GameManager::gm->levelManager.get();
    EXPECT_EQ(lm->levelLabel->color.a, 1.0f) << "the start screen shows the level";
    h.TapScreen(0.5f, 0.4f);
    h.StepSeconds(2);
    ASSERT_TRUE(GameManager::gm->run.started);
    EXPECT_EQ(lm->levelLabel->color.a, 0.0f);
    EXPECT_EQ(lm->levelAttemptLabel->color.a, 0.0f);
    EXPECT_EQ(h.Text("levelLabel"), "LEVEL 2") << "faded, not emptied";
}
