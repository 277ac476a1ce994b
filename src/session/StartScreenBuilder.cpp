#include "session/StartScreenBuilder.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "services/ABTest.h"
#include "services/RVLoadingOverlay.h"
#include "services/ScreenSlots.h"
#include "session/GameManager.h"
#include "util/Palette.h"

namespace gp {

namespace {
using namespace uibuild;
using namespace palette;

}  // namespace

StartScreenRefs BuildStartScreen(RectTransform* canvas) {
    StartScreenRefs refs;
    // The call to play low over the world, above the upgrade cards.
    RectTransform* start = Place(UI::CreateElement("startPanel", canvas, {1080, 200}), {0.5f, 0}, {0, 640});
    refs.startPanel = start->gameObject();
    LabelKey("tapToPlay", start, "start.tap_to_play", {900, 130}, 96, {0.5f, 0.5f}, {0, 0});
    UIScreen* screen = MakeScreen(start->gameObject(), ScreenSlot::StartScreen, false);
    screen->buttons = {"chestRewardButton", "homescreenGemRVButton"};
    return refs;
}

void BuildStartScreenButtons(GameManager& gm, RectTransform* canvas, StartScreenRefs& refs) {
    GameManager* g = &gm;
    // The chest: opened with three keys found in levels; its badge says a chest is ready.
    Button* chest = MakeButtonKey("chestRewardButton", canvas, {150, 150}, kGold, "offer.chest", {0, 0.5f}, {110, 260});
    chest->GetComponent<Image>()->sprite = "card";
    PictureOnButton(chest, "icon_chest", {0.45f, 0.25f, 0.1f, 1});
    Image* badge =
        Panel("chestRewardButtonNewTag", RectOf(chest), {120, 50}, {0.95f, 0.2f, 0.3f, 1}, {1, 1}, {-10, -10});
    badge->raycastTarget = false;
    badge->sprite = "card";
    LabelKey("chestRewardButtonNewTagLabel", RectOf(badge), "offer.new", {120, 50}, 30, {0.5f, 0.5f}, {0, 0});
    badge->gameObject()->SetActive(false);
    chest->gameObject()->SetActive(false);
    refs.chestRewardButton = chest->gameObject();
    refs.chestRewardButtonNewTag = badge->gameObject();

    // Gems for a video; hidden by the start sequence and by play.
    Button* gems =
        MakeButton("homescreenGemRVButton", canvas, {220, 110}, {0.3f, 0.75f, 1, 1}, "", {1, 0.5f}, {-140, 260});
    gems->GetComponent<Image>()->sprite = "card";
    int value = ABTest::instance ? ABTest::instance->homescreen_gems_rv_value : 1;
    Text* label = Label("homescreenGemRVText", RectOf(gems), "+" + std::to_string(value) + " <sprite=0>", {220, 110},
                        54, {0.5f, 0.5f}, {0, 0});
    label->spriteAsset = "gems";
    gems->onClick.Add(g, [g] { g->HomescreenGemRVClicked(); });
    gems->gameObject()->SetActive(false);
    CoverWhileNoVideo(gems);
    refs.homescreenGemRVButton = gems->gameObject();
    refs.homescreenGemRVText = label;

    // The shop's place on the start screen; its screen comes with the shop.
    if (!gm.holeSkinShop) gm.holeSkinShop = UI::CreateElement("holeSkinShop", canvas, {10, 10})->gameObject();
}

}  // namespace gp
