/*
 * Builds the level menu and the progress-bar stars in code and hands the finished objects to the
 * components that drive them. BuildLevelMenu gives LevelMenuManager callbacks into the star system
 * and the session, plus a factory, makeButton, that adds one level button to the scroll list per
 * call. BuildHudStars fills the star system's own list in the same manner. The home-screen button,
 * the menu and the star row are left inactive, so showing them is up to their owners. The managers
 * must already be set on GameManager, as each function returns without building when one it
 * depends on is null.
 */
#include "session/LevelMenuBuilder.h"

#include <string>

#include "menus/LevelMenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIScreen.h"
#include "rewards/StarSystem.h"
#include "services/ScreenSlots.h"
#include "session/GameManager.h"
#include "util/ButtonAnimator.h"
#include "util/Palette.h"

namespace gp {

namespace {
using namespace uibuild;
using namespace palette;

// Colour of an unlit star. A gold star of the same size shares its place, so hiding the gold one
// leaves this one showing.
constexpr glm::vec4 kDim{0.25f, 0.27f, 0.4f, 1};
}  // namespace

// Meant to run once per session object: the flying stars, objectsToDisable and the start screen's
// button names are appended to, so a second call would leave duplicates. Only the home-screen
// button goes on hudCanvas; the rest gets two canvases of its own.
void BuildLevelMenu(GameManager& gm, RectTransform* hudCanvas) {
    LevelMenuManager* menu = gm.levelMenuManager.get();
    StarSystem* stars = gm.starSystem.get();
    if (!menu) return;
    GameManager* g = &gm;
    // Without a star system these callbacks answer 0, so the menu needs no check of its own. They
    // capture plain pointers, so the star system has to live as long as the menu may call them.
    menu->starsInLevel = [stars](int level) { return stars ? stars->GetCollectedStarsInLevel(level) : 0; };
    menu->allStars = [stars] { return stars ? stars->GetAllCollectedStars() : 0; };
    menu->currentStarsEarned = [stars] { return stars ? stars->GetCollectedStars() : 0; };
    menu->restartForCustomLevel = [g] { g->RestartGameForCustomLevel(); };

    // The home-screen button.
    Button* open = MakeButtonKey("levelMenuButton", hudCanvas, {150, 150}, {0.3f, 0.55f, 1, 1}, "levels.button",
                                 {1, 0.5f}, {-140, 440});
    open->GetComponent<Image>()->sprite = "card";
    PictureOnButton(open, "icon_levels", palette::kInk);
    open->onClick.Add(menu, [menu] { menu->OpenLevelMenu(true); });
    open->gameObject()->SetActive(false);
    gm.levelMenuButton = open->gameObject();
    menu->_levelMenuButton = open->gameObject();
    gm.objectsToDisable.push_back(open->gameObject());
    // The start screen refers to its buttons by name, so this string must stay equal to the name
    // given to the button above.
    if (GameObject* sp = gm.startScreen.startPanel.get())
        if (UIScreen* s = sp->GetComponent<UIScreen>()) s->buttons.push_back("levelMenuButton");

    // The reward animation's dimmer and stars, over the home screen.
    RectTransform* fx = UI::CreateCanvas("levelMenuRewardCanvas", SortingOrder(ScreenSlot::LevelMenu) - 1);
    Image* dim = Quiet(Panel("levelMenuTouchBlocker", fx, {1080, 1920}, {0, 0, 0, 0.6f}, {0.5f, 0.5f}, {0, 0}));
    // The dimmer has to catch touches, so that the screen beneath cannot be tapped while it is
    // active.
    dim->raycastTarget = true;
    dim->gameObject()->SetActive(false);
    menu->_touchBlocker = dim->gameObject();
    for (int i = 0; i < 3; ++i) {
        // Offsets are from the right edge: star 0 sits at x -460, star 1 at -300 and star 2 at
        // -140, so they run left to right in index order.
        Image* s = Quiet(Panel("levelMenuFlyingStar" + std::to_string(i), fx, {140, 140}, kGold, {1, 0.5f},
                               {-140.0f - 160.0f * static_cast<float>(2 - i), 0}));
        s->sprite = "star";
        s->gameObject()->SetActive(false);
        menu->_flyingStars.push_back(s->gameObject());
    }

    // The menu: a card with a vertical list in a scroll view.
    RectTransform* canvas = UI::CreateCanvas("levelMenuPanel", SortingOrder(ScreenSlot::LevelMenu));
    Panel("levelMenuBackdrop", canvas, {1080, 1920}, {0.02f, 0.03f, 0.1f, 0.86f}, {0.5f, 0.5f}, {0, 0});
    Image* cardImage = Quiet(Card("levelMenuCard", canvas, {900, 1500}, kCard, {0.5f, 0.5f}, {0, 0}));
    RectTransform* card = RectOf(cardImage);
    Text* title = LabelKey("levelMenuTitle", card, "levels.title", {800, 110}, 72, {0.5f, 1}, {0, -80});
    title->color = kGold;
    Text* count = LabelKey("levelMenuStarsCount", card, "levels.stars", {800, 70}, 44, {0.5f, 1}, {0, -170});
    menu->_starsCount = count;
    Image* viewImage = Panel("levelMenuScrollView", card, {820, 1100}, {0, 0, 0, 0.15f}, {0.5f, 0.5f}, {0, -20});
    RectTransform* view = RectOf(viewImage);
    view->gameObject()->AddComponent<RectMask2D>();
    RectTransform* content = UI::CreateElement("levelMenuContent", view, {820, 1100});
    // Anchor and pivot at the top edge keep the first row in place while makeButton raises the
    // height; with a centred pivot the growth would push the upper rows out of view.
    content->anchorMin = content->anchorMax = {0.5f, 1};
    content->pivot = {0.5f, 1};
    content->anchoredPosition = {0, 0};
    ScrollRect* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    menu->_scrollRect = scroll;
    // Buttons two a row, top to bottom; the content grows with them.
    menu->makeButton = [menu, content](int n) {
        // n counts from 1; odd numbers go left and even ones right. For n = 5 the row is 2 and the
        // column 0, so the button sits at x -195, y -580 and needs a content height of 710.
        const float rowH = 230;
        const int row = (n - 1) / 2, col = (n - 1) % 2;
        const float h = rowH * static_cast<float>(row + 1) + 20;
        // Height is only raised, so buttons can be made in any order and the content stays at
        // least as tall as the 1100 view. Level 9 is the first to stretch it, to 230 * 5 + 20 =
        // 1170.
        if (content->sizeDelta.y < h) content->sizeDelta.y = h;
        const std::string name = "levelButton" + std::to_string(n);
        Button* b = MakeButton(name, content, {360, 200}, {0.93f, 0.93f, 0.97f, 1}, "", {0.5f, 1},
                               {col == 0 ? -195.0f : 195.0f, -120.0f - rowH * static_cast<float>(row)});
        b->GetComponent<Image>()->sprite = "card";
        b->gameObject()->AddComponent<ButtonAnimator>()->RegisterWithButton();
        RectTransform* rt = RectOf(b);
        Text* number = Label(name + "Number", rt, std::to_string(n), {200, 90}, 70, {0.5f, 0.5f}, {0, 30});
        number->color = {0.2f, 0.22f, 0.35f, 1};
        // The item only carries handles. Nothing here hides the gold stars, the badge or the lock,
        // so the caller has to set them to match the level's state.
        LevelMenuItem item;
        item.button = b->gameObject();
        RectTransform* holder = UI::CreateElement(name + "Stars", rt, {300, 70});
        Place(holder, {0.5f, 0}, {0, 50});
        item._starsHolder = holder->gameObject();
        for (int i = 0; i < 3; ++i) {
            const float x = (static_cast<float>(i) - 1) * 80;
            Image* slot =
                Quiet(Panel(name + "StarSlot" + std::to_string(i), holder, {64, 64}, kDim, {0.5f, 0.5f}, {x, 0}));
            slot->sprite = "star";
            // Same place and size as its dim slot. Only the gold star is handed over, since the
            // slot never changes.
            Image* lit = Quiet(Panel(name + "Star" + std::to_string(i), holder, {64, 64}, kGold, {0.5f, 0.5f}, {x, 0}));
            lit->sprite = "star";
            item._stars.push_back(lit->gameObject());
        }
        // The badge takes the same spot as the star row, 50 above the button's bottom edge, so the
        // two would overlap if both were shown.
        Image* bonus = Quiet(Panel(name + "Bonus", rt, {140, 54}, kRibbon, {0.5f, 0}, {0, 50}));
        bonus->sprite = "card";
        LabelKey(name + "BonusLabel", RectOf(bonus), "level.bonus_badge", {140, 54}, 30, {0.5f, 0.5f}, {0, 0});
        item.bonusIcon = bonus->gameObject();
        // As large as the button itself and made after the number, stars and badge, so it covers
        // all of them.
        Image* lock = Quiet(Panel(name + "Lock", rt, {360, 200}, {0.05f, 0.06f, 0.12f, 0.6f}, {0.5f, 0.5f}, {0, 0}));
        lock->sprite = "card";
        Pictogram(name + "LockIcon", RectOf(lock), "icon_lock", {96, 96}, {0.85f, 0.85f, 0.9f, 1}, {0.5f, 0.5f},
                  {0, 20});
        item._overlay = lock->gameObject();
        // The click handler takes a 0-based index, so the button for level 1 passes 0.
        const int index = n - 1;
        b->onClick.Add(menu, [menu, index] { menu->LevelItemClicked(index); });
        return item;
    };
    Button* close =
        MakeButtonKey("levelMenuCloseButton", card, {300, 100}, {0, 0, 0, 0}, "common.close", {0.5f, 0}, {0, 70});
    close->onClick.Add(menu, [menu] { menu->CloseLevelMenu(); });
    menu->_closeButton = close->gameObject();
    menu->_levelMenuPanel = canvas->gameObject();
    UIScreen* screen = MakeScreen(canvas->gameObject(), ScreenSlot::LevelMenu, true);
    // Must equal the name given to the close button above.
    screen->declineButton = "levelMenuCloseButton";
    screen->content = card->gameObject();
    canvas->gameObject()->SetActive(false);
}

// Needs the progress bar at its final width, because that width is read once here. The stars are
// appended to the star system's list, so this too is for a single call.
void BuildHudStars(GameManager& gm) {
    StarSystem* stars = gm.starSystem.get();
    Slider* bar = gm.hud.attackPowerSlider.get();
    if (!stars || !bar) return;
    RectTransform* barRect = RectOf(bar);
    // Pinned to the bar's left edge by anchor and pivot and just as wide, so x inside it runs from
    // 0 at the left end to starParentWidth at the right.
    RectTransform* parent = UI::CreateElement("starParent", barRect, {barRect->sizeDelta.x, 10});
    Place(parent, {0, 0.5f}, {0, 0});
    parent->pivot = {0, 0.5f};
    stars->_starParent = parent->gameObject();
    stars->starParentWidth = barRect->sizeDelta.x;
    for (int i = 0; i < 3; ++i) {
        RectTransform* rt = UI::CreateElement("barStar" + std::to_string(i + 1), parent, {70, 70});
        // The three stars share this anchor and get no position of their own here.
        rt->anchorMin = rt->anchorMax = {0, 0.5f};
        Image* dim = Quiet(Panel("barStar" + std::to_string(i + 1) + "Dim", rt, {70, 70}, kDim, {0.5f, 0.5f}, {0, 0}));
        dim->sprite = "star";
        Image* lit = Quiet(Panel("barStar" + std::to_string(i + 1) + "Lit", rt, {70, 70}, kGold, {0.5f, 0.5f}, {0, 0}));
        lit->sprite = "star";
        lit->gameObject()->SetActive(false);
        StarData d;
        d._starRect = rt->gameObject();
        d._starSprite_Inactive = dim->gameObject();
        d._starSprite_Active = lit->gameObject();
        d._activationType = 0;
        stars->_stars.push_back(d);
    }
    // Hiding the parent hides all three stars at once, whatever the lit state of each.
    parent->gameObject()->SetActive(false);
}

}  // namespace gp
