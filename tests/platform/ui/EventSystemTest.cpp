/*
 * Drives the UI event system through simulated pointer input and checks which object is hit and
 * which handlers run. Tests build small canvases, then either ask RaycastAll directly for the
 * ordered hits or queue pointer events and run frames so that the events are processed. Click
 * counters, button states and the log kept by the Recorder component show the outcome. A queued
 * event has no effect until a frame runs, so presses, moves and releases are each followed by
 * Frames(). The last two tests cover layer names and finding an element by its name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayerMask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/UIFind.h"
#include "platform/ui/UIFixture.h"

using namespace gp;
using gp::test::UIFixture;

namespace {

using UIEventSystem = UIFixture;

// Keeps the order of the hits, so an expected list reads from the topmost element down. Each hit
// must still have a live gameObject, as the name is read without a check.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.gameObject->name);
    return out;
}

// Records every pointer event it receives, for drag and click order.
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
    std::vector<std::string> log;
    // Copied when the drag begins, so later pointer moves cannot change what the test compares.
    glm::vec2 beginAt{0.0f}, pressAt{0.0f};
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
    void OnBeginDrag(PointerEventData& d) override {
        log.push_back("begin");
        beginAt = d.position;
        pressAt = d.pressPosition;
    }
    void OnDrag(PointerEventData&) override { log.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

}  // namespace

// The higher canvas comes first as a whole. Inside a canvas a later sibling precedes an earlier
// one and a child precedes its parent, hence second, first, panel.
TEST_F(UIEventSystem, HitOrderFollowsSortingOrderAndSiblings) {
    RectTransform* low = UI::CreateCanvas("low", 0);
    RectTransform* high = UI::CreateCanvas("high", 5);
    Box("lowBox", low, {0, 0});
    RectTransform* panel = Box("panel", high, {0, 0}, {600, 600});
    Box("first", panel, {0, 0});
    Box("second", panel, {50, 0});
    EXPECT_EQ(Names(EventSystem::RaycastAll(Px({20, 0}))),
              (std::vector<std::string>{"second", "first", "panel", "lowBox"}));
    // The panel is 600 wide and spans x -300..300, so -250 is still on it but left of both inner
    // boxes and of lowBox.
    EXPECT_EQ(Names(EventSystem::RaycastAll(Px({-250, 0}))), (std::vector<std::string>{"panel"}));
    EXPECT_TRUE(EventSystem::RaycastAll(Px({500, 900})).empty());

    // Now below the other canvas's 0, so the order flips on the next raycast without a frame in
    // between.
    high->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(Names(EventSystem::RaycastAll(Px({20, 0})))[0], "lowBox");
}

TEST_F(UIEventSystem, HitTestingSkipsWhatCannotTakeThePointer) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    Box("bottom", canvas, {0, 0});
    RectTransform* target = Box("target", canvas, {0, 0});
    const glm::vec2 at = Px({0, 0});
    // Casts afresh on each call, so every change below is seen at once. Each step undoes its
    // change before the next one, which keeps the causes of a miss apart.
    auto top = [&] {
        auto hits = EventSystem::RaycastAll(at);
        return hits.empty() ? std::string("none") : hits[0].gameObject->name;
    };
    ASSERT_EQ(top(), "target");

    target->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(top(), "bottom");
    target->GetComponent<Image>()->raycastTarget = true;

    target->gameObject()->SetActive(false);
    EXPECT_EQ(top(), "bottom");
    target->gameObject()->SetActive(true);

    target->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(top(), "bottom");
    target->GetComponent<Image>()->SetEnabled(true);

    // A group that lets the pointer through hides its whole subtree from hits.
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(top(), "none");
    // A disabled group no longer counts, although its blocksRaycasts is still false.
    group->SetEnabled(false);
    EXPECT_EQ(top(), "target");

    canvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(top(), "none");
    canvas->GetComponent<Canvas>()->SetEnabled(true);

    // Clipped by a mask: the part outside the mask's rect is not hit.
    RectTransform* mask = UI::CreateElement("mask", canvas, {100, 100});
    mask->gameObject()->AddComponent<RectMask2D>();
    Box("clipped", mask, {0, 0}, {400, 400});
    EXPECT_EQ(top(), "clipped");
    EXPECT_EQ(Names(EventSystem::RaycastAll(Px({80, 0}))), (std::vector<std::string>{"target", "bottom"}));
}

TEST_F(UIEventSystem, ClickNeedsDownAndUpOnTheSameButton) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    int a = 0, b = 0;
    MakeButton("a", canvas, {-300, 0}, &a);
    MakeButton("b", canvas, {300, 0}, &b);
    // A label over the button passes the click to it.
    RectTransform* label = UI::CreateElement("label", canvas->transform().Find("a")->gameObject()->GetComponent<RectTransform>());
    // The image makes the label itself the topmost hit, so the tap below has to travel up to the
    // parent button to count.
    label->gameObject()->AddComponent<Image>();

    Tap(Px({-300, 0}));
    EXPECT_EQ(a, 1);

    // Press on one button, release on the other: neither may count it, so a stays at the 1 from
    // the tap above.
    input->QueuePointerDown(Px({-300, 0}).x, Px({-300, 0}).y);
    Frames();
    input->QueuePointerUp(Px({300, 0}).x, Px({300, 0}).y);
    Frames(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);

    // Pressed on empty space, released on a button: nothing.
    input->QueuePointerDown(Px({0, 800}).x, Px({0, 800}).y);
    Frames();
    input->QueuePointerUp(Px({300, 0}).x, Px({300, 0}).y);
    Frames(2);
    EXPECT_EQ(b, 0);
}

TEST_F(UIEventSystem, NonInteractableButtonsDoNotClick) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    int clicks = 0;
    Button* button = MakeButton("b", canvas, {0, 0}, &clicks);
    button->interactable = false;
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->state(), SelectionState::Disabled);

    button->interactable = true;
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    // The button's own flag is true here; the group on its ancestor alone turns it off.
    EXPECT_FALSE(button->IsInteractable());
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 0);

    group->interactable = true;
    // Down and up get separate frames so that the Pressed state can be observed between them.
    input->QueuePointerDown(Px({0, 0}).x, Px({0, 0}).y);
    Frames();
    EXPECT_EQ(button->state(), SelectionState::Pressed);
    input->QueuePointerUp(Px({0, 0}).x, Px({0, 0}).y);
    Frames();
    EXPECT_EQ(button->state(), SelectionState::Normal);
    // One in total: the two taps made while the button was off added nothing.
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIEventSystem, DragBeginsPastTheThresholdAndCancelsTheClick) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    RectTransform* area = Box("area", canvas, {0, 0}, {800, 800});
    auto* rec = area->gameObject()->AddComponent<Recorder>();
    glm::vec2 p = Px({0, 0});

    input->QueuePointerDown(p.x, p.y);
    Frames();
    input->QueuePointerMove(p.x + 5, p.y);  // under the 10 px threshold
    Frames();
    EXPECT_EQ(rec->log, (std::vector<std::string>{"down"}));
    // 15 px from the press passes the threshold, and this one frame yields both the begin and the
    // first drag.
    input->QueuePointerMove(p.x + 15, p.y);
    Frames();
    input->QueuePointerMove(p.x + 25, p.y);
    Frames();
    Frames();  // no movement: no drag event
    input->QueuePointerUp(p.x + 25, p.y);
    Frames();
    // The recorder is both the pressed object and the dragged one, and in that case the release
    // still gives a click, placed between up and end.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "click", "end"}));
    EXPECT_EQ(rec->pressAt, p);
    // The begin event carries the position where the threshold was passed, 15 px along, while
    // pressPosition stays at the original press.
    EXPECT_EQ(rec->beginAt, p + glm::vec2(15, 0));

    // A drag that starts on a button inside a drag area takes the press away
    // from the button: it gets its up but no click.
    int clicks = 0;
    // The button takes the press, but the drag goes to the area above it in the tree, which has
    // the drag handlers.
    Button* button = MakeButton("inner", area, {0, 0}, &clicks);
    rec->log.clear();
    input->QueuePointerDown(p.x, p.y);
    Frames();
    EXPECT_EQ(button->state(), SelectionState::Pressed);
    input->QueuePointerMove(p.x, p.y + 40);
    Frames();
    EXPECT_EQ(button->state(), SelectionState::Normal);
    // The release is 40 px away from the last move, which accounts for the second drag before the
    // end. The recorder logs no down or up, since the press was the button's.
    input->QueuePointerUp(p.x, p.y);
    Frames();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
}

TEST_F(UIEventSystem, PointerOverGameObjectFollowsThePointer) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    RectTransform* upgrade = Box("sizeUpgrade", canvas, {0, -600});
    Box("icon", upgrade, {0, 0}, {50, 50});
    EXPECT_EQ(Names(EventSystem::RaycastAll(Px({0, -600}))), (std::vector<std::string>{"icon", "sizeUpgrade"}));
    // No button is held: hovering alone must update the answer.
    input->QueuePointerMove(Px({0, -600}).x, Px({0, -600}).y);
    Frames();
    EXPECT_TRUE(events->IsPointerOverGameObject());
    input->QueuePointerMove(Px({0, 0}).x, Px({0, 0}).y);
    Frames();
    EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(UIEventSystem, DestroyingThePressedButtonIsSafe) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    int clicks = 0;
    Button* button = MakeButton("b", canvas, {0, 0}, &clicks);
    input->QueuePointerDown(Px({0, 0}).x, Px({0, 0}).y);
    Frames();
    // The frame after this lets the destruction take effect before the release arrives, so the
    // event system is left with a press whose target is gone.
    GameObject::Destroy(button->gameObject());
    Frames();
    input->QueuePointerUp(Px({0, 0}).x, Px({0, 0}).y);
    Frames();
    EXPECT_EQ(clicks, 0);
}

TEST(UILayerMask, NamesAndRegistration) {
    Log::SetQuiet(true);
    // Starts from an empty capture, so the search for the message below can match only what this
    // test logs.
    Log::ClearCaptured();
    {
        Engine engine;
        EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
        EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
        EXPECT_EQ(LayerMask::NameToLayer("UpgradeButton"), -1);  // the engine names no game layer
        EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
        EXPECT_TRUE(LayerMask::SetLayerName(6, "WokenItems"));
        EXPECT_EQ(LayerMask::LayerToName(6), "WokenItems");
        // An unknown name adds no bit: 1 for layer 0 plus 64 for layer 6 gives 65.
        EXPECT_EQ(LayerMask::GetMask({"Default", "WokenItems", "Nope"}), (1 << 0) | (1 << 6));
        EXPECT_FALSE(LayerMask::SetLayerName(9, "UI"));
        // A mask has 32 bits, so valid layers are 0..31 and 32 is the first one refused.
        EXPECT_FALSE(LayerMask::SetLayerName(32, "X"));
        EXPECT_TRUE(Log::Contains("already belongs to layer 5"));
    }
    EXPECT_EQ(LayerMask::NameToLayer("WokenItems"), -1);  // back to the defaults
}

// Two elements share a name on different canvases. The one on the higher canvas wins while it is
// active; once hidden, the search falls back to the lower one instead of failing.
TEST_F(UIEventSystem, FindByNamePrefersTheTopActiveElement) {
    RectTransform* low = UI::CreateCanvas("low", 0);
    RectTransform* high = UI::CreateCanvas("high", 1);
    Box("okButton", low, {-100, 0});
    RectTransform* topOne = Box("okButton", high, {100, 0});
    UIElement el = UIFind::ByName("okButton");
    ASSERT_TRUE(el);
    EXPECT_EQ(el.gameObject, topOne->gameObject());
    EXPECT_EQ(el.screenCenter, Px({100, 0}));
    topOne->gameObject()->SetActive(false);
    EXPECT_EQ(UIFind::ByName("okButton").screenCenter, Px({-100, 0}));
    EXPECT_FALSE(UIFind::ByName("missing"));
}
