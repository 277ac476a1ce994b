// The gems-for-video popup on the level's start screen, through the real game.
#include <gtest/gtest.h>

#include "economy/CurrencyManager.h"
#include "economy/CurrencyRVPopup.h"
#include "platform/core/GameObject.h"
#include "platform/publisher/Ads.h"
#include "platform/storage/SaveFile.h"
#include "platform/ui/Text.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
// Taking tuning by value lets a test write only the keys it changes as a literal; the default
// empty object changes none.
HarnessOptions Options(bool fill, nlohmann::json tuning = nlohmann::json::object()) {
    HarnessOptions o;
    o.adsFill = fill;
    o.tuning = std::move(tuning);
    return o;
}

// An ordinary level's start screen, the boss offer declined, the run not started.
struct PopupGame {
    // The save has to be in place before the boot that reads it. The checks here are EXPECT, as
    // gtest's ASSERT returns from the function and cannot be used in a constructor.
    explicit PopupGame(HarnessOptions o) : h(std::move(o)) {
        h.PresetSave({{"level", {{"int", 1}}}, {"Level0", {{"int", 1}}}, {"Onboarding", {{"int", 3}}}});
        EXPECT_TRUE(h.BootToStartScreen());
        gm = GameManager::gm;
        gm->BossLevelNoThanksClicked();
        popup = gm->gemRVPopup.get();
    }
    // Looks at the whole parent chain, so a child of a closed panel counts as inactive. An unknown
    // name also reads false, the same as a hidden object.
    bool Active(const std::string& name) const {
        GameObject* g = h.Find(name);
        return g && g->activeInHierarchy();
    }
    // The balance as saved: credited at once, before the burst lands.
    int64_t Gems() const { return std::stoll(h.Save().GetString("DiamondsOwned").value_or("0")); }

    // Declared first because members are built in this order: the two pointers below lead into the
    // game that h runs.
    GameHarness h;
    GameManager* gm = nullptr;
    CurrencyRVPopup* popup = nullptr;
};
}  // namespace

TEST(CurrencyRVPopup, OpensWithTheOfferAndClosesOnlyOnceTheCloseButtonIsShown) {
    PopupGame g(Options(true));
    ASSERT_NE(g.popup, nullptr);
    g.popup->EnableRVPopup("Skins");
    g.h.StepSeconds(0.3);
    EXPECT_TRUE(g.Active("_RVPanel"));
    // Without tuning the offer is one gem; the next test raises it to 25 through its key.
    EXPECT_EQ(g.popup->_RVPopupText->text, "<size=90>+1</size> <sprite=0>");
    EXPECT_FLOAT_EQ(g.popup->_RVPopup->transform.localScale().x, 1);
    bool suggested = false;
    for (const AnalyticsEvent& e : g.h.Events())
        suggested = suggested || (e.type == "rv_suggested" && e.fields["placement"] == "NotEnoughGemsPopup_Skins");
    EXPECT_TRUE(suggested);

    // Before the 2 s delay there is no button to press, and a stray call does nothing.
    g.h.StepSeconds(1.5);
    // Only 0.3 + 1.5 = 1.8 s have passed since opening. The steps of 0.1 and 0.4 s that follow
    // bring it to 2.3 s, past the delay.
    EXPECT_FALSE(g.h.Tap("_closeButton"));
    g.popup->CloseButtonClicked();
    g.h.StepSeconds(0.1);
    EXPECT_TRUE(g.Active("_RVPanel"));

    g.h.StepSeconds(0.4);
    ASSERT_TRUE(g.h.Tap("_closeButton"));
    g.h.StepSeconds(0.4);
    EXPECT_FALSE(g.Active("_RVPanel"));
    // activeSelf reads the button's own flag. Under a closed panel activeInHierarchy would be
    // false in any case and would prove nothing.
    EXPECT_FALSE(g.popup->_closeButton->activeSelf());
    EXPECT_TRUE(g.h.IsShown("startPanel"));  // taps on the popup never start the run

    // Opened again, its close button comes back visible and works.
    g.popup->EnableRVPopup("Weapons");
    g.h.StepSeconds(2.5);
    EXPECT_FLOAT_EQ(g.popup->_closeButton->transform.localScale().x, 1);
    ASSERT_TRUE(g.h.Tap("_closeButton"));
    g.h.StepSeconds(0.4);
    EXPECT_FALSE(g.Active("_RVPanel"));
}

TEST(CurrencyRVPopup, WatchedVideoPaysTheGemsThroughABurstAndThePopupStaysOpen) {
    PopupGame g(Options(true, {{"I_HOMESCREEN_GEMS_RV_VALUE", 25}}));
    // An advert must be ready before the tap, or the button would have nothing to play.
    ASSERT_TRUE(g.h.StepUntil([&] { return g.gm->CheckForRvOrHighValueAdAvailable(); }, 5));
    g.popup->EnableRVPopup("Weapons");
    g.h.StepSeconds(0.3);
    EXPECT_EQ(g.popup->_RVPopupText->text, "<size=90>+25</size> <sprite=0>");
    const int64_t before = g.Gems();
    ASSERT_TRUE(g.h.Tap("gemRVPopupWatchButton"));
    g.h.Step(2);
    ASSERT_TRUE(Ads::current->IsAdvertOpen());
    // The advert carries the bare placement, while the rv_suggested event adds the caller's name
    // after an underscore.
    EXPECT_EQ(Ads::current->CurrentAdvert()->placement, "NotEnoughGemsPopup");
    ASSERT_TRUE(g.h.StepUntil([&] { return g.Gems() != before; }, 10));
    EXPECT_EQ(g.Gems(), before + 25);
    EXPECT_EQ(g.h.Save().GetString("DiamondsOwned").value_or(""), std::to_string(before + 25));
    // Has to be read straight after the credit is seen, while the burst is still in the air; 1.5 s
    // later the touch blocker is gone and the counter shows the new sum.
    EXPECT_EQ(g.gm->diamondManager->FlyingObjects(), 20);  // 25 over at most 20 objects
    EXPECT_TRUE(g.Active("_touchBlocker"));

    g.h.StepSeconds(1.5);
    EXPECT_FALSE(g.Active("_touchBlocker"));
    EXPECT_TRUE(g.Active("_RVPanel"));
    EXPECT_TRUE(g.Active("gemRVPopupWatchButton"));
    EXPECT_EQ(g.h.Text("gemCounterText"), std::to_string(before + 25));
    EXPECT_TRUE(g.h.IsShown("startPanel"));
    for (const AnalyticsEvent& e : g.h.Events()) EXPECT_FALSE(e.type == "resource" && e.fields["currency"] == "Diamonds");
}

TEST(CurrencyRVPopup, WithNoFillNothingIsGrantedAndTheOfferStays) {
    PopupGame g(Options(false));
    g.popup->EnableRVPopup("Skins");
    g.h.StepSeconds(0.3);
    EXPECT_TRUE(g.Active("gemRVPopupWatchLoading"));
    const int64_t before = g.Gems();
    ASSERT_TRUE(g.h.Tap("gemRVPopupWatchButton"));
    g.h.StepSeconds(2);
    EXPECT_FALSE(Ads::current->IsAdvertOpen());
    // No callback may stay behind, or a video watched later for something else could still pay out
    // this request.
    EXPECT_FALSE(g.gm->currentRvCallback);
    EXPECT_EQ(g.Gems(), before);
    EXPECT_FALSE(g.Active("_touchBlocker"));
    EXPECT_TRUE(g.Active("_RVPanel"));
}
