// The save file: whatever the bytes, loading keeps going, and what the store
// writes back it reads back the same.
#include "FuzzTarget.h"
#include "platform/storage/SaveFile.h"

GULPORA_FUZZ_TARGET(save)(const uint8_t* data, size_t size) {
    gp::fuzz::Quiet();
    const std::string dir = gp::fuzz::ScratchDir();
    const std::string path = dir + "/" + gp::SaveFile::kFileName;
    gp::fuzz::WriteFile(path, data, size);
    // Filled only if the flush reports a write; left empty, it skips the comparison.
    std::string written;
    {
        gp::SaveFile save(path);
        // The keys come from the bytes just loaded, so each value that survived loading is read
        // through the getter for its own type.
        for (const std::string& key : save.Keys()) {
            switch (*save.TypeOf(key)) {
                case gp::SaveType::Int:
                    (void)save.GetInt(key);
                    break;
                case gp::SaveType::Bool:
                    (void)save.GetBool(key);
                    break;
                case gp::SaveType::Long:
                    (void)save.GetLong(key);
                    break;
                case gp::SaveType::Double:
                    (void)save.GetDouble(key);
                    break;
                case gp::SaveType::String:
                    (void)save.GetString(key);
                    break;
                case gp::SaveType::Date:
                    (void)save.GetDate(key);
                    break;
                case gp::SaveType::Ints:
                    (void)save.GetInts(key);
                    break;
                case gp::SaveType::Image:
                    (void)save.GetImage(key);
                    break;
            }
            (void)save.GetLong(key);  // the wrong type answers as missing, never throws
        }
        save.SetInt("fuzz", 1);  // forces a write of everything that loaded
        if (save.FlushIfDirty()) written = gp::fuzz::ReadFile(path);
    }
    if (!written.empty()) {
        // The second store must see only the bytes the first one wrote, not copies set aside while
        // loading the fuzzed input.
        gp::fuzz::EmptyDir(dir);
        gp::fuzz::WriteFile(path, reinterpret_cast<const uint8_t*>(written.data()), written.size());
        {
            gp::SaveFile again(path);
            // The file already holds fuzz = 1, so setting 1 alone would change nothing. Going
            // through 2 makes a real change, and ending on 1 brings the contents back to what was
            // written, so both files can be compared byte for byte.
            again.SetInt("fuzz", 2);
            again.SetInt("fuzz", 1);
            again.FlushIfDirty();
        }
        // The fuzzed input is not part of this check, as loading may drop or rewrite parts of it.
        if (gp::fuzz::ReadFile(path) != written) gp::fuzz::Fail("a saved file does not load back the same");
    }
    // The folder is shared by all inputs of this process, so it is emptied before the next one.
    gp::fuzz::EmptyDir(dir);
    return 0;
}
