#pragma once
// Every persisted value of the game goes through here: typed loads with a
// default, typed saves, an existence test and a delete, over the save file of
// the running game. Values an older install kept in the preference store are
// moved into the save file by the first int or string read of their key.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/DateTime.h"
#include "platform/storage/SaveFile.h"

namespace gp {

class SaveManager {
public:
    SaveManager() = delete;

    // In the save file, or else in the preference store.
    static bool KeyExists(const std::string& key);

    static int32_t LoadInt(const std::string& key, int32_t defaultValue);
    static int32_t LoadInt(const std::string& key);
    static std::string LoadString(const std::string& key, const std::string& defaultValue);
    static bool LoadBool(const std::string& key, bool defaultValue);
    static bool LoadBool(const std::string& key);
    static int64_t LoadLong(const std::string& key, int64_t defaultValue);
    static double LoadDouble(const std::string& key);
    // The current UTC time when the key is missing.
    static DateTime LoadDate(const std::string& key);
    // A new empty list when the key is missing; defaultValue is never returned.
    static std::vector<int32_t> LoadList(const std::string& key, const std::vector<int32_t>& defaultValue);
    static std::vector<int32_t> LoadList(const std::string& key);
    // An empty 0×0 image when the key is missing.
    static ImageData LoadImage(const std::string& key);

    static void SaveInt(const std::string& key, int32_t value);
    static void SaveBool(const std::string& key, bool value);
    static void SaveLong(const std::string& key, int64_t value);
    static void SaveDouble(const std::string& key, double value);
    static void SaveString(const std::string& key, const std::string& value);
    static void SaveDate(const std::string& key, DateTime value);
    static void SaveList(const std::string& key, const std::vector<int32_t>& unlockedcones);
    static void SaveImage(const std::string& key, const ImageData& value);

    // Only the save file's entry; the preference store is left alone.
    static void DeleteKey(const std::string& key);
};

}  // namespace gp
