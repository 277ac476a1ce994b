#include "session/HudBuilder.h"

#include <string>

#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "hole/PlayerController.h"
#include "hole/WeaponType.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayerMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "rewards/RewardMultiplier.h"
#include "rewards/WinPanel.h"
#include "services/RVLoadingOverlay.h"
#include "session/GameManager.h"
#include "session/MenuManager.h"
#include "session/UIManager.h"
#include "session/WeaponButtonHold.h"

namespace gp {

namespace {
// Anchored at a point of the parent (0..1), offset in canvas units.
RectTransform* Place(RectTransform* rt, glm::vec2 anchor, glm::vec2 offset) {
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = offset;
    return rt;
}
Text* Label(const std::string& name, RectTransform* parent, const std::string& text, glm::vec2 size, float fontSize,
            glm::vec2 anchor, glm::vec2 offset) {
    Text* t = UI::Create<Text>(name, parent, size);
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = TextAlignment::Center;
    t->raycastTarget = false;
    Place(t->gameObject()->GetComponent<RectTransform>(), anchor, offset);
    return t;
}
Image* Panel(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour, glm::vec2 anchor,
             glm::vec2 offset) {
    Image* i = UI::Create<Image>(name, parent, size);
    i->color = colour;
    Place(i->gameObject()->GetComponent<RectTransform>(), anchor, offset);
    return i;
}
Button* MakeButton(const std::string& name, RectTransform* parent, glm::vec2 size, glm::vec4 colour,
                   const std::string& caption, glm::vec2 anchor, glm::vec2 offset) {
    Image* bg = Panel(name, parent, size, colour, anchor, offset);
    Button* b = bg->gameObject()->AddComponent<Button>();
    if (!caption.empty())
        Label(name + "Label", bg->gameObject()->GetComponent<RectTransform>(), caption, size, 44, {0.5f, 0.5f}, {0, 0});
    return b;
}
RectTransform* RectOf(Component* c) { return c->gameObject()->GetComponent<RectTransform>(); }

void UpgradeButton(IncrementalUpgrade* track, const std::string& name, RectTransform* panel, float x,
                   const std::string& header) {
    Button* b = MakeButton(name, panel, {300, 360}, {0.13f, 0.55f, 0.95f, 1}, "", {0.5f, 0.5f}, {x, 0});
    // Taps here buy upgrades and never start the run.
    b->gameObject()->layer = LayerMask::NameToLayer("UpgradeButton");
    RectTransform* rt = RectOf(b);
    if (!track) return;
    track->headerTextPrefix = header;
    track->headerText = Label(name + "Header", rt, header, {280, 70}, 40, {0.5f, 1}, {0, -45});
    track->upgradeValueText = Label(name + "Value", rt, "", {280, 80}, 56, {0.5f, 0.5f}, {0, 20});
    track->upgradeLevelText = Label(name + "Level", rt, "LVL 1", {280, 60}, 36, {0.5f, 0.5f}, {0, -50});
    track->upgradeCostText = Label(name + "Cost", rt, "", {280, 70}, 44, {0.5f, 0}, {0, 45});
    IncrementalUpgrade* t = track;
    b->onClick.Add([t] {
        if (t->clickable) t->UpgradeClicked();
    });
}
}  // namespace

HudRefs BuildHud(GameManager& gm, IncrementalUpgrade* size, IncrementalUpgrade* time, IncrementalUpgrade* power) {
    HudRefs refs;
    RectTransform* canvas = UI::CreateCanvas("LevelCanvas", 10);
    auto* ui = canvas->gameObject()->AddComponent<UIManager>();
    refs.ui = ui;

    // Top bar: level label, attempt label, power slider, timer.
    ui->currentLevelText = Label("currentLevelText", canvas, "", {200, 60}, 40, {0.1f, 1}, {0, -60});
    ui->nextLevelText = Label("nextLevelText", canvas, "", {200, 60}, 40, {0.9f, 1}, {0, -60});
    RectTransform* timer = Place(UI::CreateElement("timerTransform", canvas, {320, 110}), {0.5f, 1}, {0, -230});
    gm.timerTransform = timer;
    Image* timerBg = Panel("timerBackground", timer, {320, 110}, {0, 0, 0, 0.45f}, {0.5f, 0.5f}, {0, 0});
    timerBg->raycastTarget = false;
    Image* fill = Panel("levelTimerFillImage", timer, {300, 24}, {0, 1, 0, 1}, {0.5f, 0}, {0, 16});
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    ui->levelTimerFillImage = fill;
    gm.timerFillBar = fill->gameObject();
    ui->levelTimerText = Label("levelTimerText", timer, "0:30", {300, 70}, 60, {0.5f, 0.5f}, {0, 14});
    Image* fuel = Panel("fuelFillBar", timer, {300, 24}, {1, 0.6f, 0, 1}, {0.5f, 0}, {0, 16});
    fuel->gameObject()->SetActive(false);
    gm.fuelFillBar = fuel->gameObject();

    RectTransform* progress = Place(UI::CreateElement("progressBarHolder", canvas, {800, 60}), {0.5f, 1}, {0, -140});
    gm.progressBarHolder = progress->gameObject();
    Slider* powerSlider = UI::Create<Slider>("attackPowerSlider", progress, {800, 40});
    powerSlider->interactable = false;
    Image* powerFill = Panel("attackPowerFill", RectOf(powerSlider), {800, 40}, {1, 0.3f, 0.2f, 1}, {0, 0.5f}, {400, 0});
    powerFill->raycastTarget = false;
    powerSlider->fillRect = RectOf(powerFill);
    gm.attackPowerSlider = powerSlider;
    Slider* best = UI::Create<Slider>("bestAttackPowerSlider", progress, {800, 12});
    best->interactable = false;
    gm.bestAttackPowerSlider = best;
    gm.bestAttackPowerValue = Label("bestAttackPowerValue", progress, "", {300, 50}, 32, {1, 0.5f}, {-120, 50});
    ui->progressFillImage = powerFill;

    ui->levelCompletedText = Label("levelCompletedText", canvas, "", {900, 120}, 80, {0.5f, 0.5f}, {0, 400});
    Image* fade = Panel("fadePanel", canvas, {1080, 1920}, {0, 0, 0, 0}, {0.5f, 0.5f}, {0, 0});
    fade->raycastTarget = false;
    ui->fadePanel = fade;
    // The hole's own labels: size-up banner, step ring, floating power texts.
    if (PlayerController* pc = gm.pc.get()) {
        Text* sizeUp = Label("sizeUpText", canvas, "SIZE UP!", {700, 140}, 90, {0.5f, 0.5f}, {0, 520});
        sizeUp->color = {1, 0.85f, 0.1f, 1};
        Label("sizeUpTextShadow", RectOf(sizeUp), "", {10, 10}, 10, {0.5f, 0.5f}, {0, 0});  // first child moves
        sizeUp->gameObject()->SetActive(false);
        pc->sizeUpText = sizeUp->gameObject();
        Image* ring = Panel("playerFill", canvas, {220, 20}, {0.3f, 0.9f, 1, 1}, {0.5f, 0.5f}, {0, -120});
        ring->type = Image::Type::Filled;
        ring->raycastTarget = false;
        ring->SetFillAmount(0);
        pc->playerFill = ring;
        pc->powerTextParent = Place(UI::CreateElement("powerTextParent", canvas, {10, 10}), {0.5f, 0.5f}, {0, 60})->gameObject();
        pc->powerValueText = Label("powerValueText", progress, "0<sprite=0>", {300, 50}, 36, {0, 0.5f}, {150, 50});
        pc->vfxParent = canvas->gameObject();
    }
    gm.bonusLevelText = Label("bonusLevelText", canvas, "", {600, 100}, 72, {0.5f, 1}, {0, -300});
    gm.bonusLevelText->gameObject()->SetActive(false);

    // Start screen.
    RectTransform* start = Place(UI::CreateElement("startPanel", canvas, {1080, 500}), {0.5f, 0.5f}, {0, 250});
    gm.startPanel = start->gameObject();
    Label("tapToPlay", start, "TAP TO PLAY", {900, 120}, 80, {0.5f, 0.5f}, {0, 0});
    RectTransform* upgrades = Place(UI::CreateElement("upgradePanel", canvas, {1000, 380}), {0.5f, 0}, {0, 330});
    gm.upgradePanel = upgrades->gameObject();
    UpgradeButton(size, "sizeUpgrade", upgrades, -330, "SIZE ");
    UpgradeButton(time, "timerUpgrade", upgrades, 0, "TIME ");
    UpgradeButton(power, "powerUpgrade", upgrades, 330, "POWER ");
    // Balances; flying coins and gems land on these.
    Text* coinLabel = Label("coinCounter", canvas, "0", {300, 80}, 48, {0.85f, 1}, {0, -140});
    gm.coinCounter = coinLabel->gameObject();
    Text* gemLabel = Label("gemCounter", canvas, "0", {300, 80}, 48, {0.85f, 1}, {0, -220});
    gm.gemCounter = gemLabel->gameObject();
    for (auto [manager, label] : {std::pair{gm.coinManager.get(), coinLabel}, std::pair{gm.diamondManager.get(), gemLabel}}) {
        if (!manager) continue;
        manager->_currencyText = label;
        manager->_currencyIcon = label->gameObject();
        manager->_currencyTarget = RectOf(label);
        manager->_2DObjectParent = canvas;
    }
    if (CurrencyManager* gems = gm.diamondManager.get()) gems->objectColour = {0.3f, 0.9f, 1, 1};

    // In-run buttons.
    Button* restart = MakeButton("restartButton", canvas, {120, 120}, {1, 1, 1, 0.8f}, "R", {0.92f, 1}, {0, -260});
    GameManager* g = &gm;
    restart->onClick.Add([g] { g->RestartGameClicked(); });
    restart->gameObject()->SetActive(false);
    gm.restartButton = restart->gameObject();
    Button* zoom = MakeButton("zoomButton", canvas, {120, 120}, {1, 1, 1, 0.8f}, "Z", {0.08f, 1}, {0, -260});
    zoom->gameObject()->SetActive(false);
    gm.zoomButton = zoom->gameObject();

    // End-of-run banner, off screen until it slides in.
    RectTransform* banner = Place(UI::CreateElement("timeUpText", canvas, {1000, 200}), {0.5f, 0.6f}, {-3000, 0});
    Panel("timeUpBackground", banner, {1000, 200}, {0.1f, 0.1f, 0.1f, 0.8f}, {0.5f, 0.5f}, {0, 0})->raycastTarget =
        false;
    gm.timeUpLabel = Label("timeUpLabel", banner, "TIME'S UP!", {1000, 200}, 96, {0.5f, 0.5f}, {0, 0});
    banner->gameObject()->SetActive(false);
    gm.timeUpText = banner;

    // Weapon buttons for the finales: icon, count, (two spare slots), cover.
    RectTransform* weapons = Place(UI::CreateElement("weaponsPanel", canvas, {1060, 260}), {0.5f, 0}, {0, 160});
    for (int i = 0; i < kWeaponRows; ++i) {
        float x = -480.0f + static_cast<float>(i) * 96.0f;
        Button* b = MakeButton(std::string("weaponButton_") + WeaponTypeName(static_cast<WeaponType>(i)), weapons,
                               {90, 200}, {1, 1, 1, 0.9f}, "", {0.5f, 0.5f}, {x, 0});
        b->interactable = false;
        RectTransform* rt = RectOf(b);
        gm.weaponButtonIcons[static_cast<size_t>(i)] = Panel("icon", rt, {80, 80}, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 30});
        gm.weaponCount[static_cast<size_t>(i)] = Label("count", rt, "0", {90, 50}, 36, {0.5f, 0}, {0, 30});
        UI::CreateElement("spare1", rt, {1, 1});
        UI::CreateElement("spare2", rt, {1, 1});
        Panel("cover", rt, {90, 200}, {0, 0, 0, 0.6f}, {0.5f, 0.5f}, {0, 0})->raycastTarget = false;
        b->gameObject()->AddComponent<WeaponButtonHold>()->row = i;
        gm.weaponButtons[static_cast<size_t>(i)] = b;
    }
    weapons->gameObject()->SetActive(false);
    gm.weaponsPanel = weapons->gameObject();

    // The boss claim panel: a boss battle for a rewarded video.
    RectTransform* claimPanel = UI::CreateCanvas("bossLevelClaimPanel", 35);
    Panel("bossLevelClaimBackground", claimPanel, {1080, 1920}, {0, 0, 0, 0.7f}, {0.5f, 0.5f}, {0, 0});
    Label("bossLevelClaimText", claimPanel, "FIGHT THE BOSS?", {1000, 200}, 80, {0.5f, 0.5f}, {0, 250});
    Button* bossClaim = MakeButton("bossLevelClaimButton", claimPanel, {520, 170}, {0.95f, 0.6f, 0.1f, 1}, "FIGHT (VIDEO)",
                                   {0.5f, 0.5f}, {0, -100});
    bossClaim->onClick.Add([g] { g->BossLevelClaimClicked(); });
    Button* bossNo = MakeButton("bossLevelnoThanksButton", claimPanel, {400, 110}, {0, 0, 0, 0}, "No thanks",
                                {0.5f, 0.5f}, {0, -320});
    bossNo->onClick.Add([g] { g->BossLevelNoThanksClicked(); });
    bossNo->gameObject()->SetActive(false);
    claimPanel->gameObject()->SetActive(false);
    gm.bossLevelClaimPanel = claimPanel->gameObject();
    gm.bossLevelnoThanksButton = bossNo->gameObject();

    // The video tutorial of the first launch, over everything.
    RectTransform* tutorial = UI::CreateCanvas("_firstTutorialCanvas", 40);
    tutorial->gameObject()->AddComponent<CanvasGroup>();
    Panel("tutorialBackground", tutorial, {1080, 1920}, {0, 0, 0, 0.7f}, {0.5f, 0.5f}, {0, 0});
    Label("tutorialText", tutorial, "SWALLOW EVERY WEAPON!", {1000, 200}, 72, {0.5f, 0.5f}, {0, 200});
    Button* okay = MakeButton("firstTutorialOkayButton", tutorial, {500, 160}, {0.2f, 0.8f, 0.3f, 1}, "OK",
                              {0.5f, 0.5f}, {0, -200});
    okay->onClick.Add([g] { g->FirstTutorialOkayClicked(); });
    tutorial->gameObject()->SetActive(false);
    gm._firstTutorialCanvas = tutorial->gameObject();

    // The result screen; popping elements start scaled down.
    RectTransform* result = UI::CreateCanvas("winCanvas", 30);
    gm.winCanvas = result->gameObject();
    auto* win = result->gameObject()->AddComponent<WinPanel>();
    RectTransform* card = UI::CreateElement("panel", result, {1080, 1920});
    win->rootCanvasGroup = card->gameObject()->AddComponent<CanvasGroup>();
    Panel("resultBackground", card, {1080, 1920}, {0, 0, 0, 0.75f}, {0.5f, 0.5f}, {0, 0});
    win->bannerText = Label("bannerText", card, "", {1000, 220}, 90, {0.5f, 0.5f}, {0, 620});
    RectTransform* bonusBadge = Place(UI::CreateElement("levelBonusTransform", card, {500, 100}), {0.5f, 0.5f}, {0, 440});
    bonusBadge->transform().localScale = glm::vec3(0);
    win->levelBonusTransform = bonusBadge;
    win->levelBonusText = Label("levelBonusText", bonusBadge, "", {500, 100}, 56, {0.5f, 0.5f}, {0, 0});
    RectTransform* multParent = Place(UI::CreateElement("multiplierParent", card, {400, 140}), {0.5f, 0.5f}, {0, 300});
    multParent->transform().localScale = glm::vec3(0);
    win->multiplierParent = multParent;
    win->multiplierText = Label("multiplierText", multParent, "", {400, 140}, 96, {0.5f, 0.5f}, {0, 0});
    RectTransform* dmgParent = Place(UI::CreateElement("bossDamageParent", card, {400, 140}), {0.5f, 0.5f}, {0, 300});
    dmgParent->transform().localScale = glm::vec3(0);
    win->bossDamageParent = dmgParent;
    win->bossDamageText = Label("bossDamageText", dmgParent, "", {400, 140}, 96, {0.5f, 0.5f}, {0, 0});
    Image* earningsBg = Panel("earningsBg", card, {600, 120}, {1, 1, 1, 0.15f}, {0.5f, 0.5f}, {0, 140});
    earningsBg->raycastTarget = false;
    RectTransform* earnings = RectOf(earningsBg);
    earnings->transform().localScale = glm::vec3(0);
    win->earningsBg = earnings;
    win->moneyEarnedTransform = earnings;
    win->moneyEarnedText = Label("moneyEarnedText", earnings, "", {600, 90}, 64, {0.5f, 0.5f}, {0, 0});
    win->gemsEarnedText = Label("gemsEarnedText", earnings, "", {600, 90}, 64, {0.5f, 0.5f}, {0, -40});
    win->gemsEarnedText->gameObject()->SetActive(false);
    win->_coinsHolder = UI::CreateElement("_coinsHolder", card, {10, 10})->gameObject();
    RectTransform* stars = Place(UI::CreateElement("_starsHolder", card, {600, 120}), {0.5f, 0.5f}, {0, 520});
    for (int i = 0; i < 3; ++i) {
        Image* star = Panel("star" + std::to_string(i + 1), stars, {100, 100}, {1, 0.85f, 0.1f, 1}, {0.5f, 0.5f},
                            {-150.0f + 150.0f * static_cast<float>(i), 0});
        star->gameObject()->SetActive(false);
        win->_stars.push_back(star->gameObject());
    }
    stars->gameObject()->SetActive(false);
    win->_starsHolder = stars->gameObject();
    win->skinUnlockPanel = UI::CreateElement("skinUnlockPanel", card, {10, 10})->gameObject();
    GameObject* confetti = UI::CreateElement("confettiFx", result, {10, 10})->gameObject();
    confetti->SetActive(false);
    gm.confettiFx = confetti;

    // The reward multiplier bar: needle over five stops, claim (video) and no thanks.
    RectTransform* barRoot = Place(UI::CreateElement("rewardMultiplier", card, {900, 700}), {0.5f, 0.5f}, {0, -350});
    auto* bar = barRoot->gameObject()->AddComponent<RewardMultiplier>();
    bar->wayPoints = {60, 30, 0, -30, -60};
    bar->multiplierValues_clockwise = {2, 3, 5, 3, 2};
    bar->multiplierValues_counterClockwise = {2, 3, 5, 3, 2};
    bar->superMultiplierWayPoints = {60, 30, 0, -30, -60};
    bar->superMultiplierValues_clockwise = {3, 5, 10, 5, 3};
    bar->superMultiplierValues_counterClockwise = {3, 5, 10, 5, 3};
    RectTransform* dial = Place(UI::CreateElement("dial", barRoot, {700, 300}), {0.5f, 1}, {0, -150});
    bar->normalMultiplierUIElements.push_back(
        Panel("normalDial", dial, {700, 300}, {0.2f, 0.5f, 0.9f, 1}, {0.5f, 0.5f}, {0, 0})->gameObject());
    Image* superDial = Panel("superDial", dial, {700, 300}, {0.9f, 0.3f, 0.8f, 1}, {0.5f, 0.5f}, {0, 0});
    superDial->gameObject()->SetActive(false);
    bar->superMultiplierUIElements.push_back(superDial->gameObject());
    GameObject* superUi = Label("superMultiplierUI", barRoot, "SUPER!", {500, 80}, 56, {0.5f, 1}, {0, -20})->gameObject();
    superUi->SetActive(false);
    bar->superMultiplierUI = superUi;
    Image* needle = Panel("hand", dial, {16, 260}, {1, 1, 1, 1}, {0.5f, 0}, {0, 0});
    needle->raycastTarget = false;
    RectTransform* handRt = RectOf(needle);
    handRt->pivot = {0.5f, 0};
    bar->hand = handRt;
    bar->rewardValue = Label("rewardValue", barRoot, "", {600, 80}, 56, {0.5f, 0.5f}, {0, 0});
    GameObject* gemBadge = Label("gemReward", barRoot, "+1 <sprite=0>", {200, 80}, 48, {0.85f, 0.5f}, {0, 0})->gameObject();
    gemBadge->SetActive(false);
    bar->gemReward = gemBadge;
    Button* claim = MakeButton("claimButton", barRoot, {520, 170}, {0.2f, 0.8f, 0.3f, 1}, "CLAIM", {0.5f, 0}, {0, 200});
    RewardMultiplier* b = bar;
    claim->onClick.Add([b] { b->ClaimClicked(); });
    bar->claimButton = claim->gameObject();
    // Covers the claim button while no video is ready.
    Image* loading = Panel("claimButtonLoading", RectOf(claim), {520, 170}, {0, 0, 0, 0.6f}, {0.5f, 0.5f}, {0, 0});
    loading->raycastTarget = false;
    auto* cover = claim->gameObject()->AddComponent<RVLoadingOverlay>();
    cover->_loadingOverlay = loading->gameObject();
    cover->_transformToShake = claim->gameObject();
    Button* noThanks = MakeButton("noThanksButton", barRoot, {400, 110}, {0.5f, 0.5f, 0.5f, 1}, "NO THANKS", {0.5f, 0}, {0, 50});
    noThanks->onClick.Add([b] { b->NoThanksClicked(); });
    noThanks->gameObject()->SetActive(false);
    bar->noThanksButton = noThanks->gameObject();
    Image* blocker = Panel("touchBlocker", card, {1080, 1920}, {0, 0, 0, 0}, {0.5f, 0.5f}, {0, 0});
    blocker->gameObject()->SetActive(false);
    bar->touchBlocker = blocker->gameObject();
    barRoot->gameObject()->SetActive(false);
    win->rewardMultiplier = bar;
    card->gameObject()->SetActive(false);
    win->panel = card->gameObject();
    gm.winPanel = win;
    refs.winPanel = win;

    auto* menu = canvas->gameObject()->AddComponent<MenuManager>();
    RectTransform* gameplay = UI::CreateElement("gameplay", canvas, {10, 10});
    menu->gameplay = gameplay->gameObject();
    RectTransform* timerParent = UI::CreateElement("timerTextParent", gameplay, {10, 10});
    menu->timerText = UI::Create<Text>("timerText", timerParent, {10, 10});
    refs.menu = menu;
    return refs;
}

}  // namespace gp
