// The preferences: whatever the bytes, loading keeps going, and a saved
// file loads back the same.
#include "FuzzTarget.h"
#include "platform/storage/PrefStore.h"

GULPORA_FUZZ_TARGET(prefs)(const uint8_t* data, size_t size) {
    gp::fuzz::Quiet();
    const std::string dir = gp::fuzz::ScratchDir();
    const std::string path = dir + "/" + gp::PrefStore::kFileName;
    gp::fuzz::WriteFile(path, data, size);
    // Stays empty when Save reports failure, which skips the round trip below.
    std::string written;
    {
        gp::PrefStore prefs(path);
        for (const char* key : {"CurrentDay", "LastDay", "Language", "Sound", "Vibration", "fuzz"}) {
            (void)prefs.GetInt(key);
            (void)prefs.GetFloat(key);
            (void)prefs.GetString(key);
        }
        if (prefs.Save()) written = gp::fuzz::ReadFile(path);
    }
    if (!written.empty()) {
        // Clears whatever the first load left in the folder, so the second store starts from the
        // saved bytes alone.
        gp::fuzz::EmptyDir(dir);
        gp::fuzz::WriteFile(path, reinterpret_cast<const uint8_t*>(written.data()), written.size());
        {
            gp::PrefStore again(path);
            again.Save();
        }
        // The first save may differ from the fuzzed input; only the second save has to match the
        // first, byte for byte.
        if (gp::fuzz::ReadFile(path) != written) gp::fuzz::Fail("saved preferences do not load back the same");
    }
    // Leaves nothing behind that could affect the next input in the same process.
    gp::fuzz::EmptyDir(dir);
    return 0;
}
