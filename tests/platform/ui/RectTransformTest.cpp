/*
 * Checks how anchors, pivot, offset and size turn into canvas-space corners, and how those relate
 * to screen pixels. Each test sets layout fields on a few elements and reads the results straight
 * away, with no frame run, so the values must be worked out from the current fields, screen size
 * and language. Tables of cases hold hand-computed rectangles for plain layout, for canvas scaling
 * and for mirroring in right-to-left languages. Screen size and current language are shared state,
 * which the tests set before they measure.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/text/TextTable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIFixture.h"

using namespace gp;
using gp::test::UIFixture;

namespace {

// Allows 0.001 per axis for float rounding; the label tells which case of a table failed.
void ExpectNear(glm::vec2 a, glm::vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

using UIRectTransform = UIFixture;

}  // namespace

TEST_F(UIRectTransform, AnchorsPivotAndSizePlaceTheRect) {
    // A 1000x800 panel centred on the 1080x1920 canvas: x 40..1040, y 560..1360.
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    RectTransform* panel = UI::CreateElement("panel", canvas, {1000, 800});
    struct Case {
        const char* what;
        // The anchors pick a region of the parent as fractions, and sizeDelta is added to that
        // region's size. For the stretched case, 1000x800 plus (-40, -100) gives 960x700, centred
        // at (540, 960): x 60..1020, y 610..1310. With both anchors on one point the region is
        // empty and sizeDelta is the whole size.
        glm::vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
        glm::vec2 min, max;  // expected canvas-space corners
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935}, {590, 985}},
        {"offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {500, 915}, {600, 965}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, {60, 610}, {1020, 1310}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 50}, {935, 1305}, {1035, 1355}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 80}, {40, 570}, {1040, 650}},
        {"pivot bottom-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {540, 960}, {640, 1010}},
    };
    for (const Case& c : cases) {
        RectTransform* rt = UI::CreateElement(c.what, panel);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        // The offset runs from the anchor to the pivot. In the top-right case both sit at the
        // corner (1040, 1360), so -5 on each axis puts the box's upper corner at (1035, 1355).
        rt->anchoredPosition = c.pos;
        rt->sizeDelta = c.sizeDelta;
        auto corners = rt->GetWorldCorners();
        // Corner 0 is the lower left and corner 2 the upper right, which holds as the minimum and
        // maximum only while nothing is rotated.
        ExpectNear(corners[0], c.min, c.what);
        ExpectNear(corners[2], c.max, c.what);
        // localPosition and anchoredPosition describe the same pivot.
        glm::vec2 local = rt->localPosition();
        // Writing the local position has to move the stored offset by the same amount, whatever
        // the anchors and pivot are.
        rt->SetLocalPosition(local + glm::vec2(7, 3));
        ExpectNear(rt->anchoredPosition, c.pos + glm::vec2(7, 3), c.what);
    }
}

TEST_F(UIRectTransform, ScaleAndRotationComeFromTheTransform) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    RectTransform* rt = UI::CreateElement("box", canvas, {100, 50});
    rt->transform().SetLocalScale({2, 2, 1});
    rt->transform().SetLocalEulerAngles({0, 0, 90});
    auto c = rt->GetWorldCorners();
    // 200x100 turned a quarter: 100 wide, 200 tall around the centre.
    glm::vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
    // After a rotation a given index is no longer the smallest or largest corner, so the bounds
    // are taken over all four.
    glm::vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
    ExpectNear(lo, {490, 860}, "min");
    ExpectNear(hi, {590, 1060}, "max");
    // The two points tell the turned box from an unturned one. Unturned it would span x 440..640
    // and y 910..1010, missing the first point and containing the second.
    EXPECT_TRUE(rt->ContainsScreenPoint({540, 1050}));
    EXPECT_FALSE(rt->ContainsScreenPoint({630, 960}));
    rt->transform().SetLocalScale({0, 0, 1});
    EXPECT_FALSE(rt->ContainsScreenPoint({540, 960}));  // collapsed: never hit
}

TEST_F(UIRectTransform, CanvasScalesToTheReferenceResolution) {
    struct Case {
        int w, h;
        // With match 0 the scale is the width ratio to 1080, with match 1 the height ratio to
        // 1920: 1080x1080 gives 1 or 0.5625. Between them the blend is geometric: 2160x1920 has
        // ratios 2 and 1, and halfway is the square root of 2, not 1.5.
        float match, scale;
    } cases[] = {
        {1080, 1920, 0.0f, 1.0f},   {540, 960, 0.0f, 0.5f},    {540, 960, 1.0f, 0.5f},
        {1080, 1080, 0.0f, 1.0f},   {1080, 1080, 1.0f, 0.5625f}, {2160, 1920, 0.5f, std::sqrt(2.0f)},
        {1080, 1920, 7.0f, 1.0f},  // match clamped
    };
    RectTransform* canvasRt = UI::CreateCanvas("Canvas");
    Canvas* canvas = canvasRt->GetComponent<Canvas>();
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
        // The canvas is measured in its own units, so its size times the scale gives the screen
        // back. At 540x960 and scale 0.5 it is still 1080x1920.
        ExpectNear(canvas->size(), glm::vec2(c.w, c.h) / c.scale, "canvas size");
        ExpectNear(canvasRt->size(), canvas->size(), "root rect spans the screen");
    }
    // A new reference resolution on the same screen scales at once.
    Screen::SetSize(1080, 1920);
    canvas->matchWidthOrHeight = 0;
    EXPECT_NEAR(canvas->scaleFactor(), 1.0f, 1e-4f);
    canvas->referenceResolution = {540, 960};
    EXPECT_NEAR(canvas->scaleFactor(), 2.0f, 1e-4f);
}

TEST_F(UIRectTransform, ScreenPointsConvertThroughTheCanvasScale) {
    Screen::SetSize(540, 960);  // half the reference: one canvas unit is half a pixel
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    RectTransform* rt = UI::CreateElement("box", canvas, {200, 100});
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {100, 100};
    // The box covers 100..300 by 100..200 in canvas units. At half scale that is 50..150 by
    // 50..100 pixels, with its centre at (100, 75); the points below lie one pixel either side of
    // the left edge.
    ExpectNear(rt->ScreenCenter(), {100, 75}, "centre in pixels");
    EXPECT_TRUE(rt->ContainsScreenPoint({51, 51}));
    EXPECT_FALSE(rt->ContainsScreenPoint({49, 75}));
    // Deltas go the other way, divided by the scale: 10 pixels are 20 units. A drag that skipped
    // this would lag behind the finger.
    ExpectNear(rt->ScreenDeltaToParent({10, 0}), {20, 0}, "pixels to canvas units");

    GameObject* loose = GameObject::Create("loose");
    // With no canvas above it there is no scale to convert through, so the query must answer with
    // a miss.
    auto* outside = loose->AddComponent<RectTransform>();
    EXPECT_EQ(outside->rootCanvas(), nullptr);
    EXPECT_FALSE(outside->ContainsScreenPoint({0, 0}));
}

// While the texts read right to left, an element that follows the layout
// direction sits mirrored in its parent, is hit and dragged there, and keeps
// its authored numbers; one that does not, and every element in English, stays.
TEST_F(UIRectTransform, FollowersOfTheLayoutDirectionMirrorInARightToLeftLanguage) {
    struct Restore {
        // The current language is global, so it is put back however the test ends; otherwise later
        // tests would lay out in the last language set here.
        ~Restore() { Texts::SetCurrent(nullptr, LanguageCode::English); }
    } restore;
    // Left empty: the direction follows from the language code, not from the texts in the table.
    TextTable hebrew;
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    // Off-centre on the canvas (x 100..900) so a mirror of the wrong parent shows.
    RectTransform* panel = UI::CreateElement("panel", canvas, {800, 800});
    panel->anchoredPosition = {-40, 0};
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
        float minX, maxX;  // canvas x span laid out left to right
    } cases[] = {
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 50}, 795, 895},
        {"icon at the left edge", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {46, 0}, {64, 64}, 114, 178},
        {"left strip", {0, 0}, {0.3f, 1}, {0, 0.5f}, {20, 0}, {0, 0}, 120, 360},
        {"pivot bottom-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, 500, 600},
    };
    for (const Case& c : cases) {
        // Two elements with identical numbers, of which only the first follows the layout
        // direction. The second is the control that must never move.
        RectTransform* pair[2];
        for (int i = 0; i < 2; ++i) {
            RectTransform* rt = pair[i] = UI::CreateElement(c.what, panel);
            rt->anchorMin = c.anchorMin;
            rt->anchorMax = c.anchorMax;
            rt->pivot = c.pivot;
            rt->anchoredPosition = c.pos;
            rt->sizeDelta = c.sizeDelta;
            rt->followsLayoutDirection = i == 0;
        }
        // Mirroring about the panel's centre, x 500, maps x to 1000 - x and swaps the edges:
        // 795..895 becomes 105..205. About the canvas centre it would be 185..285 instead.
        const float mirroredMin = 100 + 900 - c.maxX, mirroredMax = 100 + 900 - c.minX;
        for (LanguageCode lang : {LanguageCode::English, LanguageCode::Hebrew}) {
            Texts::SetCurrent(&hebrew, lang);
            const bool rtl = lang == LanguageCode::Hebrew;
            for (int i = 0; i < 2; ++i) {
                SCOPED_TRACE(std::string(c.what) + (rtl ? " in Hebrew" : " in English") + (i ? ", fixed" : ""));
                RectTransform* rt = pair[i];
                const bool mirrored = rtl && i == 0;
                EXPECT_EQ(rt->mirrored(), mirrored);
                auto corners = rt->GetWorldCorners();
                EXPECT_NEAR(corners[0].x, mirrored ? mirroredMin : c.minX, 1e-3f);
                EXPECT_NEAR(corners[2].x, mirrored ? mirroredMax : c.maxX, 1e-3f);
                EXPECT_TRUE(rt->ContainsScreenPoint(rt->ScreenCenter()));
                EXPECT_NEAR(rt->ScreenCenter().x, (corners[0].x + corners[2].x) / 2, 1e-3f);
                // Moving the pivot 7 units right and a drag of 7 pixels right:
                // the stored offset moves left while mirrored.
                const glm::vec2 before = rt->anchoredPosition;
                rt->SetLocalPosition(rt->localPosition() + glm::vec2(7, 3));
                ExpectNear(rt->anchoredPosition - before, {mirrored ? -7.0f : 7.0f, 3}, "moved");
                // The canvas scale is 1 here, so 7 pixels are 7 units and only the sign can
                // differ.
                ExpectNear(rt->ScreenDeltaToParent({7, 0}), {mirrored ? -7.0f : 7.0f, 0}, "drag");
                // Undoes the move above, so the next language starts from the authored offset
                // again.
                rt->SetPosition(rt->position() + glm::vec2(-7, -3));
                ExpectNear(rt->anchoredPosition, before, "moved back through canvas space");
                EXPECT_EQ(rt->anchorMin, c.anchorMin);  // the authored numbers stay
                EXPECT_EQ(rt->pivot, c.pivot);
            }
        }
    }
    // A left-aligned label in a mirrored row reads from the right.
    Text* label = uibuild::Label("label", panel, "abc", {300, 80}, 40, {0, 0.5f}, {160, 0});
    // This is the authored value. The shown one is derived from the current language, so switching
    // to Greek gives left again without touching the label.
    label->alignment = TextAlignment::Left;
    Texts::SetCurrent(&hebrew, LanguageCode::Hebrew);
    EXPECT_EQ(label->shownAlignment(), TextAlignment::Right);
    Texts::SetCurrent(&hebrew, LanguageCode::Greek);
    EXPECT_EQ(label->shownAlignment(), TextAlignment::Left);
}
