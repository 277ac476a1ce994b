/*
 * Builds the skin shop's UI in one pass from the ShopManager's tabs and items, and wires the
 * buttons and swipes back to that manager, which keeps the state. Handles to the labels, pictures
 * and panels that change later are written into the manager and its items. The tabs and shopItems
 * lists must be filled before the call, because the grids and cards are laid out from them here.
 * Both screens, the new-item badge, the outlines, the banners and the 3D stage start inactive.
 */
#include "economy/HoleSkinShopBuilder.h"

#include <string>
#include <utility>

#include "economy/ShopManager.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIScreen.h"
#include "services/RVLoadingOverlay.h"
#include "services/ScreenSlots.h"
#include "util/SwipeDetector.h"

namespace gp {

namespace {
using namespace uibuild;
constexpr glm::vec4 kDim{0.04f, 0.05f, 0.12f, 0.55f};
constexpr glm::vec4 kCardFace{0.97f, 0.97f, 1.0f, 1};
constexpr glm::vec4 kOutline{0.3f, 1.0f, 0.45f, 1};
constexpr glm::vec4 kGreen{0.22f, 0.8f, 0.35f, 1};
constexpr glm::vec4 kClose{0.95f, 0.3f, 0.35f, 1};
constexpr glm::vec4 kOpening{0.03f, 0.03f, 0.08f, 0.95f};
// Three columns take 3 x 300 + 2 x 28 = 956 units, which leaves room for the paddings in the
// 1000-unit grid.
constexpr float kCard = 300, kGap = 28;

// `mark` names a pictogram drawn at the band's left ("" for none).
Text* Banner(const std::string& name, RectTransform* card, glm::vec4 colour, ShopItemBanner& out,
             const char* mark = "") {
    // All the banners of a card are built at this same place near its foot, so two shown together
    // would cover each other.
    Image* band = Panel(name, card, {260, 64}, colour, {0.5f, 0}, {0, 40});
    band->sprite = kRounded;
    // Not a raycast target, so a tap on the band still reaches the card's button beneath it.
    band->raycastTarget = false;
    if (*mark) {
        Image* m = Panel(name + "Mark", RectOf(band), {44, 44}, {1, 1, 1, 1}, {0, 0.5f}, {32, 0});
        m->sprite = mark;
        m->raycastTarget = false;
    }
    // A pictogram takes up the left end of the band, so the text moves 14 units right to keep
    // clear of it.
    Text* t = Label(name + "Text", RectOf(band), "", {260, 64}, 38, {0.5f, 0.5f}, {*mark ? 14.0f : 0.0f, 0});
    t->spriteAsset = "gems";
    out.bannerObject = band->gameObject();
    out.bannerText = t;
    band->gameObject()->SetActive(false);
    return t;
}

// Builds the card for shopItems[index] in the given grid and stores its outline, picture, perk
// label, banners and button object in the item. The order of creation is the drawing order:
// outline, face, accent ring, picture, opening. Moving a part earlier would hide it behind the
// next one.
void Card(ShopManager& shop, int index, RectTransform* grid) {
    ShopItem& item = shop.shopItems[static_cast<size_t>(index)];
    const std::string name = "skinCard_" + item.data.UID;
    // The outline sits behind the card, a little larger.
    RectTransform* cell = UI::CreateElement(name + "Cell", grid, {kCard, kCard});
    // 16 units larger than the card, so 8 show on each side; neighbouring outlines still stay 28 -
    // 16 = 12 units apart.
    Image* outline = Panel(name + "Outline", cell, {kCard + 16, kCard + 16}, kOutline, {0.5f, 0.5f}, {0, 0});
    outline->sprite = kRounded;
    outline->raycastTarget = false;
    outline->gameObject()->SetActive(false);
    item.activeOutline = outline->gameObject();
    Button* b = MakeButton(name, cell, {kCard, kCard}, kCardFace, "", {0.5f, 0.5f}, {0, 0});
    b->GetComponent<Image>()->sprite = kRounded;
    RectTransform* rt = RectOf(b);
    // A ring of the skin's accent around the picture tells the skins apart at a glance.
    Image* accent = Panel(name + "Accent", rt, {206, 206}, item.look.ring, {0.5f, 0.5f}, {0, 34});
    accent->sprite = "circle";
    accent->raycastTarget = false;
    // Centred on the accent, the smaller picture leaves (206 - 170) / 2 = 18 units of ring visible
    // at each side.
    Image* picture = Panel(name + "Image", rt, {170, 170}, item.itemColour, {0.5f, 0.5f}, {0, 34});
    picture->sprite = item.itemSprite;
    picture->raycastTarget = false;
    item.itemImage = picture;
    // The skin's colour is its rim: the middle stays a dark opening.
    Pictogram(name + "Opening", RectOf(picture), "circle", {80, 80}, kOpening, {0.5f, 0.5f}, {0, 0});
    Text* perk = Label(name + "Perk", rt, "", {280, 40}, 28, {0.5f, 1}, {0, -20});
    perk->color = {0.2f, 0.2f, 0.3f, 1};
    item.perkText = perk;
    Banner(name + "Level", rt, {0.25f, 0.28f, 0.4f, 0.95f}, item._banner_levelUnlockable, "icon_lock");
    Banner(name + "Gems", rt, {0.2f, 0.55f, 0.95f, 0.95f}, item._banner_currencyUnlockable);
    Banner(name + "Video", rt, {0.95f, 0.55f, 0.15f, 0.95f}, item._banner_rvUnlockable, "icon_video");
    item.card = b->gameObject();
    // The click handler keeps the index and not the item reference, so it stays valid even if the
    // shopItems vector moves its elements.
    ShopManager* s = &shop;
    b->onClick.Add(s, [s, index] { s->ItemClicked(index); });
}
}  // namespace

// Creates the start screen's button, the tabbed screen, the single-item view and the 3D stage, in
// that order. The click and swipe handlers hold a raw pointer to the shop. The tabCovers, content
// and _buttons lists are appended to, so a second call on the same shop would put a second set
// behind the first and the indices would no longer match what is shown.
void BuildHoleSkinShop(ShopManager& shop, RectTransform* canvas, Transform* previewParent) {
    ShopManager* s = &shop;
    // The start screen's button.
    Button* open = CardButtonKey("holeSkinShop", canvas, {190, 150}, {0.62f, 0.35f, 0.95f, 1}, "shop.skins", {0, 0.5f},
                                 {115, 80}, 26, 0);
    // A hole in its rim over the caption, which moves to the button's foot.
    if (Text* caption = open->gameObject()->GetComponentInChildren<Text>()) {
        RectOf(caption)->sizeDelta.y = 50;
        RectOf(caption)->anchoredPosition = {0, -44};
    }
    // The white disc is 92 units wide and the dark one over it 64, which leaves a rim of 14 units.
    Pictogram("holeSkinShopRim", RectOf(open), "circle", {92, 92}, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 18});
    Pictogram("holeSkinShopOpening", RectOf(open), "circle", {64, 64}, {0.05f, 0.03f, 0.14f, 1}, {0.5f, 0.5f}, {0, 18});
    open->onClick.Add(s, [s] { s->OpenShop(); });
    Image* badge = Panel("holeSkinShopNewTag", RectOf(open), {120, 50}, {0.95f, 0.2f, 0.3f, 1}, {1, 1}, {-10, -10});
    // The badge overlaps the button's corner; without this it would take the taps that land there.
    badge->raycastTarget = false;
    badge->sprite = kRounded;
    LabelKey("holeSkinShopNewTagLabel", RectOf(badge), "offer.new", {120, 50}, 30, {0.5f, 0.5f}, {0, 0});
    badge->gameObject()->SetActive(false);
    shop._shopButton = open->gameObject();
    // A press on it belongs to the start screen, not to the run's first touch.
    MakeScreen(open->gameObject(), ScreenSlot::StartScreen, false)->buttons = {"holeSkinShop"};
    shop._newItemBadge = badge->gameObject();

    // The screen: the preview shows through the upper part.
    RectTransform* root = UI::CreateElement("holeSkinShopScreen", canvas, {1080, 1920});
    root->StretchToParent();
    // A fully transparent image gives the empty parts of the screen something to touch, so that
    // swipes there reach the detector on the same object.
    Image* swipeArea = root->gameObject()->AddComponent<Image>();
    swipeArea->color = {0, 0, 0, 0};
    auto* swipe = root->gameObject()->AddComponent<SwipeDetector>();
    // The tab index is read when the swipe happens and passed on unclamped: a right swipe on tab 0
    // asks for tab -1, and a left swipe on the last tab asks for one past the end. Handling the
    // ends is left to SwitchShopTab.
    swipe->onSwipeLeft.Add(s, [s] { s->SwitchShopTab(s->_activeTab + 1); });
    swipe->onSwipeRight.Add(s, [s] { s->SwitchShopTab(s->_activeTab - 1); });
    Image* header = Panel("holeSkinShopHeader", root, {1080, 230}, {0.1f, 0.1f, 0.22f, 0.96f}, {0.5f, 1}, {0, -115});
    header->raycastTarget = false;
    LabelKey("holeSkinShopTitle", root, "shop.title", {700, 100}, 72, {0.5f, 1}, {0, -115});
    Image* balance = Panel("shopGemBalanceBack", root, {300, 90}, {0, 0, 0, 0.45f}, {0, 1}, {190, -115});
    balance->sprite = kRounded;
    balance->raycastTarget = false;
    Text* gems = Label("shopGemBalance", RectOf(balance), "", {280, 90}, 48, {0.5f, 0.5f}, {0, 0});
    gems->spriteAsset = "gems";
    shop._gemBalanceText = gems;
    Button* close = MakeButton("shopCloseButton", root, {120, 120}, kClose, "", {1, 1}, {-90, -115});
    close->GetComponent<Image>()->sprite = "circle";
    Pictogram("shopCloseMark", RectOf(close), "icon_close", {64, 64}, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 0});
    close->onClick.Add(s, [s] { s->CloseShop(); });

    // Tabs, each with its colour; the cover marks the open one.
    const int tabCount = static_cast<int>(std::max<size_t>(1, shop.tabs.size()));
    const float tabW = 1000.0f / static_cast<float>(tabCount);
    std::vector<RectTransform*> grids;
    // Anchored at the bottom and 760 high around 790, the panel spans 410 to 1170. That fits
    // between the button row, whose top is at 380, and the tabs, which begin at 1185. Changing one
    // of these heights means moving the others.
    Image* bg = Panel("_shopBg", root, {1040, 760},
                      shop.tabs.empty() ? glm::vec4(0.2f, 0.3f, 0.6f, 1) : shop.tabs[0].colour, {0.5f, 0}, {0, 790});
    bg->sprite = kRounded;
    shop._shopBg = bg;
    for (int t = 0; t < tabCount; ++t) {
        // The fallback colour and the empty key are used just for the single tab that is built
        // when the tabs list is empty.
        const glm::vec4 colour = t < static_cast<int>(shop.tabs.size()) ? shop.tabs[static_cast<size_t>(t)].colour
                                                                        : glm::vec4(0.3f, 0.3f, 0.5f, 1);
        const std::string key = t < static_cast<int>(shop.tabs.size()) ? shop.tabs[static_cast<size_t>(t)].key : "";
        // Centre of the tab's share of the 1000 units, measured from the middle of the screen:
        // with three tabs tabW is 333.3, and the centres fall at -333.3, 0 and 333.3.
        const float x = -500 + tabW * (static_cast<float>(t) + 0.5f);
        // The face is the tab's colour darkened to 80 percent with its alpha kept, and the 16
        // units taken off the width become the gap between neighbours.
        Button* tab = MakeButtonKey("shopTab" + std::to_string(t), root, {tabW - 16, 110},
                                    colour * glm::vec4(0.8f, 0.8f, 0.8f, 1), key, {0.5f, 0}, {x, 1240});
        tab->GetComponent<Image>()->sprite = kRounded;
        Image* cover = Panel("shopTabCover" + std::to_string(t), RectOf(tab), {tabW - 16, 16}, {1, 1, 1, 0.95f},
                             {0.5f, 0}, {0, 8});
        cover->raycastTarget = false;
        // The covers here and the content views below are appended in tab order, so the same index
        // finds a tab's cover and its view.
        shop.tabCovers.emplace_back(cover->gameObject());
        tab->onClick.Add(s, [s, t] { s->SwitchShopTab(t); });

        // The tab's scrolling grid.
        RectTransform* view = UI::CreateElement("shopContent" + std::to_string(t), RectOf(bg), {1000, 730});
        // Cuts off the cards that are scrolled beyond the view's 1000 x 730 area.
        view->gameObject()->AddComponent<RectMask2D>();
        // Transparent, but it lets a drag that starts in the gaps between cards reach the
        // ScrollRect.
        Image* hit = view->gameObject()->AddComponent<Image>();
        hit->color = {0, 0, 0, 0};
        RectTransform* grid = UI::CreateElement("shopGrid" + std::to_string(t), view, {1000, 730});
        // Anchor and pivot both sit at the top centre, so the grid grows downwards when its height
        // is set later and the first row stays at the top.
        grid->anchorMin = grid->anchorMax = {0.5f, 1};
        grid->pivot = {0.5f, 1};
        auto* layout = grid->gameObject()->AddComponent<GridLayoutGroup>();
        layout->cellSize = {kCard, kCard};
        layout->spacing = {kGap, kGap};
        layout->padding = {10, 10, 24, 24};
        layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        // The row count further down divides by this same 3; change both together or the scroll
        // height will be wrong.
        layout->constraintCount = 3;
        layout->childAlignment = GridLayoutGroup::Alignment::UpperCenter;
        auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->content = grid;
        scroll->viewport = view;
        scroll->horizontal = false;
        shop.content.emplace_back(view->gameObject());
        grids.push_back(grid);
    }
    // Counts the cards placed in each tab, from which the height of each grid follows once all
    // items are in.
    std::vector<int> perTab(static_cast<size_t>(tabCount), 0);
    for (int i = 0; i < static_cast<int>(shop.shopItems.size()); ++i) {
        // An item whose tabIndex is out of range goes to the nearest existing tab, which also
        // keeps the index into grids valid.
        const int t = std::clamp(shop.shopItems[static_cast<size_t>(i)].tabIndex, 0, tabCount - 1);
        Card(shop, i, grids[static_cast<size_t>(t)]);
        ++perTab[static_cast<size_t>(t)];
    }
    for (int t = 0; t < tabCount; ++t) {
        // Division rounded up to whole rows: 7 cards give (7 + 2) / 3 = 3 rows, and a height of 48
        // + 3 x 328 = 1032. The 48 is the padding above and below. Up to two rows need at most
        // 704, so the floor of 730 keeps the content as tall as its view.
        const int rows = (perTab[static_cast<size_t>(t)] + 2) / 3;
        grids[static_cast<size_t>(t)]->sizeDelta = {1000, std::max(730.0f, 48 + rows * (kCard + kGap))};
    }

    // Gems for a video, and the one-at-a-time view.
    Button* rv = VideoButton("shopGemsRVButton", root, {440, 140}, kGreen, " ", {0.5f, 0}, {-250, 310}, 54);
    Text* rvText = rv->gameObject()->GetComponentInChildren<Text>();
    if (rvText) rvText->spriteAsset = "gems";
    shop._rvCoinsButtonText = rvText;
    rv->onClick.Add(s, [s] { s->GrantRVCoins(); });
    CoverWhileNoVideo(rv, "shopGemsRVButtonLoading");
    Button* single = CardButtonKey("shopSingleViewButton", root, {440, 140}, {0.3f, 0.55f, 0.95f, 1}, "shop.view_one",
                                   {0.5f, 0}, {250, 310}, 50);
    single->onClick.Add(s, [s] { s->OpenSingleView(); });

    UIScreen* screen = MakeScreen(root->gameObject(), ScreenSlot::HoleSkinShop, true);
    screen->declineButton = "shopCloseButton";
    screen->buttons = {"shopGemsRVButton", "shopSingleViewButton", "shopTab0", "shopTab1", "shopTab2"};
    root->gameObject()->SetActive(false);
    shop._shopScreen = screen;

    // ---- single-item view ----
    RectTransform* sv = UI::CreateElement("skinSingleView", canvas, {1080, 1920});
    sv->StretchToParent();
    Image* dim = sv->gameObject()->AddComponent<Image>();
    dim->color = {0.05f, 0.06f, 0.16f, 0.96f};
    auto* svSwipe = sv->gameObject()->AddComponent<SwipeDetector>();
    svSwipe->onSwipeLeft.Add(s, [s] { s->ShowNext(); });
    svSwipe->onSwipeRight.Add(s, [s] { s->ShowPrevious(); });
    // The strip of pictures the swipe scrolls; the shown one sits in the middle.
    RectTransform* strip = UI::CreateElement("_content", sv, {760, 560});
    Place(strip, {0.5f, 0.5f}, {0, 260});
    strip->pivot = {0, 0.5f};
    shop._content = strip;
    // Equal to the width of the strip created above; the two have to change together.
    shop._swipeDistance = 760;
    Image* picture = Panel("_itemSprite", sv, {520, 520}, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 260});
    picture->raycastTarget = false;
    // A child of the picture, so it moves, scales and hides along with it.
    Pictogram("_itemSpriteOpening", RectOf(picture), "circle", {240, 240}, kOpening, {0.5f, 0.5f}, {0, 0});
    shop._itemSprite = picture;
    shop._itemName = Label("singleItemName", sv, "", {900, 110}, 80, {0.5f, 0.5f}, {0, 620});
    shop._itemPerk = Label("singleItemPerk", sv, "", {900, 70}, 44, {0.5f, 0.5f}, {0, -60});
    Button* prev = MakeButton("singlePreviousButton", sv, {150, 150}, {1, 1, 1, 0.9f}, "", {0, 0.5f}, {110, 260});
    prev->GetComponent<Image>()->sprite = "circle";
    prev->onClick.Add(s, [s] { s->ShowPrevious(); });
    Button* next = MakeButton("singleNextButton", sv, {150, 150}, {1, 1, 1, 0.9f}, "", {1, 0.5f}, {-110, 260});
    next->GetComponent<Image>()->sprite = "circle";
    for (auto [b, icon] : {std::pair{prev, "icon_previous"}, std::pair{next, "icon_next"}})
        Pictogram(b->gameObject()->name + "Mark", RectOf(b), icon, {76, 76}, {0.15f, 0.2f, 0.35f, 1}, {0.5f, 0.5f},
                  {0, 0});
    next->onClick.Add(s, [s] { s->ShowNext(); });
    shop._previousButton = prev->gameObject();
    shop._nextButton = next->gameObject();
    // Five action buttons stand on this one spot, each for a different state of the shown item, so
    // they are meant to be visible one at a time.
    const glm::vec2 at{0, -260};
    Button* select =
        CardButtonKey("singleSelectButton", sv, {560, 160}, kGreen, "shop.select", {0.5f, 0.5f}, at, 60, 0);
    select->onClick.Add(s, [s] { s->SingleSelectClicked(); });
    // It gets no click handler: the item is already selected, so there is nothing for a tap to do.
    Button* selected = CardButtonKey("singleSelectedButton", sv, {560, 160}, {0.5f, 0.5f, 0.55f, 1}, "shop.selected",
                                     {0.5f, 0.5f}, at, 60, 0);
    Button* levelLocked =
        CardButton("singleLevelLockedButton", sv, {700, 160}, {0.3f, 0.32f, 0.45f, 1}, " ", {0.5f, 0.5f}, at, 50, 0);
    shop._levelUnlockLabel = levelLocked->gameObject()->GetComponentInChildren<Text>();
    Pictogram("singleLevelLockedMark", RectOf(levelLocked), "icon_lock", {72, 72}, {1, 1, 1, 0.9f}, {0, 0.5f}, {70, 0});
    // A locked item cannot be acquired here, so the tap just shakes it. The current index is read
    // at the tap and therefore follows whichever item is on view.
    levelLocked->onClick.Add(s, [s] { s->Shake(s->_currentItemIndex); });
    Button* currency =
        CardButton("singleCurrencyButton", sv, {560, 160}, {0.2f, 0.55f, 0.95f, 1}, " ", {0.5f, 0.5f}, at, 60, 0);
    shop._currencyUnlockLabel = currency->gameObject()->GetComponentInChildren<Text>();
    if (Text* t = shop._currencyUnlockLabel.get()) t->spriteAsset = "gems";
    currency->onClick.Add(s, [s] { s->SingleCurrencyUnlockClicked(); });
    Button* video = VideoButton("singleRvButton", sv, {560, 160}, {0.95f, 0.55f, 0.15f, 1}, " ", {0.5f, 0.5f}, at, 60);
    shop._rvUnlockLabel = video->gameObject()->GetComponentInChildren<Text>();
    video->onClick.Add(s, [s] { s->SingleRvUnlockClicked(); });
    // This order fixes the positions in _buttons: select 0, selected 1, level lock 2, currency 3,
    // video 4. Reordering the list changes what each index means to code that reads it.
    for (Button* b : {select, selected, levelLocked, currency, video}) {
        shop._buttons.emplace_back(b->gameObject());
        b->gameObject()->SetActive(false);
    }
    Button* back = MakeButtonKey("singleBackButton", sv, {300, 120}, kClose, "shop.back", {0.5f, 0}, {0, 200});
    back->GetComponent<Image>()->sprite = kRounded;
    back->onClick.Add(s, [s] { s->CloseSingleView(); });
    UIScreen* singleScreen = MakeScreen(sv->gameObject(), ScreenSlot::HoleSkinSingleView, true);
    singleScreen->declineButton = "singleBackButton";
    // These must equal the names given to the buttons above; renaming a button there means
    // changing it here as well.
    singleScreen->buttons = {"singlePreviousButton", "singleNextButton",        "singleSelectButton",
                             "singleSelectedButton", "singleLevelLockedButton", "singleCurrencyButton",
                             "singleRvButton"};
    sv->gameObject()->SetActive(false);
    shop._singleScreen = singleScreen;

    // The 3D stage: a dark plinth in front of the camera, the worn skin on it.
    if (previewParent) {
        // With a null previewParent this whole block is skipped: shopSetup and previewSpawnPoint
        // keep their earlier values, while both screens are still built.
        GameObject* stage = GameObject::Create("shopSetup", previewParent);
        // High in the view, above the tabs, tilted towards the camera.
        stage->transform.SetLocalPosition({0, 0.38f, 1.2f});
        stage->transform.SetLocalEulerAngles({-30, 0, 0});
        GameObject* plinth = GameObject::Create("shopPlinth", &stage->transform);
        plinth->transform.SetLocalScale({0.62f, 0.06f, 0.62f});
        // Set slightly below the stage's origin, which is where the spawn point stays.
        plinth->transform.SetLocalPosition({0, -0.035f, 0});
        auto* r = plinth->AddComponent<MeshRenderer>();
        r->mesh = "Cylinder";
        r->material.color = {0.16f, 0.17f, 0.26f, 1};
        r->castShadows = false;
        // A sibling of the plinth and not its child, because the plinth's flat scale of 0.62 x
        // 0.06 x 0.62 would squash whatever is placed under it. Its own even scale of 0.5 halves
        // the preview without distorting it.
        GameObject* spawn = GameObject::Create("shopPreviewSpawn", &stage->transform);
        spawn->transform.SetLocalScale(glm::vec3(0.5f));
        shop.shopSetup = stage;
        shop.previewSpawnPoint = spawn;
        stage->SetActive(false);
    }
}

}  // namespace gp
