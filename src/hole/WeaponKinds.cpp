/*
 * Reads the weapon table from JSON and answers lookups by row or name. Queries go through
 * EnsureLoaded, which reads the file on first use and again when the asset generation changes.
 * Load has ReadKind check each row and publishes the table only if all rows pass, so callers see a
 * complete table or an empty one.
 */
#include "hole/WeaponKinds.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace gp {

using nlohmann::json;

namespace {
struct Table {
    bool loaded = false;
    int generation = 0;  // of the asset folders it was read from
    std::vector<WeaponKind> rows;
};
// A function's static, built on first use, so it does not depend on the start-up order of other
// globals.
Table& Tab() {
    static Table t;
    return t;
}

// Reads one row; the first wrong value is the error and drops the table.
class RowReader {
public:
    std::string error;
    void Fail(const std::string& what) {
        // Reading goes on after a failure, but later messages are dropped, so the log names the
        // first cause.
        if (error.empty()) error = what;
    }
    const json* Object(const json& j, const char* key) {
        auto it = j.find(key);
        // A missing section is no error: null comes back and its fields keep their defaults. A
        // section of the wrong type also gives null, but fails the row.
        if (it == j.end()) return nullptr;
        if (!it->is_object()) {
            Fail(std::string("'") + key + "' must be an object");
            return nullptr;
        }
        return &*it;
    }
    void Str(const json* j, const char* key, std::string& out) {
        // The shared rule of the readers below: a null object or an absent key leaves `out` at its
        // default, and only a present value of the wrong type fails.
        if (!j || !j->contains(key)) return;
        const json& v = (*j)[key];
        if (!v.is_string()) return Fail(std::string("'") + key + "' must be a string");
        out = v.get<std::string>();
    }
    void Int(const json* j, const char* key, int& out) {
        if (!j || !j->contains(key)) return;
        const json& v = (*j)[key];
        // The JSON type decides, not the value: 3 passes, 3.0 is refused.
        if (!v.is_number_integer()) return Fail(std::string("'") + key + "' must be a whole number");
        out = v.get<int>();
    }
    void Float(const json* j, const char* key, float& out, float min) {
        if (!j || !j->contains(key)) return;
        const json& v = (*j)[key];
        // The type test comes first because get<double> throws on a value that is not a number.
        // `min` itself is allowed.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min)
            return Fail(std::string("'") + key + "' must be a number of at least " + std::to_string(min));
        out = v.get<float>();
    }
    void Bool(const json* j, const char* key, bool& out) {
        if (!j || !j->contains(key)) return;
        const json& v = (*j)[key];
        if (!v.is_boolean()) return Fail(std::string("'") + key + "' must be true or false");
        out = v.get<bool>();
    }
    // [a, b] of numbers.
    template <typename T>
    void Pair(const json* j, const char* key, T& a, T& b) {
        if (!j || !j->contains(key)) return;
        const json& v = (*j)[key];
        // The size is checked before the elements are touched. Equal ends are allowed, so [2, 2]
        // passes and [3, 1] fails.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
            v[1].get<double>() < v[0].get<double>())
            return Fail(std::string("'") + key + "' must be [low, high]");
        a = v[0].get<T>();
        b = v[1].get<T>();
    }
    void Colour(const json* j, const char* key, glm::vec4& out) {
        if (!j || !j->contains(key)) return;
        const json& v = (*j)[key];
        if (!v.is_array() || v.size() != 4) return Fail(std::string("'") + key + "' must be [r, g, b, a]");
        for (int i = 0; i < 4; ++i) {
            if (!v[static_cast<size_t>(i)].is_number()) return Fail(std::string("'") + key + "' must be [r, g, b, a]");
            // A bad later entry can leave `out` half written; that does no harm, since the error
            // makes ReadKind discard the whole row.
            out[i] = v[static_cast<size_t>(i)].get<float>();
        }
    }
};

std::optional<WeaponKind> ReadKind(const json& j, std::string& error) {
    RowReader r;
    WeaponKind k;
    if (!j.is_object()) {
        error = "a row must be an object";
        return std::nullopt;
    }
    r.Int(&j, "row", k.row);
    r.Str(&j, "name", k.name);
    // Set before the optional key is read, so a row without 'analyticsName' reports under its
    // name.
    k.analyticsName = k.name;
    r.Str(&j, "analyticsName", k.analyticsName);
    if (const json* icon = r.Object(j, "icon")) {
        r.Str(icon, "sprite", k.icon.sprite);
        r.Colour(icon, "colour", k.icon.colour);
        r.Str(icon, "mark", k.icon.mark);
        r.Int(icon, "spriteSlot", k.icon.spriteSlot);
    }
    if (const json* s = r.Object(j, "sound")) {
        r.Float(s, "pickupNote", k.sound.pickupNote, 0);
        r.Int(s, "explosion", k.sound.explosion);
        // Tests the field after reading, so the limits hold whether the value came from the file
        // or from the default.
        if (k.sound.explosion < -1 || k.sound.explosion > 2) r.Fail("'explosion' must be -1 (none) or 0 … 2");
        r.Float(s, "explosionVolume", k.sound.explosionVolume, 0);
        r.Float(s, "delay", k.sound.delay, 0);
    }
    r.Float(&j, "spawnScale", k.spawnScale, 0);
    if (const json* m = r.Object(j, "march")) {
        r.Str(m, "pool", k.march.pool);
        r.Int(m, "perVolley", k.march.perVolley);
        if (k.march.perVolley < 1) r.Fail("'perVolley' must be at least 1");
        r.Bool(m, "onePerWeapon", k.march.onePerWeapon);
        r.Pair(m, "spreadX", k.march.spreadMin, k.march.spreadMax);
        r.Bool(m, "explodes", k.march.explodes);
        r.Float(m, "throwDelayMax", k.march.throwDelayMax, 0);
        r.Pair(m, "flightTime", k.march.flightMin, k.march.flightMax);
        r.Bool(m, "forceFire", k.march.forceFire);
    }
    if (const json* b = r.Object(j, "boss")) {
        r.Str(b, "pool", k.boss.pool);
        r.Pair(b, "volley", k.boss.volleySmall, k.boss.volleyLarge);
        r.Float(b, "fireRate", k.boss.fireRate, 0);
        r.Float(b, "projectileSize", k.boss.projectileSize, 0);
    }
    // 'Unknown' is refused like an empty name, so no loaded row can bear it.
    if (k.name.empty() || k.name == "Unknown") r.Fail("a row needs a 'name'");
    if (k.march.pool.empty()) r.Fail("a row needs 'march.pool'");
    if (k.boss.pool.empty()) r.Fail("a row needs 'boss.pool'");
    if (!r.error.empty()) {
        error = r.error;
        return std::nullopt;
    }
    return k;
}

void EnsureLoaded() {
    // A change of asset folders raises a different generation number, which makes the cached rows
    // stale even though they are loaded.
    if (!Tab().loaded || Tab().generation != Assets::Generation()) WeaponKinds::Load();
}
}  // namespace

bool WeaponKinds::Load() {
    Clear();
    // Set before the file is read, so a missing or broken table is tried and logged once, not on
    // every query; a new generation or Clear allows another try.
    Tab().loaded = true;
    Tab().generation = Assets::Generation();
    const std::string file = Assets::PathOf(kFile);
    auto j = Assets::ReadJson(kFile);  // logs a missing or malformed file itself
    if (!j) return false;
    if (!j->is_object() || !j->contains("kinds") || !(*j)["kinds"].is_array()) {
        Log::Error("Weapon table " + file + " has no \"kinds\" list; the game has no weapons");
        return false;
    }
    std::vector<WeaponKind> rows;
    for (const json& row : (*j)["kinds"]) {
        std::string error;
        std::optional<WeaponKind> k = ReadKind(row, error);
        // The rows accepted so far give the index this one must have: the third entry of the list
        // has to say "row": 2.
        const int at = static_cast<int>(rows.size());
        if (k && k->row != at)
            error = "'row' is " + std::to_string(k->row) + " where row " + std::to_string(at) + " belongs";
        // Names must be unique because Find returns the first match; a second kind of the same
        // name could never be found by it.
        for (const WeaponKind& seen : rows)
            if (k && seen.name == k->name) error = "a second kind is called '" + k->name + "'";
        if (!error.empty()) {
            // Rows are indices everywhere; a table with a hole in it is not used at all.
            Log::Error("Weapon table " + file + ": row #" + std::to_string(at) + " " + error +
                       "; the game has no weapons");
            return false;
        }
        // An empty error means `k` holds a value, as ReadKind sets a message whenever it returns
        // none.
        rows.push_back(std::move(*k));
    }
    // Rows are gathered in a local list until here, so a failure halfway leaves the table empty,
    // not partly filled.
    Tab().rows = std::move(rows);
    return true;
}

// This does not leave the game without weapons for good: the next query that calls EnsureLoaded
// reads the file again.
void WeaponKinds::Clear() {
    Tab().rows.clear();
    Tab().loaded = false;
}

int WeaponKinds::Count() {
    EnsureLoaded();
    return static_cast<int>(Tab().rows.size());
}

// The reference points into the table and dies with the next Load or Clear, which a query can
// trigger after a generation change; copy what must last longer. A row that Has refuses gets one
// shared default kind.
const WeaponKind& WeaponKinds::Row(int row) {
    static const WeaponKind kUnknown;
    return Has(row) ? Tab().rows[static_cast<size_t>(row)] : kUnknown;
}

// The match is exact, including case, and -1 means no such kind. The returned `row` is also the
// index, as Load has checked.
int WeaponKinds::Find(const std::string& name) {
    EnsureLoaded();
    for (const WeaponKind& k : Tab().rows)
        if (k.name == name) return k.row;
    return -1;
}

std::string WeaponKinds::NameList() {
    EnsureLoaded();
    std::string out;
    // The separator goes before each name but the first, giving "A, B, C", and an empty string for
    // an empty table.
    for (const WeaponKind& k : Tab().rows) out += (out.empty() ? "" : ", ") + k.name;
    return out;
}

}  // namespace gp
