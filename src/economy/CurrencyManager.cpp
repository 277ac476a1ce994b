#include "economy/CurrencyManager.h"

#include <cerrno>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "util/CurrencyFormat.h"

namespace gp {

void CurrencyManager::Awake() {
    std::string stored = SaveManager::LoadString(KEY_CURRENCY_OWNED, std::to_string(_defaultValue));
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(stored.c_str(), &end, 10);
    if (stored.empty() || errno != 0 || !end || *end != '\0') {
        // Keep the text in the save (it is the player's data); play on with the default.
        Log::Error("Balance '" + KEY_CURRENCY_OWNED + "' holds '" + stored + "', not a number; using " +
                   std::to_string(_defaultValue));
        v = _defaultValue;
    }
    _currencyOwned = v;
    UpdateCurrency(0, false, false, false);
}

void CurrencyManager::UpdateCurrency(int64_t value, bool addToMainEarnings, bool addToLevelEarnings, bool) {
    if (addToMainEarnings) {
        _currencyOwned += value;
        SaveManager::SaveString(KEY_CURRENCY_OWNED, std::to_string(_currencyOwned));
    }
    if (value > 0) {
        if (GameObject* icon = _currencyIcon.get()) {
            Transform* t = &icon->transform;
            DOScale(*t, 1.1f, 0.1f).SetEase(Ease::Linear).OnComplete([t] { DOScale(*t, 1.0f, 0.1f).SetEase(Ease::Linear); });
        }
    }
    if (addToLevelEarnings) _currencyEarnedThisLevel += value;
    if (Text* label = _currencyText.get()) label->text = CurrencyFormat::FormatNumber(static_cast<double>(_currencyOwned));
    if (GameManager::gm) GameManager::gm->updateUpgradeVisuals();
}

void CurrencyManager::SpawnCoins2D(const glm::vec3&, int64_t value) {
    if (value <= 0) return;
    UpdateCurrency(value, true, false, false);
    if (AudioManager::instance) AudioManager::instance->PlayAudio(AudioType::Coin);
}

}  // namespace gp
