#pragma once
// The game's texts by key in the current language; long-lived. It owns the
// current language's table and publishes it to the labels, which show it
// again after every change. A missing key gives "" here (labels show the
// English text instead).
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/text/Language.h"
#include "platform/text/TextTable.h"

namespace gp {

class LocalizationManager : public Component {
public:
    static LocalizationManager* Instance;
    // The languages offered, in the order shown to the player.
    std::vector<LanguageCode> _languageFiles;
    LanguageCode _currentLanguageCode = LanguageCode::English;
    TextTable _currentLanguage;
    Event<> OnLanguageChanged;  // after a table was loaded

    // The language the next manager starts in (the command line's --lang);
    // unset, the saved "SelectedLanguage" is used.
    static std::optional<LanguageCode> startLanguage;
    static constexpr const char* KEY_SELECTED_LANGUAGE = "SelectedLanguage";

    void Awake() override;
    void OnDestroy() override;
    std::string GetTextInCurrentLanguage(const std::string& key) const;
    // Switches to the language at `languageIndex` of the list; an index out
    // of the list picks the first language.
    void UpdateLanguage(int languageIndex);
    // Loads the table of `_currentLanguageCode` (the first language when it
    // is not offered, or when its file is missing or broken), refreshes every
    // keyed label and raises OnLanguageChanged.
    void InitLanguage();
    // Position of `code` in the list; -1 when it is not offered.
    int IndexOf(LanguageCode code) const;
    // The manager's text of `key`; with no manager, the English one. "" when absent.
    static std::string Text(const std::string& key);
};

}  // namespace gp
