// The playable tutorial's demonstration on a fresh install: the loop, its
// bar and "+" texts, and the hand under the finger.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hole/Tutorial.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"

using namespace gp;

TEST(TutorialDemo, EachRoundAddsOnePerWeaponAndThreeForTheLastThenStartsAgain) {
    GameHarness h;
    ASSERT_TRUE(h.BootToStartScreen());
    EXPECT_FALSE(h.IsShown("_tutorialCanvas"));
    ASSERT_TRUE(h.Tap("firstTutorialOkayButton"));
    ASSERT_TRUE(h.StepUntil([&h] { return h.IsShown("_tutorialCanvas"); }, 2));
    GameObject* canvas = h.Find("_tutorialCanvas");
    ASSERT_NE(canvas, nullptr);
    Tutorial* demo = canvas->GetComponent<Tutorial>();
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(h.Text("tutorialDemoBarText"), "0");
    // The first two weapons add one each with a "+1"; the last of the row "+3".
    std::vector<std::string> texts;
    auto seen = [&] {
        for (Text* t : canvas->GetComponentsInChildren<Text>(true))
            if (t->gameObject()->name == "tutorialDemoPlusCopy" &&
                std::find(texts.begin(), texts.end(), t->text) == texts.end())
                texts.push_back(t->text);
    };
    ASSERT_TRUE(h.StepUntil(
        [&] {
            seen();
            return h.Text("tutorialDemoBarText") == "5";
        },
        5));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"+1", "+3"}));
    EXPECT_EQ(demo->index, 0) << "a full round starts the count again";
    // The round ends, everything is put back and the loop begins again.
    ASSERT_TRUE(h.StepUntil([&h] { return h.Text("tutorialDemoBarText") == "0"; }, 3));
    ASSERT_TRUE(h.StepUntil([&h] { return h.Text("tutorialDemoBarText") == "1"; }, 4));
    EXPECT_NE(h.Find("tutorialDemoPlusCopy"), nullptr);
}
