#pragma once
// The fortune wheel: one free spin every 24 hours (a video gives another),
// a weighted draw of its own, several seconds of turning with a tick per
// piece passed, and the prize paid when it stops.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/storage/DateTime.h"
#include "rewards/RewardData.h"

namespace gp {

class Text;
class AudioSource;

struct WheelPiece {
    std::string Icon = "circle";
    std::string Label;
    RewardType rewardType = RewardType::Coins;
    int32_t Amount = 0;
    float Chance = 100;
    int32_t Index = 0;
    double _weight = 0;
};

class PickerWheel : public Component {
public:
    std::vector<WheelPiece> wheelPieces;
    float spinDuration = 8;
    float volume = 0.5f, pitch = 1;
    int piecesMin = 2, piecesMax = 12;
    int pieceAngle = 0;
    float halfPieceAngle = 0, halfPieceAngleWithPaddings = 0;
    double accumulatedWeight = 0;
    std::vector<int> nonZeroChancesIndices;
    std::string DAILY_SPIN_TIME_KEY = "DailySpinTime";
    Ref<GameObject> spinButton, rv_spinButton, alertIcon, touchBlocker, wheelCircle, indicator, panel, openButton,
        closeButton;
    Ref<Text> timerLabel, prizeLabel;

    // The wheel's own random source, seeded from the run's seed so a
    // scripted run draws the same prizes; the shared generator is untouched.
    std::mt19937 rand{0x5eed};

    void Awake() override;
    void Update() override;
    // Derives the angles and weights; false when there are no pieces to draw.
    bool BuildWheel();
    void Spin();
    void FreeSpinClicked();
    void FortuneWheelClicked();
    void CloseClicked();
    void OnSpinStart(std::function<void()> action) { _onSpinStart = std::move(action); }
    void OnSpinEnd(std::function<void()> action) { _onSpinEnd = std::move(action); }
    bool IsSpinning() const { return _isSpinning; }
    bool SpinReady() const { return _spinReady; }
    // The piece a uniform number u in [0, 1) picks.
    int DrawPiece(double u) const;
    // The absolute angle the wheel stops at for winner `a` and a uniform v in [0, 1).
    float TargetAngle(int a, double v) const;
    // The last free spin, the old preference-store form moved over first.
    std::optional<DateTime> LastSpinTime();
    // "NextSpin" line, then "01h:05m:03s".
    static std::string CountdownText(int64_t secondsLeft);
    void CheckFreeSpin(bool isInit);
    void giveFreeSpin();
    float WheelAngle() const { return _angle; }
    int TicksPlayed() const { return _ticks; }
    int lastWinner = -1;

private:
    void GrantWheelReward(const WheelPiece& piece);
    void Tick();
    bool _isSpinning = false, _spinReady = false, _onLine = false;
    float _angle = 0, _lastToggleAngle = 0;
    int _ticks = 0;
    std::function<void()> _onSpinStart, _onSpinEnd;
    int64_t _shownLeft = -1;  // the countdown on the timer label, with the texts it was made from
    uint64_t _shownTexts = 0;
    std::string _shownText;
};

}  // namespace gp
