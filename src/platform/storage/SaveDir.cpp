#include "platform/storage/SaveDir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/Log.h"
#include "platform/storage/SafeFile.h"

namespace gp {

std::string SaveDir::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty or relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdg && xdg[0] == '/') return Join(xdg, "gulpora");
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return Join(Join(home, ".local/share"), "gulpora");
    return {};
}

std::string SaveDir::Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool SaveDir::Ensure(const std::string& dir, std::string& error) {
    if (dir.empty()) {
        error = "no save directory given";
        return false;
    }
    // Walk the components so every missing parent is created too.
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/') continue;
        const std::string part = dir.substr(0, pos);
        if (part.empty() || part.back() == '/') continue;
        if (::mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) continue;
        error = "cannot create " + part + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        error = "cannot use " + dir + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = dir + " exists and is not a directory";
        return false;
    }
    // Others could plant or swap files there; the writes refuse to follow
    // links, but the player should know.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        Log::Warning("the save directory " + safefile::LogSafe(dir, 300) +
                     " is writable by other users; chmod 700 it to keep the save private");
    return true;
}

void SaveDir::Persist() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.gulporaPersist) Module.gulporaPersist();
    });
#endif
}

std::unique_ptr<SaveDirLock> SaveDirLock::Acquire(const std::string& dir, std::string& error) {
#ifdef __EMSCRIPTEN__
    // The browser's file locks are no-ops; the page learnt before boot whether another page has the save.
    if (EM_ASM_INT({ return Module.gulporaSaveTaken ? 1 : 0; })) {
        error = "another Gulpora is already using the save directory " + dir;
        return nullptr;
    }
#endif
    const std::string path = SaveDir::Join(dir, kFileName);
    // O_NOFOLLOW: a planted link must not make us create or lock its target.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open the lock file " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "the lock file " + path + " is not a regular file";
        return nullptr;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            error = "another Gulpora is already using the save directory " + dir;
        else
            error = "cannot lock " + path + ": " + std::strerror(err);
        return nullptr;
    }
    return std::unique_ptr<SaveDirLock>(new SaveDirLock(dir, fd));
}

SaveDirLock::~SaveDirLock() {
    // Closing the descriptor releases the lock; the file stays for the next run.
    ::close(_fd);
}

}  // namespace gp
