/*
 * Builds the level list, starts replays from it and plays the star reward. SpawnLevelButtons turns
 * ButtonPlan into items; a click stores the chosen level and asks for a restart, after which
 * IsCustomLevel and FetchCustomLevel read the choice back. SetClearedLevel leaves a note of the
 * result in the save, and CheckPreviousLevelReward later uses it up, once, to run
 * StarRewardSequenceNew. The saved keys carry this across restarts, with -1 meaning that nothing
 * is pending.
 */
#include "menus/LevelMenuManager.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/StaticReset.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIScreen.h"
#include "services/SaveManager.h"
#include "util/ButtonAnimator.h"

namespace gp {

LevelMenuManager* LevelMenuManager::instance = nullptr;
// Static, so it outlives a manager that is destroyed and made again within the same run.
bool LevelMenuManager::_isFirstLaunch = true;
GP_ON_SHUTDOWN({
    LevelMenuManager::instance = nullptr;
    LevelMenuManager::_isFirstLaunch = true;
});

namespace {
void Show(const Ref<GameObject>& r, bool v) {
    if (GameObject* g = r.get()) g->SetActive(v);
}
}  // namespace

void LevelMenuManager::Awake() {
    if (!instance) instance = this;
}
void LevelMenuManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

int LevelMenuManager::StoredLevel() {
    return SaveManager::LoadInt(KEY_LEVEL, 1);
}

std::vector<LevelMenuManager::Plan> LevelMenuManager::ButtonPlan(int L, int levelButtonsCount) {
    L = std::max(0, L);
    // L counts from 0 while buttons count from 1, so button L + 1 is the current level. With a
    // count of 5, L = 4 gives 5 buttons, all unlocked; L = 5 gives 7, of which the last is locked.
    const int N = levelButtonsCount < L + 1 ? L + 2 : levelButtonsCount;
    std::vector<Plan> out;
    out.push_back({1, false, true});
    // Bonus levels are 4, 9, 13, 17 and so on: 5 also leaves 1 when divided by 4 but falls under
    // the first rule.
    for (int n = 2; n <= N; ++n) out.push_back({n, n > 5 ? n % 4 == 1 : n == 4, n <= L + 1});
    return out;
}

void LevelMenuManager::SpawnLevelButtons() {
    if (!makeButton) return;
    // The old buttons go first, so the list can be rebuilt after progress without doubling.
    for (LevelMenuItem& old : _allLevelItems)
        if (GameObject* b = old.button.get()) GameObject::Destroy(b);
    _allLevelItems.clear();
    for (const Plan& p : ButtonPlan(StoredLevel(), _levelButtonsCount)) {
        LevelMenuItem item = makeButton(p.levelNumber);
        InitButton(item, p.levelNumber, p.isBonus, p.isUnlocked);
        _allLevelItems.push_back(std::move(item));
    }
}

void LevelMenuManager::InitButton(LevelMenuItem& item, int level, bool isBonus, bool isUnlocked) {
    item.levelNumber = level;
    item.isBonus = isBonus;
    item._isUnlocked = isUnlocked;
    Show(item.bonusIcon, isBonus);
    Show(item._starsHolder, !isBonus);
    Show(item._overlay, !isUnlocked);
    if (GameObject* b = item.button.get())
        if (ButtonAnimator* a = b->GetComponent<ButtonAnimator>()) a->canBeClicked = isUnlocked;
    // starsInLevel takes the level counted from 0, hence level - 1. A locked level or a missing
    // callback shows no stars.
    const int k = isUnlocked && starsInLevel ? std::clamp(starsInLevel(level - 1), 0, 3) : 0;
    item.starsShown = k;
    for (size_t i = 0; i < item._stars.size(); ++i) Show(item._stars[i], static_cast<int>(i) < k);
}

void LevelMenuManager::ToggleMenuButton(bool state) {
    Show(_levelMenuButton, state);
}

void LevelMenuManager::OpenLevelMenu(bool openedViaButton) {
    if (Text* t = _starsCount.get()) t->SetKey("levels.stars", {std::to_string(allStars ? allStars() : 0)});
    if (GameObject* p = _levelMenuPanel.get()) {
        if (UIScreen* s = p->GetComponent<UIScreen>())
            s->Open();
        else
            p->SetActive(true);
    }
    isMenuOpen = true;
    Show(_closeButton, openedViaButton);
    const int L = StoredLevel();
    // A negative value means no item has been picked yet. Index L holds button L + 1, so the list
    // opens on the current level; the value is kept for later openings.
    if (_currentLevelItem < 0) _currentLevelItem = L;
    // The inner max keeps the upper bound from dropping to -1 on an empty list, which std::clamp
    // does not allow.
    const int index = std::clamp(_currentLevelItem, 0, std::max(0, static_cast<int>(_allLevelItems.size()) - 1));
    ScrollRect* scroll = _scrollRect.get();
    if (!scroll || _allLevelItems.empty()) return;
    GameObject* target = _allLevelItems[static_cast<size_t>(index)].button.get();
    RectTransform* rt = target ? target->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    // Held as references because either object may be destroyed before the routine resumes.
    Ref<RectTransform> item = rt;
    Ref<ScrollRect> view = scroll;
    // One frame for the list to lay out, then the animated focus.
    StartRoutine([](Ref<ScrollRect> v, Ref<RectTransform> it) -> Routine {
        // The references arrive as parameters, which the coroutine keeps; captures would belong to
        // the temporary lambda and be gone by now.
        co_await NextFrame();
        if (ScrollRect* s = v.get()) co_await s->FocusOnItem(it, 5);
    }(view, item));
}

void LevelMenuManager::CloseLevelMenu() {
    isMenuOpen = false;
    if (GameObject* p = _levelMenuPanel.get()) {
        if (UIScreen* s = p->GetComponent<UIScreen>())
            s->Close();
        else
            p->SetActive(false);
    }
}

// Asks the panel itself, so a panel hidden through its parent counts as inactive even while
// isMenuOpen is true.
bool LevelMenuManager::IsMenuActive() const {
    GameObject* p = _levelMenuPanel.get();
    return p && p->activeInHierarchy();
}

// Takes a position in the list, not a level number. The lock is checked here, as
// LevelButtonClicked does not check it.
void LevelMenuManager::LevelItemClicked(int index) {
    if (index < 0 || index >= static_cast<int>(_allLevelItems.size())) return;
    const LevelMenuItem& item = _allLevelItems[static_cast<size_t>(index)];
    if (!item._isUnlocked) return;
    LevelButtonClicked(item.levelNumber);
}

void LevelMenuManager::LevelButtonClicked(int levelNumber) {
    const int L = StoredLevel();
    // The current level is played as normal, not as a replay. With L = 6, button 7 saves -1 and
    // button 3 saves 2. The save must come before the restart, which is what reads it.
    SaveManager::SaveInt(KEY_CUSTOM_LEVEL, levelNumber == L + 1 ? -1 : levelNumber - 1);
    SaveManager::SaveBool(KEY_SHOULD_SHOW_MENU, false);
    if (restartForCustomLevel) restartForCustomLevel();
}

// A replay needs a stored choice other than the current level: with storedLevel 6, a saved 2 is
// custom, while 6 and -1 are not. The two log lines show the answer before and after that
// comparison.
bool LevelMenuManager::IsCustomLevel(int storedLevel) {
    const int custom = SaveManager::LoadInt(KEY_CUSTOM_LEVEL, -1);
    bool is = custom != -1;
    Log::Info("IsCustom = " + std::string(is ? "True" : "False"));
    is = is && custom != storedLevel;
    Log::Info("IsCustom = " + std::string(is ? "True" : "False"));
    return is;
}

// Ask IsCustomLevel first: after ResetCustomLevel this returns -1, which is no level.
int LevelMenuManager::FetchCustomLevel() {
    return SaveManager::LoadInt(KEY_CUSTOM_LEVEL, 1);
}

void LevelMenuManager::ResetCustomLevel() {
    SaveManager::SaveInt(KEY_CUSTOM_LEVEL, -1);
}

void LevelMenuManager::SetClearedLevel(int clearedLevel, int previouslyOwnedStars) {
    if (!isCustomLevel) SaveManager::SaveInt(KEY_CLEARED_PREVIOUS, clearedLevel);
    SaveManager::SaveInt(KEY_PREVIOUS_STARS, previouslyOwnedStars);
    const int now = currentStarsEarned ? currentStarsEarned() : 0;
    // Does not look at isCustomLevel, so a normal win with new stars sets both keys. A replay that
    // goes from 1 star to 3 sets only this one, and a replay without gain sets neither.
    if (now - previouslyOwnedStars > 0) SaveManager::SaveInt(KEY_CLEARED_CUSTOM, clearedLevel);
}

void LevelMenuManager::UpdateMenuStatus(bool state) {
    SaveManager::SaveBool(KEY_SHOULD_SHOW_MENU, state);
}

Routine LevelMenuManager::CheckPreviousLevelReward() {
    const int c1 = SaveManager::LoadInt(KEY_CLEARED_PREVIOUS, -1);
    const int c2 = SaveManager::LoadInt(KEY_CLEARED_CUSTOM, -1);
    if (!_isFirstLaunch) {
        // The normal clear goes first and the other is skipped, so a win that set both keys is
        // rewarded once.
        if (c1 != -1)
            co_await StarRewardSequenceNew(c1);
        else if (c2 != -1)
            co_await StarRewardSequenceNew(c2);
    }
    _isFirstLaunch = false;
    // Clears the keys on the first launch too, when the sequence was skipped and an old result
    // would otherwise wait for the next visit.
    SaveManager::SaveInt(KEY_CLEARED_PREVIOUS, -1);
    SaveManager::SaveInt(KEY_CLEARED_CUSTOM, -1);
}

Routine LevelMenuManager::StarRewardSequenceNew(int clearedLevel) {
    // Cleared before the first wait, so a sequence cut short is not played again.
    SaveManager::SaveInt(KEY_CLEARED_PREVIOUS, -1);
    SaveManager::SaveInt(KEY_CLEARED_CUSTOM, -1);
    // Only the gain flies: 3 stars now and 1 before make 2.
    _tempStarCount = (starsInLevel ? starsInLevel(clearedLevel) : 0) - SaveManager::LoadInt(KEY_PREVIOUS_STARS, -1);
    if (_tempStarCount <= 0) co_return;
    // Keeps the loops below within the pictures that exist.
    _tempStarCount = std::min(_tempStarCount, static_cast<int>(_flyingStars.size()));
    rewardAnimationRunning = true;
    GameObject* button = _levelMenuButton.get();
    Show(_levelMenuButton, false);
    co_await Seconds(0.2);
    Image* dim = _touchBlocker ? _touchBlocker->GetComponent<Image>() : nullptr;
    if (dim) {
        _touchBlocker->SetActive(true);
        dim->color.a = 0;
        DOFade(*dim, 0.6f, 0.5f).SetEase(Ease::Linear);
    }
    co_await Seconds(0.5);
    // Fetched again, as the button may have gone during the waits.
    button = _levelMenuButton.get();
    if (button) {
        button->SetActive(true);
        button->transform.SetLocalScale(glm::vec3(0));
        DOScale(button->transform, 1.0f, 0.2f).SetEase(Ease::OutBack);
    }
    co_await NextFrame();
    for (int i = 0; i < _tempStarCount; ++i) {
        GameObject* star = _flyingStars[static_cast<size_t>(i)].get();
        if (!star) continue;
        star->SetActive(true);
        star->transform.SetLocalScale(glm::vec3(0));
        DOScale(star->transform, 1.0f, 0.15f).SetEase(Ease::OutBack);
        co_await Seconds(0.15);
    }
    co_await Seconds(0.5);
    for (int i = 0; i < _tempStarCount; ++i) {
        GameObject* star = _flyingStars[static_cast<size_t>(i)].get();
        RectTransform* rt = star ? star->GetComponent<RectTransform>() : nullptr;
        RectTransform* target = button ? button->GetComponent<RectTransform>() : nullptr;
        if (rt && target) {
            const float fly = Random::Range(0.35f, 0.5f), shrink = Random::Range(0.1f, 0.15f);
            Ref<GameObject> b = button;
            // Anchored positions are compared directly, so a star lands on the button only if both
            // share the same parent and anchors.
            DOAnchorPos(*rt, target->anchoredPosition, fly).SetEase(Ease::Linear).OnComplete([star, shrink, b] {
                DOScale(star->transform, 0.0f, shrink).SetEase(Ease::Linear).OnComplete([b] {
                    if (GameObject* g = b.get()) {
                        // Stars land close together, so a bump still running is ended and the
                        // scale put back to 1; otherwise the next would start from a swollen
                        // button.
                        DOKill(g->transform);
                        g->transform.SetLocalScale(glm::vec3(1));
                        DOScale(g->transform, 1.2f, 0.1f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
                    }
                });
            });
        }
        // Shorter than a flight of 0.35 to 0.5 s, so the flights overlap.
        co_await Seconds(0.2);
    }
    // Outlasts the last star, which needs at most 0.5 s to fly, 0.15 s to shrink and 0.2 s for the
    // bump, 0.85 s in all.
    co_await Seconds(1.5);
    if (dim) DOFade(*dim, 0.0f, 0.2f).SetEase(Ease::Linear);
    co_await Seconds(0.2);
    // Goes only after the 0.2 s fade, so the dimming does not vanish at a stroke.
    Show(_touchBlocker, false);
    for (auto& s : _flyingStars) Show(s, false);
    co_await Seconds(0.3);
    rewardAnimationRunning = false;
}

}  // namespace gp
