// The game's screens in a right-to-left language: every label beside its
// icon, every corner button and panel side swaps, and nothing else moves.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {

// Shown or not: a screen still closed is laid out all the same.
RectTransform* Element(const std::string& name) {
    for (const auto& scene : Engine::current->scenes().loadedScenes())
        for (GameObject* root : scene->GetRootGameObjects())
            for (RectTransform* rt : root->GetComponentsInChildren<RectTransform>(true))
                if (rt->gameObject()->name == name) return rt;
    return nullptr;
}

float CentreX(const RectTransform* rt) {
    auto c = rt->GetWorldCorners();
    return (c[0].x + c[2].x) / 2;
}

}  // namespace

TEST(RightToLeftLayout, LabelsBesideIconsCornerButtonsAndPanelsSwapSidesInHebrewOnly) {
    // Each pair is `left` then `right` as laid out in English.
    const struct {
        const char* screen;
        const char* left;
        const char* right;
    } pairs[] = {
        {"coin counter", "coinCounterIcon", "coinCounterText"},
        {"gem counter", "gemCounterIcon", "gemCounterText"},
        {"home corners", "dailyRewardButton", "settingsButton"},
        {"upgrade cards", "sizeUpgrade", "powerUpgrade"},
        {"upgrade video price", "sizeUpgradeAdVideo", "sizeUpgradeAdText"},
        {"settings row", "soundToggleLabel", "soundToggle"},
        {"weapon shop header", "weaponShopGemBalanceBack", "weaponShopCloseButton"},
        {"result skin progress", "skinIcon", "currentSkinFillLabel"},
    };
    for (const char* lang : {"en", "he"}) {
        SCOPED_TRACE(lang);
        HarnessOptions o;
        o.lang = lang;
        GameHarness h(o);
        // A player some levels in, with this level's boss offer already declined.
        h.PresetSave({{"level", {{"int", 5}}},
                      {"Level0", {{"int", 1}}},
                      {"Onboarding", {{"int", 3}}},
                      {"IsFirstLaunch", {{"int", 0}}},
                      {"CurrentBossLevel", {{"int", 5}}},
                      {"BossLevelActive", {{"int", 0}}}});
        ASSERT_TRUE(h.BootToStartScreen());
        const bool rtl = std::string(lang) == "he";
        for (const auto& p : pairs) {
            SCOPED_TRACE(p.screen);
            RectTransform* left = Element(p.left);
            RectTransform* right = Element(p.right);
            ASSERT_TRUE(left && right);
            if (rtl)
                EXPECT_GT(CentreX(left), CentreX(right));
            else
                EXPECT_LT(CentreX(left), CentreX(right));
        }
        // The settings card slides in from the side a line starts on.
        ASSERT_TRUE(h.Tap("settingsButton"));
        h.StepSeconds(0.6);
        RectTransform* card = Element("settingsPanel");
        ASSERT_TRUE(h.IsShown("settingsPanel"));
        EXPECT_EQ(CentreX(card) > CentreX(Element("settingsMenu")), rtl);
        // A counter's number keeps to the counter's outer end.
        auto* coins = Element("coinCounterText")->GetComponent<gp::Text>();
        EXPECT_EQ(coins->shownAlignment(), rtl ? TextAlignment::Left : TextAlignment::Right);
    }
}
