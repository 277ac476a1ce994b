#pragma once
#include <cstdint>

namespace gp {

// Kinds of sound effect played through AudioManager::PlayAudio.
enum class AudioType : int32_t {
    ItemCollect = 0,
    BonusItemCollect = 1,
    Coin = 2,
    Upgrade_Timer = 3,
    Upgrade_Power = 4,
    Upgrade_Size = 5,
    Powerup_Timer = 6,
    Powerup_Magnet = 7,
    Unlock = 8,
    Success = 9,
    SizeUp = 10,
};

const char* AudioTypeName(AudioType type);

}  // namespace gp
