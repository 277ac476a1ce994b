// Whole-level scenarios through the real game, headless.
#include <gtest/gtest.h>

#include <filesystem>

#include "hole/PlayerController.h"
#include "platform/core/Application.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/SaveFile.h"
#include "platform/ui/Text.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/LevelTimer.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
// A save as an earlier run would have left it.
nlohmann::json AtLevel(int level) { return {{"level", {{"int", level}}}, {"Level0", {{"int", 1}}}}; }

}  // namespace

TEST(LevelLoop, FreshInstallPlaysTheTutorialUntilEveryWeaponIsSwallowed) {
    HarnessOptions o;
    o.bot = true;
    GameHarness h(o);
    h.Boot();
    // Time limits here are in game seconds, and running out of them fails the test instead of
    // hanging it.
    ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 5));
    GameManager* gm = GameManager::gm;
    EXPECT_TRUE(h.IsShown("_firstTutorialCanvas")) << "the first launch opens on the tutorial's card";
    EXPECT_EQ(h.Text("levelLabel"), "LEVEL 1");
    EXPECT_NE(h.FindEvent("FTUE:BeforeVideoTutorial"), nullptr);
    EXPECT_NE(h.FindEvent("GameLaunched"), nullptr);
    EXPECT_EQ(gm->run.powerRequiredForThisLevel, gm->run.maxLevelPower);  // the tutorial's target is every weapon
    // Nothing in the test touches the screen; the bot enabled above starts the run.
    ASSERT_TRUE(h.StepUntil([&] { return !h.IsShown("startPanel"); }, 5));
    h.StepSeconds(3);
    EXPECT_FALSE(gm->levelTimer->IsInvoking("UpdateTimer"));  // no timer on the tutorial
    EXPECT_FALSE(h.IsShown("levelTimerText"));
    EXPECT_GT(gm->time, 90000);
    ASSERT_TRUE(h.StepUntilEvent("FTUE:AfterPlayableTutorial", 120));
    EXPECT_TRUE(gm->levelManager->weapons.empty());
    // FindEvent matches the start of a name, so the event is found whatever its percentage, and
    // the full name is then compared to pin it to 100.
    const AnalyticsEvent* pct = h.FindEvent("Gameplay:Level_1:Attempt_1:PercentCompleted_");
    ASSERT_NE(pct, nullptr);
    EXPECT_EQ(pct->name, "Gameplay:Level_1:Attempt_1:PercentCompleted_100");
}

// Follows one run in time order. Each wait carries on from the frame where the previous one
// stopped, so the colour change, the beeping and the end must be checked in this sequence.
TEST(LevelLoop, OrdinaryLevelRunsItsTimerAndGrowsAtTheScaledThresholds) {
    HarnessOptions o;
    o.bot = true;
    o.adsFill = false;  // no video pauses the clock: the bot declines the boss claim
    GameHarness h(o);
    h.PresetSave(AtLevel(1));
    h.Boot();
    ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 5));
    GameManager* gm = GameManager::gm;
    EXPECT_FALSE(h.IsShown("_firstTutorialCanvas"));
    EXPECT_EQ(h.Text("levelLabel"), "LEVEL 2");
    EXPECT_EQ(gm->upgradeRequirement, (std::vector<int>{16, 56, 84, 117, 154, 196, 238, 280, 322, 364}));
    ASSERT_TRUE(h.StepUntil([&] { return !h.IsShown("startPanel"); }, 5));
    float total = gm->TotalTime();
    ASSERT_GT(total, 10);
    // The first tick shows the full time at once; then one tick a second.
    h.Step(1);
    EXPECT_FLOAT_EQ(gm->time, total - 1);
    h.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(gm->time, total - 2);
    ASSERT_TRUE(h.StepUntil([&] { return gm->run.hasColorChanged; }, total));
    // A tick compares the time first and subtracts a second afterwards, hence the + 1. With a
    // total of 60 the limit is 36: the tick that sees 36 leaves 35 behind, and 35 + 1 still meets
    // the limit.
    EXPECT_LE(gm->time + 1, 0.6f * total);  // turned yellow at the tick that saw 60 %
    ASSERT_TRUE(h.StepUntil([&] { return gm->run.isTimerBeeping; }, total));
    // The smaller limit wins: a total of 60 gives min(18, 10) = 10, while a total of 20 gives
    // min(6, 10) = 6.
    EXPECT_LE(gm->time + 1, std::min(0.3f * total, 10.0f));
    ASSERT_TRUE(h.StepUntil([&] { return gm->run.gameOver; }, total + 2));
    EXPECT_EQ(h.Text("levelTimerText"), "0:00");

    // Weapons were counted per row as they were swallowed.
    int counted = 0;
    for (int c : gm->run.weaponsCount) counted += c;
    // The run's per-row counts and the hole's own list record the same swallows, so they must
    // agree. The next check rules out an empty match of 0 with 0.
    EXPECT_EQ(counted, static_cast<int>(gm->pc->collectedWeapons.size()));
    EXPECT_GT(counted, 0);
    EXPECT_GT(gm->pc->holeLevel, 1);  // grew at least once

    // The closing events may come a little after gameOver, so this one is waited for; the others
    // must be there by then and are looked up without more stepping.
    ASSERT_TRUE(h.StepUntilEvent("Gameplay:TimeSpentNotStarted:Level_2:Attempt_1", 3));
    for (const char* name : {"Gameplay:Level_2:Attempt_1:PercentCompleted_", "Gameplay:TimeSpentMoving:Level_2:Attempt_1",
                             "Gameplay:TimeSpentIdle:Level_2:Attempt_1", "Gameplay:ItemsEaten:Level_2:Attemp_1:"})
        EXPECT_NE(h.FindEvent(name), nullptr) << name;
}

TEST(LevelLoop, CatalogueChoosesBonusAndRepeatablePatterns) {
    struct Case {
        int level;
        bool bonus;
        std::string suffix;
    };
    // The pattern number falls behind the stored level as levels go up: 4 uses pattern 3, 9 uses 7
    // and 13 uses 10.
    for (const Case& c : {Case{3, true, "bonus"}, Case{8, true, "bonus"}, Case{4, false, "3"}, Case{9, false, "7"},
                          Case{13, false, "10"}}) {
        GameHarness h;
        h.PresetSave(AtLevel(c.level));
        h.Boot();
        ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 5)) << c.level;
        EXPECT_EQ(GameManager::gm->run.isBonusLevel, c.bonus) << c.level;
        std::string path = GameManager::gm->levelManager->PatternResourcePath();
        // Takes what follows the last underscore. A path without one would be compared whole,
        // because npos + 1 wraps to 0, and so fail cleanly.
        EXPECT_EQ(path.substr(path.rfind('_') + 1), c.suffix) << c.level;
    }
    // Valid indices start at 1, so -1 can mark that no run has been recorded yet. The first launch
    // sets the value and the second, with a fresh harness and the same save, must repeat it.
    int first = -1;
    for (int run = 0; run < 2; ++run) {
        GameHarness h;
        h.PresetSave(AtLevel(14));
        h.Boot();
        ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 5));
        int idx = GameManager::gm->levelManager->levelIndex;
        EXPECT_GE(idx, 1);
        EXPECT_LE(idx, 10);
        if (first < 0) first = idx;
        EXPECT_EQ(idx, first);  // the same pattern every time
    }
}

TEST(LevelLoop, OutOfRangeStoredLevelFallsBackWithALogLine) {
    // Both values fit in a 32-bit int, so they are read as proper numbers and it is the range
    // check that must reject them.
    for (int bad : {-5, 2000000000}) {
        GameHarness h;
        h.PresetSave(AtLevel(bad));
        Log::ClearCaptured();
        h.Boot();
        ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 5)) << bad;
        EXPECT_TRUE(Log::Contains("is out of range")) << bad;
        EXPECT_GE(GameManager::gm->levelManager->level, 1);
    }
}

// Damages a temporary copy of the assets, so the real files stay intact. The asset root is shared
// by the whole process and has to be put back before the copy is removed, or later tests would
// read from a deleted folder.
TEST(LevelLoop, BrokenLevelFilesAreNamedAndAMissingLevelStopsTheGame) {
    namespace fs = std::filesystem;
    std::string assets = MakeTempDir("gulpora-assets");
    fs::copy(Assets::Root(), assets, fs::copy_options::recursive);
    const std::string pattern = assets + "/levels/levelPatterns/Level_1.json";
    // Read before the loop, since the cases overwrite and finally delete this file.
    std::string original = ReadFile(pattern);
    std::string oldRoot = Assets::Root();
    Assets::SetRoot(assets);
    struct Case {
        std::string text;  // empty: delete the file
        const char* logFragment;
        bool fatal;
    };
    // Half of the original text is cut off mid-structure and cannot be parsed. The unknown
    // template sits in well-formed JSON, so it is reported but the game goes on.
    const Case cases[] = {
        {original.substr(0, original.size() / 2), "is not valid JSON", true},
        {R"({"placements": [{"template": "NoSuchThing", "position": [0, 0, 1]}]})", "unknown template 'NoSuchThing'",
         false},
        {"", "missing asset file", true},
    };
    for (const Case& c : cases) {
        if (c.text.empty()) fs::remove(pattern);
        else WriteFile(pattern, c.text);
        GameHarness h;
        h.PresetSave(AtLevel(1));
        Log::ClearCaptured();
        h.Boot();
        // Steps for a fixed time instead of waiting for the start screen, which a game that has
        // stopped need not reach.
        h.StepSeconds(2);
        EXPECT_TRUE(Log::Contains(c.logFragment)) << c.logFragment;
        EXPECT_TRUE(Log::Contains("Level_1.json")) << c.logFragment;
        // Comparing the two booleans checks both directions: fatal cases must quit with status 1,
        // and the unknown template must not.
        EXPECT_EQ(Application::quitStatus == 1, c.fatal) << c.logFragment;
        h.Quit();
    }
    Assets::SetRoot(oldRoot);
    RemoveTree(assets);
}

TEST(LevelLoop, HoldingRestartReloadsOnceAndCountsOneAttempt) {
    GameHarness h;
    h.PresetSave(AtLevel(1));
    h.Boot();
    ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 5));
    // The reload replaces the manager, so the id is kept as a plain number and GameManager::gm is
    // read afresh afterwards; a pointer saved here could dangle.
    uint64_t before = GameManager::gm->GetInstanceID();
    h.game().input()->QueueKey(Key::R, true);
    h.Step(20);  // held across the whole reload
    h.game().input()->QueueKey(Key::R, false);
    h.Step(2);
    ASSERT_NE(GameManager::gm, nullptr);
    EXPECT_NE(GameManager::gm->GetInstanceID(), before);
    // A held key that triggered a second reload would push this count past one.
    EXPECT_EQ(*h.Save().GetInt("attempts"), 1);
}

TEST(LevelLoop, OneSessionAtMostPerLaunchAfterALongAbsence) {
    GameHarness h;
    nlohmann::json entries = AtLevel(1);
    // Puts the last logout two hours back, which is the 7200 seconds expected below. The tolerance
    // of 5 covers the time that passes between writing this text and the boot reading it.
    entries["LogoutTime"] = {{"string", DateText::FormatLocal(WallClock::UtcNow() - std::chrono::hours(2))}};
    entries["Session"] = {{"int", 4}};
    h.PresetSave(entries);
    h.Boot();
    ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 5));
    const AnalyticsEvent* e = h.FindEvent("Session:");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, "Session:5:Started");
    EXPECT_NEAR(*e->value, 7200, 5);
    GameManager::gm->RestartGame();  // a later load of the same launch
    ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 5));
    h.Step(5);
    int sessionEvents = 0;
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    for (const auto& ev : h.Events()) sessionEvents += ev.name.rfind("Session:", 0) == 0 ? 1 : 0;
    EXPECT_EQ(sessionEvents, 1);
    EXPECT_EQ(*h.Save().GetInt("Session"), 5);
    // A relaunch soon after the quit counts no new session.
    h.Relaunch();
    ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 5));
    // The first launch did send such an event, so finding none also relies on the relaunch
    // starting with a fresh event list.
    EXPECT_EQ(h.FindEvent("Session:"), nullptr);
}

TEST(LevelLoop, CollectingEveryWeaponShowsTheWellDoneBannerEvenWithoutATextTable) {
    GameHarness h;
    h.PresetSave(AtLevel(1));
    h.Boot();
    ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 5));
    GameManager* gm = GameManager::gm;
    gm->Play();
    // Emptying the list swallows nothing by itself, so the completion check that follows has to be
    // called by hand.
    gm->levelManager->weapons.clear();  // as if the last weapon was just swallowed
    gm->CheckForLevelComplete();
    EXPECT_TRUE(gm->run.gameOver);
    // The run ends inside the call above, but the banner's text is only read after two more
    // frames.
    h.Step(2);
    EXPECT_EQ(h.Text("timeUpLabel"), "WELL DONE!");
}
