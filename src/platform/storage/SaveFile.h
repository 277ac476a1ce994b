#pragma once
// The save-file library: typed entries under string keys, all in save.json.
// A key's type is whatever was last written to it; a typed getter on a key
// of another type answers as if the key were missing.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/storage/DateTime.h"
#include "platform/storage/StoreFile.h"

namespace gp {

// A stored picture: width × height pixels, 4 bytes (RGBA8) each, rows in order.
struct ImageData {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;

    bool Consistent() const;
    bool operator==(const ImageData&) const = default;
};

// The order matches SaveValue's alternatives.
enum class SaveType { Int, Bool, Long, Double, String, Date, Ints, Image };

// The name of the type in the file ("int", "bool", …).
const char* SaveTypeName(SaveType type);

class SaveFile {
public:
    static constexpr const char* kFileName = "save.json";
    static constexpr const char* kFormat = "gulpora-save";
    // Bigger pictures are refused: a cap on what one entry may cost to load.
    static constexpr int32_t kMaxImageSide = 8192;

    // The save file of the running game; set by the constructor, cleared by
    // the destructor.
    static SaveFile* current;

    // Loads path. A missing file is a fresh install. A file that cannot be
    // used at all is moved aside and the store starts empty; bad entries are
    // dropped, the good ones kept, and a copy of the file is kept aside.
    explicit SaveFile(std::string path);
    // Flushes what is still unwritten.
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    bool Has(const std::string& key) const;
    std::optional<SaveType> TypeOf(const std::string& key) const;
    size_t Count() const { return _entries.size(); }
    // Every key, in sorted order.
    std::vector<std::string> Keys() const;

    std::optional<int32_t> GetInt(const std::string& key) const;
    std::optional<bool> GetBool(const std::string& key) const;
    std::optional<int64_t> GetLong(const std::string& key) const;
    std::optional<double> GetDouble(const std::string& key) const;
    std::optional<std::string> GetString(const std::string& key) const;
    std::optional<DateTime> GetDate(const std::string& key) const;
    std::optional<std::vector<int32_t>> GetInts(const std::string& key) const;
    std::optional<ImageData> GetImage(const std::string& key) const;

    void SetInt(const std::string& key, int32_t value);
    void SetBool(const std::string& key, bool value);
    void SetLong(const std::string& key, int64_t value);
    void SetDouble(const std::string& key, double value);
    void SetString(const std::string& key, const std::string& value);
    void SetDate(const std::string& key, DateTime value);
    void SetInts(const std::string& key, const std::vector<int32_t>& value);
    // False (and logged) for a picture whose pixels do not match its size;
    // the entry is left as it was.
    bool SetImage(const std::string& key, const ImageData& value);

    // Gives key's entry the type when nothing is lost: "83585" <-> 83585
    // (only the plain decimal spelling), an int to a long or a double, a long
    // or a whole double that fits to an int or a long. True when key now
    // holds type (or is missing: nothing to convert).
    bool ConvertTo(const std::string& key, SaveType type);
    // Moves key's entry to a free key named after it and its type
    // ("level.kept-string", then "level.kept-string-2", …) and returns that
    // name; nullopt when key is missing.
    std::optional<std::string> KeepAside(const std::string& key);

    void Delete(const std::string& key);
    void Clear();

    // The end-of-frame flush: writes only when something changed. True when
    // the file holds everything; on failure the data stays in memory.
    bool FlushIfDirty();
    // FlushIfDirty for every frame: after a failed write it waits a growing
    // number of calls (1, 2, 4 … 256) before trying again.
    bool FlushWhenDue();
    bool Dirty() const { return _dirty; }
    const std::string& Path() const { return _file.Path(); }
    const std::string& AsidePath() const { return _file.AsidePath(); }

    // Counts save files opened in this process; lets callers tell one game
    // from the next (an address can be reused, this number is not).
    uint64_t Serial() const { return _serial; }
    static uint64_t LatestSerial();

private:
    using Value = std::variant<int32_t, bool, int64_t, double, std::string, DateTime, std::vector<int32_t>,
                               ImageData>;
    template <class T>
    std::optional<T> Get(const std::string& key) const;
    void Put(const std::string& key, Value value);
    void Load();
    std::string Serialize() const;

    StoreFile _file;
    std::map<std::string, Value> _entries;
    bool _dirty = false;
    uint64_t _serial;
};

}  // namespace gp
