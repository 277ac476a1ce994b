#pragma once
// The home screen's slide-out settings: sound, music and vibration switches,
// the language list, the privacy settings and a link. The switches and the
// language persist; they are applied when the panel starts and at every change.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace gp {

class SettingsPanel : public Component {
public:
    static constexpr const char* KEY_SOUND_STATUS = "SoundStatus";
    static constexpr const char* KEY_MUSIC_STATUS = "MusicStatus";
    static constexpr const char* KEY_HAPTIC_STATUS = "HapticStatus";
    // The regional edition's notice the link button opens.
    static constexpr const char* kLinkAddress = "https://gulpora.example/zh-cn/notice.html";

    Ref<RectTransform> _soundToggleHandle, _musicToggleHandle, _hapticToggleHandle;
    float _onPosition = 40.0f, _offPosition = -40.0f;
    float _toggleTweenDuration = 0.15f;
    Ref<Image> _soundBg, _musicBg, _hapticBg;
    glm::vec4 _activeColor{0.3f, 0.8f, 0.4f, 1.0f}, _inactiveColor{0.45f, 0.47f, 0.55f, 1.0f};
    Ref<RectTransform> _settingsButton;
    Ref<RectTransform> _panel;
    float _panelStartPos = -800.0f, _panelEndPos = 0.0f;
    float _tweenDuration = 0.3f;
    Ref<GameObject> _gdprButton;
    Ref<GameObject> _privacyScreen;  // shown while the privacy settings are open
    Ref<Dropdown> _languageDropdown;

    bool _isSoundActive = true, _isMusicActive = true, _isHapticActive = true;
    bool _canInteract = false;
    bool _isPanelOpen = false;

    void Start() override;
    void ToggleSettingsPanel();
    void ToggleSound();
    void ToggleMusic();
    void ToggleHaptics();
    void ShowGDPR();
    void OpenChineseButtonLink();
    void NewLanguageSelected(int languageIndex);

private:
    void ApplySettings(bool animate);
};

// On the language drop-down: an opened list scrolls to the chosen language.
class AutoscrollDropdown : public Component {
public:
    Ref<Dropdown> target;
    void Start() override;
    void Scroll();
};

}  // namespace gp
