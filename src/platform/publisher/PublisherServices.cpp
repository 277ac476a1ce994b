/*
 * Counts unscaled time up to a configured delay, then flips to ready for good and raises OnReady
 * once. Update drives this, and without calls to it the services stay unready whatever the delay.
 */
#include "platform/publisher/PublisherServices.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/core/Log.h"

namespace gp {

PublisherServices* PublisherServices::current = nullptr;

PublisherServices::PublisherServices(std::optional<float> readyAfter) : _readyAfter(readyAfter) {
    // Written as a negated >= so that NaN, which fails every comparison, is caught along with
    // negatives. nullopt skips the check and keeps meaning never.
    if (_readyAfter && !(*_readyAfter >= 0.0f && std::isfinite(*_readyAfter))) {
        Log::Warning("Publisher services: readiness delay must be a number of seconds >= 0; using 0");
        _readyAfter = 0.0f;
    }
    current = this;
}

PublisherServices::~PublisherServices() {
    if (current == this) current = nullptr;
}

void PublisherServices::Update(float unscaledDt) {
    if (_ready || !_readyAfter) return;
    // A NaN or infinite step would spoil the sum for good, so it adds nothing.
    if (unscaledDt > 0.0f && std::isfinite(unscaledDt)) _elapsed += unscaledDt;
    if (_elapsed < *_readyAfter) return;
    // Set before the handlers run, so they see IsReady() as true and a nested Update cannot raise
    // the event again.
    _ready = true;
    Log::Info("Publisher services ready");
    OnReady.Invoke();
}

bool PublisherServices::ParseReadyAfter(const std::string& text, std::optional<float>& out) {
    if (text == "never") {
        out = std::nullopt;
        return true;
    }
    // strtod alone would also take spaces, signs, "inf" and hex.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.')) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(begin, &end);
    // The end check refuses trailing text such as "5s" and a lone ".", where nothing is parsed;
    // errno catches values out of range for a double.
    if (errno != 0 || end != begin + text.size() || !std::isfinite(v) || v < 0.0) return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace gp
