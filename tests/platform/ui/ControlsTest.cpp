/*
 * Builds small canvases in code, works the controls through simulated pointer input or direct
 * setter calls, and checks values, layout and notifications. Most tests use UIFixture, whose Px
 * turns an offset from the canvas centre into a screen position. Pointer events are only queued,
 * so Frames has to run before their effect can be read. The current language and
 * Selectable::onAnyPress are global, and a test that sets one puts it back. The last two tests
 * need no fixture: one creates its own Engine and the other works on plain strings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/text/TextTable.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIFind.h"
#include "platform/ui/UIFixture.h"

using namespace gp;
using gp::test::UIFixture;

namespace {
using UIControls = UIFixture;
}

TEST_F(UIControls, SliderClampsRoundsAndDrivesItsFill) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    RectTransform* track = Box("track", canvas, {0, 0}, {1000, 40});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    RectTransform* fill = UI::CreateElement("fill", track);
    slider->fillRect = fill;
    std::vector<float> changes;
    slider->onValueChanged.Add([&](float v) { changes.push_back(v); });

    slider->SetMaxValue(10);
    // The value is clamped to the maximum, and the fill's right anchor is the value's share of the
    // range: 10 of 10 gives 1, and 2.5 of 10 gives 0.25.
    slider->SetValue(12);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1.0f);
    slider->SetValue(2.5f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.25f);
    // Switching to whole numbers rounds the current value at once and counts as a change.
    slider->SetWholeNumbers(true);
    EXPECT_FLOAT_EQ(slider->value(), 2.0f);  // rounds half to even, like the game's money
    // NaN cannot be clamped by comparing, as every ordered comparison with it is false. The slider
    // ignores it and keeps its old value.
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider->value(), 2.0f);
    slider->SetMaxValue(1);  // shrinking the range re-clamps
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    slider->SetValueWithoutNotify(0);
    // Changes are reported with the value after clamping and rounding. The ignored NaN and the
    // silent set to 0 leave no entry, nor does the first SetMaxValue, which did not alter the
    // value.
    EXPECT_EQ(changes, (std::vector<float>{10, 2.5f, 2, 1}));

    // Pressing the track sets the value under the pointer.
    slider->SetWholeNumbers(false);
    slider->SetMaxValue(100);
    Tap(Px({250, 0}));  // three quarters along the 1000-unit track
    EXPECT_NEAR(slider->value(), 75.0f, 1e-3f);
    slider->interactable = false;
    // A slider that is not interactable ignores the pointer; otherwise this tap would give 25.
    Tap(Px({-250, 0}));
    EXPECT_NEAR(slider->value(), 75.0f, 1e-3f);

    // In a right-to-left language a fill that follows the layout direction
    // grows from the right, and the pointer reads the value from there.
    struct Restore {
        // The language is global, so the destructor resets it however the test is left.
        ~Restore() { Texts::SetCurrent(nullptr, LanguageCode::English); }
    } restore;
    TextTable hebrew;
    Texts::SetCurrent(&hebrew, LanguageCode::Hebrew);
    fill->followsLayoutDirection = true;
    fill->sizeDelta = {0, 0};
    slider->interactable = true;
    // The same point as in the first tap now reads 25, because 750 of the 1000 units lie on its
    // left and the value is counted from the right.
    Tap(Px({250, 0}));
    EXPECT_NEAR(slider->value(), 25.0f, 1e-3f);
    // Corner 0 is on the left edge and corner 2 on the right. The fill covers 790 to 1040, a
    // quarter of the track, against its right end.
    auto corners = fill->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 40 + 750, 1e-3f);  // the track spans 40..1040
    EXPECT_NEAR(corners[2].x, 1040, 1e-3f);
}

TEST_F(UIControls, TogglesFlipOnClickAndGroupsKeepOneOn) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        auto* t = Box("t" + std::to_string(i), canvas, {-300.0f + 300.0f * i, 0})->gameObject()->AddComponent<Toggle>();
        // A toggle starts switched on, as the lone one at the end shows, so the second and third
        // are turned off before they join the group. Doing it without notification keeps the setup
        // out of the callbacks.
        t->SetIsOnWithoutNotify(i == 0);
        t->SetGroup(group);
        toggles.push_back(t);
    }
    int changes = 0;
    toggles[2]->onValueChanged.Add([&](bool) { ++changes; });
    // This taps the third toggle, at x = 300. Switching it on makes the group switch the first one
    // off, and the third reports a single change.
    Tap(Px({300, 0}));
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_EQ(changes, 1);
    Tap(Px({300, 0}));  // the group does not allow all off
    EXPECT_TRUE(toggles[2]->isOn());
    // With this set, tapping the toggle that is on may leave the whole group off.
    group->allowSwitchOff = true;
    Tap(Px({300, 0}));
    EXPECT_FALSE(group->AnyTogglesOn());

    auto* lone = Box("lone", canvas, {0, 600})->gameObject()->AddComponent<Toggle>();
    Tap(Px({0, 600}));
    EXPECT_FALSE(lone->isOn());
}

TEST_F(UIControls, ScrollRectDragsWithinItsContentAndShowsAChild) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    RectTransform* view = Box("scroll", canvas, {0, 0}, {400, 400});
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    RectTransform* content = UI::CreateElement("content", view, {400, 1600});
    // Anchored to the view's top edge, with the pivot on its own top, the content has an
    // anchoredPosition.y equal to the distance scrolled. It runs from 0 to 1600 - 400 = 1200.
    // Stretching horizontally, it takes its width from the view, hence the zero in sizeDelta.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 1600};
    scroll->content = content;
    std::vector<RectTransform*> items;
    for (int i = 0; i < 8; ++i) {
        // Item i covers 200 * i to 200 * (i + 1) units below the content's top; the scroll
        // positions expected further down follow from this.
        RectTransform* it = Box("item" + std::to_string(i), content, {0, -100.0f - 200.0f * i}, {400, 200});
        it->anchorMin = it->anchorMax = {0.5f, 1};
        items.push_back(it);
    }
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);  // at the top

    glm::vec2 p = Px({0, 0});
    // Press, move and release each get a frame of their own, so the drag is seen as separate
    // stages.
    input->QueuePointerDown(p.x, p.y);
    Frames();
    input->QueuePointerMove(p.x + 50, p.y + 600);  // push the content up 600 units
    Frames();
    input->QueuePointerUp(p.x + 50, p.y + 600);
    Frames();
    EXPECT_NEAR(content->anchoredPosition.y, 600.0f, 1e-3f);
    EXPECT_NEAR(content->anchoredPosition.x, 0.0f, 1e-3f);  // horizontal locked
    // The normalized position is 1 at the top and 0 at the bottom, so 600 of 1200 units gives 0.5.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);

    input->QueuePointerDown(p.x, p.y);
    Frames();
    input->QueuePointerMove(p.x, p.y + 5000);  // far past the end: clamped
    Frames();
    input->QueuePointerUp(p.x, p.y + 5000);
    Frames();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
    EXPECT_NEAR(content->anchoredPosition.y, 1200.0f, 1e-3f);

    // From 1200 the view moves up only until item 1, which begins at 200, touches its top edge.
    // The view then shows 200 to 600, which already holds item 2 at 400 to 600.
    scroll->ScrollToShow(items[1]);  // above the view: its top meets the view's top
    EXPECT_NEAR(content->anchoredPosition.y, 200.0f, 1e-3f);
    scroll->ScrollToShow(items[2]);  // already in view: nothing moves
    EXPECT_NEAR(content->anchoredPosition.y, 200.0f, 1e-3f);

    // The animated focus arrives at the same place in 1/speed seconds.
    scroll->StartRoutine(scroll->FocusOnItem(items[7], 5.0f));
    Frames(6);
    EXPECT_LT(content->anchoredPosition.y, 1200.0f);
    Frames(10);
    EXPECT_NEAR(content->anchoredPosition.y, 1200.0f, 1e-3f);
}

TEST_F(UIControls, DropdownOpensAListWhoseItemsCanBeTappedByName) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    RectTransform* box = Box("_languageDropdown", canvas, {0, 400}, {400, 80});
    auto* dropdown = box->gameObject()->AddComponent<Dropdown>();
    auto* caption = UI::Create<Text>("caption", box);
    dropdown->captionText = caption;
    // Adding options to an empty dropdown shows the first one in the caption without anybody
    // picking it.
    dropdown->AddOptions({"English", "French", "German"});
    EXPECT_EQ(caption->text, "English");
    int picked = -1;
    dropdown->onValueChanged.Add([&](int v) { picked = v; });

    Tap(UIFind::ByName("_languageDropdown").screenCenter);
    ASSERT_TRUE(dropdown->IsExpanded());
    // List items exist only while the list is open and are named by index and text, which lets
    // them be found like any other element. The assertion stops the test before the centre of a
    // missing element is used.
    UIElement german = UIFind::ByName("Item 2: German");
    ASSERT_TRUE(german);
    Tap(german.screenCenter);
    EXPECT_EQ(picked, 2);
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(caption->text, "German");
    EXPECT_FALSE(dropdown->IsExpanded());
    // The list closes at once, but its items are looked up only after another frame has passed.
    Frames();
    EXPECT_FALSE(UIFind::ByName("Item 2: German"));

    // An index past the end is clamped to the last option, here 2. Clearing the options falls back
    // to index 0 and an empty caption.
    dropdown->SetValue(99);
    EXPECT_EQ(dropdown->value(), 2);
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption->text, "");
}

TEST_F(UIControls, GridLayoutPlacesCellsByConstraint) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    RectTransform* panel = UI::CreateElement("grid", canvas, {700, 1000});
    auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {200, 100};
    grid->spacing = {20, 10};
    grid->padding.left = 30;
    grid->padding.top = 40;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(UI::CreateElement("c" + std::to_string(i), panel));
    // Top-left of the panel in canvas units: x 190, y 1460.
    auto topLeft = [](RectTransform* r) { return r->GetWorldCorners()[1]; };

    // Five cells in two columns need three rows. The first cell starts at 190 + 30 = 220 and 1460
    // - 40 = 1420. Columns are 200 + 20 apart and rows 100 + 10, so the fifth cell, first in the
    // third row, has its top at 1420 - 220 = 1200.
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    grid->LayoutNow();
    EXPECT_EQ(grid->GridSize(), glm::ivec2(2, 3));
    EXPECT_EQ(topLeft(cells[0]), glm::vec2(220, 1420));
    EXPECT_EQ(topLeft(cells[1]), glm::vec2(440, 1420));
    EXPECT_EQ(topLeft(cells[4]), glm::vec2(220, 1200));
    EXPECT_EQ(cells[3]->size(), glm::vec2(200, 100));
    // Spacing lies only between cells: 2 * 200 + 20 = 420 wide and 3 * 100 + 2 * 10 = 320 high,
    // plus the left and top padding.
    EXPECT_EQ(grid->PreferredSize(), glm::vec2(30 + 420, 40 + 320));

    grid->constraint = GridLayoutGroup::Constraint::Flexible;  // (700 - 30 + 20) / 220 = 3 columns
    cells[0]->gameObject()->SetActive(false);                  // inactive children take no cell
    grid->LayoutNow();
    EXPECT_EQ(grid->GridSize(), glm::ivec2(3, 2));
    // With the first child inactive the others move up one place. Cell 1 takes the first position,
    // and cell 4, now the fourth, opens the second row at 1420 - 110 = 1310.
    EXPECT_EQ(topLeft(cells[1]), glm::vec2(220, 1420));
    EXPECT_EQ(topLeft(cells[4]), glm::vec2(220, 1310));
}

// Every press of a button clicks once and squeezes it: down while held, a
// springy overshoot after the release, back to rest; a quick tap still shows
// the squeeze. Disabled buttons and sliders neither click nor squeeze.
TEST_F(UIControls, PressesClickOnceAndSqueezeThenSpringBack) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    int clicks = 0, sounds = 0;
    // The hook is static and refers to a local counter, so it has to be cleared before the test
    // returns.
    Selectable::onAnyPress = [&sounds] { ++sounds; };
    Button* b = MakeButton("b", canvas, {0, 0}, &clicks);
    auto now = [] { return Time::unscaledTime(); };

    input->QueuePointerDown(Px({0, 0}).x, Px({0, 0}).y);
    Frames(10);
    // The hook runs on the press, while the click is counted only after the release.
    EXPECT_EQ(sounds, 1);
    EXPECT_NEAR(b->PressScale(now()), 1.0f - Selectable::kSqueezeDepth, 1e-4f);  // held: at the deepest
    input->QueuePointerUp(Px({0, 0}).x, Px({0, 0}).y);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    // Squeeze and overshoot last only a few frames, so the extremes are collected frame by frame.
    // By the end of the loop the scale must be exactly 1 again.
    float lowest = 1, highest = 1;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        lowest = std::min(lowest, b->PressScale(now()));
        highest = std::max(highest, b->PressScale(now()));
    }
    EXPECT_LT(lowest, 0.96f);
    EXPECT_GT(highest, 1.005f);  // springs past its size
    EXPECT_EQ(b->PressScale(now()), 1.0f);

    // A tap within one frame: the squeeze plays all the same.
    Tap(Px({0, 0}));
    EXPECT_EQ(sounds, 2);
    lowest = b->PressScale(now());
    // The frame is advanced in the loop header after each sample, so the moment right after the
    // tap is measured as well.
    for (int i = 0; i < 30; ++i, Frames(1)) lowest = std::min(lowest, b->PressScale(now()));
    EXPECT_NEAR(lowest, 1.0f - Selectable::kSqueezeDepth, 0.01f);
    EXPECT_EQ(b->PressScale(now()), 1.0f);

    b->interactable = false;
    Tap(Px({0, 0}));
    // This slider is left enabled, yet holding it neither changes its scale nor calls the hook:
    // the count stays at 2.
    RectTransform* track = Box("track", canvas, {0, 400}, {600, 40});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    input->QueuePointerDown(Px({0, 400}).x, Px({0, 400}).y);
    Frames(3);
    EXPECT_EQ(slider->PressScale(now()), 1.0f);
    EXPECT_EQ(b->PressScale(now()), 1.0f);
    EXPECT_EQ(sounds, 2);
    Selectable::onAnyPress = nullptr;
}

TEST(UIImage, FillAmountIsClamped) {
    Log::SetQuiet(true);
    Engine engine;
    auto* img = UI::Create<Image>("img", UI::CreateCanvas("c"));
    // Values outside 0 to 1 go to the nearer end, infinity included. NaN has no nearer end and
    // becomes 0.
    const float cases[][2] = {{0.3f, 0.3f}, {-1, 0}, {2, 1}, {std::nanf(""), 0}, {INFINITY, 1}};
    for (auto& c : cases) {
        img->SetFillAmount(c[0]);
        EXPECT_FLOAT_EQ(img->fillAmount(), c[1]) << c[0];
    }
}

TEST(UIRichText, StripsTagsAndExtractsLinks) {
    struct Case {
        const char* raw;
        const char* plain;
    } cases[] = {
        {"+12<sprite=0>", "+12"},
        {"<sprite=1> 300<sprite=0>", " 300"},
        {"Read <link=\"privacy\">the policy</link>.", "Read the policy."},
        {"<b>LEVEL</b> <color=#FF0000>5</color>", "LEVEL 5"},
        {"a < b and <bold> stays", "a < b and <bold> stays"},
        {"open <sprite=2", "open <sprite=2"},
        {"line<br>two", "line\ntwo"},
    };
    // Only recognised, complete tags are removed, and br turns into a line break. A lone angle
    // bracket, an unknown tag such as bold and a tag that is never closed stay as ordinary text.
    for (const Case& c : cases) EXPECT_EQ(RichText::Strip(c.raw), c.plain) << c.raw;
    // The second argument is put in place of a sprite tag, which otherwise leaves nothing behind.
    EXPECT_EQ(RichText::Strip("x<sprite=0>y", "*"), "x*y");
    // Indices come in order of appearance, and a sprite given by name instead of by number yields
    // -1.
    EXPECT_EQ(RichText::Sprites("<sprite=1> a <sprite=0><sprite name=\"coin\">"), (std::vector<int>{1, 0, -1}));

    // A link id may be quoted or bare, and tags inside the link are stripped from its text.
    auto links = RichText::Links("<link=\"https://example.org/a\">Terms</link> and <link=id2>more <b>here");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].id, "https://example.org/a");
    EXPECT_EQ(links[0].text, "Terms");
    EXPECT_EQ(links[1].id, "id2");
    EXPECT_EQ(links[1].text, "more here");  // unclosed: runs to the end
}
