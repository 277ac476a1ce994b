/*
 * Boots the whole game through GameHarness and checks start-up, scene loading, saves, pausing and
 * the level interface from outside. The tests step the game until an event or state appears, then
 * read static entry points such as GameManager::gm and ABTest::instance. Reloading the level
 * replaces the object behind GameManager::gm, so the pointer has to be fetched again after each
 * reload, and it is only used once the harness has stepped far enough for it to exist.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/storage/SaveFile.h"
#include "services/ABTest.h"
#include "session/GameManager.h"
#include "session/SceneLoadingController.h"
#include "session/UIManager.h"
#include "session/MenuManager.h"
#include "platform/ui/Text.h"
#include "platform/ui/Image.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
// Returns -1 for an event that was never sent, which is outside the 0.05 tolerance of the times
// expected here.
double EventTime(const GameHarness& h, const std::string& name) {
    const AnalyticsEvent* e = h.FindEvent(name);
    return e ? e->t : -1;
}
}  // namespace

TEST(Boot, LevelSceneWaitsForServicesOrTimeout) {
    struct Case {
        std::optional<double> readyAfter;
        double expectedAfterLoading;
    };
    // Without a ready time the services never answer, and loading goes ahead after 5 seconds; with
    // 1.2 or 0.0 it goes ahead as soon as they are ready. The limit of 8 in StepUntilEvent has to
    // exceed that timeout.
    for (Case c : {Case{std::nullopt, 5.0}, Case{1.2, 1.2}, Case{0.0, 0.0}}) {
        HarnessOptions o;
        o.servicesReadyAfter = c.readyAfter;
        GameHarness h(o);
        h.Boot();
        ASSERT_TRUE(h.StepUntilEvent("FTUE:AfterLoading", 8));
        EXPECT_NEAR(EventTime(h, "FTUE:BeforeLoading"), 0.0, 0.05);
        EXPECT_NEAR(EventTime(h, "FTUE:AfterLoading"), c.expectedAfterLoading, 0.05);
        EXPECT_EQ(h.ActiveSceneName(), "Level");  // activated at the end of that frame
        ASSERT_NE(GameManager::gm, nullptr);
        ASSERT_NE(ABTest::instance, nullptr);  // survived the load
        EXPECT_EQ(ABTest::instance->rv_cooldown, 80);
    }
}

TEST(Boot, SecondLoadWhileOneRunsIsRefusedAndAFailedLoadDoesNotBlockLaterOnes) {
    GameHarness h;
    h.Boot();
    ASSERT_TRUE(h.StepUntil([&] { return h.ActiveSceneName() == "Level"; }, 3));
    Log::ClearCaptured();
    // The reload is recognised by instance ID, since a new GameManager may be allocated at the old
    // address.
    uint64_t first = GameManager::gm->GetInstanceID();
    GameManager::gm->RestartGame();
    GameManager::gm->RestartGame();  // same frame
    EXPECT_TRUE(Log::Contains("[ERROR] A loading is already running"));
    h.Step(3);
    EXPECT_NE(GameManager::gm, nullptr);
    EXPECT_NE(GameManager::gm->GetInstanceID(), first);
    EXPECT_FALSE(SceneLoadingController::m_isAlreadyLoading);

    // No scene has this name, so the load fails. The flag must be cleared on that path too, or
    // later loads would be refused as already running.
    SceneLoadingController::LoadScene("NoSuchScene");
    h.Step(3);
    EXPECT_FALSE(SceneLoadingController::m_isAlreadyLoading);
    // Works whether or not a GameManager is left after the failed load; what matters is that
    // another load can start and reach Level.
    GameManager::gm ? GameManager::gm->RestartGame() : SceneLoadingController::LoadScene("Level");
    h.Step(3);
    EXPECT_EQ(h.ActiveSceneName(), "Level");
}

TEST(Boot, SaveWrittenByOneRunIsReadByTheNext) {
    GameHarness h;
    h.Boot();
    h.StepSeconds(2);
    ASSERT_TRUE(h.Save().GetString("FirstLaunchTime"));
    std::string first = *h.Save().GetString("FirstLaunchTime");
    h.Relaunch();
    h.StepSeconds(2);
    EXPECT_EQ(*h.Save().GetString("FirstLaunchTime"), first);
    EXPECT_TRUE(h.Save().GetString("LogoutTime"));  // written by the quit
    // Reads the file itself: an entry carries its type as a key, so a text value is stored under
    // "string".
    auto json = nlohmann::json::parse(ReadFile(h.SavePath("save.json")));
    EXPECT_EQ(json["format"], "gulpora-save");
    EXPECT_EQ(json["version"], 1);
    EXPECT_TRUE(json["entries"]["FirstLaunchTime"].contains("string"));
}

TEST(Boot, UnreadableSaveIsKeptAsideAndTheGameStartsFromDefaults) {
    // A cut-off document, raw bytes, and valid JSON of the wrong shape: parsing alone would accept
    // the third.
    for (std::string bad : {std::string("{\"format\": \"gulpora-save\", \"version\": 1, \"entr"),
                            std::string("\x01\x02garbage"), std::string("[1, 2, 3]")}) {
        GameHarness h;
        WriteFile(h.SavePath("save.json"), bad);
        Log::ClearCaptured();
        h.Boot();
        h.StepSeconds(2);
        EXPECT_EQ(h.ActiveSceneName(), "Level");
        bool copyKept = false;
        // Only the start of the copy's name is fixed, so each candidate is compared by content
        // with the bytes written above.
        for (auto& entry : std::filesystem::directory_iterator(h.saveDir()))
            if (entry.path().filename().string().rfind("save.json.corrupt", 0) == 0)
                copyKept = copyKept || ReadFile(entry.path().string()) == bad;
        EXPECT_TRUE(copyKept) << "the unreadable save must be kept aside";
        EXPECT_TRUE(Log::Contains("save.json"));
    }
}

TEST(Boot, WrongTypedTuningValueIsReportedAndIgnored) {
    HarnessOptions o;
    o.tuning = {{"I_RV_COOLDOWN", "soon"}, {"I_FIRST_IS", 7}, {"B_NOT_A_KEY", true}};
    GameHarness h(o);
    Log::ClearCaptured();
    h.Boot();
    ASSERT_TRUE(h.StepUntil([&] { return h.ActiveSceneName() == "Level"; }, 3));
    // Loads once more so that the fields reflect the configuration even if it became ready after
    // the load made during boot.
    ABTest::instance->LoadABTests();
    EXPECT_EQ(ABTest::instance->rv_cooldown, 80);
    EXPECT_EQ(ABTest::instance->first_is, 7);
    EXPECT_TRUE(Log::Contains("I_RV_COOLDOWN"));
    EXPECT_TRUE(Log::Contains("B_NOT_A_KEY"));
}

TEST(Boot, PauseAndResumeSendTheirEvents) {
    GameHarness h;
    h.Boot();
    ASSERT_TRUE(h.StepUntil([&] { return GameManager::gm != nullptr; }, 3));
    h.game().Pause(true);
    h.Step(1);
    h.game().Pause(false);
    EXPECT_NE(h.FindEvent("paused:True"), nullptr);
    EXPECT_NE(h.FindEvent("paused:False"), nullptr);
    EXPECT_TRUE(h.Save().GetString("PauseTime"));
}

TEST(Boot, LevelInterfaceManagersRegisterAndTheirHelpersAreSafe) {
    GameHarness h;
    h.Boot();
    ASSERT_TRUE(h.StepUntil([&] { return GameManager::gm != nullptr; }, 3));
    ASSERT_NE(UIManager::Instance, nullptr);
    ASSERT_NE(GameManager::gm->ui, nullptr);  // the menu registered itself
    UIManager::Instance->sceneOffset = 4;
    UIManager::Instance->SetLevelProgressText();
    EXPECT_EQ(UIManager::Instance->currentLevelText->text, "5");  // build index 1 + offset
    EXPECT_EQ(UIManager::Instance->nextLevelText->text, "6");
    UIManager::Instance->UpdateLevelProgress();  // no Level component: nothing to divide
    UIManager::Instance->FadeAtStart();
    h.StepSeconds(1.5);
    EXPECT_NEAR(UIManager::Instance->fadePanel->color.a, 0.0f, 1e-4);
    // StartGame has to hide the start panel, so the start screen must be up first for the check to
    // mean anything.
    ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 3));
    GameManager::gm->ui->StartGame();
    EXPECT_FALSE(h.IsShown("startPanel"));
    GameManager::gm->ui->Continue();  // clears the run and reloads
    h.Step(3);
    EXPECT_FALSE(GameManager::gm->run.started);
}
