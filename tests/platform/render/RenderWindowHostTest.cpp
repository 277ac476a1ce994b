// The windowed client end to end: the real binary in a window on SDL's
// offscreen driver (or the display), a fixed number of frames, a screenshot.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/GameHarness.h"

TEST(RenderWindowHost, RunsFramesInAWindowAndWritesTheScreenshot) {
    std::string dir = gp::MakeTempDir("gulpora-window");
    std::string shot = dir + "/shot.png", err = dir + "/stderr";
    const char* display = std::getenv("DISPLAY");
    std::string env = (display && *display) || std::getenv("SDL_VIDEODRIVER") ? "" : "SDL_VIDEODRIVER=offscreen ";
    std::string cmd = env + GULPORA_BINARY + " --save-dir " + dir + "/save --frames 20 --fixed-dt --window 180x320" +
                      " --screenshot " + shot + " >/dev/null 2>" + err;
    int raw = std::system(cmd.c_str());
    std::string log = gp::ReadFile(err);
    if (log.find("cannot create an OpenGL context") != std::string::npos ||
        log.find("cannot start SDL video") != std::string::npos)
        GTEST_SKIP() << "no GL here: " << log;
    ASSERT_TRUE(WIFEXITED(raw)) << log;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << log;
    std::ifstream png(shot, std::ios::binary);
    ASSERT_TRUE(png) << log;
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    // IHDR: the window's drawable size.
    EXPECT_EQ((header[18] << 8) | header[19], 180);
    EXPECT_EQ((header[22] << 8) | header[23], 320);
    std::filesystem::remove_all(dir);
}
