/*
 * Shows a level's number, its progress and two fades on the labels and images wired to the
 * component. Awake publishes the component through Instance, and its destruction or shutdown
 * clears it, so callers must allow for null. The progress and fade calls start a tween and return
 * at once, and do nothing without a tween manager or their graphic.
 */
#include "session/UIManager.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/StaticReset.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "session/Level.h"

namespace gp {

UIManager* UIManager::Instance = nullptr;
GP_ON_SHUTDOWN({ UIManager::Instance = nullptr; });

void UIManager::Awake() { Instance = this; }

void UIManager::OnDestroy() {
    // A newer component may already have taken Instance in its own Awake; the test leaves that one
    // in place.
    if (Instance == this) Instance = nullptr;
}

void UIManager::SetLevelProgressText() {
    Scene* s = Engine::current->scenes().activeScene();
    int current = (s ? s->buildIndex() : 0) + sceneOffset;
    if (Text* t = currentLevelText.get()) t->text = std::to_string(current);
    if (Text* t = nextLevelText.get()) t->text = std::to_string(current + 1);
}

void UIManager::UpdateLevelProgress() {
    Image* fill = progressFillImage.get();
    Level* level = Level::Instance;
    if (!fill || !level || !TweenManager::current) return;
    // A level without objects counts as complete rather than dividing by zero.
    float target = level->totalObjects > 0
                       ? 1.0f - static_cast<float>(level->objectsInScene) / static_cast<float>(level->totalObjects)
                       : 1.0f;
    // With 30 of 40 objects left the fill heads for 1 - 30/40 = 0.25. The lambdas hold a raw
    // pointer, hence the link to the image's life token.
    TweenManager::current
        ->To([fill] { return fill->fillAmount(); }, [fill](float v) { fill->SetFillAmount(v); }, target, 0.4f)
        .SetTarget(fill)
        .SetLink(fill->LifeToken());
}

namespace {
void FadeTo(Graphic* g, float alpha, float duration) {
    if (!g || !TweenManager::current) return;
    TweenManager::current
        ->To([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, duration)
        .SetTarget(g)
        .SetLink(g->LifeToken());
}
}  // namespace

void UIManager::ShowLevelCompletedUI() { FadeTo(levelCompletedText.get(), 1.0f, 0.6f); }

void UIManager::FadeAtStart() { FadeTo(fadePanel.get(), 0.0f, 1.3f); }

}  // namespace gp
