/*
 * Builds the start screen's powerup column, the onboarding's dimmer and hand, the speed powerup's
 * text and trail, and the combo popup, then hands out the references in one struct. A tap passes
 * the button's animator check and reaches its Powerup component, whose callback is bound to the
 * matching method of the session's powerup flow. That flow is looked up when the callback runs, so
 * it may be set after building. The onboarding manager and player controller are read during
 * building, so they must exist beforehand to get their parts. Panel, dimmer, text and popup start
 * inactive.
 */
#include "session/PowerupsBuilder.h"

#include "hole/OnboardingBuilder.h"
#include "hole/OnboardingManager.h"
#include "hole/PlayerController.h"
#include "hole/Powerup.h"
#include "hole/PowerupVisuals.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "services/RVLoadingOverlay.h"
#include "services/ScreenSlots.h"
#include "session/GameManager.h"
#include "session/LevelPowerups.h"
#include "util/ButtonAnimator.h"
#include "util/Palette.h"

namespace gp {

using namespace uibuild;
using namespace palette;

namespace {
constexpr glm::vec4 kTimerColour{0.25f, 0.8f, 0.4f, 1};
constexpr glm::vec4 kMagnetColour{0.35f, 0.6f, 1, 1};
constexpr glm::vec4 kSpeedColour{1, 0.55f, 0.2f, 1};

// The powerup's pictogram in its colour on a white disc.
Image* PowerupIcon(const std::string& name, RectTransform* parent, const char* pictogram, glm::vec4 colour, float size,
                   glm::vec2 offset) {
    // The pictogram is a child of the disc, so moving the returned disc moves both. At 0.66 of the
    // size it is 66 units wide on a button's 100-unit disc and about 125 on the combo's 190-unit
    // one.
    Image* disc = Quiet(Panel(name, parent, {size, size}, {1, 1, 1, 0.95f}, {0.5f, 0.5f}, offset));
    disc->sprite = "circle";
    Image* mark = Quiet(Panel(name + "Mark", RectOf(disc), {size * 0.66f, size * 0.66f}, colour, {0.5f, 0.5f}, {0, 0}));
    mark->sprite = pictogram;
    return disc;
}

// Makes all looks of the button up front as children: video mark, charge count, free tag, taken
// overlay and win flash. All but the video mark are set inactive here, and the Powerup component
// gets a reference to each, so a change of state needs only toggling, no rebuilding.
Powerup* PowerupButton(GameManager& gm, RectTransform* panel, RectTransform* layer, const char* name,
                       const char* placement, const char* key, const char* pictogram, glm::vec4 colour, float y) {
    Button* b = CardButton(name, panel, {190, 190}, colour, "", {0.5f, 0.5f}, {0, y}, 60, 0);
    RectTransform* rt = RectOf(b);
    PowerupIcon(std::string(name) + "Icon", rt, pictogram, colour, 100, {0, 22});
    LabelKey(std::string(name) + "Label", rt, key, {190, 56}, 36, {0.5f, 0}, {0, 30});
    // The cover first, so a shown button refreshes after it.
    RVLoadingOverlay* cover = CoverWhileNoVideo(b);
    auto* p = b->gameObject()->AddComponent<Powerup>();
    p->placementID = placement;
    // The key is the shared prefix plus the placement, so placements must differ between buttons
    // or they would share one key.
    p->KEY_POWERUPS_OWNED = Powerup::KEY_POWERUPS_OWNED_PREFIX + std::string(placement);
    // The video mark while no charge is owned, else the charges.
    Image* rv = VideoMark(std::string(name) + "RV", rt, 64, kInk, colour, {1, 1}, {-8, -8});
    p->rvText = rv->gameObject();
    Image* owned = Panel(std::string(name) + "Owned", rt, {86, 56}, {0.95f, 0.2f, 0.3f, 1}, {1, 1}, {-8, -8});
    owned->sprite = kRounded;
    owned->raycastTarget = false;
    p->ownedCountText =
        LabelKey(std::string(name) + "OwnedText", RectOf(owned), "count.owned", {86, 56}, 36, {0.5f, 0.5f}, {0, 0});
    owned->gameObject()->SetActive(false);
    // The component gets both the text, to write the number, and its red holder, to show or hide
    // the two together.
    p->ownedCountTextObject = owned->gameObject();
    Image* free = Panel(std::string(name) + "Free", rt, {130, 56}, kGold, {0.5f, 1}, {0, -4});
    free->sprite = kRounded;
    free->raycastTarget = false;
    LabelKey(std::string(name) + "FreeText", RectOf(free), "powerup.free", {130, 56}, 34, {0.5f, 0.5f}, {0, 0})
        ->color = {0.2f, 0.1f, 0, 1};
    free->gameObject()->SetActive(false);
    p->freeText = free->gameObject();
    // Taken: a light gold glow over the face, the pictogram still in sight,
    // and a green "ON" tab with a tick where the price was.
    Image* taken =
        Quiet(Panel(std::string(name) + "Taken", rt, {190, 190}, {1, 0.9f, 0.4f, 0.22f}, {0.5f, 0.5f}, {0, 0}));
    // The tab, the tick and their marks are children of this overlay, so switching the one object
    // shows or hides the whole taken look.
    taken->sprite = kRounded;
    Image* tab = Quiet(Panel(std::string(name) + "TakenTab", RectOf(taken), {118, 50}, kGreen, {0, 1}, {57, -29}));
    tab->sprite = kRounded;
    LabelKey(std::string(name) + "TakenText", RectOf(tab), "powerup.on", {110, 50}, 28, {0.5f, 0.5f}, {0, 0});
    // A tick on the pictogram's disc.
    Image* tick =
        Quiet(Panel(std::string(name) + "TakenTick", RectOf(taken), {46, 46}, kGreen, {0.5f, 0.5f}, {38, -6}));
    tick->sprite = "circle";
    Quiet(Panel(std::string(name) + "TakenTickMark", RectOf(tick), {28, 28}, kInk, {0.5f, 0.5f}, {0, 0}))->sprite =
        "icon_check";
    taken->gameObject()->SetActive(false);
    p->buttonOverlay = taken->gameObject();
    p->rvLoadingOverlay = cover;
    b->gameObject()->AddComponent<ButtonAnimator>();
    // The animator is looked up at each click and blocks it while canBeClicked is false; a button
    // without an animator lets the click through.
    b->onClick.Add(p, [p] {
        ButtonAnimator* a = p->gameObject()->GetComponent<ButtonAnimator>();
        if (a && !a->canBeClicked) return;
        p->PowerupClicked();
    });
    // A won charge flies in over every popup and lands with a flash on the button.
    p->_2DObjectParent = layer;
    // Target, sprite and colour repeat this button's own, so the flying charge matches the button
    // it lands on.
    p->visualTarget = rt;
    p->visualSprite = pictogram;
    p->visualColour = colour;
    Image* flash =
        Quiet(Panel(std::string(name) + "WonFlash", rt, {230, 230}, {1, 0.95f, 0.6f, 0.55f}, {0.5f, 0.5f}, {0, 0}));
    // At 230 units the disc reaches 20 past each side of the 190-unit face, so the flash shows
    // around the button too.
    flash->sprite = "circle";
    flash->gameObject()->SetActive(false);
    p->fakeButtonVisual = flash->gameObject();
    (void)gm;
    return p;
}
}  // namespace

PowerupRefs BuildPowerups(GameManager& gm, RectTransform* canvas) {
    PowerupRefs refs;
    GameManager* g = &gm;
    // The callbacks below outlive this function, so they copy this lambda, which holds just the
    // manager's pointer. While no flow is set it gives null and the tap does nothing.
    auto flow = [g]() -> LevelPowerups* { return g->powerupFlow.get(); };
    // A column on the right of the start screen, clear of the upgrade cards.
    RectTransform* panel = Place(UI::CreateElement("powerupPanel", canvas, {210, 640}), {1, 0.5f}, {-125, -120});
    // The layer won charges fly in: over the chest and the wheel that pay them.
    RectTransform* layer = UI::CreateCanvas("powerupWonLayer", SortingOrder(ScreenSlot::ChestPanel) + 2);
    // Centres 215 apart leave gaps of 25 between the 190-unit buttons; the column takes 620 of the
    // panel's 640 units.
    Powerup* timer =
        PowerupButton(gm, panel, layer, "timerPowerup", "Timer", "powerup.timer", "icon_timer", kTimerColour, 215);
    Powerup* magnet =
        PowerupButton(gm, panel, layer, "magnetPowerup", "Magnet", "powerup.magnet", "icon_magnet", kMagnetColour, 0);
    Powerup* speed =
        PowerupButton(gm, panel, layer, "speedPowerup", "Speed", "powerup.speed", "icon_speed", kSpeedColour, -215);
    timer->callback.Add(g, [flow] {
        if (LevelPowerups* f = flow()) f->Powerup_Timer();
    });
    magnet->callback.Add(g, [flow] {
        if (LevelPowerups* f = flow()) f->Powerup_Magnet();
    });
    speed->callback.Add(g, [flow] {
        if (LevelPowerups* f = flow()) f->Powerup_Speed();
    });
    UIScreen* panelScreen = MakeScreen(panel->gameObject(), ScreenSlot::StartScreen, false);
    // These repeat the object names given to PowerupButton above; rename a button in both places.
    panelScreen->buttons = {"timerPowerup", "magnetPowerup", "speedPowerup"};
    panel->gameObject()->SetActive(false);
    refs.powerupPanel = panel->gameObject();
    refs.timerPowerup = timer;
    refs.magnetPowerup = magnet;
    refs.speedPowerup = speed;

    // The onboarding's dimmer under the panel and its hand beside the magnet.
    if (OnboardingManager* o = gm.onboardingManager.get()) {
        Image* dim =
            Panel("powerupOverlayPanel", canvas, {1080, 1920}, {0.02f, 0.03f, 0.1f, 0.72f}, {0.5f, 0.5f}, {0, 0});
        LabelKey("powerupOverlayText", RectOf(dim), "onboarding.powerup", {900, 140}, 64, {0.5f, 0.5f}, {0, 420});
        UIScreen* s = MakeScreen(dim->gameObject(), ScreenSlot::StartScreen, false);
        s->buttons = {"powerupOverlayPanel"};
        dim->gameObject()->SetActive(false);
        o->powerupOverlayPanel = dim->gameObject();
        o->powerupPanel = panel->gameObject();
        o->magnetPowerup = magnet;
        // The hand is a child of the panel, not of the dimmer, so its offset counts from the
        // panel's centre, level with the magnet button at height 0.
        RectTransform* hand = BuildPointingHand("powerupOverlayPanelHand", panel, {-190, 0});
        // Turned to point right at the magnet, mirrored so the thumb stays on top.
        hand->transform().SetLocalRotation(glm::quat(glm::vec3(0, 0, glm::radians(90.0f))));
        hand->transform().SetLocalScale({-1, 1, 1});
        // ... and bobs towards it.
        DOKill(*hand);
        // Moves from -190 to -160 in 0.45 seconds and back again, 0.9 for a full bob, repeated
        // without end.
        DOAnchorPosX(*hand, -160, 0.45f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
        o->powerupOverlayPanelHand = hand;
    }

    // In the world: the speed powerup's word over the hole's screen, its trail on the hole.
    Text* speedText = LabelKey("speedPowerupText", canvas, "powerup.speed_on", {700, 120}, 84, {0.5f, 0.5f}, {0, 300});
    speedText->color = kSpeedColour;
    speedText->gameObject()->SetActive(false);
    refs.speedPowerupText = speedText->gameObject();
    // With no player controller the trail reference keeps its default, so its user has to allow
    // for that.
    if (PlayerController* pc = gm.pc.get()) refs.speedPowerupVFX = BuildPowerupVisuals(*pc);

    // The combo: all three powerups for one video.
    RectTransform* combo = UI::CreateCanvas("powerupComboPanel", SortingOrder(ScreenSlot::PowerupCombo));
    Panel("powerupComboBackground", combo, {1080, 1920}, {0.02f, 0.03f, 0.1f, 0.78f}, {0.5f, 0.5f}, {0, 0});
    RectTransform* popup = UI::CreateElement("powerupComboPopup", combo, {880, 900});
    Card("powerupComboCard", popup, {880, 900}, kCard, {0.5f, 0.5f}, {0, 0}, 14)->raycastTarget = false;
    Image* ribbon = Card("powerupComboRibbon", popup, {960, 160}, kRibbon, {0.5f, 0.5f}, {0, 400}, 12);
    ribbon->raycastTarget = false;
    LabelKey("powerupComboTitle", RectOf(ribbon), "combo.title", {940, 160}, 84, {0.5f, 0.5f}, {0, 0});
    LabelKey("powerupComboSubtitle", popup, "combo.subtitle", {780, 100}, 46, {0.5f, 0.5f}, {0, 250});
    // One row per powerup keeps name, text key, icon, colour and column together. The 216-unit
    // rings stand 260 apart, leaving 44 between them and 72 to the popup's edges, so a fourth
    // column would need a new layout.
    const struct {
        const char* name;
        const char* key;
        const char* pictogram;
        glm::vec4 colour;
        float x;
    } icons[] = {{"comboTimer", "powerup.timer", "icon_timer", kTimerColour, -260},
                 {"comboMagnet", "powerup.magnet", "icon_magnet", kMagnetColour, 0},
                 {"comboSpeed", "powerup.speed", "icon_speed", kSpeedColour, 260}};
    for (const auto& i : icons) {
        // The coloured ring is a full disc behind the 190-unit white one, of which a band 13 units
        // wide stays visible.
        Image* ring = Quiet(Panel(std::string(i.name) + "Ring", popup, {216, 216}, i.colour, {0.5f, 0.5f}, {i.x, 40}));
        ring->sprite = "circle";
        PowerupIcon(i.name, RectOf(ring), i.pictogram, i.colour, 190, {0, 0});
        LabelKey(std::string(i.name) + "Label", popup, i.key, {240, 60}, 40, {0.5f, 0.5f}, {i.x, -100});
    }
    Button* get =
        VideoButtonKey("powerupComboButton", popup, {560, 170}, kGreen, "combo.button", {0.5f, 0.5f}, {0, -240}, 68);
    // The combo's two buttons call the flow directly, with no Powerup component in between.
    get->onClick.Add(g, [flow] {
        if (LevelPowerups* f = flow()) f->Powerup_Combo();
    });
    // Only the video button is covered; declining needs no video.
    CoverWhileNoVideo(get);
    // The face is fully transparent, so the label is all that is seen, while the button keeps its
    // 420 by 100 area.
    Button* close = MakeButton("powerupComboCloseButton", popup, {420, 100}, {0, 0, 0, 0}, "", {0.5f, 0.5f}, {0, -390});
    LabelKey("powerupComboCloseLabel", RectOf(close), "common.no_thanks", {420, 100}, 48, {0.5f, 0.5f}, {0, 0})
        ->color = {1, 1, 1, 0.7f};
    close->onClick.Add(g, [flow] {
        if (LevelPowerups* f = flow()) f->PowerupComboClosed();
    });
    // Hidden separately from the popup: activating the canvas alone doesn't bring it up, so it is
    // handed out in the refs to be revealed by itself.
    close->gameObject()->SetActive(false);
    UIScreen* comboScreen = MakeScreen(combo->gameObject(), ScreenSlot::PowerupCombo, true);
    comboScreen->videoButton = "powerupComboButton";
    comboScreen->declineButton = "powerupComboCloseButton";
    // The content is the popup without the dark background, which stays a sibling outside it.
    comboScreen->content = popup->gameObject();
    combo->gameObject()->SetActive(false);
    refs.comboScreen = comboScreen;
    refs.powerupComboPanel = combo->gameObject();
    refs.powerupComboPopup = popup->gameObject();
    refs.powerupComboCloseButton = close->gameObject();
    return refs;
}

}  // namespace gp
