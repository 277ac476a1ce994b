#include "economy/UpgradePanelBuilder.h"

#include <string>

#include "economy/IncrementalUpgrade.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "services/RVLoadingOverlay.h"
#include "services/ScreenSlots.h"

namespace gp {

namespace {
using namespace uibuild;
const glm::vec4 kSizeBlue{0.16f, 0.55f, 1, 1};
const glm::vec4 kTimeGreen{0.14f, 0.76f, 0.45f, 1};
const glm::vec4 kPowerOrange{1, 0.45f, 0.22f, 1};

void UpgradeButton(IncrementalUpgrade* track, const std::string& name, RectTransform* panel, float x,
                   const std::string& headerKey, glm::vec4 colour, const char* icon) {
    Button* b = CardButton(name, panel, {300, 360}, colour, "", {0.5f, 0.5f}, {x, 0});
    RectTransform* rt = RectOf(b);
    if (!track) return;
    track->headerTextKey = headerKey;
    // Until the track's first refresh the header reads without its level.
    track->headerText = LabelKey(name + "Header", rt, headerKey, {280, 60}, 40, {0.5f, 1}, {0, -48});
    track->headerText->SetKey(headerKey, {""});
    // What the track raises, drawn beside its gain.
    Pictogram(name + "Icon", rt, icon, {70, 70}, {1, 1, 1, 0.95f}, {0.5f, 0.5f}, {-98, 30});
    track->upgradeValueText = Label(name + "Value", rt, "", {200, 90}, 72, {0.5f, 0.5f}, {34, 30});
    track->upgradeLevelText = LabelKey(name + "Level", rt, "upgrade.level", {280, 50}, 34, {0.5f, 0.5f}, {0, -38});
    track->upgradeLevelText->SetKey("upgrade.level", {"1"});
    track->upgradeLevelText->color = {1, 1, 1, 0.8f};
    // The price sits on a darker band along the card's foot.
    Image* band = Panel(name + "PriceBand", rt, {276, 84}, {0, 0, 0, 0.22f}, {0.5f, 0}, {0, 54});
    band->sprite = kRounded;
    band->raycastTarget = false;
    track->priceBand = band;
    Image* lock =
        Pictogram(name + "Lock", RectOf(band), "icon_lock", {44, 44}, {1, 0.45f, 0.42f, 1}, {0, 0.5f}, {34, 0});
    lock->gameObject()->SetActive(false);
    track->lockMark = lock->gameObject();
    track->upgradeCostText = Label(name + "Cost", rt, "", {280, 70}, 48, {0.5f, 0}, {14, 54});
    // Shown instead of the price while the track is offered for a video.
    // The word in the band's room right of the play mark.
    Text* ad = LabelKey(name + "AdText", rt, "upgrade.video", {190, 70}, 40, {0.5f, 0}, {44, 54});
    VideoMark(name + "AdVideo", RectOf(ad), 56, {1, 1, 1, 1}, colour, {0, 0.5f}, {-40, 0});
    ad->gameObject()->SetActive(false);
    track->adText = ad->gameObject();
    track->rvLoadingOverlay = CoverWhileNoVideo(b, name + "Loading");
    track->rvLoadingOverlay->SetEnabled(false);
    // Grey cover while the card cannot be bought; its child carries the see-through alpha.
    RectTransform* grey = UI::CreateElement(name + "GreyOverlay", rt, {300, 360});
    grey->StretchToParent();
    Image* greyImg = Panel(name + "GreyOverlayImage", grey, {300, 360}, {0.25f, 0.25f, 0.28f, 1}, {0.5f, 0.5f}, {0, 0});
    greyImg->sprite = kRounded;
    greyImg->raycastTarget = false;
    RectOf(greyImg)->StretchToParent();
    grey->gameObject()->SetActive(false);
    track->_greyOverlay = grey->gameObject();
    track->buttonObject = b->gameObject();
    IncrementalUpgrade* t = track;
    b->onClick.Add(t, [t] { t->Tapped(); });
}
}  // namespace

UpgradePanelRefs BuildUpgradePanel(RectTransform* canvas, IncrementalUpgrade* size, IncrementalUpgrade* time,
                                   IncrementalUpgrade* power) {
    UpgradePanelRefs refs;
    // Along the foot, above the banner advert.
    RectTransform* upgrades = Place(UI::CreateElement("upgradePanel", canvas, {1000, 380}), {0.5f, 0}, {0, 330});
    refs.upgradePanel = upgrades->gameObject();
    UpgradeButton(size, "sizeUpgrade", upgrades, -330, "upgrade.size", kSizeBlue, "icon_size");
    UpgradeButton(time, "timerUpgrade", upgrades, 0, "upgrade.time", kTimeGreen, "icon_time");
    UpgradeButton(power, "powerUpgrade", upgrades, 330, "upgrade.power", kPowerOrange, "icon_power");
    UIScreen* screen = MakeScreen(upgrades->gameObject(), ScreenSlot::UpgradePanel, false);
    screen->buttons = {"sizeUpgrade", "timerUpgrade", "powerUpgrade"};
    return refs;
}

}  // namespace gp
