// Every level look drawn for real with its HUD, at the start screen and in
// play: each label's letters must stand out from what lies right around them
// (its outline, its plate, or the ground when it has neither).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hole/PlayerController.h"
#include "march/EolManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShapedTextDrawer.h"
#include "platform/text/FontLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFind.h"
#include "session/EnvironmentHandler.h"
#include "session/GameManager.h"
#include "session/LevelLook.h"
#include "session/LevelManager.h"
#include "support/GameHarness.h"
#include "support/OffscreenGl.h"

using namespace gp;

namespace {

constexpr int kW = 540, kH = 960;
// Large text on a phone wants 3:1 against its surround.
constexpr double kMinContrast = 3.0;

// Undoes the sRGB curve, since luminance must be summed in linear light. Mid grey at 0.5 becomes
// about 0.214, not 0.5.
double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// Reads three bytes in the order red, green, blue and ignores alpha. The weights add up to 1, so
// white gives 1 and black 0.
double Luminance(const uint8_t* p) {
    return 0.2126 * Linear(p[0] / 255.0) + 0.7152 * Linear(p[1] / 255.0) + 0.0722 * Linear(p[2] / 255.0);
}
// The order of the arguments does not matter. The result runs from 1 for equal luminance to 1.05 /
// 0.05 = 21 for white on black.
double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
// Takes a copy because nth_element reorders it. The list must not be empty; for an even count this
// is the upper of the two middle values, so {1, 2, 3, 4} gives 3.
double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Rows top first, as PngWriter reads them; At takes y from the bottom, as the screen counts.
struct Image {
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const {
        // Screen row 0 is the last row stored: At(0, 0) reads from row 959 and At(0, 959) from row
        // 0. Coordinates are not checked, so callers keep them within the image.
        return &rgba[(static_cast<size_t>(kH - 1 - y) * kW + static_cast<size_t>(x)) * 4];
    }
};
// Each channel must lie within the tolerance by itself; alpha is ignored.
bool Near(const uint8_t* p, glm::vec3 c, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(static_cast<int>(p[i]) - static_cast<int>(std::lround(c[i] * 255.0f))) > tolerance) return false;
    return true;
}

// Lists the labels a player can read now. The label's own alpha times that of its groups must
// exceed 0.9, because a label in the middle of a fade blends with its ground and would be measured
// in a colour it does not keep.
std::vector<Text*> ShownTexts() {
    std::vector<Text*> out;
    for (Canvas* c : Canvas::ActiveRootCanvases())
        for (Text* t : c->gameObject()->GetComponentsInChildren<Text>())
            if (t->isActiveAndEnabled() && !t->PlainText().empty() &&
                t->color.a * CanvasGroup::AlphaOf(t->gameObject()) > 0.9f &&
                UIFind::IsShown(UIElement{t->gameObject(), t->rectTransform(), t->rectTransform()->ScreenCenter()}))
                out.push_back(t);
    return out;
}

// Draws the current scene into the offscreen target and reads it back. It holds only a reference
// to the GL context, which must outlive it, and ok() must be checked before drawing.
class Frames {
public:
    explicit Frames(rendertest::OffscreenGl& gl) : _gl(gl) {
        if (ShapedTextDrawer::FontsAvailable(FontLibrary::Default()))
            _renderer.SetTextDrawer(std::make_unique<ShapedTextDrawer>());
        _ok = _renderer.Init();
    }
    bool ok() const { return _ok; }
    Image Draw() {
        // Bound anew for each frame so that both the drawing and the read-back use this target.
        _gl.target->Bind();
        _renderer.Render(kW, kH);
        return {PngWriter::ReadFramebuffer(kW, kH)};
    }

private:
    rendertest::OffscreenGl& _gl;
    Renderer _renderer;
    bool _ok = false;
};

// One line per label below the bar; empty when all read.
std::string CheckTexts(Frames& frames, const std::string& where) {
    // No game step runs between the two frames, so they differ only in the labels' colours and can
    // be compared pixel by pixel.
    const Image real = frames.Draw();
    // The same frame with every label in a marker colour finds its letters.
    std::vector<Text*> texts = ShownTexts();
    std::vector<glm::vec4> colours;
    const glm::vec3 marker(1.0f, 0.0f, 1.0f);
    for (Text* t : texts) {
        colours.push_back(t->color);
        // Alpha is kept so that the letters cover the same pixels with the same strength as in the
        // real frame.
        t->color = glm::vec4(marker, t->color.a);
    }
    const Image marked = frames.Draw();
    // Put back before anything is measured, so the game goes on in its own colours on every way
    // out.
    for (size_t i = 0; i < texts.size(); ++i) texts[i]->color = colours[i];
    if (const char* dir = std::getenv("GULPORA_CONTRAST_SHOTS"))
        PngWriter::Write(std::string(dir) + "/" + where + ".png", kW, kH, real.rgba);

    std::ostringstream failures;
    for (size_t i = 0; i < texts.size(); ++i) {
        Text* t = texts[i];
        const glm::vec3 colour(colours[i]);
        RectTransform* rt = t->rectTransform();
        Rect r = rt->rect();
        // Grows to hold all four corners in screen pixels, since a turned or scaled label is not
        // described by two of them.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (glm::vec2 c : {r.min(), glm::vec2(r.x + r.width, r.y), r.max(), glm::vec2(r.x, r.y + r.height)}) {
            glm::vec2 px = rt->LocalToScreen(c);
            lo = glm::min(lo, px);
            hi = glm::max(hi, px);
        }
        // The margin matches the two-pixel reach of the neighbour test: x starts at 2 and ends at
        // 537, so x - 2 and x + 2 stay within 0 to 539. A label wholly off screen gives an empty
        // range and is skipped below.
        const int x0 = std::max(2, static_cast<int>(lo.x)), x1 = std::min(kW - 3, static_cast<int>(hi.x));
        const int y0 = std::max(2, static_cast<int>(lo.y)), y1 = std::min(kH - 3, static_cast<int>(hi.y));
        // A pixel counts as a letter only if it turned to the marker colour and shows the label's
        // own colour in the real frame. Blended edges and whatever covers the label fail one of
        // the two.
        auto letter = [&](int x, int y) {
            return Near(marked.At(x, y), marker, 40) && Near(real.At(x, y), colour, 48);
        };
        std::vector<double> inside, around;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (!letter(x, y)) continue;
                inside.push_back(Luminance(real.At(x, y)));
                const int d = 2;
                for (glm::ivec2 o : {glm::ivec2(d, 0), glm::ivec2(-d, 0), glm::ivec2(0, d), glm::ivec2(0, -d)}) {
                    const int ax = x + o.x, ay = y + o.y;
                    // The tolerance is wider here than for letters, so that half-blended letter
                    // edges are not taken for surround.
                    if (!Near(marked.At(ax, ay), marker, 90)) around.push_back(Luminance(real.At(ax, ay)));
                }
            }
        if (inside.size() < 12 || around.size() < 12) continue;  // hidden under another panel, or a lone sprite
        // Medians keep a few stray pixels, such as a shine or an icon's edge, from tilting the
        // result. The minimum of 12 samples above also keeps Median from getting an empty list.
        const double contrast = Contrast(Median(inside), Median(around));
        if (contrast < kMinContrast)
            failures << "  " << where << ": \"" << t->PlainText() << "\" (" << UIFind::PathOf(t->gameObject())
                     << ") contrast " << contrast << "\n";
    }
    return failures.str();
}

}  // namespace

TEST(HudContrast, EveryLabelReadsOnEveryLevelLook) {
    Log::SetQuiet(true);
    std::string reason;
    auto gl = rendertest::MakeOffscreenGl(kW, kH, reason);
    if (!gl) GTEST_SKIP() << "no GL context: " << reason;
    const LookPalette palette = LookPalette::Load();
    std::vector<std::string> skies;
    for (const auto& [name, colour] : palette.sky) skies.push_back(name);
    ASSERT_FALSE(skies.empty());
    std::string failures;
    int checked = 0;
    size_t look = 0;
    for (const auto& [ground, colour] : palette.ground) {
        // Each ground is drawn once and the skies take turns: with three skies, the fourth ground
        // gets the first sky again.
        const std::string sky = skies[look++ % skies.size()];
        GameHarness h;
        h.PresetSave({{"level", {{"int", 1}}}, {"Level0", {{"int", 1}}}});
        ASSERT_TRUE(h.BootToStartScreen());
        // Matches the size of the image read back, so that label rectangles in screen pixels fall
        // on the same pixels of the picture.
        Screen::SetSize(kW, kH);
        GameManager* gm = GameManager::gm;
        ASSERT_TRUE(h.StepUntil([&] { return h.IsShown("bossLevelnoThanksButton"); }, 10));
        // The boss offer lies over the start screen, so it is closed and given time to go before
        // anything is measured.
        ASSERT_TRUE(h.Tap("bossLevelnoThanksButton"));
        ASSERT_TRUE(h.StepUntil([&] { return !h.IsShown("bossLevelClaimPanel"); }, 5));
        h.StepSeconds(1);
        // The look is swapped in the running level; the steps below let the scene take it on
        // before it is drawn.
        gm->levelManager->groundMaterial = ground;
        gm->environmentHandler->skyMaterial = sky;
        h.Step(2);
        // Declared after the harness, so the renderer is destroyed before the game in each round.
        Frames frames(*gl);
        ASSERT_TRUE(frames.ok());
        checked += static_cast<int>(ShownTexts().size());
        failures += CheckTexts(frames, ground + "-start");
        h.TapScreen(0.5f, 0.4f);
        h.StepSeconds(2);
        checked += static_cast<int>(ShownTexts().size());
        failures += CheckTexts(frames, ground + "-play");
    }
    // Without this, screens that showed no labels would leave the failure list empty and pass.
    EXPECT_GT(checked, 12) << "the screens showed labels to check";
    EXPECT_EQ(failures, "") << "labels below " << kMinContrast << ":1 against what surrounds their letters:\n"
                            << failures;
}

// The march ends the level on a white path under a bright sky: its labels
// (the swipe hint, the coins picked up, the weapon cards) must read on it too.
TEST(HudContrast, TheMarchsLabelsReadOnItsWhitePath) {
    Log::SetQuiet(true);
    std::string reason;
    auto gl = rendertest::MakeOffscreenGl(kW, kH, reason);
    if (!gl) GTEST_SKIP() << "no GL context: " << reason;
    HarnessOptions o;
    o.adsFill = false;
    GameHarness h(o);
    h.PresetSave({{"level", {{"int", 1}}}, {"Level0", {{"int", 1}}}, {"Onboarding", {{"int", 3}}}});
    ASSERT_TRUE(h.BootToStartScreen());
    Screen::SetSize(kW, kH);
    GameManager* gm = GameManager::gm;
    ASSERT_TRUE(h.StepUntil([&] { return h.IsShown("bossLevelnoThanksButton"); }, 10));
    ASSERT_TRUE(h.Tap("bossLevelnoThanksButton"));
    ASSERT_TRUE(h.StepUntil([&] { return !h.IsShown("bossLevelClaimPanel"); }, 5));
    h.TapScreen(0.5f, 0.4f);
    // Hands the hole all the power the level asks for, so the round ends without being played. The
    // wait that follows lasts until the marcher can be steered.
    gm->pc->totalPower = static_cast<float>(gm->run.powerRequiredForThisLevel);
    ASSERT_TRUE(h.StepUntil([gm] { return gm->eolManager && gm->eolManager->_canPlayerMove; }, 90));
    h.StepSeconds(0.5);
    Frames frames(*gl);
    ASSERT_TRUE(frames.ok());
    const size_t atStart = ShownTexts().size();
    std::string failures = CheckTexts(frames, "march-start");
    // Walking: a finger held down steers the marcher along the path.
    h.game().input()->QueuePointerDown(kW * 0.5f, kH * 0.3f);
    // The pointer is released only after the check, so the frame shows the march in motion.
    h.StepSeconds(1.5);
    failures += CheckTexts(frames, "march-walking");
    h.game().input()->QueuePointerUp(kW * 0.5f, kH * 0.3f);
    EXPECT_GT(atStart + ShownTexts().size(), 1u) << "the march showed labels to check";
    EXPECT_EQ(failures, "") << "labels below " << kMinContrast << ":1 against what surrounds their letters:\n"
                            << failures;
}
