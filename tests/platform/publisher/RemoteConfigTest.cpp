/*
 * Loads tuning values from files, text and JSON objects into a RemoteConfig and reads them back
 * through typed getters that take a default. Loading does the checking: a bad key is dropped with
 * one warning, a bad source as a whole gives one error. Reading falls back to the default when the
 * key is absent, has another type or the service is not ready. The tests count captured log lines,
 * so these are cleared before each step that counts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/publisher/RemoteConfig.h"

namespace gp {
namespace {

class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
    }
    // The temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file before the path is returned. The name depends only on the process id, so a second call
    // in one test would overwrite the first file.
    std::string WriteTemp(const std::string& text) {
        std::string path = (std::filesystem::temp_directory_path() /
                            ("gulpora_tuning_" + std::to_string(::getpid()) + ".json"))
                               .string();
        std::ofstream(path) << text;
        _paths.push_back(path);
        return path;
    }
    void TearDown() override {
        for (const auto& p : _paths) std::remove(p.c_str());
    }
    // Files to delete in TearDown, which also runs after a failed ASSERT has left the test body
    // early.
    std::vector<std::string> _paths;
};

TEST_F(RemoteConfigTest, ReadsTypedValuesFromAFile) {
    RemoteConfig config;
    std::string path = WriteTemp(
        R"({"B_STAR_SYSTEM": true, "I_RV_COOLDOWN": 60, "F_HOLE_SPEED": 1.75, "F_NO_THANKS_DELAY": 3,
            "S_LEVELWISE_REWARDS": "{}", "I_FIRST_IS": 5.0})");
    ASSERT_TRUE(config.LoadFile(path));
    // Each default in this test differs from the value in the file, so a getter that silently fell
    // back would be noticed.
    EXPECT_TRUE(config.GetBool("B_STAR_SYSTEM", false));
    EXPECT_EQ(config.GetInt("I_RV_COOLDOWN", 80), 60);
    EXPECT_DOUBLE_EQ(config.GetDouble("F_HOLE_SPEED", 1.3), 1.75);
    // The file has the integer 3 here: a whole number is accepted where a double is asked for.
    EXPECT_DOUBLE_EQ(config.GetDouble("F_NO_THANKS_DELAY", 2.0), 3.0);
    EXPECT_EQ(config.GetString("S_LEVELWISE_REWARDS", "x"), "{}");
    EXPECT_EQ(config.GetInt("I_FIRST_IS", 3), 5);  // a whole number written with a fraction part
    EXPECT_EQ(config.GetInt("I_NOT_IN_FILE", 7), 7);
    // No known keys were set in this test, and in that state names are not checked, so no warning
    // may appear.
    EXPECT_FALSE(Log::Contains("warning"));
}

TEST_F(RemoteConfigTest, WrongTypesAndUnknownKeysAreReportedOnceEachAndIgnored) {
    struct Case {
        const char* key;
        const char* json;
        const char* expected;  // fragment of the warning
    };
    // The int rows probe the range as well as the type: 60.5 has a fraction, 3000000000 is above
    // the 32-bit limit of 2147483647, and 18446744073709551615 is 2^64 - 1, which does not even
    // fit a signed 64-bit integer. The last two rows have values that would be fine but names that
    // are not in the list.
    const Case cases[] = {
        {"B_STAR_SYSTEM", "1", "expected bool"},
        {"B_FOOTER_MENU", "\"true\"", "expected bool"},
        {"I_RV_COOLDOWN", "60.5", "expected int"},
        {"I_FIRST_IS", "true", "expected int"},
        {"I_IS_INTERVAL", "3000000000", "expected int"},
        {"I_GEMS_REWARD", "18446744073709551615", "expected int"},
        {"F_HOLE_SPEED", "\"fast\"", "expected number"},
        {"F_HAPTICS_DELAY", "false", "expected number"},
        {"S_LEVELWISE_REWARDS", "{\"rewardsList\": []}", "expected string"},
        {"I_NOT_DECLARED", "1", "not a known remote variable"},
        {"RV_COOLDOWN", "1", "not a known remote variable"},
    };
    RemoteConfig config;
    // I_BOSS_FREQUENCY is listed too, as it is the good neighbour in every text below and must not
    // add a warning of its own.
    config.SetKnownKeys({"B_STAR_SYSTEM", "B_FOOTER_MENU", "I_RV_COOLDOWN", "I_FIRST_IS", "I_IS_INTERVAL",
                         "I_GEMS_REWARD", "F_HOLE_SPEED", "F_HAPTICS_DELAY", "S_LEVELWISE_REWARDS", "I_BOSS_FREQUENCY"});
    for (const Case& c : cases) {
        Log::ClearCaptured();
        // The first row, for example, becomes {"B_STAR_SYSTEM": 1, "I_BOSS_FREQUENCY": 4}. The
        // value is pasted in unquoted, so each row supplies its own JSON syntax.
        std::string text = std::string("{\"") + c.key + "\": " + c.json + ", \"I_BOSS_FREQUENCY\": 4}";
        // A bad key does not fail the load; false is kept for sources that cannot be used at all.
        EXPECT_TRUE(config.LoadText(text)) << c.key;
        ASSERT_EQ(Log::Captured().size(), 1u) << c.key;
        EXPECT_TRUE(Log::Contains(std::string("\"") + c.key + "\"")) << c.key;
        EXPECT_TRUE(Log::Contains(c.expected)) << c.key << ": " << Log::Captured()[0];
        // The rejected value is not stored, so later reads get the caller's default.
        EXPECT_FALSE(config.Has(c.key)) << c.key;
        EXPECT_EQ(config.GetInt("I_BOSS_FREQUENCY", 1), 4) << "good keys survive a bad neighbour";
    }
}

TEST_F(RemoteConfigTest, UnusableSourcesAreOneErrorAndLeaveOnlyDefaults) {
    RemoteConfig config;
    // A good load comes first so that the failures below have something to discard. If an old
    // value survived a failed load, the getter would return 60 instead of 80.
    ASSERT_TRUE(config.LoadText(R"({"I_RV_COOLDOWN": 60})"));
    // Two kinds of failure: "[1, 2]" and "42" are valid JSON but not objects, while the cut-off
    // object and the empty text do not parse.
    const std::string sources[] = {"[1, 2]", "{\"I_RV_COOLDOWN\": ", "", "42"};
    for (const std::string& text : sources) {
        Log::ClearCaptured();
        EXPECT_FALSE(config.LoadText(text)) << text;
        EXPECT_EQ(Log::Captured().size(), 1u) << text;
        EXPECT_TRUE(Log::Contains("error")) << text;
        EXPECT_EQ(config.GetInt("I_RV_COOLDOWN", 80), 80) << text;
    }
    Log::ClearCaptured();
    EXPECT_FALSE(config.LoadFile("/nonexistent/dir/tuning.json"));
    EXPECT_EQ(Log::Captured().size(), 1u);
    EXPECT_TRUE(Log::Contains("/nonexistent/dir/tuning.json"));
    Log::ClearCaptured();
    // On some systems a directory can be opened as a stream and fails only when read, so this is a
    // different path from the missing file above.
    EXPECT_FALSE(config.LoadFile(std::filesystem::temp_directory_path().string()));  // a directory
    EXPECT_EQ(Log::Captured().size(), 1u);
}

TEST_F(RemoteConfigTest, DeliversDefaultsUntilTheServiceIsReady) {
    bool ready = false;
    // The callback is asked at each read and not just at load time: the values are loaded while it
    // says false and appear as soon as it says true, with no reload.
    RemoteConfig config([&] { return ready; });
    ASSERT_TRUE(config.LoadJson({{"I_RV_COOLDOWN", 60}, {"B_STAR_SYSTEM", true}}));
    EXPECT_EQ(config.GetInt("I_RV_COOLDOWN", 80), 80);
    EXPECT_FALSE(config.GetBool("B_STAR_SYSTEM", false));
    ready = true;
    EXPECT_EQ(config.GetInt("I_RV_COOLDOWN", 80), 60);
    EXPECT_TRUE(config.GetBool("B_STAR_SYSTEM", false));
}

TEST_F(RemoteConfigTest, AGetterOfTheWrongTypeGetsItsDefault) {
    RemoteConfig config;
    ASSERT_TRUE(config.LoadJson({{"I_RV_COOLDOWN", 60}, {"S_NAME", "x"}}));
    // Nothing is converted between types: 60 does not count as true, nor does it become the text
    // "60".
    EXPECT_FALSE(config.GetBool("I_RV_COOLDOWN", false));
    EXPECT_EQ(config.GetString("I_RV_COOLDOWN", "d"), "d");
    EXPECT_EQ(config.GetInt("S_NAME", 3), 3);
    EXPECT_DOUBLE_EQ(config.GetDouble("S_NAME", 1.5), 1.5);
}

}  // namespace
}  // namespace gp
