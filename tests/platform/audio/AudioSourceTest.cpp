/*
 * Runs an AudioSource through whole engine frames and checks what the device is left playing. A
 * pre-frame hook steps the device by the same 1/60 s as the engine, so a test moves a clip on by
 * running frames. Results are read from isPlaying, the count of active voices or samples pulled
 * straight from the mixer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace gp {
namespace {

using test::ConstantClip;
using test::MixFrames;

struct AudioSourceTest : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        engine = std::make_unique<Engine>();
        device = std::make_unique<AudioDevice>();
        device->Open(true);
        engine->preFrame.push_back([this] {
            // The test without a device still runs a frame, so the hook has to look before it
            // calls.
            if (device) device->Update(1.0f / 60);
        });
        source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        // The engine goes first and takes the hook that uses the device with it.
        engine.reset();
        device.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60);
    }
    std::unique_ptr<Engine> engine;
    std::unique_ptr<AudioDevice> device;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayRunsToTheEndUnlessLoopedAndPauseHoldsThePlace) {
    source->clip = ConstantClip("c", 0.5f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Frames(15);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    Frames(60);      // a paused clip does not run out
    source->Play();  // same clip: resumes
    EXPECT_TRUE(source->isPlaying());
    // 15 + 12 frames make 0.45 s, just short of the clip's 0.5 s.
    Frames(12);
    EXPECT_TRUE(source->isPlaying());
    Frames(6);  // 0.25 + 0.3 s played
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->Play();
    // 1.5 s, three times the clip's length, so only looping can keep it playing.
    Frames(90);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device->ActiveVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheClipAndFollowTheSourceVolume) {
    source->clip = ConstantClip("bed", 2.0f, 0.25f);
    source->loop = true;
    source->Play();
    source->PlayOneShot(ConstantClip("hit", 1.0f, 0.5f), 0.5f);
    EXPECT_EQ(device->ActiveVoiceCount(), 2u);
    // The bed gives 0.25 and the hit 0.5 × 0.5 = 0.25, its own volume scaling its level.
    EXPECT_NEAR(MixFrames(*device, 4)[0], 0.25f + 0.25f, 1e-6f);
    source->volume = 0.5f;  // as a fade would: reaches the voices after the tween phase
    Frames(1);
    EXPECT_NEAR(MixFrames(*device, 4)[0], 0.125f + 0.125f, 1e-6f);
    source->Stop();  // ends the one-shots too
    EXPECT_EQ(device->ActiveVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, DeactivatingOrDestroyingTheObjectSilencesIt) {
    source->clip = ConstantClip("c", 2.0f);
    source->Play();
    source->gameObject()->SetActive(false);
    EXPECT_EQ(device->ActiveVoiceCount(), 0u);
    source->gameObject()->SetActive(true);
    source->PlayOneShot(source->clip);
    GameObject::Destroy(source->gameObject());
    // Destroy takes effect at the end of a frame, so one has to run before the voices are counted.
    Frames(1);
    EXPECT_EQ(device->ActiveVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, NoClipOrNoDeviceIsHarmless) {
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Log::Contains("AudioSource on 'Speaker' was asked to play without a clip"));

    device.reset();  // between games
    source->clip = ConstantClip("c", 1.0f);
    source->Play();
    source->PlayOneShot(source->clip);
    source->Pause();
    source->UnPause();
    EXPECT_FALSE(source->isPlaying());
    Frames(1);
}

}  // namespace
}  // namespace gp
