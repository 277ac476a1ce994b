/*
 * Checks that a save file keeps every value exactly, is written only when something changed, and
 * never loses data when writing or reading fails. Most tests write through one store, drop it and
 * open another on the same path, so the values read back have been through the file. Damaged files
 * run through one parameterized test that follows them from loading over the copy kept aside to
 * the next clean save. The clock is fixed during each test, because the names of those copies
 * contain the time.
 */
#include "platform/storage/SaveFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include "platform/core/Log.h"
#include "platform/storage/StorageTestUtil.h"

namespace gp {
namespace {

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        // A fixed "now" makes the names of kept-aside copies predictable.
        WallClock::SetNow([] { return DateText::ParseUtcIso("2026-12-23T07:15:02Z").value(); });
    }
    // The clock override is shared by the whole process, so it is removed for the tests that
    // follow.
    void TearDown() override { WallClock::SetNow(nullptr); }

    std::string Path() const { return dir.File(SaveFile::kFileName); }
    // Each call loads the file anew. Tests that check what reached the disk drop the earlier store
    // first.
    std::unique_ptr<SaveFile> Open() { return std::make_unique<SaveFile>(Path()); }
    // The kept-aside copies in the directory.
    std::vector<std::string> Asides() const {
        std::vector<std::string> out;
        // rfind with position 0 can match only at the start, so this tests for a prefix. The order
        // is the one dir.Names() gives, and AsideCopiesNeverOverwriteEachOther depends on it.
        for (const std::string& n : dir.Names())
            if (n.rfind("save.json.corrupt-", 0) == 0) out.push_back(n);
        return out;
    }

    // The local time stamp of the fixed "now", as aside names carry it.
    static std::string Stamp() {
        std::string t = DateText::LocalNow();  // "2026-12-23 08:15:02"
        std::string out;
        // Drops dashes and colons and turns the space into a dash: "2026-12-23 08:15:02" becomes
        // "20261223-081502".
        for (char ch : t)
            if (ch != '-' && ch != ':') out += ch == ' ' ? '-' : ch;
        return out;
    }

    test::TempDir dir;
};

TEST_F(SaveFileTest, EveryTypeSurvivesAFlushAndReopen) {
    // Seven decimals are steps of 100 nanoseconds; the date must come back without being rounded.
    const DateTime when = DateText::ParseUtcIso("2026-12-23T07:15:02.1234567Z").value();
    // Two pixels by one with four bytes each make the eight bytes given.
    const ImageData img{2, 1, {1, 2, 3, 4, 250, 251, 252, 253}};
    {
        auto save = Open();
        EXPECT_EQ(SaveFile::current, save.get());
        // The smallest 32-bit int. It is written as a difference because 2147483648 does not fit
        // an int literal.
        save->SetInt("level", -2147483647 - 1);
        save->SetBool("TutorialLevelComplete", true);
        // Far above 2^53, so a trip through a double would change it.
        save->SetLong("Coins", std::numeric_limits<int64_t>::max());
        save->SetDouble("ratio", 0.1);
        // JSON has no number for infinity, so this value needs a form of its own in the file.
        save->SetDouble("far", -std::numeric_limits<double>::infinity());
        save->SetString("PowerupStatus", "{\"isTimerActive\":true} ünï \xe2\x82\xac");
        save->SetDate("DailySpin", when);
        save->SetInts("unlocked", {0, 5, -7, 2147483647});
        // An empty list is a value in its own right and must come back as an empty list, not as a
        // missing key.
        save->SetInts("none", {});
        ASSERT_TRUE(save->SetImage("avatar", img));
        ASSERT_TRUE(save->FlushIfDirty());
        EXPECT_FALSE(save->Dirty());
    }
    EXPECT_EQ(SaveFile::current, nullptr);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"save.json"}) << "no temp file left behind";

    auto save = Open();
    EXPECT_EQ(save->Count(), 10u);
    EXPECT_EQ(save->GetInt("level"), -2147483647 - 1);
    EXPECT_EQ(save->GetBool("TutorialLevelComplete"), true);
    EXPECT_EQ(save->GetLong("Coins"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(save->GetDouble("ratio"), 0.1);
    EXPECT_EQ(save->GetDouble("far"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(save->GetString("PowerupStatus"), "{\"isTimerActive\":true} ünï \xe2\x82\xac");
    EXPECT_EQ(save->GetDate("DailySpin"), when);
    EXPECT_EQ(save->GetInts("unlocked"), (std::vector<int32_t>{0, 5, -7, 2147483647}));
    EXPECT_EQ(save->GetInts("none"), std::vector<int32_t>{});
    EXPECT_EQ(save->GetImage("avatar"), img);
    EXPECT_TRUE(test::LogLines("error").empty() && test::LogLines("warning").empty());
}

TEST_F(SaveFileTest, TheLastWriteDecidesAKeysType) {
    auto save = Open();
    save->SetInt("k", 3);
    save->SetString("k", "three");
    EXPECT_EQ(save->TypeOf("k"), SaveType::String);
    // A getter gives an empty result when the key holds another type, just as for a missing key.
    EXPECT_FALSE(save->GetInt("k"));
    EXPECT_EQ(save->GetString("k"), "three");
    save->Delete("k");
    EXPECT_FALSE(save->Has("k"));
    EXPECT_FALSE(save->GetString("k"));
}

TEST_F(SaveFileTest, OnlyChangesMakeTheStoreDirty) {
    auto save = Open();
    EXPECT_FALSE(save->Dirty()) << "a fresh install has nothing to write";
    save->SetInt("level", 3);
    ASSERT_TRUE(save->FlushIfDirty());
    // Setting an equal value and deleting a key that is not there change nothing, so neither may
    // mark the store dirty.
    save->SetInt("level", 3);
    save->Delete("missing");
    EXPECT_FALSE(save->Dirty()) << "rewriting the same value each frame must not rewrite the file";
    save->SetInt("level", 4);
    EXPECT_TRUE(save->Dirty());
}

TEST_F(SaveFileTest, InconsistentImageIsRefusedAndLogged) {
    auto save = Open();
    ASSERT_TRUE(save->SetImage("img", {1, 1, {1, 2, 3, 4}}));
    // Two by two pixels need 2 * 2 * 4 = 16 bytes, and three are given.
    EXPECT_FALSE(save->SetImage("img", {2, 2, {1, 2, 3}}));
    // Both sides are negative but their product, 4, is positive, so a check of the product alone
    // would not notice.
    EXPECT_FALSE(save->SetImage("img", {-1, -4, {1, 2, 3, 4}}));
    EXPECT_EQ(test::LogLines("error").size(), 2u);
    // A refused image leaves the one stored before it in place.
    EXPECT_EQ(save->GetImage("img")->width, 1);
}

TEST_F(SaveFileTest, FailedFlushKeepsOldFileAndDataThenRetries) {
    auto save = Open();
    save->SetInt("level", 3);
    ASSERT_TRUE(save->FlushIfDirty());
    const std::string before = test::ReadBytes(Path());

    // A directory where the temp file goes makes every write fail, even as root.
    std::filesystem::create_directory(Path() + ".tmp");
    save->SetInt("level", 4);
    EXPECT_FALSE(save->FlushIfDirty());
    EXPECT_FALSE(save->FlushIfDirty());
    EXPECT_TRUE(save->Dirty());
    EXPECT_EQ(save->GetInt("level"), 4);
    // The write fails at the temporary file, before the real file is touched, so the earlier save
    // is still whole.
    EXPECT_EQ(test::ReadBytes(Path()), before);
    ASSERT_EQ(test::LogLines("error").size(), 1u) << "a run of failures is one line";
    EXPECT_NE(test::LogLines("error")[0].find(Path()), std::string::npos);

    // With the obstacle gone the same store tries again. It stayed dirty through the failures, so
    // the value 4 needs no second SetInt.
    std::filesystem::remove(Path() + ".tmp");
    EXPECT_TRUE(save->FlushIfDirty());
    save.reset();
    EXPECT_EQ(Open()->GetInt("level"), 4);
}

TEST_F(SaveFileTest, ReadOnlyDirectoryIsOneErrorAndNoCrash) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through permissions";
    auto save = Open();
    // Reading and entering stay allowed but creating files does not, so the temporary file cannot
    // be made.
    std::filesystem::permissions(dir.path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    save->SetInt("level", 2);
    EXPECT_FALSE(save->FlushIfDirty());
    EXPECT_EQ(test::LogLines("error").size(), 1u);
    // The rights must come back before the second flush can work. The checks above are EXPECTs, so
    // this line is reached even when one of them fails.
    std::filesystem::permissions(dir.path, std::filesystem::perms::owner_all);
    EXPECT_TRUE(save->FlushIfDirty());
}

// A bad file on disk, what the log must say, and which entries survive.
struct BadFile {
    const char* name;
    std::string bytes;
    const char* reason;      // fragment of the one log line
    bool keepsGoodEntries;   // only some entries were bad
};

const std::string kGood =
    R"({"format": "gulpora-save", "version": 1, "entries": {"level": {"int": 3}, "Coins": {"long": 90}}})";

std::vector<BadFile> BadFiles() {
    // Puts a sound "level" of 3 beside the entry under test, so the test can see that one bad
    // entry does not take the good one with it.
    auto withEntries = [](const std::string& entries) {
        return R"({"format": "gulpora-save", "version": 1, "entries": {"level": {"int": 3}, )" + entries + "}}";
    };
    // Garbage passes its length because it begins with a zero byte, which would end a C string at
    // once. 4294967296 is 2^32 and would turn into 0 if it were cut to 32 bits. "AAAA" decodes to
    // three bytes, while a 2 by 2 image needs sixteen.
    return {
        {"Truncated", kGood.substr(0, kGood.size() / 2), "not valid JSON", false},
        {"Garbage", std::string("\x00\xff\xfe garbage", 12), "not valid JSON", false},
        {"Empty", "", "empty", false},
        {"NotAnObject", "[1, 2, 3]", "top level is a list", false},
        {"WrongFormat", R"({"format": "other", "version": 1, "entries": {}})", "\"format\"", false},
        {"NoFormat", R"({"version": 1, "entries": {}})", "\"format\"", false},
        {"NewerVersion", R"({"format": "gulpora-save", "version": 2, "entries": {}})", "newer", false},
        {"VersionText", R"({"format": "gulpora-save", "version": "1", "entries": {}})", "\"version\"", false},
        {"EntriesNotObject", R"({"format": "gulpora-save", "version": 1, "entries": [1]})", "\"entries\" is a list",
         false},
        {"NoEntries", R"({"format": "gulpora-save", "version": 1})", "no \"entries\"", false},
        {"WrongTypedValue", withEntries(R"("Coins": {"int": "ninety"})"), "\"Coins\"", true},
        {"IntOutOfRange", withEntries(R"("Coins": {"int": 4294967296})"), "32-bit", true},
        {"UnknownType", withEntries(R"("Coins": {"float": 1.5})"), "unknown type \"float\"", true},
        {"TwoTypes", withEntries(R"("Coins": {"int": 1, "long": 2})"), "one typed value", true},
        {"BadDate", withEntries(R"("Coins": {"date": "yesterday"})"), "UTC date", true},
        {"BadList", withEntries(R"("Coins": {"ints": [1, "2"]})"), "list of 32-bit", true},
        {"BadImage", withEntries(R"("Coins": {"image": {"width": 2, "height": 2, "rgba": "AAAA"}})"), "width",
         true},
    };
}

class SaveFileBadFileTest : public SaveFileTest, public ::testing::WithParamInterface<BadFile> {};

// Follows one bad file through its whole course: loading reports it once and copies it aside, the
// sound entries stay usable, the next flush replaces the file but not the copy, and a later load
// finds nothing to report.
TEST_P(SaveFileBadFileTest, IsKeptAsideReportedOnceAndNotOverwritten) {
    const BadFile& c = GetParam();
    test::WriteBytes(Path(), c.bytes);
    auto save = Open();

    const std::vector<std::string> errors = test::LogLines("error");
    // An ASSERT, because the lines below index into the list and would read past its end if it
    // were empty.
    ASSERT_EQ(errors.size(), 1u);
    ASSERT_EQ(Asides().size(), 1u);
    const std::string asidePath = dir.File(Asides()[0]);
    EXPECT_EQ(save->AsidePath(), asidePath);
    EXPECT_NE(errors[0].find(Path()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(asidePath), std::string::npos) << errors[0];
    EXPECT_EQ(test::ReadBytes(asidePath), c.bytes) << "the copy holds the original bytes";

    if (c.keepsGoodEntries) {
        EXPECT_EQ(save->GetInt("level"), 3);
        EXPECT_FALSE(save->Has("Coins"));
    } else {
        EXPECT_EQ(save->Count(), 0u);
    }

    save->SetInt("level", 8);
    ASSERT_TRUE(save->FlushIfDirty());
    // Dropped before the checks, so a write by the destructor would also show up in them.
    save.reset();
    EXPECT_EQ(test::ReadBytes(asidePath), c.bytes) << "the next flush must not touch the copy";

    Log::ClearCaptured();
    EXPECT_EQ(Open()->GetInt("level"), 8);
    EXPECT_TRUE(test::LogLines("error").empty()) << "the rewritten file reads cleanly";
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SaveFileBadFileTest, ::testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveFileTest, AsideCopiesNeverOverwriteEachOther) {
    test::WriteBytes(Path(), "first bad");
    // Opening does the loading and the copying; the store itself is not needed and is dropped at
    // once.
    Open().reset();
    test::WriteBytes(Path(), "second bad");
    Open().reset();
    // The clock stands still, so both copies get the same time stamp and the second one needs "-2"
    // to keep the first.
    EXPECT_EQ(Asides(), (std::vector<std::string>{"save.json.corrupt-" + Stamp(),
                                                  "save.json.corrupt-" + Stamp() + "-2"}));
    EXPECT_EQ(test::ReadBytes(dir.File(Asides()[0])), "first bad");
    EXPECT_EQ(test::ReadBytes(dir.File(Asides()[1])), "second bad");
}

TEST_F(SaveFileTest, AFileThatCannotBeOpenedIsMovedAside) {
    std::filesystem::create_directory(Path());  // save.json is a directory
    auto save = Open();
    EXPECT_EQ(test::LogLines("error").size(), 1u);
    EXPECT_EQ(Asides().size(), 1u);
    // The flush can succeed only if the directory no longer holds the name save.json, so this
    // shows that it was really moved.
    save->SetInt("level", 1);
    EXPECT_TRUE(save->FlushIfDirty());
}

}  // namespace
}  // namespace gp
