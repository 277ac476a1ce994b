/*
 * Checks the command line at two levels: the parser is called in-process for config values and
 * error text, and the built binary is run through the shell for its exit status, stderr and
 * written files. One test between them drives the game harness to follow a set clock. The statuses
 * expected are 0 for a good run, 2 for bad usage and 1 when good arguments meet a machine that
 * cannot run them, such as one with no display or a save directory in use.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "platform/storage/SaveDir.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
// Puts a program name in argv[0], so the options start at index 1 as in a real launch. args is a
// copy that owns the characters argv points to until the parse returns.
ParseResult Parse(std::vector<std::string> args) {
    std::vector<const char*> argv{"gulpora"};
    for (auto& a : args) argv.push_back(a.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

struct RunResult {
    int status;
    std::string err;
};
// env goes in front of the binary, so it can be a whole `env -u NAME` command as well as
// assignments. Everything is joined unquoted and the shell splits it at spaces, which lets a
// caller pass several options in one string.
RunResult RunGulpora(const std::string& args, const std::string& env = "") {
    std::string errFile = MakeTempDir("gulpora-cli") + "/stderr";
    std::string cmd = env + " " + GULPORA_BINARY + " " + args + " >/dev/null 2>" + errFile;
    int raw = std::system(cmd.c_str());
    // system() gives a wait status, not an exit code. When the shell did not exit normally the
    // result is -1, which no test expects.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(errFile)};
}
}  // namespace

TEST(CommandLine, GoodArgumentsFillTheConfig) {
    // Mixes `--seconds=7` with `--save-dir /tmp/x` on purpose: both ways of giving a value must
    // work.
    ParseResult r = Parse({"--headless", "--save-dir", "/tmp/x", "--seconds=7", "--services-ready-after", "never",
                           "--ads", "nofill", "--seed", "42", "--lang", "he", "--until", "FTUE:", "--bot",
                           "--state-hash", "--offline", "2.5"});
    // Stops on a parse error, because the checks below read through an optional that may then be
    // empty.
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.config.headless);
    EXPECT_EQ(r.config.saveDir, "/tmp/x");
    EXPECT_DOUBLE_EQ(*r.config.seconds, 7);
    // "never" is held as an empty optional, not as a very large number.
    EXPECT_FALSE(r.config.servicesReadyAfter.has_value());
    EXPECT_FALSE(r.config.adsFill);
    EXPECT_EQ(r.config.seed, 42u);
    EXPECT_EQ(r.config.lang, "Hebrew");
    EXPECT_EQ(r.config.untilPrefix, "FTUE:");
    EXPECT_TRUE(r.config.bot);
    EXPECT_TRUE(r.config.printStateHash);
    // The -1 fallback turns a missing value into a plain mismatch instead of a read of an empty
    // optional.
    EXPECT_DOUBLE_EQ(r.config.offlineSeconds.value_or(-1), 2.5);
    EXPECT_FALSE(Parse({}).config.offlineSeconds.has_value());
    EXPECT_TRUE(Parse({"--window", "720x1280"}).ok());
}

TEST(CommandLine, BadArgumentsGiveOneLineReasons) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    // Each fragment is only the part of the message that must appear. The two bad times differ in
    // kind: one lacks the T and Z, the other has the right shape but names 30 February.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "-1"}, "--seconds wants"},
        {{"--seconds", "abc"}, "--seconds wants"},
        {{"--frames", "1.5"}, "--frames wants"},
        {{"--ads", "sometimes"}, "--ads wants"},
        {{"--services-ready-after", "later"}, "--services-ready-after wants"},
        {{"--lang", "xx"}, "unknown language"},
        {{"--window", "100"}, "--window wants"},
        {{"--input", "a.txt", "--bot"}, "cannot be used together"},
        {{"--seconds", "1", "--frames", "3"}, "cannot be used together"},
        {{"--seed", "-4"}, "--seed wants"},
        {{"--offline", "soon"}, "--offline wants"},
        {{"--offline"}, "--offline needs a value"},
        {{"--now", "2026-12-24 09:00:00"}, "--now wants a UTC time"},
        {{"--now", "2026-02-30T09:00:00Z"}, "--now wants a UTC time"},
        {{"--now"}, "--now needs a value"},
    };
    for (const Case& c : cases) {
        ParseResult r = Parse(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

// A set "now" comes from the flag, else from GULPORA_NOW; the flag wins and
// a bad variable is bad usage like a bad flag.
TEST(CommandLine, NowComesFromTheFlagOrTheEnvironment) {
    const DateTime nine = *DateText::ParseUtcIso("2026-12-24T09:00:00Z");
    // Holds only while GULPORA_NOW is not set in the environment the tests start in. The variable
    // belongs to the whole process, so it is unset again before the test ends.
    EXPECT_FALSE(Parse({}).config.now.has_value());
    EXPECT_EQ(Parse({"--now=2026-12-24T09:00:00Z"}).config.now, nine);
    ::setenv("GULPORA_NOW", "2027-01-01T00:00:00Z", 1);
    EXPECT_EQ(Parse({}).config.now, DateText::ParseUtcIso("2027-01-01T00:00:00Z"));
    EXPECT_EQ(Parse({"--now", "2026-12-24T09:00:00Z"}).config.now, nine);
    ::setenv("GULPORA_NOW", "tomorrow", 1);
    ParseResult bad = Parse({});
    EXPECT_NE(bad.error.find("GULPORA_NOW wants a UTC time"), std::string::npos) << bad.error;
    ::unsetenv("GULPORA_NOW");
    EXPECT_NE(std::string(UsageText()).find("--now UTC"), std::string::npos);
}

// The set instant runs on with the game's clock and is given back at quit.
TEST(CommandLine, SetNowRunsOnWithPlayAndEndsWithTheGame) {
    HarnessOptions o;
    o.now = DateText::ParseUtcIso("2031-06-01T09:00:00Z");
    GameHarness h(o);
    h.Boot();
    h.StepSeconds(10);
    const double ran = std::chrono::duration<double>(WallClock::UtcNow() - *o.now).count();
    EXPECT_NEAR(ran, 10.0, 0.1);
    h.Quit();
    // A set clock still running would read a little past o.now; a reading more than 365 days
    // before it shows that the setting is gone.
    EXPECT_LT(WallClock::UtcNow(), *o.now - std::chrono::hours(24 * 365));
}

TEST(CommandLine, ExitStatusOfTheProgram) {
    std::string dir = MakeTempDir("gulpora-cli");
    EXPECT_EQ(RunGulpora("--help").status, 0);
    EXPECT_EQ(RunGulpora("--version").status, 0);
    RunResult bad = RunGulpora("--headless --nonsense");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown option"), std::string::npos);
    // Stripping these variables leaves the run without a display even when the tests are started
    // from a desktop. The message must then name both ways out, --headless and xvfb-run.
    RunResult noDisplay = RunGulpora("--save-dir " + dir, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(noDisplay.status, 1);
    EXPECT_NE(noDisplay.err.find("--headless"), std::string::npos);
    EXPECT_NE(noDisplay.err.find("xvfb-run"), std::string::npos);
    RunResult missingInput = RunGulpora("--headless --frames 2 --save-dir " + dir + " --input " + dir + "/nope.txt");
    EXPECT_EQ(missingInput.status, 2);
    EXPECT_NE(missingInput.err.find("nope.txt"), std::string::npos);
    RemoveTree(dir);
}

// A file option naming something unusable is bad usage told in one line,
// and nothing hangs on a pipe or reads a device without end.
TEST(CommandLine, UnusableTuningOrInputFileIsBadUsageInOneLine) {
    std::string dir = MakeTempDir("gulpora-cli");
    // Nothing ever opens the other end of this pipe, so a plain blocking open of it would hang the
    // test rather than fail it.
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    std::ofstream(dir + "/list.json") << "[1, 2]";
    std::ofstream(dir + "/broken.json") << "{\"I_RV_COOLDOWN\": ";
    struct Case {
        std::string args;
        const char* fragment;
    };
    // The files read (--tuning, --input) refuse a pipe for being one, while those written (--log,
    // --events) are refused because no reader is attached.
    const Case cases[] = {
        {"--tuning " + dir + "/nope.json", "does not exist"},
        {"--tuning " + dir, "directory"},
        {"--tuning " + dir + "/pipe", "named pipe"},
        {"--tuning /dev/zero", "device"},
        {"--tuning " + dir + "/list.json", "not a JSON object"},
        {"--tuning " + dir + "/broken.json", "not valid JSON"},
        {"--input " + dir, "directory"},
        {"--input " + dir + "/pipe", "named pipe"},
        {"--input /dev/zero", "device"},
        {"--log " + dir + "/pipe", "no reader"},
        {"--events " + dir + "/pipe", "no reader"},
    };
    for (const Case& c : cases) {
        RunResult r = RunGulpora("--headless --frames 2 --save-dir " + dir + "/save " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << c.args << ": " << r.err;
        // Exactly one newline means the reason and its line end and nothing more; an extra warning
        // on stderr fails the case too.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
    }
    RemoveTree(dir);
}

TEST(CommandLine, HeadlessRunWritesBootEventsOnTheVirtualClock) {
    std::string dir = MakeTempDir("gulpora-cli");
    std::string events = dir + "/e.jsonl";
    RunResult r = RunGulpora("--headless --events " + events + " --seconds 7 --services-ready-after never --save-dir " + dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(events);
    std::string line;
    // Starting at -1 makes an event that was never written fail its check below, since neither
    // expected time is near it.
    double before = -1, after = -1;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        if (j["name"] == "FTUE:BeforeLoading") before = j["t"];
        if (j["name"] == "FTUE:AfterLoading") after = j["t"];
    }
    EXPECT_NEAR(before, 0.0, 0.05);
    // With services never ready, loading must still end, about 5 seconds in; the 7-second run
    // leaves room for that event to be written.
    EXPECT_NEAR(after, 5.0, 0.05);
    RemoveTree(dir);
}

TEST(CommandLine, SecondGameOnTheSameSaveDirectoryIsRefused) {
    std::string dir = MakeTempDir("gulpora-cli");
    std::string error;
    // The test process holds the lock itself, standing in for a first game, so no second program
    // has to be kept running and timed.
    auto lock = SaveDirLock::Acquire(dir, error);
    ASSERT_TRUE(lock) << error;
    RunResult r = RunGulpora("--headless --frames 5 --save-dir " + dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("another Gulpora is already using the save directory"), std::string::npos) << r.err;
    lock.reset();
    // The same command succeeds once the lock is released, which shows that the refusal came from
    // the lock and not from the arguments or the directory.
    EXPECT_EQ(RunGulpora("--headless --frames 5 --save-dir " + dir).status, 0);
    RemoveTree(dir);
}
