#pragma once
// Every sound of the game, synthesised once per process (clips are immutable
// and shared by every game the process boots) and wired into the audio
// manager the way the scene authors it.
#include <array>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace gp {

class AudioManager;

// One weapon kind's sounds as the weapon table gives them; the session hands
// the rows over, so this layer knows nothing of weapons.
struct WeaponSound {
    int row = 0;
    float pickupNote = 64;  // pitch of the swallow blip
    int explosion = -1;     // rumble 0..2 played with it; -1: none
    float explosionVolume = 0;
    float delay = 0.08f;  // cooldown between two plays
};

struct GameSounds {
    // Rumbles that grow with their number; the biggest weapons go off with one.
    std::array<AudioClipPtr, 3> explosions;
    AudioClipPtr bonusPickup, coin, timerBeep, upgradeTimer, upgradePower, upgradeSize, magnet, unlock, sizeUp,
        winFanfare, loseSting, bossRoar, bossThud, uiClick, musicGameplay, musicBoss;

    // Made on first use, then shared.
    static const GameSounds& Shared();
    static GameSounds Build();
    // The swallow blip of a weapon row at a pitch: made once per row and
    // pitch, then shared.
    static AudioClipPtr Pickup(int row, float note);

    std::vector<AudioClipPtr> All() const;
    // Clips, volumes and cooldowns of the manager (scene values), one weapon
    // entry per row: fill before its Awake, inside the construction scope of
    // the scene builder.
    void Configure(AudioManager& manager, const std::vector<WeaponSound>& weapons) const;
};

}  // namespace gp
