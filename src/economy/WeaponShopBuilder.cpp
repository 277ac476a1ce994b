/*
 * Creates the weapon shop's data and widgets together: one skin set per weapon kind, the button
 * that opens the shop, and the scrolling screen of cards. Sets, rows and click indices all follow
 * the order of the kinds passed in. Widget references are stored in the shop's sets, through which
 * WeaponsShop later shows, hides and fills them. Because the sets are replaced here, saved
 * progress has to be merged after this call.
 */
#include "economy/WeaponShopBuilder.h"

#include <algorithm>

#include "economy/WeaponsShop.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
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

namespace gp {

namespace {
using namespace uibuild;
// A row is 280 high and a card 230, which leaves 50 between the cards of neighbouring rows.
constexpr float kRow = 280, kCard = 230;
const char* const kVariant[] = {"Default", "Realistic", "Crazy"};

// The cards' unlocks: the default look owned, the realistic one for gems, the
// crazy one for videos (every other kind sells it for 3 gems instead).
WeaponSkinSet MakeSet(const WeaponShopKind& kind, int row) {
    WeaponSkinSet set;
    // Row 0 carries level 1, row 1 level 2 and so on; the same number is printed on the row's lock
    // text.
    set.unlocksAtLevel = row + 1;
    set._weaponLevel = kind.level;
    // The chosen card is saved under this key, so renaming a kind makes the shop look for its
    // choice elsewhere.
    set.KEY_ACTIVE_ITEM = "WeaponSkin_" + kind.name;
    for (int v = 0; v < 3; ++v) {
        WeaponShopItem item;
        item.data.UID = "Weapon_" + kind.name + "_" + kVariant[v];
        item.data.version = 1;
        if (v == 0) {
            item.data.itemType = ShopItemType::LevelUnlockable;
            item.data.isUnlocked = true;
        } else if (v == 1) {
            item.data.itemType = ShopItemType::CurrencyUnlockable;
            // Row 0 asks 10 gems, row 3 asks 10 + 15 = 25.
            item.data.unlockCost = 10 + 5 * row;
        } else {
            item.data.itemType = ShopItemType::RvUnlockable;
            item.data.RVsNeededToUnlock = 2;
            // Rows 1, 3, 5 and so on are sold for gems. The item type stays RvUnlockable, so code
            // that handles that type must look at this flag first; the count of videos above goes
            // unused while it is set.
            item._isTemporarilyGemBased = row % 2 == 1;
        }
        set.setItems.push_back(item);
    }
    return set;
}
}  // namespace

void BuildWeaponShop(WeaponsShop& shop, RectTransform* canvas, const std::vector<WeaponShopKind>& kinds) {
    WeaponsShop* s = &shop;
    // Emptied first, so building again does not append a second copy of each set.
    shop.skinSets.clear();
    for (int r = 0; r < static_cast<int>(kinds.size()); ++r)
        shop.skinSets.push_back(MakeSet(kinds[static_cast<size_t>(r)], r));

    Button* open = CardButtonKey("weaponShop", canvas, {200, 150}, {1, 0.55f, 0.2f, 1}, "shop.weapons", {0, 0.5f},
                                 {120, -100}, 30, 0);  // under the skins button; the powerups hold the right side
    // A weapon's picture over the caption, which moves to the button's foot.
    if (Text* caption = open->gameObject()->GetComponentInChildren<Text>()) {
        RectOf(caption)->sizeDelta.y = 50;
        RectOf(caption)->anchoredPosition = {0, -44};
    }
    // The loop does not stop at the first match: later kinds replace earlier ones, and the generic
    // icon stays only when no kind has a picture.
    std::string shown = "icon_shop";
    for (const WeaponShopKind& k : kinds)
        if (!k.picture.empty()) shown = k.picture;  // the strongest kind with a picture
    Pictogram("weaponShopPicture", RectOf(open), shown, {120, 120}, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 18});
    open->onClick.Add(s, [s] { s->OpenShop(); });
    MakeScreen(open->gameObject(), ScreenSlot::StartScreen, false)->buttons = {"weaponShop"};
    shop._shopButton = open->gameObject();

    RectTransform* root = UI::CreateElement("weaponShopScreen", canvas, {1080, 1920});
    root->StretchToParent();
    Image* back = root->gameObject()->AddComponent<Image>();
    back->color = {0.1f, 0.08f, 0.16f, 0.97f};
    LabelKey("weaponShopTitle", root, "shop.weapons_title", {560, 100}, 60, {0.5f, 1}, {40, -150});
    Image* balance = Panel("weaponShopGemBalanceBack", root, {260, 90}, {0, 0, 0, 0.45f}, {0, 1}, {170, -150});
    balance->sprite = kRounded;
    balance->raycastTarget = false;
    Text* gems = Label("weaponShopGemBalance", RectOf(balance), "", {280, 90}, 48, {0.5f, 0.5f}, {0, 0});
    // The shop writes a "<sprite=0>" tag into this label, and the tag needs a sprite asset to draw
    // from.
    gems->spriteAsset = "gems";
    shop._gemBalanceText = gems;
    Button* close =
        MakeButton("weaponShopCloseButton", root, {120, 120}, {0.95f, 0.3f, 0.35f, 1}, "", {1, 1}, {-90, -150});
    close->GetComponent<Image>()->sprite = "circle";
    Pictogram("weaponShopCloseMark", RectOf(close), "icon_close", {64, 64}, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 0});
    close->onClick.Add(s, [s] { s->CloseShop(); });

    RectTransform* view = UI::CreateElement("weaponShopContent", root, {1040, 1180});
    Place(view, {0.5f, 1}, {0, -850});
    // Clips the list to the view, since rows scrolled out would otherwise cover the title and the
    // gem button.
    view->gameObject()->AddComponent<RectMask2D>();
    view->gameObject()->AddComponent<Image>()->color = {1, 1, 1, 0.04f};
    RectTransform* list =
        UI::CreateElement("weaponShopList", view, {1040, kRow * static_cast<float>(kinds.size()) + 40});
    // Anchored and pivoted at the top, so the first row starts at the view's upper edge and extra
    // rows extend downwards. The height holds 20 of margin at each end: 5 kinds give 5 * 280 + 40
    // = 1440, more than the view's 1180, so the list scrolls.
    list->anchorMin = list->anchorMax = {0.5f, 1};
    list->pivot = {0.5f, 1};
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content = list;
    scroll->viewport = view;
    scroll->horizontal = false;

    for (int r = 0; r < static_cast<int>(shop.skinSets.size()); ++r) {
        // A reference, not a copy: the widgets below must land in the shop's own set. All sets
        // were added before this loop, so the vector does not move under it.
        WeaponSkinSet& set = shop.skinSets[static_cast<size_t>(r)];
        const std::string kind = kinds[static_cast<size_t>(r)].name;
        // The row's top edge, negative because offsets run down from the list's top. Row 2 starts
        // at -20 - 560 = -580 and its cards are centred at -720.
        const float y = -20 - kRow * static_cast<float>(r);
        Text* name =
            LabelKey("weaponSetName_" + kind, list, "Weapon_" + kind, {230, 60}, 32, {0, 1}, {130, y - kRow / 2});
        name->color = {1, 0.9f, 0.7f, 1};
        Text* lockText =
            LabelKey("weaponSetLocked_" + kind, list, "upgrade.level", {230, 50}, 30, {0, 1}, {130, y - kRow / 2 - 50});
        lockText->SetKey("upgrade.level", {std::to_string(set.unlocksAtLevel)});
        // Visible only while the kind is locked; InitSetForLevel() switches it.
        set._availableAtLevelText = lockText->gameObject();
        for (int v = 0; v < 3; ++v) {
            WeaponShopItem& item = set.setItems[static_cast<size_t>(v)];
            const std::string cardName = "weaponCard_" + kind + "_" + kVariant[v];
            // The three columns are centred at 370, 610 and 850, so cards 230 wide stand 10 apart.
            const glm::vec2 at{370 + 240.0f * static_cast<float>(v), y - kRow / 2};
            Image* outline =
                Panel(cardName + "Outline", list, {kCard + 14, kCard + 14}, {0.3f, 1, 0.45f, 1}, {0, 1}, at);
            // Created before the card and 14 larger, so it lies behind it and shows as a rim of 7
            // on each side.
            outline->sprite = kRounded;
            outline->raycastTarget = false;
            item.activeOutline = outline->gameObject();
            Button* b = MakeButton(cardName, list, {kCard, kCard}, {0.95f, 0.95f, 1, 1}, "", {0, 1}, at);
            b->GetComponent<Image>()->sprite = kRounded;
            // Fully transparent until SetWeaponSprites() gives it a picture and a colour.
            Image* pic = Panel(cardName + "Image", RectOf(b), {190, 190}, {1, 1, 1, 0}, {0.5f, 0.5f}, {0, 26});
            pic->raycastTarget = false;
            item.itemImage = pic;
            Image* lock = Pictogram(cardName + "Lock", RectOf(b), "icon_lock", {72, 72}, {0.55f, 0.58f, 0.7f, 1},
                                    {0.5f, 0}, {0, 50});
            // Lock and price banner share the card's foot. The shop shows the lock for a kind not
            // reached and the banner for an unowned card of a reached kind, so the two do not
            // appear together.
            lock->gameObject()->SetActive(false);
            item.lockMark = lock->gameObject();
            Image* banner =
                Panel(cardName + "Banner", RectOf(b), {210, 56}, {0.2f, 0.5f, 0.95f, 0.95f}, {0.5f, 0}, {0, 34});
            banner->sprite = kRounded;
            banner->raycastTarget = false;
            Image* video = Panel(cardName + "BannerVideo", RectOf(banner), {40, 40}, {1, 1, 1, 1}, {0, 0.5f}, {30, 0});
            video->sprite = "icon_video";
            video->raycastTarget = false;
            item.bannerVideoMark = video->gameObject();
            Text* t = Label(cardName + "BannerText", RectOf(banner), " ", {210, 56}, 34, {0.5f, 0.5f}, {0, 0});
            t->spriteAsset = "gems";
            item.bannerHolder = banner->gameObject();
            item.bannerText = t;
            item.card = b->gameObject();
            // Row and column are captured by value and index skinSets and setItems directly, so
            // the sets must keep this order after the build.
            b->onClick.Add(s, [s, r, v] { s->ItemClicked(r, v); });
        }
    }

    Button* rv =
        VideoButton("weaponShopGemsRVButton", root, {460, 140}, {0.22f, 0.8f, 0.35f, 1}, " ", {0.5f, 0}, {0, 420}, 54);
    if (Text* rvText = rv->gameObject()->GetComponentInChildren<Text>()) {
        rvText->spriteAsset = "gems";
        // InitSkinSets() writes the gem amount here; until then the label is blank.
        shop._rvCoinsButtonText = rvText;
    }
    rv->onClick.Add(s, [s] { s->GrantRVCoins(); });
    CoverWhileNoVideo(rv, "weaponShopGemsRVButtonLoading");

    UIScreen* screen = MakeScreen(root->gameObject(), ScreenSlot::WeaponShop, true);
    screen->declineButton = "weaponShopCloseButton";
    screen->buttons = {"weaponShopGemsRVButton"};
    // Hidden only after everything is built; OpenShop() opens it through the screen stored below.
    root->gameObject()->SetActive(false);
    shop._shopScreen = screen;
}

}  // namespace gp
