/*
 * Pointer and key events wait in a queue until BeginFrame applies them, and the static Input
 * queries then report the state of that frame. A press and its release are never applied in the
 * same frame, so code that polls once per frame can't miss a tap. InputScript turns text lines
 * into timed events or a single error, and InputScriptPlayer feeds those events into the same
 * input as the frames of the UI fixture advance. The script tests therefore cover the whole path
 * from text to button click.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/ui/UIFixture.h"

using namespace gp;

namespace {

// Events are queued on this instance but read back through the static queries, which answer for
// the live Input. Nothing queued is visible until BeginFrame runs.
struct InputTest : ::testing::Test {
    void SetUp() override { Log::SetQuiet(true); }
    Input input;
};

}  // namespace

// Both events are queued before the first frame, yet the release is held back until the second.
// Applied together, they would leave the button up and the tap unseen.
TEST_F(InputTest, QuickTapIsSeenDownThenUp) {
    input.QueuePointerDown(100, 200);
    input.QueuePointerUp(100, 200);
    input.BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 200));

    input.BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    // The ended touch is still listed in the frame that reports it and is gone one frame later,
    // with nothing left in the queue.
    input.BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(input.QueuedCount(), 0u);
}

TEST_F(InputTest, TwoTapsInOneFrameTakeFourFrames) {
    for (int i = 0; i < 2; ++i) {
        input.QueuePointerDown(10, 10);
        input.QueuePointerUp(10, 10);
    }
    // The second press also waits for the first release, so the four events take one frame each,
    // and the fifth frame shows that nothing is repeated.
    std::vector<std::string> seen;
    for (int f = 0; f < 5; ++f) {
        input.BeginFrame();
        seen.push_back(Input::GetMouseButtonDown(0) ? "down" : Input::GetMouseButtonUp(0) ? "up" : "-");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "down", "up", "-"}));
}

TEST_F(InputTest, TouchPhasesFollowMovement) {
    input.QueuePointerDown(0, 0);
    input.BeginFrame();
    input.QueuePointerMove(30, 40);
    input.BeginFrame();
    // The press used up its Began phase in the first frame, so the move from (0, 0) to (30, 40)
    // shows as Moved with that whole distance as its delta. The next frame has no pointer event
    // and turns the touch Stationary.
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.deltaPosition, glm::vec2(30, 40));
    input.BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(5).position, glm::vec2(0, 0));  // bad index: a default touch
}

// The repeated key-down takes no frame of its own: the release already shows in the second frame.
// Like a pointer release, it is held back so that the key reads as down for one frame.
TEST_F(InputTest, KeysLastOneFrameAndIgnoreRepeats) {
    input.QueueKey(Key::R, true);
    input.QueueKey(Key::R, true);  // auto-repeat
    input.QueueKey(Key::R, false);
    input.BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::R));
    EXPECT_TRUE(Input::GetKey(Key::R));
    input.BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(Key::R));
    EXPECT_TRUE(Input::GetKeyUp(Key::R));
    EXPECT_FALSE(Input::GetKey(Key::R));
    input.BeginFrame();
    EXPECT_FALSE(Input::GetKeyUp(Key::R));
}

TEST_F(InputTest, BadEventsAreRefusedWithAWarning) {
    // Earlier warnings are dropped first, so the checks below can only match what these two calls
    // log.
    Log::ClearCaptured();
    input.QueuePointerDown(std::nanf(""), 3);
    input.QueueKey(Key::None, true);
    EXPECT_EQ(input.QueuedCount(), 0u);
    EXPECT_TRUE(Log::Contains("non-finite"));
    EXPECT_TRUE(Log::Contains("unknown key"));
}

// This needs every earlier Input to have cleared the current pointer when it went away. The
// queries must then fall back to "nothing pressed" instead of reading through null.
TEST(InputStatics, NoInstanceReportsNothing) {
    ASSERT_EQ(Input::current, nullptr);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(InputKeyNames, LookupIsCaseInsensitiveWithAliases) {
    struct Case {
        const char* name;
        Key key;
    } cases[] = {{"R", Key::R},
                 {"r", Key::R},
                 {"Space", Key::Space},
                 {"SPACE", Key::Space},
                 {"Escape", Key::Escape},
                 {"esc", Key::Escape},
                 {"back", Key::Escape},
                 {"Return", Key::Return},
                 {"enter", Key::Return},
                 {"UpArrow", Key::UpArrow},
                 {"left", Key::LeftArrow},
                 {"F1", Key::F1},
                 {"f12", Key::F12},
                 {"3", Key::Alpha3},
                 {"Alpha0", Key::Alpha0},
                 {"F13", Key::None},
                 {"", Key::None},
                 {"Shift", Key::None}};
    for (const Case& c : cases) EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
    // Every key after the zero value must survive the trip to its name and back, so a key added
    // without a name that the lookup knows fails here.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
        EXPECT_EQ(KeyFromName(KeyName(static_cast<Key>(k))), static_cast<Key>(k)) << KeyName(static_cast<Key>(k));
}

// A size with one bad side is refused as a whole: after (0, 100) the height is still 960, not 100.
// The size is static and outlives the engine, so the inner scope ends the engine to show that the
// default size comes back.
TEST(InputScreen, RefusesNonsenseAndResetsWithTheGame) {
    Log::SetQuiet(true);
    {
        Engine engine;
        Screen::SetSize(540, 960);
        Screen::SetSize(0, 100);
        EXPECT_EQ(Screen::width(), 540);
        EXPECT_EQ(Screen::height(), 960);
    }
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
}

TEST(InputScriptParse, GoodLines) {
    auto r = InputScript::Parse(
        "# a comment\n"
        "\n"
        " \f\v\r\n"  // blanks of every kind make a blank line
        "0.5 down 0.25 0.75   # trailing comment\n"
        "1 move 1 0\n"
        "  2 up 0 1\n"
        "3 key Space down\n"
        "3.5 key r up\n"
        "4 tap reviveButton\n"
        "5 tap Item 3: German\n",
        "s.txt");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.events.size(), 7u);
    EXPECT_EQ(r.events[0].type, InputEvent::Type::Down);
    EXPECT_DOUBLE_EQ(r.events[0].time, 0.5);
    EXPECT_FLOAT_EQ(r.events[0].x, 0.25f);
    EXPECT_FLOAT_EQ(r.events[0].y, 0.75f);
    EXPECT_EQ(r.events[0].line, 4);
    EXPECT_EQ(r.events[1].type, InputEvent::Type::Move);
    EXPECT_EQ(r.events[2].type, InputEvent::Type::Up);
    EXPECT_EQ(r.events[3].key, Key::Space);
    EXPECT_TRUE(r.events[3].keyDown);
    EXPECT_EQ(r.events[4].key, Key::R);
    EXPECT_FALSE(r.events[4].keyDown);
    EXPECT_EQ(r.events[5].name, "reviveButton");
    EXPECT_EQ(r.events[6].name, "Item 3: German");
}

// The two events at time 1 must keep their file order, or the move would come before its press.
// Sorting by time therefore has to be stable.
TEST(InputScriptParse, OutOfOrderTimesPlayInTimeOrder) {
    auto r = InputScript::Parse("2 up 0 0\n1 down 0 0\n1 move 0.5 0.5\n", "s.txt");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.events[0].type, InputEvent::Type::Down);
    EXPECT_EQ(r.events[1].type, InputEvent::Type::Move);
    EXPECT_EQ(r.events[2].type, InputEvent::Type::Up);
}

TEST(InputScriptParse, BadLinesNameFileLineAndProblem) {
    struct Case {
        const char* line;
        const char* fragment;
    } cases[] = {
        {"abc down 0 0", "bad time 'abc'"},
        {"-1 down 0 0", "bad time '-1'"},
        {"nan down 0 0", "bad time"},
        {"1", "missing action"},
        {"1 jump 0 0", "unknown action 'jump'"},
        {"1 down 0.5", "needs X and Y"},
        {"1 down 0.5 0.5 0.5", "needs X and Y"},
        {"1 move 1.5 0", "bad X '1.5'"},
        {"1 up 0 -0.1", "bad Y '-0.1'"},
        {"1 down 0,5 0", "bad X '0,5'"},
        {"1 key Banana down", "unknown key 'Banana'"},
        {"1 key R sideways", "bad key state 'sideways'"},
        {"1 key R", "needs a key name"},
        {"1 tap", "needs the name"},
        {"1 tap   # only a comment", "needs the name"},
    };
    // The bad line comes third, after a good line and a comment, so the error must start with
    // "play.txt:3: ". The good first line yields no event either: one error empties the whole
    // result.
    for (const Case& c : cases) {
        auto r = InputScript::Parse(std::string("0 down 0 0\n# fine\n") + c.line + "\n", "play.txt");
        EXPECT_FALSE(r.ok()) << c.line;
        EXPECT_TRUE(r.events.empty()) << c.line;
        EXPECT_EQ(r.error.rfind("play.txt:3: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.line << " -> " << r.error;
    }
}

// A failed read comes back through the same result as a parse error, so a caller has one check for
// both.
TEST(InputScriptParse, UnreadableFileIsAnErrorNamingIt) {
    auto r = InputScript::Load("/nonexistent/dir/script.txt");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("/nonexistent/dir/script.txt"), std::string::npos);
}

namespace {
using InputScriptPlay = gp::test::UIFixture;
}

TEST_F(InputScriptPlay, PlayerFeedsEventsWhenTheirTimeComes) {
    auto r = InputScript::Parse("0.5 down 0.25 0.25\n0.5 up 0.25 0.25\n1.0 key Space down\n", "s.txt");
    ASSERT_TRUE(r.ok());
    player = std::make_unique<InputScriptPlayer>(r.events);
    int downFrame = -1, upFrame = -1;
    // The loop stops in the very frame the key goes down, as that state lasts one frame and is
    // checked again below. The limit of 70 leaves room past the 60 frames that make up 1.0 s.
    for (int f = 1; f <= 70 && !Input::GetKeyDown(Key::Space); ++f) {
        Frames();
        if (Input::GetMouseButtonDown(0)) downFrame = f;
        if (Input::GetMouseButtonUp(0)) upFrame = f;
    }
    EXPECT_EQ(downFrame, 30);  // first frame at 0.5 s
    // The release has the same script time as the press, but the input queue holds it back by one
    // frame.
    EXPECT_EQ(upFrame, 31);
    // Top-left 0..1 becomes bottom-left pixels.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(270, 1440));
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(player->finished());
}

TEST_F(InputScriptPlay, TapPressesAButtonByNameAndWarnsOnUnknownNames) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    int clicks = 0;
    MakeButton("reviveButton", canvas, {300, -500}, &clicks);
    auto r = InputScript::Parse("0 tap reviveButton\n0.1 tap noSuchButton\n", "s.txt");
    ASSERT_TRUE(r.ok());
    player = std::make_unique<InputScriptPlayer>(r.events);
    // The press and the release of a tap take a frame each, so the click needs two.
    Frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Input::mousePosition(), Px({300, -500}));
    // At 60 frames a second the second tap is due at frame 6, well within these ten.
    Frames(10);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Log::Contains("line 2: tap: no active UI element named 'noSuchButton'"));
}

TEST_F(InputScriptPlay, ATapOnAButtonUnderAPopupIsOneWarningAndPressesNothing) {
    RectTransform* hud = UI::CreateCanvas("Hud", 0);
    int clicks = 0, backdrop = 0;
    MakeButton("reviveButton", hud, {300, -500}, &clicks);
    RectTransform* popup = UI::CreateCanvas("Popup", 10);
    // The backdrop sits at the centre and is scaled up 20 times to reach over the button at (300,
    // -500). Its canvas has the higher order, 10 against 0, and so lies on top.
    MakeButton("popupBackdrop", popup, {0, 0}, &backdrop)->transform().SetLocalScale(glm::vec3(20));
    auto r = InputScript::Parse("0 tap reviveButton\n", "s.txt");
    ASSERT_TRUE(r.ok());
    player = std::make_unique<InputScriptPlayer>(r.events);
    Frames(3);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(backdrop, 0) << "nothing is pressed in its place";
    // Three frames have passed, so a count of one also shows that a refused tap is dropped and not
    // tried again every frame.
    int warnings = 0;
    for (const std::string& line : Log::Captured()) warnings += line.find("tap:") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(Log::Contains("line 1: tap: 'Hud/reviveButton' is covered by 'Popup/popupBackdrop'"));
}
