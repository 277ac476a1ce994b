#include "services/SavedCounter.h"

#include <limits>

#include "platform/core/Saturate.h"
#include "services/SaveManager.h"

namespace gp::SavedCounter {

int32_t Load(const std::string& key) {
    return Sat::Clamp<int32_t>(SaveManager::LoadInt(key, 0), 0, std::numeric_limits<int32_t>::max(),
                               "\"" + key + "\"");
}

int32_t Bump(const std::string& key) {
    const int32_t c = Sat::Increment(Load(key));
    SaveManager::SaveInt(key, c);
    return c;
}

}  // namespace gp::SavedCounter
