/*
 * Logs one error under a clock fixed at 1.5 seconds, checks the captured line's time, level and
 * text, then drops the clock, which is shared static state.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"

TEST(Log, CapturesLinesWithLevelAndClock) {
    gp::Log::SetQuiet(true);
    gp::Log::ClearCaptured();
    gp::Log::SetClock([] { return 1.5; });
    gp::Log::Error("[ERROR] A loading is already running");
    ASSERT_EQ(gp::Log::Captured().size(), 1u);
    EXPECT_NE(gp::Log::Captured()[0].find("1.500"), std::string::npos);
    EXPECT_NE(gp::Log::Captured()[0].find("error"), std::string::npos);
    EXPECT_TRUE(gp::Log::Contains("A loading is already running"));
    gp::Log::SetClock(nullptr);
}
