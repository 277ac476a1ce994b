#pragma once
// A sound held in memory as interleaved float samples in -1..1. Clips are
// immutable once made and shared between every source that plays them, so a
// voice still mixing a clip keeps it alive.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gp {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    static constexpr int kDefaultFrequency = 44100;

    // Null (and one log line) for a channel count other than 1 or 2 or a
    // frequency of 0 or less. A trailing partial frame is dropped; samples that
    // are not finite become silence and the rest is clamped to -1..1.
    static AudioClipPtr FromFloat(std::string name, std::vector<float> samples, int channels = 1,
                                  int frequency = kDefaultFrequency);
    static AudioClipPtr FromPcm16(std::string name, const std::vector<int16_t>& samples, int channels = 1,
                                  int frequency = kDefaultFrequency);
    // A clip of a known length whose samples `make` produces the first time
    // they are read (from any thread): a sound nobody hears is never made.
    // What `make` returns is cleaned as FromFloat does and cut or padded to
    // `frames`.
    static AudioClipPtr Deferred(std::string name, size_t frames, std::function<std::vector<float>()> make,
                                 int channels = 1, int frequency = kDefaultFrequency);

    const std::string& name() const { return _name; }
    int channels() const { return _channels; }
    int frequency() const { return _frequency; }
    size_t frames() const { return _frames; }
    // Seconds at pitch 1.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(_frequency); }
    const std::vector<float>& samples() const;
    bool made() const { return _isMade.load(); }  // false while a deferred clip's samples wait to be made

    std::vector<int16_t> ToPcm16() const;
    float Peak() const;
    float Rms() const;
    // Samples at full scale: a clip made by a careful generator has none.
    size_t ClippedSamples() const;
    // 16-bit PCM RIFF/WAVE; false (and one log line) when the file cannot be written.
    bool WriteWav(const std::string& path) const;

private:
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);
    std::string _name;
    mutable std::vector<float> _samples;
    mutable std::function<std::vector<float>()> _make;
    mutable std::once_flag _made;
    mutable std::atomic<bool> _isMade{true};
    size_t _frames = 0;
    int _channels;
    int _frequency;
};

}  // namespace gp
