#include "services/SaveManager.h"

#include <set>

#include "platform/core/Log.h"
#include "platform/storage/PrefStore.h"

namespace gp {
namespace {

// Log-once bookkeeping, the facade's only state: each message once per game.
struct Warned {
    uint64_t serial = 0;
    std::set<std::string> messages;
};

Warned& WarnedFor(uint64_t serial) {
    static Warned w;
    if (w.serial != serial) w = Warned{serial, {}};
    return w;
}

void WarnOnce(const std::string& message) {
    const uint64_t serial = SaveFile::current ? SaveFile::current->Serial() : SaveFile::LatestSerial();
    if (WarnedFor(serial).messages.insert(message).second) Log::Warning(message);
}

SaveFile* Store(const std::string& key) {
    if (SaveFile::current) return SaveFile::current;
    // Before any store opens, or after it closed: the game goes on with defaults.
    if (WarnedFor(SaveFile::LatestSerial()).messages.insert("no store").second)
        Log::Error("SaveManager: no save file is open; \"" + key +
                   "\" and later keys read their defaults and writes are lost");
    return nullptr;
}

// Loading a key that holds another type answers the default; say so once,
// since it is a caller's mistake that would otherwise go unseen.
template <class T>
T Pick(const SaveFile& save, const std::string& key, const std::optional<T>& value, SaveType wanted,
       const T& defaultValue) {
    if (value) return *value;
    if (const std::optional<SaveType> held = save.TypeOf(key))
        WarnOnce("SaveManager: \"" + key + "\" holds a " + SaveTypeName(*held) + ", read as a " +
                          SaveTypeName(wanted) + "; using the default");
    return defaultValue;
}

// Moves a value an older install left in the preference store into the save
// file. A value of another type stays where it is rather than being lost.
void Migrate(SaveFile& save, const std::string& key, SaveType type) {
    PrefStore* prefs = PrefStore::current;
    if (!prefs || !prefs->HasKey(key)) return;
    if (type == SaveType::Int && prefs->HoldsInt(key)) {
        save.SetInt(key, prefs->GetInt(key));
    } else if (type == SaveType::String && prefs->HoldsString(key)) {
        save.SetString(key, prefs->GetString(key));
    } else {
        WarnOnce("SaveManager: preference \"" + key + "\" is not a " + SaveTypeName(type) +
                          "; left in the preference store");
        return;
    }
    // The save file goes to disk first, so no crash between the two flushes
    // can leave the value in neither file.
    save.FlushIfDirty();
    prefs->DeleteKey(key);
}

}  // namespace

bool SaveManager::KeyExists(const std::string& key) {
    if (SaveFile::current && SaveFile::current->Has(key)) return true;
    return PrefStore::current && PrefStore::current->HasKey(key);
}

int32_t SaveManager::LoadInt(const std::string& key, int32_t defaultValue) {
    SaveFile* save = Store(key);
    if (!save) return defaultValue;
    Migrate(*save, key, SaveType::Int);
    return Pick(*save, key, save->GetInt(key), SaveType::Int, defaultValue);
}

int32_t SaveManager::LoadInt(const std::string& key) { return LoadInt(key, 0); }

std::string SaveManager::LoadString(const std::string& key, const std::string& defaultValue) {
    SaveFile* save = Store(key);
    if (!save) return defaultValue;
    Migrate(*save, key, SaveType::String);
    return Pick(*save, key, save->GetString(key), SaveType::String, defaultValue);
}

bool SaveManager::LoadBool(const std::string& key, bool defaultValue) {
    SaveFile* save = Store(key);
    return save ? Pick(*save, key, save->GetBool(key), SaveType::Bool, defaultValue) : defaultValue;
}

bool SaveManager::LoadBool(const std::string& key) { return LoadBool(key, false); }

int64_t SaveManager::LoadLong(const std::string& key, int64_t defaultValue) {
    SaveFile* save = Store(key);
    return save ? Pick(*save, key, save->GetLong(key), SaveType::Long, defaultValue) : defaultValue;
}

double SaveManager::LoadDouble(const std::string& key) {
    SaveFile* save = Store(key);
    return save ? Pick(*save, key, save->GetDouble(key), SaveType::Double, 0.0) : 0.0;
}

DateTime SaveManager::LoadDate(const std::string& key) {
    SaveFile* save = Store(key);
    const DateTime now = WallClock::UtcNow();
    return save ? Pick(*save, key, save->GetDate(key), SaveType::Date, now) : now;
}

std::vector<int32_t> SaveManager::LoadList(const std::string& key, const std::vector<int32_t>&) {
    return LoadList(key);
}

std::vector<int32_t> SaveManager::LoadList(const std::string& key) {
    SaveFile* save = Store(key);
    return save ? Pick(*save, key, save->GetInts(key), SaveType::Ints, std::vector<int32_t>{})
                : std::vector<int32_t>{};
}

ImageData SaveManager::LoadImage(const std::string& key) {
    SaveFile* save = Store(key);
    if (!save) return {};
    std::optional<ImageData> img = save->GetImage(key);
    if (img) return std::move(*img);
    if (!save->Has(key)) WarnOnce("SaveManager: no image saved under \"" + key + "\"; using an empty one");
    return Pick(*save, key, img, SaveType::Image, ImageData{});
}

void SaveManager::SaveInt(const std::string& key, int32_t value) {
    if (SaveFile* save = Store(key)) save->SetInt(key, value);
}
void SaveManager::SaveBool(const std::string& key, bool value) {
    if (SaveFile* save = Store(key)) save->SetBool(key, value);
}
void SaveManager::SaveLong(const std::string& key, int64_t value) {
    if (SaveFile* save = Store(key)) save->SetLong(key, value);
}
void SaveManager::SaveDouble(const std::string& key, double value) {
    if (SaveFile* save = Store(key)) save->SetDouble(key, value);
}
void SaveManager::SaveString(const std::string& key, const std::string& value) {
    if (SaveFile* save = Store(key)) save->SetString(key, value);
}
void SaveManager::SaveDate(const std::string& key, DateTime value) {
    if (SaveFile* save = Store(key)) save->SetDate(key, value);
}
void SaveManager::SaveList(const std::string& key, const std::vector<int32_t>& unlockedcones) {
    if (SaveFile* save = Store(key)) save->SetInts(key, unlockedcones);
}
void SaveManager::SaveImage(const std::string& key, const ImageData& value) {
    if (SaveFile* save = Store(key)) save->SetImage(key, value);
}

void SaveManager::DeleteKey(const std::string& key) {
    if (SaveFile* save = Store(key)) save->Delete(key);
}

}  // namespace gp
