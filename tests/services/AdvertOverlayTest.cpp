// The advert on screen: the full-screen overlay, its countdown and close
// button, the banner strip, and that no touch reaches the game under them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/publisher/Ads.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "services/AdvertOverlay.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
// Each test boots a whole game and compares three views of one advert: the state `Ads` reports,
// the objects `AdvertOverlay` draws, and what the game underneath notices. A test opens an advert
// through `GameManager::ShowRV` when a reward callback matters and through `Ads` directly when it
// does not, then steps the harness so the overlay can catch up before it is read. `Booted` holds
// the harness, the two services and a count of early closes. Its handler captures `this`, so a
// `Booted` must stay where it was built.
struct Booted {
    Booted() {
        EXPECT_TRUE(h.BootToStartScreen());
        h.StepSeconds(2);  // every advert kind has loaded
        ads = Ads::current;
        overlay = AdvertOverlay::instance;
        closedEarly = 0;
        ads->OnAdEvent.Add([this](const AdEvent& e) {
            if (e.type == AdEventType::Closed && e.reason == Ads::kClosedEarly) ++closedEarly;
        });
    }
    // Without a countdown text this gives an empty string, so a missing overlay fails the
    // comparison instead of dereferencing null.
    std::string Countdown() const { return overlay->advertCountdown ? overlay->advertCountdown->text : ""; }
    GameHarness h;
    Ads* ads = nullptr;
    AdvertOverlay* overlay = nullptr;
    int closedEarly = 0;
};
}  // namespace

TEST(AdvertOverlay, AVideoWatchedToItsEndCountsDownAndPays) {
    Booted b;
    ASSERT_NE(b.overlay, nullptr);
    EXPECT_FALSE(b.overlay->IsAdvertShown());
    int paid = 0;
    GameManager::gm->ShowRV([&paid] { ++paid; }, "Revive");
    ASSERT_TRUE(b.ads->IsAdvertOpen());
    b.h.Step();
    EXPECT_TRUE(b.overlay->IsAdvertShown());
    EXPECT_EQ(b.overlay->advertTitle->PlainText(), "Rewarded video");
    EXPECT_EQ(b.Countdown(), "Reward in 3 s");
    b.h.StepSeconds(1.2);
    // 1.2 s into a 3 s video about 1.8 s remain, which rounds up to 2; the bar stands at 1.2 / 3 =
    // 0.4, and the tolerance absorbs the extra frames stepped.
    EXPECT_EQ(b.Countdown(), "Reward in 2 s");
    EXPECT_NEAR(b.overlay->advertProgress->fillAmount(), 0.4f, 0.02f);
    // The video plays while the game's time stands still.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    glm::vec2 ballAt = b.overlay->videoBall->GetComponent<RectTransform>()->anchoredPosition;
    b.h.StepSeconds(0.3);
    EXPECT_NE(b.overlay->videoBall->GetComponent<RectTransform>()->anchoredPosition, ballAt);

    // The 5 s limit leaves room for the rest of the 3 s video, of which about 1.5 s have played.
    ASSERT_TRUE(b.h.StepUntil([&b] { return !b.ads->IsAdvertOpen(); }, 5));
    b.h.Step();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(b.closedEarly, 0);
    EXPECT_FALSE(b.overlay->IsAdvertShown());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(AdvertOverlay, TheCloseButtonWaitsForItsDelayAndForfeitsTheReward) {
    Booted b;
    // A 5 s video whose close button appears after 2 s: at 1.9 s the advert is still up, and at
    // about 2.1 s the button can be tapped with almost 3 s left to play.
    b.ads->SetShowTimes(5, 2);
    int paid = 0;
    GameManager::gm->ShowRV([&paid] { ++paid; }, "Revive");
    b.h.Step();
    EXPECT_FALSE(b.h.Tap("advertCloseButton"));  // not there yet
    b.h.StepSeconds(1.9);
    EXPECT_TRUE(b.ads->IsAdvertOpen());
    b.h.StepSeconds(0.2);
    ASSERT_TRUE(b.h.Tap("advertCloseButton"));
    EXPECT_FALSE(b.ads->IsAdvertOpen());
    EXPECT_FALSE(b.overlay->IsAdvertShown());
    EXPECT_EQ(b.closedEarly, 1);
    EXPECT_TRUE(Log::Contains("rewarded_video \"Revive\" early; no reward"));
    // Runs past the moment the full 5 s would have ended, when a reward still pending would be
    // paid.
    b.h.StepSeconds(5);  // nothing pays later either
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(AdvertOverlay, EachKindHasItsTitleAndCountdownWording) {
    struct Case {
        AdKind kind;
        const char* title;
        const char* countdown;
    } cases[] = {{AdKind::RewardedVideo, "Rewarded video", "Reward in 3 s"},
                 {AdKind::HighValueRewardedVideo, "Rewarded video", "Reward in 3 s"},
                 {AdKind::Interstitial, "Interstitial", "Ends in 3 s"},
                 {AdKind::HighValueInterstitial, "Interstitial", "Ends in 3 s"}};
    Booted b;
    for (const Case& c : cases) {
        SCOPED_TRACE(Ads::KindName(c.kind));
        // A kind may still be loading when its turn comes; if the wait runs out, the `Show`
        // assertion below reports it.
        b.h.StepUntil([&] { return b.ads->IsAvailable(c.kind); }, 5);
        ASSERT_TRUE(b.ads->Show(c.kind, "test"));
        b.h.Step();
        EXPECT_EQ(b.overlay->advertTitle->PlainText(), c.title);
        EXPECT_EQ(b.Countdown(), c.countdown);
        EXPECT_TRUE(b.h.Tap("advertCloseButton"));
        EXPECT_FALSE(b.ads->IsAdvertOpen());
    }
    // One early close per case, since each advert is closed after a single step of its 3 s.
    EXPECT_EQ(b.closedEarly, 4);
}

TEST(AdvertOverlay, TouchesDuringAnAdvertReachNothingUnderneath) {
    Booted b;
    // A game button over the whole screen, on the game's top canvas order.
    RectTransform* canvas = UI::CreateCanvas("testCanvas", 40);
    Button* button = uibuild::MakeButton("testGameButton", canvas, {1080, 1920}, {1, 1, 1, 0.1f}, "", {0.5f, 0.5f},
                                         {0, 0});
    int pressed = 0;
    // Counts presses that reach the game; it has to stay 0 until the advert is gone.
    button->onClick.Add([&pressed] { ++pressed; });
    ASSERT_TRUE(b.h.IsShown("startPanel"));

    ASSERT_TRUE(b.ads->ShowInterstitial("test"));
    b.h.Step();
    // The harness will not press what the advert covers; a finger would, and
    // the advert takes it.
    EXPECT_NONFATAL_FAILURE(b.h.Tap("testGameButton"), "is covered by 'AdvertOverlay/");
    // Raw screen touches skip the harness's cover check; they land in the middle and near both
    // ends of the screen's height.
    b.h.TapScreen(0.5f, 0.5f);
    b.h.TapScreen(0.5f, 0.9f);
    b.h.TapScreen(0.5f, 0.05f);
    EXPECT_TRUE(b.h.Tap("advertCloseButton"));
    // Gives a touch that leaked through a few frames to take effect before the checks.
    b.h.Step(3);
    // Neither the button nor the level's start-on-touch heard a thing.
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(b.h.IsShown("startPanel"));

    // Without an advert the same tap lands.
    EXPECT_TRUE(b.h.Tap("testGameButton"));
    // Shows the button was live all along, so the 0 above came from the advert and not from a dead
    // button.
    EXPECT_EQ(pressed, 1);
}

TEST(AdvertOverlay, TheBannerStripFollowsTheBannerAndStepsAsideForAFullScreenAdvert) {
    Booted b;
    ASSERT_TRUE(b.ads->IsBannerVisible());  // the controller shows it once loaded
    EXPECT_TRUE(b.overlay->IsBannerShown());
    b.ads->HideBanner();
    b.h.Step();
    EXPECT_FALSE(b.overlay->IsBannerShown());
    b.ads->ShowBanner();
    b.h.Step();
    EXPECT_TRUE(b.overlay->IsBannerShown());

    ASSERT_TRUE(b.ads->ShowRewardedVideo("test"));
    b.h.Step();
    // Nobody called `HideBanner` here: the strip gives way to the video by itself and returns once
    // it closes.
    EXPECT_FALSE(b.overlay->IsBannerShown());
    b.h.StepUntil([&b] { return !b.ads->IsAdvertOpen(); }, 5);
    b.h.Step();
    EXPECT_TRUE(b.overlay->IsBannerShown());
    // The strip takes the touches that land on it.
    EXPECT_TRUE(b.h.Tap("advertBanner"));
    EXPECT_TRUE(b.h.IsShown("startPanel"));
}

// The text functions are static, so this test needs no booted game.
TEST(AdvertOverlay, CountdownAndClockTexts) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float remaining;
        const char* text;
    } cases[] = {{3.0f, "Reward in 3 s"}, {2.01f, "Reward in 3 s"}, {0.2f, "Reward in 1 s"},
                 {0.0f, "Reward in 0 s"}, {-4.0f, "Reward in 0 s"}, {nan, "Reward in 0 s"}};
    // Part seconds round up, so 2.01 reads 3 and 0.2 still reads 1; 0 appears only with no time
    // left, and negative or NaN input also gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(AdvertOverlay::CountdownText(AdKind::RewardedVideo, c.remaining), c.text) << c.remaining;
    EXPECT_EQ(AdvertOverlay::CountdownText(AdKind::Interstitial, 14.5f), "Ends in 15 s");
    // The first time drops its fraction, 65.7 s giving 1:05, while 89.5 s goes up to 90 s and
    // gives 1:30.
    EXPECT_EQ(AdvertOverlay::TimeText(65.7f, 89.5f), "1:05 / 1:30");
    EXPECT_EQ(AdvertOverlay::TimeText(nan, 3.0f), "0:00 / 0:03");
}
