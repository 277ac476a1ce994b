/*
 * Builds the level's HUD on one canvas and returns handles to the parts the session shows, hides
 * or moves. Along the way it hands other parts straight to their users: the UI manager, the hole,
 * the two currency managers and the level manager. Those last four are read from the session while
 * building, so they must be set on it beforehand; a missing one is skipped, along with its wiring
 * or labels. Several parts start inactive and wait for their owner to show them.
 */
#include "session/HudBuilder.h"

#include <array>
#include <string>
#include <utility>

#include "economy/CurrencyManager.h"
#include "hole/CameraController.h"
#include "hole/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "services/ScreenSlots.h"
#include "session/GameManager.h"
#include "session/HudFollow.h"
#include "session/LevelBadges.h"
#include "session/LevelManager.h"
#include "session/MenuManager.h"
#include "session/UIManager.h"
#include "session/WeaponBarBuilder.h"
#include "util/Palette.h"

namespace gp {

namespace {
using namespace uibuild;
using namespace palette;
// The HUD's own colours beside the shared palette.
const glm::vec4 kPowerOrange{1, 0.45f, 0.22f, 1};

// Anchored at a point of the parent (0..1), offset in canvas units.

// A filled bar on a dark track, rounded; the fill's anchors are the slider's to move.
Image* Track(const std::string& name, RectTransform* parent, glm::vec2 size) {
    Image* t = Panel(name, parent, size, kBack, {0.5f, 0.5f}, {0, 0});
    t->sprite = kRounded;
    t->raycastTarget = false;
    return t;
}

}  // namespace

HudRefs BuildHud(GameManager& gm) {
    HudRefs refs;
    RectTransform* canvas = UI::CreateCanvas("LevelCanvas", SortingOrder(ScreenSlot::Hud));
    refs.canvas = canvas;
    // Added before the widgets because the steps below fill in its fields one by one.
    auto* ui = canvas->gameObject()->AddComponent<UIManager>();
    refs.ui = ui;

    // Top bar: the power bar between this level's and the next level's
    // number badges, the coin counter above it, the timer below.
    RectTransform* progress = Place(UI::CreateElement("progressBarHolder", canvas, {760, 60}), {0.5f, 1}, {0, -200});
    refs.progressBarHolder = progress->gameObject();
    Slider* powerSlider = UI::Create<Slider>("attackPowerSlider", progress, {700, 44});
    // The slider only displays power; the player must not be able to drag it.
    powerSlider->interactable = false;
    Track("attackPowerTrack", RectOf(powerSlider), {700, 44});
    // The zero size is only a start, as the stretch and inset below decide the real one.
    Image* powerFill = Panel("attackPowerFill", RectOf(powerSlider), {0, 0}, kPowerOrange, {0, 0.5f}, {0, 0});
    powerFill->sprite = kRounded;
    powerFill->raycastTarget = false;
    RectOf(powerFill)->StretchToParent();
    // Set after the stretch, because on stretched anchors sizeDelta is a difference from the
    // parent's size. A full bar is therefore 692 by 36 inside the 700 by 44 track, with 4 units
    // showing on each side.
    RectOf(powerFill)->sizeDelta = {-8, -8};  // inset inside the track
    // From here on the slider moves this rect's anchors, so other code should change the slider's
    // value and not the fill's size.
    powerSlider->fillRect = RectOf(powerFill);
    refs.attackPowerSlider = powerSlider;
    Slider* best = UI::Create<Slider>("bestAttackPowerSlider", progress, {700, 10});
    best->interactable = false;
    Place(RectOf(best), {0.5f, 0}, {0, -8});
    refs.bestAttackPowerSlider = best;
    refs.bestAttackPowerValue = Label("bestAttackPowerValue", progress, "", {320, 50}, 34, {1, 0.5f}, {-160, 58});
    // This is the same image the slider moves, not a second bar.
    ui->progressFillImage = powerFill;
    auto* badges = progress->gameObject()->AddComponent<LevelBadges>();
    // `end` doubles as the horizontal anchor: 0 puts the current level's badge at the left end of
    // the bar, 1 puts the next level's at the right.
    for (int end = 0; end < 2; ++end) {
        const char* name = end == 0 ? "currentLevelBadge" : "nextLevelBadge";
        Image* badge = Card(name, progress, {96, 96}, end == 0 ? kPowerOrange : glm::vec4(0.55f, 0.6f, 0.75f, 1),
                            {static_cast<float>(end), 0.5f}, {0, 0}, 6);
        badge->sprite = "circle";
        badge->raycastTarget = false;
        Text* number = Label(end == 0 ? "currentLevelBadgeText" : "nextLevelBadgeText", RectOf(badge), "", {96, 96},
                             46, {0.5f, 0.5f}, {0, 0});
        (end == 0 ? badges->current : badges->next) = number;
    }
    // The scene-numbered progress labels stay for their owner, out of sight:
    // the badges show the level the player knows.
    ui->currentLevelText = Label("currentLevelText", canvas, "", {200, 60}, 40, {0.1f, 1}, {0, -60});
    ui->nextLevelText = Label("nextLevelText", canvas, "", {200, 60}, 40, {0.9f, 1}, {0, -60});
    ui->currentLevelText->gameObject()->SetActive(false);
    ui->nextLevelText->gameObject()->SetActive(false);

    RectTransform* timer = Place(UI::CreateElement("timerTransform", canvas, {300, 130}), {0.5f, 1}, {0, -330});
    refs.timerTransform = timer;
    Image* timerBg = Card("timerBackground", timer, {300, 130}, kBack, {0.5f, 0.5f}, {0, 0}, 0);
    timerBg->raycastTarget = false;
    // Track places its image in the centre, so it is moved down here to the -38 that both timer
    // fills use. The 252 by 16 fills then sit in the 260 by 24 track with a border of 4 units.
    Track("timerTrack", timer, {260, 24})->gameObject()->GetComponent<RectTransform>()->anchoredPosition = {0, -38};
    Image* fill = Panel("levelTimerFillImage", timer, {252, 16}, kGreen, {0.5f, 0.5f}, {0, -38});
    fill->sprite = kRounded;
    // A Filled image is cut off by its fill amount and keeps its rect, unlike the power bar, whose
    // rect the slider resizes.
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    ui->levelTimerFillImage = fill;
    refs.timerFillBar = fill->gameObject();
    ui->levelTimerText = Label("levelTimerText", timer, "0:30", {300, 80}, 68, {0.5f, 0.5f}, {0, 16});
    // Shares the green fill's place and size, so only one of the two should be active at a time;
    // this one starts hidden.
    Image* fuel = Panel("fuelFillBar", timer, {252, 16}, {1, 0.6f, 0, 1}, {0.5f, 0.5f}, {0, -38});
    fuel->sprite = kRounded;
    fuel->gameObject()->SetActive(false);
    refs.fuelFillBar = fuel->gameObject();

    ui->levelCompletedText = Label("levelCompletedText", canvas, "", {900, 120}, 84, {0.5f, 0.5f}, {0, 400});
    ui->levelCompletedText->color = kGold;
    Image* fade = Panel("fadePanel", canvas, {1080, 1920}, {0, 0, 0, 0}, {0.5f, 0.5f}, {0, 0});
    // The panel starts fully transparent but measures 1080 by 1920, so with raycasts on it would
    // catch touches without being seen.
    fade->raycastTarget = false;
    ui->fadePanel = fade;
    // The hole's own labels: size-up banner, step ring, floating power texts.
    if (PlayerController* pc = gm.pc.get()) {
        Text* sizeUp = LabelKey("sizeUpText", canvas, "hud.size_up", {800, 150}, 110, {0.5f, 0.5f}, {0, 430});
        sizeUp->color = kGold;
        Label("sizeUpTextShadow", RectOf(sizeUp), "", {10, 10}, 10, {0.5f, 0.5f}, {0, 0});  // first child moves
        // Hidden until the hole, which gets the object on the next line, has a size-up to show.
        sizeUp->gameObject()->SetActive(false);
        pc->sizeUpText = sizeUp->gameObject();
        Image* ring = Panel("playerFill", canvas, {240, 18}, {0.35f, 0.9f, 1, 1}, {0.5f, 0.5f}, {0, -130});
        ring->sprite = kRounded;
        ring->type = Image::Type::Filled;
        ring->raycastTarget = false;
        // The ring starts empty; the fill amount counts because the type was set to Filled above.
        ring->SetFillAmount(0);
        pc->playerFill = ring;
        // Must be set before the follower loop below, which reads it back from the hole.
        pc->powerTextParent = Place(UI::CreateElement("powerTextParent", canvas, {10, 10}), {0.5f, 0.5f}, {0, 60})->gameObject();
        // Both stay with the hole: the bar under its rim, the texts rising from it.
        Ref<PlayerController> hole(pc);
        // Holds a Ref and not a bare pointer, so a follower that outlasts the hole gets a radius
        // of 0.5 instead of reading a dead object.
        auto opening = [hole] {
            PlayerController* p = hole.get();
            return p ? p->OpeningRadius() : 0.5f;
        };
        // Both followers use the same radius source, so they keep step as the opening changes.
        // Only the gap differs: -40 for the bar, 20 for the texts.
        for (auto [go, gap] : {std::pair{ring->gameObject(), -40.0f}, std::pair{pc->powerTextParent.get(), 20.0f}}) {
            auto* follow = go->AddComponent<HudFollow>();
            follow->target = pc->gameObject();
            follow->rimGap = gap;
            follow->radius = opening;
        }
        // Mirrors bestAttackPowerValue: the same height of 58, and 160 in from the opposite end of
        // the bar.
        pc->powerValueText = Label("powerValueText", progress, "0<sprite=0>", {320, 50}, 38, {0, 0.5f}, {160, 58});
        pc->vfxParent = canvas->gameObject();
    }
    // In the power bar's place, which a bonus level hides.
    refs.bonusLevelText = Label("bonusLevelText", canvas, "", {600, 90}, 66, {0.5f, 1}, {0, -200});
    refs.bonusLevelText->color = kGold;
    // It has the same anchor and offset as progressBarHolder, so the two would overlap if both
    // were active.
    refs.bonusLevelText->gameObject()->SetActive(false);

    RectTransform* counter = Place(UI::CreateElement("coinCounter", canvas, {260, 84}), {1, 1}, {-160, -80});
    Card("coinCounterBackground", counter, {260, 84}, kBack, {0.5f, 0.5f}, {0, 0}, 0)->raycastTarget = false;
    Image* coinIcon = Panel("coinCounterIcon", counter, {64, 64}, kGold, {0, 0.5f}, {46, 0});
    coinIcon->sprite = "coin";
    coinIcon->raycastTarget = false;
    Text* coinText = Label("coinCounterText", counter, "0", {170, 84}, 50, {1, 0.5f}, {-100, 0});
    coinText->alignment = TextAlignment::Right;
    refs.coinCounter = counter->gameObject();
    // Only the coin text is wired here; the icon, landing target and parent follow once the gem
    // counter is built.
    if (CurrencyManager* coins = gm.coinManager.get()) coins->_currencyText = coinText;
    // Balances; flying coins and gems land on these.
    RectTransform* gemPill = Place(UI::CreateElement("gemCounter", canvas, {260, 84}), {1, 1}, {-450, -80});
    Card("gemCounterBackground", gemPill, {260, 84}, kBack, {0.5f, 0.5f}, {0, 0}, 0)->raycastTarget = false;
    Image* gemIcon = Panel("gemCounterIcon", gemPill, {60, 60}, {0.35f, 0.85f, 1, 1}, {0, 0.5f}, {46, 0});
    gemIcon->sprite = "gem";
    gemIcon->raycastTarget = false;
    Text* gemLabel = Label("gemCounterText", gemPill, "0", {170, 84}, 50, {1, 0.5f}, {-100, 0});
    gemLabel->alignment = TextAlignment::Right;
    refs.gemCounter = gemPill->gameObject();
    // Coins keep the flying object's colour and sprites their manager already has, while the gem
    // block below replaces all three.
    if (CurrencyManager* coins = gm.coinManager.get()) {
        coins->_currencyIcon = counter->gameObject();
        // The whole counter is the landing target, not just its icon, so moving the counter moves
        // where coins arrive.
        coins->_currencyTarget = counter;
        coins->_2DObjectParent = canvas;
    }
    if (CurrencyManager* gems = gm.diamondManager.get()) {
        gems->_currencyText = gemLabel;
        gems->_currencyIcon = gemPill->gameObject();
        gems->_currencyTarget = gemPill;
        gems->_2DObjectParent = canvas;
        gems->objectColour = {0.3f, 0.9f, 1, 1};
        gems->objectSprite = "gem";
        gems->objectBackSprite = "gem";
    }

    // In-run buttons.
    Button* restart =
        CardButton("restartButton", canvas, {120, 120}, {1, 1, 1, 0.9f}, "", {0.92f, 1}, {0, -330}, 56, 0);
    // The session is both the owner the click listeners are registered under and the pointer they
    // capture.
    GameManager* g = &gm;
    restart->onClick.Add(g, [g] { g->RestartGameClicked(); });
    // Both in-run buttons start hidden, and refs carries their objects so that the session can
    // show them.
    restart->gameObject()->SetActive(false);
    refs.restartButton = restart->gameObject();
    Button* zoom = CardButton("zoomButton", canvas, {120, 120}, {1, 1, 1, 0.9f}, "", {0.08f, 1}, {0, -330}, 56, 0);
    zoom->gameObject()->SetActive(false);
    refs.zoomButton = zoom->gameObject();
    // The camera is looked up at the click, not now, so one assigned after the HUD is built still
    // works; with none, the click does nothing.
    zoom->onClick.Add(g, [g] {
        if (g->cam) g->cam->ZoomOutButton();
    });
    // The level and attempt labels the catalogue writes.
    if (LevelManager* lm = gm.levelManager.get()) {
        lm->levelLabel = Label("levelLabel", canvas, "", {500, 70}, 48, {0.5f, 1}, {0, -470});
        // TargetReached overwrites this label with the word for "complete" once the target power
        // is reached.
        lm->levelAttemptLabel = Label("levelAttemptLabel", canvas, "", {500, 60}, 36, {0.5f, 1}, {0, -530});
    }
    // Pictures, dark on the white buttons so they read on any ground.
    for (auto [b, icon] : {std::pair{restart, "icon_restart"}, std::pair{zoom, "icon_zoom"}}) {
        // The picture takes its name from its button, for example "restartButtonIcon".
        Image* mark =
            Panel(b->gameObject()->name + "Icon", RectOf(b), {76, 76}, {0.15f, 0.2f, 0.35f, 1}, {0.5f, 0.5f}, {0, 0});
        mark->sprite = icon;
        // Taps have to land on the button, not on the picture covering its middle.
        mark->raycastTarget = false;
    }

    // End-of-run banner, off screen until it slides in.
    RectTransform* banner = Place(UI::CreateElement("timeUpText", canvas, {1000, 200}), {0.5f, 0.6f}, {-3000, 0});
    Card("timeUpBackground", banner, {960, 200}, {0.95f, 0.27f, 0.35f, 0.95f}, {0.5f, 0.5f}, {0, 0}, 12)->raycastTarget =
        false;
    refs.timeUpLabel = LabelKey("timeUpLabel", banner, "hud.times_up", {1000, 200}, 110, {0.5f, 0.5f}, {0, 0});
    // Being off screen is not enough: the banner is inactive too, so whoever slides it in must
    // also activate it.
    banner->gameObject()->SetActive(false);
    // timeUpText is the whole banner, the part to move; timeUpLabel above is only its wording.
    refs.timeUpText = banner;

    BuildWeaponBar(gm, canvas);

    auto* menu = canvas->gameObject()->AddComponent<MenuManager>();
    RectTransform* gameplay = UI::CreateElement("gameplay", canvas, {10, 10});
    menu->gameplay = gameplay->gameObject();
    // This timer text is separate from levelTimerText, the clock on the timer card; it hangs under
    // `gameplay` for the menu manager's use.
    RectTransform* timerParent = UI::CreateElement("timerTextParent", gameplay, {10, 10});
    menu->timerText = UI::Create<Text>("timerText", timerParent, {10, 10});
    refs.menu = menu;
    return refs;
}

}  // namespace gp
