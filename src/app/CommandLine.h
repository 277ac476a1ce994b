#pragma once
// The command line: a contract that tests and tools rely on.
#include <optional>
#include <string>

#include "platform/storage/DateTime.h"

namespace gp {

struct GameConfig {
    bool headless = false;
    std::string saveDir;  // empty: the default per-user directory
    std::string tuningFile;
    // Content searched before assets/ (a test's extra weapon kind); never read from the save.
    std::string extraAssetsDir;
    std::string eventsFile;
    std::string logFile;
    std::string inputFile;
    bool bot = false;
    std::optional<double> seconds;  // game time to run
    std::optional<long long> frames;
    std::string untilPrefix;
    // Publisher readiness delay in unscaled seconds; nullopt: never ready.
    std::optional<double> servicesReadyAfter = 0.5;
    bool adsFill = true;
    // The device has no internet for this many seconds of real time from the
    // start; 0: for the whole run. nullopt: online.
    std::optional<double> offlineSeconds;
    unsigned long long seed = 0;
    std::string lang;  // a language name as the game shows it ("English"); empty: saved choice
    int windowWidth = 540, windowHeight = 960;
    bool fixedDt = false;
    std::string screenshotFile;
    // The wall clock starts here and runs on with play (--now or GULPORA_NOW).
    std::optional<DateTime> now;
    bool printStateHash = false;  // at exit, on stdout
    bool showVersion = false;
    bool showHelp = false;
};

struct ParseResult {
    GameConfig config;
    std::string error;  // one-line reason for exit status 2; empty when fine
    bool ok() const { return error.empty(); }
};

ParseResult ParseCommandLine(int argc, const char* const* argv);
const char* UsageText();
// "en" or "English" → "English"; empty when unknown.
std::string CanonicalLanguage(const std::string& code);

}  // namespace gp
