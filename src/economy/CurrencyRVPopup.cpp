/*
 * Offers gems for a rewarded video and pays them out. Opening fills in the amount and pops the
 * card in, the claim button asks GameManager for a video, and the video's callback pays through
 * the diamondManager wallet. The flags _open and _closing gate the close button, which arrives by
 * a delayed call, so a tap on it counts only while the popup is up and its card is not already
 * leaving. The panel is hidden when the closing tween ends, not at the tap.
 */
#include "economy/CurrencyRVPopup.h"

#include "economy/CurrencyManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Text.h"
#include "services/ABTest.h"
#include "services/GameAnalytics.h"
#include "session/GameManager.h"

namespace gp {

namespace {
int GemsForVideo() { return ABTest::instance ? ABTest::instance->homescreen_gems_rv_value : 1; }
float CloseDelay() { return ABTest::instance ? ABTest::instance->iap_close_button_delay : 2.0f; }
}  // namespace

void CurrencyRVPopup::EnableRVPopup(const std::string& source) {
    if (Text* t = _RVPopupText.get())
        t->text = "<size=90>+" + std::to_string(GemsForVideo()) + "</size> <sprite=0>";
    GameAnalytics::RewardedVideoSuggested(std::string(kPlacement) + "_" + source);
    if (GameObject* card = _RVPopup.get()) {
        // Opening again while the card leaves takes it back in.
        DOKill(card->transform);
        card->transform.SetLocalScale(glm::vec3(0));
        DOScale(card->transform, 1.0f, 0.2f).SetEase(Ease::OutBack);
    }
    SetActive(_RVPanel, true);
    SetActive(_touchBlocker, false);
    _open = true;
    // The closing tween's handler checks _closing, so clearing it keeps a late handler from hiding
    // the popup that was just reopened.
    _closing = false;
    // A call left over from an earlier opening would bring the button in before the new delay has
    // passed.
    CancelInvoke("EnableCloseButton");
    Invoke("EnableCloseButton", CloseDelay(), [this] { EnableCloseButton(); });
}

void CurrencyRVPopup::EnableCloseButton() {
    GameObject* b = _closeButton.get();
    if (!b || !_open || _closing) return;
    b->SetActive(true);
    // Closing leaves it at scale 0; it pops back in here, or a second
    // opening would offer an invisible button and no way out.
    b->transform.SetLocalScale(glm::vec3(0));
    DOScale(b->transform, 1.0f, 0.2f).SetEase(Ease::OutBack);
}

void CurrencyRVPopup::RVPopupClaimClicked() {
    GameManager* gm = GameManager::gm;
    if (!gm) {
        Log::Warning("Gems popup: no level session to play a video");
        return;
    }
    // The video ends long after this call returns, so the callback goes through a Ref and does
    // nothing if the popup is gone.
    Ref<CurrencyRVPopup> self(this);
    gm->ShowRV(
        [self] {
            if (CurrencyRVPopup* p = self.get()) p->RVPopupCallback();
        },
        kPlacement);
}

void CurrencyRVPopup::RVPopupCallback() {
    // Raised whether or not the gems can be paid; the delayed DisablePanel lowers it again after
    // 0.8 seconds in both cases.
    SetActive(_touchBlocker, true);
    GameManager* gm = GameManager::gm;
    if (CurrencyManager* gems = gm ? gm->diamondManager.get() : nullptr)
        gems->SpawnCoins2D(glm::vec3(0), GemsForVideo());
    else
        Log::Warning("Gems popup: no gem counter; the video's gems are not paid");
    CancelInvoke("DisablePanel");
    Invoke("DisablePanel", 0.8f, [this] { DisablePanel(); });
}

void CurrencyRVPopup::DisablePanel() { SetActive(_touchBlocker, false); }

void CurrencyRVPopup::CloseButtonClicked() {
    GameObject* b = _closeButton.get();
    if (!_open || _closing || !b || !b->activeInHierarchy()) return;
    _closing = true;
    GameObject* card = _RVPopup.get();
    Ref<CurrencyRVPopup> self(this);
    auto done = [self] {
        CurrencyRVPopup* p = self.get();
        if (!p || !p->_closing) return;
        p->_closing = false;
        p->_open = false;
        SetActive(p->_RVPanel, false);
        if (GameObject* c = p->_closeButton.get()) {
            c->SetActive(false);
            c->transform.SetLocalScale(glm::vec3(0));
        }
    };
    // With no card to animate there is no tween to wait for, so the same closing steps run at
    // once.
    if (!card) {
        done();
        return;
    }
    DOKill(card->transform);
    DOScale(card->transform, 0.0f, 0.2f).SetEase(Ease::InBack).OnComplete(done);
}

void CurrencyRVPopup::OnDestroy() { CancelInvoke(); }

}  // namespace gp
