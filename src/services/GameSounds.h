#pragma once
// Every sound of the game, synthesised once per process (clips are immutable
// and shared by every game the process boots) and wired into the audio
// manager the way the scene authors it.
#include <array>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace gp {

class AudioManager;

struct GameSounds {
    static constexpr int kWeaponRows = 11;

    std::array<AudioClipPtr, kWeaponRows> pickups;  // pitch rises with the row
    // The three biggest weapons (JerryCan, C4, Nuke) also go off.
    std::array<AudioClipPtr, 3> explosions;
    AudioClipPtr bonusPickup, coin, timerBeep, upgradeTimer, upgradePower, upgradeSize, magnet, unlock, sizeUp,
        winFanfare, loseSting, bossRoar, bossThud, uiClick, musicGameplay, musicBoss;

    // Made on first use, then shared.
    static const GameSounds& Shared();
    static GameSounds Build();

    std::vector<AudioClipPtr> All() const;
    // Clips, volumes and cooldowns of the manager (scene values): fill before
    // its Awake, inside the construction scope of the scene builder.
    void Configure(AudioManager& manager) const;
};

}  // namespace gp
