#include "session/OffersBuilder.h"

#include <string>

#include "economy/ShopManager.h"
#include "economy/TrialSkin.h"
#include "menus/LocalizationManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Prefabs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "rewards/ChestRewardHandler.h"
#include "services/ABTest.h"
#include "services/RVLoadingOverlay.h"
#include "session/GameManager.h"
#include "session/Palette.h"

namespace gp {

namespace {
using namespace uibuild;
using namespace palette;


// Where the pickups wait in the level: on the central street, which no
// pattern builds on, ahead of the hole's starting point.
const glm::vec3 kTrialSkinSpot{0, 0, 2.2f};
const glm::vec3 kKeySpot{0, 0, 3.6f};

// The text of `key` in the current language, else the English one.
std::string Say(const std::string& key, const std::string& english) {
    std::string s = LocalizationManager::Text(key);
    return s.empty() ? english : s;
}

Image* Quiet(Image* i) {
    i->raycastTarget = false;
    return i;
}

// A full-canvas banner: two bars off the top and bottom edges, two text
// strips off the sides (narrow enough to hide at ±1000); the sequence brings
// them in and takes them out.
struct Banner {
    Ref<GameObject> mainPanel;
    Ref<RectTransform> topText, bottomText, topPanel, bottomPanel;
};
Banner BuildBanner(const std::string& prefix, RectTransform* canvas, const std::string& top, const std::string& bottom,
                   glm::vec4 colour) {
    Banner b;
    RectTransform* main = UI::CreateElement(prefix + "mainPanel", canvas, {1080, 1920});
    b.mainPanel = main->gameObject();
    const glm::vec4 bar{0.03f, 0.04f, 0.1f, 0.85f};
    b.topPanel = RectOf(Quiet(Panel(prefix + "topPanel", main, {1080, 260}, bar, {0.5f, 0.5f}, {0, 830})));
    b.bottomPanel = RectOf(Quiet(Panel(prefix + "bottomPanel", main, {1080, 260}, bar, {0.5f, 0.5f}, {0, -830})));
    Image* topStrip = Quiet(Panel(prefix + "topText", main, {900, 170}, colour, {0.5f, 0.5f}, {-1000, 110}));
    topStrip->sprite = "card";
    Label(prefix + "topTextLabel", RectOf(topStrip), top, {900, 170}, 104, {0.5f, 0.5f}, {0, 0});
    Image* bottomStrip =
        Quiet(Panel(prefix + "bottomText", main, {860, 120}, {1, 1, 1, 0.95f}, {0.5f, 0.5f}, {1000, -90}));
    bottomStrip->sprite = "card";
    Text* sub = Label(prefix + "bottomTextLabel", RectOf(bottomStrip), bottom, {860, 120}, 70, {0.5f, 0.5f}, {0, 0});
    sub->color = {0.12f, 0.14f, 0.3f, 1};
    b.topText = RectOf(topStrip);
    b.bottomText = RectOf(bottomStrip);
    main->gameObject()->SetActive(false);
    return b;
}

// The catalogue until the shop screen configures its own: the classic look
// owned from the start, skins for gems, for videos and for plays.
std::vector<ShopItem> DefaultCatalogue() {
    auto skin = [](const char* uid, ShopItemType type, bool unlocked, glm::vec4 colour) {
        ShopItem item;
        item.data.UID = uid;
        item.data.itemType = type;
        item.data.isUnlocked = unlocked;
        item.data.version = 1;
        item.itemColour = colour;
        return item;
    };
    std::vector<ShopItem> items;
    items.push_back(skin("Classic", ShopItemType::LevelUnlockable, true, {0.08f, 0.08f, 0.12f, 1}));
    ShopItem lava = skin("Lava", ShopItemType::CurrencyUnlockable, false, {1, 0.35f, 0.1f, 1});
    lava.data.unlockCost = 60;
    items.push_back(lava);
    ShopItem galaxy = skin("Galaxy", ShopItemType::RvUnlockable, false, {0.55f, 0.3f, 1, 1});
    galaxy.data.RVsNeededToUnlock = 3;
    items.push_back(galaxy);
    ShopItem candy = skin("Candy", ShopItemType::CurrencyUnlockable, false, {1, 0.45f, 0.75f, 1});
    candy.data.unlockCost = 120;
    items.push_back(candy);
    // Won by playing: the result screen fills their picture result by result,
    // the first over a new player's first two. Spans that divide 100 keep the
    // shown steps even.
    ShopItem mint = skin("Mint", ShopItemType::PlaysUnlockable, false, {0.2f, 0.88f, 0.66f, 1});
    mint.data.playsToUnlock = 2;
    mint.data.unlockStartsFromPlay = 1;
    items.push_back(mint);
    ShopItem ocean = skin("Ocean", ShopItemType::PlaysUnlockable, false, {0.16f, 0.56f, 1, 1});
    ocean.data.playsToUnlock = 7;
    ocean.data.unlockStartsFromPlay = 3;
    items.push_back(ocean);
    return items;
}

void BuildTrialSkinPopup(GameManager& gm) {
    GameManager* g = &gm;
    RectTransform* panel = UI::CreateCanvas("trialHoleSkinClaimPanel", 36);
    Panel("trialHoleSkinBackground", panel, {1080, 1920}, {0, 0, 0, 0.7f}, {0.5f, 0.5f}, {0, 0});
    Image* card = Quiet(Panel("trialHoleSkinClaimPopup", panel, {900, 1000}, kCard, {0.5f, 0.5f}, {0, 60}));
    card->sprite = "card";
    RectTransform* popup = RectOf(card);
    Text* title = Label("trialHoleSkinTitle", popup, Say("KeepSkin", "KEEP THIS SKIN?"), {840, 140}, 80, {0.5f, 1},
                        {0, -110});
    title->color = kGold;
    Image* picture = Quiet(Panel("trialHoleSkinImage", popup, {320, 320}, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 110}));
    picture->sprite = "circle";
    Button* claim = VideoButton("trialHoleSkinClaimButton", popup, {560, 170}, kGreen, Say("KeepIt", "KEEP IT"),
                                {0.5f, 0}, {0, 200});
    claim->onClick.Add(g, [g] { g->TrialSkinClaimClicked(); });
    CoverWhileNoVideo(claim);
    Button* no = MakeButton("trialHoleSkinNoThanksButton", panel, {400, 110}, {0, 0, 0, 0},
                            Say("NoThanks", "No thanks"), {0.5f, 0.5f}, {0, -560});
    no->onClick.Add(g, [g] { g->TrialSkinNoThanksClicked(); });
    no->gameObject()->SetActive(false);
    panel->gameObject()->SetActive(false);
    gm.trialHoleSkinClaimPanel = panel->gameObject();
    gm.trialHoleSkinClaimPopup = popup;
    gm.trialHoleSkinImage = picture;
    gm.trialHoleSkinNoThanksButton = no->gameObject();
}

void BuildStartScreenButtons(GameManager& gm, RectTransform* canvas) {
    GameManager* g = &gm;
    // The chest: opened with three keys found in levels; its badge says a chest is ready.
    Button* chest = MakeButton("chestRewardButton", canvas, {150, 150}, kGold, Say("Chest", "CHEST"), {0, 0.5f},
                               {110, 260});
    chest->GetComponent<Image>()->sprite = "card";
    Image* badge = Quiet(Panel("chestRewardButtonNewTag", RectOf(chest), {90, 50}, {0.95f, 0.2f, 0.3f, 1}, {1, 1},
                               {-10, -10}));
    badge->sprite = "card";
    Label("chestRewardButtonNewTagLabel", RectOf(badge), Say("New", "NEW"), {90, 50}, 30, {0.5f, 0.5f}, {0, 0});
    badge->gameObject()->SetActive(false);
    chest->gameObject()->SetActive(false);
    gm.chestRewardButton = chest->gameObject();
    gm.chestRewardButtonNewTag = badge->gameObject();

    // Gems for a video; hidden by the start sequence and by play.
    Button* gems = MakeButton("homescreenGemRVButton", canvas, {220, 110}, {0.3f, 0.75f, 1, 1}, "", {1, 0.5f},
                              {-140, 260});
    gems->GetComponent<Image>()->sprite = "card";
    int value = ABTest::instance ? ABTest::instance->homescreen_gems_rv_value : 1;
    Text* label = Label("homescreenGemRVText", RectOf(gems), "+" + std::to_string(value) + " <sprite=0>", {220, 110},
                        54, {0.5f, 0.5f}, {0, 0});
    label->spriteAsset = "gems";
    gems->onClick.Add(g, [g] { g->HomescreenGemRVClicked(); });
    gems->gameObject()->SetActive(false);
    CoverWhileNoVideo(gems);
    gm.homescreenGemRVButton = gems->gameObject();
    gm.homescreenGemRVText = label;

    // The shop's place on the start screen; its screen comes with the shop.
    if (!gm.holeSkinShop) gm.holeSkinShop = UI::CreateElement("holeSkinShop", canvas, {10, 10})->gameObject();
}

// The pickups a level may show; hidden until the level's rules allow them.
void PlacePickups(GameManager& gm) {
    GameObject* root = GameObject::Create("LevelPickups");
    if (GameObject* skin = Prefabs::Exists("SkinTrialPickup") ? Prefabs::Instantiate("SkinTrialPickup", &root->transform)
                                                               : nullptr) {
        skin->AddComponent<TrialSkin>();
        skin->transform.localPosition = kTrialSkinSpot;
        skin->SetActive(false);
        gm.trialSkin = skin;
    } else {
        Log::Warning("No \"SkinTrialPickup\" template; levels offer no trial skin");
    }
    if (GameObject* key = Prefabs::Exists("KeyPickup") ? Prefabs::Instantiate("KeyPickup", &root->transform) : nullptr) {
        key->transform.localPosition = kKeySpot;
        key->SetActive(false);
        gm.treasureKey = key;
    } else {
        Log::Warning("No \"KeyPickup\" template; levels hide no treasure key");
    }
}
}  // namespace

void BuildOffers(GameManager& gm, RectTransform* hudCanvas) {
    GameObject* meta = GameObject::Create("Offers");
    auto* shop = GameObject::Create("shopManager", &meta->transform)->AddComponent<ShopManager>();
    shop->shopItems = DefaultCatalogue();
    gm.shopManager = shop;
    gm.chestRewardHandler = GameObject::Create("chestRewardHandler", &meta->transform)->AddComponent<ChestRewardHandler>();

    if (hudCanvas) {
        Banner boss = BuildBanner("boss_", hudCanvas, Say("BossFight", "BOSS FIGHT"), Say("GetReady", "GET READY!"),
                                  {0.9f, 0.2f, 0.25f, 0.95f});
        gm.boss_mainPanel = boss.mainPanel;
        gm.boss_topText = boss.topText;
        gm.boss_bottomText = boss.bottomText;
        gm.boss_topPanel = boss.topPanel;
        gm.boss_bottomPanel = boss.bottomPanel;
        Banner bonus = BuildBanner("bonus_", hudCanvas, Say("BonusLevel", "BONUS LEVEL"),
                                   Say("EatEverything", "SWALLOW IT ALL!"), {1, 0.72f, 0.1f, 0.95f});
        gm.bonus_mainPanel = bonus.mainPanel;
        gm.bonus_topText = bonus.topText;
        gm.bonus_bottomText = bonus.bottomText;
        gm.bonus_topPanel = bonus.topPanel;
        gm.bonus_bottomPanel = bonus.bottomPanel;
        BuildStartScreenButtons(gm, hudCanvas);
    } else {
        Log::Warning("No HUD canvas; the level plays without its banners and start-screen offers");
    }
    BuildTrialSkinPopup(gm);
    PlacePickups(gm);
}

}  // namespace gp
