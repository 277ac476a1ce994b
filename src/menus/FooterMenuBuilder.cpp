/*
 * Builds the footer bar in code and hands its parts to a FooterMenuManager. Each pass of the loop
 * makes one button with its icon, name and lock, stores them in a ButtonFooterMenu, and wires the
 * click back to the manager by index. The bar is hidden only after everything hangs under it.
 */
#include "menus/FooterMenuBuilder.h"

#include <string>

#include "menus/FooterMenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "services/ScreenSlots.h"

namespace gp {

using namespace uibuild;

FooterMenuManager* BuildFooterMenu() {
    RectTransform* canvas = UI::CreateCanvas("FooterMenuCanvas", SortingOrder(ScreenSlot::FooterMenu));
    RectTransform* holder = UI::CreateElement("footerMenuManager", canvas, {1080, 1920});
    holder->StretchToParent();
    auto* manager = holder->gameObject()->AddComponent<FooterMenuManager>();
    Image* bar = Panel("footerMenu", holder, {1080, 150}, {0.08f, 0.1f, 0.2f, 0.97f}, {0.5f, 0}, {0, 75});
    manager->footerMenu = bar->gameObject();
    // The row order is a contract: the manager picks tabs by index, 0 weapons, 1 home, 2 skins, 3
    // locked, so moving a row here means changing its constants too.
    struct Tab {
        const char* name;
        const char* key;
        const char* icon;
        glm::vec4 colour;
    } tabs[] = {{"footerWeaponsButton", "footer.weapons", "star", {1, 0.6f, 0.2f, 1}},
                {"footerHomeButton", "footer.home", "circle", {0.4f, 0.85f, 1, 1}},
                {"footerSkinsButton", "footer.skins", "gem", {0.75f, 0.45f, 1, 1}},
                {"footerLockedButton", "footer.soon", "card", {0.6f, 0.6f, 0.65f, 1}}};
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
        const Tab& t = tabs[i];
        // The tabs sit 270 apart at x = -405, -135, 135 and 405, centred on the bar; at 256 wide
        // they leave gaps of 14.
        Button* b = MakeButton(t.name, RectOf(bar), {256, 136}, {0.2f, 0.24f, 0.4f, 1}, "", {0.5f, 0.5f},
                               {-405 + 270.0f * static_cast<float>(i), 0});
        Image* bg = b->GetComponent<Image>();
        bg->sprite = kRounded;
        auto* tab = b->gameObject()->AddComponent<ButtonFooterMenu>();
        tab->buttonImage = bg;
        Image* icon = Panel(std::string(t.name) + "Icon", RectOf(b), {72, 72}, t.colour, {0.5f, 0.5f}, {0, 4});
        icon->sprite = t.icon;
        // The icon lies over the button and must not take the taps meant for it; the same goes for
        // the lock.
        icon->raycastTarget = false;
        tab->iconTransform = icon->gameObject();
        // Same spot as the icon is created at, so an unselected tab rests where it was built;
        // selecting lifts it by 16.
        tab->unselectedIconPos = {0, 4, 0};
        tab->selectedIconPos = {0, 20, 0};
        Text* name = LabelKey(std::string(t.name) + "Name", RectOf(b), t.key, {250, 40}, 30, {0.5f, 0}, {0, 20});
        name->gameObject()->SetActive(false);
        tab->nameGo = name->gameObject();
        Image* lock =
            Panel(std::string(t.name) + "Lock", RectOf(b), {76, 76}, {0.85f, 0.86f, 0.92f, 1}, {0.5f, 0.5f}, {0, 4});
        lock->sprite = "icon_lock";
        lock->raycastTarget = false;
        lock->gameObject()->SetActive(false);
        tab->iconLockedGo = lock->gameObject();
        manager->buttonsFooterMenu.emplace_back(tab);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        b->onClick.Add(manager, [manager, i] { manager->ClickOnButtonFooterMenu(i); });
        names.push_back(t.name);
    }
    UIScreen* screen = MakeScreen(bar->gameObject(), ScreenSlot::FooterMenu, false);
    screen->buttons = names;
    bar->gameObject()->SetActive(false);
    return manager;
}

}  // namespace gp
