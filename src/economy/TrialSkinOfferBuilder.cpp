/*
 * Builds the round-end popup that offers the trial skin for a video, and returns references to the
 * parts that change later. The claim and decline buttons hand their clicks to the game manager.
 * The panel is left inactive, with the decline button hidden separately, so showing the offer
 * takes two steps: the panel first, then the decline.
 */
#include "economy/TrialSkinOfferBuilder.h"

#include <string>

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
#include "util/Palette.h"

namespace gp {

namespace {
using namespace uibuild;
using namespace palette;

}  // namespace

TrialSkinOfferRefs BuildTrialSkinOffer(GameManager& gm) {
    TrialSkinOfferRefs refs;
    // The click handlers outlive this call, so they capture this pointer by value.
    GameManager* g = &gm;
    RectTransform* panel = UI::CreateCanvas("trialHoleSkinClaimPanel", SortingOrder(ScreenSlot::TrialSkinOffer));
    Panel("trialHoleSkinBackground", panel, {1080, 1920}, {0, 0, 0, 0.7f}, {0.5f, 0.5f}, {0, 0});
    Image* card = Quiet(Panel("trialHoleSkinClaimPopup", panel, {900, 1000}, kCard, {0.5f, 0.5f}, {0, 60}));
    card->sprite = "card";
    RectTransform* popup = RectOf(card);
    Text* title = LabelKey("trialHoleSkinTitle", popup, "offer.keep_skin", {840, 140}, 80, {0.5f, 1}, {0, -110});
    title->color = kGold;
    Image* picture = Quiet(Panel("trialHoleSkinImage", popup, {320, 320}, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 110}));
    picture->sprite = "circle";
    Button* claim =
        VideoButtonKey("trialHoleSkinClaimButton", popup, {560, 170}, kGreen, "offer.keep_it", {0.5f, 0}, {0, 200});
    claim->onClick.Add(g, [g] { g->TrialSkinClaimClicked(); });
    CoverWhileNoVideo(claim);
    // A child of the panel, not of the card, so it takes no part in the card's growth. The card
    // ends at 60 - 500 = -440 and this button starts at -560 + 55 = -505, just beneath it.
    Button* no = MakeButtonKey("trialHoleSkinNoThanksButton", panel, {400, 110}, {0, 0, 0, 0}, "common.no_thanks",
                               {0.5f, 0.5f}, {0, -560});
    no->onClick.Add(g, [g] { g->TrialSkinNoThanksClicked(); });
    no->gameObject()->SetActive(false);
    UIScreen* screen = MakeScreen(panel->gameObject(), ScreenSlot::TrialSkinOffer, true);
    screen->videoButton = "trialHoleSkinClaimButton";
    screen->declineButton = "trialHoleSkinNoThanksButton";
    // The card grows until the decline shows; both answers wait for it.
    Ref<GameObject> decline = no->gameObject();
    // Being active in the hierarchy needs the panel active too, so a hidden offer is never ready.
    screen->ready = [decline] { return decline && decline->activeInHierarchy(); };
    screen->content = popup->gameObject();
    refs.screen = screen;
    panel->gameObject()->SetActive(false);
    refs.trialHoleSkinClaimPanel = panel->gameObject();
    refs.trialHoleSkinClaimPopup = popup;
    refs.trialHoleSkinImage = picture;
    refs.trialHoleSkinNoThanksButton = no->gameObject();
    return refs;
}

}  // namespace gp
