#pragma once
// The file under one of our stores. Reads it once at open, replaces it
// atomically on every write, and makes sure a file we could not use is kept
// aside (and said so in one log line) before anything overwrites it.
#include <optional>
#include <string>

namespace gp {

class StoreFile {
public:
    // label names the file in log lines: "save file", "preference file".
    StoreFile(std::string path, std::string label);

    enum class ReadResult {
        Missing,     // a fresh install: nothing said
        Ok,          // bytes hold the whole file
        Unreadable,  // could not be read; already moved aside and logged
    };
    ReadResult Read(std::string& bytes);

    // Nothing in the file was usable: move it aside and log one line.
    void RejectWhole(const std::string& reason);
    // Some entries were bad and dropped: keep a copy of the original bytes
    // aside and log one line; the file itself is replaced by the next Write.
    void RejectPart(const std::string& bytes, const std::string& reason);

    // Temp file in the same directory, fsync, rename over, fsync the directory.
    // A failure is logged once per run of failures; the caller keeps its data
    // and calls again later.
    bool Write(const std::string& bytes);
    // For the end-of-frame flush: false while a failed write's back-off runs
    // (each call is one turn of it), so a failing disk is not hit every frame.
    bool TakeTurn();

    const std::string& Path() const { return _path; }
    // Where the last rejected file went; empty when none was set aside.
    const std::string& AsidePath() const { return _asidePath; }

    static constexpr size_t kMaxBytes = 256u << 20;

private:
    std::string FreeAsideName() const;
    void RemoveStaleTemporaries() const;
    bool MoveAside(std::string& error);
    bool CopyAside(const std::string& bytes, std::string& error);
    bool SettlePendingAside(std::string& error);

    std::string _path;
    std::string _label;
    std::string _asidePath;
    // A rejected file whose copy could not be made yet; nothing may replace
    // the file until it is.
    enum class Pending { None, Move, Copy };
    Pending _pending = Pending::None;
    std::string _pendingBytes;
    // The error of the current run of failed writes, so a full disk is one
    // log line and not one per frame.
    std::optional<std::string> _failure;
    static constexpr int kMaxWait = 256;
    int _failures = 0;
    int _wait = 0;
};

}  // namespace gp
