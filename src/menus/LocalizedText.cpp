/*
 * Looks up one key at the start and after each language change, and writes the decorated result
 * into a Text element.
 */
#include "menus/LocalizedText.h"

#include "menus/LocalizationManager.h"
#include "platform/core/GameObject.h"

namespace gp {

void LocalizedText::Start() {
    if (!_text) _text = GetComponent<Text>();
    if (LocalizationManager* texts = LocalizationManager::Instance)
        texts->OnLanguageChanged.Add(this, [this] { Refresh(); });
    // The subscription covers later changes only, so the first text is looked up here.
    Refresh();
}

void LocalizedText::Refresh() {
    Text* t = _text.get();
    LocalizationManager* texts = LocalizationManager::Instance;
    if (!t || !texts) return;
    _localizedText = texts->GetTextInCurrentLanguage(_key);
    if (_localizedText.empty()) return;
    t->text = Decorate(_localizedText);
    // Off and on again, so the element redraws.
    t->SetEnabled(false);
    t->SetEnabled(true);
}

}  // namespace gp
