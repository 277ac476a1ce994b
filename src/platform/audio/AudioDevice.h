#pragma once
// The game's one sound output and its mixer. Sources start voices here; the
// mixer sums them, with per-voice gain and pitch (linear resampling) and the
// listener's master volume, into 44.1 kHz stereo floats.
//
// Open(false) opens an SDL2_mixer device, falling back to SDL's dummy driver
// (one log line) when no real device opens; the device thread pulls Mix().
// Open(true) opens nothing and mixes nothing: Update() then advances the
// voices on the game's clock, so isPlaying and one-shot ends stay truthful.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace gp {

class AudioDevice {
public:
    using VoiceId = uint64_t;
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // Beyond this the oldest voice that does not loop is cut, so a burst of
    // one-shots never grows without bound.
    static constexpr size_t kMaxVoices = 48;

    // The device of the running game; null between games.
    static AudioDevice* current;

    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // False only when not even the dummy driver opens; the device then acts
    // as a headless one.
    bool Open(bool headless);
    void Close();
    bool headless() const { return _headless; }
    // The SDL driver in use ("dummy" after the fallback); empty when headless.
    const std::string& driver() const { return _driver; }

    // Once a frame with the unscaled delta; only a headless device moves here.
    void Update(float unscaledDt);
    // Sums every voice into `frames` interleaved stereo frames (overwriting
    // `out`) and advances them. The device thread calls it; tests may too.
    void Mix(float* out, int frames);

    // An invalid clip gives voice 0, which every call below ignores.
    VoiceId StartVoice(const AudioClipPtr& clip, float gain, float pitch, bool loop);
    void SetVoice(VoiceId id, float gain, float pitch, bool loop);
    void PauseVoice(VoiceId id, bool paused);
    void StopVoice(VoiceId id);
    // Started, not stopped and not run to its end (paused counts).
    bool IsVoiceActive(VoiceId id) const;
    bool IsVoicePaused(VoiceId id) const;
    size_t ActiveVoiceCount() const;

private:
    struct Voice {
        VoiceId id = 0;
        AudioClipPtr clip;
        double position = 0;  // in clip frames
        float gain = 1;
        float pitch = 1;
        bool loop = false;
        bool paused = false;
    };
    static void Callback(void* self, uint8_t* stream, int bytes);
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    // Moves every unpaused voice on by `frames` output frames; drops the ended ones.
    void AdvanceLocked(double frames);

    mutable std::mutex _mutex;  // voices are shared with the device thread
    std::vector<Voice> _voices;
    VoiceId _nextId = 1;
    bool _headless = true;
    bool _open = false;
    std::string _driver;
    double _pendingFrames = 0;  // headless: fractions of a frame carried over
};

}  // namespace gp
