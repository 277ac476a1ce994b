/*
 * Checks the start-up delay of PublisherServices by feeding it frame times by hand, so no real
 * time passes. Update adds up the deltas until the delay is reached, then both readiness flags
 * turn true and OnReady fires. Other tests cover the static current pointer, which follows the
 * object's lifetime, and the parser that turns command-line text into an optional delay, where an
 * empty optional means never.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/publisher/PublisherServices.h"

namespace gp {
namespace {

TEST(PublisherServices, ReadyAfterDelayOfUnscaledTimeAndNotifiesOnce) {
    Log::SetQuiet(true);
    PublisherServices services(1.0f);
    int notified = 0;
    services.OnReady.Add([&] { ++notified; });

    // 59 frames of 1/60 add up to about 0.983 s, just short of the delay. The 0.02 s step below
    // brings it to about 1.003 s.
    for (int i = 0; i < 59; ++i) services.Update(1.0f / 60.0f);
    EXPECT_FALSE(services.IsReady());
    EXPECT_FALSE(services.IsRemoteConfigReady());

    services.Update(0.02f);
    EXPECT_TRUE(services.IsReady());
    EXPECT_TRUE(services.IsRemoteConfigReady());
    // One more update well past the delay would expose a notification that repeats.
    services.Update(1.0f);
    EXPECT_EQ(notified, 1);
}

TEST(PublisherServices, ZeroDelayIsReadyFromTheFirstFrameAndNeverStaysUnready) {
    Log::SetQuiet(true);
    PublisherServices immediate(0.0f);
    EXPECT_FALSE(immediate.IsReady());
    // Even with no delay, readiness comes from an Update and not from the constructor; a delta of
    // zero is enough.
    immediate.Update(0.0f);
    EXPECT_TRUE(immediate.IsReady());

    PublisherServices never(std::nullopt);
    for (int i = 0; i < 1000; ++i) never.Update(1.0f);
    EXPECT_FALSE(never.IsReady());
    EXPECT_FALSE(never.IsRemoteConfigReady());
}

TEST(PublisherServices, CurrentIsClearedWhenTheGameEnds) {
    {
        PublisherServices services;
        EXPECT_EQ(PublisherServices::current, &services);
    }
    EXPECT_EQ(PublisherServices::current, nullptr);
}

TEST(PublisherServices, ParsesTheCommandLineDelay) {
    struct Case {
        const char* text;
        bool ok;
        std::optional<float> value;
    };
    const Case cases[] = {
        {"never", true, std::nullopt}, {"0", true, 0.0f},   {"2.5", true, 2.5f}, {".5", true, 0.5f},
        {"-1", false, {}},             {"", false, {}},     {"abc", false, {}},  {"3s", false, {}},
        {"inf", false, {}},            {"nan", false, {}},  {" 1", false, {}},   {"1e999", false, {}},
    };
    for (const Case& c : cases) {
        // A marker no case parses to. Rejected text must leave it untouched, whereas "never" must
        // overwrite it with an empty optional, so the two outcomes cannot be confused.
        std::optional<float> out = 42.0f;
        EXPECT_EQ(PublisherServices::ParseReadyAfter(c.text, out), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(out, c.value) << c.text;
        else EXPECT_EQ(out, 42.0f) << c.text;
    }
}

}  // namespace
}  // namespace gp
