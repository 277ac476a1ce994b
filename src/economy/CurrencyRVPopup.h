#pragma once
// Gems for a rewarded video, offered when a shop purchase fails for lack of
// gems. The popup stays open after a paid video so the player can watch
// another; only the close button (shown after a delay) dismisses it.
#include <string>

#include "platform/core/Component.h"

namespace gp {

class GameManager;
class RectTransform;
class Text;

class CurrencyRVPopup : public Component {
public:
    static constexpr const char* kPlacement = "NotEnoughGemsPopup";

    Ref<GameObject> _RVPanel;       // the whole popup with its dimmed background
    Ref<GameObject> _RVPopup;       // the card that scales in and out
    Ref<Text> _RVPopupText;         // the amount offered
    Ref<GameObject> _touchBlocker;  // raised while the gems fly in
    Ref<GameObject> _closeButton;

    // `source` names the shop that could not sell: "Skins" or "Weapons".
    void EnableRVPopup(const std::string& source);
    void RVPopupClaimClicked();
    void RVPopupCallback();
    // Ignored until the close button is shown, and while the card is leaving.
    void CloseButtonClicked();
    void EnableCloseButton();
    void DisablePanel();

    bool isOpen() const { return _open; }

    void OnDestroy() override;

private:
    bool _open = false;
    bool _closing = false;
};

// Builds the popup's UI under `canvas` (dim panel, card, amount label, watch
// button with its loading cover, close button) and hands it to gm.gemRVPopup.
CurrencyRVPopup* BuildCurrencyRVPopup(RectTransform* canvas);

}  // namespace gp
