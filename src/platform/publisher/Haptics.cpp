/*
 * Routes static haptics calls to the instance registered in current, and from there to the
 * callbacks set on it, with a log line as the fallback.
 */
#include "platform/publisher/Haptics.h"

#include "platform/core/Log.h"

namespace gp {

Haptics* Haptics::current = nullptr;

Haptics::Haptics() { current = this; }

Haptics::~Haptics() {
    if (current == this) current = nullptr;
}

const char* Haptics::PresetName(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::LightImpact: return "LightImpact";
        case HapticPreset::MediumImpact: return "MediumImpact";
        case HapticPreset::HeavyImpact: return "HeavyImpact";
        case HapticPreset::Success: return "Success";
        case HapticPreset::Failure: return "Failure";
    }
    return "Unknown";
}

void Haptics::Play(HapticPreset preset) {
    if (!IsEnabled()) return;
    // A missing callback and one that returns false both fall through to the log line below.
    if (current && current->rumble && current->rumble(preset)) return;
    Log::Info(std::string("Haptics: ") + PresetName(preset));
}

void Haptics::Stop() {
    if (current && current->stopRumble) current->stopRumble();
}

void Haptics::SetEnabled(bool enabled) {
    // Without an instance the setting is dropped, and IsEnabled goes on answering true.
    if (current) current->_enabled = enabled;
}

bool Haptics::IsEnabled() { return current ? current->_enabled : true; }

}  // namespace gp
