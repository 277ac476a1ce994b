#pragma once
// The result screen, for wins, losses and the bonus reward alike: a timed
// presentation of the banner, the base reward, stars, the multiplier count
// and the earnings, ending on the reward multiplier bar, which pays.
#include <cstdint>
#include <functional>

#include "platform/core/Component.h"

namespace gp {

class Text;
class RectTransform;
class CanvasGroup;
class RewardMultiplier;

class WinPanel : public Component {
public:
    static constexpr const char* KEY_UNLOCKPLAYS = "UnlockPlays";

    bool isWinScreen = true;
    Ref<RewardMultiplier> rewardMultiplier;
    Ref<GameObject> panel, interactionButton;
    Ref<CanvasGroup> rootCanvasGroup;
    Ref<Text> bannerText, levelBonusText, moneyEarnedText, gemsEarnedText, multiplierText, bossDamageText;
    Ref<RectTransform> levelBonusTransform, moneyEarnedTransform, earningsBg, multiplierParent, bossDamageParent;
    Ref<GameObject> _coinsHolder, _starsHolder, skinUnlockPanel;
    std::vector<Ref<GameObject>> _stars;
    bool canShowReward = false;
    // Plays-unlockable skin progress; set by the shop when there is one. It
    // clears canShowReward while its claim offer is open and sets it again.
    std::function<void(WinPanel&)> skinProgress;

    // Shown arguments, for the bot and tests.
    bool shown = false;
    int shownLevel = 0;
    double coins = 0;
    float multiplier = 1;
    bool isWin = false;
    double gems = 0;
    bool presentationDone = false;

    void ShowBanner(int levelNumber, double coinsEarned, float multiplier, bool isWin, double gemsEarned);
    // The loss screen's continue path (lose mode) and the bot's fallback.
    void ClaimClicked();
    // Base reward of the level: the tutorial's, else the table entry at the
    // pattern index, clamped to the table.
    static int BaseReward();
    // Steps of the multiplier count-up: round(multiplier × 10 − 10), halves to even.
    static int Crossed(float multiplier);

private:
    Routine Presentation();
    Routine LosePresentation();
    bool _granted = false;
};

}  // namespace gp
