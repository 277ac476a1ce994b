/*
 * Holds typed preferences in a map in memory and keeps them in a JSON file with one section per
 * type. The constructor loads the file; the setters go through Put, which marks the store dirty
 * only on a real change, and the flush methods and the destructor write it out through Save. A
 * file with a broken structure is rejected whole, while single bad values are dropped and the rest
 * kept.
 */
#include "platform/storage/PrefStore.h"

#include "platform/core/Log.h"
#include "platform/storage/SafeFile.h"
#include "platform/storage/StoreJson.h"

namespace gp {

using nlohmann::json;
using storejson::Document;

PrefStore* PrefStore::current = nullptr;

PrefStore::PrefStore(std::string path) : _file(std::move(path), "preference file") {
    Load();
    // The newest store takes over as the current one, even while an older one is still open.
    if (current) Log::Warning("a second preference store was opened; " + Path() + " is the current one now");
    current = this;
}

PrefStore::~PrefStore() {
    FlushIfDirty();
    // An older store that closes must not clear the pointer to a newer one.
    if (current == this) current = nullptr;
}

void PrefStore::Load() {
    std::string bytes;
    // Any other result leaves the store empty, and every getter then returns its default.
    if (_file.Read(bytes) != StoreFile::ReadResult::Ok) return;
    std::string reason;
    const std::optional<json> doc = storejson::ParseDocument(bytes, kFormat, reason);
    if (!doc) {
        _file.RejectWhole(reason);
        return;
    }
    // Each section holds one type; a missing section is just empty.
    static const char* const kSections[] = {"ints", "floats", "strings"};
    // All sections are checked before any value is taken, so a whole rejection leaves the map
    // empty and not half filled.
    for (const char* section : kSections) {
        const auto it = doc->find(section);
        if (it != doc->end() && !it->is_object()) {
            _file.RejectWhole(std::string("\"") + section + "\" is " + storejson::KindOf(*it) + ", not an object");
            return;
        }
    }
    int bad = 0;
    std::string firstBad;
    // Counts every bad entry but keeps the text of the first alone, so the report stays one line.
    auto reject = [&](const std::string& key, const std::string& why) {
        if (bad++ == 0) firstBad = safefile::Quoted(key) + ": " + why;
    };
    for (int s = 0; s < 3; ++s) {
        const auto it = doc->find(kSections[s]);
        if (it == doc->end()) continue;
        for (const auto& [key, v] : it->items()) {
            // A key has one type across the store. Sections are read as ints, floats, strings, and
            // the first good value wins: a key in both "ints" and "strings" keeps its integer. If
            // the integer was bad, it never entered the map and the string is taken.
            if (_values.count(key)) {
                reject(key, std::string("also listed under \"") + kSections[s] + "\"");
                continue;
            }
            if (s == 0) {
                // The ints come first and in key order, so each belongs at the end of the map and
                // the hint saves a search. Later sections interleave with keys already there and
                // use a plain emplace.
                if (auto n = storejson::ToInt32(v))
                    _values.emplace_hint(_values.end(), key, *n);
                else reject(key, storejson::KindOf(v) + " is not a 32-bit integer");
            } else if (s == 1) {
                if (auto d = storejson::ToDouble(v))
                    _values.emplace(key, static_cast<float>(*d));
                else reject(key, storejson::KindOf(v) + " is not a number");
            } else {
                if (v.is_string())
                    _values.emplace(key, v.get<std::string>());
                else reject(key, storejson::KindOf(v) + " is not a string");
            }
        }
    }
    if (bad > 0) {
        const std::string what = bad == 1 ? "1 bad value, " : std::to_string(bad) + " bad values, first ";
        // Passes on the bytes as read, since the next flush replaces the file with the good
        // values.
        _file.RejectPart(bytes, what + firstBad);
        _dirty = true;  // write the cleaned file at the next flush
    }
}

bool PrefStore::HasKey(const std::string& key) const { return _values.count(key) != 0; }

// A key that is missing or holds another type gives def; nothing is converted, so an int read
// through GetFloat also yields the default.
int32_t PrefStore::GetInt(const std::string& key, int32_t def) const {
    const auto it = _values.find(key);
    const int32_t* v = it == _values.end() ? nullptr : std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

float PrefStore::GetFloat(const std::string& key, float def) const {
    const auto it = _values.find(key);
    const float* v = it == _values.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PrefStore::GetString(const std::string& key, const std::string& def) const {
    const auto it = _values.find(key);
    const std::string* v = it == _values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

bool PrefStore::HoldsInt(const std::string& key) const {
    const auto it = _values.find(key);
    return it != _values.end() && std::holds_alternative<int32_t>(it->second);
}

bool PrefStore::HoldsString(const std::string& key) const {
    const auto it = _values.find(key);
    return it != _values.end() && std::holds_alternative<std::string>(it->second);
}

void PrefStore::Put(const std::string& key, Value value) {
    auto it = _values.find(key);
    // Variants compare by type as well as value, so putting the float 1 over the int 1 is a change
    // and replaces the stored type.
    if (it != _values.end() && it->second == value) return;  // unchanged: no write
    _values[key] = std::move(value);
    _dirty = true;
}

void PrefStore::SetInt(const std::string& key, int32_t value) { Put(key, value); }
void PrefStore::SetFloat(const std::string& key, float value) { Put(key, value); }
void PrefStore::SetString(const std::string& key, const std::string& value) { Put(key, value); }

void PrefStore::DeleteKey(const std::string& key) {
    // erase returns 0 for an unknown key, which leaves the store as it was.
    if (_values.erase(key)) _dirty = true;
}

void PrefStore::DeleteAll() {
    if (_values.empty()) return;
    _values.clear();
    _dirty = true;
}

std::string PrefStore::Serialize() const {
    Document ints = Document::object(), floats = Document::object(), strings = Document::object();
    for (const auto& [key, v] : _values) {
        // Sorted unique keys: each value goes at the end of its section.
        if (const auto* i = std::get_if<int32_t>(&v))
            storejson::AppendMember(ints, key, *i);
        else if (const auto* f = std::get_if<float>(&v))
            storejson::AppendMember(floats, key, storejson::FromDouble(*f));
        else
            storejson::AppendMember(strings, key, std::get<std::string>(v));
    }
    Document doc = Document::object();
    doc["format"] = kFormat;
    doc["version"] = storejson::kVersion;
    doc["ints"] = std::move(ints);
    doc["floats"] = std::move(floats);
    doc["strings"] = std::move(strings);
    return storejson::Dump(doc);
}

// Writes even when nothing has changed. A failure marks the store dirty, so a later flush tries
// again.
bool PrefStore::Save() {
    if (!_file.Write(Serialize())) {
        _dirty = true;
        return false;
    }
    _dirty = false;
    return true;
}

// True also when there was nothing to write.
bool PrefStore::FlushIfDirty() { return _dirty ? Save() : true; }

bool PrefStore::FlushWhenDue() {
    if (!_dirty) return true;
    // False means the changes are still unsaved, either because the file's turn has not come or
    // because the write failed; both leave the store dirty for the next call.
    return _file.TakeTurn() && Save();
}

}  // namespace gp
