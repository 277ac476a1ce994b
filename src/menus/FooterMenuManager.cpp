/*
 * Runs the footer tabs and the shops behind them. Update watches whether the bar is visible and
 * turns each change into ShowFooterMenu or HideFooterMenu; while the menu is in use it also
 * refreshes the locks and adds up time. A click goes through ClickOnButtonFooterMenu, which checks
 * the lock, closes one shop and opens another through the callbacks, and then lets Select restyle
 * the tabs. The state in currentMenuState decides which tab's timer grows, and losing focus sends
 * the totals and clears them.
 */
#include "menus/FooterMenuManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StaticReset.h"
#include "platform/core/Time.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/ABTest.h"
#include "services/GameAnalytics.h"

namespace gp {

FooterMenuManager* FooterMenuManager::instance = nullptr;
GP_ON_SHUTDOWN({ FooterMenuManager::instance = nullptr; });

namespace {
// Positions in buttonsFooterMenu, which has to be filled in this order.
constexpr int kWeapons = 0, kHome = 1, kSkins = 2, kLocked = 3;
}

// ------------------------------------------------------------------ one tab

namespace {
RectTransform* RectOfGo(GameObject* go) {
    return go ? go->GetComponent<RectTransform>() : nullptr;
}
}  // namespace

// Takes the laid-out positions as the resting places, so Appear and Unselected return to the
// layout, not to fixed numbers.
void ButtonFooterMenu::Awake() {
    if (RectTransform* rt = RectOfGo(gameObject())) _initialPos = glm::vec3(rt->anchoredPosition, 0);
    if (RectTransform* icon = RectOfGo(iconTransform.get())) unselectedIconPos = glm::vec3(icon->anchoredPosition, 0);
}

Routine ButtonFooterMenu::ShowName() {
    co_await Seconds(0.1f);
    if (GameObject* n = nameGo.get()) {
        n->SetActive(true);
        n->transform.SetLocalScale(glm::vec3(0));
        DOScale(n->transform, glm::vec3(1), 0.5f).SetEase(Ease::OutBack);
    }
    // Marks the routine as finished, so a later Selected or Unselected does not try to stop it.
    _nameRoutine = 0;
}

void ButtonFooterMenu::Selected() {
    // Tapping the chosen tab again must not replay the icon's move or the name's pop.
    if (_isSelected) return;
    if (_nameRoutine) StopRoutine(_nameRoutine);
    if (Image* b = buttonImage.get()) b->color = selectedColour;
    if (RectTransform* icon = RectOfGo(iconTransform.get()))
        DOAnchorPos(*icon, glm::vec2(selectedIconPos), iconTimeToMove).SetEase(Ease::OutBack);
    _nameRoutine = StartRoutine(ShowName());
    _isSelected = true;
}

void ButtonFooterMenu::Unselected() {
    // The name appears 0.1 s after selection; without this stop, a quick switch would hide it
    // below and then see it pop up on a tab that is no longer chosen.
    if (_nameRoutine) StopRoutine(_nameRoutine);
    _nameRoutine = 0;
    if (Image* b = buttonImage.get()) b->color = _isLocked ? grayOverlayColorLocked : unselectedColour;
    if (RectTransform* icon = RectOfGo(iconTransform.get()))
        DOAnchorPos(*icon, glm::vec2(unselectedIconPos), iconTimeToMove).SetEase(Ease::OutBack);
    if (GameObject* n = nameGo.get()) n->SetActive(false);
    _isSelected = false;
}

void ButtonFooterMenu::SetLockedOrNot(bool locked) {
    GameObject* icon = iconTransform.get();
    GameObject* lock = iconLockedGo.get();
    // Needs both pictures; with either missing, the lock state stays as it was.
    if (!icon || !lock) return;
    _isLocked = locked;
    icon->SetActive(!locked);
    lock->SetActive(locked);
    if (Image* b = buttonImage.get())
        b->color = locked ? grayOverlayColorLocked : _isSelected ? selectedColour : unselectedColour;
}

void ButtonFooterMenu::ShakeLock() {
    if (GameObject* lock = iconLockedGo.get())
        DOPunchRotation(lock->transform, shakeStrength, shakeDuration, shakeVibrato, 1.0f);
}

void ButtonFooterMenu::Appear(float delay) {
    RectTransform* rt = RectOfGo(gameObject());
    if (!rt) return;
    // Jumps to the offset first, so the tab waits out its delay away from its place and then
    // slides in.
    rt->anchoredPosition = glm::vec2(_initialPos) + glm::vec2(0, introStartingPosOffset);
    DOAnchorPos(*rt, glm::vec2(_initialPos), introMovingDuration).SetEase(Ease::Linear).SetDelay(delay);
}

// ------------------------------------------------------------------ the bar

void FooterMenuManager::Awake() {
    if (instance && instance != this) {
        GameObject::Destroy(gameObject());
        return;
    }
    instance = this;
}

void FooterMenuManager::OnDestroy() {
    // A duplicate destroyed by Awake also gets here and must not clear the surviving manager's
    // pointer.
    if (instance == this) instance = nullptr;
}

// A missing ABTest counts as switched off.
bool FooterMenuManager::On() const {
    return ABTest::instance && ABTest::instance->footerMenu;
}

void FooterMenuManager::Start() {
    if (!On()) {
        if (GameObject* bar = footerMenu.get()) bar->SetActive(false);
        return;
    }
    // A size above 3 means that index 3 exists, so a shorter list is left alone.
    if (buttonsFooterMenu.size() > kLocked)
        if (ButtonFooterMenu* b = buttonsFooterMenu[kLocked].get()) b->SetLockedOrNot(true);
}

void FooterMenuManager::HideObjects() {
    // The start screen's own shop buttons give way to the bar; they stay
    // active so the level start still reads whether each shop is offered.
    for (const Ref<GameObject>& o : objectsToHide)
        if (GameObject* g = o.get()) {
            // Reuses the group added on an earlier showing, as this runs each time the bar
            // appears.
            auto* group = g->GetComponent<CanvasGroup>();
            if (!group) group = g->AddComponent<CanvasGroup>();
            group->alpha = 0;
            group->interactable = false;
            group->blocksRaycasts = false;
        }
}

void FooterMenuManager::RefreshLocks() {
    auto lock = [this](int i, const std::function<bool()>& available, const std::function<void()>& open) {
        if (static_cast<size_t>(i) >= buttonsFooterMenu.size()) return;
        // A tab opens only if its open callback is set, its availability callback is set and that
        // one returns true; the short circuit keeps an empty function from being called.
        if (ButtonFooterMenu* b = buttonsFooterMenu[static_cast<size_t>(i)].get())
            b->SetLockedOrNot(!open || !available || !available());
    };
    lock(kWeapons, weaponsShopAvailable, openWeaponsShop);
    lock(kSkins, skinsShopAvailable, openSkinsShop);
    if (buttonsFooterMenu.size() > kLocked)
        if (ButtonFooterMenu* b = buttonsFooterMenu[kLocked].get()) b->SetLockedOrNot(true);
}

void FooterMenuManager::Update() {
    if (!On()) return;
    // The level shows and hides the bar; the bar follows.
    GameObject* bar = footerMenu.get();
    const bool shown = bar && bar->activeInHierarchy();
    // Only changes of visibility act here, so the entrance plays once per showing and not each
    // frame.
    if (shown && !_barWasShown) ShowFooterMenu();
    if (!shown && _barWasShown) HideFooterMenu();
    _barWasShown = shown;
    const float dt = Time::deltaTime();
    // Which shops the level offers is known only once its start has settled.
    if (inMenu) RefreshLocks();
    if (inMenu) {
        // Each frame in the menu counts twice, for the current tab and for the menu as a whole: 10
        // s on home and 5 s in a shop give an inMenuTimer of 15.
        TimerOf(currentMenuState) += dt;
        inMenuTimer += dt;
    } else {
        inGameplayTimer += dt;
    }
}

void FooterMenuManager::ShowFooterMenu() {
    if (!On()) return;
    if (GameObject* bar = footerMenu.get()) bar->SetActive(true);
    // Set here as well, so that after a direct call the next Update does not see a fresh showing
    // and restart the entrance.
    _barWasShown = true;
    HideObjects();
    // Locks come before Select, because Unselected picks its colour by the lock state.
    RefreshLocks();
    ClickOnHomeButton();
    Select(kHome);
    for (size_t i = 0; i < buttonsFooterMenu.size(); ++i)
        if (ButtonFooterMenu* b = buttonsFooterMenu[i].get()) b->Appear(0.05f * static_cast<float>(i));
    inMenu = true;
}

void FooterMenuManager::HideFooterMenu() {
    if (closeWeaponsShop) closeWeaponsShop();
    if (closeSkinsShop) closeSkinsShop();
    inMenu = false;
    _barWasShown = false;
    if (GameObject* bar = footerMenu.get()) bar->SetActive(false);
}

// Sets the state and closes both shops but leaves the highlight alone; callers follow it with
// Select.
void FooterMenuManager::ClickOnHomeButton() {
    currentMenuState = MenuState::Home;
    if (closeWeaponsShop) closeWeaponsShop();
    if (closeSkinsShop) closeSkinsShop();
}

void FooterMenuManager::Select(int index) {
    for (int i = 0; i < static_cast<int>(buttonsFooterMenu.size()); ++i)
        if (ButtonFooterMenu* b = buttonsFooterMenu[static_cast<size_t>(i)].get()) {
            if (i == index)
                b->Selected();
            else
                b->Unselected();
        }
}

void FooterMenuManager::ClickOnButtonFooterMenu(int i) {
    if (i < 0 || i >= static_cast<int>(buttonsFooterMenu.size())) return;
    ButtonFooterMenu* b = buttonsFooterMenu[static_cast<size_t>(i)].get();
    if (!b) return;
    // Availability may have changed since the last refresh, so the locks are brought up to date
    // before the test.
    RefreshLocks();
    if (b->IsLocked()) {
        b->ShakeLock();
        return;
    }
    if (i == kWeapons) {
        // Tapping the open tab again is still reported but does not reopen the shop. On a real
        // switch the other shop closes first, so the two are not open together.
        if (!b->IsSelected()) {
            if (closeSkinsShop) closeSkinsShop();
            if (openWeaponsShop) openWeaponsShop();
            currentMenuState = MenuState::Weapons;
        }
        GameAnalytics::Design("FooterMenu:WeaponsSkinsPressed", 0);
    } else if (i == kHome) {
        if (!b->IsSelected()) ClickOnHomeButton();
        GameAnalytics::Design("FooterMenu:HomePressed", 0);
    } else if (i == kSkins) {
        if (!b->IsSelected()) {
            if (closeWeaponsShop) closeWeaponsShop();
            if (openSkinsShop) openSkinsShop();
            currentMenuState = MenuState::Skins;
        }
        GameAnalytics::Design("FooterMenu:HoleSkinsPressed", 0);
    }
    Select(i);
}

void FooterMenuManager::OnApplicationFocus(bool focused) {
    if (focused || !On()) return;
    GameAnalytics::Design("FooterMenu:TimeSpent:WeaponsSkins", TimerOf(MenuState::Weapons));
    GameAnalytics::Design("FooterMenu:TimeSpent:Home", TimerOf(MenuState::Home));
    GameAnalytics::Design("FooterMenu:TimeSpent:HoleSkins", TimerOf(MenuState::Skins));
    GameAnalytics::Design("FooterMenu:TimeSpent:Menu", inMenuTimer);
    GameAnalytics::Design("FooterMenu:TimeSpent:Gameplay", inGameplayTimer);
    // Each report covers the time since the one before: 40 s of play, a loss of focus and 25 s
    // more are sent as 40 and then 25.
    menuStatesTimers = {};
    inMenuTimer = inGameplayTimer = 0;
}

}  // namespace gp
