/*
 * Builds the revive offer's object tree in one pass and returns handles to the parts that change
 * later. The layout nests canvas, then card, then buttons and labels, so moving the card moves
 * everything on it except the background and the blocker. Clicks carry no logic here: each one
 * looks up the manager's LevelRevive and forwards to it. The last steps describe the panel to the
 * screen system and hide it, so showing it is left to the holder of the refs.
 */
#include "session/ReviveBuilder.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "services/RVLoadingOverlay.h"
#include "services/ScreenSlots.h"
#include "session/GameManager.h"
#include "session/LevelRevive.h"
#include "util/Palette.h"

namespace gp {

using namespace uibuild;
using namespace palette;

ReviveRefs BuildRevive(GameManager& gm) {
    ReviveRefs refs;
    GameManager* g = &gm;
    // Reads the pointer at each click, not at build time, so a LevelRevive made or replaced after
    // this call is still found. While there is none, a click does nothing. The raw GameManager
    // pointer must stay valid as long as the buttons can fire.
    auto revive = [g]() -> LevelRevive* { return g->revive.get(); };
    RectTransform* panel = UI::CreateCanvas("revivePanel", SortingOrder(ScreenSlot::Revive));
    Panel("reviveBackground", panel, {1080, 1920}, {0.02f, 0.03f, 0.1f, 0.8f}, {0.5f, 0.5f}, {0, 0});
    RectTransform* card = UI::CreateElement("reviveCard", panel, {880, 900});
    Card("reviveCardBack", card, {880, 900}, kCard, {0.5f, 0.5f}, {0, 0}, 14)->raycastTarget = false;
    // Wider than the card, 960 against 880, so it overhangs by 40 on each side; centred at 400 and
    // 160 high, it reaches 480, which is 30 above the card's top edge at 450.
    Image* ribbon = Card("reviveRibbon", card, {960, 160}, kRibbon, {0.5f, 0.5f}, {0, 400}, 12);
    ribbon->raycastTarget = false;
    LabelKey("reviveTitle", RectOf(ribbon), "revive.title", {940, 160}, 84, {0.5f, 0.5f}, {0, 0});
    LabelKey("reviveSubtitle", card, "revive.subtitle", {780, 100}, 46, {0.5f, 0.5f}, {0, 250});
    // The clock face with the bonus on it.
    Image* face = Panel("reviveClock", card, {260, 260}, kGreen, {0.5f, 0.5f}, {0, 60});
    face->sprite = "circle";
    face->raycastTarget = false;
    refs.reviveValueText =
        LabelKey("reviveValueText", RectOf(face), "time.plus_seconds", {260, 120}, 80, {0.5f, 0.5f}, {0, 0});
    // The countdown: the offer closes when it runs dry.
    Panel("reviveFillTrack", card, {640, 34}, kBack, {0.5f, 0.5f}, {0, -120})->raycastTarget = false;
    // At 630 by 26 inside the 640 by 34 track, it leaves a rim of 5 at the ends and 4 above and
    // below. The horizontal fill lets the bar shorten without resizing the rectangle.
    Image* fill = Panel("reviveFillBar", card, {630, 26}, kGold, {0.5f, 0.5f}, {0, -120});
    fill->sprite = kRounded;
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    refs.reviveFillBar = fill;

    Button* take =
        VideoButtonKey("reviveButton", card, {440, 150}, kGreen, "revive.button", {0.5f, 0.5f}, {-190, -260}, 60);
    take->onClick.Add(g, [revive] {
        if (LevelRevive* r = revive()) r->ReviveClicked();
    });
    // The video mark while no revive is owned, else the owned count.
    Transform* rv = RectOf(take)->transform().Find("reviveButtonVideo");
    Image* badge = Panel("revivesOwnedObject", RectOf(take), {110, 70}, {0.95f, 0.2f, 0.3f, 1}, {1, 1}, {-10, -10});
    badge->sprite = kRounded;
    badge->raycastTarget = false;
    refs.revivesOwnedText =
        LabelKey("revivesOwnedText", RectOf(badge), "count.owned", {110, 70}, 40, {0.5f, 0.5f}, {0, 0});
    // Starts in the state without an owned revive; setting the count's text alone does not bring
    // the badge up.
    badge->gameObject()->SetActive(false);
    refs.revivesRVLoading = CoverWhileNoVideo(take, "revivesRVLoading");

    Button* gems =
        CardButton("reviveButtonGems", card, {300, 150}, {0.3f, 0.75f, 1, 1}, "", {0.5f, 0.5f}, {230, -260}, 60, 0);
    // The sprite tag draws from the sprite asset set below, so a later text must repeat the tag to
    // keep the icon.
    Text* gemsText = Label("reviveGemsText", RectOf(gems), "<sprite=0>1", {300, 150}, 60, {0.5f, 0.5f}, {0, 0});
    gemsText->spriteAsset = "gems";
    refs.reviveGemsText = gemsText;
    gems->onClick.Add(g, [revive] {
        if (LevelRevive* r = revive()) r->ReviveGemsClicked();
    });

    // Its background has zero alpha, so only the label is seen while the button keeps its full 420
    // by 100 size.
    Button* no = MakeButton("reviveNoThanksButton", card, {420, 100}, {0, 0, 0, 0}, "", {0.5f, 0.5f}, {0, -400});
    LabelKey("reviveNoThanksLabel", RectOf(no), "common.no_thanks", {420, 100}, 48, {0.5f, 0.5f}, {0, 0})->color = {
        1, 1, 1, 0.7f};
    no->onClick.Add(g, [revive] {
        if (LevelRevive* r = revive()) r->ReviveNoThanksClicked();
    });
    // Covers the buttons while the card pops in and out.
    Image* blocker = Panel("reviveBlocker", panel, {1080, 1920}, {0, 0, 0, 0}, {0.5f, 0.5f}, {0, 0});

    UIScreen* screen = MakeScreen(panel->gameObject(), ScreenSlot::Revive, true);
    // These strings must match the object names given to the buttons above; a rename has to change
    // both places.
    screen->videoButton = "reviveButton";
    screen->declineButton = "reviveNoThanksButton";
    screen->buttons = {"reviveButtonGems"};
    Ref<GameObject> blockerRef = blocker->gameObject();
    // Looks at the blocker's own active flag, so hiding the panel does not make the screen ready;
    // switching the blocker off does. The Ref is captured by value because this check outlives the
    // function.
    screen->ready = [blockerRef] { return !blockerRef || !blockerRef->activeSelf(); };
    screen->content = card->gameObject();
    panel->gameObject()->SetActive(false);

    refs.screen = screen;
    refs.revivePanel = panel->gameObject();
    refs.reviveCard = card;
    refs.reviveBlocker = blocker->gameObject();
    refs.reviveButton = take->gameObject();
    refs.reviveButtonGems = gems->gameObject();
    refs.reviveNoThanksButton = no->gameObject();
    refs.revivesOwnedObject = badge->gameObject();
    // The video mark was looked up by name and may be absent, which leaves this ref null.
    refs.revivesRVObject = rv ? rv->gameObject() : nullptr;
    return refs;
}

}  // namespace gp
