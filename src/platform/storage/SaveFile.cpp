/*
 * Holds typed entries under string keys in memory and converts them to and from a JSON document,
 * in which an entry is an object with its type name and value. The constructor loads the file;
 * after that reads come from the map, and changes only mark it dirty until a flush serializes the
 * whole map and hands it to StoreFile. An entry's type is the index of its variant alternative,
 * and that number ties together the type names, SaveType, decoding and encoding, so they must
 * change together. A damaged document is rejected whole, a damaged entry alone.
 */
#include "platform/storage/SaveFile.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/storage/SafeFile.h"
#include "platform/storage/StoreJson.h"

namespace gp {

using nlohmann::json;
using storejson::Document;

// Does not own the object. The newest instance takes it over, and a destructor clears it only if
// it still points at that instance, so destroying an older file leaves the newer one current.
SaveFile* SaveFile::current = nullptr;

namespace {
// Handed out by reference so that the constructor can count up and LatestSerial can read the same
// number. The first file gets 1, so 0 means none has been opened yet.
uint64_t& SerialCounter() {
    static uint64_t n = 0;
    return n;
}
}  // namespace

uint64_t SaveFile::LatestSerial() { return SerialCounter(); }

namespace {

// A name's position is both the variant index and the SaveType value, and the names are written
// into the file. Reordering or renaming them would change how existing files are read.
const char* const kTypeNames[] = {"int", "bool", "long", "double", "string", "date", "ints", "image"};

// The range test comes first, so a negative side never reaches the unsigned casts. A 2×3 image
// needs 2 * 3 * 4 = 24 bytes; a side of 0 passes with an empty buffer.
bool SizeMatches(int64_t width, int64_t height, size_t bytes) {
    if (width < 0 || height < 0 || width > SaveFile::kMaxImageSide || height > SaveFile::kMaxImageSide)
        return false;
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u == bytes;
}

// One entry's {"type": value}; nullopt with the reason when it is not one.
template <class Value>
std::optional<Value> DecodeEntry(const json& entry, std::string& why) {
    // Accepts the shape {"int": 5}. The test must precede begin() below, which needs an object
    // with a member to point at.
    if (!entry.is_object() || entry.size() != 1) {
        why = "not an object with one typed value";
        return std::nullopt;
    }
    const std::string& type = entry.begin().key();
    const json& v = entry.begin().value();
    // Fills in why and yields nullopt, so a branch can refuse its value in one return statement.
    auto wrong = [&](const std::string& expected) {
        why = safefile::Quoted(type, 40) + " holds " + storejson::KindOf(v) + ", not " + expected;
        return std::nullopt;
    };
    if (type == "int") {
        if (auto n = storejson::ToInt32(v)) return Value(std::in_place_index<0>, *n);
        return wrong("a 32-bit integer");
    }
    if (type == "bool") {
        if (v.is_boolean()) return Value(std::in_place_index<1>, v.get<bool>());
        return wrong("true or false");
    }
    if (type == "long") {
        if (auto n = storejson::ToInt64(v)) return Value(std::in_place_index<2>, *n);
        return wrong("a 64-bit integer");
    }
    if (type == "double") {
        if (auto d = storejson::ToDouble(v)) return Value(std::in_place_index<3>, *d);
        return wrong("a number");
    }
    if (type == "string") {
        if (v.is_string()) return Value(std::in_place_index<4>, v.get<std::string>());
        return wrong("a string");
    }
    if (type == "date") {
        if (v.is_string())
            if (auto d = DateText::ParseUtcIso(v.get<std::string>())) return Value(std::in_place_index<5>, *d);
        return wrong("a UTC date such as \"2026-12-23T07:15:02.0000000Z\"");
    }
    // A single item outside the 32-bit range refuses the whole list, so a list is never loaded
    // shortened. An empty list is valid.
    if (type == "ints") {
        if (!v.is_array()) return wrong("a list of integers");
        std::vector<int32_t> list;
        list.reserve(v.size());
        for (const json& item : v) {
            const std::optional<int32_t> n = storejson::ToInt32(item);
            if (!n) return wrong("a list of 32-bit integers");
            list.push_back(*n);
        }
        return Value(std::in_place_index<6>, std::move(list));
    }
    if (type == "image") {
        // v is const, and operator[] on a const json requires the key to exist, so contains is
        // asked first.
        const auto w = v.is_object() && v.contains("width") ? storejson::ToInt64(v["width"]) : std::nullopt;
        const auto h = v.is_object() && v.contains("height") ? storejson::ToInt64(v["height"]) : std::nullopt;
        const auto px = v.is_object() && v.contains("rgba") && v["rgba"].is_string()
                            ? storejson::Base64Decode(v["rgba"].get<std::string>())
                            : std::nullopt;
        // -1 for a missing side fails the size check (and keeps g++'s flow analysis quiet).
        const int64_t width = w.value_or(-1), height = h.value_or(-1);
        if (!px || !SizeMatches(width, height, px->size()))
            return wrong("{\"width\", \"height\", \"rgba\"} with width × height × 4 base64 bytes");
        ImageData img{static_cast<int32_t>(width), static_cast<int32_t>(height), std::move(*px)};
        return Value(std::in_place_index<7>, std::move(img));
    }
    // Reached when no type name matched. Load treats such an entry like a damaged one.
    why = "unknown type " + safefile::Quoted(type, 40);
    return std::nullopt;
}

// The reverse of DecodeEntry: an int 5 becomes {"int": 5}. The case numbers are the variant
// indices DecodeEntry builds with, so a new type needs a branch in both and a name in kTypeNames.
template <class Value>
Document EncodeEntry(const Value& value) {
    Document v;
    switch (value.index()) {
        case 0: v = std::get<0>(value); break;
        case 1: v = std::get<1>(value); break;
        case 2: v = std::get<2>(value); break;
        case 3: v = storejson::FromDouble(std::get<3>(value)); break;
        case 4: v = std::get<4>(value); break;
        case 5: v = DateText::FormatUtcIso(std::get<5>(value)); break;
        case 6: v = std::get<6>(value); break;
        case 7: {
            const ImageData& img = std::get<7>(value);
            v = Document{{"width", img.width}, {"height", img.height}, {"rgba", storejson::Base64Encode(img.rgba)}};
            break;
        }
    }
    Document entry = Document::object();
    entry[kTypeNames[value.index()]] = std::move(v);
    return entry;
}

}  // namespace

// Uses the same test as DecodeEntry, so the rule for storing an image matches the rule for loading
// one.
bool ImageData::Consistent() const { return SizeMatches(width, height, rgba.size()); }

const char* SaveTypeName(SaveType type) { return kTypeNames[static_cast<int>(type)]; }

// Load runs before current is set, so an earlier instance stays the current one until the new file
// has been read.
SaveFile::SaveFile(std::string path) : _file(std::move(path), "save file"), _serial(++SerialCounter()) {
    Load();
    if (current) Log::Warning("a second save file was opened; " + Path() + " is the current one now");
    current = this;
}

SaveFile::~SaveFile() {
    FlushIfDirty();  // the last chance: no back-off
    if (current == this) current = nullptr;
}

// When nothing can be read or the document is rejected whole, the map stays empty and _dirty is
// not set here, so loading alone causes no write in those cases.
void SaveFile::Load() {
    std::string bytes;
    if (_file.Read(bytes) != StoreFile::ReadResult::Ok) return;
    std::string reason;
    const std::optional<json> doc = storejson::ParseDocument(bytes, kFormat, reason);
    if (!doc) {
        _file.RejectWhole(reason);
        return;
    }
    const auto entries = doc->find("entries");
    if (entries == doc->end() || !entries->is_object()) {
        _file.RejectWhole(entries == doc->end() ? "no \"entries\""
                                                : "\"entries\" is " + storejson::KindOf(*entries) + ", not an object");
        return;
    }
    // One bad entry costs only itself: the player keeps the rest.
    int bad = 0;
    // Only the first bad entry is described and the others are counted, which keeps a badly
    // damaged file to one message.
    std::string firstBad;
    for (const auto& [key, entry] : entries->items()) {
        std::string why;
        if (std::optional<Value> v = DecodeEntry<Value>(entry, why)) {
            // The parsed object iterates in key order: the hint makes each insert constant.
            _entries.emplace_hint(_entries.end(), key, std::move(*v));
        } else if (bad++ == 0) {
            firstBad = safefile::Quoted(key) + ": " + why;
        }
    }
    if (bad > 0) {
        const std::string what = bad == 1 ? "1 bad entry, " : std::to_string(bad) + " bad entries, first ";
        // Gets the bytes as they were read, bad entries included, because the next flush writes a
        // file without them.
        _file.RejectPart(bytes, what + firstBad);
        _dirty = true;  // write the cleaned file at the next flush
    }
}

// Returns copies of the keys, so a caller can set or delete entries while going through the list.
std::vector<std::string> SaveFile::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_entries.size());
    for (const auto& [key, value] : _entries) keys.push_back(key);
    return keys;
}

bool SaveFile::Has(const std::string& key) const { return _entries.count(key) != 0; }

std::optional<SaveType> SaveFile::TypeOf(const std::string& key) const {
    const auto it = _entries.find(key);
    if (it == _entries.end()) return std::nullopt;
    return static_cast<SaveType>(it->second.index());
}

// Converts nothing: a key holding the int 5 gives nullopt to GetLong, just as a missing key does.
// Has or TypeOf tells the two apart, and ConvertTo can change the stored type.
template <class T>
std::optional<T> SaveFile::Get(const std::string& key) const {
    const auto it = _entries.find(key);
    if (it == _entries.end()) return std::nullopt;
    const T* v = std::get_if<T>(&it->second);
    if (!v) return std::nullopt;
    return *v;
}

std::optional<int32_t> SaveFile::GetInt(const std::string& key) const { return Get<int32_t>(key); }
std::optional<bool> SaveFile::GetBool(const std::string& key) const { return Get<bool>(key); }
std::optional<int64_t> SaveFile::GetLong(const std::string& key) const { return Get<int64_t>(key); }
std::optional<double> SaveFile::GetDouble(const std::string& key) const { return Get<double>(key); }
std::optional<std::string> SaveFile::GetString(const std::string& key) const { return Get<std::string>(key); }
std::optional<DateTime> SaveFile::GetDate(const std::string& key) const { return Get<DateTime>(key); }
std::optional<std::vector<int32_t>> SaveFile::GetInts(const std::string& key) const {
    return Get<std::vector<int32_t>>(key);
}
std::optional<ImageData> SaveFile::GetImage(const std::string& key) const { return Get<ImageData>(key); }

// The setters end here, so this is where a change is noticed. Variants holding different types are
// unequal, so replacing the int 1 with the bool true counts as a change.
void SaveFile::Put(const std::string& key, Value value) {
    auto it = _entries.find(key);
    if (it == _entries.end()) {
        _entries.emplace(key, std::move(value));
    } else {
        if (it->second == value) return;  // unchanged: no write
        it->second = std::move(value);
    }
    _dirty = true;
}

// The setters name the alternative by index, so the stored type is stated outright and does not
// depend on overload choice between the number types.
void SaveFile::SetInt(const std::string& key, int32_t value) { Put(key, Value(std::in_place_index<0>, value)); }
void SaveFile::SetBool(const std::string& key, bool value) { Put(key, Value(std::in_place_index<1>, value)); }
void SaveFile::SetLong(const std::string& key, int64_t value) { Put(key, Value(std::in_place_index<2>, value)); }
void SaveFile::SetDouble(const std::string& key, double value) { Put(key, Value(std::in_place_index<3>, value)); }
void SaveFile::SetString(const std::string& key, const std::string& value) {
    Put(key, Value(std::in_place_index<4>, value));
}
void SaveFile::SetDate(const std::string& key, DateTime value) { Put(key, Value(std::in_place_index<5>, value)); }
void SaveFile::SetInts(const std::string& key, const std::vector<int32_t>& value) {
    Put(key, Value(std::in_place_index<6>, value));
}

// An image that fails the check would be refused by DecodeEntry on the next load, so it is turned
// away here and the key keeps whatever it held.
bool SaveFile::SetImage(const std::string& key, const ImageData& value) {
    if (!value.Consistent()) {
        // The product is widened before multiplying: 50000×50000×4 is 10000000000, more than 32
        // bits can hold.
        Log::Error("image " + safefile::Quoted(key) + " not saved: " + std::to_string(value.width) + "×" +
                   std::to_string(value.height) + " pixels need " +
                   std::to_string(int64_t(value.width) * value.height * 4) + " bytes, it has " +
                   std::to_string(value.rgba.size()) + " (or a side is over " + std::to_string(kMaxImageSide) + ")");
        return false;
    }
    Put(key, Value(std::in_place_index<7>, value));
    return true;
}

namespace {

// The integer a string spells in plain decimal, with no sign but '-', no
// leading zero and no space, so that writing it back gives the same text.
std::optional<int64_t> PlainDecimal(const std::string& s) {
    // The longest valid text is "-9223372036854775808", 20 characters.
    if (s.empty() || s.size() > 20) return std::nullopt;
    const size_t digits = s[0] == '-' ? 1 : 0;
    // A lone "-" has no digits.
    if (digits == s.size()) return std::nullopt;
    for (size_t i = digits; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(s.c_str(), &end, 10);
    // errno catches values past 64 bits, such as "9223372036854775808". The comparison with the
    // rewritten text refuses "007" and "-0".
    if (errno != 0 || *end != '\0' || std::to_string(n) != s) return std::nullopt;
    return static_cast<int64_t>(n);
}

// The integer a double holds exactly, when it holds one a long can carry.
std::optional<int64_t> WholeDouble(double d) {
    // 2^53: past it not every integer has a double of its own.
    constexpr double kExact = 9007199254740992.0;
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too;
    // infinities fall outside the range. 2.5 is refused because its floor is 2.
    if (!(d >= -kExact && d <= kExact) || d != std::floor(d)) return std::nullopt;
    return static_cast<int64_t>(d);
}

}  // namespace

// Changes an entry's type in place by way of a whole number: the string "42" can become the int
// 42. True also covers a missing key and an entry already of that type, neither of which sets
// _dirty. On false the entry is left as it was.
bool SaveFile::ConvertTo(const std::string& key, SaveType type) {
    const auto it = _entries.find(key);
    if (it == _entries.end()) return true;
    Value& v = it->second;
    if (static_cast<SaveType>(v.index()) == type) return true;
    // The entry as a whole number, when it is one.
    std::optional<int64_t> whole;
    if (const auto* i = std::get_if<int32_t>(&v))
        whole = *i;
    else if (const auto* l = std::get_if<int64_t>(&v))
        whole = *l;
    else if (const auto* s = std::get_if<std::string>(&v))
        whole = PlainDecimal(*s);
    else if (const auto* d = std::get_if<double>(&v))
        whole = WholeDouble(*d);
    // Bools, dates, lists and images have no branch above, so they end here, as do texts and
    // doubles that are not whole numbers.
    if (!whole) return false;
    const int64_t n = *whole;
    switch (type) {
        case SaveType::Int:
            // Tested before the cast: 3000000000 fits a long but not an int, and the entry then
            // keeps its old type.
            if (n < INT32_MIN || n > INT32_MAX) return false;
            v = Value(std::in_place_index<0>, static_cast<int32_t>(n));
            break;
        case SaveType::Long:
            v = Value(std::in_place_index<2>, n);
            break;
        case SaveType::String:
            // A double's text is not its spelling in the file; only integers turn into text.
            if (std::holds_alternative<double>(v)) return false;
            v = Value(std::in_place_index<4>, std::to_string(n));
            break;
        case SaveType::Double:
            if (std::holds_alternative<std::string>(v) || !WholeDouble(static_cast<double>(n))) return false;
            v = Value(std::in_place_index<3>, static_cast<double>(n));
            break;
        // Bool, date, list and image are not offered as targets.
        default:
            return false;
    }
    _dirty = true;
    return true;
}

// Moves an entry to a free key that tells its type and returns that key, so the original key
// becomes available. A string under "coins" goes to "coins.kept-string", or to
// "coins.kept-string-2" if that name is taken.
std::optional<std::string> SaveFile::KeepAside(const std::string& key) {
    const auto it = _entries.find(key);
    if (it == _entries.end()) return std::nullopt;
    const std::string base = key + ".kept-" + kTypeNames[it->second.index()];
    std::string name = base;
    for (int i = 2; _entries.count(name); ++i) name = base + "-" + std::to_string(i);
    // The value must be moved out before erase, which invalidates the iterator.
    Value value = std::move(it->second);
    _entries.erase(it);
    _entries.emplace(name, std::move(value));
    _dirty = true;
    return name;
}

// Deleting a key that is not there changes nothing and so causes no write; Clear does the same for
// an empty map.
void SaveFile::Delete(const std::string& key) {
    if (_entries.erase(key)) _dirty = true;
}

void SaveFile::Clear() {
    if (_entries.empty()) return;
    _entries.clear();
    _dirty = true;
}

std::string SaveFile::Serialize() const {
    Document entries = Document::object();
    // The JSON type has no reserve of its own, so the call goes to the container beneath it. Room
    // for all entries up front avoids repeated regrowth.
    entries.get_ref<Document::object_t&>().reserve(_entries.size());
    // The map is sorted and its keys unique: each entry goes at the end.
    for (const auto& [key, value] : _entries) storejson::AppendMember(entries, key, EncodeEntry(value));
    Document doc = Document::object();
    // The same kFormat is handed to ParseDocument in Load, so the two sides must keep using one
    // constant.
    doc["format"] = kFormat;
    doc["version"] = storejson::kVersion;
    doc["entries"] = std::move(entries);
    return storejson::Dump(doc);
}

// When TakeTurn declines, this returns false without attempting a write and _dirty stays set, so a
// later call can try again.
bool SaveFile::FlushWhenDue() {
    if (!_dirty) return true;
    return _file.TakeTurn() && FlushIfDirty();
}

// _dirty is cleared only after a successful write. After a failure the next flush serializes the
// whole map again, including changes made in between.
bool SaveFile::FlushIfDirty() {
    if (!_dirty) return true;
    if (!_file.Write(Serialize())) return false;
    _dirty = false;
    return true;
}

}  // namespace gp
