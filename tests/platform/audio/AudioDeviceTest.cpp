/*
 * Plays test clips through the device and checks voice lifetimes, mixed levels and driver choice.
 * The fixture's device is headless: no audio thread runs, so voices advance only when a test calls
 * Update or pulls frames through MixFrames. The AudioDeviceOpen tests instead open SDL drivers
 * picked through environment variables, where a device thread consumes the voices. Master volume
 * and the log are static and outlive a device, so tests reset what they depend on.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/core/Log.h"
#include "platform/storage/StorageTestUtil.h"

namespace gp {
namespace {

using test::ConstantClip;
using test::MixFrames;

struct AudioDeviceTest : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        ASSERT_TRUE(device.Open(true));
    }
    // The master volume is static, so a test that lowers it would otherwise quieten the ones that
    // follow.
    void TearDown() override { AudioListener::volume = 1.0f; }
    AudioDevice device;
};

// Four voices share one half-second clip, so any difference in when they end comes from pitch,
// looping or pausing.
TEST_F(AudioDeviceTest, HeadlessVoicesRunOnTheGameClock) {
    EXPECT_TRUE(device.headless());
    EXPECT_EQ(AudioDevice::current, &device);
    AudioClipPtr clip = ConstantClip("c", 0.5f);
    AudioDevice::VoiceId once = device.StartVoice(clip, 1, 1, false);
    AudioDevice::VoiceId looped = device.StartVoice(clip, 1, 1, true);
    AudioDevice::VoiceId fast = device.StartVoice(clip, 1, 2, false);
    AudioDevice::VoiceId held = device.StartVoice(clip, 1, 1, false);
    device.PauseVoice(held, true);
    EXPECT_TRUE(device.IsVoicePaused(held));

    for (int i = 0; i < 18; ++i) device.Update(1.0f / 60);  // 0.3 s
    // At pitch 2 the half-second clip needs only 0.25 s, and 0.3 s have passed.
    EXPECT_FALSE(device.IsVoiceActive(fast));               // twice the pitch, half the time
    EXPECT_TRUE(device.IsVoiceActive(once));
    // This makes 31 updates, about 0.517 s; the one beyond the exact 30 leaves room for rounding
    // in the summed steps.
    for (int i = 0; i < 13; ++i) device.Update(1.0f / 60);  // past 0.5 s
    EXPECT_FALSE(device.IsVoiceActive(once));
    EXPECT_TRUE(device.IsVoiceActive(looped));
    EXPECT_TRUE(device.IsVoiceActive(held));  // a paused voice does not move

    device.StopVoice(looped);
    device.StopVoice(held);
    EXPECT_EQ(device.ActiveVoiceCount(), 0u);
    // Voice 0 and unknown ids are ignored.
    EXPECT_EQ(device.StartVoice(nullptr, 1, 1, false), 0u);
    device.SetVoice(0, 1, 1, true);
    device.PauseVoice(99, true);
    device.StopVoice(99);
    EXPECT_FALSE(device.IsVoiceActive(0));
}

// Headless, a synthesised sound is timed by its known length and never made.
TEST_F(AudioDeviceTest, AHeadlessDeviceNeverRendersADeferredClip) {
    // Counts runs of the maker function, which the clip may call only when its samples are read.
    int made = 0;
    AudioClipPtr clip = AudioClip::Deferred("later", 4410, [&made] {
        ++made;
        return std::vector<float>(4410, 0.25f);
    });
    AudioDevice::VoiceId id = device.StartVoice(clip, 1, 1, false);
    EXPECT_TRUE(device.IsVoiceActive(id));
    // The declared 4410 frames last 0.1 s at 44100 Hz; five updates reach 0.083 s and seven reach
    // 0.117 s.
    for (int i = 0; i < 5; ++i) device.Update(1.0f / 60);
    EXPECT_TRUE(device.IsVoiceActive(id));
    for (int i = 0; i < 2; ++i) device.Update(1.0f / 60);  // past 0.1 s
    EXPECT_FALSE(device.IsVoiceActive(id));
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(clip->made());
    EXPECT_EQ(clip->samples().size(), 4410u);  // a read makes it, once
    EXPECT_EQ(clip->samples()[0], 0.25f);
    // The samples were read twice above, yet the maker ran once, so the result is kept.
    EXPECT_EQ(made, 1);
}

TEST_F(AudioDeviceTest, MixSumsVoicesWithGainAndMasterVolumeAndNeverClips) {
    // The clip lasts a full second and the mixes below take only 644 frames, so no voice ends
    // partway through the test.
    AudioClipPtr clip = ConstantClip("c", 1.0f, 0.5f);
    device.StartVoice(clip, 0.5f, 1, false);
    std::vector<float> out = MixFrames(device, 64);
    // Output is interleaved stereo, so indexes 10 and 11 are the two sides of frame 5; sample 0.5
    // times gain 0.5 gives 0.25.
    EXPECT_NEAR(out[10], 0.25f, 1e-6f);  // left
    EXPECT_NEAR(out[11], 0.25f, 1e-6f);  // mono reaches the right side too

    AudioListener::volume = 0.0f;
    EXPECT_EQ(test::PeakOf(MixFrames(device, 512)), 0.0f);
    AudioListener::volume = 0.5f;
    // The voice's 0.25 is halved by the master volume.
    EXPECT_NEAR(MixFrames(device, 4)[0], 0.125f, 1e-6f);

    // The first voice still adds 0.25 and the two new ones 0.5 each.
    AudioListener::volume = 1.0f;
    device.StartVoice(clip, 1, 1, false);
    device.StartVoice(clip, 1, 1, false);
    EXPECT_EQ(test::PeakOf(MixFrames(device, 64)), 1.0f);  // 1.25 summed, held at full scale
}

TEST_F(AudioDeviceTest, BadGainAndPitchAreClampedNotPropagated) {
    AudioClipPtr clip = ConstantClip("c", 1.0f, 0.5f);
    device.StartVoice(clip, std::nanf(""), std::nanf(""), false);
    device.StartVoice(clip, 7.0f, -3.0f, false);
    std::vector<float> out = MixFrames(device, 16);
    EXPECT_NEAR(out[0], 0.5f, 1e-6f);  // NaN gain is silence; 7 is held at 1
    // A bad pitch must neither end a voice nor stall it out of the list, so both are still counted
    // after the mix.
    EXPECT_EQ(device.ActiveVoiceCount(), 2u);
}

// Looping voices are spared: the music is older than every one-shot and still survives. In total
// kMaxVoices + 7 voices are started and no time passes, so the seven that go, beginning with the
// first one-shot, are cut to make room rather than finished.
TEST_F(AudioDeviceTest, ABurstBeyondTheVoiceLimitCutsTheOldestOneShots) {
    AudioClipPtr clip = ConstantClip("c", 1.0f);
    AudioDevice::VoiceId music = device.StartVoice(clip, 1, 1, true);
    AudioDevice::VoiceId first = device.StartVoice(clip, 1, 1, false);
    AudioDevice::VoiceId last = 0;
    for (size_t i = 0; i < AudioDevice::kMaxVoices + 5; ++i) last = device.StartVoice(clip, 1, 1, false);
    EXPECT_EQ(device.ActiveVoiceCount(), AudioDevice::kMaxVoices);
    EXPECT_TRUE(device.IsVoiceActive(music));
    EXPECT_FALSE(device.IsVoiceActive(first));
    EXPECT_TRUE(device.IsVoiceActive(last));
}

// SDL reads its driver from the environment when audio starts.
struct ScopedEnv {
    // Sets the variable for the life of the object. The name is kept as a bare pointer, so it must
    // outlive the object, as a string literal does.
    ScopedEnv(const char* name, const std::string& value) : _name(name) {
        if (const char* old = getenv(name)) _old = old, _had = true;
        setenv(name, value.c_str(), 1);
    }
    // Running in the destructor puts the old value back even when a failed ASSERT leaves the test
    // early.
    ~ScopedEnv() {
        if (_had)
            setenv(_name, _old.c_str(), 1);
        else
            unsetenv(_name);
    }
    const char* _name;
    std::string _old;
    // Tells a variable that was set to an empty string from one that was not set, which must be
    // removed again.
    bool _had = false;
};

TEST(AudioDeviceOpen, AMissingDriverFallsBackToDummyWithOneLogLine) {
    Log::SetQuiet(true);
    Log::ClearCaptured();
    // Must come before Open, which is when the driver name is read. Being declared before the
    // device, it is also destroyed after it.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    AudioDevice device;
    ASSERT_TRUE(device.Open(false));
    EXPECT_FALSE(device.headless());
    EXPECT_EQ(device.driver(), "dummy");
    int lines = 0;
    // Each match adds 1, so a repeated warning would fail the test as surely as a missing one.
    for (const std::string& line : Log::Captured()) lines += line.find("dummy audio driver") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // A real device mixes through the same voices.
    AudioDevice::VoiceId v = device.StartVoice(test::ConstantClip("c", 0.05f), 1, 1, false);
    EXPECT_TRUE(device.IsVoiceActive(v));
    device.Close();
    // A closed device reports itself as headless again and has dropped its voices.
    EXPECT_TRUE(device.headless());
    EXPECT_FALSE(device.IsVoiceActive(v));
}

TEST(AudioDeviceOpen, TheDiskDriverRecordsWhatWasMixed) {
    Log::SetQuiet(true);
    test::TempDir dir;
    const std::string file = dir.File("mixed.raw");
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", file);
    ScopedEnv pace("SDL_DISKAUDIODELAY", "0");  // write as fast as the thread runs
    AudioDevice device;
    ASSERT_TRUE(device.Open(false));
    ASSERT_EQ(device.driver(), "disk");
    device.StartVoice(test::ConstantClip("c", 0.2f, 0.5f), 1, 1, false);
    // Wait (bounded) for the device thread to pull the clip through.
    for (int i = 0; i < 200 && device.ActiveVoiceCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Closing first stops the device from writing, so the file is complete when it is read below.
    device.Close();

    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 0.2 s at 44100 Hz is 8820 frames, each two floats: 70560 bytes. The file may be longer,
    // since silence is recorded as well.
    ASSERT_GE(bytes.size(), sizeof(float) * 2 * 8820);  // at least the clip's 0.2 s
    // The disk driver writes the raw mix without a header, so the bytes can be read directly as
    // floats.
    const float* samples = reinterpret_cast<const float*>(bytes.data());
    float peak = 0;
    for (size_t i = 0; i < bytes.size() / sizeof(float); ++i) peak = std::max(peak, samples[i]);
    // Only the peak is compared because silence may surround the clip; it shows the 0.5 level
    // arrived unscaled.
    EXPECT_NEAR(peak, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace gp
