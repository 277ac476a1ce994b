// The weapon table: what a row reads into, which tables are refused, and the
// extra content folder that stands in for the shipped one.
#include <gtest/gtest.h>

#include <filesystem>

#include "boss/BossMath.h"
#include "hole/WeaponKinds.h"
#include "hole/WeaponSpawner.h"
#include "march/MarchMath.h"
#include "platform/core/Assets.h"
#include "support/GameHarness.h"

namespace gp {
namespace {

// Other rows are made from this text by plain search, so the exact spelling and spacing of "row":
// 0 and "Pea", "icon must stay as they are.
const char* const kRow0 =
    R"({"row": 0, "name": "Pea", "icon": {"mark": "PEA", "spriteSlot": 1}, "sound": {"pickupNote": 70, "explosion": 1},
        "spawnScale": 0.5, "march": {"pool": "Pea", "perVolley": 3, "onePerWeapon": true},
        "boss": {"pool": "PeaShot", "volley": [4, 6], "fireRate": 0.25}})";

// Points the asset root at a fresh temporary folder, so a test sees just the table it writes. The
// second folder has no effect until a test hands it to SetOverlay.
struct WeaponTable : ::testing::Test {
    std::string root, overlay, savedRoot;
    void SetUp() override {
        savedRoot = Assets::Root();
        root = MakeTempDir("gulpora-kinds");
        overlay = MakeTempDir("gulpora-kinds-extra");
        std::filesystem::create_directories(root + "/prefabs");
        std::filesystem::create_directories(overlay + "/prefabs");
        Assets::SetRoot(root);
    }
    // Assets goes back to the saved root before the folders are removed, so later tests don't look
    // for content in a deleted directory.
    void TearDown() override {
        Assets::SetOverlay("");
        Assets::SetRoot(savedRoot);
        RemoveTree(root);
        RemoveTree(overlay);
    }
    void Table(const std::string& dir, const std::string& kinds) {
        WriteFile(dir + "/" + WeaponKinds::kFile, R"({"kinds": [)" + kinds + "]}");
    }
};

TEST_F(WeaponTable, ARowGivesEveryPerKindNumber) {
    Table(root, kRow0);
    // No call to Load is needed: the first query after SetRoot reads the file.
    ASSERT_EQ(WeaponKinds::Count(), 1);
    const WeaponKind& k = WeaponKinds::Row(0);
    EXPECT_EQ(k.name, "Pea");
    EXPECT_EQ(k.analyticsName, "Pea");  // defaults to the name
    EXPECT_EQ(k.icon.mark, "PEA");
    EXPECT_EQ(k.sound.explosion, 1);
    EXPECT_EQ(WeaponKinds::Find("Pea"), 0);
    EXPECT_EQ(WeaponKinds::Find("Nuke"), -1);
    EXPECT_FLOAT_EQ(WeaponSpawner::NewItemSizeFactor(WeaponType::Bullet), 0.5f);
    EXPECT_STREQ(BossMath::PoolName(0), "PeaShot");
    // The pair in "volley" is the small and the large size: a stock of 10 plans 4 and a stock of
    // 200 plans 6.
    EXPECT_EQ(BossMath::PlanVolley(0, 10).nominal, 4);
    EXPECT_EQ(BossMath::PlanVolley(0, 200).nominal, 6);
    // Volleys of three, and a last pair makes one more.
    EXPECT_EQ(MarchMath::GetWeaponCount({8}), 3);
    // Eight is two threes and a pair, giving 3; seven leaves a single weapon, which earns no
    // volley, giving 2.
    EXPECT_EQ(MarchMath::GetWeaponCount({7}), 2);
    // Past the table: a neutral kind that fires nothing.
    EXPECT_FALSE(WeaponKinds::Has(1));
    EXPECT_EQ(WeaponKinds::Row(1).name, "Unknown");
    EXPECT_STREQ(BossMath::PoolName(1), "");
    EXPECT_EQ(BossMath::PlanVolley(1, 10).visuals, 0);
    EXPECT_FLOAT_EQ(WeaponSpawner::NewItemSizeFactor(WeaponType::ShotgunShell), 1.0f);
}

TEST_F(WeaponTable, ABrokenTableHoldsNoKinds) {
    // Replaces the first match. The searched text must occur, since a failed find would make
    // replace throw std::out_of_range.
    auto swap = [](std::string s, const std::string& from, const std::string& to) {
        return s.replace(s.find(from), from.size(), to);
    };
    // Serves two cases: alone, its number 1 doesn't match its place 0; after kRow0 the number
    // fits, but the name Pea is repeated.
    const std::string row1 = swap(kRow0, "\"row\": 0", "\"row\": 1");
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"no file", ""},
        {"not a table", R"({"templates": []})"},
        {"a row out of place", R"({"kinds": [)" + row1 + "]}"},
        {"a name twice", R"({"kinds": [)" + std::string(kRow0) + ", " + row1 + "]}"},
        {"no projectile", R"({"kinds": [{"row": 0, "name": "Pea", "march": {"pool": "Pea"}}]})"},
        {"a wrong type",
         R"({"kinds": [{"row": 0, "name": "Pea", "spawnScale": "big", "march": {"pool": "P"}, "boss": {"pool": "P"}}]})"},
        {"a rumble that does not exist",
         R"({"kinds": [{"row": 0, "name": "Pea", "sound": {"explosion": 3}, "march": {"pool": "P"}, "boss": {"pool": "P"}}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's file goes first, because an empty text stands for a missing file and
        // writes nothing.
        std::filesystem::remove(root + "/" + WeaponKinds::kFile);
        if (!c.text.empty()) WriteFile(root + "/" + WeaponKinds::kFile, c.text);
        // Load is called outright since the folder stays the same from case to case. A refused
        // table is dropped whole: with the repeated name, even the valid first row isn't kept.
        EXPECT_FALSE(WeaponKinds::Load());
        EXPECT_EQ(WeaponKinds::Count(), 0);
    }
    // A good second row after the first is taken.
    Table(root, std::string(kRow0) + ", " + swap(row1, "\"Pea\", \"icon", "\"Bean\", \"icon"));
    EXPECT_TRUE(WeaponKinds::Load());
    EXPECT_EQ(WeaponKinds::Count(), 2);
}

TEST_F(WeaponTable, TheExtraFolderStandsInFileByFileAndIsForgottenWhenCleared) {
    Table(root, kRow0);
    WriteFile(root + "/prefabs/a.json", "{}");
    WriteFile(overlay + "/prefabs/b.json", "{}");
    ASSERT_EQ(WeaponKinds::Count(), 1);
    // The second row gives just its number, a name and both pools, which is enough; without a boss
    // pool it would be refused.
    const std::string two =
        std::string(kRow0) + ", " + R"({"row": 1, "name": "Bean", "march": {"pool": "B"}, "boss": {"pool": "B"}})";
    Table(overlay, two);
    Assets::SetOverlay(overlay);
    EXPECT_EQ(WeaponKinds::Count(), 2) << "a new folder is read again";
    EXPECT_EQ(Assets::PathOf(WeaponKinds::kFile), overlay + "/" + WeaponKinds::kFile);
    EXPECT_EQ(Assets::PathOf("prefabs/a.json"), root + "/prefabs/a.json");
    const std::vector<std::string> files = Assets::ListFiles("prefabs", ".json");
    // The listing merges both folders in sorted order. The table lies in both, yet its name
    // appears once.
    EXPECT_EQ(files, (std::vector<std::string>{"prefabs/a.json", "prefabs/b.json", WeaponKinds::kFile}));
    Assets::SetOverlay("");
    EXPECT_EQ(WeaponKinds::Count(), 1);
}

}  // namespace
}  // namespace gp
