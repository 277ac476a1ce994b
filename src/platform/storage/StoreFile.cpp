/*
 * Reads one store file and replaces it on each write, holding on to an original that proved
 * unusable. A failed read, or a caller that finds bad content, ends in one of the two Reject
 * calls, which rename the file or save a copy of its bytes under a dated name. If that fails, the
 * job stays pending and Write must finish it before it touches the file. Write also sets the
 * back-off counter that TakeTurn counts down; Write itself does not check it, so a per-frame
 * caller has to ask TakeTurn first.
 */
#include "platform/storage/StoreFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/core/Log.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/SafeFile.h"

namespace gp {

using safefile::DirOf;
using safefile::SyncDir;

namespace {

std::string Errno() { return std::strerror(errno); }

// lstat looks at a link itself, so a dangling symbolic link still counts as a taken name.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

StoreFile::StoreFile(std::string path, std::string label) : _path(std::move(path)), _label(std::move(label)) {}

void StoreFile::RemoveStaleTemporaries() const {
    // An aside copy whose write a kill cut short is only ever a temporary:
    // the copy itself appears whole or not at all.
    const std::string dir = DirOf(_path);
    const size_t slash = _path.rfind('/');
    // For a path ending in "/save.json" the prefix is "save.json.corrupt-"; a path without a slash
    // is used whole.
    const std::string prefix = (slash == std::string::npos ? _path : _path.substr(slash + 1)) + ".corrupt-";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // At least one character must lie between prefix and ending. Finished copies end in a time
        // stamp or a number, so they are not matched.
        if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size() + 4 &&
            name.compare(name.size() - 4, 4, ".tmp") == 0)
            ::unlinkat(::dirfd(d), name.c_str(), 0);
    }
    ::closedir(d);
}

StoreFile::ReadResult StoreFile::Read(std::string& bytes) {
    RemoveStaleTemporaries();
    std::string why;
    switch (safefile::ReadRegular(_path, kMaxBytes, bytes, why)) {
        case safefile::ReadStatus::Ok:
            return ReadResult::Ok;
        case safefile::ReadStatus::Missing:
            return ReadResult::Missing;
        default:
            break;
    }
    RejectWhole(why);
    return ReadResult::Unreadable;
}

// Gives names such as save.json.corrupt-20240305-140709, in local time; a second one within the
// same second gets "-2", then "-3". The name is only checked here, not reserved, which is why
// CopyAside has to cope with losing it.
std::string StoreFile::FreeAsideName() const {
    const std::time_t secs = static_cast<std::time_t>(
        std::chrono::floor<std::chrono::seconds>(WallClock::UtcNow()).time_since_epoch().count());
    std::tm tm{};
    char stamp[32] = "unknown-time";
    if (localtime_r(&secs, &tm))
        std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                      tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    const std::string base = _path + ".corrupt-" + stamp;
    if (!Exists(base)) return base;
    for (int i = 2;; ++i) {
        const std::string name = base + "-" + std::to_string(i);
        if (!Exists(name)) return name;
    }
}

bool StoreFile::MoveAside(std::string& error) {
    // The directory lock keeps other games out, so the name stays free.
    const std::string name = FreeAsideName();
    if (::rename(_path.c_str(), name.c_str()) != 0) {
        if (errno == ENOENT) return true;  // gone already: nothing left to keep
        error = "cannot rename it to " + name + ": " + Errno();
        return false;
    }
    // Set only after the rename worked, so a failed attempt leaves the previous aside path in
    // place.
    _asidePath = name;
    std::string syncError;
    SyncDir(DirOf(_path), syncError);  // the copy exists either way
    return true;
}

bool StoreFile::CopyAside(const std::string& bytes, std::string& error) {
    for (;;) {
        const std::string name = FreeAsideName();
        // Written whole under a temporary name first, so a kill never leaves
        // a truncated copy that looks complete; an earlier copy is never replaced.
        if (safefile::CreateAtomic(name, bytes, error)) {
            _asidePath = name;
            return true;
        }
        // EEXIST with the name now present means it was taken after the check, so the loop picks
        // another. Any other error ends the loop, which could otherwise spin forever. errno must
        // still be the one CreateAtomic left, so make no call in between.
        if (errno != EEXIST || !Exists(name)) return false;
    }
}

void StoreFile::RejectWhole(const std::string& reason) {
    const std::string head = _label + " " + _path + " could not be read (" + reason + "); ";
    std::string error;
    if (MoveAside(error)) {
        Log::Error(head + "moved it to " + _asidePath + " and started from defaults");
        return;
    }
    // The rejected file is still at its path; this mark makes the next Write retry the rename
    // before replacing it.
    _pending = Pending::Move;
    Log::Error(head + "started from defaults, but could not keep it aside (" + error +
               "); it will not be replaced until it is");
}

void StoreFile::RejectPart(const std::string& bytes, const std::string& reason) {
    const std::string head = _label + " " + _path + " has bad entries (" + reason + "); ";
    std::string error;
    if (CopyAside(bytes, error)) {
        Log::Error(head + "kept the others and a copy of the file as " + _asidePath);
        return;
    }
    _pending = Pending::Copy;
    // The retry writes the copy from these bytes and does not read the file again.
    _pendingBytes = bytes;
    Log::Error(head + "kept the others, but could not copy the file aside (" + error +
               "); it will not be replaced until it is");
}

// With nothing pending this succeeds without touching the disk. On failure _pending and its bytes
// stay as they are, so each later Write tries again.
bool StoreFile::SettlePendingAside(std::string& error) {
    std::string why;
    bool ok = true;
    if (_pending == Pending::Move) ok = MoveAside(why);
    if (_pending == Pending::Copy) ok = CopyAside(_pendingBytes, why);
    if (!ok) {
        error = "the unreadable file could not be kept aside: " + why;
        return false;
    }
    if (_pending != Pending::None) Log::Info("kept the unreadable " + _label + " as " + _asidePath);
    _pending = Pending::None;
    _pendingBytes.clear();
    return true;
}

bool StoreFile::Write(const std::string& bytes) {
    std::string error;
    // The order matters: the short circuit keeps WriteAtomic from replacing an original that has
    // not been kept aside yet.
    if (!SettlePendingAside(error) || !safefile::WriteAtomic(_path, bytes, error)) {
        // Frame flushes wait 1, 2, 4 … up to kMaxWait turns before trying again.
        _failures = std::min(_failures + 1, 30);
        // The first failure gives 1, the second 2, the ninth 256, and kMaxWait holds it there. The
        // inner limit keeps the shift within an int.
        _wait = std::min(1 << std::min(_failures - 1, 20), kMaxWait);
        if (!_failure || *_failure != error)
            Log::Error("could not write the " + _label + " " + _path + " (" + safefile::LogSafe(error, 300) +
                       "); keeping the changes in memory and trying again later");
        _failure = error;
        return false;
    }
    _failures = 0;
    _wait = 0;
    if (_failure) Log::Info("the " + _label + " " + _path + " is written again");
    _failure.reset();
    return true;
}

}  // namespace gp

namespace gp {

// After one failed write _wait is 1: the next call returns false and the one after it true. Once
// at zero it keeps returning true until another Write fails.
bool StoreFile::TakeTurn() {
    if (_wait == 0) return true;
    --_wait;
    return false;
}

}  // namespace gp
