/*
 * Static front for the game's persisted values, holding no values itself. Each typed load or save
 * asks Store for the open save file, then runs Reconcile so that an entry of another type is
 * converted or set aside before the key is used. Int and string loads first run Migrate, which
 * pulls an older value out of the preference store. With no save file open, loads return their
 * defaults and saves do nothing. The only state kept here is the set of messages already logged,
 * tied to the serial of a save file.
 */
#include "services/SaveManager.h"

#include <set>

#include "platform/core/Log.h"
#include "platform/storage/PrefStore.h"
#include "platform/storage/SafeFile.h"

namespace gp {
namespace {

// Log-once bookkeeping, the facade's only state: each message once per game.
struct Warned {
    uint64_t serial = 0;
    std::set<std::string> messages;
};

// Only one serial's messages are held. A call with another serial replaces the whole record, so a
// new game can log the same texts again.
Warned& WarnedFor(uint64_t serial) {
    static Warned w;
    if (w.serial != serial) w = Warned{serial, {}};
    return w;
}

// The full text is what is compared, so one key misused as two different types gives two lines.
// With no file open, the latest serial stands in for the current one.
void WarnOnce(const std::string& message) {
    const uint64_t serial = SaveFile::current ? SaveFile::current->Serial() : SaveFile::LatestSerial();
    if (WarnedFor(serial).messages.insert(message).second) Log::Warning(message);
}

SaveFile* Store(const std::string& key) {
    // Null tells the caller to fall back: loads return the default, saves skip the write. The
    // fixed entry "no store" is shared by all keys, so only the first key asked for is named in
    // the log.
    if (SaveFile::current) return SaveFile::current;
    // Before any store opens, or after it closed: the game goes on with defaults.
    if (WarnedFor(SaveFile::LatestSerial()).messages.insert("no store").second)
        Log::Error("SaveManager: no save file is open; " + safefile::Quoted(key) +
                   " and later keys read their defaults and writes are lost");
    return nullptr;
}

// A key that holds another type than the one read or written: the value is
// converted when nothing is lost, and otherwise moved to a key of its own so
// the progress in it survives; either way one line says so.
void Reconcile(SaveFile& save, const std::string& key, SaveType wanted) {
    const std::optional<SaveType> held = save.TypeOf(key);
    // A key with no entry, or one already of the wanted type, needs nothing.
    if (!held || *held == wanted) return;
    auto article = [](SaveType t) { return std::string(SaveTypeName(t)[0] == 'i' ? "an " : "a ") + SaveTypeName(t); };
    const std::string what =
        "SaveManager: " + safefile::Quoted(key) + " holds " + article(*held) + ", used as " + article(wanted);
    // Conversion is tried first because it leaves the value under its own key. Setting it aside is
    // the second choice, after which the load finds the key empty and gives its default.
    if (save.ConvertTo(key, wanted)) {
        WarnOnce(what + "; converted it");
        return;
    }
    if (const std::optional<std::string> aside = save.KeepAside(key))
        Log::Warning(what + "; kept it as " + safefile::Quoted(*aside) + " and started the key afresh");
}

// Moves a value an older install left in the preference store into the save
// file. A value of another type stays where it is rather than being lost.
void Migrate(SaveFile& save, const std::string& key, SaveType type) {
    // After a successful move the preference is deleted, so later loads of the key return at the
    // next check and cost one lookup.
    PrefStore* prefs = PrefStore::current;
    if (!prefs || !prefs->HasKey(key)) return;
    if (type == SaveType::Int && prefs->HoldsInt(key)) {
        save.SetInt(key, prefs->GetInt(key));
    } else if (type == SaveType::String && prefs->HoldsString(key)) {
        save.SetString(key, prefs->GetString(key));
    } else {
        // The preference stays in place, so every later load of this type meets it again; logging
        // once keeps that from repeating.
        WarnOnce("SaveManager: preference " + safefile::Quoted(key) + " is not a " + SaveTypeName(type) +
                 "; left in the preference store");
        return;
    }
    // The save file goes to disk first, so no crash between the two flushes
    // can leave the value in neither file.
    save.FlushIfDirty();
    prefs->DeleteKey(key);
}

}  // namespace

// Asks both stores directly instead of through Store, so a test made before a save file opens logs
// no error. The type is not looked at.
bool SaveManager::KeyExists(const std::string& key) {
    if (SaveFile::current && SaveFile::current->Has(key)) return true;
    return PrefStore::current && PrefStore::current->HasKey(key);
}

int32_t SaveManager::LoadInt(const std::string& key, int32_t defaultValue) {
    SaveFile* save = Store(key);
    if (!save) return defaultValue;
    // Migration comes before the type check and the read, so a value just moved in is the one
    // returned by this same call.
    Migrate(*save, key, SaveType::Int);
    Reconcile(*save, key, SaveType::Int);
    return save->GetInt(key).value_or(defaultValue);
}

int32_t SaveManager::LoadInt(const std::string& key) { return LoadInt(key, 0); }

std::string SaveManager::LoadString(const std::string& key, const std::string& defaultValue) {
    SaveFile* save = Store(key);
    if (!save) return defaultValue;
    Migrate(*save, key, SaveType::String);
    Reconcile(*save, key, SaveType::String);
    return save->GetString(key).value_or(defaultValue);
}

// This load and the ones below other than LoadString do not call Migrate. A key that lives only in
// the preference store gives the default here, even though KeyExists answers true for it.
bool SaveManager::LoadBool(const std::string& key, bool defaultValue) {
    SaveFile* save = Store(key);
    if (!save) return defaultValue;
    Reconcile(*save, key, SaveType::Bool);
    return save->GetBool(key).value_or(defaultValue);
}

bool SaveManager::LoadBool(const std::string& key) { return LoadBool(key, false); }

int64_t SaveManager::LoadLong(const std::string& key, int64_t defaultValue) {
    SaveFile* save = Store(key);
    if (!save) return defaultValue;
    Reconcile(*save, key, SaveType::Long);
    return save->GetLong(key).value_or(defaultValue);
}

double SaveManager::LoadDouble(const std::string& key) {
    SaveFile* save = Store(key);
    if (!save) return 0.0;
    Reconcile(*save, key, SaveType::Double);
    return save->GetDouble(key).value_or(0.0);
}

DateTime SaveManager::LoadDate(const std::string& key) {
    SaveFile* save = Store(key);
    // Read once, before the null check, so both fallbacks below use the same instant.
    const DateTime now = WallClock::UtcNow();
    if (!save) return now;
    Reconcile(*save, key, SaveType::Date);
    return save->GetDate(key).value_or(now);
}

// The default is unnamed because it is ignored; a missing key gives an empty list.
std::vector<int32_t> SaveManager::LoadList(const std::string& key, const std::vector<int32_t>&) {
    return LoadList(key);
}

std::vector<int32_t> SaveManager::LoadList(const std::string& key) {
    SaveFile* save = Store(key);
    if (!save) return {};
    Reconcile(*save, key, SaveType::Ints);
    return save->GetInts(key).value_or(std::vector<int32_t>{});
}

ImageData SaveManager::LoadImage(const std::string& key) {
    SaveFile* save = Store(key);
    if (!save) return {};
    Reconcile(*save, key, SaveType::Image);
    std::optional<ImageData> img = save->GetImage(key);
    // Moves the image out of the local optional, so its contents need not be copied.
    if (img) return std::move(*img);
    WarnOnce("SaveManager: no image saved under " + safefile::Quoted(key) + "; using an empty one");
    return {};
}

// The saves share one pattern: the type check runs before the write, so an old value of another
// type is converted or set aside first instead of being overwritten unseen. They leave the
// preference store alone.
void SaveManager::SaveInt(const std::string& key, int32_t value) {
    if (SaveFile* save = Store(key)) {
        Reconcile(*save, key, SaveType::Int);
        save->SetInt(key, value);
    }
}
void SaveManager::SaveBool(const std::string& key, bool value) {
    if (SaveFile* save = Store(key)) {
        Reconcile(*save, key, SaveType::Bool);
        save->SetBool(key, value);
    }
}
void SaveManager::SaveLong(const std::string& key, int64_t value) {
    if (SaveFile* save = Store(key)) {
        Reconcile(*save, key, SaveType::Long);
        save->SetLong(key, value);
    }
}
void SaveManager::SaveDouble(const std::string& key, double value) {
    if (SaveFile* save = Store(key)) {
        Reconcile(*save, key, SaveType::Double);
        save->SetDouble(key, value);
    }
}
void SaveManager::SaveString(const std::string& key, const std::string& value) {
    if (SaveFile* save = Store(key)) {
        Reconcile(*save, key, SaveType::String);
        save->SetString(key, value);
    }
}
void SaveManager::SaveDate(const std::string& key, DateTime value) {
    if (SaveFile* save = Store(key)) {
        Reconcile(*save, key, SaveType::Date);
        save->SetDate(key, value);
    }
}
void SaveManager::SaveList(const std::string& key, const std::vector<int32_t>& unlockedcones) {
    if (SaveFile* save = Store(key)) {
        Reconcile(*save, key, SaveType::Ints);
        save->SetInts(key, unlockedcones);
    }
}
void SaveManager::SaveImage(const std::string& key, const ImageData& value) {
    if (SaveFile* save = Store(key)) {
        Reconcile(*save, key, SaveType::Image);
        save->SetImage(key, value);
    }
}

void SaveManager::DeleteKey(const std::string& key) {
    // No type check is needed, since the entry goes whatever type it holds.
    if (SaveFile* save = Store(key)) save->Delete(key);
}

}  // namespace gp
