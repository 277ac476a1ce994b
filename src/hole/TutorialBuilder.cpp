#include "hole/TutorialBuilder.h"

#include "hole/OnboardingBuilder.h"
#include "hole/Tutorial.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "util/Palette.h"

namespace gp {

using namespace uibuild;
using namespace palette;

GameObject* BuildTutorialCanvas(RectTransform* canvas, const std::function<std::string(int)>& weaponPicture) {
    RectTransform* root = Place(UI::CreateElement("_tutorialCanvas", canvas, {1080, 1920}), {0.5f, 0.5f}, {0, 0});
    // The demonstration: a card high on the screen, clear of the play area's centre.
    Image* card = Card("tutorialDemoCard", root, {900, 420}, kCard, {0.5f, 1}, {0, -560}, 0);
    card->raycastTarget = false;
    RectTransform* stage = RectOf(card);
    LabelKey("tutorialDemoTitle", stage, "tutorial.swallow_every_weapon", {860, 80}, 52, {0.5f, 1}, {0, -50});
    // A street, the hole on it and the weapons it will pass over; the hole
    // starts right of centre and slides left.
    Panel("tutorialDemoStreet", stage, {820, 110}, {0.35f, 0.38f, 0.45f, 1}, {0.5f, 0.5f}, {0, -10})->raycastTarget =
        false;
    RectTransform* lane = Place(UI::CreateElement("tutorialDemoLane", stage, {820, 110}), {0.5f, 0.5f}, {160, -10});
    auto* tutorial = root->gameObject()->AddComponent<Tutorial>();
    const glm::vec4 colours[] = {{0.95f, 0.75f, 0.2f, 1}, {0.9f, 0.3f, 0.25f, 1}, {0.4f, 0.8f, 0.4f, 1}};
    for (int i = 0; i < 3; ++i) {
        const std::string picture = weaponPicture ? weaponPicture(i) : std::string();
        Image* w = Panel(
            "tutorialDemoWeapon" + std::to_string(i), lane, picture.empty() ? glm::vec2(54, 34) : glm::vec2(76, 76),
            picture.empty() ? colours[i] : glm::vec4(1), {0.5f, 0.5f}, {-90.0f - 80.0f * static_cast<float>(i), 8});
        w->sprite = picture.empty() ? std::string(kRounded) : picture;
        w->raycastTarget = false;
        tutorial->weapons.emplace_back(RectOf(w));
    }
    Image* hole = Panel("tutorialDemoHole", lane, {110, 80}, {0.05f, 0.05f, 0.08f, 1}, {0.5f, 0.5f}, {0, 0});
    hole->sprite = "circle";
    hole->raycastTarget = false;
    tutorial->hole = RectOf(hole);
    // The "+" text's template sits hidden above the lane.
    Text* plus = Label("tutorialDemoPlus", lane, "+1", {160, 70}, 56, {0.5f, 0.5f}, {0, 40});
    plus->color = kGold;
    plus->gameObject()->SetActive(false);
    tutorial->textVFX = plus;
    // The bar fills by one per weapon and three more for the whole row.
    RectTransform* barRt = Place(UI::CreateElement("tutorialDemoBar", stage, {600, 34}), {0.5f, 0}, {-40, 70});
    Panel("tutorialDemoBarBack", barRt, {600, 34}, kPill, {0.5f, 0.5f}, {0, 0})->raycastTarget = false;
    Image* fill = Panel("tutorialDemoBarFill", barRt, {600, 34}, kGreen, {0, 0.5f}, {300, 0});
    fill->raycastTarget = false;
    RectOf(fill)->sizeDelta = {0, 0};
    RectOf(fill)->anchoredPosition = {0, 0};
    auto* bar = barRt->gameObject()->AddComponent<Slider>();
    bar->SetMinValue(0);
    bar->SetMaxValue(5);
    bar->fillRect = RectOf(fill);
    tutorial->progressBar = bar;
    tutorial->progressBarText = Label("tutorialDemoBarText", stage, "0", {120, 60}, 48, {0.5f, 0}, {320, 70});

    // The hand under the finger.
    RectTransform* hand = Place(UI::CreateElement("handFollow", root, {160, 160}), {0.5f, 0.5f}, {0, 0});
    // Turned over, so the finger points up at the touch from below it.
    RectTransform* turned = Place(UI::CreateElement("handFollowTurned", hand, {160, 160}), {0.5f, 0.5f}, {0, -60});
    turned->transform().SetLocalEulerAngles({0, 0, 180});
    HandPicture("handFollow", turned, 160);
    hand->gameObject()->SetActive(false);
    root->gameObject()->AddComponent<HandFollow>()->hand = hand;
    root->gameObject()->SetActive(false);
    return root->gameObject();
}

}  // namespace gp
