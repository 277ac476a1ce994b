/*
 * Picks a language at startup, loads its text table and publishes it to the labels. Awake makes
 * the first choice and UpdateLanguage later ones; both go through InitLanguage, which loads and
 * publishes. Instance and startLanguage are static, so they are cleared at shutdown.
 */
#include "menus/LocalizationManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/PersistentInstance.h"
#include "platform/core/StaticReset.h"
#include "platform/ui/Text.h"
#include "services/SaveManager.h"

namespace gp {

LocalizationManager* LocalizationManager::Instance = nullptr;
std::optional<LanguageCode> LocalizationManager::startLanguage;
GP_ON_SHUTDOWN({
    LocalizationManager::Instance = nullptr;
    LocalizationManager::startLanguage.reset();
});

void LocalizationManager::Awake() {
    // A manager that cannot claim Instance stops here, before it could publish a table of its own.
    if (!ClaimPersistentInstance(Instance, this)) return;
    if (_languageFiles.empty())
        for (const LanguageInfo& l : Languages()) _languageFiles.push_back(l.code);
    if (startLanguage) {
        _currentLanguageCode = *startLanguage;
    } else {
        // The save holds a position in _languageFiles, not a code, so reordering the list changes
        // what a saved choice means. With 3 languages, 2 gives the last; 3 or -1 gives the first.
        int saved = SaveManager::LoadInt(KEY_SELECTED_LANGUAGE, 0);
        _currentLanguageCode = saved >= 0 && saved < static_cast<int>(_languageFiles.size())
                                   ? _languageFiles[static_cast<size_t>(saved)]
                                   : _languageFiles.front();
    }
    InitLanguage();
}

void LocalizationManager::OnDestroy() {
    if (Instance != this) return;
    Instance = nullptr;
    // The published table is a member of this object, so the labels are detached from it and
    // redrawn before it goes away.
    Texts::SetCurrent(nullptr, LanguageCode::English);
    gp::Text::RelocalizeAll();
}

void LocalizationManager::InitLanguage() {
    LanguageCode code = _languageFiles.empty() ? LanguageCode::English : _languageFiles.front();
    for (LanguageCode c : _languageFiles)
        if (c == _currentLanguageCode) code = c;
    // A file that is missing or broken was logged by Load; the first language
    // stands in for the whole table so no screen mixes two languages.
    if (!_currentLanguage.Load(LanguageOf(code)) && !_languageFiles.empty() && code != _languageFiles.front()) {
        code = _languageFiles.front();
        _currentLanguage.Load(LanguageOf(code));
    }
    // Stored after the fallback, so IndexOf callers see the language settled on, not the one asked
    // for.
    _currentLanguageCode = code;
    Texts::SetCurrent(&_currentLanguage, code);
    gp::Text::RelocalizeAll();
    OnLanguageChanged.Invoke();
}

void LocalizationManager::UpdateLanguage(int languageIndex) {
    if (_languageFiles.empty()) return;
    if (languageIndex < 0 || languageIndex >= static_cast<int>(_languageFiles.size())) {
        // A choice that names no language becomes the first one, saved as such.
        languageIndex = 0;
        SaveManager::SaveInt(KEY_SELECTED_LANGUAGE, 0);
    }
    _currentLanguageCode = _languageFiles[static_cast<size_t>(languageIndex)];
    InitLanguage();
    OnLanguageChanged.Invoke();
}

int LocalizationManager::IndexOf(LanguageCode code) const {
    for (size_t i = 0; i < _languageFiles.size(); ++i)
        if (_languageFiles[i] == code) return static_cast<int>(i);
    return -1;
}

std::string LocalizationManager::GetTextInCurrentLanguage(const std::string& key) const {
    return _currentLanguage.Get(key);
}

std::string LocalizationManager::Text(const std::string& key) {
    return Instance ? Instance->GetTextInCurrentLanguage(key) : Texts::English().Get(key);
}

}  // namespace gp
