#include "services/SaveManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Log.h"
#include "platform/storage/PrefStore.h"
#include "platform/storage/StorageTestUtil.h"

namespace gp {
namespace {

// A game's two stores in a scratch directory, as the engine opens them.
class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        Open();
    }
    void TearDown() override { WallClock::SetNow(nullptr); }

    void Open() {
        save.reset();
        prefs.reset();
        prefs = std::make_unique<PrefStore>(dir.File(PrefStore::kFileName));
        save = std::make_unique<SaveFile>(dir.File(SaveFile::kFileName));
    }

    test::TempDir dir;
    std::unique_ptr<PrefStore> prefs;
    std::unique_ptr<SaveFile> save;
};

TEST_F(SaveManagerTest, IntReadMovesAnOldPreferenceIntoTheSaveFileForGood) {
    prefs->SetInt("level", 7);
    save->SetInt("level", 2);  // the older store wins over what the save file holds
    EXPECT_EQ(SaveManager::LoadInt("level", 1), 7);
    EXPECT_FALSE(prefs->HasKey("level"));
    EXPECT_TRUE(SaveManager::KeyExists("level"));
    EXPECT_EQ(save->GetInt("level"), 7);

    // Both files agree after the engine's flush; a reopened game sees it only once.
    prefs->FlushIfDirty();
    Open();
    EXPECT_FALSE(prefs->HasKey("level"));
    EXPECT_EQ(SaveManager::LoadInt("level"), 7);
}

TEST_F(SaveManagerTest, StringReadMigratesToo) {
    prefs->SetString("FirstLaunchTime", "2026-12-23 08:15:02");
    EXPECT_EQ(SaveManager::LoadString("FirstLaunchTime", ""), "2026-12-23 08:15:02");
    EXPECT_FALSE(prefs->HasKey("FirstLaunchTime"));
    EXPECT_EQ(save->GetString("FirstLaunchTime"), "2026-12-23 08:15:02");
}

TEST_F(SaveManagerTest, OtherLoadsDoNotMigrate) {
    prefs->SetInt("TutorialLevelComplete", 1);
    EXPECT_TRUE(SaveManager::KeyExists("TutorialLevelComplete"));
    EXPECT_FALSE(SaveManager::LoadBool("TutorialLevelComplete"));
    EXPECT_TRUE(SaveManager::LoadBool("TutorialLevelComplete", true));
    EXPECT_EQ(SaveManager::LoadLong("TutorialLevelComplete", 5), 5);
    EXPECT_EQ(SaveManager::LoadDouble("TutorialLevelComplete"), 0.0);
    EXPECT_TRUE(SaveManager::LoadList("TutorialLevelComplete").empty());
    EXPECT_TRUE(prefs->HasKey("TutorialLevelComplete"));
    EXPECT_FALSE(save->Has("TutorialLevelComplete"));
}

TEST_F(SaveManagerTest, APreferenceOfAnotherTypeIsNotDestroyed) {
    prefs->SetString("LastDayPlayed", "639335808000000000");
    EXPECT_EQ(SaveManager::LoadInt("LastDayPlayed", -1), -1);
    EXPECT_EQ(prefs->GetString("LastDayPlayed"), "639335808000000000");
    EXPECT_EQ(test::LogLines("warning").size(), 1u);
}

TEST_F(SaveManagerTest, LevelAttemptsDefaultsBeforeAndAfterDelete) {
    EXPECT_EQ(SaveManager::LoadInt("LevelAttempts", 1), 1);
    SaveManager::SaveInt("LevelAttempts", 3);
    EXPECT_EQ(SaveManager::LoadInt("LevelAttempts", 1), 3);
    prefs->SetInt("LevelAttempts", 9);
    SaveManager::DeleteKey("LevelAttempts");
    EXPECT_TRUE(prefs->HasKey("LevelAttempts")) << "delete leaves the preference store alone";
    prefs->DeleteKey("LevelAttempts");
    EXPECT_FALSE(SaveManager::KeyExists("LevelAttempts"));
    EXPECT_EQ(SaveManager::LoadInt("LevelAttempts", 1), 1);
}

TEST_F(SaveManagerTest, LoadListIgnoresItsDefault) {
    std::vector<int32_t> def{4, 5, 6};
    std::vector<int32_t> got = SaveManager::LoadList("unlockedcones", def);
    EXPECT_TRUE(got.empty());
    got.push_back(1);
    EXPECT_EQ(def, (std::vector<int32_t>{4, 5, 6})) << "a new list, not the caller's";
    SaveManager::SaveList("unlockedcones", {1, 2});
    EXPECT_EQ(SaveManager::LoadList("unlockedcones", def), (std::vector<int32_t>{1, 2}));
}

TEST_F(SaveManagerTest, LoadDateFallsBackToNow) {
    const DateTime now = DateText::ParseUtcIso("2026-12-23T07:15:02.5Z").value();
    WallClock::SetNow([&] { return now; });
    EXPECT_EQ(SaveManager::LoadDate("DailySpin"), now);
    const DateTime earlier = now - std::chrono::hours(30);
    SaveManager::SaveDate("DailySpin", earlier);
    EXPECT_EQ(SaveManager::LoadDate("DailySpin"), earlier);
}

TEST_F(SaveManagerTest, EveryTypeReadsBackAfterReopen) {
    SaveManager::SaveInt("Session", 5);
    SaveManager::SaveBool("ForceRatingPopup", true);
    SaveManager::SaveLong("Coins", 12345678901234);
    SaveManager::SaveDouble("ratio", 2.5);
    SaveManager::SaveString("PowerupStatus", "{}");
    SaveManager::SaveImage("shot", {1, 1, {9, 8, 7, 6}});
    save->FlushIfDirty();
    Open();
    EXPECT_EQ(SaveManager::LoadInt("Session"), 5);
    EXPECT_TRUE(SaveManager::LoadBool("ForceRatingPopup"));
    EXPECT_EQ(SaveManager::LoadLong("Coins", 0), 12345678901234);
    EXPECT_EQ(SaveManager::LoadDouble("ratio"), 2.5);
    EXPECT_EQ(SaveManager::LoadString("PowerupStatus", ""), "{}");
    EXPECT_EQ(SaveManager::LoadImage("shot"), (ImageData{1, 1, {9, 8, 7, 6}}));
}

TEST_F(SaveManagerTest, AKeyReadAsAnotherTypeGivesTheDefaultAndOneWarning) {
    SaveManager::SaveLong("Coins", 90);
    EXPECT_EQ(SaveManager::LoadInt("Coins", 9), 9);
    EXPECT_EQ(SaveManager::LoadInt("Coins", 9), 9);
    EXPECT_EQ(SaveManager::LoadString("Coins", "x"), "x");
    EXPECT_EQ(SaveManager::LoadLong("Coins", 0), 90);
    EXPECT_EQ(test::LogLines("warning").size(), 2u) << "one per kind of mistake";
    EXPECT_TRUE(SaveManager::LoadImage("neverSaved").rgba.empty());
}

TEST_F(SaveManagerTest, WithoutAStoreReadsGiveDefaultsAndOneError) {
    save.reset();
    prefs.reset();
    Log::ClearCaptured();
    SaveManager::SaveInt("level", 5);
    EXPECT_EQ(SaveManager::LoadInt("level", 1), 1);
    EXPECT_EQ(SaveManager::LoadString("s", "d"), "d");
    EXPECT_FALSE(SaveManager::KeyExists("level"));
    EXPECT_TRUE(SaveManager::LoadList("l", {1}).empty());
    EXPECT_EQ(SaveManager::LoadImage("i").width, 0);
    SaveManager::DeleteKey("level");
    EXPECT_EQ(test::LogLines("error").size(), 1u);
}

}  // namespace
}  // namespace gp
