/*
 * Turns JSON template files into checked TemplateSpec records and registers with Prefabs a builder
 * that makes live GameObjects from each accepted one. LoadAll empties the library, loads the
 * weapon kinds and passes the files to LoadFile, which has ReadTemplate fill a spec through a
 * Reader and stores it only if no error was noted. Build later turns a spec into a root object,
 * for most kinds with a physics body and a model beneath it. Two function-local statics hold the
 * shared state: the specs with their load order, and the pickup bodies, which outlive a reload of
 * the specs.
 */
#include "session/TemplateLibrary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "hole/SuckableItem.h"
#include "hole/Weapon.h"
#include "hole/WeaponKinds.h"
#include "hole/WeaponSpawner.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Prefabs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "session/HexColour.h"

namespace gp {

using nlohmann::json;

namespace {

// Load order is kept so that WeaponData() picks the first template of a kind.
struct Library {
    // Adding to a std::map does not move its other entries, so a pointer from Find() stays good
    // while more files load and ends only with Clear().
    std::map<std::string, TemplateSpec> byName;
    std::vector<std::string> order;
};
// Being a local static, the library is built on first use, so it does not depend on the order in
// which globals in other files are initialised.
Library& Lib() {
    static Library lib;
    return lib;
}

// The pickups' tagged bodies, oldest first. Freed ones are dropped once the
// list has doubled since the last time, not on every pickup a level builds.
struct PickupList {
    std::vector<Ref<GameObject>> bodies;
    size_t tidyAt = 64;
    void Add(GameObject* body) {
        // The first sweep comes when the 65th body is added. If 50 of the 64 survive, the next
        // waits until the list holds 100; if only 10 survive, the floor of 64 applies. remove_if
        // keeps the survivors in order, which is what keeps the list oldest first.
        if (bodies.size() >= tidyAt) {
            bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [](const Ref<GameObject>& r) { return !r; }),
                         bodies.end());
            tidyAt = std::max<size_t>(64, 2 * bodies.size());
        }
        bodies.push_back(body);
    }
};
PickupList& PickupBodies() {
    static PickupList list;
    return list;
}

// Reads one template's fields; the first wrong value is kept in `error` and
// the template is dropped by the caller.
class Reader {
public:
    // Doubles as the state of the read: empty means nothing has failed so far.
    std::string error;
    std::vector<std::string> unknown;

    bool ok() const { return error.empty(); }
    // Later failures are ignored, so callers can make several reads in a row and test ok() once;
    // the message still names the first problem.
    void Fail(const std::string& what) {
        if (error.empty()) error = what;
    }

    // Notes every key of `obj` not in `known`, prefixed by `where`.
    void CheckKeys(const json& obj, std::initializer_list<const char*> known, const std::string& where = "") {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool found = false;
            // Compares the text of the key, not pointers, because it.key() is a std::string.
            for (const char* k : known) found = found || it.key() == k;
            if (!found) unknown.push_back(where + it.key());
        }
    }

    // An absent key is not an error: `out` keeps the default it came with, and the other readers
    // here follow the same rule. The value is examined as a long long before it is narrowed, so
    // 3000000000 is refused instead of wrapping in an int. A number written as 2.0 is refused too,
    // since the JSON library stores it as floating point.
    void Int(const json& obj, const char* key, int& out, int min = 0) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_number_integer() || it->get<long long>() < min || it->get<long long>() > 1000000000LL)
            return Fail(std::string("'") + key + "' must be a whole number of at least " + std::to_string(min));
        out = it->get<int>();
    }
    // The lower bound is inclusive and 0 by default, so a field that may go negative has to pass
    // its own `min`.
    void Float(const json& obj, const char* key, float& out, float min = 0) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < min)
            return Fail(std::string("'") + key + "' must be a number of at least " + Number(min));
        out = it->get<float>();
    }
    void Bool(const json& obj, const char* key, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_boolean()) return Fail(std::string("'") + key + "' must be true or false");
        out = it->get<bool>();
    }
    void String(const json& obj, const char* key, std::string& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_string()) return Fail(std::string("'") + key + "' must be a string");
        out = it->get<std::string>();
    }
    // The three entries are checked before `out` is written, so a bad list never leaves it half
    // changed. With `positive`, zero is refused as well as negative numbers, as sizes need.
    void Vec3(const json& obj, const char* key, glm::vec3& out, bool positive = false) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        bool good = it->is_array() && it->size() == 3;
        for (size_t i = 0; good && i < 3; ++i) {
            const json& v = (*it)[i];
            good = v.is_number() && std::isfinite(v.get<double>()) && (!positive || v.get<double>() > 0);
        }
        if (!good)
            return Fail(std::string("'") + key + "' must be a list of three " + (positive ? "positive " : "") +
                        "numbers");
        out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    }
    // "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
    void Color(const json& obj, const char* key, glm::vec4& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        // A string that does not parse as a hex colour drops through to the Fail at the end,
        // because it is not an array either.
        if (it->is_string() && ParseHexColour(it->get<std::string>(), out)) return;
        if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
            // Starting from ones makes a three-number colour opaque: [1, 0.5, 0] becomes (1, 0.5,
            // 0, 1). Filling a local copy also leaves `out` alone if a later entry is wrong.
            glm::vec4 c{1.0f};
            bool good = true;
            for (size_t i = 0; good && i < it->size(); ++i) {
                good = (*it)[i].is_number() && (*it)[i].get<double>() >= 0 && (*it)[i].get<double>() <= 1;
                if (good) c[static_cast<int>(i)] = (*it)[i].get<float>();
            }
            if (good) {
                out = c;
                return;
            }
        }
        Fail(std::string("'") + key + "' must be \"#rrggbb\" or a list of 3 or 4 numbers from 0 to 1");
    }
    // Replaces the list instead of adding to it. Negative entries are accepted here, and an empty
    // list is valid and leaves `out` empty.
    void FloatList(const json& obj, const char* key, std::vector<float>& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        bool good = it->is_array();
        for (size_t i = 0; good && i < it->size(); ++i)
            good = (*it)[i].is_number() && std::isfinite((*it)[i].get<double>());
        if (!good) return Fail(std::string("'") + key + "' must be a list of numbers");
        out.clear();
        for (const json& v : *it) out.push_back(v.get<float>());
    }

private:
    // Shortens a bound for messages by trimming the six decimals of std::to_string: 1.000000
    // becomes 1 and 0.000100 becomes 0.0001. The point stops the trimming, so 10.000000 becomes 10
    // and keeps its own zero.
    static std::string Number(float v) {
        std::string s = std::to_string(v);
        while (s.size() > 1 && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
};

// The match is exact and case-sensitive, and `out` is untouched when nothing matches. A template
// without a kind arrives here as an empty string and is refused, so the Prop default in
// TemplateSpec never stands in for it.
bool ParseKind(const std::string& s, TemplateKind& out) {
    static const std::pair<const char*, TemplateKind> kinds[] = {
        {"weapon", TemplateKind::Weapon},   {"prop", TemplateKind::Prop},     {"building", TemplateKind::Building},
        {"spawner", TemplateKind::Spawner}, {"pickup", TemplateKind::Pickup}, {"label", TemplateKind::Label}};
    for (const auto& k : kinds)
        if (s == k.first) {
            out = k.second;
            return true;
        }
    return false;
}

bool ParseShape(const std::string& s, PrimitiveShape& out) {
    static const std::pair<const char*, PrimitiveShape> shapes[] = {{"box", PrimitiveShape::Box},
                                                                    {"sphere", PrimitiveShape::Sphere},
                                                                    {"cylinder", PrimitiveShape::Cylinder},
                                                                    {"cone", PrimitiveShape::Cone},
                                                                    {"capsule", PrimitiveShape::Capsule}};
    for (const auto& k : shapes)
        if (s == k.first) {
            out = k.second;
            return true;
        }
    return false;
}

// Parts are optional, but one bad part fails the whole template. Size, offset, rotation and colour
// keep the PrimitivePart defaults when left out.
void ReadParts(Reader& r, const json& t, TemplateSpec& tmpl) {
    auto it = t.find("parts");
    if (it == t.end()) return;
    if (!it->is_array()) return r.Fail("'parts' must be a list");
    for (const json& p : *it) {
        if (!p.is_object()) return r.Fail("every entry of 'parts' must be an object");
        r.CheckKeys(p, {"shape", "size", "offset", "rotation", "color"}, "parts.");
        PrimitivePart part;
        // A part that names no shape is a box. This is unlike 'physics', where the shape has to be
        // given.
        std::string shape = "box";
        r.String(p, "shape", shape);
        if (r.ok() && !ParseShape(shape, part.shape))
            return r.Fail("part shape '" + shape + "' is not box, sphere, cylinder, cone or capsule");
        r.Vec3(p, "size", part.size, true);
        r.Vec3(p, "offset", part.offset);
        r.Vec3(p, "rotation", part.rotation);
        r.Color(p, "color", part.color);
        // One test covers the reads above, since the Reader remembers a failure; it keeps a
        // half-read part out of the list.
        if (!r.ok()) return;
        tmpl.parts.push_back(part);
    }
}

// Needs tmpl.kind to be set already, because the kind decides whether the section may be missing.
void ReadPhysics(Reader& r, const json& t, TemplateSpec& tmpl) {
    auto it = t.find("physics");
    if (it == t.end()) {
        // Build() returns before making a body for these two kinds, so they have no use for a
        // shape.
        if (tmpl.kind != TemplateKind::Spawner && tmpl.kind != TemplateKind::Label)
            r.Fail("'physics' is missing: a " + std::string(TemplateKindName(tmpl.kind)) + " needs a shape");
        return;
    }
    if (!it->is_object()) return r.Fail("'physics' must be an object");
    r.CheckKeys(*it, {"shape", "size", "radius", "mass"}, "physics.");
    std::string shape;
    r.String(*it, "shape", shape);
    PhysicsShape& ps = tmpl.physics;
    if (shape == "box") {
        ps.type = PhysicsShape::Type::Box;
        // Vec3 says nothing about an absent key and the default size is zero, so a box without a
        // size has to be caught here.
        if (!it->contains("size")) return r.Fail("a box shape needs 'size'");
        r.Vec3(*it, "size", ps.size, true);
    } else if (shape == "sphere") {
        ps.type = PhysicsShape::Type::Sphere;
        // -1 marks "not given". If 'radius' is absent, Float leaves the mark in place and the
        // check below reports it; a radius that is present but under 0.0001 has already failed
        // inside Float.
        ps.radius = -1;
        r.Float(*it, "radius", ps.radius, 0.0001f);
        if (r.ok() && ps.radius <= 0) return r.Fail("a sphere shape needs a positive 'radius'");
    } else if (r.ok()) {
        // Reached for an absent shape too, as the name is then empty. If 'shape' was not a string,
        // the earlier error stands and this branch is skipped.
        return r.Fail("physics shape '" + shape + "' is not box or sphere");
    }
    r.Float(*it, "mass", ps.mass, 0.0001f);
}

// Only 'type' is required; the other fields fall back to the defaults in WeaponSpec. The weapon
// kinds must be loaded before this runs, which LoadAll sees to.
void ReadWeapon(Reader& r, const json& t, TemplateSpec& tmpl) {
    auto it = t.find("weapon");
    if (it == t.end() || !it->is_object()) return r.Fail("a weapon needs a 'weapon' object");
    const json& w = *it;
    r.CheckKeys(w,
                {"type", "CollectibleScore", "collectibleCoinsValue", "bonusScore", "isBonusItem", "killPower",
                 "minHoleSize", "minHoleSizeForMagnet", "powerTextName", "skinPowerPerk", "scaleDownOnFiring",
                 "stackOffset", "battleOffset", "battleRotation"},
                "weapon.");
    WeaponSpec& ws = tmpl.weapon;
    std::string type;
    r.String(w, "type", type);
    // The row is the kind's place in the weapon table, with -1 for none. Both the type and the
    // level come from it: row 0 gives level 1, row 3 gives level 4.
    int row = type.empty() ? -1 : WeaponTypeFromName(type.c_str());
    if (r.ok() && row < 0)
        return r.Fail("weapon type '" + type + "' is not one of the weapon table's kinds (" + WeaponKinds::NameList() +
                      ")");
    // If 'type' was not a string, the row is still -1 here, but the noted error makes LoadFile
    // drop the template before the value is used.
    ws.type = static_cast<WeaponType>(row);
    ws.level = row + 1;
    r.Int(w, "CollectibleScore", ws.CollectibleScore);
    r.Int(w, "collectibleCoinsValue", ws.collectibleCoinsValue);
    r.Int(w, "bonusScore", ws.bonusScore);
    r.Bool(w, "isBonusItem", ws.isBonusItem);
    r.Float(w, "killPower", ws.killPower);
    r.Float(w, "minHoleSize", ws.minHoleSize);
    r.Float(w, "minHoleSizeForMagnet", ws.minHoleSizeForMagnet);
    r.String(w, "powerTextName", ws.powerTextName);
    r.FloatList(w, "skinPowerPerk", ws.skinPowerPerk);
    r.Bool(w, "scaleDownOnFiring", ws.scaleDownOnFiring);
    // The one whole-number field here that may be negative, down to -1000.
    r.Int(w, "stackOffset", ws.stackOffset, -1000);
    r.Vec3(w, "battleOffset", ws.battleOffset);
    r.Vec3(w, "battleRotation", ws.battleRotation);
}

// The section is optional; without it a label keeps the size, font size and colour set in
// LabelSpec.
void ReadLabel(Reader& r, const json& t, TemplateSpec& tmpl) {
    auto it = t.find("label");
    if (it == t.end()) return;
    if (!it->is_object()) return r.Fail("'label' must be an object");
    r.CheckKeys(*it, {"size", "fontSize", "color"}, "label.");
    // Seeded from the spec, so leaving out 'size' writes the default 200 by 60 back unchanged.
    glm::vec3 size{tmpl.label.size, 1.0f};
    auto s = it->find("size");
    if (s != it->end()) {
        if (!s->is_array() || s->size() != 2 || !(*s)[0].is_number() || !(*s)[1].is_number())
            return r.Fail("'label.size' must be a list of two numbers");
        size = {(*s)[0].get<float>(), (*s)[1].get<float>(), 1.0f};
    }
    tmpl.label.size = {size.x, size.y};
    r.Float(*it, "fontSize", tmpl.label.fontSize, 1);
    r.Color(*it, "color", tmpl.label.color);
}

// Empty on success; otherwise what is wrong with the template.
std::string ReadTemplate(const json& t, TemplateSpec& tmpl, std::vector<std::string>& unknown) {
    Reader r;
    // 'comment' is listed so that notes in a template raise no warning; nothing reads it. Keys
    // that belong to another kind, such as 'tag' on a prop, also pass without a warning and have
    // no effect.
    r.CheckKeys(t, {"name", "kind", "model", "parts", "physics", "weapon", "weaponType", "tag", "label", "comment"});
    std::string kind;
    // The kind is read first because ReadPhysics and the branches after it depend on it.
    r.String(t, "kind", kind);
    if (r.ok() && !ParseKind(kind, tmpl.kind))
        r.Fail("kind '" + kind + "' is not weapon, prop, building, spawner, pickup or label");
    r.String(t, "model", tmpl.model);
    ReadParts(r, t, tmpl);
    ReadPhysics(r, t, tmpl);
    if (r.ok() && tmpl.kind == TemplateKind::Weapon) ReadWeapon(r, t, tmpl);
    if (r.ok() && tmpl.kind == TemplateKind::Spawner) {
        std::string type;
        r.String(t, "weaponType", type);
        int row = type.empty() ? -1 : WeaponTypeFromName(type.c_str());
        if (r.ok() && row < 0)
            r.Fail("a spawner needs 'weaponType', one of the weapon table's kinds (" + WeaponKinds::NameList() + ")");
        // Keeps the cast at row 0 or above when the lookup gave -1; the template has failed by
        // then.
        tmpl.spawnType = static_cast<WeaponType>(std::max(row, 0));
    }
    if (r.ok() && tmpl.kind == TemplateKind::Pickup) {
        r.String(t, "tag", tmpl.tag);
        if (r.ok() && tmpl.tag.empty()) r.Fail("a pickup needs a 'tag'");
    }
    if (r.ok() && tmpl.kind == TemplateKind::Label) ReadLabel(r, t, tmpl);
    // Handed back even when the read failed, though LoadFile logs these names only for a template
    // it accepts.
    unknown = std::move(r.unknown);
    return r.error;
}

// ---- components of an instance ----

// Items are kinematic until the hole wakes them; buildings have no body and never move.
void AttachBody(GameObject* body, const TemplateSpec& tmpl, bool dynamic) {
    // Whatever is not a sphere gets a box collider. Type None does not come this way from a loaded
    // template, because only spawners and labels may lack a shape and Build() returns early for
    // them.
    if (tmpl.physics.type == PhysicsShape::Type::Sphere)
        body->AddComponent<SphereCollider>()->SetRadius(tmpl.physics.radius);
    else
        body->AddComponent<BoxCollider>()->SetSize(tmpl.physics.size);
    // Without a Rigidbody the mass is not used, so a 'mass' given for a building changes nothing.
    if (!dynamic) return;
    auto* rb = body->AddComponent<Rigidbody>();
    rb->SetMass(tmpl.physics.mass);
    rb->SetIsKinematic(true);
}

void AttachSuckable(GameObject* root) { root->AddComponent<SuckableItem>(); }

GameObject* AddModel(const TemplateSpec& tmpl, Transform* parent, const glm::vec3& localPosition) {
    GameObject* go = GameObject::Create("Model", parent);
    go->transform.SetLocalPosition(localPosition);
    auto* mr = go->AddComponent<ModelRenderer>();
    mr->model = tmpl.model;
    mr->parts = tmpl.parts;
    return go;
}

// Needs the model already placed, as the battle pose is worked out from its position. The weapon
// type is not copied to the component; its row survives as level - 1.
void SetupWeapon(GameObject* root, GameObject* body, GameObject* model, const TemplateSpec& tmpl) {
    const WeaponSpec& ws = tmpl.weapon;
    GameObject* battle = GameObject::Create("BattleTransform", &body->transform);
    // Both objects hang under the body, so the offset is counted from the model's origin. With the
    // model at y -0.5 and a battleOffset of y 1, this lands at y 0.5 in the body's space.
    battle->transform.SetLocalPosition(model->transform.localPosition() + ws.battleOffset);
    battle->transform.SetLocalRotation(Transform::Euler(ws.battleRotation));
    auto* w = root->AddComponent<Weapon>();
    w->skinPowerPerk = ws.skinPowerPerk;
    w->isBonusItem = ws.isBonusItem;
    w->bonusScore = ws.bonusScore;
    w->minHoleSize = ws.minHoleSize;
    w->minHoleSizeForMagnet = ws.minHoleSizeForMagnet;
    w->powerTextName = ws.powerTextName;
    w->level = ws.level;
    w->CollectibleScore = ws.CollectibleScore;
    w->killPower = ws.killPower;
    w->collectibleCoinsValue = ws.collectibleCoinsValue;
    w->scaleDownOnFiring = ws.scaleDownOnFiring;
    w->stackOffset = ws.stackOffset;
    w->model = model;
    w->battleTransform = battle;
}

// An unknown field does not reject the template. A misspelt optional field therefore shows up only
// in this warning, while its default stays in force.
void LogUnknown(const std::string& file, const std::string& name, const std::vector<std::string>& unknown) {
    if (unknown.empty()) return;
    std::string list;
    for (const std::string& u : unknown) list += (list.empty() ? "" : ", ") + u;
    Log::Warning("Template file " + file + ": template '" + name + "' has unknown fields (" + list + "); ignored");
}

}  // namespace

// The words match those ParseKind accepts, so a new kind has to be added in both places as well as
// in Build().
const char* TemplateKindName(TemplateKind kind) {
    switch (kind) {
        case TemplateKind::Weapon: return "weapon";
        case TemplateKind::Prop: return "prop";
        case TemplateKind::Building: return "building";
        case TemplateKind::Spawner: return "spawner";
        case TemplateKind::Pickup: return "pickup";
        case TemplateKind::Label: return "label";
    }
    return "unknown";
}

float PhysicsShape::FootprintRadius() const {
    if (type == Type::Sphere) return radius;
    // Half the diagonal of the box's base, ignoring height: a base of 3 by 4 gives 0.5 * 5 = 2.5.
    return 0.5f * std::sqrt(size.x * size.x + size.z * size.z);
}

int TemplateLibrary::LoadAll() {
    Clear();  // a reload reads the files afresh rather than finding every name taken
    // Templates name their weapon kind, so the kinds come first.
    WeaponKinds::Load();
    int count = 0;
    std::vector<std::string> files = Assets::ListFiles("prefabs", ".json");
    // The kinds table sits among the template files but has been read by WeaponKinds::Load above.
    // Left in the list, it would be handed to LoadFile as if it held templates.
    files.erase(std::remove(files.begin(), files.end(), std::string(WeaponKinds::kFile)), files.end());
    if (files.empty()) Log::Error("No template files in " + Assets::PathOf("prefabs"));
    for (const std::string& f : files) count += LoadFile(f);
    return count;
}

// Adds to the library without clearing it, so loading the same file twice in a row reports its
// stored names as taken and returns 0 the second time.
int TemplateLibrary::LoadFile(const std::string& relative) {
    auto j = Assets::ReadJson(relative);  // logs a missing or malformed file itself
    if (!j) return 0;
    const std::string file = Assets::PathOf(relative);
    if (!j->is_object() || !j->contains("templates") || !(*j)["templates"].is_array()) {
        Log::Error("Template file " + file + " has no \"templates\" list; skipped");
        return 0;
    }
    int count = 0;
    int index = 0;
    for (const json& t : (*j)["templates"]) {
        // Counts from 1 and includes skipped entries, so the number in the message matches the
        // place in the file.
        ++index;
        std::string name;
        // The is_object test must come first, because looking up a key in a JSON value that is not
        // an object is an error. Such an entry ends up with an empty name and is reported as
        // nameless.
        if (t.is_object() && t.contains("name") && t["name"].is_string()) name = t["name"].get<std::string>();
        if (name.empty()) {
            Log::Error("Template file " + file + ": template #" + std::to_string(index) + " has no name; skipped");
            continue;
        }
        // Only accepted templates are stored, so a name whose first definition was rejected is
        // still free for a later one.
        if (Lib().byName.count(name)) {
            Log::Error("Template file " + file + ": template '" + name + "' is already defined in " +
                       Lib().byName[name].file + "; the first one is kept");
            continue;
        }
        TemplateSpec tmpl;
        tmpl.name = name;
        tmpl.file = file;
        std::vector<std::string> unknown;
        std::string error = ReadTemplate(t, tmpl, unknown);
        if (!error.empty()) {
            Log::Error("Template file " + file + ": template '" + name + "' skipped: " + error);
            continue;
        }
        LogUnknown(file, name, unknown);
        // A missing model file is only a warning; the template is registered all the same.
        if (!tmpl.model.empty() && !Assets::ReadText("models/" + tmpl.model + ".json"))
            Log::Warning("Template file " + file + ": template '" + name + "' names model '" + tmpl.model +
                         "', which is not in " + Assets::PathOf("models"));
        // The order list and the map must grow together: WeaponData() looks names up with
        // operator[], which would create a blank spec for a name the map lacks.
        Lib().order.push_back(name);
        // `tmpl` is moved from here, so the code below has to use `stored`.
        const TemplateSpec& stored = Lib().byName[name] = std::move(tmpl);
        // Builders keep their own copy so a later Clear() cannot leave them dangling.
        Prefabs::Register(name, [copy = stored](Transform* parent) { return Build(copy, parent); });
        ++count;
    }
    return count;
}

std::vector<GameObject*> TemplateLibrary::LivePickupBodies() {
    std::vector<GameObject*> out;
    // Bodies freed since the last sweep are still in the list, so each reference is tested; the
    // list itself is not changed.
    for (const Ref<GameObject>& r : PickupBodies().bodies)
        if (GameObject* g = r.get()) out.push_back(g);
    return out;
}

const TemplateSpec* TemplateLibrary::Find(const std::string& name) {
    auto it = Lib().byName.find(name);
    return it == Lib().byName.end() ? nullptr : &it->second;
}

std::vector<std::string> TemplateLibrary::Names() { return Lib().order; }

// Walks the load order once per row and stops at the first match. A kind with no ordinary template
// adds no entry, so an index in the result is not a row number: with templates for rows 0 and 2
// only, row 2 is at index 1. Use the type in the entry.
std::vector<gp::WeaponData> TemplateLibrary::WeaponData() {
    std::vector<gp::WeaponData> out;
    for (int row = 0; row < WeaponKinds::Count(); ++row) {
        for (const std::string& name : Lib().order) {
            const TemplateSpec& s = Lib().byName[name];
            if (s.kind != TemplateKind::Weapon || s.weapon.isBonusItem || static_cast<int>(s.weapon.type) != row)
                continue;
            out.push_back({s.weapon.type, name});
            break;
        }
    }
    return out;
}

// Pointers from Find() dangle after this. The pickup list is left alone, because bodies already
// built may still be alive in the scene.
void TemplateLibrary::Clear() {
    Lib().byName.clear();
    Lib().order.clear();
}

// Spawners and labels are finished on the root alone. The other kinds get a body under the root
// and a model under the body, and all of those but buildings can be swallowed.
GameObject* TemplateLibrary::Build(const TemplateSpec& tmpl, Transform* parent) {
    GameObject* root = GameObject::Create(tmpl.name, parent);
    switch (tmpl.kind) {
        case TemplateKind::Spawner:
            root->AddComponent<WeaponSpawner>()->type = tmpl.spawnType;
            return root;
        case TemplateKind::Label: {
            auto* rt = root->AddComponent<RectTransform>();
            rt->sizeDelta = tmpl.label.size;
            auto* text = root->AddComponent<Text>();
            text->fontSize = tmpl.label.fontSize;
            text->color = tmpl.label.color;
            text->raycastTarget = false;
            return root;
        }
        default: break;
    }
    // The body rests on the ground at the root's origin; when it sinks below
    // that origin the hole knows it has been swallowed.
    const float rest = tmpl.physics.RestHeight();
    GameObject* body = GameObject::Create("Body", &root->transform);
    body->transform.SetLocalPosition({0, rest, 0});
    if (tmpl.kind == TemplateKind::Pickup) {
        // The tag goes on the body, which carries the collider, and not on the root.
        // LivePickupBodies() therefore returns children of the built instances.
        body->tag = tmpl.tag;
        PickupBodies().Add(body);
    }
    GameObject* model = AddModel(tmpl, &body->transform, {0, -rest, 0});
    AttachBody(body, tmpl, tmpl.kind != TemplateKind::Building);
    // Buildings stop here with a collider only, without a Rigidbody or a SuckableItem.
    if (tmpl.kind == TemplateKind::Building) return root;
    if (tmpl.kind == TemplateKind::Weapon) SetupWeapon(root, body, model, tmpl);
    AttachSuckable(root);
    return root;
}

}  // namespace gp
