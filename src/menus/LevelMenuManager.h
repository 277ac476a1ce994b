#pragma once
// The menu of cleared levels; here only what a level start and restart consult.
#include "platform/core/Component.h"

namespace gp {

class LevelMenuManager : public Component {
public:
    static LevelMenuManager* instance;
    bool isCustomLevel = false;
    bool isMenuOpen = false;
    bool firstLaunch = true;
    // A replay chosen in the menu, consumed by the next level load; -1 when none.
    static int pendingReplayLevel;

    void Awake() override;
    void OnDestroy() override;
    void SetFirstLaunchFlag(bool value) { firstLaunch = value; }
    void UpdateMenuStatus(bool canShow) { lastMenuStatus = canShow; }
    bool lastMenuStatus = false;
};

}  // namespace gp
