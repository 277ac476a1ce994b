/*
 * Runs the settings panel: it restores the saved switches, slides the panel in and out and changes
 * the language. Each toggle flips one flag and calls ApplySettings, which brings the knobs, the
 * services and the save into line. Language choices go through NewLanguageSelected to the
 * LocalizationManager. A second, small component moves the drop-down's scrollbar to the selected
 * entry.
 */
#include "menus/SettingsPanel.h"

#include <algorithm>

#include "menus/LocalizationManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/publisher/Haptics.h"
#include "platform/publisher/Privacy.h"
#include "platform/publisher/SystemServices.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"
#include "services/SaveManager.h"

namespace gp {

void SettingsPanel::Start() {
    _canInteract = true;
    _isPanelOpen = false;
    // A key not saved yet reads as 1, so on a first run all three start on, and ApplySettings
    // writes that back.
    _isSoundActive = SaveManager::LoadInt(KEY_SOUND_STATUS, 1) == 1;
    _isMusicActive = SaveManager::LoadInt(KEY_MUSIC_STATUS, 1) == 1;
    _isHapticActive = SaveManager::LoadInt(KEY_HAPTIC_STATUS, 1) == 1;
    ApplySettings(false);

    if (GameObject* gdpr = _gdprButton.get()) gdpr->SetActive(Privacy::current && Privacy::current->IsConsentRegion());

    LocalizationManager* texts = LocalizationManager::Instance;
    Dropdown* dropdown = _languageDropdown.get();
    if (!texts || !dropdown) return;
    std::vector<std::string> names;
    for (LanguageCode code : texts->_languageFiles) names.push_back(LanguageOf(code).nativeName);
    dropdown->ClearOptions();
    dropdown->AddOptions(names);
    // The list shows the language in use: the saved choice, or the one the
    // command line started in, which is not saved over.
    int saved = SaveManager::LoadInt(LocalizationManager::KEY_SELECTED_LANGUAGE, 0);
    int current = texts->IndexOf(texts->_currentLanguageCode);
    // With a start language set, shown equals current, so the call below is skipped and the saved
    // index stays untouched.
    int shown = LocalizationManager::startLanguage || current == saved ? current : saved;
    dropdown->SetValueWithoutNotify(shown);
    if (shown != current) NewLanguageSelected(shown);
    // Added after the list is filled and set, so only later choices arrive through it.
    dropdown->onValueChanged.Add(this, [this](int index) { NewLanguageSelected(index); });
}

void SettingsPanel::ApplySettings(bool animate) {
    struct Switch {
        bool on;
        Image* bg;
        RectTransform* knob;
    } switches[] = {{_isSoundActive, _soundBg.get(), _soundToggleHandle.get()},
                    {_isMusicActive, _musicBg.get(), _musicToggleHandle.get()},
                    {_isHapticActive, _hapticBg.get(), _hapticToggleHandle.get()}};
    for (const Switch& s : switches) {
        if (s.bg) s.bg->color = s.on ? _activeColor : _inactiveColor;
        if (!s.knob) continue;
        float x = s.on ? _onPosition : _offPosition;
        // An earlier slide still running would go on moving the knob after a quick second tap. By
        // default on ends at 40 and off at -40.
        DOKill(*s.knob);
        if (animate && TweenManager::current)
            DOAnchorPosX(*s.knob, x, _toggleTweenDuration).SetUpdate(true);
        else
            s.knob->anchoredPosition.x = x;
    }
    if (AudioManager* audio = AudioManager::instance) {
        audio->ToggleStatus(_isSoundActive);
        audio->ToggleMusicStatus(_isMusicActive);
    }
    Haptics::SetEnabled(_isHapticActive);
    SaveManager::SaveInt(KEY_SOUND_STATUS, _isSoundActive ? 1 : 0);
    SaveManager::SaveInt(KEY_MUSIC_STATUS, _isMusicActive ? 1 : 0);
    SaveManager::SaveInt(KEY_HAPTIC_STATUS, _isHapticActive ? 1 : 0);
}

void SettingsPanel::ToggleSound() {
    _isSoundActive = !_isSoundActive;
    ApplySettings(true);
}

void SettingsPanel::ToggleMusic() {
    _isMusicActive = !_isMusicActive;
    ApplySettings(true);
}

void SettingsPanel::ToggleHaptics() {
    _isHapticActive = !_isHapticActive;
    ApplySettings(true);
}

void SettingsPanel::ToggleSettingsPanel() {
    // Taps are ignored before Start has run and during a slide, so _isPanelOpen cannot flip
    // halfway.
    if (!_canInteract) return;
    RectTransform* panel = _panel.get();
    if (!panel) return;
    _isPanelOpen = !_isPanelOpen;
    const float angle = _isPanelOpen ? 180.0f : 0.0f, x = _isPanelOpen ? _panelEndPos : _panelStartPos;
    if (_isPanelOpen) panel->gameObject()->SetActive(true);
    if (Dropdown* d = _languageDropdown.get()) d->Hide();
    // Without tweens the end values are set at once. This path returns before _canInteract is
    // cleared, as no callback would set it again.
    if (!TweenManager::current) {
        if (RectTransform* gear = _settingsButton.get())
            gear->transform().SetLocalRotation(Transform::Euler({0, 0, angle}));
        panel->anchoredPosition.x = x;
        if (!_isPanelOpen) panel->gameObject()->SetActive(false);
        return;
    }
    _canInteract = false;
    if (RectTransform* gear = _settingsButton.get())
        DOLocalRotate(gear->transform(), {0, 0, angle}, _tweenDuration).SetEase(Ease::OutSine).SetUpdate(true);
    bool open = _isPanelOpen;
    // The panel may be gone when the slide ends, so the callback holds a Ref it can test.
    Ref<RectTransform> moved(panel);
    DOAnchorPosX(*panel, x, _tweenDuration)
        .SetEase(Ease::OutSine)
        .SetUpdate(true)
        .SetLink(LifeToken())
        .OnComplete([this, open, moved] {
            _canInteract = true;
            // Closed, it is hidden so nothing off-screen can take a touch.
            if (!open && moved) moved->gameObject()->SetActive(false);
        });
}

void SettingsPanel::ShowGDPR() {
    // The same test decides in Start whether the button is shown.
    if (Privacy* privacy = Privacy::current)
        if (privacy->IsConsentRegion()) {
            privacy->ShowPrivacySettings();
            if (GameObject* screen = _privacyScreen.get()) screen->SetActive(true);
        }
}

void SettingsPanel::OpenChineseButtonLink() {
    SystemServices::OpenURL(kLinkAddress);
}

void SettingsPanel::NewLanguageSelected(int languageIndex) {
    // Saved before the switch, because UpdateLanguage replaces an index outside the list with 0 in
    // the save; the other order would leave the bad index there.
    SaveManager::SaveInt(LocalizationManager::KEY_SELECTED_LANGUAGE, languageIndex);
    if (LocalizationManager* texts = LocalizationManager::Instance) texts->UpdateLanguage(languageIndex);
}

void AutoscrollDropdown::Start() {
    if (Dropdown* d = target.get()) d->onShow.Add(this, [this] { Scroll(); });
}

void AutoscrollDropdown::Scroll() {
    Dropdown* d = target.get();
    if (!d || !d->isActiveAndEnabled() || !d->IsInteractable()) return;
    Slider* bar = d->scrollbar();
    const int n = static_cast<int>(d->options.size());
    // A single option would make the division below one by zero.
    if (!bar || n <= 1) return;
    float x = static_cast<float>(d->value()) / static_cast<float>(n - 1);
    // x runs from 0 at the first entry to 1 at the last. Value 1 of 5 options gives 0.25, or 0.75
    // on a bar of another direction.
    if (bar->direction != Slider::Direction::TopToBottom) x = 1.0f - x;
    // At one end of the list x is 0; the bar then gets 0.001.
    bar->SetValue(std::max(x, 0.001f));
}

}  // namespace gp
