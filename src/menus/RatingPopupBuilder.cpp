// The rating popup's layout: a dimmed screen, a card with five stars, a
// question, and the rate and no-thanks buttons.
#include "menus/RatingPopupBuilder.h"

#include "menus/RatingManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "services/Heartbeat.h"
#include "services/ScreenSlots.h"
#include "util/Palette.h"

namespace gp {

using namespace uibuild;
using namespace palette;

// The RatingManager must exist by now to receive the popup; without one it is still built and
// returned, but its panel is handed to nobody.
GameObject* BuildRatingPopup() {
    RectTransform* canvas = UI::CreateCanvas("RatingCanvas", SortingOrder(ScreenSlot::Rating));
    Image* panel = Panel("ratingPanel", canvas, {1080, 1920}, {0.02f, 0.03f, 0.1f, 0.7f}, {0.5f, 0.5f}, {0, 0});
    RectTransform* panelRt = RectOf(panel);
    panelRt->StretchToParent();
    Image* card = Card("ratingPopup", panelRt, {860, 820}, kCard, {0.5f, 0.5f}, {0, 40}, 0);
    RectTransform* cardRt = RectOf(card);
    LabelKey("ratingTitle", cardRt, "rating.title", {780, 130}, 60, {0.5f, 1}, {0, -110});
    for (int i = 0; i < 5; ++i) {
        // Centres lie at (i - 2) * 135, that is -270, -135, 0, 135 and 270, which leaves 15 units
        // between stars 120 wide.
        Image* star = Panel("ratingStar" + std::to_string(i), cardRt, {120, 120}, kGold, {0.5f, 0.5f},
                            {static_cast<float>(i - 2) * 135.0f, 120});
        star->sprite = "star";
        star->raycastTarget = false;
    }
    LabelKey("ratingText", cardRt, "rating.text", {760, 120}, 44, {0.5f, 0.5f}, {0, -20});

    Button* rate =
        CardButtonKey("rateUsButton", cardRt, {560, 150}, kGreen, "rating.rate_us", {0.5f, 0}, {0, 230}, 60, 0);
    rate->gameObject()->AddComponent<Heartbeat>();
    // The manager is looked up at the click, not captured, so without one the button does nothing.
    rate->onClick.Add(card, [] {
        if (RatingManager::Instance) RatingManager::Instance->RateUsClicked();
    });
    Button* later =
        MakeButtonKey("ratingNoThanksButton", cardRt, {440, 90}, {0, 0, 0, 0}, "common.no_thanks", {0.5f, 0}, {0, 90});
    later->onClick.Add(card, [] {
        if (RatingManager::Instance) RatingManager::Instance->NoThanksClicked();
    });

    UIScreen* screen = MakeScreen(panel->gameObject(), ScreenSlot::Rating, true);
    screen->content = card->gameObject();
    // These two names must match the ones given to the buttons above, so rename them together.
    screen->defaultButton = "rateUsButton";
    screen->declineButton = "ratingNoThanksButton";
    // Hidden once complete; RatingManager switches this same panel on and off.
    panel->gameObject()->SetActive(false);
    if (RatingManager* rating = RatingManager::Instance) {
        // The manager outlives the scene, so each newly built popup replaces the references to the
        // one before.
        rating->_ratingPanel = panel->gameObject();
        rating->_ratingPopup = cardRt;
    }
    return panel->gameObject();
}

}  // namespace gp
