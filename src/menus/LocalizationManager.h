#pragma once
// Texts by key in the current language; long-lived. A missing key gives "".
#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace gp {

class LocalizationManager : public Component {
public:
    static LocalizationManager* Instance;
    Event<> OnLanguageChanged;
    std::map<std::string, std::string> table;  // keys compared as given

    void Awake() override;
    void OnDestroy() override;
    std::string GetTextInCurrentLanguage(const std::string& key) const;
    // "" when there is no manager or no such key.
    static std::string Text(const std::string& key);
};

}  // namespace gp
