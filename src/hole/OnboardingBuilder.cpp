#include "hole/OnboardingBuilder.h"

#include "economy/IncrementalUpgrade.h"
#include "hole/OnboardingManager.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "services/ScreenSlots.h"
#include "session/GameManager.h"
#include "util/Palette.h"

namespace gp {

using namespace uibuild;
using namespace palette;

void HandPicture(const std::string& name, RectTransform* hand, float size) {
    // The white hand on a dark outline, readable on the dimmer and on the street.
    Quiet(Panel(name + "Outline", hand, {size, size}, {0.08f, 0.1f, 0.2f, 0.9f}, {0.5f, 0.5f}, {0, 0}))->sprite =
        "icon_hand_outline";
    Quiet(Panel(name + "Picture", hand, {size, size}, kInk, {0.5f, 0.5f}, {0, 0}))->sprite = "icon_hand";
}

RectTransform* BuildPointingHand(const char* name, RectTransform* parent, glm::vec2 offset) {
    RectTransform* hand = Place(UI::CreateElement(name, parent, {180, 180}), {0.5f, 0.5f}, offset);
    // The index finger points down, its tip lit in the accent colour.
    HandPicture(name, hand, 180);
    Quiet(Panel(std::string(name) + "Tip", hand, {30, 30}, kRibbon, {0.5f, 0.5f}, {-20, -66}))->sprite = "circle";
    // Bobs towards what it points at, for as long as it lives.
    DOAnchorPosY(*hand, offset.y - 40, 0.45f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    hand->gameObject()->SetActive(false);
    return hand;
}

void BuildOnboarding(GameManager& gm, OnboardingManager& o, RectTransform* canvas) {
    o.upgradeButtons = {gm.sizeUpgrade, gm.timerUpgrade, gm.powerUpgrade};
    GameObject* panel = gm.startScreen.upgradePanel.get();
    o.upgradePanel = panel;
    RectTransform* panelRt = panel ? panel->GetComponent<RectTransform>() : nullptr;
    for (const char* name : {"sizeUpgrade", "timerUpgrade", "powerUpgrade"}) {
        Transform* t = panel ? panel->transform.Find(name) : nullptr;
        o.upgradeButtonViews.emplace_back(t ? t->gameObject()->GetComponent<RectTransform>() : nullptr);
    }
    // The dimmer takes every touch that misses the cards, so the run waits for
    // the offered upgrade.
    Image* dim =
        Panel("onboardingOverlayPanel", canvas, {1080, 1920}, {0.02f, 0.03f, 0.1f, 0.72f}, {0.5f, 0.5f}, {0, 0});
    LabelKey("onboardingOverlayText", RectOf(dim), "onboarding.free_upgrade", {900, 140}, 64, {0.5f, 0}, {0, 860});
    UIScreen* screen = MakeScreen(dim->gameObject(), ScreenSlot::StartScreen, false);
    screen->buttons = {"onboardingOverlayPanel"};
    dim->gameObject()->SetActive(false);
    o.onboardingOverlayPanel = dim->gameObject();
    if (panelRt) o.onboardingOverlayPanelHand = BuildPointingHand("onboardingOverlayPanelHand", panelRt, {0, 290});
}

}  // namespace gp
