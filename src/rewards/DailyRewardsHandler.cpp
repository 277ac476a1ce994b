/*
 * Turns the saved dates, count and flags into a calendar with at most one day open for a claim.
 * CheckToShowRewardPanel rebuilds the state of the days from the save, InitItem settles which
 * prize a day shows, and Refresh copies both onto the cards. ClaimCurrentReward grants the prize,
 * writes the save and locks the days until a later check opens the next one. The stored login
 * count ties these steps together: it is both the number of days claimed this round and the index
 * of the next one. InitAllItems has to follow a check, since the check may set the reset flag that
 * decides the prizes.
 */
#include "rewards/DailyRewardsHandler.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "economy/ShopManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/DateTime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIScreen.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "util/ButtonAnimator.h"

namespace gp {

namespace {
// An empty reference is skipped, so the handler also works with parts of its panel unset.
void Show(const Ref<GameObject>& r, bool v) {
    if (GameObject* g = r.get()) g->SetActive(v);
}
}  // namespace

std::vector<DailyRewardItem> DailyRewardsHandler::DefaultDays() {
    auto day = [](RewardType t, int amount, RewardType altT = RewardType::Coins, int alt = 0) {
        DailyRewardItem d;
        d._rewardData = {t, amount};
        d._alternateRewardData = {altT, alt};
        return d;
    };
    return {day(RewardType::Coins, 100),
            day(RewardType::Coins, 150),
            day(RewardType::Gems, 5),
            day(RewardType::MagnetPowerUp, 1),
            day(RewardType::Coins, 300),
            day(RewardType::TimerPowerUp, 1),
            day(RewardType::Skin, 2, RewardType::Gems, 20)};
}

// The raw stored value, which may be negative or past the last day; callers bound it before using
// it as an index.
int DailyRewardsHandler::LoginCount() const {
    return SaveManager::LoadInt(KEY_LOGIN_COUNT, 0);
}

bool DailyRewardsHandler::IsPanelOpen() const {
    GameObject* p = _rewardsPanel.get();
    return p && p->activeSelf();
}

void DailyRewardsHandler::Init(bool isFirstTime, bool) {
    initialised = true;
    _maxRewardDays = static_cast<int>(_rewardItems.size());
    // The check below returns at once on a first run, so the days are locked here to leave none
    // claimable.
    for (int i = 0; i < _maxRewardDays; ++i) ToggleRewardInteractability(i, false);
    CheckToShowRewardPanel(isFirstTime);
    InitAllItems();
    Show(openButton, !isFirstTime);
}

void DailyRewardsHandler::CheckToShowRewardPanel(bool isFirstTime) {
    if (isFirstTime || _rewardItems.empty()) return;
    _maxRewardDays = static_cast<int>(_rewardItems.size());
    for (int i = 0; i < _maxRewardDays; ++i) {
        ToggleRewardInteractability(i, false);
        SetItemActive(i, false);
        SetCollected(i, false);
    }
    // The first check ever opens a day without waiting. The last-login date stays unwritten until
    // a claim, so later checks rely on the collected flag being false.
    if (!SaveManager::KeyExists(KEY_START_DATE)) {
        SaveManager::SaveDate(KEY_START_DATE, WallClock::UtcNow());
        SaveManager::SaveBool(KEY_COLLECTED_TODAY, false);
        _totalDays = 1;
        SetAlert(true);
        SetClaimed(false);
        int c = std::clamp(LoginCount(), 0, _maxRewardDays - 1);
        ToggleRewardInteractability(c, true);
        SetItemActive(0, true);
        Refresh();
        return;
    }
    int c = LoginCount();
    if (c < 0) {
        // A damaged count starts the round again rather than reading before day 1.
        SaveManager::SaveInt(KEY_LOGIN_COUNT, 0);
        c = 0;
    }
    const DateTime last = SaveManager::LoadDate(KEY_LAST_LOGIN);
    // Whole 24-hour periods, the fraction dropped: 23 hours give 0 and 47 give 1. A clock set back
    // gives zero or less, which counts as the same day.
    _totalDays = static_cast<int>((WallClock::UtcNow() - last).count() / kTicksPerDay);
    const bool collected = SaveManager::LoadBool(KEY_COLLECTED_TODAY, false);
    Log::Info("Daily rewards: " + std::to_string(_totalDays) + " whole days since the last claim; collected today " +
              (collected ? "true" : "false"));
    // With a count of 3, days 0 to 2 are ticked and day 2 keeps the highlight. After the last day
    // the count equals the number of days, and the full calendar stays on show until the next day.
    if (_totalDays <= 0 && collected) {
        SetAlert(false);
        Log::Info("Today");
        Log::Info("Already Collected");
        for (int i = 0; i < std::min(c, _maxRewardDays); ++i) SetCollected(i, true);
        if (c >= 1 && c <= _maxRewardDays) EnableCurrentCollectedItem(c - 1);
        SetClaimed(true);
        Refresh();
        return;
    }
    Log::Info("More than " + std::to_string(_totalDays) + " day");
    // The day stays open on later checks until it is claimed. Missed days cost nothing: five days
    // away still open the same next day.
    SaveManager::SaveBool(KEY_COLLECTED_TODAY, false);
    // At or past the last day (a stored count may be anything) the round starts over.
    if (c >= _maxRewardDays) {
        SaveManager::SaveInt(KEY_LOGIN_COUNT, 0);
        // Nothing here clears this flag, so InitItem replaces skins in every later round.
        SaveManager::SaveBool(KEY_HAS_RESET, true);
        c = 0;
    }
    SetAlert(true);
    SetClaimed(false);
    ToggleRewardInteractability(c, true);
    for (int i = 0; i < c; ++i) SetCollected(i, true);
    SetItemActive(c, true);
    Refresh();
}

void DailyRewardsHandler::OnOpenRewardPanelButtonClicked() {
    GameObject* panel = _rewardsPanel.get();
    if (!panel) return;
    UIScreen* screen = panel->GetComponent<UIScreen>();
    if (panel->activeSelf()) {
        if (screen)
            screen->Close();
        else
            panel->SetActive(false);
        return;
    }
    if (screen)
        screen->Open();
    else
        panel->SetActive(true);
    // Worked out on each opening, so a day that fell due while the game was running is offered.
    CheckToShowRewardPanel(false);
    InitAllItems();
}

void DailyRewardsHandler::InitAllItems() {
    for (DailyRewardItem& item : _rewardItems) InitItem(item);
    Refresh();
}

// Writes only `shown`, so the configured prize survives. Day 7 offers skin 2, or 20 gems once that
// skin is owned or the calendar has reset; without a shop the ownership test is skipped.
void DailyRewardsHandler::InitItem(DailyRewardItem& item) const {
    RewardData r = item._rewardData;
    if (SaveManager::LoadBool(KEY_HAS_RESET, false) && r.rewardType == RewardType::Skin) r = item._alternateRewardData;
    if (r.rewardType == RewardType::Skin || r.rewardType == RewardType::SkinTrial) {
        GameManager* gm = GameManager::gm;
        ShopManager* shop = gm ? gm->shopManager.get() : nullptr;
        if (shop && shop->IsSkinUnlocked(r.rewardAmount)) r = item._alternateRewardData;
    }
    item.shown = r;
}

int DailyRewardsHandler::ClaimableDay() const {
    for (int i = 0; i < static_cast<int>(_rewardItems.size()); ++i)
        if (_rewardItems[static_cast<size_t>(i)]._isInteractable) return i;
    return -1;
}

void DailyRewardsHandler::RewardClicked(int index) {
    if (index == ClaimableDay()) ClaimCurrentReward();
}

// A second tap fails: the first one locked the days and moved the count on.
bool DailyRewardsHandler::ClaimCurrentReward() {
    const int i = LoginCount();
    if (i < 0 || i >= static_cast<int>(_rewardItems.size()) || !_rewardItems[static_cast<size_t>(i)]._isInteractable)
        return false;
    DailyRewardItem& item = _rewardItems[static_cast<size_t>(i)];
    // Settled again at the claim, as the skin may have been unlocked since the card was drawn.
    InitItem(item);
    // The prize and the claim are written in the same frame, so the save
    // flushed after it holds both or neither.
    GameObject* card = item.card.get();
    GrantPrize(item.shown, "Daily reward", card ? card->GetComponent<RectTransform>() : nullptr);
    SetAlert(false);
    SetClaimed(true);
    SaveManager::SaveBool(KEY_COLLECTED_TODAY, true);
    SaveManager::SaveDate(KEY_LAST_LOGIN, WallClock::UtcNow());
    SetCollected(i, true);
    SetItemActive(i, false);
    for (int d = 0; d < static_cast<int>(_rewardItems.size()); ++d) ToggleRewardInteractability(d, false);
    EnableCurrentCollectedItem(i);
    // May equal the number of days; the next day's check brings it back to 0, while the total
    // below keeps growing.
    SaveManager::SaveInt(KEY_LOGIN_COUNT, i + 1);
    SaveManager::SaveInt(KEY_TOTAL_LOGINS, SaveManager::LoadInt(KEY_TOTAL_LOGINS, 0) + 1);
    Refresh();
    return true;
}

// Also drops the claimed-today highlight, so a claim calls this before EnableCurrentCollectedItem,
// not after.
void DailyRewardsHandler::SetItemActive(int day, bool value) {
    if (day < 0 || day >= static_cast<int>(_rewardItems.size())) return;
    DailyRewardItem& d = _rewardItems[static_cast<size_t>(day)];
    d.active = value;
    d.collectedCurrent = false;
}

void DailyRewardsHandler::EnableCurrentCollectedItem(int day) {
    if (day < 0 || day >= static_cast<int>(_rewardItems.size())) return;
    DailyRewardItem& d = _rewardItems[static_cast<size_t>(day)];
    d.active = false;
    d.collectedCurrent = true;
}

void DailyRewardsHandler::SetCollected(int day, bool value) {
    if (day < 0 || day >= static_cast<int>(_rewardItems.size())) return;
    _rewardItems[static_cast<size_t>(day)].collected = value;
}

// The flag is what claims test; the animator is told too, so the card's response to taps agrees
// with it.
void DailyRewardsHandler::ToggleRewardInteractability(int day, bool state) {
    if (day < 0 || day >= static_cast<int>(_rewardItems.size())) return;
    DailyRewardItem& d = _rewardItems[static_cast<size_t>(day)];
    d._isInteractable = state;
    if (GameObject* card = d.card.get())
        if (ButtonAnimator* a = card->GetComponent<ButtonAnimator>()) a->canBeClicked = state;
}

void DailyRewardsHandler::SetAlert(bool shown) {
    Show(_newRewardAlert, shown);
}

void DailyRewardsHandler::SetClaimed(bool claimed) {
    Show(_claimedText, claimed);
    if (Button* b = _claimRewardButton.get()) b->gameObject()->SetActive(!claimed);
}

// The cards show what the state above says.
void DailyRewardsHandler::Refresh() {
    for (DailyRewardItem& d : _rewardItems) {
        if (Image* icon = d._icon.get()) ShowPrizeIcon(*icon, d.shown);
        if (Text* t = d._amountText.get()) ShowPrizeCaption(*t, d.shown);
        Show(d._tick, d.collected);
        // A day claimed today keeps its frame, but only an open day gets the yellow background
        // below.
        Show(d._activeImage, d.active || d.collectedCurrent);
        if (GameObject* card = d.card.get())
            if (Image* bg = card->GetComponent<Image>())
                bg->color = d.active ? glm::vec4(1, 0.85f, 0.3f, 1) : glm::vec4(0.93f, 0.93f, 0.97f, 1);
    }
}

}  // namespace gp
