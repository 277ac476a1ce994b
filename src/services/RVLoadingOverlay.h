#pragma once
// Covers a video button while no video is ready; follows
// GameManager::OnRVAvailabiltyChanged.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"

namespace gp {

class GameManager;

class RVLoadingOverlay : public Component {
public:
    Ref<GameObject> _loadingOverlay;
    Ref<GameObject> _transformToShake;  // optional: shaken on a refused tap
    bool canCheck = true;                // false: never covered (e.g. paid by an owned charge)

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void CheckIfRVIsAvailable();
    void ShowShakeFeedback();

private:
    void Resubscribe();
    void Unsubscribe();
    uint64_t _listenerId = 0;
    Ref<GameManager> _subscribedTo;  // the hub listened to, while it lives
};

class Button;
// Lays a dark "LOADING…" cover of the button's size over `button` and keeps
// it up while no video is ready; the button shakes on a refused tap.
// The cover is named `coverName`, or the button's name + "Loading".
RVLoadingOverlay* CoverWhileNoVideo(Button* button, const std::string& coverName = {});

}  // namespace gp
