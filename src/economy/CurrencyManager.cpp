/*
 * Keeps one currency's balance, saves it and plays the coins that fly to its counter. A burst is
 * credited and saved in full at once, and the amount still on its way is tracked apart, so the
 * label can catch up as each coin lands. Landings go through one callback, which lowers that
 * amount, refreshes the labels and gives the feedback. While a usable overlay wallet is set, coins
 * and pulses go there instead of to the main counter.
 */
#include "economy/CurrencyManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Saturate.h"
#include "platform/publisher/Haptics.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "services/AudioManager.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "util/CurrencyFormat.h"
#include "util/Move2DObjectToUI.h"

namespace gp {

void CurrencyManager::Awake() { Load(); }

void CurrencyManager::Load() {
    _loadedKey = KEY_CURRENCY_OWNED;
    std::string stored = SaveManager::LoadString(KEY_CURRENCY_OWNED, std::to_string(_defaultValue));
    // strtoll sets errno on overflow but does not clear it, so an older error would look like a
    // bad balance.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(stored.c_str(), &end, 10);
    // The whole text must be a number: "12a" stops at the "a" and is refused.
    if (stored.empty() || errno != 0 || !end || *end != '\0') {
        // Keep the text in the save (it is the player's data); play on with the default.
        Log::Error("Balance '" + KEY_CURRENCY_OWNED + "' holds '" + stored + "', not a number; using " +
                   std::to_string(_defaultValue));
        v = _defaultValue;
    }
    // A balance is never below zero; a stored one that is reads as 0.
    _currencyOwned = Sat::Clamp<int64_t>(v, 0, INT64_MAX, "Balance '" + KEY_CURRENCY_OWNED + "'");
    // With 0 and every flag off this saves nothing, so loading leaves the stored text as it was;
    // it only refreshes the label and the upgrade visuals.
    UpdateCurrency(0, false, false, false);
}

// The key and the label are wired after creation: load again under the
// configured key before the first frame.
void CurrencyManager::Start() {
    // Awake has already loaded under the key set at that time, so a second load is needed only if
    // the key has changed since.
    if (_loadedKey != KEY_CURRENCY_OWNED) Load();
    RefreshLabel();
}

void CurrencyManager::UpdateCurrency(int64_t value, bool addToMainEarnings, bool addToLevelEarnings, bool) {
    // Without this flag the balance and the save stay untouched, even when the level's earnings
    // grow.
    if (addToMainEarnings) {
        _currencyOwned = Sat::Add(_currencyOwned, value);
        SaveManager::SaveString(KEY_CURRENCY_OWNED, std::to_string(_currencyOwned));
    }
    if (value > 0) PulseIcon();
    if (addToLevelEarnings) _currencyEarnedThisLevel = Sat::Add(_currencyEarnedThisLevel, value);
    RefreshLabel();
    if (GameManager::gm) GameManager::gm->updateUpgradeVisuals();
}

void CurrencyManager::RefreshLabel() {
    const std::string shown = CurrencyFormat::FormatNumber(static_cast<double>(DisplayedCurrency()));
    if (Text* label = _currencyText.get()) label->text = shown;
    if (Text* label = _overlay.label.get()) label->text = shown;
}

void CurrencyManager::SetOverlayWallet(const Wallet& wallet) {
    _overlay = wallet;
    RefreshLabel();
}

// An overlay whose target is gone or hidden does not count, so coins fall back to the main
// counter.
bool CurrencyManager::FliesToOverlay() const {
    RectTransform* t = _overlay.target.get();
    return t && _overlay.parent && t->gameObject()->activeInHierarchy();
}

void CurrencyManager::Pulse(GameObject* icon, float peak) {
    if (!icon) return;
    Transform* t = &icon->transform;
    // Grows for 0.08 seconds, then settles with a slight overshoot. It ends at scale 1 whatever
    // the icon began with, so icons must rest at that scale.
    DOScale(*t, peak, 0.08f).SetEase(Ease::OutQuad).OnComplete([t] {
        DOScale(*t, 1.0f, 0.16f).SetEase(Ease::OutBack);
    });
}

void CurrencyManager::PulseIcon() {
    if (FliesToOverlay()) {
        Pulse(_overlay.icon.get(), 1.25f);
        return;
    }
    Pulse(_currencyIcon.get(), 1.1f);
}

CurrencyManager::BurstSplit CurrencyManager::SplitBurst(int64_t value, int maxObjects) {
    BurstSplit s;
    if (value < 1) return s;
    s.count = static_cast<int>(std::min<int64_t>(value, INT32_MAX));
    // 103 coins with a limit of 10 become 10 objects of 10 and a remainder of 3. A value within
    // the limit, or a limit of 0 or less, gives one object per unit.
    if (maxObjects > 0 && maxObjects < value) {
        s.count = maxObjects;
        s.amount = value / maxObjects;
        s.remainder = value % maxObjects;
    }
    return s;
}

void CurrencyManager::SpawnCoins2D(const glm::vec3& spawnPosition, int64_t value) {
    Burst(spawnPosition, value, _max2DObjectCount);
}

void CurrencyManager::SpawnCoins3D(const glm::vec3& spawnPosition, int64_t value) {
    // World objects fly the same way here; the counter is what matters.
    Burst(spawnPosition, value, _max3DObjectCount);
}

void CurrencyManager::Burst(const glm::vec3& spawnPosition, int64_t value, int maxObjects) {
    BurstSplit split = SplitBurst(value, maxObjects);
    if (split.count < 1) return;
    // Credited and saved before anything flies: quitting mid-flight loses
    // nothing. In flight first, so the counter never shows the whole burst
    // at once before it counts up.
    _inFlight = Sat::Add(_inFlight, value);
    UpdateCurrency(value, true, true, false);
    // Decided once per burst, so all its coins head for the same wallet even if the overlay closes
    // meanwhile.
    const bool overlay = FliesToOverlay();
    RectTransform* parent = overlay ? _overlay.parent.get() : _2DObjectParent.get();
    RectTransform* target = overlay ? _overlay.target.get() : _currencyTarget.get();
    for (int i = 0; i < split.count; ++i) {
        // The last coin carries the remainder, so the landings add up to the whole value: nine of
        // 10 and one of 13 for 103.
        int64_t rest = i == split.count - 1 ? split.remainder : 0;
        if (!parent || !target) {
            // With nowhere to fly, each share lands at once. Skipping the callback would leave its
            // amount in flight for good.
            CurrencyReachedUICallback(nullptr, split.amount, rest);
            continue;
        }
        // A bright coin (or gem): its pictogram over a darker disc of its colour.
        Image* obj = UI::Create<Image>(gameObject()->name + "_flying", parent, {76, 76});
        obj->sprite = objectBackSprite;
        obj->color = glm::vec4(glm::vec3(objectColour) * 0.62f, 1.0f);
        // Keeps flying coins from catching clicks meant for the buttons beneath them.
        obj->raycastTarget = false;
        Image* face = UI::Create<Image>("face", obj->gameObject()->GetComponent<RectTransform>(), {62, 62});
        face->sprite = objectSprite;
        // Brightening can push a channel past 1, as 0.95 * 1.12 = 1.064 does, so it is capped.
        face->color = glm::min(objectColour * 1.12f, glm::vec4(1.0f));
        face->raycastTarget = false;
        RectTransform* rt = obj->gameObject()->GetComponent<RectTransform>();
        rt->SetLocalPosition(glm::vec2(spawnPosition));
        auto* mover = obj->gameObject()->AddComponent<Move2DObjectToUI>();
        ++_flying;
        GameObject* go = obj->gameObject();
        int64_t amount = split.amount;
        // The goal is copied from the target's local position when the coin starts, so the target
        // and the coin's parent must share a coordinate frame, and a later move of the target is
        // not followed.
        mover->SetTarget(glm::vec3(target->localPosition(), 0), true,
                         [this, go, amount, rest] { CurrencyReachedUICallback(go, amount, rest); }, true);
    }
}

void CurrencyManager::CurrencyReachedUICallback(GameObject* obj, int64_t amountToAdd, int64_t remainder) {
    const int64_t landed = Sat::Add(amountToAdd, remainder);
    _inFlight = std::max<int64_t>(0, Sat::Sub(_inFlight, landed));
    if (landed > 0) PulseIcon();
    RefreshLabel();
    // Null for a share that landed without a coin; such a share was not counted in `_flying`
    // either.
    if (obj) {
        GameObject::Destroy(obj);
        --_flying;
    }
    if (_canPlayHaptic) {
        // Coins landing close together share one tap: the flag stays down until ResetHaptic is
        // called 0.05 seconds later. The coin sound has no such limit here and is asked for at
        // each landing.
        _canPlayHaptic = false;
        Haptics::Play(HapticPreset::LightImpact);
        Invoke("ResetHaptic", 0.05f, [this] { ResetHaptic(); });
    }
    if (AudioManager::instance) AudioManager::instance->PlayAudio(AudioType::Coin);
}

}  // namespace gp
