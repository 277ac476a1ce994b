// What a player can see and press, asked by name.
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFind.h"

namespace gp::test {

using UIFindTest = UIFixture;

// Builds one element for each reason to be hidden, next to shown ones, then looks them all up by
// name in one table.
TEST_F(UIFindTest, ShownMeansActiveOnAnEnabledCanvasNotFadedOutAndOnScreen) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    Box("plain", canvas, {0, 0});
    RectTransform* faded = Box("fadedPanel", canvas, {0, 400});
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
    // Its own group is untouched, so only the alpha of 0 on its parent can hide it.
    Box("insideFaded", faded, {0, 0});
    Box("offScreen", canvas, {3000, 0});
    // With a width of 200 it spans 440 to 640 from the centre, and the screen ends at 540, so half
    // of it is visible.
    Box("halfOn", canvas, {540, 0});  // its centre on the right edge
    RectTransform* hidden = Box("hidden", canvas, {0, -400});
    hidden->gameObject()->SetActive(false);
    RectTransform* other = UI::CreateCanvas("OtherCanvas", 5);
    Box("onDisabledCanvas", other, {0, 0});
    // Only the Canvas component is switched off. The objects stay active, which sets this case
    // apart from "hidden".
    other->gameObject()->GetComponent<Canvas>()->SetEnabled(false);
    Frames();

    struct Case {
        const char* name;
        bool shown;
    };
    // The last name matches nothing, so IsShown must also answer false for an empty lookup result.
    for (Case c :
         {Case{"plain", true}, Case{"fadedPanel", false}, Case{"insideFaded", false}, Case{"offScreen", false},
          Case{"halfOn", true}, Case{"hidden", false}, Case{"onDisabledCanvas", false}, Case{"noSuchThing", false}})
        EXPECT_EQ(UIFind::IsShown(UIFind::ByName(c.name)), c.shown) << c.name;
}

TEST_F(UIFindTest, APopupBackdropCoversWhatIsUnderItButNotItsOwnButtons) {
    RectTransform* hud = UI::CreateCanvas("Hud", 0);
    int clicks = 0;
    MakeButton("playButton", hud, {0, 0}, &clicks);
    // A label without a raycast target inside a button: a press on it is the button's.
    RectTransform* label = UI::CreateElement("playLabel", UIFind::ByName("playButton").rect, {100, 50});
    label->gameObject()->AddComponent<Text>()->text = "PLAY";
    Frames();
    // An empty string means that nothing stops the tap; otherwise the text gives the reason.
    EXPECT_EQ(UIFind::WhyNotTappable("playButton"), "");
    EXPECT_EQ(UIFind::WhyNotTappable("playLabel"), "") << "a parent button takes the press";
    EXPECT_EQ(UIFind::TextOf(UIFind::ByName("playButton")), "PLAY");

    // Sort order 10 against the Hud's 0 puts the whole popup in front.
    RectTransform* popup = UI::CreateCanvas("Popup", 10);
    Box("popupBackdrop", popup, {0, 0}, {1080, 1920});
    int closes = 0;
    // Made after the backdrop on the same canvas, so it lies on top of it and stays tappable.
    MakeButton("closeButton", popup, {0, 600}, &closes);
    Frames();
    EXPECT_EQ(UIFind::CoveredBy(UIFind::ByName("playButton")), UIFind::ByName("popupBackdrop").gameObject);
    EXPECT_EQ(UIFind::WhyNotTappable("playButton"), "'Hud/playButton' is covered by 'Popup/popupBackdrop'");
    EXPECT_EQ(UIFind::WhyNotTappable("closeButton"), "");
    EXPECT_EQ(UIFind::WhyNotTappable("nothing"), "no active UI element named 'nothing'");

    // A backdrop that lets the pointer through covers nothing.
    popup->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    // No frame runs after the flag changes, so the query must read the group's current state.
    EXPECT_EQ(UIFind::WhyNotTappable("playButton"), "");
}

}  // namespace gp::test
