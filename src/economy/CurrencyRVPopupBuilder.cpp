// The gems-for-video popup's layout: a dimmed screen, a card with the amount,
// a watch button covered while no video is ready, and a close button.
#include "economy/CurrencyRVPopup.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "services/RVLoadingOverlay.h"
#include "services/ScreenSlots.h"

namespace gp {

using namespace uibuild;

CurrencyRVPopup* BuildCurrencyRVPopup(RectTransform* canvas) {
    // The component sits on an always-active holder so its delayed calls run
    // while the panel is hidden.
    // Everything covers the whole canvas, whatever the screen's shape.
    RectTransform* holder = UI::CreateElement("gemRVPopup", canvas, {1080, 1920});
    holder->StretchToParent();
    auto* popup = holder->gameObject()->AddComponent<CurrencyRVPopup>();

    Image* panel = Panel("_RVPanel", holder, {1080, 1920}, {0.02f, 0.03f, 0.1f, 0.7f}, {0.5f, 0.5f}, {0, 0});
    RectTransform* panelRt = RectOf(panel);
    panelRt->StretchToParent();
    Image* card = Panel("_RVPopup", panelRt, {820, 760}, {0.16f, 0.2f, 0.42f, 0.98f}, {0.5f, 0.5f}, {0, 40});
    card->sprite = "card";
    RectTransform* cardRt = RectOf(card);
    LabelKey("gemRVPopupTitle", cardRt, "gems.not_enough", {760, 110}, 64, {0.5f, 1}, {0, -90});
    Image* gem = Panel("gemRVPopupIcon", cardRt, {150, 150}, {0.3f, 0.9f, 1, 1}, {0.5f, 0.5f}, {0, 110});
    gem->sprite = "gem";
    gem->raycastTarget = false;
    popup->_RVPopupText = Label("_RVPopupText", cardRt, "", {700, 130}, 72, {0.5f, 0.5f}, {0, -40});

    Button* watch = VideoButtonKey("gemRVPopupWatchButton", cardRt, {520, 160}, {0.22f, 0.8f, 0.35f, 1}, "common.watch",
                                   {0.5f, 0}, {0, 130});
    watch->onClick.Add(popup, [popup] { popup->RVPopupClaimClicked(); });
    CoverWhileNoVideo(watch, "gemRVPopupWatchLoading");

    Button* close = MakeButton("_closeButton", cardRt, {110, 110}, {0.95f, 0.3f, 0.35f, 1}, "X", {1, 1}, {-20, -20});
    close->GetComponent<Image>()->sprite = "circle";
    close->onClick.Add(popup, [popup] { popup->CloseButtonClicked(); });
    close->transform().SetLocalScale(glm::vec3(0));
    close->gameObject()->SetActive(false);

    Image* blocker = Panel("_touchBlocker", panelRt, {1080, 1920}, {0, 0, 0, 0}, {0.5f, 0.5f}, {0, 0});
    RectOf(blocker)->StretchToParent();
    blocker->gameObject()->SetActive(false);

    // While open the popup is modal: a tap anywhere on it must not start the run.
    UIScreen* screen = MakeScreen(panel->gameObject(), ScreenSlot::GemsOffer, true);
    screen->videoButton = "gemRVPopupWatchButton";
    screen->declineButton = "_closeButton";
    panel->gameObject()->SetActive(false);
    popup->_RVPanel = panel->gameObject();
    popup->_RVPopup = card->gameObject();
    popup->_touchBlocker = blocker->gameObject();
    popup->_closeButton = close->gameObject();
    return popup;
}

}  // namespace gp
