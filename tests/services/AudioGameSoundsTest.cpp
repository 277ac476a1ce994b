/*
 * Measures the clips of the shared GameSounds set by their samples: length, loudness, peak, order
 * of pitch and the jump at the loop point. Rows builds a weapon table that feeds both PickupOf,
 * which asks for a row's blip, and Configure, which fills an AudioManager with clips and
 * cooldowns. The last test compares clips as handles, so it relies on Pickup giving the same clip
 * again for the same row and note.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioTestUtil.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "services/AudioManager.h"
#include "services/GameSounds.h"

namespace gp {
namespace {

const GameSounds& Sounds() {
    return GameSounds::Shared();
}

// Rows as a weapon table gives them: a whole tone higher per row, the last
// three going off with rumbles that grow.
std::vector<WeaponSound> Rows(int n) {
    std::vector<WeaponSound> rows;
    for (int r = 0; r < n; ++r) {
        // With n = 11 the notes run from 64 for row 0 to 84 for row 10, two semitones apart.
        WeaponSound w{r, 64.0f + 2.0f * static_cast<float>(r)};
        // For n = 11 this picks rows 8, 9 and 10, which get explosions 0, 1 and 2 at volumes 0.5,
        // 0.65 and 0.8.
        if (r >= n - 3) {
            w.explosion = r - (n - 3);
            w.explosionVolume = 0.5f + 0.15f * static_cast<float>(w.explosion);
            w.delay = 0.4f;
        }
        rows.push_back(w);
    }
    return rows;
}
AudioClipPtr PickupOf(const WeaponSound& w) {
    return GameSounds::Pickup(w.row, w.pickupNote);
}

TEST(AudioGameSounds, EveryClipIsAudibleUnclippedAndAsLongAsItsPurpose) {
    struct Case {
        // A reference, so whatever it is bound to must outlive the table. That is why low and high
        // are named locals.
        const AudioClipPtr& clip;
        float minSeconds, maxSeconds;
    };
    const GameSounds& g = Sounds();
    const AudioClipPtr low = PickupOf(Rows(11)[0]), high = PickupOf(Rows(11)[10]);
    const Case cases[] = {{low, 0.05f, 0.2f},
                          {high, 0.05f, 0.2f},
                          {g.explosions[0], 0.3f, 1.0f},
                          {g.explosions[2], 1.0f, 2.0f},
                          {g.bonusPickup, 0.1f, 0.4f},
                          {g.coin, 0.1f, 0.4f},
                          {g.timerBeep, 0.1f, 0.4f},
                          {g.upgradeTimer, 0.3f, 1.0f},
                          {g.upgradePower, 0.3f, 1.0f},
                          {g.upgradeSize, 0.3f, 1.0f},
                          {g.magnet, 0.3f, 1.0f},
                          {g.unlock, 0.5f, 1.5f},
                          {g.sizeUp, 0.3f, 1.0f},
                          {g.winFanfare, 1.2f, 3.0f},
                          {g.loseSting, 1.2f, 3.0f},
                          {g.bossRoar, 0.8f, 2.0f},
                          {g.bossThud, 0.2f, 0.8f},
                          {g.uiClick, 0.01f, 0.06f}};
    for (const Case& c : cases) {
        // Stops the test on a null clip, because the trace on the next line already reads through
        // it.
        ASSERT_NE(c.clip, nullptr);
        SCOPED_TRACE(c.clip->name());
        EXPECT_GE(c.clip->length(), c.minSeconds);
        EXPECT_LE(c.clip->length(), c.maxSeconds);
        // The floor catches a clip that is silent or nearly so, while the peak limit keeps some
        // headroom below full scale.
        EXPECT_GT(c.clip->Rms(), 0.05f);
        EXPECT_LT(c.clip->Peak(), 0.99f);
        EXPECT_EQ(c.clip->ClippedSamples(), 0u);
        EXPECT_EQ(c.clip->frequency(), 44100);
    }
    // Loudness alone is asked of the whole set, since the clips have no common range of lengths.
    for (const AudioClipPtr& c : g.All()) EXPECT_GT(c->Rms(), 0.05f) << c->name();
}

TEST(AudioGameSounds, PickupBlipsRiseWithTheWeaponRow) {
    float last = 0;
    for (const WeaponSound& w : Rows(12)) {
        const AudioClipPtr c = PickupOf(w);
        // The first 30 ms: the square's own pitch, before the overtone joins.
        const float rate = test::CrossingRate(c->samples(), 0, 1323);
        // The comparison is strict and last starts at 0, so two rows of equal pitch fail, and so
        // does a first row that never crosses zero.
        EXPECT_GT(rate, last) << c->name();
        last = rate;
    }
    // The three biggest weapons go off with rumbles that grow.
    EXPECT_LT(Sounds().explosions[0]->length(), Sounds().explosions[1]->length());
    EXPECT_LT(Sounds().explosions[1]->length(), Sounds().explosions[2]->length());
}

TEST(AudioGameSounds, MusicTracksAreWholeBarsThatLoopWithoutASeam) {
    struct Case {
        const AudioClipPtr& clip;
        float bpm;
    };
    const Case cases[] = {{Sounds().musicGameplay, 120}, {Sounds().musicBoss, 140}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip->name());
        // Sixteen beats: 8 s or 352800 frames at 120 bpm, and 302400 frames at 140 bpm. Rounding
        // absorbs the float error of the division.
        EXPECT_EQ(c.clip->frames(), static_cast<size_t>(std::lround(16 * 60.0f / c.bpm * 44100)));
        EXPECT_GT(c.clip->Rms(), 0.08f);
        EXPECT_EQ(c.clip->ClippedSamples(), 0u);
        // Across the loop point the wave steps no more than it does inside.
        const std::vector<float>& s = c.clip->samples();
        float step = 0;
        for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
        // When the clip loops, the last sample is followed by the first, so that pair is held to
        // the largest step found between neighbours.
        EXPECT_LE(std::fabs(s.front() - s.back()), step);
    }
}

TEST(AudioGameSounds, ConfigureGivesEveryKindAClipAndEveryRowACooldown) {
    Engine engine;
    AudioManager* m;
    {
        // Configure has to fill the manager while the scope is open, before Awake. The lookup is
        // read after the scope closes, with no frame run.
        Engine::ConstructionScope scope;
        GameObject* go = GameObject::Create("AudioManager");
        m = go->AddComponent<AudioManager>();
        m->bgMusicSource = go->AddComponent<AudioSource>();
        Sounds().Configure(*m, Rows(11));
    }
    // Walks the enum by value from 0, with SizeUp as the upper bound, so a kind numbered above it
    // would not be visited.
    for (int k = 0; k <= static_cast<int>(AudioType::SizeUp); ++k)
        EXPECT_NE(m->audioDict[static_cast<AudioType>(k)], nullptr) << AudioTypeName(static_cast<AudioType>(k));
    ASSERT_EQ(m->weaponAudioData.size(), 11u);
    for (size_t r = 0; r < 11; ++r) {
        const WeaponAudioData& w = m->weaponAudioData[r];
        // Rows 8 to 10 are the ones Rows gives an explosion, which becomes a second layer next to
        // the blip.
        EXPECT_EQ(w.audioClipData.size(), r >= 8 ? 2u : 1u) << r;
        EXPECT_EQ(w.audioClipData[0].clip, PickupOf(Rows(11)[r]));
        EXPECT_GT(w.playDelay, 0.0f);
    }
    EXPECT_TRUE(m->bgMusicSource->loop);
    EXPECT_EQ(m->bgMusicSource->clip, Sounds().musicGameplay);
}

}  // namespace
}  // namespace gp
