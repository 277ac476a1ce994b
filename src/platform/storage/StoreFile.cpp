#include "platform/storage/StoreFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/core/Log.h"
#include "platform/storage/DateTime.h"

namespace gp {
namespace {

std::string Errno() { return std::strerror(errno); }

std::string DirOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes a rename or a new file in dir durable.
bool SyncDir(const std::string& dir, std::string& error) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + dir + " to sync it: " + Errno();
        return false;
    }
    // Some file systems cannot sync a directory; the rename is done anyway.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    if (!ok) error = "cannot sync " + dir + ": " + Errno();
    ::close(fd);
    return ok;
}

}  // namespace

StoreFile::StoreFile(std::string path, std::string label) : _path(std::move(path)), _label(std::move(label)) {}

StoreFile::ReadResult StoreFile::Read(std::string& bytes) {
    bytes.clear();
    const int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        RejectWhole("cannot be opened: " + Errno());
        return ReadResult::Unreadable;
    }
    std::string reason;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        reason = "cannot be examined: " + Errno();
    } else if (S_ISDIR(st.st_mode)) {
        reason = "it is a directory";
    } else if (static_cast<unsigned long long>(st.st_size) > kMaxBytes) {
        reason = "it is larger than " + std::to_string(kMaxBytes >> 20) + " MB";
    } else {
        char buf[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                reason = "cannot be read: " + Errno();
                break;
            }
            if (n == 0) break;
            bytes.append(buf, static_cast<size_t>(n));
            if (bytes.size() > kMaxBytes) {
                reason = "it is larger than " + std::to_string(kMaxBytes >> 20) + " MB";
                break;
            }
        }
    }
    ::close(fd);
    if (!reason.empty()) {
        bytes.clear();
        RejectWhole(reason);
        return ReadResult::Unreadable;
    }
    return ReadResult::Ok;
}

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
    _asidePath = name;
    std::string syncError;
    SyncDir(DirOf(_path), syncError);  // the copy exists either way
    return true;
}

bool StoreFile::CopyAside(const std::string& bytes, std::string& error) {
    for (;;) {
        const std::string name = FreeAsideName();
        // O_EXCL: an earlier copy is never overwritten.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            error = "cannot create " + name + ": " + Errno();
            return false;
        }
        const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
        if (!ok) error = "cannot write " + name + ": " + Errno();
        if (::close(fd) != 0 && ok) {
            error = "cannot write " + name + ": " + Errno();
            ::unlink(name.c_str());
            return false;
        }
        if (!ok) {
            ::unlink(name.c_str());
            return false;
        }
        _asidePath = name;
        std::string syncError;
        SyncDir(DirOf(_path), syncError);
        return true;
    }
}

void StoreFile::RejectWhole(const std::string& reason) {
    const std::string head = _label + " " + _path + " could not be read (" + reason + "); ";
    std::string error;
    if (MoveAside(error)) {
        Log::Error(head + "moved it to " + _asidePath + " and started from defaults");
        return;
    }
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
    _pendingBytes = bytes;
    Log::Error(head + "kept the others, but could not copy the file aside (" + error +
               "); it will not be replaced until it is");
}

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

bool StoreFile::WriteAtomic(const std::string& bytes, std::string& error) {
    const std::string tmp = _path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + tmp + ": " + Errno();
        return false;
    }
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) error = "cannot write " + tmp + ": " + Errno();
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = "cannot write " + tmp + ": " + Errno();
    }
    if (ok && ::rename(tmp.c_str(), _path.c_str()) != 0) {
        ok = false;
        error = "cannot replace " + _path + ": " + Errno();
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    return SyncDir(DirOf(_path), error);
}

bool StoreFile::Write(const std::string& bytes) {
    std::string error;
    if (!SettlePendingAside(error) || !WriteAtomic(bytes, error)) {
        if (!_failure || *_failure != error)
            Log::Error("could not write the " + _label + " " + _path + " (" + error +
                       "); keeping the changes in memory and trying again at the next save");
        _failure = error;
        return false;
    }
    if (_failure) Log::Info("the " + _label + " " + _path + " is written again");
    _failure.reset();
    return true;
}

}  // namespace gp
