/*
 * Builds clips of interleaved float samples, reads them back, measures them and writes them out as
 * WAV. The factories check the format before they construct anything, and both they and the
 * deferred path pass samples through the same cleaning step. The readers, from conversion to the
 * level meters, go through samples(), so the first of them to touch a deferred clip pays for
 * generating it.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"

namespace gp {

namespace {
bool ValidFormat(const std::string& name, int channels, int frequency) {
    if ((channels == 1 || channels == 2) && frequency > 0) return true;
    Log::Error("Audio clip '" + name + "' has " + std::to_string(channels) + " channels at " +
               std::to_string(frequency) + " Hz; only mono or stereo at a positive rate can play");
    return false;
}

// Shifts the bytes out low first, so the file is little-endian as WAV requires, whatever the
// host's byte order.
void PutU32(std::FILE* f, uint32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void PutU16(std::FILE* f, uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
}  // namespace

// Needs a channel count already checked, since it divides by it. The division reads the member
// _samples because the parameter has been moved from by then, and the parameter channels because
// _channels is initialised after _frames.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : _name(std::move(name)),
      _samples(std::move(samples)),
      _frames(_samples.size() / static_cast<size_t>(channels)),
      _channels(channels),
      _frequency(frequency) {}

namespace {
void Clean(std::vector<float>& samples, size_t size) {
    samples.resize(size);
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}
}  // namespace

AudioClipPtr AudioClip::FromFloat(std::string name, std::vector<float> samples, int channels, int frequency) {
    if (!ValidFormat(name, channels, frequency)) return nullptr;
    // Rounds the size down to whole frames: 7 stereo samples become 6, or 3 frames.
    Clean(samples, samples.size() - samples.size() % static_cast<size_t>(channels));
    return AudioClipPtr(new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

AudioClipPtr AudioClip::Deferred(std::string name, size_t frames, std::function<std::vector<float>()> make,
                                 int channels, int frequency) {
    if (!ValidFormat(name, channels, frequency) || !make) return nullptr;
    auto* clip = new AudioClip(std::move(name), {}, channels, frequency);
    // The constructor derived 0 frames from the empty vector; the promised count replaces it, so
    // length() is right before any sample exists.
    clip->_frames = frames;
    clip->_make = std::move(make);
    clip->_isMade = false;
    return AudioClipPtr(clip);
}

const std::vector<float>& AudioClip::samples() const {
    // Concurrent first readers wait here until one of them has made the samples. If _make throws,
    // the flag stays unset and the next reader tries again. Dropping _make afterwards frees
    // whatever it captured, and _isMade is set last so made() never reports true early.
    std::call_once(_made, [this] {
        if (!_make) return;
        std::vector<float> s = _make();
        Clean(s, _frames * static_cast<size_t>(_channels));
        _samples = std::move(s);
        _make = nullptr;
        _isMade = true;
    });
    return _samples;
}

AudioClipPtr AudioClip::FromPcm16(std::string name, const std::vector<int16_t>& samples, int channels, int frequency) {
    std::vector<float> f(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) f[i] = static_cast<float>(samples[i]) / 32768.0f;
    return FromFloat(std::move(name), std::move(f), channels, frequency);
}

std::vector<int16_t> AudioClip::ToPcm16() const {
    const std::vector<float>& in = samples();
    std::vector<int16_t> out(in.size());
    // Mirrors the 32768 scale of FromPcm16, so 16-bit values survive the round trip. Only full
    // scale needs the upper clamp: 1.0 gives 32768, which does not fit and becomes 32767.
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(in[i] * 32768.0f, -32768.0f, 32767.0f)));
    return out;
}

float AudioClip::Peak() const {
    float peak = 0;
    for (float s : samples()) peak = std::max(peak, std::fabs(s));
    return peak;
}

float AudioClip::Rms() const {
    const std::vector<float>& in = samples();
    if (in.empty()) return 0;
    double sum = 0;
    for (float s : in) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(in.size())));
}

size_t AudioClip::ClippedSamples() const {
    size_t n = 0;
    for (float s : samples()) n += std::fabs(s) >= 0.9999f ? 1 : 0;
    return n;
}

bool AudioClip::WriteWav(const std::string& path) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Log::Error("Cannot write the sound file '" + path + "'");
        return false;
    }
    std::vector<int16_t> pcm = ToPcm16();
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    PutU32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    PutU32(f, 16);
    PutU16(f, 1);  // PCM
    PutU16(f, static_cast<uint16_t>(_channels));
    PutU32(f, static_cast<uint32_t>(_frequency));
    PutU32(f, static_cast<uint32_t>(_frequency * _channels * 2));
    PutU16(f, static_cast<uint16_t>(_channels * 2));
    PutU16(f, 16);
    std::fwrite("data", 1, 4, f);
    PutU32(f, dataBytes);
    for (int16_t s : pcm) PutU16(f, static_cast<uint16_t>(s));
    bool ok = std::ferror(f) == 0;
    // Buffered bytes may reach the disk only on closing, so fclose can fail too; it stands first
    // so that the file is closed even after a write error.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) Log::Error("Cannot write the sound file '" + path + "'");
    return ok;
}

}  // namespace gp
