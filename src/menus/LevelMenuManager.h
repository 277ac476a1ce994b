#pragma once
// The level menu: one button per level up to one past the player's progress,
// earlier levels replayable once as a "custom level", and the flight of newly
// earned stars into the menu's button on the next home screen.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace gp {

class RectTransform;
class ScrollRect;
class Text;

struct LevelMenuItem {
    int levelNumber = 0;  // from 1
    bool isBonus = false;
    bool _isUnlocked = false;
    Ref<GameObject> button, bonusIcon, _starsHolder, _overlay;
    std::vector<Ref<GameObject>> _stars;  // the lit pictures
    int starsShown = 0;
};

class LevelMenuManager : public Component {
public:
    static constexpr const char* KEY_CUSTOM_LEVEL = "CustomLevel";
    static constexpr const char* KEY_CLEARED_PREVIOUS = "ClearedPreviousLevel";
    static constexpr const char* KEY_CLEARED_CUSTOM = "ClearedCustomLevel";
    static constexpr const char* KEY_PREVIOUS_STARS = "PreviouslyEarnedStars";
    static constexpr const char* KEY_SHOULD_SHOW_MENU = "ShouldShowMenu";
    static constexpr const char* KEY_LEVEL = "level";

    static LevelMenuManager* instance;
    static bool _isFirstLaunch;

    int _levelButtonsCount = 5;
    std::vector<LevelMenuItem> _allLevelItems;
    Ref<GameObject> _levelMenuPanel, _closeButton, _levelMenuButton, _touchBlocker;
    Ref<Text> _starsCount;
    Ref<ScrollRect> _scrollRect;
    std::vector<Ref<GameObject>> _flyingStars;
    bool isCustomLevel = false;
    bool isMenuOpen = false;
    int _currentLevelItem = -1;
    int _tempStarCount = 0;
    bool rewardAnimationRunning = false;

    // What the menu asks the star system and the session; set by its builder.
    std::function<int(int)> starsInLevel;
    std::function<int()> allStars, currentStarsEarned;
    std::function<void()> restartForCustomLevel;
    // Makes the button of level n (from 1) under the list; the builder's.
    std::function<LevelMenuItem(int)> makeButton;

    void Awake() override;
    void OnDestroy() override;

    // The catalogue's stored level index L (default 1).
    static int StoredLevel();
    // (button number, bonus, unlocked) for every button, in order.
    struct Plan {
        int levelNumber;
        bool isBonus, isUnlocked;
    };
    static std::vector<Plan> ButtonPlan(int L, int levelButtonsCount);

    void SpawnLevelButtons();
    void InitButton(LevelMenuItem& item, int level, bool isBonus, bool isUnlocked);
    void ToggleMenuButton(bool state);
    void SetFirstLaunchFlag(bool state) { _isFirstLaunch = state; }
    void OpenLevelMenu(bool openedViaButton);
    void CloseLevelMenu();
    void LevelItemClicked(int index);
    void LevelButtonClicked(int levelNumber);
    // The level catalogue's questions: a replay chosen in the menu, used once.
    static bool IsCustomLevel(int storedLevel);
    static int FetchCustomLevel();
    static void ResetCustomLevel();
    void SetClearedLevel(int clearedLevel, int previouslyOwnedStars);
    void UpdateMenuStatus(bool state);
    bool IsMenuActive() const;
    Routine CheckPreviousLevelReward();
    Routine StarRewardSequenceNew(int clearedLevel);
};

}  // namespace gp
