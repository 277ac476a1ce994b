/*
 * Checks where saves go, how their directory is made and how a lock keeps it to one user at a
 * time. The path comes from environment variables, which belong to the whole process, so a guard
 * object restores them after the test. The lock is held for as long as the object from Acquire
 * lives, and it is tried both from within one process and from a forked child. Failures come back
 * as a false or null result with the reason in the error string.
 */
#include "platform/storage/SaveDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "platform/storage/StorageTestUtil.h"

namespace gp {
namespace {

class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : _name(name) {
        // Copied at once, because setenv may overwrite or move the text that getenv points to.
        if (const char* v = getenv(name)) _old = v;
    }
    ~ScopedEnv() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }
    void Set(const char* value) {
        if (value) setenv(_name, value, 1);
        else unsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
    const char* _name;
    // Empty means the variable was not set, which the destructor restores by unsetting it. A
    // variable set to "" is a different state and comes back as "".
    std::optional<std::string> _old;
};

TEST(SaveDir, DefaultPathFollowsXdgThenHome) {
    ScopedEnv xdg("XDG_DATA_HOME"), home("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An empty or relative XDG_DATA_HOME counts as not set and HOME is used instead. A slash at
    // the end is not doubled. With neither variable there is no path, and the result is empty.
    const Case cases[] = {
        {"/data", "/home/p", "/data/gulpora"},
        {"/data/", "/home/p", "/data/gulpora"},
        {"", "/home/p", "/home/p/.local/share/gulpora"},
        {"relative/dir", "/home/p", "/home/p/.local/share/gulpora"},
        {nullptr, "/home/p", "/home/p/.local/share/gulpora"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        xdg.Set(c.xdg);
        home.Set(c.home);
        EXPECT_EQ(SaveDir::DefaultPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(SaveDir, EnsureCreatesPrivateParents) {
    test::TempDir tmp;
    const std::string dir = tmp.File("a/b/gulpora");
    std::string error;
    ASSERT_TRUE(SaveDir::Ensure(dir, error)) << error;
    // The parents made on the way must be private as well, not just the last directory.
    for (const std::string& d : {tmp.File("a"), tmp.File("a/b"), dir}) {
        struct stat st {};
        ASSERT_EQ(stat(d.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << d;
    }
    EXPECT_TRUE(SaveDir::Ensure(dir, error)) << "an existing directory is fine";

    test::WriteBytes(tmp.File("file"), "x");
    EXPECT_FALSE(SaveDir::Ensure(tmp.File("file"), error));
    EXPECT_NE(error.find("not a directory"), std::string::npos) << error;
    EXPECT_FALSE(SaveDir::Ensure(tmp.File("file/sub"), error));
    EXPECT_FALSE(SaveDir::Ensure("", error));
}

TEST(SaveDir, LockRefusesASecondHolderUntilReleased) {
    test::TempDir tmp;
    const std::string dir = tmp.path.string();
    std::string error;
    auto first = SaveDirLock::Acquire(dir, error);
    ASSERT_TRUE(first) << error;

    // A second open of the lock file is a separate holder, as another process would be.
    EXPECT_FALSE(SaveDirLock::Acquire(dir, error));
    EXPECT_EQ(error, "another Gulpora is already using the save directory " + dir);

    // Destroying the holder releases the lock, so the next Acquire must succeed.
    first.reset();
    EXPECT_TRUE(SaveDirLock::Acquire(dir, error)) << error;
}

TEST(SaveDir, LockRefusesAnotherProcess) {
    test::TempDir tmp;
    const std::string dir = tmp.path.string();
    std::string error;
    auto lock = SaveDirLock::Acquire(dir, error);
    ASSERT_TRUE(lock) << error;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string childError;
        const bool refused = !SaveDirLock::Acquire(dir, childError) &&
                             childError.find("another Gulpora") != std::string::npos;
        // _exit ends the child at once. Returning would carry on with the test run in a second
        // process and destroy the child's copies of tmp and lock. The exit code is the child's one
        // way to report its result here.
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(SaveDir, LockOnAMissingDirectoryFailsWithAReason) {
    test::TempDir tmp;
    std::string error;
    EXPECT_FALSE(SaveDirLock::Acquire(tmp.File("missing"), error));
    EXPECT_NE(error.find("cannot open the lock file"), std::string::npos) << error;
}

}  // namespace
}  // namespace gp
