/*
 * Exercises the desktop versions of phone services: haptics, store and link requests, and the
 * privacy screen. Static calls reach whichever object is alive, and the effects are visible as
 * captured log lines, callback calls or plain state. The tests check that this state goes away
 * with its object, so one game cannot influence the next.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/publisher/Haptics.h"
#include "platform/publisher/Privacy.h"
#include "platform/publisher/SystemServices.h"

namespace gp {
namespace {

TEST(Haptics, LogsWithoutAPadRumblesWithOneAndRespectsTheSwitch) {
    Log::SetQuiet(true);
    Log::ClearCaptured();
    Haptics haptics;
    Haptics::Play(HapticPreset::MediumImpact);
    EXPECT_TRUE(Log::Contains("Haptics: MediumImpact"));

    std::vector<HapticPreset> rumbled;
    // The callback returns true to say the pad took the rumble, and in that case the log line must
    // not appear.
    haptics.rumble = [&](HapticPreset p) {
        rumbled.push_back(p);
        return true;
    };
    Log::ClearCaptured();
    Haptics::Play(HapticPreset::Success);
    EXPECT_EQ(rumbled, (std::vector<HapticPreset>{HapticPreset::Success}));
    EXPECT_FALSE(Log::Contains("Haptics"));

    Haptics::SetEnabled(false);
    Haptics::Play(HapticPreset::HeavyImpact);
    // Still one entry, from the earlier Success: the switch stops the call before it reaches the
    // callback.
    EXPECT_EQ(rumbled.size(), 1u);
}

TEST(Haptics, TheSwitchDoesNotOutliveItsGame) {
    {
        // The inner scope ends the first game. The switch is set through a static call, so without
        // a reset it would carry over to the next object.
        Haptics haptics;
        Haptics::SetEnabled(false);
    }
    Haptics next;
    EXPECT_TRUE(Haptics::IsEnabled());
}

TEST(SystemServices, OpenNothingAndLogOneSafeLine) {
    Log::SetQuiet(true);
    Log::ClearCaptured();
    SystemServices::RequestStoreReview();
    // The line break has to come out as a question mark, so one call gives one log line whatever
    // the text contains.
    SystemServices::OpenURL("https://example.org/a\nforged line");
    ASSERT_EQ(Log::Captured().size(), 2u);
    EXPECT_TRUE(Log::Contains("Store rating prompt"));
    EXPECT_TRUE(Log::Contains("https://example.org/a?forged line"));
}

TEST(Privacy, ScreenIsAStateOfTheRunningGame) {
    Log::SetQuiet(true);
    {
        Privacy privacy(false);
        EXPECT_EQ(Privacy::current, &privacy);
        EXPECT_FALSE(privacy.IsConsentRegion());
        privacy.ShowPrivacySettings();
        EXPECT_TRUE(privacy.IsPrivacyScreenOpen());
        privacy.ClosePrivacySettings();
        EXPECT_FALSE(privacy.IsPrivacyScreenOpen());
    }
    EXPECT_EQ(Privacy::current, nullptr);
}

}  // namespace
}  // namespace gp
