/*
 * Builds the first-launch tutorial canvas in code: a dimmed background, a card with icon, text and
 * an okay button, and the screen entry that describes it. The canvas is handed back hidden, and
 * the button's click goes to the GameManager.
 */
#include "hole/FirstTutorialBuilder.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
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

FirstTutorialRefs BuildFirstTutorial(GameManager& gm) {
    FirstTutorialRefs refs;
    // The lambdas below run long after this function returns, so they copy this pointer; the
    // GameManager must live as long as they can still be called.
    GameManager* g = &gm;
    // The video tutorial of the first launch, over everything: a card in the
    // middle, clear of the call to play below it.
    RectTransform* tutorial = UI::CreateCanvas("_firstTutorialCanvas", SortingOrder(ScreenSlot::FirstTutorial));
    tutorial->gameObject()->AddComponent<CanvasGroup>();
    Panel("tutorialBackground", tutorial, {1080, 1920}, {0.02f, 0.03f, 0.1f, 0.6f}, {0.5f, 0.5f}, {0, 0});
    Card("tutorialCard", tutorial, {900, 620}, {0.16f, 0.2f, 0.42f, 0.97f}, {0.5f, 0.5f}, {0, 60}, 14)->raycastTarget =
        false;
    Image* holeIcon = Panel("tutorialHoleIcon", tutorial, {170, 110}, {0.05f, 0.03f, 0.12f, 1}, {0.5f, 0.5f}, {0, 250});
    holeIcon->sprite = "circle";
    holeIcon->raycastTarget = false;
    LabelKey("tutorialText", tutorial, "tutorial.swallow_every_weapon", {820, 200}, 76, {0.5f, 0.5f}, {0, 80});
    Button* okay = CardButtonKey("firstTutorialOkayButton", tutorial, {460, 150}, kGreen, "common.ok", {0.5f, 0.5f},
                                 {0, -120}, 72);
    okay->onClick.Add(g, [g] { g->FirstTutorialOkayClicked(); });
    UIScreen* screen = MakeScreen(tutorial->gameObject(), ScreenSlot::FirstTutorial, true);
    // This must match the name given to the button above, so rename both together.
    screen->defaultButton = "firstTutorialOkayButton";
    // Answered once the start screen is set, as a player would.
    screen->ready = [g] { return g->run.canStartGameplay; };
    // Hidden last, once everything is built; the returned reference is what the caller needs to
    // show it.
    tutorial->gameObject()->SetActive(false);
    refs._firstTutorialCanvas = tutorial->gameObject();

    return refs;
}

}  // namespace gp
