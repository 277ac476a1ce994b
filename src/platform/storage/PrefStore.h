#pragma once
// The engine's small preference store: ints, floats and strings under string
// keys, kept in prefs.json. A key holds one value; writing another type
// replaces it, and reading it as the wrong type gives the default.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "platform/storage/StoreFile.h"

namespace gp {

class PrefStore {
public:
    static constexpr const char* kFileName = "prefs.json";
    static constexpr const char* kFormat = "gulpora-prefs";

    // The store of the running game; set by the constructor, cleared by the
    // destructor.
    static PrefStore* current;

    // Loads path; a missing file is a fresh install, a bad one is kept aside.
    explicit PrefStore(std::string path);
    // Flushes what is still unwritten.
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    bool HasKey(const std::string& key) const;
    int32_t GetInt(const std::string& key, int32_t def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    bool HoldsInt(const std::string& key) const;
    bool HoldsString(const std::string& key) const;

    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes now; true when the file holds everything.
    bool Save();
    // The end-of-frame flush: writes only when something changed.
    bool FlushIfDirty();
    // FlushIfDirty for every frame, with a back-off after a failed write.
    bool FlushWhenDue();
    bool Dirty() const { return _dirty; }
    const std::string& Path() const { return _file.Path(); }
    const std::string& AsidePath() const { return _file.AsidePath(); }

private:
    using Value = std::variant<int32_t, float, std::string>;
    void Load();
    void Put(const std::string& key, Value value);
    std::string Serialize() const;

    StoreFile _file;
    std::map<std::string, Value> _values;
    bool _dirty = false;
};

}  // namespace gp
