#include "session/BossOfferBuilder.h"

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

using namespace uibuild;
using namespace palette;

BossOfferRefs BuildBossOffer(GameManager& gm) {
    BossOfferRefs refs;
    GameManager* g = &gm;
    // The boss claim panel: a boss battle for a rewarded video.
    RectTransform* claimPanel = UI::CreateCanvas("bossLevelClaimPanel", SortingOrder(ScreenSlot::BossOffer));
    Panel("bossLevelClaimBackground", claimPanel, {1080, 1920}, {0.02f, 0.03f, 0.1f, 0.78f}, {0.5f, 0.5f}, {0, 0});
    Card("bossLevelClaimCard", claimPanel, {880, 860}, {0.16f, 0.2f, 0.42f, 0.98f}, {0.5f, 0.5f}, {0, 60}, 14)
        ->raycastTarget = false;
    Image* bossRibbon =
        Card("bossLevelClaimRibbon", claimPanel, {960, 170}, {0.9f, 0.2f, 0.25f, 1}, {0.5f, 0.5f}, {0, 490}, 12);
    bossRibbon->raycastTarget = false;
    LabelKey("bossLevelClaimText", RectOf(bossRibbon), "boss.fight", {940, 170}, 90, {0.5f, 0.5f}, {0, 0});
    Image* badge = Panel("bossLevelClaimBadge", claimPanel, {250, 250}, {0.9f, 0.2f, 0.25f, 1}, {0.5f, 0.5f}, {0, 250});
    badge->sprite = "circle";
    badge->raycastTarget = false;
    LabelKey("bossLevelClaimBadgeText", RectOf(badge), "boss.versus", {250, 250}, 110, {0.5f, 0.5f}, {0, 0});
    LabelKey("bossLevelClaimSubtitle", claimPanel, "boss.offer_subtitle", {780, 140}, 50, {0.5f, 0.5f}, {0, 40});
    Button* bossClaim = VideoButtonKey("bossLevelClaimButton", claimPanel, {560, 170}, kGreen, "boss.fight_button",
                                       {0.5f, 0.5f}, {0, -170}, 68);
    bossClaim->onClick.Add(g, [g] { g->BossLevelClaimClicked(); });
    CoverWhileNoVideo(bossClaim);
    Button* bossNo =
        MakeButton("bossLevelnoThanksButton", claimPanel, {420, 100}, {0, 0, 0, 0}, "", {0.5f, 0.5f}, {0, -310});
    LabelKey("bossLevelnoThanksLabel", RectOf(bossNo), "common.no_thanks", {420, 100}, 48, {0.5f, 0.5f}, {0, 0})
        ->color = {1, 1, 1, 0.7f};
    bossNo->onClick.Add(g, [g] { g->BossLevelNoThanksClicked(); });
    bossNo->gameObject()->SetActive(false);
    // Its taps answer the offer and never start the run underneath.
    UIScreen* screen = MakeScreen(claimPanel->gameObject(), ScreenSlot::BossOffer, true);
    screen->videoButton = "bossLevelClaimButton";
    screen->declineButton = "bossLevelnoThanksButton";
    claimPanel->gameObject()->SetActive(false);
    refs.bossLevelClaimPanel = claimPanel->gameObject();
    refs.bossLevelnoThanksButton = bossNo->gameObject();

    return refs;
}

}  // namespace gp
