// The renderer's CPU-side pieces: PNG writing, window event translation,
// particle simulation, label wrapping and sprite icons.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/FallbackTextDrawer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PngWriter.h"
#include "platform/render/UiRenderer.h"
#include "platform/window/Window.h"

using namespace gp;

TEST(RenderPng, WritesASmallBufferAndRefusesAWrongSize) {
    Log::SetQuiet(true);
    auto path = std::filesystem::temp_directory_path() / ("gulpora-png-" + std::to_string(::getpid()) + ".png");
    std::vector<uint8_t> px(3 * 2 * 4);
    // The largest value is 23 * 10 = 230, which still fits in a byte.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 10);
    ASSERT_TRUE(PngWriter::Write(path.string(), 3, 2, px));
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // The first signature byte is not a letter, so the comparison starts at the second.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    // The 8 signature bytes are followed by a 4-byte chunk length and a 4-byte chunk type, so the
    // width starts at 16.
    in.seekg(16);  // IHDR width and height, big-endian
    unsigned char wh[8] = {};
    in.read(reinterpret_cast<char*>(wh), 8);
    // With the high byte first, sizes this small show only in the last byte of each four, at 3 and
    // 7.
    EXPECT_EQ(wh[3], 3);
    EXPECT_EQ(wh[7], 2);
    // Removed here so that the last check proves the refused write left no file behind.
    std::filesystem::remove(path);

    // 4 x 2 pixels need 32 bytes, but the buffer holds 24.
    EXPECT_FALSE(PngWriter::Write(path.string(), 4, 2, px));
    EXPECT_FALSE(PngWriter::Write("/nonexistent-dir/x.png", 3, 2, px));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(RenderWindowEvents, PointersAreDrawablePixelsFromTheBottomLeft) {
    // A high-DPI window: 270x480 points, 540x960 pixels.
    const glm::ivec2 win(270, 480), px(540, 960);
    // Carries the id of the finger being followed from one call to the next; -1 means none is
    // down.
    long long finger = -1;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 30;
    WindowEvent w = TranslateSdlEvent(e, win, px, finger);
    EXPECT_EQ(w.type, WindowEventType::PointerDown);
    // Points double to pixels, and y flips from the top to the bottom: 30 becomes 60 from the top,
    // hence 900.
    EXPECT_EQ(w.position, glm::vec2(20, 960 - 60));

    e.button.which = SDL_TOUCH_MOUSEID;  // made up from a touch: the finger event counts
    EXPECT_EQ(TranslateSdlEvent(e, win, px, finger).type, WindowEventType::None);

    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.75f;
    w = TranslateSdlEvent(f, win, px, finger);
    EXPECT_EQ(w.type, WindowEventType::PointerDown);
    // SDL gives finger positions as fractions of the window: 0.25 * 540 = 135, and 0.75 * 960 =
    // 720 from the top leaves 240 from the bottom.
    EXPECT_EQ(w.position, glm::vec2(135, 240));
    SDL_Event second = f;
    second.tfinger.fingerId = 8;  // single touch: a second finger is ignored
    EXPECT_EQ(TranslateSdlEvent(second, win, px, finger).type, WindowEventType::None);
    // This event still carries finger 7, the one being followed, so its release counts and frees
    // the slot for another finger.
    f.type = SDL_FINGERUP;
    EXPECT_EQ(TranslateSdlEvent(f, win, px, finger).type, WindowEventType::PointerUp);
    EXPECT_EQ(finger, -1);
}

TEST(RenderWindowEvents, KeysFocusAndClose) {
    long long finger = -1;
    struct Case {
        Uint32 type;
        int sym;
        Uint8 repeat;
        WindowEventType expect;
        Key key;
    };
    const Case cases[] = {
        {SDL_KEYDOWN, SDLK_r, 0, WindowEventType::KeyDown, Key::R},
        {SDL_KEYUP, SDLK_SPACE, 0, WindowEventType::KeyUp, Key::Space},
        {SDL_KEYDOWN, SDLK_3, 0, WindowEventType::KeyDown, Key::Alpha3},
        {SDL_KEYDOWN, SDLK_F5, 0, WindowEventType::KeyDown, Key::F5},
        {SDL_KEYDOWN, SDLK_r, 1, WindowEventType::None, Key::None},  // auto-repeat
        {SDL_KEYDOWN, SDLK_F11, 0, WindowEventType::ToggleFullscreen, Key::None},
        {SDL_KEYDOWN, SDLK_CAPSLOCK, 0, WindowEventType::None, Key::None},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = c.type;
        e.key.keysym.sym = c.sym;
        e.key.repeat = c.repeat;
        WindowEvent w = TranslateSdlEvent(e, {1, 1}, {1, 1}, finger);
        EXPECT_EQ(w.type, c.expect) << "keycode " << c.sym;
        EXPECT_EQ(w.key, c.key) << "keycode " << c.sym;
    }
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_EQ(TranslateSdlEvent(e, {1, 1}, {1, 1}, finger).type, WindowEventType::FocusLost);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    EXPECT_EQ(TranslateSdlEvent(e, {1, 1}, {1, 1}, finger).type, WindowEventType::FocusGained);
    e.type = SDL_QUIT;
    EXPECT_EQ(TranslateSdlEvent(e, {1, 1}, {1, 1}, finger).type, WindowEventType::Close);
}

TEST(RenderParticles, BurstFallsUnderGravityAndExpiresRepeatably) {
    Log::SetQuiet(true);
    // Each run builds its own engine and particle system, so nothing carries over from the first
    // run to the second.
    auto run = [] {
        Engine engine;
        GameObject* go = GameObject::Create("Confetti");
        go->transform.SetLocalPosition({0, 5, 0});
        ParticleSystem* ps = go->AddComponent<ParticleSystem>();
        // Play below is then the only start, and the burst is emitted once.
        ps->playOnAwake = false;
        ps->burstCount = 40;
        ps->coneAngle = 20;
        ps->startLifetime = 1.0f;
        ps->Play();
        EXPECT_EQ(ps->particles().size(), 40u);
        for (const Particle& p : ps->particles()) {
            EXPECT_EQ(p.position, glm::vec3(0, 5, 0));
            // Inside the cone around +Y.
            EXPECT_GE(glm::normalize(p.velocity).y, std::cos(glm::radians(20.0f)) - 1e-4f);
        }
        ps->Simulate(0.5f);
        float vy = ps->particles().front().velocity.y;
        std::vector<glm::vec3> positions;
        for (const Particle& p : ps->particles()) positions.push_back(p.position);
        ps->Simulate(0.1f);
        // Gravity takes 9.81 * 0.1 = 0.981 off the vertical speed in a tenth of a second.
        EXPECT_NEAR(ps->particles().front().velocity.y, vy - 0.981f, 1e-4f);
        // This brings the age to 1.1 seconds, past the lifetime of 1.
        ps->Simulate(0.5f);
        EXPECT_TRUE(ps->particles().empty());
        EXPECT_FALSE(ps->IsAlive());
        return positions;
    };
    // The positions are compared exactly, with no tolerance, so any unseeded randomness would fail
    // here.
    EXPECT_EQ(run(), run()) << "the same seed gives the same confetti";
}

TEST(RenderParticles, EmissionRateAndCapacity) {
    Log::SetQuiet(true);
    Engine engine;
    ParticleSystem* ps = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->burstCount = 0;
    ps->emissionRate = 30;
    ps->duration = 10;
    // Longer than the three simulated seconds, so no particle expires and the counts depend on
    // rate and capacity alone.
    ps->startLifetime = 100;
    ps->maxParticles = 50;
    ps->Play();
    for (int i = 0; i < 60; ++i) ps->Simulate(1.0f / 60);
    // One second at 30 per second gives 30; the margin of one allows for rounding across the 60
    // small steps.
    EXPECT_NEAR(static_cast<int>(ps->particles().size()), 30, 1);
    for (int i = 0; i < 120; ++i) ps->Simulate(1.0f / 60);
    // Three seconds would emit 90 particles, so the limit of 50 has to hold.
    EXPECT_EQ(ps->particles().size(), 50u);
}

TEST(RenderLabels, WrapAtSpacesNewlinesAndCutLongWords) {
    auto advance = [](uint32_t) { return 10.0f; };  // every glyph 10 px
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // At 10 px a glyph, "a b" takes 30 of the 35 px and adding " c" would need 50, so the line
    // breaks there. The space at a break is dropped, while a word wider than the line is cut every
    // three glyphs at 30 px.
    const Case cases[] = {
        {"fits", 100, {"fits"}},
        {"two words", 60, {"two", "words"}},
        {"a b c d", 35, {"a b", "c d"}},
        {"line\nbreak", 100, {"line", "break"}},
        {"abcdefgh", 30, {"abc", "def", "gh"}},
    };
    for (const Case& c : cases) {
        auto lines = WrapText(DecodeUtf8Codepoints(c.text), c.width, advance);
        std::vector<std::string> got;
        for (const LaidOutLine& l : lines) {
            std::string s;
            // The cast loses nothing because these texts are plain ASCII.
            for (uint32_t cp : l.codepoints) s += static_cast<char>(cp);
            got.push_back(s);
            EXPECT_LE(l.width, c.width) << c.text;
            EXPECT_EQ(l.width, 10.0f * static_cast<float>(l.codepoints.size())) << c.text;
        }
        EXPECT_EQ(got, c.lines) << c.text;
    }
    // Covers sequences of two, three and one bytes in a row.
    EXPECT_EQ(DecodeUtf8Codepoints("\xC3\xA9\xE2\x82\xAC!"), (std::vector<uint32_t>{0xE9, 0x20AC, '!'}));
    // A lead byte with no continuation decodes to the replacement character instead of vanishing.
    EXPECT_EQ(DecodeUtf8Codepoints("\xC3"), std::vector<uint32_t>{0xFFFD});
}

TEST(RenderUiIcons, SpriteNamesPickAnIcon) {
    // The capitals show that letter case does not matter.
    EXPECT_EQ(ShapeForSprite("Coin_Icon"), UiShape::Circle);
    EXPECT_EQ(ShapeForSprite("star_full"), UiShape::Star);
    EXPECT_EQ(ShapeForSprite("gem"), UiShape::Diamond);
    EXPECT_EQ(ShapeForSprite("button_green"), UiShape::RoundedRect);
    EXPECT_EQ(ShapeForSprite(""), UiShape::RoundedRect);
}
