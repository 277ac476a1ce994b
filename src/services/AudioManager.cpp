/*
 * Plays sound effects, button clicks and the background music. Awake claims the shared instance,
 * hooks the click to button presses, indexes the clips by kind and reads the two sound switches;
 * Start then starts or stops the music accordingly. Effects run from PlayAudio to PlayClip, which
 * borrows an emitter from the object pool or uses one of its own. A music change is two tweens
 * kept in one handle: fade out, swap the track, fade in.
 */
#include "services/AudioManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PersistentInstance.h"
#include "platform/core/StaticReset.h"
#include "platform/core/Time.h"
#include "platform/scene/ObjectPool.h"
#include "platform/scene/Prefabs.h"
#include "platform/storage/SaveFile.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Selectable.h"
#include "services/SaveManager.h"

namespace gp {

AudioManager* AudioManager::instance = nullptr;
GP_ON_SHUTDOWN({ AudioManager::instance = nullptr; });

const char* AudioTypeName(AudioType type) {
    switch (type) {
        case AudioType::ItemCollect:
            return "ItemCollect";
        case AudioType::BonusItemCollect:
            return "BonusItemCollect";
        case AudioType::Coin:
            return "Coin";
        case AudioType::Upgrade_Timer:
            return "Upgrade_Timer";
        case AudioType::Upgrade_Power:
            return "Upgrade_Power";
        case AudioType::Upgrade_Size:
            return "Upgrade_Size";
        case AudioType::Powerup_Timer:
            return "Powerup_Timer";
        case AudioType::Powerup_Magnet:
            return "Powerup_Magnet";
        case AudioType::Unlock:
            return "Unlock";
        case AudioType::Success:
            return "Success";
        case AudioType::SizeUp:
            return "SizeUp";
    }
    return "Unknown";
}

// Clears the pointer for a manager that goes away without OnDestroy having done it.
AudioManager::~AudioManager() {
    if (instance == this) instance = nullptr;
}

// Only the registered manager unhooks the click; a duplicate being destroyed must leave the live
// one's hook in place.
void AudioManager::OnDestroy() {
    _musicFade.Kill();
    if (instance == this) {
        instance = nullptr;
        Selectable::onAnyPress = nullptr;
    }
}

// The set remembers whole messages, so the same complaint is logged once, while one naming another
// index still gets its own line.
void AudioManager::WarnOnce(const std::string& message) {
    if (_warned.insert(message).second) Log::Warning(message);
}

void AudioManager::Awake() {
    if (!ClaimPersistentInstance(instance, this, markPersistent, destroySelf)) return;
    // The hook captures nothing and looks the instance up at each press, so it cannot hold on to a
    // destroyed manager.
    Selectable::onAnyPress = [] {
        if (AudioManager* m = instance) m->PlayUiClick();
    };
    audioDict.clear();
    for (const AudioData& d : audioData) {
        // emplace leaves an existing entry alone, which is why the first clip of a kind wins.
        if (!audioDict.emplace(d.type, d.clip).second)
            WarnOnce(std::string("AudioManager: the sound kind ") + AudioTypeName(d.type) +
                     " is listed twice; the first clip is used");
    }
    // With no save file open both switches keep their default, on. A missing key also reads as on;
    // a stored value other than 1 reads as off.
    if (SaveFile::current) {
        _isSoundEnabled = SaveManager::LoadInt(KEY_SOUND_STATUS, 1) == 1;
        _isMusicEnabled = SaveManager::LoadInt(KEY_MUSIC_STATUS, 1) == 1;
    }
    if (!Prefabs::Exists(kEmitterPool)) {
        Prefabs::Register(kEmitterPool, [](Transform* parent) {
            GameObject* go = GameObject::Create(kEmitterPool, parent);
            go->AddComponent<AudioSource>();
            return go;
        });
    }
}

void AudioManager::Start() {
    AudioSource* music = bgMusicSource.get();
    if (!music) return;
    if (!_isMusicEnabled) {
        music->Stop();
    } else if (!music->isPlaying()) {
        music->Play();
    }
}

// Counts each cooling row up to its playDelay. With a delay of 0.1 and frames of 0.04 the row
// reaches 0.04, 0.08, then 0.12, and is ready again on the third frame.
void AudioManager::Update() {
    const float dt = Time::deltaTime();
    for (WeaponAudioData& w : weaponAudioData) {
        if (w.canPlay) continue;
        w.currentTime += dt;
        if (w.currentTime >= w.playDelay) {
            w.canPlay = true;
            w.currentTime = 0;
        }
    }
}

void AudioManager::PlayAudio(AudioType type, int weaponIndex) {
    if (!_isSoundEnabled) return;
    if (weaponIndex == -1) {
        auto it = audioDict.find(type);
        if (it == audioDict.end() || !it->second)
            WarnOnce(std::string("AudioManager: no clip for the sound kind ") + AudioTypeName(type));
        else
            PlayClip(it->second, 1.0f);
    } else if (weaponIndex < 0 || static_cast<size_t>(weaponIndex) >= weaponAudioData.size()) {
        // A bad index would read past the table; the sound is skipped instead.
        WarnOnce("AudioManager: no collection sound for weapon index " + std::to_string(weaponIndex) + " (" +
                 std::to_string(weaponAudioData.size()) + " rows)");
    } else if (WeaponAudioData& w = weaponAudioData[static_cast<size_t>(weaponIndex)]; w.canPlay) {
        // Closed before the clips play, so further calls for this row are silent until Update
        // reopens it: three pickups in one frame give one sound.
        w.canPlay = false;
        for (const AudioClipData& c : w.audioClipData) PlayClip(c.clip, c.volume);
    }
    // Each coin sound restarts the wait, so the pitch returns to 1 only once pitchResetDelay has
    // passed without another coin. This depends on the type alone, even when a weapon row was
    // asked for.
    if (type == AudioType::Coin) {
        CancelInvoke("ResetPitch");
        Invoke("ResetPitch", pitchResetDelay, [this] { ResetPitch(); });
    }
}

void AudioManager::PlayUiClick() {
    if (!_isSoundEnabled || !uiClick) return;
    if (!_clickEmitter) {
        GameObject* go = GameObject::Create("UiClickEmitter", &transform());
        _clickEmitter = go->AddComponent<AudioSource>();
    }
    _clickEmitter->PlayOneShot(uiClick, uiClickVolume);
}

AudioSource* AudioManager::FallbackEmitter() {
    if (!_fallbackEmitter) {
        GameObject* go = GameObject::Create("AudioFallbackEmitter", &transform());
        _fallbackEmitter = go->AddComponent<AudioSource>();
    }
    return _fallbackEmitter.get();
}

void AudioManager::PlayClip(const AudioClipPtr& clip, float volume) {
    if (!clip) return;
    ObjectPool* pool = ObjectPool::instance;
    GameObject* go = pool ? pool->Spawn(kEmitterPool, glm::vec3(0), glm::quat(1, 0, 0, 0)) : nullptr;
    AudioSource* emitter = go ? go->GetComponent<AudioSource>() : nullptr;
    if (!emitter) {
        // Before the level scene's pool exists (the boot scene) or when the
        // template lost its source: one emitter of our own serves.
        if (go) pool->Despawn(go);
        emitter = FallbackEmitter();
        emitter->pitch = pitch;
        emitter->PlayOneShot(clip, volume);
        return;
    }
    // The pitch is set on every play, because a reused emitter may still carry the one from its
    // last use.
    emitter->pitch = pitch;
    emitter->PlayOneShot(clip, volume);
    // The emitter is held for the clip's length plus a small margin: a 0.5 second clip keeps it
    // for 0.6 seconds.
    pool->Despawn(go, clip->length() + 0.1f);
}

void AudioManager::ChangeBgMusic(bool isBossActive, float delay) {
    AudioSource* music = bgMusicSource.get();
    if (!music) {
        WarnOnce("AudioManager: no music source; the music cannot switch");
        return;
    }
    // The resting volume is read only while no fade runs. If it is 0.8 and a second request comes
    // when the fade has reached 0.3, the new fade starts at 0.3 but still ends at 0.8.
    if (_musicFade.IsActive()) {
        _musicFade.Kill();  // the newest request wins, from the volume before the first fade
    } else {
        _musicRestVolume = music->volume;
    }
    // Without tweens the switch happens at once and the delay is ignored.
    TweenManager* tm = TweenManager::current;
    if (!tm) {
        music->Pause();
        FadeMusicIn(isBossActive);
        return;
    }
    // The old track plays on at its volume during the delay. With a delay of 1 the tracks swap at
    // 1.3 seconds and full volume is back at 1.6. The source is checked on each step because it
    // may be destroyed while the tween runs.
    _musicFade = tm->To([this] { return bgMusicSource ? bgMusicSource->volume : 0.0f; },
                        [this](float v) {
                            if (bgMusicSource) bgMusicSource->volume = v;
                        },
                        0.001f, kMusicFade)
                     .SetEase(Ease::Linear)
                     .SetDelay(delay)
                     .SetLink(LifeToken())
                     .OnComplete([this, isBossActive] {
                         if (bgMusicSource) bgMusicSource->Pause();
                         FadeMusicIn(isBossActive);
                     });
}

void AudioManager::FadeMusicIn(bool isBossActive) {
    AudioSource* music = bgMusicSource.get();
    if (!music) return;
    // The track is swapped even with music off, so that switching it on later plays the right one.
    music->clip = isBossActive ? bgMusicBoss : bgMusicGameplay;
    if (_isMusicEnabled) music->Play();
    TweenManager* tm = TweenManager::current;
    if (!tm) {
        music->volume = _musicRestVolume;
        return;
    }
    // Stored in the same handle as the fade out, so a request arriving during the fade in still
    // finds an active tween and keeps the resting volume.
    _musicFade = tm->To([this] { return bgMusicSource ? bgMusicSource->volume : 0.0f; },
                        [this](float v) {
                            if (bgMusicSource) bgMusicSource->volume = v;
                        },
                        _musicRestVolume, kMusicFade)
                     .SetEase(Ease::Linear)
                     .SetLink(LifeToken());
}

// Affects later sounds only; effects already playing are not stopped.
void AudioManager::ToggleStatus(bool status) {
    _isSoundEnabled = status;
}

void AudioManager::ToggleMusicStatus(bool status) {
    _isMusicEnabled = status;
    AudioSource* music = bgMusicSource.get();
    if (!music) return;
    if (!status)
        music->Pause();
    else if (!music->isPlaying())
        music->Play();
}

void AudioManager::ResetPitch() {
    pitch = 1.0f;
}

void AudioManager::ResetCanPlayFlag() {
    canPlay = true;
}

}  // namespace gp
