/*
 * Checks how template files become prefabs and live objects, first with the shipped assets and
 * then with deliberately broken files in a scratch folder. TemplateLibrary, Assets and Log hold
 * state shared by the whole process, so the fixtures reset it around each test and the order of
 * those steps matters. Expected values for weapons are read from the same JSON the library loads,
 * which lets the data be retuned without touching the tests. The bad-input tests write a file,
 * load it, and then compare the number of templates accepted with the captured log lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "hole/SuckableItem.h"
#include "hole/Weapon.h"
#include "hole/WeaponKinds.h"
#include "hole/WeaponSpawner.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/ModelRenderer.h"
#include "platform/scene/Prefabs.h"
#include "platform/ui/Text.h"
#include "session/TemplateLibrary.h"
#include "support/GameHarness.h"

using namespace gp;
using nlohmann::json;

namespace {

// Counts lines, not occurrences: a line that holds the fragment twice still adds 1. An expected
// count of 1 therefore means the problem was reported in a single line.
int LinesContaining(const std::string& fragment) {
    int n = 0;
    for (const std::string& line : Log::Captured()) n += line.find(fragment) != std::string::npos;
    return n;
}

// The real assets, loaded once per test into a fresh library.
struct TemplateLibraryTest : ::testing::Test {
    // Lines captured by an earlier test would upset the counts, so the log is cleared first. Quiet
    // mode does not stop the capture the tests rely on. The library is emptied here as well as in
    // TearDown, so no test depends on its predecessor having cleaned up.
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        engine = std::make_unique<Engine>();
        TemplateLibrary::Clear();
    }
    void TearDown() override {
        // The engine goes before the templates are cleared, so they outlive whatever it tears
        // down.
        engine.reset();
        TemplateLibrary::Clear();
    }
    std::unique_ptr<Engine> engine;
};

// A scratch assets folder holding the files a case writes.
struct TemplateBadInput : TemplateLibraryTest {
    void SetUp() override {
        TemplateLibraryTest::SetUp();
        // Must be read before SetRoot: it is the source for the copy below and the value TearDown
        // puts back.
        savedRoot = Assets::Root();
        root = MakeTempDir("gulpora-templates");
        std::filesystem::create_directories(root + "/prefabs");
        // Weapon templates name the shipped kinds.
        std::filesystem::copy_file(savedRoot + "/" + WeaponKinds::kFile, root + "/" + WeaponKinds::kFile);
        Assets::SetRoot(root);
    }
    void TearDown() override {
        // The root is put back before the folder is removed, so Assets never points at a deleted
        // folder. GoogleTest runs TearDown after a failed assertion too, so one failure does not
        // leave later tests on the scratch root.
        Assets::SetRoot(savedRoot);
        RemoveTree(root);
        TemplateLibraryTest::TearDown();
    }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before a test loads it. Returns the path in the form Assets gives it, which is what the log
    // lines are searched for.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(root + "/prefabs/" + name) << text;
        return Assets::PathOf("prefabs/" + name);
    }
    std::string savedRoot, root;
};

// A valid template to place beside a bad one, showing that the rest of the file survives.
const char* kGoodProp = R"({"name": "Crate", "kind": "prop", "physics": {"shape": "box", "size": [0.1, 0.1, 0.1]}})";

}  // namespace

TEST_F(TemplateLibraryTest, EveryWeaponInstantiatesWithTheFieldsOfItsFile) {
    ASSERT_GT(TemplateLibrary::LoadAll(), 0);
    EXPECT_EQ(LinesContaining("Template file"), 0) << "the shipped templates load without complaint";

    auto file = Assets::ReadJson("prefabs/weapons.json");
    ASSERT_TRUE(file);
    int seen = 0;
    // Fields read with [] must be present in the file for every weapon. Those read with value()
    // are optional, and the fallback given here is the default the loaded weapon must have.
    for (const json& t : (*file)["templates"]) {
        const std::string name = t["name"];
        const json& w = t["weapon"];
        SCOPED_TRACE(name);
        GameObject* go = Prefabs::Instantiate(name);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->name, name + "(Clone)");
        Weapon* weapon = go->GetComponent<Weapon>();
        ASSERT_NE(weapon, nullptr);
        // Levels start at 1 while weapon types start at 0, so the first type has level 1.
        EXPECT_EQ(weapon->level, WeaponTypeFromName(w["type"].get<std::string>().c_str()) + 1);
        EXPECT_EQ(weapon->CollectibleScore, w["CollectibleScore"].get<int>());
        EXPECT_EQ(weapon->collectibleCoinsValue, w["collectibleCoinsValue"].get<int>());
        EXPECT_FLOAT_EQ(weapon->killPower, w["killPower"].get<float>());
        EXPECT_FLOAT_EQ(weapon->minHoleSize, w["minHoleSize"].get<float>());
        EXPECT_FLOAT_EQ(weapon->minHoleSizeForMagnet, w["minHoleSizeForMagnet"].get<float>());
        EXPECT_EQ(weapon->isBonusItem, w.value("isBonusItem", false));
        EXPECT_EQ(weapon->bonusScore, w.value("bonusScore", 0));
        EXPECT_EQ(weapon->powerTextName, "PowerText");
        EXPECT_EQ(weapon->skinPowerPerk, w.value("skinPowerPerk", std::vector<float>{}));
        ASSERT_TRUE(weapon->model.get());
        ASSERT_TRUE(weapon->battleTransform.get());
        EXPECT_FALSE(weapon->model->GetComponent<ModelRenderer>()->parts.empty());
        EXPECT_NE(go->GetComponent<SuckableItem>(), nullptr);
        // The body rests on the ground: its centre is half its height above the origin.
        Transform* body = go->transform.Find("Body");
        ASSERT_NE(body, nullptr);
        // A body 0.2 high must have its centre at 0.1, which puts its underside at the origin.
        EXPECT_FLOAT_EQ(body->localPosition().y, t["physics"]["size"][1].get<float>() / 2);
        EXPECT_NEAR(weapon->model->transform.position().y, 0, 1e-6);
        ++seen;
    }
    // Ties the file to the list of kinds, and also catches an empty template list, for which the
    // loop would check nothing.
    EXPECT_EQ(seen, WeaponKinds::Count());
    // The weapons name this prefab in powerTextName, so it has to be loaded along with them.
    EXPECT_TRUE(Prefabs::Exists("PowerText"));
}

TEST_F(TemplateLibraryTest, WeaponsGrowInScoreAndFitTheHoleThatCanSwallowThem) {
    TemplateLibrary::LoadAll();
    std::vector<gp::WeaponData> table = TemplateLibrary::WeaponData();
    ASSERT_EQ(table.size(), static_cast<size_t>(WeaponKinds::Count()));
    // The hole's opening has radius 0.5 x scale; the scales it passes through.
    const float steps[] = {0.12f, 0.16f, 0.25f, 0.35f, 0.43f, 0.51f, 0.59f, 0.67f, 0.75f, 0.83f, 0.91f};
    // Null for the first row, which has no smaller weapon to be compared with.
    const TemplateSpec* previous = nullptr;
    for (int row = 0; row < WeaponKinds::Count(); ++row) {
        // Row number and weapon type must agree, because the growth checks below take neighbouring
        // rows as neighbouring types.
        ASSERT_EQ(static_cast<int>(table[static_cast<size_t>(row)].type), row);
        const TemplateSpec* s = TemplateLibrary::Find(table[static_cast<size_t>(row)].weaponPrefab);
        ASSERT_NE(s, nullptr);
        SCOPED_TRACE(s->name);
        EXPECT_FALSE(s->weapon.isBonusItem);
        float magnet = s->weapon.minHoleSizeForMagnet;
        float footprint = s->physics.FootprintRadius();
        // For a magnet size of 0.25 the opening has radius 0.125, so the footprint must be below
        // that. The step before is 0.16, so it must also exceed 0.08.
        EXPECT_LT(footprint, 0.5f * magnet) << "fits the hole named as able to swallow it";
        // …and does not fit the hole one step smaller, so the size gates it.
        const float* step = std::find(std::begin(steps), std::end(steps), magnet);
        // The search compares floats exactly, so a size between two steps, such as 0.3, fails even
        // though a hole could grow past it.
        ASSERT_NE(step, std::end(steps)) << "minHoleSizeForMagnet is one of the hole's sizes";
        // The smallest step has nothing before it, and step - 1 would point outside the array.
        if (step != std::begin(steps)) {
            EXPECT_GT(footprint, 0.5f * *(step - 1));
        }
        // Score has to rise with each row, while coins, kill power and hole size may stay level
        // but not drop.
        if (previous) {
            EXPECT_GT(s->weapon.CollectibleScore, previous->weapon.CollectibleScore);
            EXPECT_GE(s->weapon.collectibleCoinsValue, previous->weapon.collectibleCoinsValue);
            EXPECT_GE(s->weapon.killPower, previous->weapon.killPower);
            EXPECT_GE(magnet, previous->weapon.minHoleSizeForMagnet);
        }
        previous = s;
    }
}

// Takes one template of each kind and checks both what it has and what it must lack. The null
// checks are assertions because the lines after them dereference the result.
TEST_F(TemplateLibraryTest, EachKindBuildsItsOwnComponents) {
    TemplateLibrary::LoadAll();
    GameObject* building = Prefabs::Instantiate("Office");
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->GetComponent<SuckableItem>(), nullptr) << "buildings are never swallowed";
    EXPECT_EQ(building->GetComponentInChildren<Weapon>(true), nullptr);

    GameObject* prop = Prefabs::Instantiate("Car");
    ASSERT_NE(prop, nullptr);
    EXPECT_NE(prop->GetComponent<SuckableItem>(), nullptr);
    EXPECT_EQ(prop->GetComponentInChildren<Weapon>(true), nullptr);
    EXPECT_EQ(prop->GetComponentInChildren<ModelRenderer>(true)->model, "car");

    GameObject* spawner = Prefabs::Instantiate("Spawner_Uzi");
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(spawner->GetComponent<WeaponSpawner>(), nullptr);
    EXPECT_EQ(spawner->GetComponent<WeaponSpawner>()->type, WeaponType::Uzi);

    GameObject* key = Prefabs::Instantiate("KeyPickup");
    ASSERT_NE(key, nullptr);
    EXPECT_NE(key->GetComponent<SuckableItem>(), nullptr);
    // The tag belongs on the Body child, not on the root object.
    EXPECT_EQ(key->transform.Find("Body")->gameObject()->tag, "Key");

    GameObject* label = Prefabs::Instantiate("PowerText");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->GetComponent<Text>(), nullptr);
    EXPECT_FALSE(label->GetComponent<Text>()->raycastTarget);
}

TEST_F(TemplateBadInput, AMalformedFileIsReportedOnceAndSkipped) {
    struct Case {
        const char* text;
        const char* says;
    };
    // The cases cover text cut off midway, an object without the list, valid JSON whose root is an
    // array, and a file with no content, which a JSON parser rejects as well.
    const Case cases[] = {
        {R"({"templates": [ {"name": "Crate", )", "not valid JSON"},
        {R"({"things": []})", "has no \"templates\" list"},
        {R"([1, 2, 3])", "has no \"templates\" list"},
        {"", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Log::ClearCaptured();
        // The same file name is used for every case, so the library and the log are both emptied
        // to keep one case from affecting the next.
        TemplateLibrary::Clear();
        std::string path = Write("broken.json", c.text);
        EXPECT_EQ(TemplateLibrary::LoadFile("prefabs/broken.json"), 0);
        EXPECT_EQ(LinesContaining(path), 1);
        EXPECT_EQ(LinesContaining(c.says), 1);
    }
}

TEST_F(TemplateBadInput, AWrongValueSkipsOnlyItsTemplate) {
    struct Case {
        const char* tmpl;
        const char* says;
    };
    // Each template breaks one rule and is paired with the words that must name it. Values are
    // refused, not converted: 2.5 is not cut to 2, and "yes" is not taken as true.
    const Case cases[] = {
        {R"({"name": "Bad", "kind": "weapon", "physics": {"shape": "box", "size": [0.1, 0.1, 0.1]},
             "weapon": {"type": "Pistol", "CollectibleScore": "ten"}})",
         "'CollectibleScore' must be a whole number"},
        {R"({"name": "Bad", "kind": "weapon", "physics": {"shape": "box", "size": [0.1, 0.1, 0.1]},
             "weapon": {"type": "Pistol", "CollectibleScore": 2.5}})",
         "'CollectibleScore' must be a whole number"},
        {R"({"name": "Bad", "kind": "weapon", "physics": {"shape": "box", "size": [0.1, 0.1, 0.1]},
             "weapon": {"type": "Laser"}})",
         "weapon type 'Laser'"},
        {R"({"name": "Bad", "kind": "weapon", "physics": {"shape": "box", "size": [0.1, 0.1, 0.1]},
             "weapon": {"type": "Pistol", "isBonusItem": "yes"}})",
         "'isBonusItem' must be true or false"},
        {R"({"name": "Bad", "kind": "prop", "physics": {"shape": "box", "size": [0.1, -1, 0.1]}})",
         "'size' must be a list of three positive numbers"},
        {R"({"name": "Bad", "kind": "prop", "physics": {"shape": "cube", "size": [1, 1, 1]}})", "'cube'"},
        {R"({"name": "Bad", "kind": "prop"})", "'physics' is missing"},
        {R"({"name": "Bad", "kind": "tower", "physics": {"shape": "box", "size": [1, 1, 1]}})", "kind 'tower'"},
        {R"({"name": "Bad", "kind": "prop", "physics": {"shape": "sphere", "radius": 0.1},
             "parts": [{"shape": "box", "color": "red"}]})",
         "'color' must be"},
        {R"({"name": "Bad", "kind": "spawner", "weaponType": 3})", "'weaponType' must be a string"},
        {R"({"name": "Bad", "kind": "pickup", "physics": {"shape": "sphere", "radius": 0.1}})", "needs a 'tag'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Log::ClearCaptured();
        TemplateLibrary::Clear();
        // The bad template comes first, so Crate loads only if the loader carries on after the
        // failure.
        std::string path = Write("mixed.json", std::string("{\"templates\": [") + c.tmpl + ", " + kGoodProp + "]}");
        EXPECT_EQ(TemplateLibrary::LoadFile("prefabs/mixed.json"), 1);
        EXPECT_EQ(TemplateLibrary::Find("Bad"), nullptr);
        EXPECT_NE(TemplateLibrary::Find("Crate"), nullptr) << "the good template of the same file still loads";
        // One line must carry the path, the skipped name and the reason. A second line with this
        // path, such as a complaint about Crate, would fail the count.
        ASSERT_EQ(LinesContaining(path), 1);
        EXPECT_EQ(LinesContaining("template 'Bad' skipped"), 1);
        EXPECT_EQ(LinesContaining(c.says), 1);
    }
}

TEST_F(TemplateBadInput, UnknownFieldsWarnOnceAndTheTemplateStillLoads) {
    // Puts one unknown field at each depth: the template itself, its physics and one of its parts.
    std::string path = Write("extra.json", R"({"templates": [
        {"name": "Crate", "kind": "prop", "glow": true, "physics": {"shape": "box", "size": [0.1, 0.1, 0.1], "bounce": 1},
         "parts": [{"shape": "box", "shine": 2}]}]})");
    EXPECT_EQ(TemplateLibrary::LoadFile("prefabs/extra.json"), 1);
    EXPECT_EQ(LinesContaining(path), 1);
    // All the fields share one warning, nested ones prefixed with their section. They are expected
    // in alphabetical order, not file order: bounce comes before shine in the file but after it
    // here.
    EXPECT_EQ(LinesContaining("unknown fields (glow, parts.shine, physics.bounce)"), 1);
    ASSERT_NE(Prefabs::Instantiate("Crate"), nullptr);
}

TEST_F(TemplateBadInput, NamelessAndDuplicateTemplatesAreSkippedAndLoadAllReadsEveryFile) {
    // Crate is in both files, so the result depends on a.json being read before b.json: the first
    // definition stays and the later one is reported.
    Write("a.json", std::string(R"({"templates": [{"kind": "prop"}, )") + kGoodProp + "]}");
    Write("b.json", std::string(R"({"templates": [)") + kGoodProp + R"(, {"name": "PowerText", "kind": "label"}]})");
    Write("notes.txt", "not a template file");
    // Of four entries the nameless one and the second Crate drop out, leaving Crate and PowerText.
    // The text file must add neither a template nor an error.
    EXPECT_EQ(TemplateLibrary::LoadAll(), 2);
    // Having no name to print, the message gives the position in the list, counted from 1.
    EXPECT_EQ(LinesContaining("template #1 has no name"), 1);
    EXPECT_EQ(LinesContaining("'Crate' is already defined in " + Assets::PathOf("prefabs/a.json")), 1);
    EXPECT_EQ(TemplateLibrary::Find("Crate")->file, Assets::PathOf("prefabs/a.json"));
    EXPECT_EQ(TemplateLibrary::Names(), (std::vector<std::string>{"Crate", "PowerText"}));
}
