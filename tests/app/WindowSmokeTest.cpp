// The windowed client as a player meets it: the real binary on a fresh save,
// a script that closes the first-launch card, taps to play and drags the
// hole around, then a screenshot that must show the world under the HUD.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include <stb/stb_image.h>

#include "session/CityPlan.h"
#include "session/LevelLook.h"
#include "support/GameHarness.h"

namespace {

struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

Pixels ReadPng(const std::string& path) {
    Pixels p;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &n, 3);
    if (!data) return p;
    p.rgb.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
    stbi_image_free(data);
    return p;
}

// Colour without brightness: lighting scales the ground's colour, it keeps its hue.
glm::vec3 Chroma(glm::vec3 c) {
    float sum = c.r + c.g + c.b;
    return sum > 1e-3f ? c / sum : glm::vec3(1.0f / 3.0f);
}

}  // namespace

TEST(WindowSmoke, FreshSaveTapsDragsAndShowsTheGroundUnderTheHud) {
    std::string dir = gp::MakeTempDir("gulpora-smoke");
    std::string shot = dir + "/shot.png", err = dir + "/stderr", script = dir + "/input.txt";
    gp::WriteFile(script,
                  "# close the first-launch card, start, steer in a square\n"
                  "1.0 tap firstTutorialOkayButton\n"
                  "1.6 down 0.5 0.45\n1.7 up 0.5 0.45\n"
                  "2.0 down 0.5 0.6\n2.4 move 0.7 0.6\n2.8 move 0.7 0.4\n3.2 move 0.3 0.4\n3.5 up 0.3 0.4\n");
    const char* display = std::getenv("DISPLAY");
    std::string env = (display && *display) || std::getenv("SDL_VIDEODRIVER") ? "" : "SDL_VIDEODRIVER=offscreen ";
    std::string cmd = env + GULPORA_BINARY + " --save-dir " + dir + "/save --seconds 4 --fixed-dt --window 270x480" +
                      " --input " + script + " --screenshot " + shot + " >/dev/null 2>" + err;
    int raw = std::system(cmd.c_str());
    std::string log = gp::ReadFile(err);
    if (log.find("cannot create an OpenGL context") != std::string::npos ||
        log.find("cannot start SDL video") != std::string::npos)
        GTEST_SKIP() << "no GL context can be made here: " << log;
    ASSERT_TRUE(WIFEXITED(raw)) << log;
    ASSERT_EQ(WEXITSTATUS(raw), 0) << log;
    EXPECT_EQ(log.find("input script line"), std::string::npos) << "the script's tap missed: " << log;

    Pixels px = ReadPng(shot);
    ASSERT_EQ(px.width, 270) << log;
    ASSERT_EQ(px.height, 480);

    // Colours counted in buckets of 16 levels per channel.
    std::map<int, int> buckets;
    std::map<int, glm::dvec3> sums;
    for (size_t i = 0; i + 2 < px.rgb.size(); i += 3) {
        int key = (px.rgb[i] >> 4) << 8 | (px.rgb[i + 1] >> 4) << 4 | (px.rgb[i + 2] >> 4);
        ++buckets[key];
        sums[key] += glm::dvec3(px.rgb[i], px.rgb[i + 1], px.rgb[i + 2]);
    }
    const int total = px.width * px.height;
    int distinct = 0, topKey = -1;
    for (const auto& [key, count] : buckets) {
        if (count * 1000 >= total) ++distinct;  // at least 0.1 % of the frame
        if (topKey < 0 || count > buckets[topKey]) topKey = key;
    }
    EXPECT_GE(distinct, 8) << "the frame is nearly blank";

    // The commonest colour is the lit ground of the first level, or the
    // street of the city block laid over it.
    gp::LookPalette palette = gp::LookPalette::Load();
    glm::vec3 ground = Chroma(glm::vec3(palette.GroundColor("Ground_Asphalt")));
    glm::vec3 street = Chroma(glm::vec3(gp::CityPlan::Load("city/Tutorial.json").Color("road")));
    glm::vec3 seen = Chroma(glm::vec3(sums[topKey] / static_cast<double>(buckets[topKey])));
    EXPECT_GT(buckets[topKey] * 5, total) << "no colour covers a fifth of the frame";
    EXPECT_LT(std::min(glm::length(seen - ground), glm::length(seen - street)), 0.03f)
        << "commonest colour " << seen.r << "," << seen.g << "," << seen.b
        << " is neither the ground's nor the street's hue";
    gp::RemoveTree(dir);
}
