/*
 * Keeps one main voice and a list of one-shot voices on the current AudioDevice by their ids, with
 * 0 standing for no main voice. Refresh drops ids whose voice has ended and pushes the present
 * settings into the rest; it runs in LateUpdate and again before Play or PlayOneShot starts a
 * voice, so those work from fresh ids. One _paused flag covers the main voice and the one-shots
 * together.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace gp {

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::LateUpdate() {
    Refresh();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::Refresh() {
    AudioDevice* device = AudioDevice::current;
    if (!device) return;
    if (_main && !device->IsVoiceActive(_main)) {
        _main = 0;
        _mainClip.reset();
    }
    if (_main) device->SetVoice(_main, volume, pitch, loop);
    _oneShots.erase(std::remove_if(_oneShots.begin(), _oneShots.end(),
                                   [device](const OneShot& s) { return !device->IsVoiceActive(s.id); }),
                    _oneShots.end());
    for (const OneShot& s : _oneShots) device->SetVoice(s.id, volume * s.scale, pitch, false);
}

void AudioSource::Play() {
    AudioDevice* device = AudioDevice::current;
    if (!device) return;
    if (!clip) {
        Log::Warning("AudioSource on '" + (gameObject() ? gameObject()->name : std::string("?")) +
                     "' was asked to play without a clip");
        return;
    }
    Refresh();
    // Read before UnPause clears _paused. A main voice that ran out has just been forgotten by
    // Refresh, and a swapped `clip` fails the comparison; both lead to a fresh start instead of a
    // resume.
    const bool resume = _paused && _main && _mainClip == clip;
    if (_paused) UnPause();
    if (resume) return;
    if (_main) device->StopVoice(_main);
    _main = device->StartVoice(clip, volume, pitch, loop);
    _mainClip = _main ? clip : nullptr;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    AudioDevice* device = AudioDevice::current;
    if (!device) return;
    if (!oneShot) {
        Log::Warning("AudioSource on '" + (gameObject() ? gameObject()->name : std::string("?")) +
                     "' was given no clip to play once");
        return;
    }
    Refresh();
    // With volume 0.5 and volumeScale 0.5 the voice starts at 0.25. The scale is stored below, so
    // Refresh can rebuild the product when volume changes.
    AudioDevice::VoiceId id = device->StartVoice(oneShot, volume * volumeScale, pitch, false);
    if (!id) return;
    // A one-shot asked for during a pause is held at once and sounds after UnPause.
    if (_paused) device->PauseVoice(id, true);
    _oneShots.push_back({id, volumeScale});
}

void AudioSource::Pause() {
    AudioDevice* device = AudioDevice::current;
    // Set ahead of the device check, so the pause is remembered even without a device.
    _paused = true;
    if (!device) return;
    if (_main) device->PauseVoice(_main, true);
    for (const OneShot& s : _oneShots) device->PauseVoice(s.id, true);
}

void AudioSource::UnPause() {
    AudioDevice* device = AudioDevice::current;
    _paused = false;
    if (!device) return;
    if (_main) device->PauseVoice(_main, false);
    for (const OneShot& s : _oneShots) device->PauseVoice(s.id, false);
}

void AudioSource::Stop() {
    _paused = false;
    AudioDevice* device = AudioDevice::current;
    if (device) {
        if (_main) device->StopVoice(_main);
        for (const OneShot& s : _oneShots) device->StopVoice(s.id);
    }
    _main = 0;
    _mainClip.reset();
    _oneShots.clear();
}

bool AudioSource::isPlaying() const {
    AudioDevice* device = AudioDevice::current;
    if (!device || _paused) return false;
    if (_main && device->IsVoiceActive(_main)) return true;
    for (const OneShot& s : _oneShots)
        if (device->IsVoiceActive(s.id)) return true;
    return false;
}

}  // namespace gp
