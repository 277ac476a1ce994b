#pragma once
// The engine's log: one line per message with the game time and a level.
// Goes to standard error and, once OpenFile() was called, to a file as well.
#include <functional>
#include <string>
#include <vector>

namespace gp {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(const std::string& msg) { Write(LogLevel::Info, msg); }
    static void Warning(const std::string& msg) { Write(LogLevel::Warning, msg); }
    static void Error(const std::string& msg) { Write(LogLevel::Error, msg); }
    static void Write(LogLevel level, const std::string& msg);

    // Returns false (and keeps logging to stderr only) when the file cannot be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    // Messages below this level are not written to stderr (the file gets everything).
    static void SetStderrLevel(LogLevel level);
    static void SetQuiet(bool quiet);  // no stderr at all (tests)

    // The clock printed in front of every line, in seconds; set by the engine.
    static void SetClock(std::function<double()> clock);

    // Every line since the last ClearCaptured(), for tests and the harness.
    static const std::vector<std::string>& Captured();
    static void ClearCaptured();
    static bool Contains(const std::string& fragment);
};

}  // namespace gp
