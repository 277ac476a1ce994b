/*
 * Checks that preferences survive on disk and that damaged files lose as little as possible.
 * Values set on one store stay in memory until Save or the destructor writes them, and a second
 * store opened on the same path then reads them back. The log is shared by all tests, so the
 * fixture empties it first and error counts start at zero. For damaged files the tests follow the
 * bytes into the copy kept aside, whose path the store and its error line must both name.
 */
#include "platform/storage/PrefStore.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Log.h"
#include "platform/storage/StorageTestUtil.h"

namespace gp {
namespace {

class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
    }
    std::string Path() const { return dir.File(PrefStore::kFileName); }

    test::TempDir dir;
};

TEST_F(PrefStoreTest, ValuesSurviveSaveAndReopen) {
    {
        // The inner scope ends this store before the next one opens the file. It also lets the
        // test see that the destructor resets PrefStore::current.
        PrefStore prefs(Path());
        EXPECT_EQ(PrefStore::current, &prefs);
        prefs.SetInt("CurrentDay", 4);
        prefs.SetFloat("volume", 0.25f);
        prefs.SetString("LastDayPlayed", "639335808000000000");
        prefs.SetInt("gone", 1);
        prefs.DeleteKey("gone");
        ASSERT_TRUE(prefs.Save());
    }
    EXPECT_EQ(PrefStore::current, nullptr);
    PrefStore prefs(Path());
    EXPECT_EQ(prefs.GetInt("CurrentDay"), 4);
    EXPECT_EQ(prefs.GetFloat("volume"), 0.25f);
    EXPECT_EQ(prefs.GetString("LastDayPlayed"), "639335808000000000");
    EXPECT_FALSE(prefs.HasKey("gone"));
    EXPECT_TRUE(test::LogLines("error").empty());
}

TEST_F(PrefStoreTest, AKeyHoldsOneTypeAndOtherReadsGiveTheDefault) {
    PrefStore prefs(Path());
    prefs.SetString("k", "text");
    prefs.SetInt("k", 7);
    EXPECT_EQ(prefs.GetInt("k", -1), 7);
    // The int replaced the text under the same key, so nothing of "text" is left. The float read
    // gives 1.5 and not 7: values are not converted between types.
    EXPECT_EQ(prefs.GetString("k", "def"), "def");
    EXPECT_EQ(prefs.GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(prefs.GetInt("missing", -1), -1);
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("k"));
}

TEST_F(PrefStoreTest, DestructorFlushesPendingChanges) {
    { PrefStore(Path()).SetInt("RetentionDay", 3); }
    // The temporary store above died at the end of its statement without a call to Save, so only
    // its destructor can have written the 3.
    EXPECT_EQ(PrefStore(Path()).GetInt("RetentionDay"), 3);
}

TEST_F(PrefStoreTest, BadFilesAreKeptAsideWithTheirGoodValues) {
    struct Case {
        const char* bytes;
        const char* reason;
        bool keepsGood;
    };
    // In the first two files nothing can be used. In the last two a single entry is bad and "a"
    // keeps its 1; in the fourth, "a" is listed as int and as string, and the int stays.
    const Case cases[] = {
        {R"({"format": "gulpora-prefs", "version": 1, "ints": [1]})", "\"ints\" is a list", false},
        {R"({"format": "gulpora-save", "version": 1})", "\"format\"", false},
        {R"({"format": "gulpora-prefs", "version": 1, "ints": {"a": 1, "b": "x"}})", "\"b\"", true},
        {R"({"format": "gulpora-prefs", "version": 1, "ints": {"a": 1}, "strings": {"a": "dup"}})", "also listed",
         true},
    };
    for (const Case& c : cases) {
        test::TempDir tmp;
        const std::string path = tmp.File(PrefStore::kFileName);
        test::WriteBytes(path, c.bytes);
        Log::ClearCaptured();
        PrefStore prefs(path);
        const auto errors = test::LogLines("error");
        ASSERT_EQ(errors.size(), 1u) << c.bytes;
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        ASSERT_FALSE(prefs.AsidePath().empty());
        EXPECT_NE(errors[0].find(prefs.AsidePath()), std::string::npos) << errors[0];
        EXPECT_EQ(test::ReadBytes(prefs.AsidePath()), c.bytes);
        EXPECT_EQ(prefs.GetInt("a", -1), c.keepsGood ? 1 : -1) << c.bytes;
        EXPECT_TRUE(prefs.Save());
        // Read again after Save, which writes a new file at the original path and must leave the
        // copy as it was.
        EXPECT_EQ(test::ReadBytes(prefs.AsidePath()), c.bytes);
    }
}

}  // namespace
}  // namespace gp
