/*
 * Keeps the consent-region flag and the open state of the settings screen; showing it only sets
 * that state and logs.
 */
#include "platform/publisher/Privacy.h"

#include "platform/core/Log.h"

namespace gp {

Privacy* Privacy::current = nullptr;

Privacy::Privacy(bool consentRegion) : _consentRegion(consentRegion) { current = this; }

Privacy::~Privacy() {
    if (current == this) current = nullptr;
}

void Privacy::ShowPrivacySettings() {
    _screenOpen = true;
    Log::Info("Privacy settings screen opened");
}

}  // namespace gp
