#pragma once
// Prizes of the chest, the wheel and the daily calendar.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

namespace gp {

class Image;
class RectTransform;
class Text;

enum class RewardType : int32_t { Coins = 0, Gems = 1, Skin = 2, SkinTrial = 3, MagnetPowerUp = 4, TimerPowerUp = 5 };
inline constexpr int kRewardTypeCount = 6;

// An amount, or a skin index for the skin types.
struct RewardData {
    RewardType rewardType = RewardType::Coins;
    int32_t rewardAmount = 0;
};

inline const char* RewardTypeName(RewardType t) {
    switch (t) {
        case RewardType::Coins:
            return "Coins";
        case RewardType::Gems:
            return "Gems";
        case RewardType::Skin:
            return "Skin";
        case RewardType::SkinTrial:
            return "SkinTrial";
        case RewardType::MagnetPowerUp:
            return "MagnetPowerUp";
        case RewardType::TimerPowerUp:
            return "TimerPowerUp";
    }
    return "Unknown";
}

// The powerups' store keys share this prefix with their placement name.
inline constexpr const char* kPowerupsOwnedPrefix = "PowerupsOwned_";
inline constexpr const char* kMagnetPlacement = "Magnet";
inline constexpr const char* kTimerPlacement = "Timer";

// Pays a prize for real, in the frame it is called, so a save flushed at the
// end of that frame holds the prize together with whatever recorded the claim.
// False (and logged) when nothing could be granted, e.g. a skin not in the
// catalogue.
// A powerup prize adds its charges through its button when the level has
// one, and when `from` is given one icon flies from there to that button.
bool GrantPrize(const RewardData& prize, const std::string& source, const RectTransform* from = nullptr);
// Adds owned charges of a powerup (its placement name) and saves them.
void AddOwnedPowerups(const std::string& placement, int count);
// The icon sprite of a prize: the skin's own picture for the skin types.
std::string PrizeSprite(const RewardData& prize);
glm::vec4 PrizeColour(const RewardData& prize);
// Shows the prize's picture on `icon` (a skin as a hole in its rim colour).
void ShowPrizeIcon(Image& icon, const RewardData& prize);
// The amount as shown, "+100", or for the skin types their caption's key.
void ShowPrizeCaption(Text& label, const RewardData& prize);

}  // namespace gp
