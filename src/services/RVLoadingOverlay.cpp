/*
 * Covers a rewarded-video button while no video can be played. The component listens to the advert
 * controller's availability event and shows or hides the cover on each change; enabling it and the
 * shake feedback also trigger a check. CoverWhileNoVideo builds the cover and attaches the
 * component to a button.
 */
#include "services/RVLoadingOverlay.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIBuild.h"
#include "services/AdvertController.h"

namespace gp {

void RVLoadingOverlay::Awake() { Resubscribe(); }

void RVLoadingOverlay::OnEnable() {
    // Tried again on each enable, because the controller may not have existed, or may have been
    // another one, at Awake.
    Resubscribe();
    canCheck = true;
    if (AdvertController::instance) CheckIfRVIsAvailable();
}

void RVLoadingOverlay::OnDestroy() { Unsubscribe(); }

void RVLoadingOverlay::Resubscribe() {
    // Dropping the old listener first keeps it to one, however often this runs.
    Unsubscribe();
    AdvertController* adverts = AdvertController::instance;
    if (!adverts) return;
    _subscribedTo = adverts;
    _listenerId = adverts->OnRVAvailabiltyChanged.Add(this, [this] { CheckIfRVIsAvailable(); });
}

void RVLoadingOverlay::Unsubscribe() {
    // The reference may have gone empty with its controller; then there is nothing to remove.
    if (AdvertController* a = _subscribedTo.get()) a->OnRVAvailabiltyChanged.Remove(_listenerId);
    _subscribedTo.reset();
}

void RVLoadingOverlay::CheckIfRVIsAvailable() {
    GameObject* cover = _loadingOverlay.get();
    if (!cover) return;
    if (!canCheck) {
        cover->SetActive(false);
        return;
    }
    // Only what the controller can actually play counts as ready.
    bool ready = AdvertController::instance && AdvertController::instance->IsRewardedAdReady();
    cover->SetActive(!ready);
}

void RVLoadingOverlay::ShowShakeFeedback() {
    if (GameObject* g = _transformToShake.get()) {
        Transform* t = &g->transform;
        t->SetLocalEulerAngles({0, 0, -5});
        // Three passes of 0.05 s go from -5 to 5, back and forth again, ending at 5 degrees; the
        // completion callback therefore straightens the object.
        DOLocalRotate(*t, {0, 0, 5}, 0.05f).SetLoops(3, LoopType::Yoyo).SetEase(Ease::Linear).OnComplete([t] {
            t->SetLocalEulerAngles({0, 0, 0});
        });
    }
    CheckIfRVIsAvailable();
}

RVLoadingOverlay* CoverWhileNoVideo(Button* button, const std::string& coverName) {
    using namespace uibuild;
    RectTransform* rt = RectOf(button);
    glm::vec2 size = rt->sizeDelta;
    const std::string name = coverName.empty() ? button->gameObject()->name + "Loading" : coverName;
    Image* cover = Panel(name, rt, size, {0, 0, 0, 0.6f}, {0.5f, 0.5f}, {0, 0});
    cover->sprite = kRounded;
    // The cover takes no clicks, so they still reach the button beneath.
    cover->raycastTarget = false;
    LabelKey(name + "Label", RectOf(cover), "common.loading", {size.x, 50}, 34, {0.5f, 0}, {0, 12});
    auto* overlay = button->gameObject()->AddComponent<RVLoadingOverlay>();
    overlay->_loadingOverlay = cover->gameObject();
    overlay->_transformToShake = button->gameObject();
    return overlay;
}

}  // namespace gp
