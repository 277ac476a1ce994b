/*
 * Builds clips from float and 16-bit samples and checks what is refused, what is repaired and what
 * is written out as a WAV file. Refusals and failed writes are recognised by their return value
 * and by captured log text, so the fixture empties the log before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/storage/StorageTestUtil.h"

namespace gp {
namespace {

struct AudioClipTest : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
    }
};

TEST_F(AudioClipTest, BadFormatsAreRefusedAndBadSamplesMended) {
    // Three channels are refused, and so is a sample rate of 0 on the next line; both return null
    // rather than a clip.
    EXPECT_EQ(AudioClip::FromFloat("x", {0.1f}, 3), nullptr);
    EXPECT_EQ(AudioClip::FromFloat("y", {0.1f}, 1, 0), nullptr);
    EXPECT_TRUE(Log::Contains("Audio clip 'x' has 3 channels"));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    AudioClipPtr c = AudioClip::FromFloat("z", {nan, 2.0f, -3.0f, 0.25f, 0.5f}, 2, 22050);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->frames(), 2u);  // the odd fifth sample is no whole frame
    EXPECT_EQ(c->samples(), (std::vector<float>{0.0f, 1.0f, -1.0f, 0.25f}));
    EXPECT_FLOAT_EQ(c->length(), 2.0f / 22050);
    // The count covers 2.0 and -3.0, which were pulled back to full scale, but not the NaN that
    // became silence.
    EXPECT_EQ(c->ClippedSamples(), 2u);
}

TEST_F(AudioClipTest, Pcm16RoundTripsAndWavHasAStandardHeader) {
    AudioClipPtr c = AudioClip::FromPcm16("p", {0, 16384, -16384, 32767, -32768, 100}, 2);
    ASSERT_NE(c, nullptr);
    // Samples are scaled by 32768, so 16384 becomes exactly 0.5.
    EXPECT_FLOAT_EQ(c->samples()[1], 0.5f);
    EXPECT_EQ(c->ToPcm16(), (std::vector<int16_t>{0, 16384, -16384, 32767, -32768, 100}));

    test::TempDir dir;
    ASSERT_TRUE(c->WriteWav(dir.File("p.wav")));
    std::ifstream in(dir.File("p.wav"), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Six samples of two bytes each follow the 44-byte header.
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(bytes[22], 2);                                  // channels
    EXPECT_EQ(bytes[24] | (bytes[25] << 8), 44100 & 0xffff);  // rate, low half
    EXPECT_EQ(bytes[34], 16);                                 // bits
    EXPECT_EQ(bytes[40], 12);                                 // data bytes
    // The second sample starts at 44 + 2 and is stored low byte first.
    EXPECT_EQ(bytes[46] | (bytes[47] << 8), 16384);

    EXPECT_FALSE(c->WriteWav(dir.File("no/such/dir/p.wav")));
    EXPECT_TRUE(Log::Contains("Cannot write the sound file"));
}

}  // namespace
}  // namespace gp
