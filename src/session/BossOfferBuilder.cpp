/*
 * Builds the hidden panel that offers a boss fight for a rewarded video and wires its two buttons
 * to the game manager. The badge shows a picture of the giant, baked once into the mesh library,
 * or just the "VS" text when no picture can be made. The panel and its decline button both start
 * inactive and are returned as references, so their holder decides when each appears.
 */
#include "session/BossOfferBuilder.h"

#include <string>
#include <vector>

#include "boss/BossReferences.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshLibrary.h"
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

namespace {
// The giant as a picture: his body and face at rest, baked into one mesh
// for the model icon atlas. Empty when the rig cannot be read (the fight
// logs that itself).
std::string GiantPictureSprite() {
    const std::string mesh = "BossPicture";
    MeshLibrary& lib = MeshLibrary::Instance();
    // The mesh is registered under a fixed name, so a second build of the panel reuses it instead
    // of baking again.
    if (lib.Find(mesh)) return "model:" + mesh;
    std::vector<PrimitivePart> parts = BossPictureParts("BossGiant/Boss_1");
    if (parts.empty()) return {};
    lib.Register(mesh, MeshLibrary::BuildParts(parts));
    return "model:" + mesh;
}
}  // namespace

BossOfferRefs BuildBossOffer(GameManager& gm) {
    BossOfferRefs refs;
    // The click handlers copy this pointer, so the game manager has to be alive whenever one of
    // them runs.
    GameManager* g = &gm;
    // The boss claim panel: a boss battle for a rewarded video.
    RectTransform* claimPanel = UI::CreateCanvas("bossLevelClaimPanel", SortingOrder(ScreenSlot::BossOffer));
    // The backdrop fills the canvas and keeps its raycast setting, while the card, ribbon, badge
    // and picture above it are switched off as tap targets.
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
    // The giant himself on the badge, the "VS" at its foot.
    const std::string giant = GiantPictureSprite();
    // Without a picture the text fills the whole 250 by 250 badge at size 110; with one it shrinks
    // to size 60 in a corner, so the giant stays visible.
    if (giant.empty()) {
        LabelKey("bossLevelClaimBadgeText", RectOf(badge), "boss.versus", {250, 250}, 110, {0.5f, 0.5f}, {0, 0});
    } else {
        Image* picture = Panel("bossLevelClaimGiant", RectOf(badge), {300, 300}, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 20});
        picture->sprite = giant;
        picture->raycastTarget = false;
        LabelKey("bossLevelClaimBadgeText", RectOf(badge), "boss.versus", {120, 80}, 60, {1, 0}, {-30, 40});
    }
    LabelKey("bossLevelClaimSubtitle", claimPanel, "boss.offer_subtitle", {780, 140}, 50, {0.5f, 0.5f}, {0, 40});
    Button* bossClaim = VideoButtonKey("bossLevelClaimButton", claimPanel, {560, 170}, kGreen, "boss.fight_button",
                                       {0.5f, 0.5f}, {0, -170}, 68);
    bossClaim->onClick.Add(g, [g] { g->BossLevelClaimClicked(); });
    CoverWhileNoVideo(bossClaim);
    // The button itself is fully transparent and has no text; what the player sees is the label
    // added below it.
    Button* bossNo =
        MakeButton("bossLevelnoThanksButton", claimPanel, {420, 100}, {0, 0, 0, 0}, "", {0.5f, 0.5f}, {0, -310});
    LabelKey("bossLevelnoThanksLabel", RectOf(bossNo), "common.no_thanks", {420, 100}, 48, {0.5f, 0.5f}, {0, 0})
        ->color = {1, 1, 1, 0.7f};
    bossNo->onClick.Add(g, [g] { g->BossLevelNoThanksClicked(); });
    bossNo->gameObject()->SetActive(false);
    // Its taps answer the offer and never start the run underneath.
    UIScreen* screen = MakeScreen(claimPanel->gameObject(), ScreenSlot::BossOffer, true);
    // These two strings must match the names given to the buttons above; rename one and the other
    // has to follow.
    screen->videoButton = "bossLevelClaimButton";
    screen->declineButton = "bossLevelnoThanksButton";
    claimPanel->gameObject()->SetActive(false);
    refs.bossLevelClaimPanel = claimPanel->gameObject();
    refs.bossLevelnoThanksButton = bossNo->gameObject();

    return refs;
}

}  // namespace gp
