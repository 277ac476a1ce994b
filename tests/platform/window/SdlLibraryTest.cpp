/*
 * Checks how a shared library is opened by name, and that a headless game gets by without SDL. The
 * first test calls the opener inside the test process and inspects its slots and error text. The
 * second runs the game as a child process and searches the loader's log.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/window/SdlLibrary.h"
#include "support/GameHarness.h"

namespace gp {
namespace {

TEST(SdlLibrary, AMissingLibraryOrFunctionIsOneLineNamingIt) {
    struct Case {
        const char* library;
        std::vector<const char*> names;
        const char* error;  // null: opens
    };
    // The C library stands in for a library that is present, so SDL need not be installed.
    // Expected errors stop at the bracket because the loader's own wording follows.
    const Case cases[] = {
        {"libc.so.6", {"getenv", "strtod"}, nullptr},
        {"libgulpora-no-such-library.so.0", {"getenv"}, "cannot load libgulpora-no-such-library.so.0 ("},
        {"libc.so.6", {"getenv", "gulpora_no_such_function"}, "libc.so.6 has no gulpora_no_such_function ("},
    };
    for (const Case& c : cases) {
        std::vector<void*> slots(c.names.size(), nullptr);
        std::string error;
        bool ok = sdl::OpenLibrary(c.library, c.names.data(), slots.data(), static_cast<int>(c.names.size()), error);
        SCOPED_TRACE(c.library);
        if (!c.error) {
            EXPECT_TRUE(ok) << error;
            for (void* s : slots) EXPECT_NE(s, nullptr);
            continue;
        }
        EXPECT_FALSE(ok);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// The loader's own log of every object it maps, for a whole headless run of
// the game: SDL and the mixer (and all they pull in) stay out of it.
TEST(SdlLibrary, AHeadlessRunNeverMapsSdl) {
    std::string dir = MakeTempDir("gulpora-sdl");
    std::string log = dir + "/loader.log";
    // The loader writes this log to stderr, hence the redirect to the file.
    std::string cmd = std::string("LD_DEBUG=files ") + GULPORA_BINARY + " --headless --frames 40 --save-dir " + dir +
                      "/save >/dev/null 2>" + log;
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << ReadFile(log);
    std::string mapped = ReadFile(log);
    // Proves that the log was really written; an empty one would pass the SDL check below.
    ASSERT_NE(mapped.find("file=libBulletDynamics"), std::string::npos) << "no loader log:\n" << mapped;
    EXPECT_EQ(mapped.find("libSDL2"), std::string::npos) << mapped;
    RemoveTree(dir);
}

}  // namespace
}  // namespace gp
