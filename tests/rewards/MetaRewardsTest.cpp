// The home screen's rewards played through their screens with a set clock:
// the daily calendar, the fortune wheel and the treasure chest.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "economy/CurrencyManager.h"
#include "economy/ShopManager.h"
#include "hole/PlayerController.h"
#include "hole/Powerup.h"
#include "hole/SuckableItem.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/PrefStore.h"
#include "platform/storage/SaveFile.h"
#include "platform/text/TextTable.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/ChestRewardHandler.h"
#include "rewards/DailyRewardsHandler.h"
#include "rewards/PickerWheel.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"
#include "util/Move2DObjectToUI.h"

using namespace gp;
using namespace std::chrono_literals;

namespace {
nlohmann::json Int(int v) {
    return {{"int", v}};
}
// A returning player at `level`, past the tutorial and the onboarding.
nlohmann::json Returning(int level) {
    return {{"level", Int(level)},
            {"Level0", Int(1)},
            {"IsFirstLaunch", Int(0)},
            {"GameSessions", Int(10)},
            {"Onboarding", Int(3)},
            {"UnlockPlays", Int(3)},
            {"TutorialLevelComplete", {{"bool", true}}},
            // The boss offer of this level was answered already.
            {"CurrentBossLevel", Int(level)},
            {"BossLevelActive", Int(0)}};
}
const DateTime kStart = *DateText::ParseUtcIso("2026-12-24T20:00:00Z");

GameManager* BootAt(GameHarness& h, const nlohmann::json& save) {
    h.PresetSave(save);
    h.Boot();
    if (!h.StepUntil([&h] { return h.AtStartScreen(); }, 5)) return nullptr;
    h.Step(2);
    return GameManager::gm;
}
int64_t Coins() {
    return GameManager::gm->coinManager->GetTotalCurrencyOwned();
}
int64_t Gems() {
    return GameManager::gm->diamondManager->GetTotalCurrencyOwned();
}

// Taps a button and lets its screen settle.
void Press(GameHarness& h, const std::string& name) {
    ASSERT_TRUE(h.Tap(name)) << name;
    h.StepSeconds(0.4);
}

// A clock the test moves; the game reads it through WallClock.
struct TestClock {
    DateTime now = kStart;
    TestClock() {
        WallClock::SetNow([this] { return now; });
    }
    ~TestClock() { WallClock::SetNow(nullptr); }
};
}  // namespace

// The calendar over a table of clock steps, each measured from the start:
// one claim per 24 hours after the last claim, days in order, missed days
// skipped over, and a new round (skin days on their alternates) after day 7.
TEST(DailyRewards, ClaimsFollowTheClockStepByStep) {
    TestClock clock;
    GameHarness h;
    GameManager* gm = BootAt(h, Returning(2));
    ASSERT_NE(gm, nullptr);
    DailyRewardsHandler* daily = gm->dailyRewardHandler.get();
    ASSERT_TRUE(h.IsShown("dailyRewardButton"));
    EXPECT_TRUE(h.IsShown("dailyRewardButtonAlert"));
    Press(h, "dailyRewardButton");
    const int64_t coins0 = Coins();
    Press(h, "dailyClaimButton");
    EXPECT_EQ(Coins(), coins0 + 100) << "day 1 pays 100 coins";
    EXPECT_EQ(h.Save().GetInt("DailyLoginCount"), 1);
    EXPECT_FALSE(h.IsShown("dailyClaimButton"));
    EXPECT_TRUE(h.IsShown("dailyClaimedText"));

    struct Step {
        std::chrono::hours sinceStart;
        int claimableDay;  // -1: nothing to claim
        const char* why;
    };
    // The claim at 20:00 opens the next at 20:00 the next day, not at midnight.
    const Step steps[] = {
        {4h, -1, "same evening"},
        {23h, -1, "+23 h"},
        {25h, 1, "+25 h"},
        {25h + 49h, 2, "+49 h after that claim"},
        {98h, 3, "day 4, a day later"},
        {122h, 4, "day 5"},
        {146h, 5, "day 6"},
        {170h, 6, "day 7"},
    };
    for (const Step& s : steps) {
        clock.now = kStart + s.sinceStart;
        Press(h, "dailyCloseButton");
        Press(h, "dailyRewardButton");
        EXPECT_EQ(daily->ClaimableDay(), s.claimableDay) << s.why;
        EXPECT_EQ(h.IsShown("dailyClaimButton"), s.claimableDay >= 0) << s.why;
        if (s.claimableDay < 0) continue;
        const int64_t gems = Gems();
        Press(h, "dailyClaimButton");
        EXPECT_EQ(h.Save().GetInt("DailyLoginCount"), s.claimableDay + 1) << s.why;
        if (s.claimableDay == 2) {
            EXPECT_EQ(Gems(), gems + 5);
        }
    }
    // Day 4 and day 6 were powerups, day 7 the skin: owned and worn.
    EXPECT_EQ(h.Save().GetInt("PowerupsOwned_Magnet"), 1);
    EXPECT_EQ(h.Save().GetInt("PowerupsOwned_Timer"), 1);
    EXPECT_TRUE(gm->shopManager->IsSkinUnlocked(2));
    EXPECT_EQ(gm->shopManager->activeItemIndex, 2);
    EXPECT_EQ(h.Save().GetInt("TotalLoginCount"), 7);

    // The next day starts a new round; the skin day now shows its alternate.
    clock.now = kStart + 194h;
    Press(h, "dailyCloseButton");
    Press(h, "dailyRewardButton");
    EXPECT_EQ(daily->ClaimableDay(), 0);
    EXPECT_EQ(h.Save().GetInt("DailyLoginCount"), 0);
    EXPECT_EQ(h.Save().GetBool("HasResetRewards"), true);
    EXPECT_EQ(daily->_rewardItems[6].shown.rewardType, RewardType::Gems);
    // Opening it twice in a row closes it.
    daily->OnOpenRewardPanelButtonClicked();
    h.StepSeconds(0.4);
    EXPECT_FALSE(h.IsShown("dailyRewardsPanel"));
}

// The prize is credited in the frame of the claim: quitting while its coins
// still fly keeps both the coins and the claim.
TEST(DailyRewards, QuittingDuringThePrizesFlightKeepsIt) {
    TestClock clock;
    GameHarness h;
    GameManager* gm = BootAt(h, Returning(2));
    ASSERT_NE(gm, nullptr);
    const int64_t coins0 = Coins();
    Press(h, "dailyRewardButton");
    ASSERT_TRUE(h.Tap("dailyClaimButton"));
    h.Step(3);
    ASSERT_GT(gm->coinManager->InFlight(), 0) << "the coins are still on their way";
    h.Relaunch();
    EXPECT_EQ(h.Save().GetString("CoinsOwned"), std::to_string(coins0 + 100));
    EXPECT_EQ(h.Save().GetInt("DailyLoginCount"), 1);
    EXPECT_EQ(h.Save().GetBool("CollectRewardToday"), true);
}

// A damaged count past the last day starts a new round instead of reading
// past the calendar; a negative one starts at day 1.
TEST(DailyRewards, DamagedCountsStartTheRoundAgain) {
    for (int stored : {9, -4}) {
        TestClock clock;
        GameHarness h;
        nlohmann::json save = Returning(2);
        save["StartDate"] = {{"date", DateText::FormatUtcIso(kStart - 72h)}};
        save["LastDailyLoginDate"] = {{"date", DateText::FormatUtcIso(kStart - 48h)}};
        save["DailyLoginCount"] = Int(stored);
        GameManager* gm = BootAt(h, save);
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->dailyRewardHandler->ClaimableDay(), 0) << stored;
        Press(h, "dailyRewardButton");
        Press(h, "dailyClaimButton");
        EXPECT_EQ(h.Save().GetInt("DailyLoginCount"), 1) << stored;
    }
}

namespace {
PickerWheel* MakeWheel(std::vector<float> chances) {
    PickerWheel* w = GameObject::Create("testWheel")->AddComponent<PickerWheel>();
    for (float c : chances) {
        WheelPiece p;
        p.Chance = c;
        p.Amount = 10;
        w->wheelPieces.push_back(p);
    }
    w->BuildWheel();
    return w;
}
}  // namespace

// The draw and the stop angle, on wheels a player never sees.
TEST(FortuneWheel, DrawAndStopAngleFollowTheChances) {
    GameHarness h;
    ASSERT_TRUE(h.BootToStartScreen());
    PickerWheel* w = MakeWheel({100, 0, 100});
    for (int i = 0; i <= 1000; ++i) EXPECT_NE(w->DrawPiece(i / 1000.0), 1) << i;
    EXPECT_EQ(w->DrawPiece(0.9), 2);

    // All chances 0: an error at build, and piece 0 always wins.
    PickerWheel* zero = MakeWheel({0, 0, 0});
    EXPECT_TRUE(zero->nonZeroChancesIndices.empty());
    EXPECT_EQ(zero->DrawPiece(0.5), 0);
    EXPECT_EQ(zero->DrawPiece(0.999), 0);

    // No pieces: no angle to divide, and a spin does nothing.
    PickerWheel* none = MakeWheel({});
    EXPECT_EQ(none->pieceAngle, 0);
    none->Spin();
    EXPECT_FALSE(none->IsSpinning());

    // Eight pieces: the winner stops within 16.875 degrees of its centre.
    PickerWheel* eight = MakeWheel({1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(eight->pieceAngle, 45);
    for (int a = 0; a < 8; ++a)
        for (double v : {0.0, 0.5, 0.999}) {
            const float stop = -eight->TargetAngle(a, v) - 360.0f * eight->spinDuration;
            float off = std::fmod(stop + 45.0f * static_cast<float>(a), 360.0f);
            if (off > 180) off -= 360;
            if (off < -180) off += 360;
            EXPECT_LE(std::fabs(off), 16.875f + 1e-3f) << a << " " << v;
        }
    EXPECT_EQ(MakeWheel({1, 1, 1, 1, 1, 1, 1})->pieceAngle, 51);
    EXPECT_EQ(PickerWheel::CountdownText(3903), "NEXT SPIN IN\n01h:05m:03s");
}

// The countdown under the wheel follows the clock second by second, and is
// made again when the language changes or something else wrote the label.
TEST(FortuneWheel, CountdownLabelFollowsTheClockAndTheLanguage) {
    TestClock clock;
    GameHarness h;
    ASSERT_TRUE(h.BootToStartScreen());
    PickerWheel* w = MakeWheel({1, 1});
    Text* label = GameObject::Create("testWheelTimer")->AddComponent<Text>();
    w->timerLabel = label;
    SaveManager::SaveDate(w->DAILY_SPIN_TIME_KEY, kStart - 2h);
    w->CheckFreeSpin(true);
    ASSERT_FALSE(w->SpinReady());
    h.Step(1);
    EXPECT_EQ(label->text, "NEXT SPIN IN\n22h:00m:00s");
    clock.now += 250ms;
    h.Step(1);
    EXPECT_EQ(label->text, "NEXT SPIN IN\n21h:59m:59s");
    clock.now += 500ms;  // the same second: the same text
    h.Step(1);
    EXPECT_EQ(label->text, "NEXT SPIN IN\n21h:59m:59s");
    clock.now += 1s;
    h.Step(1);
    EXPECT_EQ(label->text, "NEXT SPIN IN\n21h:59m:58s");

    struct Restore {
        ~Restore() { Texts::SetCurrent(nullptr, LanguageCode::English); }
    } restore;
    TextTable french;
    french.Set("NextSpin", "PROCHAIN TOUR DANS");
    Texts::SetCurrent(&french, LanguageCode::French);
    h.Step(1);
    EXPECT_EQ(label->text, "PROCHAIN TOUR DANS\n21h:59m:58s");
    label->text = "something else";
    h.Step(1);
    EXPECT_EQ(label->text, "PROCHAIN TOUR DANS\n21h:59m:58s");
}

// The time of the last spin kept by an older install as a tick string in the
// preference store moves to the save once; an unreadable one is dropped.
TEST(FortuneWheel, OldSpinTimeMovesFromThePreferenceStore) {
    TestClock clock;
    GameHarness h;
    ASSERT_TRUE(h.BootToStartScreen());
    PickerWheel* w = MakeWheel({1, 1});
    const DateTime spun = kStart - 2h;
    PrefStore::current->SetString(w->DAILY_SPIN_TIME_KEY, std::to_string(DateText::ToTicks(spun)));
    EXPECT_EQ(w->LastSpinTime(), spun);
    EXPECT_FALSE(PrefStore::current->HasKey(w->DAILY_SPIN_TIME_KEY));
    EXPECT_EQ(h.Save().GetDate(w->DAILY_SPIN_TIME_KEY), spun);
    w->CheckFreeSpin(true);
    EXPECT_FALSE(w->SpinReady());

    SaveManager::DeleteKey(w->DAILY_SPIN_TIME_KEY);
    PrefStore::current->SetString(w->DAILY_SPIN_TIME_KEY, "yesterday-ish");
    EXPECT_EQ(w->LastSpinTime(), std::nullopt);
    EXPECT_FALSE(PrefStore::current->HasKey(w->DAILY_SPIN_TIME_KEY));
    w->CheckFreeSpin(true);
    EXPECT_TRUE(w->SpinReady());
}

// Played by taps with a set clock: the prize lands in the balance and the
// save, a second spin that day is refused with the countdown, and the next
// day the spin is free again.
TEST(FortuneWheel, OneFreeSpinADayByTaps) {
    HarnessOptions o;
    o.now = kStart;
    o.seed = 7;
    GameHarness h(o);
    GameManager* gm = BootAt(h, Returning(2));
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(h.IsShown("fortuneWheelButtonAlert"));
    Press(h, "fortuneWheelButton");
    const int64_t coins = Coins(), gems = Gems();
    Press(h, "wheelSpinButton");
    PickerWheel* w = h.Find("fortuneWheel")->GetComponent<PickerWheel>();
    ASSERT_TRUE(w->IsSpinning());
    EXPECT_FALSE(h.IsShown("wheelSpinButton")) << "the spin is spent when it starts";
    h.StepSeconds(w->spinDuration / 2);
    EXPECT_GT(w->TicksPlayed(), 8) << "a tick per piece passed";
    h.StepSeconds(w->spinDuration / 2 + 2);
    ASSERT_FALSE(w->IsSpinning());
    const WheelPiece& won = w->wheelPieces[static_cast<size_t>(w->lastWinner)];
    switch (won.rewardType) {
        case RewardType::Coins:
            EXPECT_EQ(Coins(), coins + won.Amount);
            EXPECT_EQ(h.Save().GetString("CoinsOwned"), std::to_string(coins + won.Amount));
            break;
        case RewardType::Gems:
            EXPECT_EQ(h.Save().GetString("DiamondsOwned"), std::to_string(gems + won.Amount));
            break;
        case RewardType::MagnetPowerUp:
            EXPECT_EQ(h.Save().GetInt("PowerupsOwned_Magnet"), won.Amount);
            break;
        case RewardType::TimerPowerUp:
            EXPECT_EQ(h.Save().GetInt("PowerupsOwned_Timer"), won.Amount);
            break;
        case RewardType::Skin:
            EXPECT_TRUE(gm->shopManager->IsSkinUnlocked(won.Amount));
            break;
        case RewardType::SkinTrial:
            EXPECT_EQ(h.Save().GetInt("RewardTrialSkin"), won.Amount);
            break;
    }
    // The stop angle puts the winner under the pointer.
    float off = std::fmod(w->WheelAngle() - static_cast<float>(w->pieceAngle * w->lastWinner), 360.0f);
    if (off > 180) off -= 360;
    if (off < -180) off += 360;
    EXPECT_LE(std::fabs(off), w->halfPieceAngleWithPaddings + 1e-3f);

    // Same day: no free spin, the countdown instead.
    Press(h, "wheelCloseButton");
    Press(h, "fortuneWheelButton");
    EXPECT_FALSE(h.IsShown("wheelSpinButton"));
    EXPECT_TRUE(h.IsShown("wheelVideoSpinButton"));
    EXPECT_NE(h.Text("wheelTimerLabel").find("NEXT SPIN IN\n23h:5"), std::string::npos) << h.Text("wheelTimerLabel");
    w->Spin();
    EXPECT_FALSE(w->IsSpinning()) << "a second spin the same day is refused";

    // A watched "FortuneWheel" video gives the spin back at once.
    ASSERT_TRUE(h.StepUntil([gm] { return gm->CheckForRvOrHighValueAdAvailable(); }, 30));
    ASSERT_TRUE(h.Tap("wheelVideoSpinButton"));
    h.Step(2);
    ASSERT_TRUE(gm->currentRvCallback);
    h.StepUntil([gm] { return !gm->currentRvCallback; }, 40);
    h.Step(2);
    EXPECT_FALSE(h.Save().Has(w->DAILY_SPIN_TIME_KEY));
    EXPECT_TRUE(w->SpinReady());
    EXPECT_TRUE(h.IsShown("wheelSpinButton"));
    // Spent again, so the next launch has to wait for the next day.
    Press(h, "wheelSpinButton");
    h.StepSeconds(w->spinDuration + 2);

    // The next day it is free again.
    h.Quit();
    h.options().now = kStart + 25h;
    h.Boot();
    ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 5));
    h.Step(2);
    EXPECT_TRUE(h.IsShown("fortuneWheelButtonAlert"));
    Press(h, "fortuneWheelButton");
    EXPECT_TRUE(h.IsShown("wheelSpinButton"));
}

namespace {
// The hole swallows the level's key pickup, as in play; `at` is where it went in.
void SwallowKey(GameManager& gm, glm::vec3* at = nullptr) {
    ASSERT_TRUE(gm.treasureKey);
    SuckableItem* item = gm.treasureKey->GetComponent<SuckableItem>();
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(item->Colliders.empty());
    item->body->transform().SetLocalPosition(
        {item->body->transform().localPosition().x, -0.1f, item->body->transform().localPosition().z});
    if (at) *at = item->Colliders[0]->gameObject()->transform.position();
    gm.pc->OnTriggerExit(*item->Colliders[0]);
}
nlohmann::json WithKeys(int level, int keys) {
    nlohmann::json save = Returning(level);
    save["RewardChestCollectedKey"] = Int(keys);
    return save;
}
// What the player holds of each prize kind.
struct Holdings {
    int64_t coins, gems;
    int magnets, timers;
    static Holdings Now() {
        return {Coins(), Gems(), SaveManager::LoadInt("PowerupsOwned_Magnet", 0),
                SaveManager::LoadInt("PowerupsOwned_Timer", 0)};
    }
};
// How much of `prize` was paid between two holdings.
int64_t Paid(const RewardData& prize, const Holdings& a, const Holdings& b) {
    switch (prize.rewardType) {
        case RewardType::Coins:
            return b.coins - a.coins;
        case RewardType::Gems:
            return b.gems - a.gems;
        case RewardType::MagnetPowerUp:
            return b.magnets - a.magnets;
        case RewardType::TimerPowerUp:
            return b.timers - a.timers;
        default:
            return -1;
    }
}
}  // namespace

// Keys swallowed in three levels open the chest; each tap pays one prize,
// even after the panel was closed and opened again before the first pick.
TEST(TreasureChest, KeysFromThreeLevelsOpenItAndEachPrizeLandsOnce) {
    HarnessOptions o;
    o.tuning = {{"I_TREASURE_CHEST_KEY_FREQUENCY", 1}};
    GameHarness h(o);
    int level = 1;
    for (int key = 1; key <= 3; ++key) {
        GameManager* gm = BootAt(h, WithKeys(level, key - 1));
        ASSERT_NE(gm, nullptr);
        glm::vec3 keyAt(0);
        SwallowKey(*gm, &keyAt);
        EXPECT_EQ(h.Save().GetInt("RewardChestCollectedKey"), key);
        // The key's flight begins on screen where the key was swallowed.
        const glm::vec3 seen = Camera::main()->WorldToScreenPoint(keyAt);
        RectTransform* row = gm->chestRewardHandler->_visualKeyHolder->GetComponent<RectTransform>();
        const glm::vec2 start = row->LocalToScreen(gm->chestRewardHandler->keyFlightStart());
        EXPECT_LT(glm::distance(start, glm::vec2(seen)), 2.0f) << "level " << level;
        // It lands in its slot with a flash of light that fades.
        const std::string slot = "chestKeyRowKey" + std::to_string(key - 1);
        ASSERT_TRUE(h.StepUntil([&h, &slot] { return h.IsShown(slot); }, 2)) << slot;
        EXPECT_TRUE(h.IsShown("chestKeyRowGlow" + std::to_string(key - 1)));
        h.StepSeconds(0.6);
        EXPECT_FALSE(h.IsShown("chestKeyRowGlow" + std::to_string(key - 1)));
        // The attempt that found a key cannot open the chest.
        gm->chestRewardHandler->ShowChestRewardPanel();
        EXPECT_FALSE(gm->chestRewardHandler->IsPanelOpen());
        h.Quit();
        level = level == 2 ? 4 : level + 1;  // level 3 is a bonus level
    }
    GameManager* gm = BootAt(h, WithKeys(level, 3));
    ASSERT_NE(gm, nullptr);
    ChestRewardHandler* chest = gm->chestRewardHandler.get();
    Press(h, "chestRewardButton");
    ASSERT_TRUE(h.IsShown("chestRewardPanel"));
    Press(h, "chestCloseButton");
    EXPECT_FALSE(h.IsShown("chestRewardPanel"));
    Press(h, "chestRewardButton");
    for (int i = 0; i < 3; ++i) {
        const Holdings before = Holdings::Now();
        Press(h, "chestSlot" + std::to_string(i));
        h.StepSeconds(1.2);
        const RewardData prize = chest->_chestRewardItems[static_cast<size_t>(i)].rewardData;
        EXPECT_EQ(Paid(prize, before, Holdings::Now()), prize.rewardAmount) << "slot " << i;
        EXPECT_EQ(h.Save().GetInt("RewardChestCollectedKey"), 2 - i);
        // A second tap on an opened slot pays nothing.
        const Holdings again = Holdings::Now();
        chest->GiveRewardOnClick(i);
        EXPECT_EQ(Paid(prize, again, Holdings::Now()), 0);
    }
    h.StepSeconds(0.5);
    EXPECT_FALSE(h.IsShown("chestRewardPanel")) << "the panel closes after the last prize";
}

// A powerup found in the chest lands on its button: the badge counts it at
// once, one icon flies from the opened chest over the panel to the button,
// flashes there and is gone; the opened chest throws sparks that go too.
TEST(TreasureChest, PowerupPrizeFliesToItsButton) {
    HarnessOptions o;
    o.tuning = {{"I_TREASURE_CHEST_KEY_FREQUENCY", 1}};
    GameHarness h(o);
    nlohmann::json save = WithKeys(2, 3);
    save["PowerupsOwned_Magnet"] = Int(1);
    GameManager* gm = BootAt(h, save);
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(h.IsShown("magnetPowerup"));
    ChestRewardHandler* chest = gm->chestRewardHandler.get();
    Powerup* magnet = gm->powerups.magnetPowerup.get();
    Press(h, "chestRewardButton");
    chest->_rewardListToUse = {{RewardType::MagnetPowerUp, 2}, {RewardType::Coins, 50}, {RewardType::Gems, 5}};
    ASSERT_TRUE(h.Tap("chestSlot2"));
    h.Step(8);  // the button's press delay
    EXPECT_EQ(h.Text("magnetPowerupOwnedText"), "x3") << "counted at once";
    EXPECT_EQ(h.Save().GetInt("PowerupsOwned_Magnet"), 3);
    EXPECT_EQ(magnet->iconsFlown(), 1) << "one icon for the prize, whatever its amount";
    EXPECT_GT(chest->sparksThrown(), 0);
    GameObject* icon = h.Find("powerupWonVisual");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->activeInHierarchy());
    EXPECT_TRUE(h.IsShown("magnetPowerupWonFlash"));
    // The icon starts over the opened chest.
    RectTransform* iconRt = icon->GetComponent<RectTransform>();
    const glm::vec2 slotAt = h.Find("chestSlot2")->GetComponent<RectTransform>()->ScreenCenter();
    EXPECT_LT(glm::distance(iconRt->ScreenCenter(), slotAt), 260.0f);
    // ... and ends on the button.
    const glm::vec2 buttonAt = h.Find("magnetPowerup")->GetComponent<RectTransform>()->ScreenCenter();
    const glm::vec3 to = icon->GetComponent<Move2DObjectToUI>()->target();
    EXPECT_LT(glm::distance(iconRt->parentRect()->LocalToScreen(glm::vec2(to)), buttonAt), 2.0f);
    ASSERT_TRUE(h.StepUntil([magnet] { return magnet->iconsLanded() == 1; }, 3));
    h.StepSeconds(0.6);
    EXPECT_EQ(h.Find("powerupWonVisual"), nullptr) << "gone once landed";
    EXPECT_FALSE(h.IsShown("magnetPowerupWonFlash"));
    EXPECT_EQ(h.Find("chestSpark"), nullptr) << "the sparks fade away";
    EXPECT_EQ(h.Text("magnetPowerupOwnedText"), "x3");
}

// The wheel's powerup prize lands the same way, flying from the wheel.
TEST(FortuneWheel, APowerupPrizeFliesToItsButton) {
    HarnessOptions o;
    o.now = kStart;
    GameHarness h(o);
    GameManager* gm = BootAt(h, Returning(2));
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(h.IsShown("magnetPowerup"));
    PickerWheel* w = h.Find("fortuneWheel")->GetComponent<PickerWheel>();
    int magnet = -1;
    for (WheelPiece& p : w->wheelPieces) {
        if (p.rewardType == RewardType::MagnetPowerUp && magnet < 0) magnet = p.Index;
        p.Chance = p.rewardType == RewardType::MagnetPowerUp && p.Index == magnet ? 100.0f : 0.0f;
    }
    ASSERT_GE(magnet, 0);
    ASSERT_TRUE(w->BuildWheel());
    Press(h, "fortuneWheelButton");
    Press(h, "wheelSpinButton");
    Powerup* button = gm->powerups.magnetPowerup.get();
    ASSERT_TRUE(h.StepUntil([w] { return !w->IsSpinning(); }, w->spinDuration + 2));
    EXPECT_EQ(w->lastWinner, magnet);
    EXPECT_EQ(h.Save().GetInt("PowerupsOwned_Magnet").value_or(0), w->wheelPieces[static_cast<size_t>(magnet)].Amount);
    EXPECT_EQ(button->iconsFlown(), 1);
    ASSERT_TRUE(h.StepUntil([button] { return button->iconsLanded() == 1; }, 3));
    EXPECT_EQ(h.Text("magnetPowerupOwnedText"),
              "x" + std::to_string(w->wheelPieces[static_cast<size_t>(magnet)].Amount));
}

// A short prize list starts again from its top instead of reading past it;
// the magnet alternates with extra time from one chest to the next.
TEST(TreasureChest, ShortListAndAlternatingPowerup) {
    GameHarness h;
    GameManager* gm = BootAt(h, WithKeys(2, 3));
    ASSERT_NE(gm, nullptr);
    ChestRewardHandler* chest = gm->chestRewardHandler.get();
    chest->_rewardListToUse = {{RewardType::MagnetPowerUp, 2}};
    chest->ShowChestRewardPanel();
    h.StepSeconds(0.4);
    chest->GiveRewardOnClick(0);
    h.StepSeconds(1.2);
    EXPECT_EQ(h.Save().GetInt("PowerupsOwned_Magnet"), 2);
    EXPECT_EQ(PrefStore::current->GetInt("RotatePowerUpInChest"), 1);
    chest->GiveRewardOnClick(1);
    h.StepSeconds(1.2);
    EXPECT_EQ(h.Save().GetInt("PowerupsOwned_Timer"), 2) << "after a magnet the magnet entry pays extra time";
    EXPECT_EQ(PrefStore::current->GetInt("RotatePowerUpInChest"), 0);
    chest->GiveRewardOnClick(2);
    h.StepSeconds(1.5);
    EXPECT_EQ(h.Save().GetInt("RewardChestCollectedKey"), 0);
    // Skin prizes are granted through the shop.
    chest->GrantReward({RewardType::Skin, 3});
    EXPECT_TRUE(gm->shopManager->IsSkinUnlocked(3));
}

// The chest button wobbles while it is shown and rests square once hidden.
TEST(TreasureChest, ButtonWobblesWhileShown) {
    HarnessOptions o;
    o.tuning = {{"I_TREASURE_CHEST_KEY_FREQUENCY", 1}};
    GameHarness h(o);
    GameManager* gm = BootAt(h, WithKeys(2, 3));
    ASSERT_NE(gm, nullptr);
    GameObject* button = gm->startScreen.chestRewardButton.get();
    ASSERT_TRUE(button && button->activeInHierarchy());
    bool moved = false;
    for (int i = 0; i < 240 && !moved; ++i) {
        h.Step();
        const Transform& t = button->transform;
        moved = std::fabs(t.localEulerAngles().z) > 0.5f || std::fabs(t.localScale().x - 1) > 0.01f;
    }
    EXPECT_TRUE(moved) << "a shake or a squish within four seconds";
    button->SetActive(false);
    EXPECT_FLOAT_EQ(button->transform.localScale().x, 1);
    EXPECT_NEAR(button->transform.localEulerAngles().z, 0, 1e-3);
}
