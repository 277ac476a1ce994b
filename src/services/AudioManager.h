#pragma once
// The game's one sound component: effects by kind, per-weapon collection
// sounds with a cooldown (a burst of swallowed objects plays one sound, not
// dozens), and the background music with a short fade between the gameplay
// and the boss track. Long-lived: created in the first scene, kept across
// scene loads; a later duplicate destroys itself.
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/tween/Tween.h"
#include "services/AudioType.h"

namespace gp {

struct AudioData {
    AudioType type;
    AudioClipPtr clip;
};

struct AudioClipData {
    AudioClipPtr clip;
    float volume = 1.0f;
};

// The collection sound of one weapon row and its cooldown state.
struct WeaponAudioData {
    std::vector<AudioClipData> audioClipData;  // all play together
    bool canPlay = true;
    float currentTime = 0;   // scaled seconds since the sound last played
    float playDelay = 0.1f;  // the cooldown, scaled seconds
};

class AudioManager : public Component {
public:
    // The registered manager; the first created wins. Null once destroyed.
    static AudioManager* instance;
    // Pool template every effect is played on.
    static constexpr const char* kEmitterPool = "AudioSource";
    // The settings panel's switches (1 = on); read once at creation so a game
    // started with music off never plays its first bars.
    static constexpr const char* KEY_SOUND_STATUS = "SoundStatus";
    static constexpr const char* KEY_MUSIC_STATUS = "MusicStatus";
    // Seconds of each half of a music switch.
    static constexpr float kMusicFade = 0.3f;

    AudioManager() = default;
    ~AudioManager() override;

    Ref<AudioSource> bgMusicSource;
    AudioClipPtr bgMusicGameplay;
    AudioClipPtr bgMusicBoss;
    AudioClipPtr uiClick;  // every button press
    float uiClickVolume = 0.5f;
    std::vector<AudioData> audioData;
    std::vector<WeaponAudioData> weaponAudioData;  // by weapon row
    float itemCollectionDelay = 0.05f;             // not read
    float pitchResetDelay = 1.0f;                  // scaled seconds after the last coin sound
    bool canPlay = true;                           // not read; ResetCanPlayFlag sets it
    float pitch = 1.0f;                            // given to every effect
    std::map<AudioType, AudioClipPtr> audioDict;

    // Test stand-ins for keeping the object across loads and destroying a
    // duplicate (as in ABTest); empty, the scene does both.
    std::function<void()> markPersistent;
    std::function<void()> destroySelf;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // weaponIndex -1 plays the clip of `type`; otherwise the row's own clips,
    // unless that row is cooling down.
    void PlayAudio(AudioType type, int weaponIndex = -1);
    void ChangeBgMusic(bool isBossActive, float delay);
    void ToggleStatus(bool status);
    void ToggleMusicStatus(bool status);
    void ResetPitch();
    void ResetCanPlayFlag();
    // The press click of every button (the UI toolkit calls it), on its own
    // emitter: no pooled object per press.
    void PlayUiClick();

    bool IsSoundEnabled() const { return _isSoundEnabled; }
    bool IsMusicEnabled() const { return _isMusicEnabled; }
    // A music switch has been asked for and has not finished fading back in.
    bool IsSwitchingMusic() const { return _musicFade.IsActive(); }

private:
    void PlayClip(const AudioClipPtr& clip, float volume);
    AudioSource* FallbackEmitter();
    void FadeMusicIn(bool isBossActive);
    void WarnOnce(const std::string& message);

    bool _isSoundEnabled = true;
    bool _isMusicEnabled = true;
    Tween _musicFade;
    // The music volume before a switch began: a switch asked for while another
    // fades returns to this, not to the faded level.
    float _musicRestVolume = 1.0f;
    Ref<AudioSource> _fallbackEmitter;  // used when no pool serves emitters
    Ref<AudioSource> _clickEmitter;
    std::set<std::string> _warned;
};

}  // namespace gp
