/*
 * Checks how the static SaveManager calls share work between an older preference store and the
 * save file. Int and string reads move a preference into the save file, while the other loads
 * leave it where it is. An entry of the wrong type is converted when that is exact and otherwise
 * kept under a renamed key. The calls take no store argument and work on whichever stores are
 * open, so a test reopens both through Open to see what reached the disk. Several tests also count
 * log lines, which makes it matter when the log is cleared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/PrefStore.h"
#include "platform/storage/StorageTestUtil.h"
#include "services/SaveManager.h"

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
    // The clock override is static, and the date test's version refers to a local variable, so it
    // must not outlive that test.
    void TearDown() override { WallClock::SetNow(nullptr); }

    void Open() {
        // Both old stores are closed first. Assigning directly would construct the new store on
        // the same file while the old one still existed.
        save.reset();
        prefs.reset();
        prefs = std::make_unique<PrefStore>(dir.File(PrefStore::kFileName));
        save = std::make_unique<SaveFile>(dir.File(SaveFile::kFileName));
    }

    // Declared before the stores so that it is destroyed after them, as their files live in this
    // directory.
    test::TempDir dir;
    std::unique_ptr<PrefStore> prefs;
    std::unique_ptr<SaveFile> save;
};

TEST_F(SaveManagerTest, IntReadMovesAnOldPreferenceIntoTheSaveFileForGood) {
    prefs->SetInt("level", 7);
    save->SetInt("level", 2);  // the older store wins over what the save file holds
    EXPECT_EQ(SaveManager::LoadInt("level", 1), 7);
    // The preference has to go, or its old value would win again over anything saved later.
    EXPECT_FALSE(prefs->HasKey("level"));
    EXPECT_TRUE(SaveManager::KeyExists("level"));
    EXPECT_EQ(save->GetInt("level"), 7);

    // Both files agree after the engine's flush; a reopened game sees it only once.
    prefs->FlushIfDirty();
    Open();
    EXPECT_FALSE(prefs->HasKey("level"));
    // No default is passed here, so the 7 can only come from the save file.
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
    // KeyExists looks in both stores, so it is true although the bool load below finds nothing in
    // the save file.
    EXPECT_TRUE(SaveManager::KeyExists("TutorialLevelComplete"));
    EXPECT_FALSE(SaveManager::LoadBool("TutorialLevelComplete"));
    // The result follows the default given, true here and false above, which shows that the stored
    // 1 is not read.
    EXPECT_TRUE(SaveManager::LoadBool("TutorialLevelComplete", true));
    EXPECT_EQ(SaveManager::LoadLong("TutorialLevelComplete", 5), 5);
    EXPECT_EQ(SaveManager::LoadDouble("TutorialLevelComplete"), 0.0);
    EXPECT_TRUE(SaveManager::LoadList("TutorialLevelComplete").empty());
    EXPECT_TRUE(prefs->HasKey("TutorialLevelComplete"));
    EXPECT_FALSE(save->Has("TutorialLevelComplete"));
}

TEST_F(SaveManagerTest, APreferenceOfAnotherTypeIsNotDestroyed) {
    prefs->SetString("LastDayPlayed", "639335808000000000");
    // The text cannot be taken as an int preference, so the read gives its default, warns once and
    // leaves the text in place instead of migrating it.
    EXPECT_EQ(SaveManager::LoadInt("LastDayPlayed", -1), -1);
    EXPECT_EQ(prefs->GetString("LastDayPlayed"), "639335808000000000");
    EXPECT_EQ(test::LogLines("warning").size(), 1u);
}

TEST_F(SaveManagerTest, LevelAttemptsDefaultsBeforeAndAfterDelete) {
    EXPECT_EQ(SaveManager::LoadInt("LevelAttempts", 1), 1);
    SaveManager::SaveInt("LevelAttempts", 3);
    EXPECT_EQ(SaveManager::LoadInt("LevelAttempts", 1), 3);
    // Set after the save so that both stores hold the key, which shows which of them DeleteKey
    // touches.
    prefs->SetInt("LevelAttempts", 9);
    SaveManager::DeleteKey("LevelAttempts");
    EXPECT_TRUE(prefs->HasKey("LevelAttempts")) << "delete leaves the preference store alone";
    // Removed by hand, since the int read below would otherwise migrate the 9 and never reach its
    // default.
    prefs->DeleteKey("LevelAttempts");
    EXPECT_FALSE(SaveManager::KeyExists("LevelAttempts"));
    EXPECT_EQ(SaveManager::LoadInt("LevelAttempts", 1), 1);
}

TEST_F(SaveManagerTest, LoadListIgnoresItsDefault) {
    std::vector<int32_t> def{4, 5, 6};
    std::vector<int32_t> got = SaveManager::LoadList("unlockedcones", def);
    // A missing list reads as empty even when a default is given, unlike the int and string loads.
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
    // Thirty hours back changes both the day and the time of day, so this cannot be mistaken for
    // the fallback to now.
    const DateTime earlier = now - std::chrono::hours(30);
    SaveManager::SaveDate("DailySpin", earlier);
    EXPECT_EQ(SaveManager::LoadDate("DailySpin"), earlier);
}

TEST_F(SaveManagerTest, EveryTypeReadsBackAfterReopen) {
    SaveManager::SaveInt("Session", 5);
    SaveManager::SaveBool("ForceRatingPopup", true);
    // Larger than 32 bits can hold, so a long cut to an int on its way through the file would
    // show.
    SaveManager::SaveLong("Coins", 12345678901234);
    SaveManager::SaveDouble("ratio", 2.5);
    SaveManager::SaveString("PowerupStatus", "{}");
    SaveManager::SaveImage("shot", {1, 1, {9, 8, 7, 6}});
    // Puts the values on disk before the stores are replaced, since what follows is read from the
    // file.
    save->FlushIfDirty();
    Open();
    EXPECT_EQ(SaveManager::LoadInt("Session"), 5);
    EXPECT_TRUE(SaveManager::LoadBool("ForceRatingPopup"));
    EXPECT_EQ(SaveManager::LoadLong("Coins", 0), 12345678901234);
    EXPECT_EQ(SaveManager::LoadDouble("ratio"), 2.5);
    EXPECT_EQ(SaveManager::LoadString("PowerupStatus", ""), "{}");
    EXPECT_EQ(SaveManager::LoadImage("shot"), (ImageData{1, 1, {9, 8, 7, 6}}));
}

// A well-formed entry of another type than the game reads: converted when
// nothing is lost, otherwise kept under a renamed key; never dropped.
TEST_F(SaveManagerTest, AWrongTypedEntryIsConvertedOrKeptAsideNeverLost) {
    struct Case {
        const char* entry;     // the save file's {"type": value}
        const char* readAs;    // "int", "long", "string", "double", "bool"
        std::string expected;  // what the read gives, as text
        const char* keptAs;    // the renamed key, or "" when converted
    };
    // Text converts only in its exact form: "9" becomes 9, but "09" and "9 " do not. Numbers must
    // fit and be whole: 2147483648 is one above the largest int, 3.0 becomes 3, and 3.5 and 1e300
    // are refused. Where a value is kept aside, the expected text is the default passed to the
    // read: 1, d or false.
    const Case cases[] = {
        {R"({"int": 83585})", "string", "83585", ""},
        {R"({"string": "9"})", "int", "9", ""},
        {R"({"string": "-2147483648"})", "int", "-2147483648", ""},
        {R"({"long": 90})", "int", "90", ""},
        {R"({"int": -5})", "long", "-5", ""},
        {R"({"string": "9223372036854775807"})", "long", "9223372036854775807", ""},
        {R"({"double": 3.0})", "int", "3", ""},
        {R"({"int": 7})", "double", "7", ""},
        {R"({"string": "09"})", "int", "1", "K.kept-string"},
        {R"({"string": "9 "})", "int", "1", "K.kept-string"},
        {R"({"string": "2147483648"})", "int", "1", "K.kept-string"},
        {R"({"long": 1099511627776})", "int", "1", "K.kept-long"},
        {R"({"double": 3.5})", "long", "1", "K.kept-double"},
        {R"({"double": 1e300})", "long", "1", "K.kept-double"},
        {R"({"bool": true})", "int", "1", "K.kept-bool"},
        {R"({"ints": [1, 2]})", "string", "d", "K.kept-ints"},
        {R"({"double": 0.5})", "string", "d", "K.kept-double"},
        {R"({"int": 1})", "bool", "false", "K.kept-int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " read as " + c.readAs);
        // The store is closed before its file is overwritten, so that Open loads the entry written
        // here.
        save.reset();
        test::WriteBytes(dir.File(SaveFile::kFileName),
                         std::string(R"({"format": "gulpora-save", "version": 1, "entries": {"K": )") + c.entry + "}}");
        Open();
        // Cleared after opening, so that the single warning expected below belongs to the read.
        Log::ClearCaptured();
        const std::string as = c.readAs;
        std::string got;
        if (as == "int") got = std::to_string(SaveManager::LoadInt("K", 1));
        if (as == "long") got = std::to_string(SaveManager::LoadLong("K", 1));
        if (as == "string") got = SaveManager::LoadString("K", "d");
        // Goes through int because std::to_string would print the double as 7.000000 and not as 7.
        if (as == "double") got = std::to_string(static_cast<int>(SaveManager::LoadDouble("K")));
        if (as == "bool") got = SaveManager::LoadBool("K", false) ? "true" : "false";
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(test::LogLines("warning").size(), 1u);
        EXPECT_TRUE(test::LogLines("error").empty());
        // An empty name marks the rows that convert, so the first character alone decides which
        // checks run.
        if (*c.keptAs) {
            // The old value, untouched, under its new name.
            ASSERT_TRUE(save->Has(c.keptAs));
            EXPECT_FALSE(save->Has("K"));
            EXPECT_NE(test::LogLines("warning")[0].find(c.keptAs), std::string::npos);
            // The renamed entry has to be on disk before the file is parsed.
            ASSERT_TRUE(save->FlushIfDirty());
            const nlohmann::json after = nlohmann::json::parse(test::ReadBytes(dir.File(SaveFile::kFileName)));
            // Compares the whole object, type tag included, so a value kept under a different type
            // would fail as well.
            EXPECT_EQ(after["entries"][c.keptAs], nlohmann::json::parse(c.entry));
        } else {
            // The next read is of the right type: no second line.
            Log::ClearCaptured();
            if (as == "int") SaveManager::LoadInt("K", 1);
            if (as == "string") SaveManager::LoadString("K", "d");
            // Silence means that the first read stored the converted value in its new type, so
            // there is nothing left to convert.
            EXPECT_TRUE(Log::Captured().empty());
        }
    }
}

TEST_F(SaveManagerTest, WritingAnotherTypeKeepsTheOldValueAside) {
    SaveManager::SaveString("PowerupStatus", "{\"isTimerActive\":true}");
    // The JSON text is not a number, so it moves to the renamed key before the 3 takes its place.
    SaveManager::SaveInt("PowerupStatus", 3);
    EXPECT_EQ(SaveManager::LoadInt("PowerupStatus", 0), 3);
    EXPECT_EQ(save->GetString("PowerupStatus.kept-string"), "{\"isTimerActive\":true}");
    SaveManager::SaveString("PowerupStatus", "x");
    SaveManager::SaveInt("PowerupStatus", 4);
    // The first renamed key is already taken, so the second value gets a numbered one and the
    // first stays as it was.
    EXPECT_EQ(save->GetString("PowerupStatus.kept-string-2"), "x");
    // A lossless one is just a new value.
    SaveManager::SaveString("CoinsOwned", "12");
    // The text "12" would convert to an int exactly, so it is overwritten without being kept
    // aside.
    SaveManager::SaveInt("CoinsOwned", 13);
    EXPECT_FALSE(save->Has("CoinsOwned.kept-string"));
    EXPECT_EQ(save->GetInt("CoinsOwned"), 13);
    EXPECT_TRUE(SaveManager::LoadImage("neverSaved").rgba.empty());
}

TEST_F(SaveManagerTest, WithoutAStoreReadsGiveDefaultsAndOneError) {
    // With both stores gone, every call below has to cope without one: saving and deleting do
    // nothing, and reads give their defaults or empty values.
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
    // Seven calls have run without a store, and together they log a single error.
    EXPECT_EQ(test::LogLines("error").size(), 1u);
}

}  // namespace
}  // namespace gp
