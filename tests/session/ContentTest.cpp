/*
 * Checks the content files the game ships against the code that reads them: level patterns,
 * upgrade tables, scene values and the march's unlock list. A placement in a pattern is only a
 * template name, so the pattern tests share a fixture that loads the template library anew and
 * resolve each name to the weapon it yields. Two tests write their own JSON instead: they point
 * the asset root at a temporary folder and put the old root back at the end. Loaders report bad
 * values through the log rather than by failing, so several tests clear the captured lines, load,
 * and then count what was said.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "economy/UpgradeSO.h"
#include "hole/WeaponKinds.h"
#include "hole/WeaponType.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Prefabs.h"
#include "session/LevelManager.h"
#include "session/SceneValues.h"
#include "session/TemplateLibrary.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {

// Counts lines, not occurrences: the comparison adds 0 or 1, so a line holding the fragment twice
// still counts once.
int LinesContaining(const std::string& fragment) {
    int n = 0;
    for (const std::string& line : Log::Captured()) n += line.find(fragment) != std::string::npos;
    return n;
}

// Every pattern path the level catalogue can ask for.
std::vector<std::string> AllPatternFiles() {
    struct Folder {
        const char* name;
        int count;
    };
    // The count is the highest level number, not the number of files. The loop below runs from 0
    // through it, so 10 gives Level_0 to Level_10 plus the bonus level, 12 paths in all.
    const Folder folders[] = {{"levelPatterns", 10},
                              {"LevelPatternsNewItemsSizes", 10},
                              {"LevelPatternsSlide", 10},
                              {"levelPatterns Slower", 20}};
    std::vector<std::string> out;
    for (const Folder& f : folders) {
        for (int i = 0; i <= f.count; ++i) out.push_back(std::string(f.name) + "/Level_" + std::to_string(i) + ".json");
        out.push_back(std::string(f.name) + "/Level_bonus.json");
    }
    return out;
}

// The weapon a placement stands for: itself, or the weapon its spawner makes.
const TemplateSpec* WeaponOf(const TemplateSpec& s) {
    if (s.kind == TemplateKind::Weapon) return &s;
    if (s.kind != TemplateKind::Spawner) return nullptr;
    // A spawner knows only a weapon type. The weapon row of that type names the prefab, and the
    // library turns that name into a spec. Anything that is neither weapon nor spawner, such as a
    // building, gives nullptr, which callers read as "no weapon here".
    for (const gp::WeaponData& d : TemplateLibrary::WeaponData())
        if (d.type == s.spawnType) return TemplateLibrary::Find(d.weaponPrefab);
    return nullptr;
}

struct ContentPatterns : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        engine = std::make_unique<Engine>();
        // The library is shared by the whole process, so templates left by an earlier test must go
        // or they could answer for a file that no longer loads.
        TemplateLibrary::Clear();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an
        // empty library.
        ASSERT_GT(TemplateLibrary::LoadAll(), 0);
    }
    void TearDown() override {
        // Runs even when SetUp failed. The engine is destroyed before the shared templates are
        // dropped.
        engine.reset();
        TemplateLibrary::Clear();
    }
    std::unique_ptr<Engine> engine;
};

}  // namespace

TEST_F(ContentPatterns, EveryPatternLoadsNamesKnownTemplatesAndGivesATarget) {
    UpgradeSO size;
    // Loaded once, ahead of the files, because its row count is the upper limit for each pattern's
    // size floor.
    ASSERT_TRUE(UpgradeSO::Load("upgrade_size", size));
    for (const std::string& file : AllPatternFiles()) {
        SCOPED_TRACE(file);
        LevelData data;
        ASSERT_TRUE(LevelManager::LoadLevelData(file, data));
        int sum = 0, weapons = 0;
        for (const LevelData::Placement& p : data.levelPrefab) {
            // An unknown name ends the test here, before the library's answer for it is
            // dereferenced below.
            ASSERT_TRUE(Prefabs::Exists(p.templateName)) << p.templateName;
            EXPECT_LE(std::abs(p.position.x), 3.2f) << p.templateName;
            EXPECT_LE(std::abs(p.position.z), 5.2f) << p.templateName;
            EXPECT_EQ(p.position.y, 0) << "everything stands on the ground";
            const TemplateSpec* w = WeaponOf(*TemplateLibrary::Find(p.templateName));
            // Inactive placements must still have a known name and lie within bounds, but they add
            // nothing to the score a level offers.
            if (!w || !p.active) continue;
            // A spawner adds its weapon's score once, however many it may make in play.
            sum += w->weapon.CollectibleScore;
            ++weapons;
        }
        // Below 100 the integer power target would be 0.
        EXPECT_GE(sum, 100);
        EXPECT_GT(weapons, 0);
        // The floor counts from 1 up to and including the table's row count, unlike an index,
        // which would stop one short.
        EXPECT_GE(data.miniSizeUpgrade, 1);
        EXPECT_LE(data.miniSizeUpgrade, size.count);
    }
    // A pattern with a malformed placement still loads, so the log is the only place it shows.
    // Nothing clears the capture inside the loop, so this one check spans every file.
    EXPECT_EQ(LinesContaining("Level file"), 0) << "no placement was malformed";
}

TEST_F(ContentPatterns, TutorialHoldsSmallWeaponsNearTheStartAndBonusOnlyCoinItems) {
    for (const char* folder : {"levelPatterns", "LevelPatternsNewItemsSizes", "LevelPatternsSlide", "levelPatterns Slower"}) {
        SCOPED_TRACE(folder);
        LevelData tutorial, bonus;
        ASSERT_TRUE(LevelManager::LoadLevelData(std::string(folder) + "/Level_0.json", tutorial));
        ASSERT_TRUE(LevelManager::LoadLevelData(std::string(folder) + "/Level_bonus.json", bonus));
        for (const LevelData::Placement& p : tutorial.levelPrefab) {
            const TemplateSpec* s = TemplateLibrary::Find(p.templateName);
            if (s->kind == TemplateKind::Building) continue;  // the border walls
            // Distance from the origin, not a limit per axis: (2, 0, 2) is about 2.83 away and
            // passes, while (3, 0, 2) is about 3.61 away and fails.
            EXPECT_LE(glm::length(p.position), 3.5f) << p.templateName;
            if (const TemplateSpec* w = WeaponOf(*s)) {
                EXPECT_LE(w->weapon.minHoleSizeForMagnet, 0.16f) << p.templateName << " is small";
            }
        }
        for (const LevelData::Placement& p : bonus.levelPrefab) {
            // Placements that yield no weapon are passed over; the rule binds only the weapons and
            // the spawners that make them.
            if (const TemplateSpec* w = WeaponOf(*TemplateLibrary::Find(p.templateName))) {
                EXPECT_TRUE(w->weapon.isBonusItem) << p.templateName;
            }
        }
    }
}

TEST_F(ContentPatterns, SlidePatternsUnlockOneWeaponEachInOrder) {
    int lastMini = 0;
    for (int i = 1; i <= 10; ++i) {
        LevelData d;
        ASSERT_TRUE(LevelManager::LoadLevelData("LevelPatternsSlide/Level_" + std::to_string(i) + ".json", d));
        // Unlocks are counted from 0 and levels from 1, so Level_1 names weapon 0 and Level_10
        // names weapon 9.
        EXPECT_EQ(d.weaponToUnlockAtTheEol, i - 1);
        // Equal floors in neighbouring levels pass; only a drop fails.
        EXPECT_GE(d.miniSizeUpgrade, lastMini) << "the size floor never drops";
        lastMini = d.miniSizeUpgrade;
    }
}

TEST_F(ContentPatterns, LaterPatternsHoldMoreAndBiggerWeapons) {
    // The results go out through references because ASSERT_TRUE needs a function returning void.
    // Inactive placements are counted here too.
    auto profile = [](const std::string& file, int& sum, int& biggestRow) {
        LevelData d;
        ASSERT_TRUE(LevelManager::LoadLevelData(file, d));
        sum = 0;
        biggestRow = 0;
        for (const LevelData::Placement& p : d.levelPrefab)
            if (const TemplateSpec* w = WeaponOf(*TemplateLibrary::Find(p.templateName))) {
                sum += w->weapon.CollectibleScore;
                // The weapon's level counts from 1; taking one off puts it on the WeaponType scale
                // that the checks below compare with.
                biggestRow = std::max(biggestRow, w->weapon.level - 1);
            }
    };
    int firstSum, firstRow, lastSum, lastRow;
    profile("levelPatterns/Level_1.json", firstSum, firstRow);
    profile("levelPatterns/Level_10.json", lastSum, lastRow);
    EXPECT_GT(lastSum, 2 * firstSum);
    EXPECT_EQ(lastRow, static_cast<int>(WeaponType::Nuke));
    EXPECT_LT(firstRow, static_cast<int>(WeaponType::Landmine)) << "level 1 is won without a grown hole";
}

TEST(ContentTables, UpgradeTablesStartWhereThePlayerStartsAndRise) {
    struct Case {
        const char* name;
        float first;
    };
    // The second number is the value expected at index 0, before anything is bought.
    for (const Case& c : {Case{"upgrade_size", 0.12f}, Case{"upgrade_time", 30}, Case{"upgrade_power", 0}}) {
        SCOPED_TRACE(c.name);
        UpgradeSO t;
        ASSERT_TRUE(UpgradeSO::Load(c.name, t));
        EXPECT_GE(t.count, 25);
        EXPECT_FLOAT_EQ(t.GetValue(0), c.first);
        // Starts at 1 so each row has one before it. The rise is strict in both columns: two equal
        // neighbours in value or cost fail.
        for (int i = 1; i < t.count; ++i) {
            EXPECT_GT(t.GetValue(i), t.GetValue(i - 1)) << i;
            EXPECT_GT(t.GetCost(i), t.GetCost(i - 1)) << i;
        }
    }
}

TEST(ContentSceneValues, TheShippedFileCoversEveryPatternIndex) {
    Log::SetQuiet(true);
    Log::ClearCaptured();
    SceneValues sv = SceneValues::Load();
    // Loading falls back to defaults without failing, so silence in the log is what shows that the
    // shipped file itself was read.
    EXPECT_EQ(LinesContaining("Scene values"), 0);
    EXPECT_EQ(LinesContaining("level.json"), 0);
    // Slower progression has 20 patterns; every per-pattern table reaches them.
    EXPECT_GE(sv.powerRequiredList.size(), 20u);
    EXPECT_GE(sv.rewardsList.size(), 20u);
    EXPECT_GE(sv.eolSectionData.size(), 20u);
    for (int p : sv.powerRequiredList) {
        EXPECT_GE(p, 1);  // a factor of 0 would make the target 0
        EXPECT_LE(p, 100);
    }
    UpgradeSO size;
    ASSERT_TRUE(UpgradeSO::Load("upgrade_size", size));
    // Held below the row count because these are indices from 0: in a table of 25 rows the highest
    // allowed is 24.
    for (int i : sv.bonusLevelHoleSizeLevels) EXPECT_LT(i, size.count);
    EXPECT_FALSE(sv.isFuelBased);
    EXPECT_EQ(sv.sizeTestLevel, -1);
    EXPECT_FALSE(sv.groundMaterials.empty());
    EXPECT_FALSE(sv.environmentOptions.empty());
}

TEST(ContentSceneValues, BadValuesFallBackOneLineEach) {
    Log::SetQuiet(true);
    Log::ClearCaptured();
    const std::string saved = Assets::Root();
    const std::string root = MakeTempDir("gulpora-scene");
    std::filesystem::create_directories(root + "/scene");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded. The text holds five bad values, two good ones and one unknown key.
    std::ofstream(root + "/scene/level.json") << R"({
        "reviveTimer": "five",
        "powerRequiredList": [60, "x"],
        "sizeTestLevel": -7,
        "environmentOptions": [{"fogColor": [1, 1, 1]}],
        "isFuelBased": 1,
        "timerPowerupValue": 15,
        "groundMaterials": ["Ground_Moon"],
        "sparkle": true
    })";
    Assets::SetRoot(root);
    SceneValues sv = SceneValues::Load();
    const std::string file = Assets::PathOf("scene/level.json");
    // The bad keys are compared with a freshly built object, so changing a default does not break
    // the test.
    const SceneValues defaults;
    EXPECT_EQ(sv.reviveTimer, defaults.reviveTimer);
    // One bad entry rejects the whole list: the valid 60 is not kept.
    EXPECT_EQ(sv.powerRequiredList, defaults.powerRequiredList);
    EXPECT_EQ(sv.sizeTestLevel, -1);
    EXPECT_EQ(sv.environmentOptions.size(), defaults.environmentOptions.size());
    // The number 1 is not accepted as a boolean.
    EXPECT_EQ(sv.isFuelBased, false);
    EXPECT_EQ(sv.timerPowerupValue, 15) << "good values in the same file are read";
    EXPECT_EQ(sv.groundMaterials, std::vector<std::string>{"Ground_Moon"});
    for (const char* key : {"'reviveTimer'", "'powerRequiredList'", "'sizeTestLevel'", "'environmentOptions'",
                            "'isFuelBased'"})
        EXPECT_EQ(LinesContaining(key), 1) << key;
    EXPECT_EQ(LinesContaining("unknown keys (sparkle)"), 1);
    // One line for each of the five bad keys plus one for the unknown key, and each line names the
    // file.
    EXPECT_EQ(LinesContaining(file), 6);

    Log::ClearCaptured();
    // Cut off in the middle of a value, so nothing can be read: all values fall back and the log
    // gets one line instead of one per key.
    std::ofstream(root + "/scene/level.json") << "{ \"reviveTimer\": ";
    sv = SceneValues::Load();
    EXPECT_EQ(sv.reviveTimer, defaults.reviveTimer);
    EXPECT_EQ(LinesContaining(file), 1);

    Assets::SetRoot(saved);
    RemoveTree(root);
}

// A pattern read again comes from memory only while its text is the same;
// one that had faults says them on every load.
TEST(ContentPatternMemo, ARewrittenPatternIsReadAgainAndFaultsAreToldEachLoad) {
    Log::SetQuiet(true);
    const std::string saved = Assets::Root();
    const std::string root = MakeTempDir("gulpora-pattern");
    std::filesystem::create_directories(root + "/levels/p");
    auto write = [&](const std::string& text) { std::ofstream(root + "/levels/p/Level_1.json") << text; };
    Assets::SetRoot(root);
    LevelData d;
    write(R"({"placements": [{"template": "Bullet", "position": [1, 0, 2]}]})");
    ASSERT_TRUE(LevelManager::LoadLevelData("p/Level_1.json", d));
    // The second load of an unchanged text must replace what the first put into the same object;
    // the size check below would see 2 if it appended.
    ASSERT_TRUE(LevelManager::LoadLevelData("p/Level_1.json", d));
    ASSERT_EQ(d.levelPrefab.size(), 1u);
    EXPECT_EQ(d.levelPrefab[0].position.x, 1);
    write(R"({"placements": [{"template": "Bullet", "position": [3, 0, 2]}]})");  // same size, at once
    ASSERT_TRUE(LevelManager::LoadLevelData("p/Level_1.json", d));
    EXPECT_EQ(d.levelPrefab[0].position.x, 3);
    // A position with two numbers is reported, yet the load still succeeds.
    write(R"({"placements": [{"template": "Bullet", "position": [3, 0]}]})");
    for (int load = 0; load < 2; ++load) {
        // Cleared on each round, so the count of 1 holds for each load by itself and the second
        // cannot lean on the first one's line.
        Log::ClearCaptured();
        ASSERT_TRUE(LevelManager::LoadLevelData("p/Level_1.json", d));
        EXPECT_EQ(LinesContaining("bad position for 'Bullet'"), 1) << "load " << load;
    }
    // Text that does not parse must fail even though good patterns were read from this path
    // before; the remembered one may not stand in for it.
    write("{ \"placements\": ");
    EXPECT_FALSE(LevelManager::LoadLevelData("p/Level_1.json", d));
    Assets::SetRoot(saved);
    RemoveTree(root);
}

// The march fills one weapon's card level by level: each weapon's entries
// run from 0 to a full card without gaps, and every weapon is one the
// buttons know how to draw.
TEST(ContentMarch, UnlockCardsFillEachWeaponWithoutGaps) {
    auto march = Assets::ReadJson("march/march.json");
    ASSERT_TRUE(march.has_value());
    const auto& unlocks = (*march)["unlocks"];
    ASSERT_GE(unlocks.size(), 30u);  // every weapon but the first ones of the tutorial
    std::string weapon;
    // Starts full so that the first entry, which has no weapon before it, passes the check that
    // the previous card was completed.
    float last = 1.0f;
    int weapons = 0;
    for (const auto& u : unlocks) {
        const std::string w = u.value("weapon", std::string());
        EXPECT_GE(WeaponTypeFromName(w.c_str()), 1) << w;
        // A missing number reads as -1, which fails the checks below instead of passing as a real
        // 0.
        const float start = u.value("startValue", -1.0f), end = u.value("endValue", -1.0f);
        // A new name closes the previous card and opens the next at 0. Entries 0 to 0.5 and 0.5 to
        // 1 for one weapon pass; 0 to 0.5 and 0.6 to 1 leave a gap and fail.
        if (w != weapon) {
            EXPECT_FLOAT_EQ(last, 1.0f) << weapon << " ends before its card is full";
            EXPECT_FLOAT_EQ(start, 0.0f) << w;
            weapon = w;
            ++weapons;
        } else {
            EXPECT_FLOAT_EQ(start, last) << w;
        }
        EXPECT_GT(end, start) << w;
        last = end;
    }
    // No later entry checks the last weapon's card, so it is checked here.
    EXPECT_FLOAT_EQ(last, 1.0f);
    // Counts changes of name, so a weapon that came back later in the list would be counted twice
    // and fail here. Type 0 is the one left out, as the check for at least 1 above demands.
    EXPECT_EQ(weapons, WeaponKinds::Count() - 1);
}
