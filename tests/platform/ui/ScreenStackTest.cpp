// The screen contract and the stack of open screens: what a touch, the back
// key and a player taking the defaults see.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/tween/TweenManager.h"
#include "platform/ui/ScreenStack.h"
#include "platform/ui/UIFixture.h"
#include "platform/ui/UIScreen.h"

using namespace gp;
using gp::test::UIFixture;

namespace {

// Adds a screen builder to the UI fixture. The screens it makes are active from the start, so a
// test that needs a closed one has to hide it first.
struct ScreenStackTest : UIFixture {
    // A screen at `slot` holding one button per name, side by side.
    UIScreen* MakeScreen(const std::string& name, int slot, bool modal, std::vector<std::string> buttons,
                         std::vector<int*> clicks = {}) {
        // The slot serves both as the canvas's sorting order and as the screen's own slot, so
        // drawing order and stack order agree.
        RectTransform* canvas = UI::CreateCanvas(name, slot);
        RectTransform* root = UI::CreateElement(name + "Root", canvas, {1080, 1920});
        auto* s = root->gameObject()->AddComponent<UIScreen>();
        s->slot = slot;
        s->modal = modal;
        // Buttons sit 300 apart from x -400: the first three are at -400, -100 and 200, all at y
        // -600. The list of counters may be shorter than the names; buttons past its end count
        // into the spare.
        for (size_t i = 0; i < buttons.size(); ++i)
            MakeButton(buttons[i], root, {-400.0f + 300.0f * static_cast<float>(i), -600},
                       i < clicks.size() ? clicks[i] : &_spare);
        return s;
    }
    // Gives buttons whose clicks a test ignores a valid counter to write to.
    int _spare = 0;
};

}  // namespace

TEST_F(ScreenStackTest, TouchesOnButtonsOrUnderAModalScreenBelongToTheScreens) {
    // A screen that is not modal claims only touches on its buttons, so the same point can change
    // owner as the modal offer opens and closes over it.
    UIScreen* start = MakeScreen("start", 1, false, {"upgrade"});
    start->buttons = {"upgrade"};
    EXPECT_TRUE(ScreenStack::TakesTouch(Px({-400, -600})));  // on the card
    EXPECT_FALSE(ScreenStack::TakesTouch(Px({0, 300})));     // the world: the run may start
    UIScreen* offer = MakeScreen("offer", 5, true, {"video", "decline"});
    EXPECT_TRUE(ScreenStack::TakesTouch(Px({0, 300})));  // a modal screen takes every touch
    offer->gameObject()->SetActive(false);
    EXPECT_FALSE(ScreenStack::TakesTouch(Px({0, 300})));
    start->gameObject()->SetActive(false);
    EXPECT_FALSE(ScreenStack::TakesTouch(Px({-400, -600})));  // a hidden screen's buttons are nobody's
}

TEST_F(ScreenStackTest, OrderFollowsSlotsNotOpeningOrder) {
    UIScreen* high = MakeScreen("high", 9, true, {});
    UIScreen* low = MakeScreen("low", 2, true, {});
    UIScreen* plain = MakeScreen("plain", 12, false, {"hint"});
    // Sorted by slot from the bottom up, 2, 9, 12, although the screens were made as 9, 2, 12.
    EXPECT_EQ(ScreenStack::Open(), (std::vector<UIScreen*>{low, high, plain}));
    // The plain screen lies higher, but it is not modal and is passed over.
    EXPECT_EQ(ScreenStack::TopModal(), high);
    EXPECT_EQ(ScreenStack::Top(), high) << "a screen without a shown answer is not answered";
    // Until now the plain screen had a button but named none as its answer. The modal one was the
    // top even without buttons, so being modal is enough to count.
    plain->defaultButton = "hint";
    EXPECT_EQ(ScreenStack::Top(), plain);
    GameObject::Destroy(high->gameObject());
    // The stack is asked only after a frame, when the destroyed screen is gone from it.
    Frames();
    EXPECT_EQ(ScreenStack::TopModal(), low);
}

TEST_F(ScreenStackTest, DefaultAnswerTakesTheVideoOnlyWithFillAndOncePerOpening) {
    UIScreen* s = MakeScreen("offer", 3, true, {"video", "ok", "decline"});
    struct Case {
        const char* shown;  // which buttons are up
        // The video needs fill and no earlier try; otherwise the shown default is used, then the
        // shown decline, then nothing. So video and decline without fill give decline, and a lone
        // video without fill gives an empty answer.
        bool fill, tried;
        const char* answer;
    } cases[] = {
        {"video ok decline", true, false, "video"},
        {"video ok decline", false, false, "ok"},
        {"video ok decline", true, true, "ok"},
        {"video decline", false, false, "decline"},
        {"video", false, false, ""},
        {"", true, false, ""},
    };
    s->videoButton = "video";
    s->defaultButton = "ok";
    s->declineButton = "decline";
    for (const Case& c : cases) {
        std::string shown = c.shown;
        for (const char* b : {"video", "ok", "decline"}) {
            // Shows or hides each button by searching for its name in the case's string. This
            // works because no name is part of another.
            for (Transform* t : s->transform().children())
                if (t->gameObject()->name == b) t->gameObject()->SetActive(shown.find(b) != std::string::npos);
        }
        EXPECT_EQ(s->DefaultAnswer(c.fill, c.tried), c.answer) << c.shown << " fill " << c.fill;
    }
    bool settled = false;
    s->ready = [&settled] { return settled; };
    EXPECT_EQ(s->DefaultAnswer(true, false), "") << "a settling screen is not answered";
    // Hiding and showing again counts as one new opening, which lets a caller tell a fresh showing
    // from one where the video was already tried.
    const uint64_t before = s->openings();
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    EXPECT_EQ(s->openings(), before + 1);
}

// The buttons under a screen are remembered between questions; every change
// of the tree, its components or a button's name must show in the answer.
TEST_F(ScreenStackTest, AnswersFollowButtonsAddedMovedRenamedAndDestroyed) {
    UIScreen* s = MakeScreen("offer", 3, false, {"decline"});
    UIScreen* other = MakeScreen("other", 4, false, {});
    s->defaultButton = "ok";
    s->declineButton = "decline";
    // The default is named but no such button exists yet, so the decline answers. This first
    // question also fills what is remembered, which each later step must outdate.
    EXPECT_EQ(s->DefaultAnswer(false, false), "decline");
    RectTransform* top = s->gameObject()->GetComponent<RectTransform>();
    // The holder puts the button a level deeper, so looking at the screen's direct children is not
    // enough.
    RectTransform* root = UI::CreateElement("okHolder", top, {10, 10});
    GameObject* ok = UI::CreateElement("ok", root, {200, 100})->gameObject();
    EXPECT_EQ(s->DefaultAnswer(false, false), "decline") << "a node without a button is no answer";
    ok->AddComponent<Button>();
    EXPECT_EQ(s->DefaultAnswer(false, false), "ok") << "a button added later";
    // Written straight to the field with no further call, so the screen has to notice the new name
    // by itself.
    ok->name = "okay";
    EXPECT_EQ(s->DefaultAnswer(false, false), "decline") << "a renamed button";
    ok->name = "ok";
    ok->transform.SetParent(&other->transform());
    EXPECT_EQ(s->DefaultAnswer(false, false), "decline") << "a button moved to another screen";
    EXPECT_NE(other->ShownButton("ok"), nullptr);
    ok->transform.SetParent(&root->transform());
    EXPECT_EQ(s->DefaultAnswer(false, false), "ok") << "and back";
    // Two of one name: the first depth first counts, hidden or not.
    GameObject* early = UI::CreateElement("ok", top, {200, 100})->gameObject();
    early->AddComponent<Button>();
    // Moves it ahead of the holder, so a depth-first walk meets it first. It is hidden, yet the
    // later shown one does not stand in for it, and the answer drops to decline.
    early->transform.SetSiblingIndex(0);
    early->SetActive(false);
    EXPECT_EQ(s->DefaultAnswer(false, false), "decline");
    // Removes only the button component. The node keeps its name and place but no longer counts,
    // so the search reaches the second one.
    GameObject::Destroy(early->GetComponent<Button>());
    Frames();
    EXPECT_EQ(s->DefaultAnswer(false, false), "ok") << "the first one's button destroyed";
    GameObject::Destroy(ok);
    Frames();
    EXPECT_EQ(s->DefaultAnswer(false, false), "decline") << "the button's object destroyed";
}

// The click counters show which decline was pressed. They only count, so the test hides the
// screens itself to uncover the next one.
TEST_F(ScreenStackTest, BackPressesTheTopDeclineAndStopsAtAModalScreenWithout) {
    int under = 0, top = 0;
    UIScreen* low = MakeScreen("low", 2, true, {"lowClose"}, {&under});
    low->declineButton = "lowClose";
    UIScreen* high = MakeScreen("high", 6, true, {"highClose"}, {&top});
    high->declineButton = "highClose";
    high->buttons = {};
    EXPECT_TRUE(ScreenStack::Back());
    EXPECT_EQ(top, 1);
    EXPECT_EQ(under, 0) << "only the top popup closes";
    // A modal screen with nothing to press (an advert) keeps the back key from what lies under it.
    UIScreen* advert = MakeScreen("advert", 20, true, {});
    // False means that nothing was pressed. The popup below still has a decline button, and its
    // counter staying at 1 shows that the search stopped at the advert.
    EXPECT_FALSE(ScreenStack::Back());
    EXPECT_EQ(top, 1);
    advert->gameObject()->SetActive(false);
    high->gameObject()->SetActive(false);
    EXPECT_TRUE(ScreenStack::Back());
    EXPECT_EQ(under, 1);
}

TEST_F(ScreenStackTest, OpenPopsInAndCloseHidesAfterPoppingOut) {
    TweenManager tweens;
    // Ties the tweens to the engine's update, so each frame run below moves the pop animations
    // forward.
    engine->tweenUpdate.push_back([&tweens](float scaled, float unscaled) { tweens.Update(scaled, unscaled); });
    UIScreen* s = MakeScreen("pop", 3, true, {"ok"});
    s->gameObject()->SetActive(false);
    s->Open();
    EXPECT_TRUE(s->IsOpen());
    EXPECT_EQ(ScreenStack::TopModal(), s);
    // Checked before any frame runs: the scale must already be near zero, or the popup would flash
    // at full size before growing.
    EXPECT_LT(s->transform().localScale().x, 0.01f);
    float peak = 0;
    // Stepped one frame at a time because the overshoot lies in the middle of the animation;
    // running all 30 at once would show only the final scale.
    for (int i = 0; i < 30; ++i) {
        Frames();
        peak = std::max(peak, s->transform().localScale().x);
    }
    EXPECT_GT(peak, 1.0f) << "the pop-in overshoots";
    EXPECT_FLOAT_EQ(s->transform().localScale().x, 1.0f);
    bool done = false;
    s->Close([&done] { done = true; });
    // Closing is not immediate. The screen stays open while it shrinks, and is hidden with its
    // callback run by the time the animation is over.
    EXPECT_TRUE(s->IsOpen());
    Frames(30);
    EXPECT_TRUE(done);
    EXPECT_FALSE(s->IsOpen());
    EXPECT_EQ(ScreenStack::TopModal(), nullptr);
    // The scale is back at 1 although the animation shrank it.
    EXPECT_FLOAT_EQ(s->transform().localScale().x, 1.0f) << "ready to open again";
}

TEST_F(ScreenStackTest, ShowBuildsAPopupOnceAndOpensItByName) {
    int builds = 0;
    auto build = [&] {
        ++builds;
        UIScreen* s = MakeScreen("later", 4, true, {"close"});
        // Show looks for this object name, while the builder helper would have left it as
        // laterRoot. Without the rename the second Show could not find the first popup and would
        // build another.
        s->gameObject()->name = "laterPopup";
        s->declineButton = "close";
        s->gameObject()->SetActive(false);
        return s;
    };
    UIScreen* first = UIScreen::Show("laterPopup", build);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsOpen());
    EXPECT_EQ(ScreenStack::TopModal(), first);
    EXPECT_TRUE(ScreenStack::Back());
    // Same name, same object: the builder is not called again, so the count stays at 1.
    EXPECT_EQ(UIScreen::Show("laterPopup", build), first);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(UIScreen::Find("nothing"), nullptr);
}
