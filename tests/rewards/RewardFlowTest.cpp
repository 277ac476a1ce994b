// The result screen, the multiplier bar and the coin pay-out, through the real game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "boss/BossBattle.h"
#include "economy/CurrencyManager.h"
#include "economy/CurrencyRVPopup.h"
#include "hole/PlayerController.h"
#include "march/EolManager.h"
#include "platform/core/GameObject.h"
#include "platform/publisher/Ads.h"
#include "platform/storage/SaveFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "rewards/RewardMultiplier.h"
#include "rewards/WinPanel.h"
#include "services/RVLoadingOverlay.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
int64_t Coins(GameHarness& h) {
    auto s = h.Save().GetString("CoinsOwned");
    return s ? std::stoll(*s) : 0;
}
double PaidCoins(GameHarness& h) {
    double sum = 0;
    for (const AnalyticsEvent& e : h.Events())
        if (e.type == "resource" && e.fields["currency"] == "Coins" && e.fields["itemType"] == "Reward")
            sum += e.fields["amount"].get<double>();
    return sum;
}
double SpentCoins(GameHarness& h) {
    double sum = 0;
    for (const AnalyticsEvent& e : h.Events())
        if (e.type == "resource" && e.fields["currency"] == "Coins" && e.fields["flow"] == "Sink")
            sum += e.fields["amount"].get<double>();
    return sum;
}
std::vector<int> Levels(GameHarness& h, const std::string& type) {
    std::vector<int> out;
    for (const AnalyticsEvent& e : h.Events())
        if (e.type == type) out.push_back(e.fields["level"].get<int>());
    return out;
}
int Count(GameHarness& h, const std::string& type) {
    int n = 0;
    for (const AnalyticsEvent& e : h.Events()) n += e.type == type;
    return n;
}
// The coins the result screen says this run earned ("+ 800").
int64_t ShownCoins(GameHarness& h) {
    std::string t = h.Text("moneyEarnedText");
    size_t digit = t.find_first_of("0123456789");
    return digit == std::string::npos ? -1 : std::stoll(t.substr(digit));
}
bool Active(GameHarness& h, const std::string& name) {
    GameObject* g = h.Find(name);
    return g && g->activeInHierarchy();
}

// Level 2 (stored 1) played without steering: the run reaches `share` of its
// target and ends lost when the timer runs out; the multiplier bar is up.
void LoseLevelAt(GameHarness& h, float share) {
    h.PresetSave({{"level", {{"int", 1}}}, {"Level0", {{"int", 1}}}, {"Onboarding", {{"int", 3}}}});
    ASSERT_TRUE(h.BootToStartScreen());
    GameManager* gm = GameManager::gm;
    // Decline the boss claim, as a player would first, then start the run.
    ASSERT_TRUE(h.StepUntil([&] { return h.IsShown("bossLevelnoThanksButton"); }, 10));
    ASSERT_TRUE(h.Tap("bossLevelnoThanksButton"));
    ASSERT_TRUE(h.StepUntil([&] { return !h.IsShown("bossLevelClaimPanel"); }, 5));
    h.TapScreen(0.5f, 0.4f);
    ASSERT_FALSE(h.IsShown("startPanel"));
    gm->pc->totalPower = share * static_cast<float>(gm->run.powerRequiredForThisLevel);
    // The unclaimed level ends in the march, which starts on a touch.
    ASSERT_TRUE(h.StepUntil(
        [gm] { return gm->winPanel->presentationDone || (gm->eolManager && gm->eolManager->_canPlayerMove); }, 90));
    if (!gm->winPanel->presentationDone) h.TapScreen(0.5f, 0.55f);
    ASSERT_TRUE(h.StepUntil([gm] { return gm->winPanel->presentationDone; }, 90));
}
}  // namespace

TEST(RewardFlow, BotPlaysTutorialTwoLevelsAndTheBonusLevelInOneRun) {
    HarnessOptions o;
    o.bot = true;
    GameHarness h(o);
    h.Boot();
    // Stored levels 0 (tutorial), 1, 2 and the bonus level 3, each scene
    // reload starting from the save the last one wrote.
    ASSERT_TRUE(h.StepUntil([&] { return Levels(h, "level_completed").size() >= 4; }, 260));
    h.StepSeconds(6);  // the bonus reward lands
    const std::vector<int> started = Levels(h, "level_started");
    ASSERT_GE(started.size(), 4u);
    EXPECT_EQ(std::vector<int>(started.begin(), started.begin() + 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(h.FindEvent("Rank:4:True:Bonus"));
    EXPECT_EQ(Count(h, "level_failed"), 0);
    EXPECT_EQ(h.Save().GetInt("level").value_or(0), 4);  // advances on wins only
    // Every paid reward is in the balance, less what the bot spent on upgrades.
    EXPECT_GT(SpentCoins(h), 0);
    const double expected = PaidCoins(h) - SpentCoins(h);
    EXPECT_EQ(static_cast<double>(Coins(h)), expected);
    h.Relaunch();
    EXPECT_EQ(static_cast<double>(Coins(h)), expected);
}

TEST(RewardFlow, WithNoFillTheBotIsNeverPaidForAVideo) {
    HarnessOptions o;
    o.bot = true;
    o.adsFill = false;
    GameHarness h(o);
    h.Boot();
    ASSERT_TRUE(h.StepUntil([&] { return Levels(h, "level_completed").size() >= 3; }, 260));
    h.StepSeconds(5);
    int basic = 0;
    for (const AnalyticsEvent& e : h.Events()) {
        if (e.type != "resource" || e.fields["flow"] != "Source") continue;
        // Level pay-outs and free prizes only: nothing a video pays for.
        EXPECT_NE(e.fields["itemId"], "Multiplier") << e.fields.dump();
        basic += e.fields["itemId"] == "Basic";
    }
    EXPECT_GE(basic, 3);
    EXPECT_FALSE(h.FindEvent("RV_watched"));
    // The boss offer was declined, so level 1 marched.
    EXPECT_EQ(h.Save().GetInt("BossLevelActive").value_or(0), 0);
    EXPECT_EQ(static_cast<double>(Coins(h)), PaidCoins(h) - SpentCoins(h));
}

TEST(RewardFlow, LostLevelCountsAnAttemptAndPaysItsShareOfTheTableEntry) {
    HarnessOptions o;
    o.adsFill = false;
    GameHarness h(o);
    LoseLevelAt(h, 0.37f);
    GameManager* gm = GameManager::gm;
    EXPECT_EQ(h.Save().GetInt("LevelAttempts").value_or(1), 2);
    EXPECT_EQ(h.Save().GetInt("level").value_or(0), 1);
    int entry = gm->rewardsList[static_cast<size_t>(gm->levelManager->levelIndex - 1)];
    // The march's multiplier decides the share of the table entry.
    ASSERT_TRUE(h.StepUntil([&] { return h.IsShown("moneyEarnedText"); }, 3));
    EXPECT_EQ(ShownCoins(h), std::nearbyint(gm->run.percentCompleted * static_cast<float>(entry)));

    int64_t before = Coins(h);
    ASSERT_TRUE(h.StepUntil([&] { return Active(h, "noThanksButton"); }, 3));
    const int64_t shown = ShownCoins(h);
    ASSERT_TRUE(h.Tap("noThanksButton"));
    h.StepSeconds(1);  // paid 0.5 s after the tap, before the reload
    EXPECT_EQ(Coins(h) - before, shown);
    // The same level comes back as its second attempt.
    Ref<GameManager> old(gm);
    ASSERT_TRUE(h.StepUntil([&] { return !old.get() && h.AtStartScreen(); }, 10));
    EXPECT_EQ(h.Save().GetInt("level"), 1);
    EXPECT_EQ(h.Text("levelLabel"), "LEVEL 2");
    EXPECT_EQ(h.Save().GetInt("LevelAttempts"), 2);
    EXPECT_EQ(h.Text("levelAttemptLabel"), "ATTEMPT: 2");
}

TEST(RewardFlow, WithNoFillTheClaimShowsItsCoverAndNeverPays) {
    HarnessOptions o;
    o.adsFill = false;
    GameHarness h(o);
    LoseLevelAt(h, 0.5f);
    GameManager* gm = GameManager::gm;
    int64_t before = Coins(h);
    EXPECT_TRUE(Active(h, "claimButtonLoading"));
    ASSERT_TRUE(h.Tap("claimButton"));
    h.StepSeconds(1);
    EXPECT_TRUE(Active(h, "claimButtonLoading"));
    EXPECT_FALSE(gm->currentRvCallback);
    EXPECT_EQ(Coins(h), before);
    // A video that arrives later does not pay the dropped request.
    Ads::current->SetFill(AdFill::Fill);
    h.StepSeconds(15);
    EXPECT_FALSE(Active(h, "claimButtonLoading"));
    EXPECT_EQ(Coins(h), before);
    EXPECT_FALSE(gm->winPanel->rewardMultiplier->Granted());
}

TEST(RewardFlow, WithFillTheClaimPaysTheMultipliedReward) {
    GameHarness h;
    LoseLevelAt(h, 0.5f);
    GameManager* gm = GameManager::gm;
    RewardMultiplier* bar = gm->winPanel->rewardMultiplier.get();
    int64_t before = Coins(h);
    ASSERT_TRUE(h.Tap("claimButton"));
    h.Step(2);
    ASSERT_TRUE(Ads::current->IsAdvertOpen());
    float m = bar->multiplierValue;
    EXPECT_GT(m, 1.0f);
    ASSERT_TRUE(h.StepUntil([&] { return Coins(h) != before; }, 10));
    EXPECT_EQ(Coins(h) - before, RewardMultiplier::CoinsFor(m, bar->baseCoinsEarned));
    const AnalyticsEvent* paid = nullptr;
    for (const AnalyticsEvent& e : h.Events())
        if (e.type == "resource" && e.fields["itemId"] == "Multiplier") paid = &e;
    ASSERT_NE(paid, nullptr);
    EXPECT_EQ(paid->fields["amount"].get<double>(), static_cast<double>(Coins(h) - before));
}

TEST(RewardFlow, QuittingWhileCoinsFlyKeepsTheWholeBurst) {
    GameHarness h;
    ASSERT_TRUE(h.BootToStartScreen());
    CurrencyManager* coins = GameManager::gm->coinManager.get();
    int64_t before = Coins(h);
    coins->SpawnCoins2D(glm::vec3(0), 45);
    h.Step(3);
    EXPECT_EQ(coins->FlyingObjects(), 20);
    EXPECT_EQ(Coins(h), before + 45) << "credited at once";
    EXPECT_EQ(coins->DisplayedCurrency(), before);  // the counter (hidden on the tutorial) waits for the coins
    h.Relaunch();
    EXPECT_EQ(Coins(h), before + 45);
}

// On the result screen the pay-out flies on the screen's own layer, in front
// of its panel, into the screen's wallet, whose figure counts up landing by
// landing with the HUD's; elsewhere the coins fly to the HUD's counter.
TEST(RewardFlow, OnTheResultScreenTheBurstFliesInFrontOfThePanelIntoItsWallet) {
    HarnessOptions o;
    o.adsFill = false;
    GameHarness h(o);
    LoseLevelAt(h, 0.37f);
    GameManager* gm = GameManager::gm;
    CurrencyManager* coins = gm->coinManager.get();
    GameObject* card = gm->winPanel->panel.get();
    ASSERT_TRUE(h.StepUntil([&] { return Active(h, "noThanksButton"); }, 3));
    ASSERT_TRUE(h.IsShown("resultCoinWallet"));
    const int64_t before = coins->DisplayedCurrency();
    EXPECT_EQ(h.Text("resultCoinWalletText"), std::to_string(before));
    ASSERT_TRUE(h.Tap("noThanksButton"));
    ASSERT_TRUE(h.StepUntil([&] { return coins->FlyingObjects() > 0; }, 2));
    const int dial = card->transform.Find("rewardMultiplier")->GetSiblingIndex();
    int flying = 0;
    for (Transform* c : card->transform.children())
        if (c->gameObject()->name == "coinManager_flying") {
            ++flying;
            EXPECT_GT(c->GetSiblingIndex(), dial) << "drawn after the panel's parts";
        }
    EXPECT_EQ(flying, coins->FlyingObjects());
    std::vector<int64_t> shown{before};
    ASSERT_TRUE(h.StepUntil(
        [&] {
            const int64_t now = std::stoll(h.Text("resultCoinWalletText"));
            EXPECT_EQ(h.Text("coinCounterText"), h.Text("resultCoinWalletText"));
            if (now != shown.back()) shown.push_back(now);
            return coins->FlyingObjects() == 0;
        },
        3));
    EXPECT_GE(shown.size(), 4u) << "counts up as the coins land";
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), Coins(h));

    Ref<GameManager> old(gm);
    ASSERT_TRUE(h.StepUntil([&] { return !old.get() && h.AtStartScreen(); }, 10));
    GameManager::gm->coinManager->SpawnCoins2D(glm::vec3(0), 5);
    h.Step();
    GameObject* one = h.Find("coinManager_flying");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->transform.parent()->gameObject()->name, "LevelCanvas");
}

TEST(CurrencyBurst, SplitsTheValueOverAtMostTheMaximumOfObjects) {
    struct Case {
        int64_t value;
        int max, count;
        int64_t amount, remainder;
    } cases[] = {{20, 20, 20, 1, 0}, {7, 20, 7, 1, 0}, {21, 20, 20, 1, 1}, {45, 20, 20, 2, 5}, {0, 20, 0, 1, 0},
                 {-5, 20, 0, 1, 0}, {5000000000LL, 20, 20, 250000000, 0}};
    for (const Case& c : cases) {
        auto s = CurrencyManager::SplitBurst(c.value, c.max);
        EXPECT_EQ(s.count, c.count) << c.value;
        if (s.count == 0) continue;
        EXPECT_EQ(s.amount, c.amount) << c.value;
        EXPECT_EQ(s.remainder, c.remainder) << c.value;
        EXPECT_EQ(s.amount * s.count + s.remainder, c.value);
    }
}

// Every button that plays a video wears the loading cover: up while no
// video is ready, gone once one is.
TEST(RewardFlow, EveryVideoButtonHasItsLoadingCover) {
    HarnessOptions o;
    o.adsFill = false;
    GameHarness h(o);
    h.PresetSave({{"level", {{"int", 1}}}, {"Level0", {{"int", 1}}}, {"Onboarding", {{"int", 3}}}});
    ASSERT_TRUE(h.BootToStartScreen());
    h.StepSeconds(2);
    GameManager* gm = GameManager::gm;
    GameObject* watch = nullptr;
    if (CurrencyRVPopup* p = gm->gemRVPopup.get())
        for (Button* b : p->gameObject()->GetComponentsInChildren<Button>(true))
            if (b->gameObject()->name == "gemRVPopupWatchButton") watch = b->gameObject();
    GameObject* trial = nullptr;
    if (GameObject* panel = gm->trialSkinOffer.trialHoleSkinClaimPanel.get())
        for (Button* b : panel->GetComponentsInChildren<Button>(true))
            if (b->gameObject()->name == "trialHoleSkinClaimButton") trial = b->gameObject();
    GameObject* boss = nullptr;
    if (GameObject* panel = gm->bossOffer.bossLevelClaimPanel.get())
        for (Button* b : panel->GetComponentsInChildren<Button>(true))
            if (b->gameObject()->name == "bossLevelClaimButton") boss = b->gameObject();
    const std::pair<const char*, GameObject*> buttons[] = {
        {"multiplier claim", gm->winPanel->rewardMultiplier->claimButton.get()},
        {"boss offer", boss},
        {"march weapon claim", gm->eolManager->weaponRvButton.get()},
        {"boss weapon claim", gm->bossBattleManager->_weaponRvClaimButton.get()},
        {"keep the trial skin", trial},
        {"home-screen gems", gm->startScreen.homescreenGemRVButton.get()},
        {"end-screen skin claim", gm->winPanel->skinClaimButton.get()},
        {"gems popup", watch},
    };
    auto covered = [](GameObject* b) {
        RVLoadingOverlay* o = b->GetComponent<RVLoadingOverlay>();
        if (!o || !o->_loadingOverlay) return -1;
        o->CheckIfRVIsAvailable();
        return o->_loadingOverlay->activeSelf() ? 1 : 0;
    };
    for (const auto& [what, b] : buttons) {
        ASSERT_NE(b, nullptr) << what;
        EXPECT_EQ(covered(b), 1) << what << " without a cover while no video is ready";
    }
    Ads::current->SetFill(AdFill::Fill);
    h.StepSeconds(12);  // a retry after the no-fill loads one
    for (const auto& [what, b] : buttons) EXPECT_EQ(covered(b), 0) << what << " still covered with a video ready";
}

namespace {
// The number in a label ("x5", "<sprite=0> 1350"); NaN when it has none.
double NumberIn(const std::string& t) {
    size_t digit = t.find_first_of("0123456789");
    return digit == std::string::npos ? std::nan("") : std::stod(t.substr(digit));
}
}  // namespace

TEST(RewardFlow, TheCoinsUnderTheDialBelongToTheSegmentUnderTheNeedle) {
    // Frequency 0 never shows the super dial after the first screen; -1 always does.
    for (bool super : {false, true}) {
        SCOPED_TRACE(super ? "super dial" : "normal dial");
        HarnessOptions o;
        o.tuning = {{"I_SUPER_COIN_MULTIPLIER_FREQUENCY", super ? -1 : 0}};
        GameHarness h(o);
        LoseLevelAt(h, 0.5f);
        RewardMultiplier* bar = GameManager::gm->winPanel->rewardMultiplier.get();
        ASSERT_EQ(bar->isSuperMultiplierActive, super);
        ASSERT_GT(bar->baseCoinsEarned, 0);
        const std::string dial = super ? "superDial" : "normalDial";
        std::vector<double> segments;
        while (GameObject* label = h.Find(dial + "Value" + std::to_string(segments.size())))
            segments.push_back(NumberIn(h.Text(label->name)));
        ASSERT_EQ(segments.size(), 5u);
        // Two full sweeps, frame by frame: segment k spans the k-th fifth of the
        // half disc from the left; the needle's angle 0 points straight up.
        const float width = 180.0f / static_cast<float>(segments.size());
        auto fromLeft = [&] {  // degrees of the half disc left of the needle
            float z = bar->hand->transform().localEulerAngles().z;
            if (z > 180) z -= 360;
            return 90.0f - z;
        };
        std::vector<bool> seen(segments.size(), false);
        for (int frame = 0; frame < 2 * 60 * 180 * 2 / RewardMultiplier::kNeedleSpeed; ++frame) {
            h.Step();
            const float at = fromLeft(), within = std::fmod(at, width);
            if (within < 2.0f || within > width - 2.0f) continue;  // on an edge, either side is fair
            const size_t k = std::min(static_cast<size_t>(at / width), segments.size() - 1);
            seen[k] = true;
            ASSERT_EQ(NumberIn(h.Text("rewardValue")), static_cast<double>(RewardMultiplier::CoinsFor(
                                                           static_cast<float>(segments[k]), bar->baseCoinsEarned)))
                << "needle " << at << " degrees from the left, over segment " << k << " (x" << segments[k]
                << "), frame " << frame;
        }
        EXPECT_EQ(seen, std::vector<bool>(segments.size(), true)) << "the needle crossed every segment";
        ASSERT_TRUE(h.StepUntil([&] { return std::fabs(std::fmod(fromLeft(), width) - width / 2) < width * 0.2f; }, 3));
        // Claimed mid-segment, the video pays what was shown.
        const double shown = NumberIn(h.Text("rewardValue"));
        const int64_t before = Coins(h);
        ASSERT_TRUE(h.Tap("claimButton"));
        ASSERT_TRUE(h.StepUntil([&] { return Coins(h) != before; }, 10));
        EXPECT_EQ(static_cast<double>(Coins(h) - before), shown);
    }
}
