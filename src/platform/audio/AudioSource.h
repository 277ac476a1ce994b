#pragma once
// A component that plays clips through the running game's AudioDevice: one
// main clip (Play, Pause, Stop, loop) plus any number of one-shots. Volume,
// pitch and loop may be changed at any time (tweens drive `volume`); they reach
// the playing voices at LateUpdate, after the tween phase. Disabling or
// destroying the source stops it. Without a device every call is a no-op and
// nothing reads as playing.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Component.h"

namespace gp {

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback rate; also scales one-shots
    bool loop = false;
    bool playOnAwake = false;

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Starts `clip` from the beginning, or resumes it when it was paused.
    void Play();
    // Plays `oneShot` once at volume × volumeScale next to whatever plays.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    // Holds the main clip and every one-shot where they are.
    void Pause();
    void UnPause();
    // Ends the main clip and every one-shot.
    void Stop();
    // Something of this source is sounding (not paused, not run out).
    bool isPlaying() const;
    bool isPaused() const { return _paused; }

private:
    struct OneShot {
        AudioDevice::VoiceId id;
        float scale;
    };
    void Refresh();  // pushes volume/pitch/loop into the voices, forgets ended ones
    AudioDevice::VoiceId _main = 0;
    AudioClipPtr _mainClip;  // what _main plays, to tell a resume from a restart
    std::vector<OneShot> _oneShots;
    bool _paused = false;
};

}  // namespace gp
