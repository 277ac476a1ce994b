#pragma once
// Where a player's progress lives, and the lock that keeps a second game
// process from writing there at the same time.
#include <memory>
#include <string>

namespace gp {

class SaveDir {
public:
    // $XDG_DATA_HOME/gulpora, else $HOME/.local/share/gulpora; empty when
    // neither variable is set (the caller must then be told a directory).
    static std::string DefaultPath();
    // Creates dir and any missing parents with mode 0700; an existing
    // directory is left as it is, with one warning when others may write to
    // it. False with a reason when it cannot.
    static bool Ensure(const std::string& dir, std::string& error);
    // dir + "/" + name, without doubling the slash.
    static std::string Join(const std::string& dir, const std::string& name);
    // Hands what was just written to lasting storage where files live in
    // memory first (the browser copies its file system to its database, in
    // the background); nothing elsewhere, where the write itself lasts.
    static void Persist();
};

// Holds an exclusive lock on DIR/gulpora.lock for its lifetime. The kernel
// drops the lock when the process dies, so a crash never leaves it stuck.
// In a browser the page holds the lock (a Web Lock, taken before the game
// starts, freed with the page); a second page gets the same refusal.
class SaveDirLock {
public:
    static constexpr const char* kFileName = "gulpora.lock";

    // nullptr with a one-line reason when the lock cannot be had; when another
    // process holds it the reason is
    // "another Gulpora is already using the save directory DIR".
    static std::unique_ptr<SaveDirLock> Acquire(const std::string& dir, std::string& error);
    ~SaveDirLock();
    SaveDirLock(const SaveDirLock&) = delete;
    SaveDirLock& operator=(const SaveDirLock&) = delete;

    const std::string& Dir() const { return _dir; }

private:
    SaveDirLock(std::string dir, int fd) : _dir(std::move(dir)), _fd(fd) {}
    std::string _dir;
    int _fd;
};

}  // namespace gp
