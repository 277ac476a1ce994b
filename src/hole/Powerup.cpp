/*
 * Runs a powerup button that can be taken once, and pays for it with a free onboarding use, a
 * stored charge or a rewarded video. The saved count per placementID is the source, and
 * powerupsOwned is a copy reloaded after each change made through UpdateOwnedCount. A click picks
 * one of the three payments, and each ends in RVCallback, which marks the button taken and then
 * fires callback. EnableInstantly marks it taken without firing callback or spending a charge. A
 * separate visual flies icons to the button and leaves the count alone.
 */
#include "hole/Powerup.h"

#include <algorithm>

#include "hole/OnboardingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Saturate.h"
#include "platform/publisher/Haptics.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "services/AudioManager.h"
#include "services/RVLoadingOverlay.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "util/ButtonAnimator.h"
#include "util/Move2DObjectToUI.h"

namespace gp {

int Powerup::OwnedCount(const std::string& placementID) {
    return std::max(0, SaveManager::LoadInt(KEY_POWERUPS_OWNED_PREFIX + placementID, 0));
}

void Powerup::AddOwned(const std::string& placementID, int amount) {
    // The sum saturates and is then floored at zero, so 2 owned with an amount of -5 stores 0.
    SaveManager::SaveInt(KEY_POWERUPS_OWNED_PREFIX + placementID,
                         std::max(0, Sat::Add(OwnedCount(placementID), amount)));
}

void Powerup::Awake() {
    KEY_POWERUPS_OWNED = KEY_POWERUPS_OWNED_PREFIX + placementID;
}

void Powerup::Start() {
    KEY_POWERUPS_OWNED = KEY_POWERUPS_OWNED_PREFIX + placementID;
    powerupsOwned = OwnedCount(placementID);
    SetActive(gemsText, false);
    // Adding zero leaves the total as it is but fills in the count text and refreshes the labels.
    UpdateOwnedCount(0);
}

void Powerup::OnEnable() {
    // Showing the button re-arms its video cover; a charge or a taken powerup needs none.
    UpdateOwnedPopwerupVisuals();
}

void Powerup::UpdateOwnedCount(int value) {
    AddOwned(placementID, value);
    powerupsOwned = OwnedCount(placementID);
    if (Text* t = ownedCountText.get()) t->SetKey("count.owned", {std::to_string(powerupsOwned)});
    UpdateOwnedPopwerupVisuals();
}

void Powerup::UpdateOwnedPopwerupVisuals() {
    RVLoadingOverlay* overlay = rvLoadingOverlay.get();
    // A charge or onboarding means no video is needed, so the overlay stops checking. Onboarding
    // also hides the count, even when charges are owned.
    if (powerupsOwned > 0 || isOnboarding) {
        SetActive(rvText, false);
        SetActive(ownedCountTextObject, powerupsOwned > 0 && !isOnboarding);
        if (overlay) {
            overlay->canCheck = false;
            overlay->CheckIfRVIsAvailable();
        }
    } else {
        SetActive(rvText, !isUpgradeUsed);
        SetActive(ownedCountTextObject, false);
        if (overlay) {
            overlay->canCheck = !isUpgradeUsed;
            overlay->CheckIfRVIsAvailable();
        }
    }
}

void Powerup::PowerupClicked() {
    GameManager* gm = GameManager::gm;
    OnboardingManager* onboarding = gm ? gm->onboardingManager.get() : nullptr;
    if (onboarding) onboarding->HidePowerupHand();
    if (isUpgradeUsed) return;
    if (freeText) {
        SetActive(gemsText, false);
        UpdateOwnedPopwerupVisuals();
        SetActive(freeText, false);
    }
    if (isOnboarding) {
        if (onboarding) onboarding->HidePowerupOnboarding();
        isOnboarding = false;
        RVCallback();
        return;
    }
    // Only an empty stock leads to a video. The button is not marked taken until the reward
    // arrives, and the Ref lets a late reward find the button gone.
    if (powerupsOwned <= 0) {
        if (!gm) return;
        Ref<Powerup> self = this;
        gm->ShowRV(
            [self] {
                if (Powerup* p = self.get()) p->RVCallback();
            },
            "PowerUp_" + placementID);
        return;
    }
    // Spend before RVCallback: going from 1 to 0 makes the refresh show the video label and re-arm
    // the overlay, and MarkTaken then turns both off.
    UpdateOwnedCount(-1);
    RVCallback();
}

void Powerup::MarkTaken() {
    SetActive(buttonOverlay, true);
    if (RVLoadingOverlay* o = rvLoadingOverlay.get()) {
        o->canCheck = false;
        o->CheckIfRVIsAvailable();
    }
    SetActive(rvText, false);
    isUpgradeUsed = true;
    if (ButtonAnimator* a = gameObject()->GetComponent<ButtonAnimator>()) a->canBeClicked = false;
}

void Powerup::RVCallback() {
    // A late video for a powerup already taken (the combo took it) pays nothing more.
    if (isUpgradeUsed) return;
    // Marked before the callback runs, so a second RVCallback from inside it returns early.
    MarkTaken();
    callback.Invoke();
}

void Powerup::EnableInstantly() {
    if (GameManager* gm = GameManager::gm)
        if (OnboardingManager* o = gm->onboardingManager.get()) o->HidePowerupHand();
    MarkTaken();
    // Refreshed after isUpgradeUsed is set, so with no charges the video label stays hidden.
    UpdateOwnedPopwerupVisuals();
}

void Powerup::InitForOnboarding() {
    if (freeText) {
        SetActive(rvText, false);
        SetActive(gemsText, false);
        SetActive(freeText, true);
    }
    // Set before the refresh, which reads it to hide both the video label and the count.
    isOnboarding = true;
    UpdateOwnedPopwerupVisuals();
    gameObject()->transform.SetAsLastSibling();
}

void Powerup::Shake() {
    Transform& t = gameObject()->transform;
    DOKill(t);
    t.SetLocalRotation(glm::quat(glm::vec3(0, 0, glm::radians(-5.0f))));
    Ref<GameObject> self = gameObject();
    // Three yoyo legs of 0.05 s go from -5 to 5, back to -5 and to 5 again, 0.15 s in all. The
    // swing ends tilted, so completion resets the rotation.
    DOLocalRotate(t, {0, 0, 5}, 0.05f).SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo).OnComplete([self] {
        if (GameObject* g = self.get()) g->transform.SetLocalRotation(glm::quat(1, 0, 0, 0));
    });
}

// Converts the element's screen centre to the layer's local frame, or gives the origin when the
// conversion fails.
glm::vec3 Powerup::PointIn(const RectTransform& layer, const RectTransform& element) {
    glm::vec2 local(0);
    if (!layer.ScreenToLocal(element.ScreenCenter(), local)) return glm::vec3(0);
    return glm::vec3(local, 0);
}

void Powerup::PowerUpWonVisual(const glm::vec3& spawnPosition, int amountToAdd) {
    RectTransform* parent = _2DObjectParent.get();
    RectTransform* target = visualTarget.get();
    if (!parent || !target) return;
    // The button's place now, in the layer's frame: buttons move with their panel.
    const glm::vec3 to = PointIn(*parent, *target);
    for (int i = 0; i < amountToAdd; ++i) {
        RectTransform* icon = UI::CreateElement("powerupWonVisual", parent, {130, 130});
        Image* disc = icon->gameObject()->AddComponent<Image>();
        disc->sprite = "circle";
        disc->raycastTarget = false;
        Image* mark = UI::Create<Image>("powerupWonVisualMark", icon, {86, 86});
        mark->sprite = visualSprite.empty() ? "circle" : visualSprite;
        mark->color = visualColour;
        mark->raycastTarget = false;
        icon->SetLocalPosition(glm::vec2(spawnPosition));
        auto* mover = icon->gameObject()->AddComponent<Move2DObjectToUI>();
        if (GameObject* fake = fakeButtonVisual.get()) {
            // Stops a shrink begun by an earlier landing, which would otherwise fight the reset to
            // full size.
            DOKill(fake->transform);
            fake->SetActive(true);
            fake->transform.SetLocalScale(glm::vec3(1));
        }
        ++_iconsFlown;
        Ref<Powerup> self = this;
        Ref<GameObject> iconRef = icon->gameObject();
        mover->SetTarget(
            to, true,
            [self, iconRef] {
                // The icon is destroyed before the button is checked, so it goes away even if the
                // button no longer exists.
                if (GameObject* g = iconRef.get()) GameObject::Destroy(g);
                Powerup* p = self.get();
                if (!p) return;
                ++p->_iconsLanded;
                // At most one pulse per 0.05 s: three icons landing together give one haptic but
                // three sound requests.
                if (p->_canPlayHaptic) {
                    Haptics::Play(HapticPreset::LightImpact);
                    p->_canPlayHaptic = false;
                    p->Invoke("RearmHaptic", 0.05f, [self] {
                        if (Powerup* q = self.get()) q->_canPlayHaptic = true;
                    });
                }
                if (AudioManager::instance) AudioManager::instance->PlayAudio(AudioType::BonusItemCollect);
                if (GameObject* fake = p->fakeButtonVisual.get()) {
                    Ref<GameObject> fakeRef = fake;
                    DOScale(fake->transform, 0.0f, 0.3f).SetEase(Ease::Linear).OnComplete([fakeRef] {
                        SetActive(fakeRef, false);
                    });
                }
            },
            true);
    }
}

}  // namespace gp
