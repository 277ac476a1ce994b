#include "services/SavedCounter.h"

#include <set>

#include "platform/core/Log.h"
#include "platform/core/Saturate.h"
#include "platform/core/StaticReset.h"
#include "services/SaveManager.h"

namespace gp::SavedCounter {

namespace {
// Keys already reported this launch: a count read every frame warns once.
std::set<std::string> g_reported;
GP_ON_SHUTDOWN({ g_reported.clear(); });
}  // namespace

int32_t Load(const std::string& key) {
    const int32_t v = SaveManager::LoadInt(key, 0);
    if (v >= 0) return v;
    if (g_reported.insert(key).second)
        Log::Warning("\"" + key + "\" holds " + std::to_string(v) + ", below zero; counting from 0");
    return 0;
}

int32_t Bump(const std::string& key) {
    const int32_t c = Sat::Increment(Load(key));
    SaveManager::SaveInt(key, c);
    return c;
}

}  // namespace gp::SavedCounter
