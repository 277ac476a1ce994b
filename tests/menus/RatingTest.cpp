// The rating popup's counts and its hold on the end-of-level interstitial.
#include <gtest/gtest.h>

#include "menus/RatingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "services/SaveManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {

bool Shown(RatingManager* r) {
    return r->_ratingPanel && r->_ratingPanel->activeSelf();
}

void Win(RatingManager* r) {
    r->IncrementLevel();
    r->CheckForRating();
}

}  // namespace

TEST(Rating, DueAfterTheTunedWinsAgainAfterADeclineNeverAfterRating) {
    GameHarness h;
    // Past the tutorial, whose screen covers the home screen.
    h.PresetSave({{"RatingLevelsCompleted", {{"int", 7}}}, {"level", {{"int", 1}}}, {"Level0", {{"int", 1}}}});
    ASSERT_TRUE(h.BootToStartScreen());
    RatingManager* r = RatingManager::Instance;
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(SaveManager::KeyExists(RatingManager::KEY_OLD_LEVELS_COMPLETED));
    EXPECT_TRUE(r->_isFirstLaunch);
    EXPECT_EQ(r->currentLevelDelay, 0);  // counted per app run, not carried over

    // First launch, delays 2: the interstitial is held back at the end of the
    // level after which the popup will be due, and only then.
    EXPECT_TRUE(r->CanShowInterstitial());
    Win(r);
    EXPECT_FALSE(Shown(r));
    EXPECT_FALSE(r->CanShowInterstitial());
    Win(r);
    EXPECT_TRUE(Shown(r));
    EXPECT_EQ(r->currentLevelDelay, 0);
    h.StepSeconds(0.3);  // it pops in
    EXPECT_TRUE(h.IsShown("rateUsButton"));
    ASSERT_TRUE(h.Tap("ratingNoThanksButton"));
    h.StepSeconds(0.5);
    EXPECT_FALSE(Shown(r));

    Win(r);
    EXPECT_FALSE(Shown(r));
    Win(r);
    EXPECT_TRUE(Shown(r));
    h.StepSeconds(0.3);
    Log::ClearCaptured();
    ASSERT_TRUE(h.Tap("rateUsButton"));
    h.StepSeconds(0.5);
    EXPECT_FALSE(Shown(r));
    EXPECT_EQ(SaveManager::LoadInt(RatingManager::KEY_STORE_RATING, 0), 1);
    bool prompted = false;
    for (const std::string& l : Log::Captured())
        prompted = prompted || l.find("Store rating prompt") != std::string::npos;
    EXPECT_TRUE(prompted);

    // Rated: never again, not even when asked directly.
    r->ShowRatingPopup();
    for (int i = 0; i < 5; ++i) Win(r);
    EXPECT_FALSE(Shown(r));
}

TEST(Rating, TheFirstLaunchEndsAtTheFirstPauseAndLaterLaunchesUseTheSessionDelay) {
    HarnessOptions o;
    o.tuning = {{"I_RATING_LAUNCH_FIRST_LEVEL_DELAY", 1}, {"I_RATING_SESSION_FIRST_LEVEL_DELAY", 3}};
    GameHarness h(o);
    ASSERT_TRUE(h.BootToStartScreen());
    RatingManager* r = RatingManager::Instance;
    EXPECT_EQ(r->Target(), 1);
    h.game().Pause(true);
    h.game().Pause(false);
    EXPECT_EQ(SaveManager::LoadInt(RatingManager::KEY_STORE_RATING_FIRST_LAUNCH, 1), 0);
    EXPECT_EQ(r->Target(), 1);  // this run keeps its first-launch target

    ASSERT_TRUE(h.BootToStartScreen());
    r = RatingManager::Instance;
    EXPECT_FALSE(r->_isFirstLaunch);
    EXPECT_EQ(r->Target(), 3);
    Win(r);
    Win(r);
    EXPECT_FALSE(Shown(r));
    Win(r);
    EXPECT_TRUE(Shown(r));
}
