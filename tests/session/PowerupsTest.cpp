// The powerups through the real game: taken for a video or a charge, their
// effects on the clock and the hole, the selection carried over a reload
// before play, the combo offer and the magnet's free onboarding.
#include <gtest/gtest.h>

#include <string>

#include "hole/OnboardingManager.h"
#include "hole/PlayerController.h"
#include "hole/Powerup.h"
#include "hole/PowerupVisuals.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/SaveFile.h"
#include "session/GameManager.h"
#include "session/LevelPowerups.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
// Wraps a number in the typed form the preset save uses, so Int(3) becomes {"int": 3}.
nlohmann::json Int(int v) {
    return {{"int", v}};
}
// A returning player at stored level 2 (no boss offer), past every onboarding.
nlohmann::json Returning(int sessions = 10) {
    // The stored level counts from one less than the level named in events: a save at 2 is
    // expected to report "Level:3".
    return {{"level", Int(2)},
            {"Level0", Int(1)},
            {"IsFirstLaunch", Int(0)},
            {"GameSessions", Int(sessions)},
            {"Onboarding", Int(3)},
            {"OnboardingPowerup", Int(1)},
            {"CurrentBossLevel", Int(2)},
            {"BossLevelActive", Int(0)},
            {"PowerupComboAttempts", Int(0)}};
}
// The save must be preset before Boot so that the first load already sees it. Returns null if the
// start screen does not come up in time, so callers assert on the result before using it. The
// pointer is good for the current load; a test that reloads reads GameManager::gm again.
GameManager* BootAt(GameHarness& h, const nlohmann::json& save) {
    h.PresetSave(save);
    h.Boot();
    if (!h.StepUntil([&h] { return h.AtStartScreen(); }, 5)) return nullptr;
    return GameManager::gm;
}
// Steps until a video can be shown. The predicate reads GameManager::gm at each poll instead of
// keeping a pointer, so it can also be used after a reload.
bool VideoReady(GameHarness& h) {
    return h.StepUntil([] { return GameManager::gm->CheckForRvOrHighValueAdAvailable(); }, 30);
}
// rfind with start 0 can match only at position 0, which makes this a starts-with test; each match
// adds 1. Callers pass names cut short, such as "Booster:Timer_", so the level and attempt behind
// them don't matter.
int Count(const GameHarness& h, const std::string& prefix) {
    int n = 0;
    for (const std::string& e : h.EventNames()) n += e.rfind(prefix, 0) == 0;
    return n;
}
}  // namespace

TEST(Powerups, SavedSelectionReadsBadJsonAsNothingWithOneLogLine) {
    struct Case {
        const char* json;
        bool timer, magnet, speed;
        size_t logLines;
    };
    // A field that is absent reads as false and logs nothing. One field of the wrong type voids
    // the whole selection: in the last case isSpeedActive is a proper true, yet speed is still
    // expected to be false.
    for (const Case& c :
         {Case{"", false, false, false, 0},
          Case{R"({"isTimerActive":true,"isMagnetActive":false,"isSpeedActive":true})", true, false, true, 0},
          Case{R"({"isMagnetActive":true})", false, true, false, 0}, Case{"{not json", false, false, false, 1},
          Case{"[true,true,true]", false, false, false, 1},
          Case{R"({"isTimerActive":"yes","isSpeedActive":true})", false, false, false, 1}}) {
        // Captured lines pile up over the cases, so they are cleared to make the size below the
        // count for this case alone.
        Log::ClearCaptured();
        PowerupStatus s = LevelPowerups::ParseStatus(c.json);
        EXPECT_EQ(s.isTimerActive, c.timer) << c.json;
        EXPECT_EQ(s.isMagnetActive, c.magnet) << c.json;
        EXPECT_EQ(s.isSpeedActive, c.speed) << c.json;
        EXPECT_EQ(Log::Captured().size(), c.logLines) << c.json;
    }
}

TEST(Powerups, EachPowerupForAVideoShowsItsEffectAndEvent) {
    GameHarness h;
    GameManager* gm = BootAt(h, Returning());
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(h.IsShown("powerupPanel"));
    // Read before anything is taken. The later checks compare with this same value, so time added
    // twice would show.
    const float before = gm->TotalTime();
    ASSERT_TRUE(VideoReady(h));
    ASSERT_TRUE(h.Tap("timerPowerup"));
    // The reward comes once the video is over, not with the tap, so the test waits for the event
    // before it looks at any effect.
    ASSERT_TRUE(h.StepUntilEvent("Booster:Timer_Level:3_Attempt:", 40));
    EXPECT_FLOAT_EQ(gm->TotalTime(), before + static_cast<float>(gm->timerPowerupValue));
    EXPECT_TRUE(h.IsShown("timerPowerupTaken"));
    // The saved text is compared as a whole, so key order and spacing matter here as well as the
    // values.
    EXPECT_EQ(h.Save().GetString("PowerupStatus").value_or(""),
              R"({"isMagnetActive":false,"isSpeedActive":false,"isTimerActive":true})");

    ASSERT_TRUE(VideoReady(h));
    ASSERT_TRUE(h.Tap("magnetPowerup"));
    ASSERT_TRUE(h.StepUntilEvent("Booster:Magnet_Level:3_Attempt:", 40));
    // Before play the magnet is only permitted, with its visual showing; isMagnetActive is checked
    // further down, once the run has started.
    EXPECT_TRUE(gm->run.canEnableMagnet);
    EXPECT_TRUE(gm->pc->magnetVFX->activeInHierarchy());

    ASSERT_TRUE(VideoReady(h));
    ASSERT_TRUE(h.Tap("speedPowerup"));
    ASSERT_TRUE(h.StepUntilEvent("Booster:Speed_Level:3_Attempt:", 40));
    EXPECT_FLOAT_EQ(gm->pc->speedMultiplier, gm->speedPowerupValue);

    // A taken powerup ignores another tap.
    ASSERT_TRUE(h.Tap("timerPowerup"));
    // A few frames give a wrongly repeated grant time to show up in the total and the event count.
    h.Step(3);
    EXPECT_FLOAT_EQ(gm->TotalTime(), before + static_cast<float>(gm->timerPowerupValue));
    EXPECT_EQ(Count(h, "Booster:Timer_"), 1);

    // Play: the magnet switches on, the trail follows the hole, the selection is cleared.
    h.TapScreen(0.5f, 0.4f);
    ASSERT_TRUE(h.StepUntil([gm] { return gm->run.started; }, 2));
    EXPECT_TRUE(gm->pc->isMagnetActive);
    // The fallback "x" differs from the expected text, so a missing key fails too: the entry has
    // to exist and be blank.
    EXPECT_EQ(h.Save().GetString("PowerupStatus").value_or("x"), "");
    h.StepSeconds(0.5);
    EXPECT_GT(gm->powerups.speedPowerupVFX->liveDiscs(), 0);

    // The magnet's field: ripples inside its reach, outside the rim, running in.
    MagnetRing* field = gm->pc->magnetVFX->GetComponent<MagnetRing>();
    ASSERT_NE(field, nullptr);
    // Scale is taken as a diameter, so half of it is the radius. World scale is used because the
    // ring and the hole's visuals may sit under differently scaled parents.
    auto radius = [](const Ref<MeshRenderer>& r) { return r->transform().lossyScale().x * 0.5f; };
    const float reach = radius(field->boundary);
    const float rim = gm->pc->visuals->transform.lossyScale().x * 0.5f;
    EXPECT_GT(reach, rim * 1.1f);
    float was[MagnetRing::kRipples];
    for (int i = 0; i < MagnetRing::kRipples; ++i) {
        was[i] = radius(field->ripples[i]);
        // One percent of slack on both limits absorbs rounding. With a rim of 0.2 and a reach of
        // 0.4, a ripple may measure from 0.198 to 0.404.
        EXPECT_GE(was[i], rim * 0.99f) << i;
        EXPECT_LE(was[i], reach * 1.01f) << i;
    }
    h.Step(6);
    int inward = 0;
    // A ripple that starts over jumps outwards and is not counted, which is why one fewer than
    // kRipples is enough.
    for (int i = 0; i < MagnetRing::kRipples; ++i) inward += radius(field->ripples[i]) < was[i];
    EXPECT_GE(inward, MagnetRing::kRipples - 1) << "the field pulls in (one ripple may start over)";
}

// With fill switched off, an owned charge is the only way to a powerup here, so speed can be
// granted and magnet cannot.
TEST(Powerups, AChargeIsSpentWithoutAVideo) {
    HarnessOptions o;
    o.adsFill = false;
    GameHarness h(o);
    nlohmann::json save = Returning();
    save["PowerupsOwned_Speed"] = Int(2);
    GameManager* gm = BootAt(h, save);
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(h.Text("speedPowerupOwnedText"), "x2");
    EXPECT_FALSE(h.IsShown("speedPowerupLoading"));
    EXPECT_TRUE(h.IsShown("magnetPowerupLoading")) << "no charge, no video: covered";
    ASSERT_TRUE(h.Tap("speedPowerup"));
    h.Step(3);
    // The fallback of -1 keeps a missing entry from looking like a real count; of the two charges
    // one must be left.
    EXPECT_EQ(h.Save().GetInt("PowerupsOwned_Speed").value_or(-1), 1);
    EXPECT_EQ(Count(h, "Booster:Speed_"), 1);
    ASSERT_TRUE(h.Tap("magnetPowerup"));  // asks for a video there is none of
    h.Step(3);
    // Tap returning true says only that the button took the tap, so the absent event is what
    // proves nothing was granted.
    EXPECT_EQ(Count(h, "Booster:Magnet_"), 0);
}

// A timer taken before a reload is applied again at the next start without
// asking again; the combo then grants the other two and the time once.
TEST(Powerups, ACarriedTimerAndAnAcceptedComboAddTheTimeOnce) {
    GameHarness h;
    nlohmann::json save = Returning();
    save["PowerupsOwned_Timer"] = Int(1);
    GameManager* gm = BootAt(h, save);
    ASSERT_NE(gm, nullptr);
    // The level's time without any powerup, against which both the carried timer and the combo are
    // measured.
    const float base = gm->TotalTime();
    ASSERT_TRUE(h.Tap("timerPowerup"));
    h.Step(3);
    ASSERT_EQ(Count(h, "Booster:Timer_"), 1);
    // Five failed runs in a row make the combo due at this level.
    h.Save().SetInt("PowerupComboAttempts", 5);
    gm->RestartGameForCustomLevel();
    // The save starts at 10 sessions, so the boot is load 11 and the restart load 12. Waiting for
    // the start screen alone could be satisfied by the screen from before the restart.
    ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen() && GameManager::gm->loadCount() == 12; }, 10));
    // The pointer from before the reload must not be used any further.
    gm = GameManager::gm;
    EXPECT_TRUE(gm->powerups.timerPowerup->isUpgradeUsed);
    EXPECT_FLOAT_EQ(gm->TotalTime(), base + static_cast<float>(gm->timerPowerupValue));
    EXPECT_EQ(h.Save().GetInt("PowerupsOwned_Timer").value_or(-1), 0) << "not spent again";
    ASSERT_TRUE(h.StepUntil([&h] { return h.IsShown("powerupComboPanel"); }, 2));
    // Making the offer raises the counter itself, from 5 to 6.
    EXPECT_EQ(h.Save().GetInt("PowerupComboAttempts").value_or(0), 6);
    ASSERT_TRUE(VideoReady(h));
    ASSERT_TRUE(h.Tap("powerupComboButton"));
    ASSERT_TRUE(h.StepUntilEvent("Booster:Speed_", 40));
    EXPECT_FLOAT_EQ(gm->TotalTime(), base + static_cast<float>(gm->timerPowerupValue)) << "the time is added once";
    EXPECT_EQ(Count(h, "Booster:Timer_"), 1);
    EXPECT_EQ(Count(h, "Booster:Magnet_"), 1);
    EXPECT_TRUE(gm->run.canEnableMagnet);
    EXPECT_FLOAT_EQ(gm->pc->speedMultiplier, gm->speedPowerupValue);
}

TEST(Powerups, TheComboIsOfferedOncePerStreakAtTheTunedCount) {
    struct Case {
        int attempts;
        bool offered;
    };
    // The offer depends on the exact count, not on a minimum: 4 is too early and 6 is past it.
    // Since an offer moves 5 to 6, the next start in the same streak does not repeat it.
    for (const Case& c : {Case{4, false}, Case{5, true}, Case{6, false}}) {
        HarnessOptions o;
        o.adsFill = false;
        GameHarness h(o);
        nlohmann::json save = Returning();
        save["PowerupComboAttempts"] = Int(c.attempts);
        GameManager* gm = BootAt(h, save);
        ASSERT_NE(gm, nullptr);
        h.Step(2);
        EXPECT_EQ(h.IsShown("powerupComboPanel"), c.offered) << c.attempts;
        EXPECT_EQ(h.Save().GetInt("PowerupComboAttempts").value_or(0), c.attempts + (c.offered ? 1 : 0));
        if (!c.offered) continue;
        EXPECT_FALSE(h.IsShown("powerupComboCloseButton")) << "the close waits iap_close_button_delay";
        // Runs just past two seconds, after which the close button must accept a tap.
        h.StepSeconds(2.1);
        ASSERT_TRUE(h.Tap("powerupComboCloseButton"));
        ASSERT_TRUE(h.StepUntil([&h] { return !h.IsShown("powerupComboPanel"); }, 1));
    }
}

TEST(Powerups, TheMagnetOnboardingIsFreeAndRecordedOnce) {
    HarnessOptions o;
    // No fill and no owned charge: a magnet granted in this test can only be the free one.
    o.adsFill = false;
    GameHarness h(o);
    nlohmann::json save = Returning(5);  // this load is the sixth
    save["OnboardingPowerup"] = Int(0);
    GameManager* gm = BootAt(h, save);
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(h.IsShown("powerupOverlayPanel"));
    ASSERT_TRUE(h.IsShown("powerupOverlayPanelHand"));
    EXPECT_TRUE(h.IsShown("magnetPowerupFree"));
    EXPECT_FALSE(h.IsShown("magnetPowerupLoading"));
    ASSERT_TRUE(h.Tap("magnetPowerup"));
    h.Step(3);
    EXPECT_EQ(Count(h, "Booster:Magnet_"), 1);
    EXPECT_EQ(h.Save().GetInt("OnboardingPowerup").value_or(0), 1);
    EXPECT_FALSE(h.IsShown("powerupOverlayPanel"));
    EXPECT_NE(h.FindEvent("Tutorial:Powerup:Completed"), nullptr);
}
