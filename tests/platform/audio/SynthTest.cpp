#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioTestUtil.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"

namespace gp {
namespace {

using test::CrossingRate;

struct AudioSynthTest : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
    }
};

TEST_F(AudioSynthTest, EveryWaveLastsHeldPlusReleaseIsAudibleAndEndsInSilence) {
    struct Case {
        Wave wave;
        float frequency, duration, release;
    };
    const Case cases[] = {{Wave::Sine, 440, 0.2f, 0.1f},
                          {Wave::Square, 220, 0.05f, 0.02f},
                          {Wave::Triangle, 880, 0.5f, 0.3f},
                          {Wave::Saw, 110, 0.0f, 0.05f},
                          {Wave::Noise, 44100, 0.1f, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wave));
        Synth s;
        std::vector<float> out = s.Render({.wave = c.wave,
                                           .frequency = c.frequency,
                                           .duration = c.duration,
                                           .volume = 0.5f,
                                           .envelope = {.release = c.release}});
        // The attack always completes, so even a tone held for no time sounds.
        const float held = std::max(c.duration, Envelope{}.attack);
        EXPECT_EQ(out.size(), static_cast<size_t>(std::ceil((held + c.release) * Synth::kSampleRate)));
        EXPECT_GT(test::PeakOf(out), 0.05f);
        EXPECT_LE(test::PeakOf(out), 0.5f + 1e-5f);
        EXPECT_LT(std::fabs(out.back()), 0.01f);  // the release lands on zero: no click
    }
}

TEST_F(AudioSynthTest, ASweepRaisesThePitchAndALowPassTakesTheEdgeOff) {
    Synth s;
    std::vector<float> up =
        s.Render({.wave = Wave::Sine, .frequency = 200, .frequencyEnd = 1600, .duration = 1.0f, .envelope = {}});
    const size_t tenth = Synth::kSampleRate / 10;
    const float start = CrossingRate(up, 0, tenth), end = CrossingRate(up, 8 * tenth, 9 * tenth);
    EXPECT_NEAR(start, 2 * 220, 60);  // ~200 Hz rising: two crossings per period
    EXPECT_GT(end, 5 * start);

    // The energy of the sample-to-sample change is the top of the spectrum.
    auto roughness = [](const std::vector<float>& v) {
        double d = 0;
        for (size_t i = 1; i < v.size(); ++i) d += (v[i] - v[i - 1]) * (v[i] - v[i - 1]);
        return d;
    };
    std::vector<float> raw = s.Render({.wave = Wave::Square, .frequency = 440, .envelope = {}});
    std::vector<float> soft = s.Render({.wave = Wave::Square, .frequency = 440, .lowPass = 500, .envelope = {}});
    EXPECT_LT(roughness(soft), 0.2 * roughness(raw));
}

TEST_F(AudioSynthTest, ClipIsNormalisedToThePeakAskedAndNeverClips) {
    Synth s;
    s.Add({.wave = Wave::Square, .frequency = 100, .duration = 0.2f, .volume = 1.0f, .envelope = {}});
    s.Add({.wave = Wave::Square, .frequency = 100, .duration = 0.2f, .volume = 1.0f, .envelope = {}});  // sums to 2
    EXPECT_NEAR(s.ToClip("a", 0.8f)->Peak(), 0.8f, 1e-4f);
    AudioClipPtr loud = s.ToClip("b", 5.0f);
    EXPECT_NEAR(loud->Peak(), 0.99f, 1e-4f);
    EXPECT_EQ(loud->ClippedSamples(), 0u);
}

TEST_F(AudioSynthTest, ALoopFoldsItsTailOntoItsStart) {
    Synth s;
    // A note that starts 0.1 s before the end of a 1 s loop and rings on.
    s.Add({.wave = Wave::Sine, .frequency = 440, .duration = 0.3f, .envelope = {.release = 0.1f}}, 0.9f);
    AudioClipPtr loop = s.ToClip("loop", 0.8f, 1.0f);
    ASSERT_EQ(loop->frames(), static_cast<size_t>(Synth::kSampleRate));
    const std::vector<float>& v = loop->samples();
    float head = 0;
    for (size_t i = 0; i < 4410; ++i) head = std::max(head, std::fabs(v[i]));
    EXPECT_GT(head, 0.3f);                             // the tail sounds at the start
    EXPECT_LT(std::fabs(v.back() - v.front()), 0.1f);  // and joins the end without a jump
}

TEST_F(AudioSynthTest, NotesFollowTheTempoAndNoiseFollowsTheSeed) {
    Synth s;
    s.AddNotes({.wave = Wave::Sine, .envelope = {.release = 0.05f}}, {{0, 1, 69}, {3, 1, 81}}, 120);
    // Beat 3 at 120 bpm is 1.5 s; the note is held half a second, then released.
    EXPECT_NEAR(s.length(), 1.5f + 0.5f + 0.05f, 1e-3f);
    EXPECT_NEAR(Synth::MidiToHz(81), 880.0f, 1e-2f);

    auto noise = [](uint32_t seed) {
        Synth n(seed);
        return n.Render({.wave = Wave::Noise, .frequency = 44100, .duration = 0.05f, .envelope = {}});
    };
    EXPECT_EQ(noise(7), noise(7));
    EXPECT_NE(noise(7), noise(8));
}

TEST_F(AudioSynthTest, ImpossibleInputIsSilentWithOneLogLine) {
    Synth s;
    EXPECT_TRUE(s.Render({.frequency = 0, .envelope = {}}).empty());
    EXPECT_TRUE(s.Render({.duration = -1, .envelope = {}}).empty());
    s.AddNotes({}, {{0, 1, 60}}, 0);
    EXPECT_EQ(s.length(), 0.0f);
    AudioClipPtr silent = s.ToClip("nothing");
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->frames(), 0u);
    EXPECT_TRUE(Log::Contains("beats per minute"));
    EXPECT_TRUE(Log::Contains("'nothing' is silent"));
}

// A clip knows its length at once and is rendered on its first read, with
// the noise going on from tone to tone (and across a Clear) exactly as if
// each tone had been rendered when it was added.
TEST_F(AudioSynthTest, AClipIsRenderedOnItsFirstReadAndSoundsAsIfRenderedAtOnce) {
    const Tone hiss{.wave = Wave::Noise, .frequency = 44100, .duration = 0.05f, .volume = 0.5f, .envelope = {}};
    Synth eager(9);
    eager.Render(hiss);  // the tone that is cleared
    std::vector<float> expected = eager.Render(hiss);

    Synth s(9);
    s.Add(hiss);
    s.Clear();
    s.Add(hiss, 0.1f);
    AudioClipPtr clip = s.ToClip("hiss", 0.5f);
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->made());
    const size_t start = static_cast<size_t>(std::lround(0.1f * Synth::kSampleRate));
    EXPECT_EQ(clip->frames(), start + expected.size());
    EXPECT_NEAR(clip->length(), s.length(), 1e-6f);

    const std::vector<float>& got = clip->samples();
    EXPECT_TRUE(clip->made());
    ASSERT_EQ(got.size(), clip->frames());
    float top = 0;
    for (float v : expected) top = std::max(top, std::fabs(v));
    for (size_t i = 0; i < start; ++i) ASSERT_EQ(got[i], 0.0f) << i;
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_NEAR(got[start + i], expected[i] * 0.5f / top, 1e-6f) << i;
}

}  // namespace
}  // namespace gp
