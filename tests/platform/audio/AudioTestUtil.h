#pragma once
// Small helpers shared by the audio tests: clips of known content and
// measurements of rendered samples.
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

namespace gp::test {

// A mono clip holding `level` for `seconds`: mixed output equals level × gains.
inline AudioClipPtr ConstantClip(const std::string& name, float seconds, float level = 0.5f) {
    return AudioClip::FromFloat(name, std::vector<float>(static_cast<size_t>(std::lround(seconds * 44100)), level));
}

// `frames` stereo frames straight from the mixer.
inline std::vector<float> MixFrames(AudioDevice& device, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * AudioDevice::kChannels);
    device.Mix(out.data(), frames);
    return out;
}

inline float PeakOf(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

// Sign changes per second of a mono signal: rises with its pitch.
inline float CrossingRate(const std::vector<float>& s, size_t from, size_t to, int rate = 44100) {
    int n = 0;
    for (size_t i = from + 1; i < to && i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
    return static_cast<float>(n) * static_cast<float>(rate) / static_cast<float>(to - from);
}

}  // namespace gp::test
