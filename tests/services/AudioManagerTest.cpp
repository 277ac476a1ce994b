/*
 * Drives AudioManager through engine frames with a headless device and judges it by the number of
 * active voices, the mixed samples and the manager's own fields. MakeManager builds a manager from
 * clips of constant level, so a mixed sample is the clip's level times the volume and shows which
 * track is heard. The usual order is to make the manager, run one frame so that its music starts,
 * note the voice count as a baseline, and then act. The last test checks the manager inside a
 * booted game instead.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/ObjectPool.h"
#include "platform/storage/SaveFile.h"
#include "platform/tween/TweenManager.h"
#include "services/AudioManager.h"
#include "session/Scenes.h"
#include "support/GameHarness.h"

namespace gp {
namespace {

using test::ConstantClip;
using test::MixFrames;

constexpr float kFrame = 1.0f / 60;

// An engine wired as the game host wires it: the headless device advances in
// the pre-frame step, tweens in the tween phase.
struct AudioManagerTest : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        tweens = std::make_unique<TweenManager>();
        engine = std::make_unique<Engine>();
        device = std::make_unique<AudioDevice>();
        device->Open(true);
        // The device advances by unscaled time, so playback follows real seconds whatever the time
        // scale is.
        engine->preFrame.push_back([this] { device->Update(Time::unscaledDeltaTime()); });
        engine->tweenUpdate.push_back([this](float scaled, float unscaled) { tweens->Update(scaled, unscaled); });
        pool = GameObject::Create("Pool")->AddComponent<ObjectPool>();
    }
    void TearDown() override {
        // The master volume is static and outlasts the fixture, so a test that set it to zero
        // would otherwise mute the next one.
        AudioListener::volume = 1.0f;
        // The engine goes first because its callbacks use the device and the tweens.
        engine.reset();
        device.reset();
        tweens.reset();
    }
    void Run(float seconds) {
        // Rounds to the nearest whole frame: one kFrame gives 1 frame, 0.15 s gives 9 and 0.45 s
        // gives 27.
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) engine->Frame(kFrame);
    }

    // Built as a scene would: fields set before Awake.
    AudioManager* MakeManager() {
        Engine::ConstructionScope scope;
        GameObject* go = GameObject::Create("AudioManager");
        AudioManager* m = go->AddComponent<AudioManager>();
        AudioSource* music = go->AddComponent<AudioSource>();
        music->clip = gameplay;
        music->loop = true;
        music->volume = 0.8f;
        m->bgMusicSource = music;
        m->bgMusicGameplay = gameplay;
        m->bgMusicBoss = boss;
        // Coin is listed twice on purpose, with different clips, so a test can tell which of the
        // two the lookup kept.
        m->audioData = {{AudioType::Coin, coin}, {AudioType::SizeUp, whoosh}, {AudioType::Coin, whoosh}};
        m->weaponAudioData.assign(3, {});
        for (auto& w : m->weaponAudioData) {
            w.audioClipData = {{blip, 0.5f}};
            // The cooldown test steps 0.15 s at a time, so this delay is still running after one
            // step and over after two.
            w.playDelay = 0.25f;
        }
        m->weaponAudioData[2].audioClipData.push_back({whoosh, 1.0f});  // a big weapon: two layers
        return m;
    }
    AudioSource& Music(AudioManager* m) { return *m->bgMusicSource; }

    // The two tracks differ in level so that one sample tells them apart: at volume 0.8 gameplay
    // mixes to 0.16 and boss to 0.32.
    AudioClipPtr gameplay = ConstantClip("gameplay", 2.0f, 0.2f);
    AudioClipPtr boss = ConstantClip("boss", 2.0f, 0.4f);
    AudioClipPtr coin = ConstantClip("coin", 0.3f);
    AudioClipPtr whoosh = ConstantClip("whoosh", 1.0f);
    AudioClipPtr blip = ConstantClip("blip", 1.0f);
    std::unique_ptr<TweenManager> tweens;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<AudioDevice> device;
    ObjectPool* pool = nullptr;
};

TEST_F(AudioManagerTest, FirstManagerWinsAndLaterDuplicatesDestroyThemselves) {
    AudioManager* first = MakeManager();
    AudioManager* second = MakeManager();
    // A Ref turns false once its object is destroyed, whereas a raw pointer could not be tested
    // after the frame below.
    Ref<GameObject> duplicate(second->gameObject());
    Run(kFrame);
    EXPECT_EQ(AudioManager::instance, first);
    EXPECT_FALSE(duplicate);
    // Each kind once in the lookup; a kind listed twice keeps its first clip.
    EXPECT_EQ(first->audioDict.size(), 2u);
    EXPECT_EQ(first->audioDict[AudioType::Coin], coin);
    EXPECT_TRUE(Log::Contains("the sound kind Coin is listed twice"));
    // Destroying the surviving manager must also clear the static instance, or a later manager
    // would be taken for a duplicate.
    GameObject::Destroy(first->gameObject());
    Run(kFrame);
    EXPECT_EQ(AudioManager::instance, nullptr);
}

TEST_F(AudioManagerTest, AnEffectPlaysOnAPooledEmitterReturnedAfterTheClip) {
    AudioManager* m = MakeManager();
    Run(kFrame);
    // The music already holds a voice, so effects are counted on top of this number.
    const size_t musicVoices = device->ActiveVoiceCount();
    m->pitch = 1.5f;
    m->PlayAudio(AudioType::Coin);
    GameObject* emitter = GameObject::Find("AudioSource(Clone)");
    ASSERT_NE(emitter, nullptr);
    EXPECT_TRUE(pool->IsSpawned(emitter));
    EXPECT_EQ(emitter->GetComponent<AudioSource>()->pitch, 1.5f);
    EXPECT_EQ(device->ActiveVoiceCount(), musicVoices + 1);
    // The coin lasts 0.3 / 1.5 = 0.2 s at this pitch. The hold of 0.3 + 0.1 = 0.4 s is not
    // shortened by the pitch, so the emitter is still out after about 0.22 s and back after about
    // 0.52 s.
    Run(0.3f / 1.5f + 0.02f);               // the coin has run out at pitch 1.5 ...
    EXPECT_TRUE(pool->IsSpawned(emitter));  // ... but the emitter is held for length + 0.1 s
    Run(0.3f);
    EXPECT_FALSE(pool->IsSpawned(emitter));
    m->PlayAudio(AudioType::SizeUp);
    EXPECT_EQ(GameObject::Find("AudioSource(Clone)"), emitter);  // reused
}

TEST_F(AudioManagerTest, WithoutAPoolTheManagersOwnEmitterPlays) {
    GameObject::Destroy(pool->gameObject());
    // Lets the destruction take effect before the manager is made, so that it finds no pool.
    Run(kFrame);
    AudioManager* m = MakeManager();
    Run(kFrame);
    const size_t before = device->ActiveVoiceCount();
    m->PlayAudio(AudioType::Coin);
    m->PlayAudio(AudioType::SizeUp);
    // Two voices at once: the second effect must not cut off the first, although both come from
    // the manager's own emitter.
    EXPECT_EQ(device->ActiveVoiceCount(), before + 2);
}

TEST_F(AudioManagerTest, ABurstOfOneWeaponRowPlaysOnceUntilItsCooldownEnds) {
    AudioManager* m = MakeManager();
    Run(kFrame);
    const size_t music = device->ActiveVoiceCount();
    // No frame runs between these calls, so it is the first one that closes the row to the other
    // nine.
    for (int i = 0; i < 10; ++i) m->PlayAudio(AudioType::ItemCollect, 2);
    EXPECT_EQ(device->ActiveVoiceCount(), music + 2);  // both layers of row 2, once
    // This kind is looked up by weapon row too. Row 0 has a single layer, hence one more voice.
    m->PlayAudio(AudioType::BonusItemCollect, 0);      // another row is not held up
    EXPECT_EQ(device->ActiveVoiceCount(), music + 3);
    Run(0.15f);
    m->PlayAudio(AudioType::ItemCollect, 2);
    // The clips in rows 0 and 2 last 1 s, so no voice has ended yet and an unchanged count means
    // that nothing new started.
    EXPECT_EQ(device->ActiveVoiceCount(), music + 3);  // still cooling down
    Run(0.15f);
    // About 0.3 s have passed since the burst, more than the 0.25 s delay, so the row is open
    // again and its timer is back at zero.
    EXPECT_TRUE(m->weaponAudioData[2].canPlay);
    EXPECT_EQ(m->weaponAudioData[2].currentTime, 0.0f);
    m->PlayAudio(AudioType::ItemCollect, 2);
    // Three voices still sounding plus the two layers of row 2.
    EXPECT_EQ(device->ActiveVoiceCount(), music + 5);
}

TEST_F(AudioManagerTest, UnknownKindsAndRowsAreOneWarningEachAndNoSound) {
    AudioManager* m = MakeManager();
    Run(kFrame);
    const size_t music = device->ActiveVoiceCount();
    // Drops the warning about the doubled Coin entry, which would upset the exact count below.
    Log::ClearCaptured();
    for (int i = 0; i < 3; ++i) {
        m->PlayAudio(AudioType::Unlock);
        m->PlayAudio(AudioType::ItemCollect, 3);
        m->PlayAudio(AudioType::ItemCollect, -2);
    }
    EXPECT_EQ(device->ActiveVoiceCount(), music);
    // Nine calls leave three lines: each kind or row is reported the first time and stays quiet
    // after that.
    EXPECT_EQ(Log::Captured().size(), 3u);
    EXPECT_TRUE(Log::Contains("no clip for the sound kind Unlock"));
    EXPECT_TRUE(Log::Contains("no collection sound for weapon index 3 (3 rows)"));
    EXPECT_TRUE(Log::Contains("weapon index -2"));
}

TEST_F(AudioManagerTest, CoinSoundsPutThePitchBackASecondAfterTheLastOne) {
    AudioManager* m = MakeManager();
    Run(kFrame);
    m->pitch = 2.0f;
    m->PlayAudio(AudioType::Coin);
    // The first coin would reset the pitch at 1.0 s. The second, at 0.5 s, moves that to 1.5 s, so
    // the pitch is still 2 at 1.2 s and back to 1 at 1.6 s.
    Run(0.5f);
    m->PlayAudio(AudioType::Coin);  // postpones the reset
    Run(0.7f);
    EXPECT_EQ(m->pitch, 2.0f);
    Run(0.4f);
    EXPECT_EQ(m->pitch, 1.0f);
}

TEST_F(AudioManagerTest, WithEffectsOffNothingPlaysAndNoPitchResetIsScheduled) {
    AudioManager* m = MakeManager();
    Run(kFrame);
    const size_t music = device->ActiveVoiceCount();
    m->ToggleStatus(false);
    m->PlayAudio(AudioType::Coin);
    m->PlayAudio(AudioType::ItemCollect, 1);
    EXPECT_EQ(device->ActiveVoiceCount(), music);
    // The reset is looked up by name, so this string must match the one the manager schedules, or
    // the check passes without proving anything.
    EXPECT_FALSE(m->IsInvoking("ResetPitch"));
    EXPECT_TRUE(m->weaponAudioData[1].canPlay);  // no cooldown started either
    m->ToggleStatus(true);
    m->PlayAudio(AudioType::Coin);
    EXPECT_EQ(device->ActiveVoiceCount(), music + 1);
}

TEST_F(AudioManagerTest, MusicStartsWithTheSceneUnlessSwitchedOff) {
    AudioManager* m = MakeManager();
    Run(kFrame);
    EXPECT_TRUE(Music(m).isPlaying());
    EXPECT_NEAR(MixFrames(*device, 4)[0], 0.2f * 0.8f, 1e-5f);
    m->ToggleMusicStatus(false);
    EXPECT_FALSE(Music(m).isPlaying());
    m->ToggleMusicStatus(true);
    EXPECT_TRUE(Music(m).isPlaying());

    // The first manager is still alive, so without this the second would count as a duplicate and
    // destroy itself.
    AudioManager::instance = nullptr;  // a fresh game whose player switched music off
    AudioManager* quiet = MakeManager();
    // Switched off before the first frame, which is where the music would start, so the start
    // itself has to respect the switch.
    quiet->ToggleMusicStatus(false);
    Run(kFrame);
    EXPECT_FALSE(Music(quiet).isPlaying());
}

TEST_F(AudioManagerTest, MusicSwitchFadesOutWaitsAndFadesInTheOtherTrack) {
    AudioManager* m = MakeManager();
    Run(kFrame);
    m->ChangeBgMusic(true, 0.5f);
    EXPECT_TRUE(m->IsSwitchingMusic());
    // With the 0.5 s delay the volume is untouched at 0.45 s, about halfway down at 0.65 s, rising
    // on the new track at 0.85 s and settled by 1.15 s.
    Run(0.45f);
    EXPECT_FLOAT_EQ(Music(m).volume, 0.8f);  // the delay first
    EXPECT_EQ(Music(m).clip, gameplay);
    Run(0.2f);
    EXPECT_LT(Music(m).volume, 0.5f);  // fading out
    Run(0.2f);
    EXPECT_EQ(Music(m).clip, boss);  // swapped at the bottom, rising again
    EXPECT_TRUE(Music(m).isPlaying());
    Run(0.3f);
    EXPECT_FALSE(m->IsSwitchingMusic());
    EXPECT_FLOAT_EQ(Music(m).volume, 0.8f);
    EXPECT_NEAR(MixFrames(*device, 4)[0], 0.4f * 0.8f, 1e-5f);  // what is heard is the boss track

    m->ChangeBgMusic(false, 0);
    // There is no delay this time, so 0.7 s covers both fades.
    Run(0.7f);
    EXPECT_EQ(Music(m).clip, gameplay);
    EXPECT_NEAR(MixFrames(*device, 4)[0], 0.2f * 0.8f, 1e-5f);
}

TEST_F(AudioManagerTest, WithMusicOffASwitchChangesTheTrackWithoutStartingIt) {
    AudioManager* m = MakeManager();
    Run(kFrame);
    m->ToggleMusicStatus(false);
    m->ChangeBgMusic(true, 0);
    Run(0.7f);
    // The swap must happen even though nothing is heard, otherwise switching the music on again
    // would bring back the old track.
    EXPECT_EQ(Music(m).clip, boss);
    EXPECT_FALSE(Music(m).isPlaying());
    m->ToggleMusicStatus(true);
    EXPECT_TRUE(Music(m).isPlaying());
    EXPECT_NEAR(MixFrames(*device, 4)[0], 0.4f * 0.8f, 1e-5f);
}

TEST_F(AudioManagerTest, ASwitchAskedForDuringAFadeEndsAtTheVolumeBeforeIt) {
    AudioManager* m = MakeManager();
    Run(kFrame);
    m->ChangeBgMusic(true, 0);
    Run(0.15f);  // halfway down
    // The volume is about half of 0.8 at this moment. A switch that took the current volume as its
    // target would end near 0.4.
    m->ChangeBgMusic(false, 0);
    Run(0.8f);
    EXPECT_EQ(Music(m).clip, gameplay);
    EXPECT_FLOAT_EQ(Music(m).volume, 0.8f);
}

TEST_F(AudioManagerTest, MusicSwitchedOffAndOnDuringAFadeComesBackAtItsNominalVolume) {
    // The two moments fall on either side of the track swap, so the interruption is tried on both
    // the falling and the rising fade.
    for (float offAt : {0.1f, 0.45f}) {  // while fading out, while fading in
        SCOPED_TRACE(offAt);
        AudioManager* m = MakeManager();
        Run(kFrame);
        m->ChangeBgMusic(true, 0);
        Run(offAt);
        m->ToggleMusicStatus(false);
        Run(0.05f);
        m->ToggleMusicStatus(true);
        Run(0.8f);
        EXPECT_TRUE(Music(m).isPlaying());
        EXPECT_FLOAT_EQ(Music(m).volume, 0.8f);
        m->ChangeBgMusic(false, 0);  // a later switch starts from there, not from silence
        Run(0.8f);
        EXPECT_FLOAT_EQ(Music(m).volume, 0.8f);
        // The next round makes its own manager, which would destroy itself as a duplicate if this
        // one were still registered.
        GameObject::Destroy(m->gameObject());
        Run(kFrame);
        ASSERT_EQ(AudioManager::instance, nullptr);
    }
}

TEST_F(AudioManagerTest, MasterVolumeZeroSilencesMusicAndEffects) {
    AudioManager* m = MakeManager();
    Run(kFrame);
    AudioListener::volume = 0.0f;  // an advert opens
    m->PlayAudio(AudioType::Coin);
    m->PlayAudio(AudioType::ItemCollect, 2);
    EXPECT_EQ(test::PeakOf(MixFrames(*device, 1024)), 0.0f);
    AudioListener::volume = 1.0f;
    // The effects were started while muted and must still be running. The music alone mixes to
    // 0.16, so a peak above 0.5 has to come from them.
    EXPECT_GT(test::PeakOf(MixFrames(*device, 64)), 0.5f);
}

// The real game: the boot scene makes the manager with every sound, it
// survives the load of the level scene, and it honours the stored switches.
TEST(AudioManagerGame, BootMakesTheManagerThatSurvivesLoadsAndKeepsTheSwitches) {
    GameHarness h;
    h.Boot();
    h.StepSeconds(1.0);
    AudioManager* m = AudioManager::instance;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(h.ActiveSceneName(), kLevelScene);
    EXPECT_EQ(m->audioDict.size(), 11u);
    EXPECT_EQ(m->weaponAudioData.size(), 11u);
    ASSERT_TRUE(m->bgMusicSource);
    EXPECT_TRUE(m->bgMusicSource->isPlaying());
    EXPECT_EQ(m->bgMusicSource->clip, m->bgMusicGameplay);

    // The switches are written to the save and the game is relaunched, so the new manager has to
    // read them while it starts.
    h.Save().SetInt(AudioManager::KEY_SOUND_STATUS, 0);
    h.Save().SetInt(AudioManager::KEY_MUSIC_STATUS, 0);
    h.Relaunch();
    h.StepSeconds(0.5);
    // Fetched again because the relaunch makes a new manager and the old pointer no longer counts.
    m = AudioManager::instance;
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->IsSoundEnabled());
    EXPECT_FALSE(m->bgMusicSource->isPlaying());
}

}  // namespace
}  // namespace gp
