#pragma once
// The haptics library: preset patterns, a global switch and stop. Rumbles a
// gamepad when the window backend hands one over; otherwise each pattern is a
// log line.
#include <functional>
#include <string>

namespace gp {

enum class HapticPreset { LightImpact, MediumImpact, HeavyImpact, Success, Failure };

class Haptics {
public:
    // The haptics of the running game; null between games.
    static Haptics* current;

    Haptics();
    ~Haptics();
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    // Through the running game's instance; without one, logged only.
    static void Play(HapticPreset preset);
    static void Stop();
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    static const char* PresetName(HapticPreset preset);

    // Set by the window backend: plays the preset on a pad, false when no pad
    // is connected.
    std::function<bool(HapticPreset)> rumble;
    std::function<void()> stopRumble;

private:
    bool _enabled = true;
};

}  // namespace gp
