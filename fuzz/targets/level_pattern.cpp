// A level pattern, read by the level manager's loader from the content overlay.
#include "FuzzTarget.h"
#include "platform/core/Assets.h"
#include "session/LevelManager.h"

GULPORA_FUZZ_TARGET(level_pattern)(const uint8_t* data, size_t size) {
    gp::fuzz::Quiet();
    static const bool overlaid = [] {
        gp::Assets::SetOverlay(gp::fuzz::ScratchDir());
        return true;
    }();
    (void)overlaid;
    gp::fuzz::WriteFile(gp::fuzz::ScratchDir() + "/levels/fuzz.json", data, size);
    gp::LevelData level;
    gp::LevelManager::LoadLevelData("fuzz.json", level);
    return 0;
}
