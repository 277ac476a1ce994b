/*
 * Builds one stamped line per message and hands it to up to three places: standard error, an open
 * file and an in-memory list. They share one state object, which the setters change and Write
 * reads on each call. The quiet flag and the level threshold filter standard error only.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <memory>

namespace gp {
namespace {
struct LogState {
    FILE* file = nullptr;
    LogLevel stderrLevel = LogLevel::Info;
    bool quiet = false;
    std::function<double()> clock;
    std::vector<std::string> captured;
};
// Built on first use, so a message logged during static initialisation still finds a ready state.
LogState& State() {
    static LogState s;
    return s;
}
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}
}  // namespace

void Log::Write(LogLevel level, const std::string& msg) {
    LogState& s = State();
    double t = s.clock ? s.clock() : 0.0;
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "[%9.3f] %-7s ", t, LevelName(level));
    std::string line = std::string(prefix) + msg;
    if (!s.quiet && level >= s.stderrLevel) std::fprintf(stderr, "%s\n", line.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s\n", line.c_str());
        // Flushed per line, so lines already written survive a later crash of the process.
        std::fflush(s.file);
    }
    // Bounded so a long headless run cannot grow without end.
    if (s.captured.size() > 20000) s.captured.erase(s.captured.begin(), s.captured.begin() + 10000);
    // Trimming comes first: at 20001 lines the oldest 10000 go, and this one makes 10002.
    s.captured.push_back(std::move(line));
}

bool Log::OpenFile(const std::string& path) {
    // Closing first keeps a second call from leaking the earlier handle.
    CloseFile();
    State().file = std::fopen(path.c_str(), "a");
    return State().file != nullptr;
}

void Log::CloseFile() {
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }
void Log::SetClock(std::function<double()> clock) { State().clock = std::move(clock); }
const std::vector<std::string>& Log::Captured() { return State().captured; }
void Log::ClearCaptured() { State().captured.clear(); }
bool Log::Contains(const std::string& fragment) {
    for (const auto& l : State().captured)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace gp
