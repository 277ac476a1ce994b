#pragma once
// The advert as the player sees it: while the mediation has an advert open,
// a full-screen panel on its own canvas above every game canvas (a title, a
// playing "video", a countdown and, once allowed, a close button); while the
// banner is shown, a strip at the bottom of the screen. Both take every touch
// that lands on them, so nothing underneath is pressed. Long-lived: built in
// the boot scene, it survives every load. Pure UI: headless runs build it too.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

enum class AdKind;
class Image;
class Text;

class AdvertOverlay : public Component {
public:
    static AdvertOverlay* instance;
    // Builds the canvas and its parts on a new object named "AdvertOverlay".
    static AdvertOverlay* Create();

    Ref<GameObject> advertPanel;        // the full-screen advert
    Ref<GameObject> advertCloseButton;  // shown once the advert may be closed
    Ref<GameObject> advertBanner;       // the bottom strip
    Ref<Text> advertTitle;
    Ref<Text> advertSubtitle;
    Ref<Text> advertCountdown;
    Ref<Text> advertTime;        // "0:01 / 0:03" under the video
    Ref<Image> advertProgress;   // filled as the video plays
    Ref<GameObject> advertInstallButton;
    // The parts of the video that move (each may be missing).
    Ref<GameObject> videoBall, videoShadow, videoSun, videoCloudA, videoCloudB;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    bool IsAdvertShown() const;
    bool IsBannerShown() const;
    // True when the topmost element under the screen point is the overlay's.
    bool TakesPoint(glm::vec2 screenPx) const;

    // The close button: ends the open advert early (a video then pays nothing).
    void CloseClicked();
    void InstallClicked();

    // Text keys of the wording of each kind.
    static const char* TitleKey(AdKind kind);
    static const char* SubtitleKey(AdKind kind);
    static const char* CountdownKey(AdKind kind);  // {0} the seconds
    // Whole seconds left, rounded up.
    static std::string CountdownSeconds(float remainingSeconds);
    // The countdown as it reads, with the wording of the kind.
    static std::string CountdownText(AdKind kind, float remainingSeconds);
    // "m:ss / m:ss", elapsed and total.
    static std::string TimeText(float elapsedSeconds, float totalSeconds);

private:
    void Refresh();
    void Animate(float videoSeconds);
    bool _wasOpen = false;
    float _clock = 0.0f;  // unscaled seconds since the open advert started
};

}  // namespace gp
