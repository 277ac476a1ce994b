#pragma once
// The reward multiplier bar, the last element of the result screen: a needle
// swings over a dial of multipliers; claim stops it and offers a video for
// the multiplied coins, no-thanks pays the coins as they are. Every few
// screens it shows a super variant with its own dial and a bonus gem.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class Text;
class RectTransform;

class RewardMultiplier : public Component {
public:
    static constexpr const char* KEY_SUPER_COUNT = "SuperMultiplierCount";
    static constexpr const char* KEY_NORMAL_RVS = "NormalRewardMultiplierRVsWatched";
    static constexpr const char* KEY_SUPER_RVS = "SuperRewardMultiplierRVsWatched";

    Ref<GameObject> noThanksButton, touchBlocker, claimButton, superMultiplierUI, gemReward;
    Ref<RectTransform> hand;  // the needle, turned about the screen axis
    // Needle angle (degrees about Z) at each stop, in dial order; one value per stop.
    std::vector<float> wayPoints;
    std::vector<float> multiplierValues_clockwise, multiplierValues_counterClockwise;
    std::vector<float> superMultiplierWayPoints;
    std::vector<float> superMultiplierValues_clockwise, superMultiplierValues_counterClockwise;
    std::vector<Ref<GameObject>> superMultiplierUIElements, normalMultiplierUIElements;
    bool isSuperMultiplierActive = false;
    Ref<Text> rewardValue;
    int wayPoint = 0;
    int count = 0;
    int dir = 0;
    float multiplierValue = 1;
    int64_t baseCoinsEarned = 0;
    static constexpr float kNeedleSpeed = 150;  // degrees per second

    // The start logic, run once the result screen has shown the bar.
    void Begin();
    void ClaimClicked();
    void RVCallback();
    void NoThanksClicked();
    void EnableNoThanksButton();
    float GetRewardValue() const;
    std::string GetRvId() const { return isSuperMultiplierActive ? "RewardSuperMultiplier" : "RewardMultiplier"; }
    // Coins a multiplier pays on the base: rounded, halves to even, 64-bit.
    static int64_t CoinsFor(float multiplier, int64_t base);
    // The super-variant rules; `count` is the stored screen count.
    static bool SuperByCount(int64_t count, int frequency);
    static bool SuperByLevel(int normalRvsWatched, int level, int startLevel, int interval, int attempts,
                             int startAttempt);
    // One needle arrival: picks the next stop from wayPoint, count and dir.
    void AdvanceStop();
    bool NeedleRunning() const { return _needleRoutine != 0; }
    bool Granted() const { return _granted; }

private:
    Routine Needle();
    void StopNeedle();
    void ShowValue();
    uint64_t _needleRoutine = 0;
    bool _granted = false;
};

}  // namespace gp
