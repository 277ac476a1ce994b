/*
 * Builds the whole level scene in code and connects its parts through the GameManager, which holds
 * the references the others need. The order matters, because later steps use what earlier ones
 * stored. The session and economy come first, then the grounds and the hole, then the HUD, whose
 * canvas carries most of the screens. The march, the footer menu and the shops' overlay lists come
 * last, since they refer to buttons and panels built before them. Callbacks registered along the
 * way carry taps, purchases and closed popups between these parts at run time.
 */
#include "session/LevelScene.h"

#include "boss/BossBattle.h"
#include "economy/CurrencyManager.h"
#include "economy/CurrencyRVPopup.h"
#include "economy/HoleSkinShopBuilder.h"
#include "economy/IncrementalUpgrade.h"
#include "economy/ShopManager.h"
#include "economy/UpgradePanelBuilder.h"
#include "economy/WeaponShopBuilder.h"
#include "economy/WeaponsShop.h"
#include "hole/CameraController.h"
#include "hole/HoleBuilder.h"
#include "hole/OnboardingBuilder.h"
#include "hole/OnboardingManager.h"
#include "hole/PlayerController.h"
#include "hole/TutorialBuilder.h"
#include "hole/WeaponKinds.h"
#include "hole/WeaponSizeChecker.h"
#include "march/EolManager.h"
#include "march/MarchBuilder.h"
#include "menus/FooterMenuBuilder.h"
#include "menus/FooterMenuManager.h"
#include "menus/LevelMenuManager.h"
#include "menus/RatingManager.h"
#include "menus/RatingPopupBuilder.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Joystick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ObjectPool.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "rewards/DailyRewardsHandler.h"
#include "rewards/MetaScreensBuilder.h"
#include "rewards/ResultScreenBuilder.h"
#include "rewards/StarSystem.h"
#include "rewards/WinPanel.h"
#include "services/ConnectivityManager.h"
#include "services/RVLoadingOverlay.h"
#include "services/ScreenSlots.h"
#include "session/CityDecor.h"
#include "session/EnvironmentHandler.h"
#include "session/GameManager.h"
#include "session/HudBuilder.h"
#include "session/JoystickFade.h"
#include "session/LevelLook.h"
#include "session/LevelManager.h"
#include "session/LevelMenuBuilder.h"
#include "session/OffersBuilder.h"
#include "session/PowerupsBuilder.h"
#include "session/SceneValues.h"
#include "session/SettingsPanelBuilder.h"
#include "session/TemplateLibrary.h"
#include "session/UIManager.h"
#include "session/WeaponPicture.h"

namespace gp {

namespace {
// Half extents of the play area (x, z); the level content is authored to it.
constexpr float kHalfWidth = 3.0f, kHalfLength = 5.0f;

// Half extents of the ground drawn around the play area, far enough that
// a zoomed-out camera never sees its edge through the fog.
constexpr float kOutskirtsHalf = 40.0f;

// The object's scale carries the size, so the size passed in is the full width, height and length
// and not half of it.
MeshRenderer* GroundSurface(const std::string& name, Transform* parent, glm::vec3 position, glm::vec3 size) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform.SetLocalPosition(position);
    go->transform.SetLocalScale(size);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = "Box";
    r->material.cutByHoles = true;  // the hole shows through wherever it goes
    r->castShadows = false;
    return r;
}

// Builds one ground as a collider with two drawn layers, and registers both layers with the look
// so they can be styled along with the other grounds.
GameObject* Ground(const std::string& name, Transform* parent, bool active, LevelLook* look) {
    GameObject* g = GameObject::Create(name, parent);
    auto* box = g->AddComponent<BoxCollider>();
    // With half extents of 3 and 5 the collider measures 8 by 12, one unit more than the play area
    // on each side. It is 0.2 thick and centred at -0.1, which puts its top exactly at height 0.
    box->SetSize({2 * kHalfWidth + 2, 0.2f, 2 * kHalfLength + 2});
    box->SetCenter({0, -0.1f, 0});
    box->isGround = true;
    // The play area inside the border walls, and a slightly lower, darker
    // field around it so the two never fight for the same depth.
    look->surfaces.emplace_back(GroundSurface(name + "Surface", &g->transform, {0, -0.1f, 0},
                                              {2 * kHalfWidth + 0.4f, 0.2f, 2 * kHalfLength + 0.4f}));
    // The top of this field lies at -0.106 + 0.1 = -0.006, just under the play surface. It has no
    // collider of its own, so it is scenery only.
    look->outskirts.emplace_back(GroundSurface(name + "Outskirts", &g->transform, {0, -0.106f, 0},
                                               {2 * kOutskirtsHalf, 0.2f, 2 * kOutskirtsHalf}));
    // Switched off only after its surfaces are registered, so an inactive ground is already known
    // to the look when it is shown later.
    g->SetActive(active);
    return g;
}

// Creates one upgrade track from its table. The key is the name its level is stored under, so
// changing it would lose the player's progress. The name also picks the fallback value, which ties
// it to the exact spellings "Size" and "Time".
IncrementalUpgrade* Track(GameObject* parent, const std::string& name, const std::string& table,
                          const std::string& key) {
    GameObject* go = GameObject::Create(name, &parent->transform);
    auto* t = go->AddComponent<IncrementalUpgrade>();
    t->upgradeName = name;
    t->KEY_UPGRADE_LEVEL = key;
    if (!UpgradeSO::Load(table, t->data)) {
        // One level with a sensible value keeps the level playable.
        t->data.upgradeInfo = {UpgradeInfo{0, 0, name == "Size" ? 0.12f : name == "Time" ? 30.0f : 0.0f, 0}};
    }
    return t;
}
}  // namespace

void BuildLevelScene(Scene&) {
    // Loaded once and then applied to the session, the level manager and the environment, so all
    // three work from the same values.
    SceneValues values = SceneValues::Load();
    // Templates are loaded only while the library is empty, so building the level again reuses
    // them. This has to come before the weapon data is read from the library below.
    if (TemplateLibrary::Names().empty()) TemplateLibrary::LoadAll();
    if (PhysicsWorld* world = PhysicsWorld::current) world->SetGravity({0, -10, 0});

    GameObject* root = GameObject::Create("GameManager");
    auto* gm = root->AddComponent<GameManager>();
    // Applied right after creation, so the builders further down that receive the session already
    // see its tuned values.
    values.ApplyTo(*gm);
    gm->weaponData = TemplateLibrary::WeaponData();
    root->AddComponent<ObjectPool>();

    // Economy.
    GameObject* economy = GameObject::Create("Economy");
    auto* coins = GameObject::Create("coinManager", &economy->transform)->AddComponent<CurrencyManager>();
    // Both currencies run on the same component, and only this key keeps the coin and gem balances
    // apart in the save.
    coins->KEY_CURRENCY_OWNED = "CoinsOwned";
    auto* gems = GameObject::Create("diamondManager", &economy->transform)->AddComponent<CurrencyManager>();
    gems->KEY_CURRENCY_OWNED = "DiamondsOwned";
    gm->coinManager = coins;
    gm->diamondManager = gems;
    IncrementalUpgrade* size = Track(economy, "Size", "upgrade_size", "SizeUpgradeLevel");
    size->isSizeUpgrade = true;
    IncrementalUpgrade* time = Track(economy, "Time", "upgrade_time", "TimeUpgradeLevel");
    IncrementalUpgrade* power = Track(economy, "Power", "upgrade_power", "PowerUpgradeLevel");
    power->isPowerUpgrade = true;
    gm->sizeUpgrade = size;
    gm->timerUpgrade = time;
    gm->powerUpgrade = power;
    GameManager* g = gm;
    // The time and power tracks act on the session and can be connected now. The size track acts
    // on the hole, so its callback is added once the hole exists.
    time->upgradeCallback.Add(g, [g] { g->UpgradeTimer(); });
    power->upgradeCallback.Add(g, [g] { g->UpgradePowerOnClick(); });

    // Meta managers this level consults.
    GameObject* meta = GameObject::Create("Meta");
    gm->starSystem = GameObject::Create("starSystem", &meta->transform)->AddComponent<StarSystem>();
    gm->levelMenuManager = GameObject::Create("levelMenuManager", &meta->transform)->AddComponent<LevelMenuManager>();
    gm->onboardingManager = GameObject::Create("onboardingManager", &meta->transform)->AddComponent<OnboardingManager>();
    gm->dailyRewardHandler = GameObject::Create("dailyRewardHandler", &meta->transform)->AddComponent<DailyRewardsHandler>();
    gm->weaponSizeChecker = GameObject::Create("weaponSizeChecker", &meta->transform)->AddComponent<WeaponSizeChecker>();
    OnboardingManager* onb = gm->onboardingManager.get();
    // A coin purchase on any of the three tracks resets the onboarding's count of sessions without
    // an upgrade.
    for (IncrementalUpgrade* t : {size, time, power})
        t->onPurchasedWithCoins.Add(onb, [onb] { onb->ResetSessionsWithoutUpgrade(); });

    // The level and its ground.
    GameObject* levelRoot = GameObject::Create("LevelManager");
    auto* lm = levelRoot->AddComponent<LevelManager>();
    values.ApplyTo(*lm);
    gm->levelManager = lm;
    auto* env = levelRoot->AddComponent<EnvironmentHandler>();
    values.ApplyTo(*env);
    gm->environmentHandler = env;
    auto* look = levelRoot->AddComponent<LevelLook>();
    // The palette is set before the grounds are made and hand their surfaces to this look.
    look->palette = LookPalette::Load();
    levelRoot->AddComponent<CityDecor>();
    // All three grounds exist from the start and share one look, but only the normal level's is
    // active. The other two wait switched off.
    gm->levelGround = Ground("levelGround", nullptr, true, look);
    gm->level0Ground = Ground("level0Ground", nullptr, false, look);
    gm->fightGround = Ground("fightGround", nullptr, false, look);

    // The hole and its camera.
    HoleSettings hs;
    hs.speed = values.speed;
    // The hole gets the same half extents the grounds are built from, so its limits and the
    // visible play area change together.
    hs.playAreaHalfExtents = {kHalfWidth, kHalfLength};
    HoleRig rig = BuildHole(nullptr, hs);
    gm->WireHole(rig.pc);
    gm->cam = rig.cameraController;
    // The look needs the rig's camera, which is why this waits until the hole is built.
    look->camera = rig.camera;
    PlayerController* pc = rig.pc;
    size->upgradeCallback.Add(pc, [pc] { pc->UpgradeScale(); });

    // Interface: HUD, joystick, result screen.
    gm->hud = BuildHud(*gm);
    // A reference into the session, not a copy. It is taken after BuildHud has filled the struct,
    // and later steps read the canvas through it.
    const HudRefs& hud = gm->hud;
    gm->startScreen = BuildStartScreen(hud.canvas.get());
    // Has to follow the line above, which replaces the whole start screen struct and would wipe a
    // panel stored earlier.
    gm->startScreen.upgradePanel = BuildUpgradePanel(hud.canvas.get(), size, time, power).upgradePanel;
    gm->bossOffer = BuildBossOffer(*gm);
    gm->firstTutorial = BuildFirstTutorial(*gm);
    {
        // The skin shop, on the HUD canvas under the gems popup it may open.
        Engine::ConstructionScope scope;
        auto* shop = GameObject::Create("shopManager", &meta->transform)->AddComponent<ShopManager>();
        // The catalogue fills the shop's items and tabs before the screen is built from them.
        ShopManager::LoadCatalogue("shop/hole_skins.json", shop->shopItems, shop->tabs);
        BuildHoleSkinShop(*shop, hud.canvas.get(), rig.camera ? &rig.camera->transform() : nullptr);
        gm->shopManager = shop;
        gm->holeSkinShop = shop->_shopButton;
        auto* weapons = GameObject::Create("weaponShopManager", &meta->transform)->AddComponent<WeaponsShop>();
        std::vector<WeaponShopKind> kinds;
        // Each kind is paired with its row number plus one, so row 0 becomes 1.
        for (int i = 0; i < WeaponKinds::Count(); ++i) kinds.push_back({WeaponKinds::Row(i).name, i + 1});
        // Only the last kind gets a picture here, and the check for an empty list protects the
        // call to back(). Pictures for single cards come from the function below.
        if (!kinds.empty()) kinds.back().picture = WeaponPictureSprite(WeaponKinds::Row(WeaponKinds::Count() - 1));
        // A set number past the last weapon kind returns an empty string, so the table is not read
        // beyond its end.
        weapons->pictureOf = [](int set, int card) {
            return set < WeaponKinds::Count() ? WeaponPictureSprite(WeaponKinds::Row(set), card) : std::string();
        };
        BuildWeaponShop(*weapons, hud.canvas.get(), kinds);
        gm->weaponShopManager = weapons;
        gm->weaponShop = weapons->_shopButton;
    }
    // The result screen receives both currency managers directly and, unlike most screens here, is
    // not given the HUD canvas.
    ResultScreenRefs result = BuildResultScreen(coins, gems);
    gm->winPanel = result.winPanel;
    gm->winCanvas = result.winCanvas;
    gm->confettiFx = result.confettiFx;
    gm->gemRVPopup = BuildCurrencyRVPopup(hud.canvas.get());
    BuildOffers(*gm);
    gm->banners = BuildBanners(hud.canvas.get());
    BuildStartScreenButtons(*gm, hud.canvas.get(), gm->startScreen);
    BuildDailyRewards(*gm, hud.canvas.get());
    BuildFortuneWheel(*gm, hud.canvas.get());
    BuildTreasureChest(*gm, hud.canvas.get());
    BuildLevelMenu(*gm, hud.canvas.get());
    BuildHudStars(*gm);
    BuildSettingsPanel(*gm, hud.canvas.get());
    BuildRatingPopup();
    BuildConnectivityPopup();
    // Runs after BuildRatingPopup so that a manager made there is found. The callback looks the
    // session up when it fires instead of capturing this one, so it acts on the session that is
    // current at that time.
    if (RatingManager* rating = RatingManager::Instance)
        rating->onHidden = [] {
            GameManager* g = GameManager::gm;
            // The bonus banner starts when the rating popup closes, unless the powerup popup has
            // been shown.
            if (g && g->run.isBonusLevel && !g->run.isPowerupPopupShown) g->AnimateBonusLevelBanner();
        };
    gm->trialSkinOffer = BuildTrialSkinOffer(*gm);
    gm->reviveScreen = BuildRevive(*gm);
    if (OnboardingManager* o = gm->onboardingManager.get()) BuildOnboarding(*gm, *o, hud.canvas.get());
    gm->powerups = BuildPowerups(*gm, hud.canvas.get());
    // A shortcut to the same panel, stored after the powerups are built because the shops' overlay
    // list below reads it.
    gm->powerupPanel = gm->powerups.powerupPanel;
    // The pictures are passed as a function, so the tutorial can ask for a weapon's image by its
    // row number.
    gm->_tutorialCanvas =
        BuildTutorialCanvas(hud.canvas.get(), [](int i) { return WeaponPictureSprite(WeaponKinds::Row(i)); });
    BossArena arena = BuildBossArena(*gm);
    gm->bossBattleManager = arena.battle;
    gm->skipEndOfLevelButton = arena.skipEndOfLevelButton;
    // The joystick has a canvas of its own, so its screen slot decides how it is layered against
    // the HUD.
    RectTransform* joyCanvas = UI::CreateCanvas("JoystickCanvas", SortingOrder(ScreenSlot::Joystick));
    RectTransform* area = UI::CreateElement("floatingJoystick", joyCanvas, {1080, 1920});
    // Invisible but hit-testable, so a touch anywhere outside the HUD steers.
    area->gameObject()->AddComponent<Image>()->color = {0, 0, 0, 0};
    auto* joystick = area->gameObject()->AddComponent<FloatingJoystick>();
    RectTransform* bg = UI::CreateElement("joystickBackground", area, {260, 260});
    RectTransform* handle = UI::CreateElement("joystickHandle", bg, {110, 110});
    // Drawn where the finger lands: a soft ring and its knob.
    for (auto [rt, colour] : {std::pair{bg, glm::vec4(1, 1, 1, 0.25f)}, std::pair{handle, glm::vec4(1, 1, 1, 0.8f)}}) {
        Image* img = rt->gameObject()->AddComponent<Image>();
        img->color = colour;
        img->sprite = "circle";
        // The ring and the knob ignore touches. Otherwise they could catch a finger meant for the
        // full-screen area that does the steering.
        img->raycastTarget = false;
    }
    joystick->background = bg;
    joystick->handle = handle;
    bg->gameObject()->AddComponent<CanvasGroup>();
    // The fade needs a hole to compare the ring with, so it is added only when there is one.
    if (pc) {
        auto* fade = bg->gameObject()->AddComponent<JoystickFade>();
        fade->hole = pc->gameObject();
        Ref<PlayerController> hole(pc);
        // Asks for the opening's radius at each call, because the hole grows during play. If the
        // hole is gone it answers 0.5.
        fade->radius = [hole] {
            PlayerController* p = hole.get();
            return p ? p->OpeningRadius() : 0.5f;
        };
    }
    // The session and the hole share this one joystick, so when LevelRevive shows it again the
    // hole is steered by the same object.
    gm->floatingJoystick = joystick;
    if (pc) pc->floatingJoystick = joystick;

    // The end-of-level march, after the HUD so it can bind the weapon buttons.
    gm->eolManager = BuildMarch(*gm);
    // The end-of-level hole wears the same skin, where the marcher ends.
    if (EolManager* eol = gm->eolManager.get(); eol && eol->holeTarget && pc) {
        // Made as a child of the march's target, so it stays with it, and enlarged three times.
        // The hole keeps it as a second spawn point for its skin.
        GameObject* eolHole = GameObject::Create("eolHole", &eol->holeTarget->transform);
        eolHole->transform.SetLocalScale(glm::vec3(3.0f));
        pc->skinSpawnPoint_EOL = eolHole;
    }
    // The footer menu opens the shops; the start screen's own shop buttons give way to it.
    FooterMenuManager* footer = BuildFooterMenu();
    gm->footerMenu = footer->footerMenu;
    // These are the shop buttons stored when the shops were built, so the footer has to be
    // connected after them.
    footer->objectsToHide = {gm->holeSkinShop, gm->weaponShop};
    {
        // The footer's callbacks hold Refs and check them on each use, so a tap after a shop is
        // gone does nothing.
        Ref<ShopManager> shop = gm->shopManager;
        Ref<GameManager> session(gm);
        footer->openSkinsShop = [shop] {
            if (ShopManager* s = shop.get()) s->OpenShop();
        };
        footer->closeSkinsShop = [shop] {
            if (ShopManager* s = shop.get()) s->CloseShop();
        };
        // Read from the run each time the footer asks, so a change during the session takes effect
        // at once. A missing session counts as unavailable.
        footer->skinsShopAvailable = [session] { return session && session->run.canShopShop; };
        Ref<WeaponsShop> weapons = gm->weaponShopManager;
        footer->openWeaponsShop = [weapons] {
            if (WeaponsShop* w = weapons.get()) w->OpenShop();
        };
        footer->closeWeaponsShop = [weapons] {
            if (WeaponsShop* w = weapons.get()) w->CloseShop();
        };
        footer->weaponsShopAvailable = [session] { return session && session->run.canShowWeaponShop; };
    }
    // What the skin shop hides while it is open.
    std::vector<Ref<GameObject>> overlays = {gm->startScreen.startPanel,
                                             gm->startScreen.upgradePanel,
                                             gm->startScreen.chestRewardButton,
                                             gm->startScreen.homescreenGemRVButton,
                                             gm->fortuneWheelButton,
                                             gm->settingsButton,
                                             gm->levelMenuButton,
                                             gm->gemPlusButton,
                                             gm->powerupPanel,
                                             gm->weaponShop};
    // The HUD's clock, level and progress give way to the shop's own header.
    for (GameObject* hudPart :
         {gm->hud.timerTransform ? gm->hud.timerTransform->gameObject() : nullptr, gm->hud.progressBarHolder.get(),
          lm->levelLabel ? lm->levelLabel->gameObject() : nullptr,
          lm->levelAttemptLabel ? lm->levelAttemptLabel->gameObject() : nullptr})
        if (hudPart) overlays.insert(overlays.begin(), hudPart);
    // Extra entries go in at the front so that the weapon shop's button stays last. The swap
    // further down relies on that position, so anything added to the end would be replaced in its
    // place.
    if (DailyRewardsHandler* daily = gm->dailyRewardHandler.get()) overlays.insert(overlays.begin(), daily->openButton);
    // The gem button's loading cover is listed separately, so it is hidden as well and not only
    // the button beneath it.
    if (GameObject* gems = gm->startScreen.homescreenGemRVButton.get())
        if (auto* cover = gems->GetComponent<RVLoadingOverlay>())
            overlays.insert(overlays.begin(), cover->_loadingOverlay);
    // Has to come before the swap below: the skin shop's list must still end with the weapon
    // shop's button.
    if (ShopManager* shop = gm->shopManager.get()) shop->overlayCanvas = overlays;
    if (WeaponsShop* weapons = gm->weaponShopManager.get()) {
        overlays.back() = gm->holeSkinShop;  // the weapon shop hides the other shop's button instead
        weapons->overlayCanvas = overlays;
    }
}

}  // namespace gp
