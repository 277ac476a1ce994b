#pragma once
// The daily-reward calendar: one day's prize every 24 hours after the last
// claim, the days in order, starting over after the last one.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "rewards/RewardData.h"

namespace gp {

class Button;
class GameObject;
class Image;
class Text;

// One day of the calendar and its card.
struct DailyRewardItem {
    RewardData _rewardData;
    // Instead of a skin already owned, and of every skin after the first round.
    RewardData _alternateRewardData;
    RewardData shown;  // what InitItem settled on
    bool _isInteractable = false;
    bool active = false, collected = false, collectedCurrent = false;
    Ref<GameObject> card, _activeImage, _tick;
    Ref<Image> _icon;
    Ref<Text> _amountText;
};

class DailyRewardsHandler : public Component {
public:
    static constexpr const char* KEY_START_DATE = "StartDate";
    static constexpr const char* KEY_LAST_LOGIN = "LastDailyLoginDate";
    static constexpr const char* KEY_LOGIN_COUNT = "DailyLoginCount";
    static constexpr const char* KEY_TOTAL_LOGINS = "TotalLoginCount";
    static constexpr const char* KEY_COLLECTED_TODAY = "CollectRewardToday";
    static constexpr const char* KEY_HAS_RESET = "HasResetRewards";

    std::vector<DailyRewardItem> _rewardItems;
    int _maxRewardDays = 7;
    int _totalDays = 0;
    Ref<GameObject> _newRewardAlert, _claimedText, _rewardsPanel, openButton;
    Ref<Button> _claimRewardButton;
    bool initialised = false;

    // The seven days a new calendar offers.
    static std::vector<DailyRewardItem> DefaultDays();

    void Init(bool isFirstTime, bool fromButton = false);
    void CheckToShowRewardPanel(bool isFirstTime);
    void OnOpenRewardPanelButtonClicked();
    void InitAllItems();
    // Claims the current day when it is open for a claim; false otherwise.
    bool ClaimCurrentReward();
    // A tap on day `index`: claims it when it is the day open for a claim.
    void RewardClicked(int index);
    // The day open for a claim, or -1.
    int ClaimableDay() const;
    bool IsPanelOpen() const;

private:
    void InitItem(DailyRewardItem& item) const;
    void SetItemActive(int day, bool value);
    void EnableCurrentCollectedItem(int day);
    void SetCollected(int day, bool value);
    void ToggleRewardInteractability(int day, bool state);
    void SetAlert(bool shown);
    void SetClaimed(bool claimed);
    int LoginCount() const;
    void Refresh();
};

}  // namespace gp
