#pragma once
// The autopilot of --bot: taps to start, steers the hole toward the nearest
// weapon it can swallow, and gives the top popup its default answer. It
// plays through the same input queue a player's fingers use.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gp {

class Input;
class BossBattle;
class UIScreen;

class Bot {
public:
    explicit Bot(Input& input);
    ~Bot();
    // Called once a frame before input is applied.
    void Feed();

private:
    void Steer(const glm::vec2& dir);
    void Release();
    bool TapNamed(const std::string& name);
    void FeedBossBattle(BossBattle& battle);
    // Spends coins on the start screen the way a player would: power first.
    bool BuyUpgrade();
    // Taps what the onboarding's hand points at; false when it points at nothing.
    bool FollowOnboardingHand();
    int _upgradesBought = 0;  // this run; reset when a run starts
    // Opens the daily reward and the wheel when their badges offer something,
    // each once per level load; true when it tapped.
    bool OpenOfferedRewards();
    uint64_t _rewardsOpenedFor = 0;  // the GameManager whose offers were taken
    int _rewardsOpened = 0;
    int _heldRow = -1;
    // The top popup of the stack gets its default answer; false when none is open.
    bool AnswerTopScreen();
    // Takes a revive when the run came close and it pays, else declines.
    bool AnswerRevive(UIScreen& screen, bool videoReady, bool tried);
    static constexpr float kReviveWhenPercent = 50;
    Input& _input;
    bool _pressed = false;
    glm::vec2 _anchor{0};
    int _tapCooldown = 0;
    int _phaseFrames = 0;
    int64_t _lastSceneSerial = -1;
    // Getting stuck on a building: a target that does not come closer is
    // skipped for a while.
    const void* _target = nullptr;
    float _bestDistance = 0;
    int _framesWithoutProgress = 0;
    // The screen and opening whose video was asked for (instance ids are never reused).
    std::pair<uint64_t, uint64_t> _videoTriedOn{0, 0};
    std::vector<std::pair<const void*, int>> _skipped;  // target, frames left
    struct WorldPositions;
    std::unique_ptr<WorldPositions> _positions;  // items' world positions, kept while nothing moved them
};

}  // namespace gp
