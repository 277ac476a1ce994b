// The footer menu through the real game: its tabs open the shops, the locked
// tab only shakes, and the time per tab is reported when focus goes.
#include <gtest/gtest.h>

#include <string>

#include "economy/ShopManager.h"
#include "menus/FooterMenuManager.h"
#include "platform/ui/ScreenStack.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
// Each saved value is wrapped in an object that names its type, so 2 becomes {"int": 2}.
nlohmann::json Int(int v) {
    return {{"int", v}};
}
// Returns null when the start screen does not come within its limit, so callers assert the result
// before using it.
GameManager* BootAt(GameHarness& h) {
    h.PresetSave({{"level", Int(2)},
                  {"Level0", Int(1)},
                  {"IsFirstLaunch", Int(0)},
                  {"GameSessions", Int(10)},
                  {"Onboarding", Int(3)},
                  {"UnlockPlays", Int(3)}});
    h.Boot();
    if (!h.StepUntil([&h] { return h.AtStartScreen(); }, 5)) return nullptr;
    // Closes whatever screens lie over the start screen, with time to settle before and after each
    // Back. The loop ends as soon as the stack is empty and gives up after five, so a screen that
    // keeps returning cannot hang the test.
    for (int i = 0; i < 5 && ScreenStack::Top(); ++i) {
        h.StepSeconds(2);
        ScreenStack::Back();
        h.StepSeconds(0.5);
    }
    h.StepSeconds(1.2);  // the tabs rise into place
    return GameManager::gm;
}
// Counts whole names, not prefixes: "FooterMenu:TimeSpent:HoleSkins" does not count for a shorter
// name.
size_t Count(GameHarness& h, const std::string& name) {
    size_t n = 0;
    for (const std::string& e : h.EventNames()) n += e == name;
    return n;
}
}  // namespace

TEST(FooterMenu, TabsOpenTheShopsAndTheLockedTabOnlyShakes) {
    HarnessOptions o;
    // The tuning goes into the options before the harness is built, so the bar is on from boot.
    o.tuning = {{"B_FOOTER_MENU", true}};
    GameHarness h(o);
    GameManager* gm = BootAt(h);
    ASSERT_NE(gm, nullptr);
    FooterMenuManager* footer = FooterMenuManager::instance;
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(h.IsShown("footerMenu"));
    EXPECT_TRUE(footer->inMenu);
    EXPECT_EQ(footer->currentMenuState, MenuState::Home);
    EXPECT_FALSE(h.IsShown("holeSkinShop")) << "the bar takes the shop button's place";

    ASSERT_TRUE(h.Tap("footerSkinsButton"));
    h.StepSeconds(0.5);
    EXPECT_TRUE(gm->shopManager->IsOpen());
    EXPECT_EQ(footer->currentMenuState, MenuState::Skins);
    EXPECT_EQ(Count(h, "FooterMenu:HoleSkinsPressed"), 1u);
    EXPECT_TRUE(h.IsShown("footerMenu")) << "the bar stays over the shop";

    // The total is compared, so an event of any name sent during the locked tap fails the check.
    const size_t events = h.EventNames().size();
    ASSERT_TRUE(h.Tap("footerLockedButton"));
    h.StepSeconds(0.4);
    EXPECT_EQ(h.EventNames().size(), events) << "a locked tab sends nothing";
    EXPECT_EQ(footer->currentMenuState, MenuState::Skins);

    ASSERT_TRUE(h.Tap("footerHomeButton"));
    h.StepSeconds(0.5);
    EXPECT_FALSE(gm->shopManager->IsOpen());
    EXPECT_EQ(Count(h, "FooterMenu:HomePressed"), 1u);

    // Time per tab: the states are 1..3, their timers 0..2.
    footer->OnApplicationFocus(false);
    // The skins tab was open for the 0.5 and 0.4 seconds stepped above, so the check for more than
    // 0.4 below leaves room for frame rounding.
    EXPECT_EQ(Count(h, "FooterMenu:TimeSpent:HoleSkins"), 1u);
    const AnalyticsEvent* skins = h.FindEvent("FooterMenu:TimeSpent:HoleSkins");
    ASSERT_NE(skins, nullptr);
    EXPECT_GT(skins->value.value_or(0), 0.4);
    // Reporting also clears the timer, so the same time is not sent twice.
    EXPECT_EQ(footer->inMenuTimer, 0.0f);

    // Play hides the bar; its time goes to gameplay.
    gm->Play();
    h.StepSeconds(0.5);
    EXPECT_FALSE(h.IsShown("footerMenu"));
    EXPECT_FALSE(footer->inMenu);
    // Half a second was stepped since Play; the lower bound allows for a late start of the count.
    EXPECT_GT(footer->inGameplayTimer, 0.3f);
}

TEST(FooterMenu, OffByDefaultSendsNothing) {
    GameHarness h;
    GameManager* gm = BootAt(h);
    ASSERT_NE(gm, nullptr);
    EXPECT_FALSE(h.IsShown("footerMenu"));
    EXPECT_TRUE(h.IsShown("holeSkinShop"));
    // The manager exists even with the bar off, and losing focus is the moment it would report, so
    // the silence is tested there.
    FooterMenuManager::instance->OnApplicationFocus(false);
    for (const std::string& e : h.EventNames()) EXPECT_EQ(e.rfind("FooterMenu:", 0), std::string::npos) << e;
}
