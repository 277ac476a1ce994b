#include "menus/LocalizationManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/PersistentInstance.h"
#include "platform/core/StaticReset.h"
#include "platform/ui/Text.h"

namespace gp {

LocalizationManager* LocalizationManager::Instance = nullptr;
LanguageCode LocalizationManager::startLanguage = LanguageCode::English;
GP_ON_SHUTDOWN({
    LocalizationManager::Instance = nullptr;
    LocalizationManager::startLanguage = LanguageCode::English;
});

void LocalizationManager::Awake() {
    if (!ClaimPersistentInstance(Instance, this)) return;
    if (_languageFiles.empty())
        for (const LanguageInfo& l : Languages()) _languageFiles.push_back(l.code);
    _currentLanguageCode = startLanguage;
    InitLanguage();
}

void LocalizationManager::OnDestroy() {
    if (Instance != this) return;
    Instance = nullptr;
    Texts::SetCurrent(nullptr, LanguageCode::English);
    gp::Text::RelocalizeAll();
}

void LocalizationManager::InitLanguage() {
    LanguageCode code = _languageFiles.empty() ? LanguageCode::English : _languageFiles.front();
    for (LanguageCode c : _languageFiles)
        if (c == _currentLanguageCode) code = c;
    const LanguageInfo& language = LanguageOf(code);
    // English under a missing file is the labels' own fallback, so the table
    // is published either way.
    _currentLanguage.Load(language);
    Texts::SetCurrent(&_currentLanguage, code);
    gp::Text::RelocalizeAll();
    OnLanguageChanged.Invoke();
}

void LocalizationManager::UpdateLanguage(int languageIndex) {
    if (languageIndex < 0 || languageIndex >= static_cast<int>(_languageFiles.size())) languageIndex = 0;
    if (_languageFiles.empty()) return;
    _currentLanguageCode = _languageFiles[static_cast<size_t>(languageIndex)];
    InitLanguage();
    OnLanguageChanged.Invoke();
}

std::string LocalizationManager::GetTextInCurrentLanguage(const std::string& key) const {
    return _currentLanguage.Get(key);
}

std::string LocalizationManager::Text(const std::string& key) {
    return Instance ? Instance->GetTextInCurrentLanguage(key) : Texts::English().Get(key);
}

}  // namespace gp
