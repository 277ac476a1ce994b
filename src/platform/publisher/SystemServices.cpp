/*
 * Stands in for two platform calls by logging them, with no state kept.
 */
#include "platform/publisher/SystemServices.h"

#include "platform/core/Log.h"

namespace gp {

void SystemServices::RequestStoreReview() { Log::Info("Store rating prompt requested (stand-in: nothing opened)"); }

void SystemServices::OpenURL(const std::string& url) {
    // Control characters would forge extra log lines.
    std::string shown;
    // Without the cast, bytes of 0x80 and above would be negative where char is signed, and UTF-8
    // text would turn into question marks.
    for (char c : url) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    Log::Info("OpenURL \"" + shown + "\" (stand-in: no browser opened)");
}

}  // namespace gp
