#pragma once
// The bar of tabs at the foot of the home screen (when the tuning switch
// footerMenu is on): the weapon skin shop, home, the hole skin shop and a tab
// that is always locked. It measures the time spent per tab, in menus and in
// play, and reports it when the app loses focus.
#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class Image;

enum class MenuState { Weapons = 1, Home = 2, Skins = 3 };

class ButtonFooterMenu : public Component {
public:
    glm::vec4 grayOverlayColorLocked{0.45f, 0.45f, 0.5f, 1};
    glm::vec4 unselectedColour{0.2f, 0.24f, 0.4f, 1}, selectedColour{0.35f, 0.55f, 1, 1};
    float introMovingDuration = 1;
    float introStartingPosOffset = -100;
    float shakeDuration = 0.3f;
    glm::vec3 shakeStrength{0, 0, 25};
    int shakeVibrato = 20;
    float iconTimeToMove = 0.5f;
    Ref<Image> buttonImage;
    Ref<GameObject> iconTransform, nameGo, iconLockedGo;
    glm::vec3 unselectedIconPos{0}, selectedIconPos{0, 30, 0};

    bool IsSelected() const { return _isSelected; }
    bool IsLocked() const { return _isLocked; }
    void Awake() override;
    void Selected();
    void Unselected();
    void SetLockedOrNot(bool locked);
    void ShakeLock();
    void Appear(float delay);

private:
    bool _isSelected = false, _isLocked = false;
    uint64_t _nameRoutine = 0;
    glm::vec3 _initialPos{0};
    Routine ShowName();
};

class FooterMenuManager : public Component {
public:
    static FooterMenuManager* instance;
    std::vector<Ref<ButtonFooterMenu>> buttonsFooterMenu;  // weapons, home, skins, locked
    Ref<GameObject> footerMenu;                            // the bar
    std::vector<Ref<GameObject>> objectsToHide;            // faded away while the bar is in use
    // The shops, reached through the game's wiring; a missing one keeps its tab locked.
    std::function<void()> openWeaponsShop, closeWeaponsShop, openSkinsShop, closeSkinsShop;
    std::function<bool()> weaponsShopAvailable, skinsShopAvailable;
    MenuState currentMenuState = MenuState::Home;
    bool inMenu = false;
    std::array<float, 3> menuStatesTimers{};  // by MenuState - 1
    float inMenuTimer = 0, inGameplayTimer = 0;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void ShowFooterMenu();
    void HideFooterMenu();
    void ClickOnButtonFooterMenu(int indexButton);
    void ClickOnHomeButton();
    bool FooterMenuIsOn() const { return inMenu; }
    float& TimerOf(MenuState s) { return menuStatesTimers[static_cast<size_t>(static_cast<int>(s) - 1)]; }

private:
    bool On() const;
    void Select(int index);
    void RefreshLocks();
    void HideObjects();
    bool _barWasShown = false;
};

}  // namespace gp
