/*
 * Reads JSON descriptions of a city block into a CityPlan and turns a plan into coloured meshes:
 * one for everything flat on the ground, and several for upright things sorted into squares. Load
 * follows the chain of "extends" names, then runs Parse over the files twice, once for colours and
 * once for the rest. Parse hands each list element to a fresh Reader, and ReadList keeps the
 * element if no check failed, so one bad entry costs only itself. BakeCity picks the streets to
 * keep before drawing them, because kerbs and markings open where kept streets cross. It then
 * places buildings and props, drawing their variety from a generator seeded per row so that the
 * same plan gives the same city.
 */
#include "session/CityPlan.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "session/CityBake.h"
#include "session/HexColour.h"

namespace gp {

namespace {

using nlohmann::json;

// Reads one element; every complaint names the file and the element's key.
class Reader {
public:
    // Holds references to the element, the file name and the plan, so all three must outlive the
    // Reader. The plan is used just to look up colour names, which is why ReadList may append to
    // one of its lists meanwhile.
    Reader(const json& e, std::string key, const std::string& file, const CityPlan& plan)
        : _e(e), _key(std::move(key)), _file(file), _plan(plan) {}

    bool good() const { return _good; }
    // The first complaint is the one logged. Later ones stay quiet, so a broken element gives a
    // single line. The flag is not set back: a caller can go on reading fields after a failure and
    // test good() once at the end.
    void Fail(const std::string& what) {
        if (_good) Log::Warning("City file " + _file + ": '" + _key + "' " + what + "; the element is left out");
        _good = false;
    }

    // Null has two meanings: the field is absent, or the element is not an object. The second also
    // fails the element, even for an optional field. Callers just return on null, which leaves the
    // field's default standing.
    const json* Find(const char* name, bool required) {
        if (!_e.is_object()) {
            Fail("must be an object");
            return nullptr;
        }
        auto it = _e.find(name);
        if (it == _e.end()) {
            if (required) Fail(std::string("needs '") + name + "'");
            return nullptr;
        }
        return &*it;
    }
    // A NaN would slip through a range test, since both its "less than" and "greater than"
    // comparisons are false, so finiteness is checked first.
    static bool Finite(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

    void Number(const char* name, float& out, float min, float max, bool required = false) {
        const json* v = Find(name, required);
        if (!v) return;
        // Nothing is written to `out` until the value has passed, so a refused or absent number
        // leaves the default. The comparison is made in double, before narrowing to float.
        if (!Finite(*v) || v->get<double>() < min || v->get<double>() > max)
            return Fail(std::string("has '") + name + "' that must be a number from " + Short(min) + " to " +
                        Short(max));
        out = v->get<float>();
    }
    void Int(const char* name, int& out, int min, int max) {
        const json* v = Find(name, false);
        if (!v) return;
        // A value written as 3.0 is a floating-point number in JSON terms and is refused here. The
        // range is tested as long long, so a value too wide for int is caught before it is
        // narrowed.
        if (!v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > max)
            return Fail(std::string("has '") + name + "' that must be a whole number from " + std::to_string(min) +
                        " to " + std::to_string(max));
        out = v->get<int>();
    }
    template <int N>
    void Vec(const char* name, glm::vec<N, float>& out, bool required, float min = -1e4f, float max = 1e4f) {
        const json* v = Find(name, required);
        if (!v) return;
        // The size is tested before the elements, and the loop stops at the first bad one. `out`
        // is filled after the whole list has passed, so it is not left half written.
        bool ok = v->is_array() && v->size() == N;
        for (size_t i = 0; ok && i < N; ++i)
            ok = Finite((*v)[i]) && (*v)[i].get<double>() >= min && (*v)[i].get<double>() <= max;
        if (!ok)
            return Fail(std::string("has '") + name + "' that must be a list of " + std::to_string(N) + " numbers");
        for (int i = 0; i < N; ++i) out[i] = (*v)[static_cast<size_t>(i)].get<float>();
    }
    // "#rrggbb" or the name of one of the file's colours.
    bool ColorValue(const json& v, glm::vec4& out) {
        if (!v.is_string()) return false;
        const std::string s = v.get<std::string>();
        // Hex notation is tried before the palette, so a palette name that itself parses as a hex
        // colour cannot be reached. A name is turned into its value here, so a later change to the
        // palette does not reach elements already read.
        if (ParseHexColour(s, out)) return true;
        auto it = _plan.colors.find(s);
        if (it == _plan.colors.end()) return false;
        out = it->second;
        return true;
    }
    void Color(const char* name, glm::vec4& out, bool required = false) {
        const json* v = Find(name, required);
        if (v && !ColorValue(*v, out))
            Fail(std::string("has '") + name + "' that is neither \"#rrggbb\" nor a colour of the file");
    }
    void Colors(const char* name, std::vector<glm::vec4>& out) {
        const json* v = Find(name, false);
        if (!v) return;
        std::vector<glm::vec4> list;
        bool ok = v->is_array() && !v->empty();
        // Each entry is parsed straight into the slot that emplace_back has just added. One bad
        // entry discards the local list and leaves `out` alone. An empty list is refused, so a
        // list that was given has something for Dice::Pick to choose from.
        for (size_t i = 0; ok && i < v->size(); ++i) ok = ColorValue((*v)[i], list.emplace_back());
        if (!ok) return Fail(std::string("has '") + name + "' that must be a list of colours");
        out = std::move(list);
    }
    void Bool(const char* name, bool& out) {
        const json* v = Find(name, false);
        if (!v) return;
        if (!v->is_boolean()) return Fail(std::string("has '") + name + "' that must be true or false");
        out = v->get<bool>();
    }
    void Seed(uint32_t& out) {
        // Goes through an int so that Int can do the checking. When "seed" is absent or refused,
        // `s` still holds the incoming value and the same seed is written back.
        int s = static_cast<int>(out);
        Int("seed", s, 0, 1 << 30);
        out = static_cast<uint32_t>(s);
    }
    void Kind(std::string& out) {
        const json* v = Find("kind", true);
        if (!v) return;
        const auto& kinds = CityPlan::PropKinds();
        // The type is tested first, because get<std::string>() on a JSON value that is not a
        // string throws.
        if (!v->is_string() || std::find(kinds.begin(), kinds.end(), v->get<std::string>()) == kinds.end()) {
            std::string list;
            for (const std::string& k : kinds) list += (list.empty() ? "" : ", ") + k;
            return Fail("has a 'kind' that is not one of " + list);
        }
        out = v->get<std::string>();
    }
    // Streets, rows and lanes run along x or along z.
    void Line(glm::vec2& from, glm::vec2& to) {
        // Baking relies on these checks: Geom and BakeCity tell the direction from one equal
        // coordinate, and the prop rows divide by the length, which must not be zero. The
        // comparisons are exact, so the shared coordinate has to be the same number at both ends.
        Vec<2>("from", from, true);
        Vec<2>("to", to, true);
        if (!_good) return;
        if (from == to) return Fail("runs from a point to the same point");
        if (from.x != to.x && from.y != to.y) Fail("must run along x or along z");
    }

private:
    static std::string Short(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }
    const json& _e;
    std::string _key;
    const std::string& _file;
    const CityPlan& _plan;
    bool _good = true;
};

// Adds the good elements of one named list to `out`, behind what is already there, which is how an
// extending file adds to its base. Each element starts from the defaults of T, and its key in the
// log looks like roads[2].
template <typename T, typename F>
void ReadList(const json& doc, const char* name, const std::string& file, const CityPlan& plan, std::vector<T>& out,
              F read) {
    auto it = doc.find(name);
    if (it == doc.end()) return;
    if (!it->is_array()) {
        Log::Warning("City file " + file + ": '" + name + "' must be a list; it is left out");
        return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        Reader r((*it)[i], std::string(name) + "[" + std::to_string(i) + "]", file, plan);
        T item{};
        read(r, item);
        if (r.good()) out.push_back(std::move(item));
    }
}

bool SegmentMeetsRect(glm::vec2 a, glm::vec2 b, glm::vec2 half) {
    // Axis-aligned segments only: its box against the field's.
    glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    // The rectangle is centred on the origin, with `half` as its half extents, and touching an
    // edge does not count. With half (3.3, 5.3), a lane from (3.2, -8) to (3.2, 8) meets it, while
    // the same lane at x = 3.5 passes beside it.
    return lo.x < half.x && hi.x > -half.x && lo.y < half.y && hi.y > -half.y;
}

}  // namespace

const std::vector<std::string>& CityPlan::PropKinds() {
    // Kind accepts exactly these names and BakeProp has a branch for each. A name added here
    // without a branch there would load without complaint and draw nothing.
    static const std::vector<std::string> kinds = {"tree",   "pine", "palm",    "bush",    "lamp",    "bench",
                                                   "person", "car",  "hydrant", "snowman", "umbrella"};
    return kinds;
}

glm::vec4 CityPlan::Color(const std::string& name) const {
    auto it = colors.find(name);
    return it == colors.end() ? glm::vec4(1.0f) : it->second;
}

// Takes the plan by value and returns it enlarged, so the calls can be chained. The order inside
// matters: colours come before the lists that name them, and the field comes before the lanes that
// are checked against it.
CityPlan CityPlan::Parse(const json& doc, const std::string& file, CityPlan plan, bool readColors) {
    if (!doc.is_object()) {
        Log::Warning("City file " + file + " is not a JSON object; it adds nothing");
        return plan;
    }
    if (auto it = doc.find("field"); it != doc.end()) {
        Reader r(doc, "field", file, plan);
        glm::vec2 f = plan.field;
        r.Vec<2>("field", f, false, 0.1f, 1e3f);
        if (r.good()) plan.field = f;
    }
    if (auto it = doc.find("colors"); readColors && it != doc.end()) {
        if (!it->is_object()) {
            Log::Warning("City file " + file + ": 'colors' must be an object of names to \"#rrggbb\"; it is left out");
        } else {
            // Colours are merged by name: a repeated name replaces the earlier value and other
            // names stay. A bad colour is skipped by itself, and an element that uses its name
            // then fails unless the palette already had it.
            for (auto c = it->begin(); c != it->end(); ++c) {
                glm::vec4 v;
                if (c.value().is_string() && ParseHexColour(c.value().get<std::string>(), v))
                    plan.colors[c.key()] = v;
                else
                    Log::Warning("City file " + file + ": 'colors." + c.key() +
                                 "' must be \"#rrggbb\"; it is left out");
            }
        }
    }
    ReadList(doc, "roads", file, plan, plan.roads, [](Reader& r, Road& road) {
        r.Line(road.from, road.to);
        r.Number("width", road.width, 0.1f, 20.0f);
        r.Number("pavement", road.pavement, 0.0f, 10.0f);
        // The word sets two flags: "dashed" gives a line with dashes, "solid" a line without, and
        // "none" clears both.
        if (const json* c = r.Find("centre", false)) {
            if (!c->is_string() || (*c != "dashed" && *c != "solid" && *c != "none"))
                r.Fail("has a 'centre' that is not \"dashed\", \"solid\" or \"none\"");
            else
                road.dashed = *c == "dashed", road.centreLine = *c != "none";
        }
        if (const json* c = r.Find("crossings", false)) {
            bool ok = c->is_array();
            // Stops at the first entry that is not a finite number. The distances gathered so far
            // do no harm, because the failed road is thrown away whole.
            for (size_t i = 0; ok && i < c->size(); ++i)
                if ((ok = Reader::Finite((*c)[i]))) road.crossings.push_back((*c)[i].get<float>());
            if (!ok) r.Fail("has 'crossings' that must be a list of distances");
        }
        r.Bool("avoidBuildings", road.avoidBuildings);
        r.Number("spacing", road.spacing, 0.0f, 100.0f);
    });
    ReadList(doc, "strips", file, plan, plan.strips, [](Reader& r, Strip& s) {
        r.Vec<4>("rect", s.rect, true);
        r.Color("color", s.color, true);
        // Compared only while the reader is good, so that a missing rect is not judged by its
        // default zeros. The strict order gives the strip a positive size on both axes.
        if (r.good() && (s.rect.z <= s.rect.x || s.rect.w <= s.rect.y))
            r.Fail("has a 'rect' whose far corner is not past its near one");
    });
    ReadList(doc, "buildings", file, plan, plan.buildings, [](Reader& r, Building& b) {
        r.Vec<2>("at", b.at, true);
        r.Vec<3>("size", b.size, true, 0.05f, 50.0f);
        r.Color("color", b.color);
        r.Color("roof", b.roof);
        r.Number("rotationY", b.rotationY, -360.0f, 360.0f);
        if (const json* s = r.Find("shape", false)) {
            if (!s->is_string() || (*s != "flat" && *s != "gable" && *s != "tower"))
                r.Fail("has a 'shape' that is not \"flat\", \"gable\" or \"tower\"");
            else
                b.shape = s->get<std::string>();
        }
    });
    ReadList(doc, "buildingRows", file, plan, plan.buildingRows, [](Reader& r, BuildingRow& row) {
        r.Line(row.from, row.to);
        r.Number("depth", row.depth, 0.1f, 20.0f);
        r.Vec<2>("width", row.width, false, 0.2f, 20.0f);
        r.Vec<2>("height", row.height, false, 0.1f, 50.0f);
        r.Number("gap", row.gap, 0.0f, 10.0f);
        r.Colors("colors", row.colors);
        r.Colors("roofs", row.roofs);
        r.Seed(row.seed);
        // The names go into a local list, so the default {"flat"} stays unless every entry is
        // valid. An empty list is refused because BakeCity picks from this one without testing
        // whether it is empty.
        if (const json* s = r.Find("shapes", false)) {
            std::vector<std::string> shapes;
            bool ok = s->is_array() && !s->empty();
            for (size_t i = 0; ok && i < s->size(); ++i)
                ok = (*s)[i] == "flat" || (*s)[i] == "gable" || (*s)[i] == "tower",
                shapes.push_back(ok ? (*s)[i].get<std::string>() : "");
            if (!ok) return r.Fail("has 'shapes' that must list \"flat\", \"gable\" or \"tower\"");
            row.shapes = shapes;
        }
        // Equal ends are allowed and give every building in the row the same drawn width or
        // height.
        if (row.width.y < row.width.x || row.height.y < row.height.x)
            r.Fail("has a range whose top is below its bottom");
    });
    ReadList(doc, "props", file, plan, plan.props, [](Reader& r, Prop& p) {
        r.Kind(p.kind);
        r.Vec<2>("at", p.at, true);
        r.Number("rotationY", p.rotationY, -360.0f, 360.0f);
        r.Color("color", p.color);
    });
    ReadList(doc, "propRows", file, plan, plan.propRows, [](Reader& r, PropRow& p) {
        r.Kind(p.kind);
        r.Line(p.from, p.to);
        r.Number("every", p.every, 0.1f, 100.0f);
        r.Number("rotationY", p.rotationY, -360.0f, 360.0f);
        r.Colors("colors", p.colors);
        r.Seed(p.seed);
    });
    // Read at this point so that it includes a "field" given by this same document.
    const glm::vec2 field = plan.field;
    ReadList(doc, "traffic", file, plan, plan.traffic, [field](Reader& r, Lane& lane) {
        r.Line(lane.from, lane.to);
        r.Int("cars", lane.cars, 1, 64);
        r.Number("speed", lane.speed, 0.05f, 20.0f);
        r.Colors("colors", lane.colors);
        // Moving cars belong to the streets around the block, never among the level's items.
        if (r.good() && SegmentMeetsRect(lane.from, lane.to, field + glm::vec2(0.3f)))
            r.Fail("runs through the play area; moving cars keep to the streets around it");
    });
    return plan;
}

CityPlan CityPlan::Parse(const json& doc, const std::string& file) {
    return Parse(doc, file, CityPlan{});
}

CityPlan CityPlan::Load(const std::string& relative) {
    // chain[i] is the name docs[i] was read from. The chain can be one name longer than docs, when
    // the last file could not be read or four were already taken, so the loops below count by
    // docs.
    std::vector<std::string> chain{relative};
    std::vector<json> docs;
    while (docs.size() < 4) {
        auto doc = Assets::ReadJson(chain.back());  // logs a missing or malformed file
        if (!doc) break;
        docs.push_back(*doc);
        auto ext = doc->is_object() ? doc->find("extends") : doc->end();
        if (!doc->is_object() || ext == doc->end()) break;
        // Looking in the whole chain also catches longer circles: if A extends B and B names A,
        // the second step stops here. The files read so far are still used.
        if (!ext->is_string() || std::find(chain.begin(), chain.end(), ext->get<std::string>()) != chain.end()) {
            Log::Warning("City file " + Assets::PathOf(chain.back()) +
                         ": 'extends' must name another city file, not itself or one that extends it");
            break;
        }
        chain.push_back(ext->get<std::string>());
    }
    // Colours first, the extending file's winning, so the lists it extends
    // take its palette too; then every file's elements, the base's first.
    CityPlan plan;
    // Runs from the last base back to the file asked for, so later assignments win. With nothing
    // read the loop body does not run and the plan stays empty.
    for (size_t i = docs.size(); i-- > 0;)
        if (docs[i].is_object()) {
            // A document holding just the colours lets Parse do the merging without touching the
            // lists or the field on this pass.
            json colours = json::object();
            if (auto c = docs[i].find("colors"); c != docs[i].end()) colours["colors"] = *c;
            plan = Parse(colours, Assets::PathOf(chain[i]), std::move(plan));
        }
    // With readColors true, a base's own colours would replace the extending file's again just
    // before the base's lists are resolved.
    for (size_t i = docs.size(); i-- > 0;) plan = Parse(docs[i], Assets::PathOf(chain[i]), std::move(plan), false);
    return plan;
}

// ---- Baking ---------------------------------------------------------------

namespace {

// The layers of the flat detail, lowest first: apart enough that depth never fights.
constexpr float kPatchY = 0.002f, kPavementY = 0.004f, kRoadY = 0.006f, kKerbY = 0.008f, kMarkY = 0.009f;

// Its own little generator: the game's shared one must not notice the city.
struct Dice {
    // The state steps by an unsigned multiply and add that wraps at 32 bits. The top 24 bits
    // become the result, and a float holds those exactly, so dividing by 2^24 gives a value from 0
    // up to but not including 1.
    uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
    float Range(glm::vec2 r) { return r.x + (r.y - r.x) * Next(); }
    template <typename T>
    const T& Pick(const std::vector<T>& v) {
        // The list must not be empty, because size() - 1 would wrap round and the index would
        // point at nothing. A draw of 0.6 from four entries gives 2.4 and so picks index 2.
        return v[std::min(v.size() - 1, static_cast<size_t>(Next() * static_cast<float>(v.size())))];
    }
};

// Appends shapes to whichever mesh `_out` points at: a fixed one, or the one for the square last
// chosen with At. Map entries keep their addresses when others are added, so the pointer stays
// valid as squares appear. The mesh or map passed in must outlive the Baker.
class Baker {
public:
    explicit Baker(MeshData& out) : _out(&out) {}
    // Sorts what follows into the square of `chunks` that holds `p`.
    Baker(std::map<std::pair<int, int>, MeshData>& chunks) : _chunks(&chunks) { At({0, 0}); }
    // floor keeps the squares even across the origin: a quotient of -0.5 goes to cell -1, where a
    // plain cast would put it in cell 0 along with 0.5. With a single mesh there is nothing to
    // choose and the call does nothing.
    void At(glm::vec2 p) {
        if (!_chunks) return;
        std::pair<int, int> cell{static_cast<int>(std::floor(p.x / CityMeshes::kChunk)),
                                 static_cast<int>(std::floor(p.y / CityMeshes::kChunk))};
        _out = &(*_chunks)[cell];
    }

    void Box(glm::vec3 centre, glm::vec3 size, glm::vec4 color, float yaw = 0.0f, glm::mat4 base = glm::mat4(1.0f)) {
        // The centre and size are in the frame of `base`, and yaw is in degrees. The scale is
        // applied to the unit box first, then the turn, then the move, so the box is not sheared
        // and does not swing around the base.
        glm::mat4 m = glm::translate(base, centre);
        if (yaw != 0.0f) m = glm::rotate(m, glm::radians(yaw), {0, 1, 0});
        _out->Append(Unit(Primitive::Box), glm::scale(m, size), color);
    }
    void Shape(Primitive p, const glm::mat4& pose, glm::vec4 color) { _out->Append(Unit(p), pose, color); }
    void Mesh(const MeshData& m, const glm::mat4& pose) { _out->Append(m, pose); }
    void Flat(glm::vec4 rect, float y, glm::vec4 color) {
        // The rect is x0, z0, x1, z1: (1, 2, 3, 6) gives a centre of (2, y, 4) and a scale of 2 by
        // 4. The plane has no thickness, and a y scale of 1 keeps the matrix invertible.
        glm::vec3 c((rect.x + rect.z) * 0.5f, y, (rect.y + rect.w) * 0.5f);
        glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), c), {rect.z - rect.x, 1.0f, rect.w - rect.y});
        _out->Append(Unit(Primitive::Plane), m, color);
    }

private:
    static const MeshData& Unit(Primitive p) {
        // Built on first use and shared by all Bakers. The low segment counts matter because each
        // shape is copied into the output again for every piece drawn.
        static const MeshData box = MeshBuilder::Box(), plane = MeshBuilder::Plane(1),
                              cylinder = MeshBuilder::Cylinder(8), sphere = MeshBuilder::Sphere(8, 6),
                              cone = MeshBuilder::Cone(8), capsule = MeshBuilder::Capsule(8, 2);
        switch (p) {
            case Primitive::Plane:
                return plane;
            case Primitive::Cylinder:
                return cylinder;
            case Primitive::Sphere:
                return sphere;
            case Primitive::Cone:
                return cone;
            case Primitive::Capsule:
                return capsule;
            default:
                return box;
        }
    }
    MeshData* _out = nullptr;
    std::map<std::pair<int, int>, MeshData>* _chunks = nullptr;
};

bool Overlap(glm::vec4 a, glm::vec4 b) {
    // Rectangles that merely share an edge do not overlap, so a street may run right up against a
    // building.
    return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
}

struct RoadGeom {
    // Points into the plan's road list, so the plan must stay alive and unchanged while these are
    // in use.
    const CityPlan::Road* road;
    bool alongX;
    float across;    // the road's centre on the other axis
    float lo, hi;    // its run along its axis
    glm::vec4 rect;  // kerb to kerb
};

RoadGeom Geom(const CityPlan::Road& r) {
    // Works out a form that does not depend on the direction the road was written in. From (5, 2)
    // to (-5, 2) with width 1.4 gives alongX, across 2, lo -5, hi 5 and the rect (-5, 1.3, 5,
    // 2.7).
    RoadGeom g{&r, r.from.y == r.to.y, 0, 0, 0, {}};
    g.across = g.alongX ? r.from.y : r.from.x;
    g.lo = g.alongX ? std::min(r.from.x, r.to.x) : std::min(r.from.y, r.to.y);
    g.hi = g.alongX ? std::max(r.from.x, r.to.x) : std::max(r.from.y, r.to.y);
    float h = r.width * 0.5f;
    g.rect = g.alongX ? glm::vec4(g.lo, g.across - h, g.hi, g.across + h)
                      : glm::vec4(g.across - h, g.lo, g.across + h, g.hi);
    return g;
}

// A rectangle given along the road (run from a to b, across from c to d).
glm::vec4 Along(const RoadGeom& g, float a, float b, float c, float d) {
    // a and b are positions on the road's axis, while c and d are offsets from its centre line.
    // Each pair must be given low to high, or Flat gets a negative size.
    return g.alongX ? glm::vec4(a, g.across + c, b, g.across + d) : glm::vec4(g.across + c, a, g.across + d, b);
}

// The runs of `g` not covered by the roads that cross it, each widened by `margin`.
std::vector<glm::vec2> OpenRuns(const RoadGeom& g, const std::vector<RoadGeom>& all, float margin) {
    std::vector<glm::vec2> cuts;
    for (const RoadGeom& o : all) {
        // A road is told from the others by its address, so `g` must be an element of `all` and
        // not a copy. Parallel roads make no cuts.
        if (&o == &g || o.alongX == g.alongX) continue;
        if (o.across + o.road->width * 0.5f < g.lo || o.across - o.road->width * 0.5f > g.hi) continue;
        // The pavement counts as part of the road here, so a side street that stops at the
        // pavement's edge still opens it.
        float half = g.road->width * 0.5f + g.road->pavement;
        if (o.hi < g.across - half || o.lo > g.across + half) continue;  // does not reach this road
        cuts.push_back({o.across - o.road->width * 0.5f - margin, o.across + o.road->width * 0.5f + margin});
    }
    // The sweep below goes forward once, so it needs the cuts in order of their start.
    std::sort(cuts.begin(), cuts.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x; });
    std::vector<glm::vec2> runs;
    float at = g.lo;
    for (glm::vec2 c : cuts) {
        if (c.x > at) runs.push_back({at, std::min(c.x, g.hi)});
        // The maximum handles cuts that overlap or lie inside one another. For a road from -5 to 5
        // crossed at 0 by one 1.4 wide, a margin of 0.35 cuts -1.05 to 1.05 and leaves the runs -5
        // to -1.05 and 1.05 to 5.
        at = std::max(at, c.y);
    }
    if (at < g.hi) runs.push_back({at, g.hi});
    return runs;
}

void BakeRoad(Baker& ground, const RoadGeom& g, const std::vector<RoadGeom>& all, const CityPlan& plan) {
    const CityPlan::Road& r = *g.road;
    const float h = r.width * 0.5f, kerb = 0.05f;
    const glm::vec4 asphalt = plan.Color("road"), kerbColor = plan.Color("kerb"), paving = plan.Color("pavement"),
                    mark = plan.Color("marking");
    // The asphalt is not cut at junctions. Two crossing roads lie over each other there at the
    // same height and in the same colour.
    ground.Flat(g.rect, kRoadY, asphalt);
    // With no margin, the kerbs and pavements stop exactly at the edge of the crossing road's
    // asphalt.
    for (glm::vec2 run : OpenRuns(g, all, 0.0f)) {
        for (float side : {-1.0f, 1.0f}) {
            float in = side * h, out = side * (h + kerb);
            // On the negative side `out` is the lower number: for a half width of 0.7 the kerb
            // runs from -0.75 to -0.7. The minimum and maximum put the pair in the order Along
            // needs.
            ground.Flat(Along(g, run.x, run.y, std::min(in, out), std::max(in, out)), kKerbY, kerbColor);
            if (r.pavement > 0.0f) {
                float far = side * (h + kerb + r.pavement);
                ground.Flat(Along(g, run.x, run.y, std::min(out, far), std::max(out, far)), kPavementY, paving);
            }
        }
    }
    if (r.centreLine) {
        // The margin holds the centre line back from each junction.
        for (glm::vec2 run : OpenRuns(g, all, 0.35f)) {
            if (!r.dashed) {
                ground.Flat(Along(g, run.x, run.y, -0.02f, 0.02f), kMarkY, mark);
                continue;
            }
            // A dash of 0.22 starts every 0.5, and one that would not fit whole is not begun. A
            // run from 0 to 2 gets four, at 0.1, 0.6, 1.1 and 1.6.
            for (float a = run.x + 0.1f; a + 0.22f <= run.y; a += 0.5f)
                ground.Flat(Along(g, a, a + 0.22f, -0.02f, 0.02f), kMarkY, mark);
        }
    }
    for (float c : r.crossings) {
        float at = g.lo + c;
        // A crossing beyond the road's ends is passed over and the others are still drawn. A road
        // 1.4 wide gets ten stripes, the first starting at -0.63 from the centre line.
        if (at < g.lo || at > g.hi) continue;
        // Zebra stripes across the road, a pace deep.
        for (float x = -h + 0.07f; x + 0.06f <= h - 0.05f; x += 0.125f)
            ground.Flat(Along(g, at - 0.15f, at + 0.15f, x, x + 0.06f), kMarkY, mark);
    }
}

void BakeBuilding(Baker& things, Baker& ground, const CityPlan::Building& b, const CityPlan& plan, glm::vec4 shade) {
    const float w = b.size.x, h = b.size.y, d = b.size.z;
    // The whole building goes into the square holding its centre, even where it reaches over the
    // edge.
    things.At(b.at);
    glm::mat4 base =
        glm::rotate(glm::translate(glm::mat4(1.0f), {b.at.x, 0, b.at.y}), glm::radians(b.rotationY), {0, 1, 0});
    // A dark patch at its foot grounds it.
    float m = 0.12f;
    // The patch is a square sized on the longer side and does not turn with the building. A
    // footprint of 1 by 1.4 gives 0.82 each way from the centre.
    float ext = std::max(w, d) * 0.5f + m;
    ground.Flat({b.at.x - ext, b.at.y - ext, b.at.x + ext, b.at.y + ext}, kPatchY, shade);
    // A tower keeps 72 percent of its height for the body and leaves the rest for the narrower top
    // added below.
    float bodyH = b.shape == "tower" ? h * 0.72f : h;
    things.Box({0, bodyH * 0.5f, 0}, {w, bodyH, d}, b.color, 0, base);
    const glm::vec4 glass = plan.Color("window"), trim = b.color * glm::vec4(0.82f, 0.82f, 0.82f, 1.0f);
    // Window bands, a floor every 0.3 units, on all four sides.
    const int floors = std::max(1, static_cast<int>((bodyH - 0.12f) / 0.3f));
    for (int f = 0; f < floors; ++f) {
        float y = 0.2f + 0.3f * static_cast<float>(f);
        if (y + 0.06f > bodyH - 0.05f) break;
        // Each band is 0.012 thick and centred 0.006 outside the wall, so its back lies on the
        // wall and its front stands clear of it.
        things.Box({0, y, d * 0.5f + 0.006f}, {w * 0.8f, 0.11f, 0.012f}, glass, 0, base);
        things.Box({0, y, -d * 0.5f - 0.006f}, {w * 0.8f, 0.11f, 0.012f}, glass, 0, base);
        things.Box({w * 0.5f + 0.006f, y, 0}, {0.012f, 0.11f, d * 0.8f}, glass, 0, base);
        things.Box({-w * 0.5f - 0.006f, y, 0}, {0.012f, 0.11f, d * 0.8f}, glass, 0, base);
    }
    if (b.shape == "gable") {
        // A ridge: a box turned on its long axis, half of it above the walls.
        bool alongX = w >= d;
        float span = alongX ? d : w, len = alongX ? w : d;
        glm::mat4 roof = glm::translate(base, {0, h, 0});
        roof = glm::rotate(roof, glm::radians(45.0f), alongX ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1));
        // Turned by 45 degrees, a square of side 0.72 span has a half diagonal of about 0.509
        // span. The roof therefore rises that far above the walls and reaches just past them,
        // whose faces are at 0.5 span.
        float s = span * 0.72f;
        things.Shape(Primitive::Box,
                     glm::scale(roof, alongX ? glm::vec3(len + 0.06f, s, s) : glm::vec3(s, s, len + 0.06f)), b.roof);
        things.Box({w * 0.22f, h + span * 0.3f, d * 0.15f}, {0.08f, 0.22f, 0.08f}, trim, 0, base);  // chimney
    } else {
        things.Box({0, bodyH + 0.02f, 0}, {w + 0.04f, 0.04f, d + 0.04f}, b.roof, 0, base);
        if (b.shape == "tower") {
            // The top fills what the body left: a height of 2 gives a body of 1.44 and a top of
            // 0.56. The roof caps and the mast come on top of that, so a tower ends 0.38 above its
            // stated height.
            float top = h - bodyH;
            things.Box({0, bodyH + top * 0.5f, 0}, {w * 0.62f, top, d * 0.62f}, b.color, 0, base);
            things.Box({0, h + 0.02f, 0}, {w * 0.66f, 0.04f, d * 0.66f}, b.roof, 0, base);
            things.Box({0, h + 0.2f, 0}, {0.025f, 0.36f, 0.025f}, trim, 0, base);
        } else {
            things.Box({w * 0.2f, bodyH + 0.08f, -d * 0.15f}, {w * 0.22f, 0.1f, d * 0.2f}, trim, 0,
                       base);  // roof plant
        }
    }
    // A door on the side facing the middle of the block.
    glm::vec2 toCentre = -b.at;
    // This is the world origin seen in the building's own frame, so the choice of wall below
    // allows for its rotation.
    glm::vec3 local = glm::vec3(glm::inverse(base) * glm::vec4(toCentre.x + b.at.x, 0, toCentre.y + b.at.y, 1));
    // Compares |x| / w with |z| / d without dividing, to find the wall that a line to the origin
    // leaves through. For w 2, d 1 and an origin at (3, 2) it weighs 3 against 4 and takes the z
    // wall, although x is the larger offset.
    bool xFace = std::abs(local.x) * d > std::abs(local.z) * w;
    glm::vec3 at = xFace ? glm::vec3(std::copysign(w * 0.5f + 0.008f, local.x), 0.1f, 0)
                         : glm::vec3(0, 0.1f, std::copysign(d * 0.5f + 0.008f, local.z));
    things.Box(at, xFace ? glm::vec3(0.016f, 0.2f, 0.13f) : glm::vec3(0.13f, 0.2f, 0.016f), plan.Color("door"), 0,
               base);
}

void BakeProp(Baker& t, const std::string& kind, glm::vec2 at2, float yaw, glm::vec4 color, const CityPlan& plan) {
    t.At(at2);
    glm::mat4 base = glm::rotate(glm::translate(glm::mat4(1.0f), {at2.x, 0, at2.y}), glm::radians(yaw), {0, 1, 0});
    // Places a unit shape by its centre and size in the prop's own frame, with y = 0 as the
    // ground. Measurements below can be read as if the prop stood at the origin without a turn.
    auto pose = [&](glm::vec3 c, glm::vec3 s) { return glm::scale(glm::translate(base, c), s); };
    const glm::vec4 trunk = plan.Color("trunk"), metal = plan.Color("metal"), skin = plan.Color("skin");
    if (kind == "tree") {
        t.Shape(Primitive::Cylinder, pose({0, 0.14f, 0}, {0.06f, 0.28f, 0.06f}), trunk);
        t.Shape(Primitive::Sphere, pose({0, 0.42f, 0}, {0.38f, 0.36f, 0.38f}), color);
        t.Shape(Primitive::Sphere, pose({0.08f, 0.56f, 0.04f}, {0.24f, 0.22f, 0.24f}),
                color * glm::vec4(1.08f, 1.08f, 1.08f, 1));
    } else if (kind == "pine") {
        t.Shape(Primitive::Cylinder, pose({0, 0.08f, 0}, {0.06f, 0.16f, 0.06f}), trunk);
        t.Shape(Primitive::Cone, pose({0, 0.32f, 0}, {0.36f, 0.34f, 0.36f}), color);
        t.Shape(Primitive::Cone, pose({0, 0.54f, 0}, {0.26f, 0.28f, 0.26f}), color);
    } else if (kind == "palm") {
        t.Shape(Primitive::Cylinder, pose({0, 0.3f, 0}, {0.05f, 0.6f, 0.05f}), trunk);
        for (int i = 0; i < 4; ++i) {
            // The four leaves point along the diagonals and are tipped down by 18 degrees. Each is
            // moved out by half its length afterwards, so its inner end meets the top of the
            // trunk.
            glm::mat4 leaf =
                glm::rotate(glm::translate(base, {0, 0.6f, 0}), glm::radians(45.0f + 90.0f * i), {0, 1, 0});
            leaf = glm::rotate(leaf, glm::radians(-18.0f), {0, 0, 1});
            t.Shape(Primitive::Box, glm::scale(glm::translate(leaf, {0.15f, 0, 0}), {0.3f, 0.02f, 0.08f}), color);
        }
    } else if (kind == "bush") {
        t.Shape(Primitive::Sphere, pose({0, 0.07f, 0}, {0.24f, 0.16f, 0.2f}), color);
    } else if (kind == "lamp") {
        t.Shape(Primitive::Cylinder, pose({0, 0.3f, 0}, {0.025f, 0.6f, 0.025f}), metal);
        t.Box({0.06f, 0.6f, 0}, {0.14f, 0.02f, 0.02f}, metal, 0, base);
        t.Box({0.12f, 0.585f, 0}, {0.07f, 0.03f, 0.05f}, plan.Color("light"), 0, base);
    } else if (kind == "bench") {
        t.Box({0, 0.05f, 0}, {0.24f, 0.018f, 0.07f}, color, 0, base);
        t.Box({0, 0.09f, -0.032f}, {0.24f, 0.05f, 0.012f}, color, 0, base);
        for (float x : {-0.1f, 0.1f}) t.Box({x, 0.025f, 0}, {0.015f, 0.05f, 0.06f}, metal, 0, base);
    } else if (kind == "person") {
        t.Shape(Primitive::Capsule, pose({0, 0.075f, 0}, {0.1f, 0.15f, 0.07f}), color);
        t.Shape(Primitive::Sphere, pose({0, 0.175f, 0}, {0.055f, 0.055f, 0.055f}), skin);
    } else if (kind == "car") {
        MeshData car = CityCarMesh();
        // Its body colour goes in the vertices: white parts take the prop's colour.
        for (Vertex& v : car.vertices)
            if (v.color.r > 0.99f && v.color.g > 0.99f && v.color.b > 0.99f) v.color = color;
        t.Mesh(car, base);
    } else if (kind == "hydrant") {
        t.Shape(Primitive::Cylinder, pose({0, 0.05f, 0}, {0.05f, 0.1f, 0.05f}), color);
        t.Shape(Primitive::Sphere, pose({0, 0.1f, 0}, {0.05f, 0.04f, 0.05f}), color);
    } else if (kind == "snowman") {
        t.Shape(Primitive::Sphere, pose({0, 0.08f, 0}, {0.16f, 0.16f, 0.16f}), color);
        t.Shape(Primitive::Sphere, pose({0, 0.2f, 0}, {0.11f, 0.11f, 0.11f}), color);
        // A quarter turn about x brings the cone's y axis round to +z, which is the snowman's
        // front.
        glm::mat4 nose = glm::rotate(glm::translate(base, {0, 0.2f, 0.06f}), glm::radians(90.0f), {1, 0, 0});
        t.Shape(Primitive::Cone, glm::scale(nose, {0.025f, 0.06f, 0.025f}), plan.Color("accent"));
    } else if (kind == "umbrella") {
        t.Shape(Primitive::Cylinder, pose({0, 0.15f, 0}, {0.015f, 0.3f, 0.015f}), metal);
        t.Shape(Primitive::Cone, pose({0, 0.3f, 0}, {0.36f, 0.08f, 0.36f}), color);
    }
}

}  // namespace

MeshData CityCarMesh() {
    MeshData m;
    Baker b(m);
    // The body must stay pure white, since BakeProp finds the parts to recolour by that.
    const glm::vec4 white(1.0f), glass(0.62f, 0.78f, 0.9f, 1.0f), tyre(0.16f, 0.17f, 0.2f, 1.0f),
        lamp(1.0f, 0.95f, 0.7f, 1.0f);
    b.Box({0, 0.075f, 0}, {0.46f, 0.08f, 0.22f}, white);
    b.Box({-0.03f, 0.145f, 0}, {0.25f, 0.07f, 0.2f}, white);
    // This box is wider than the cabin but shorter, so it shows at the sides alone. The next one
    // is narrower and set forward, so it shows only at the front, which is towards +x like the
    // lamps.
    b.Box({-0.03f, 0.145f, 0}, {0.2f, 0.055f, 0.205f}, glass);
    b.Box({0.0f, 0.145f, 0}, {0.255f, 0.05f, 0.17f}, glass);
    b.Box({0.231f, 0.085f, 0}, {0.006f, 0.025f, 0.17f}, lamp);
    for (float x : {-0.15f, 0.15f})
        for (float z : {-0.105f, 0.105f}) {
            glm::mat4 w = glm::rotate(glm::translate(glm::mat4(1.0f), {x, 0.04f, z}), glm::radians(90.0f), {1, 0, 0});
            b.Shape(Primitive::Cylinder, glm::scale(w, {0.08f, 0.03f, 0.08f}), tyre);
        }
    return m;
}

CityMeshes BakeCity(const CityPlan& plan, const std::vector<Footprint>& levelBuildings, glm::vec4 groundColor) {
    CityMeshes out;
    std::map<std::pair<int, int>, MeshData> chunks;
    // The ground Baker writes to one mesh and ignores position, while the other splits what it
    // gets by square.
    Baker ground(out.ground), things(chunks);
    glm::vec4 shade = groundColor * glm::vec4(0.74f, 0.74f, 0.78f, 1.0f);

    for (const CityPlan::Strip& s : plan.strips) ground.Flat(s.rect, kPatchY, s.color);

    std::vector<RoadGeom> roads;
    for (const CityPlan::Road& r : plan.roads) {
        RoadGeom g = Geom(r);
        // Pavements are included, so a building standing on the pavement is enough to leave the
        // road out.
        glm::vec4 band = Along(g, g.lo, g.hi, -r.width * 0.5f - r.pavement, r.width * 0.5f + r.pavement);
        if (r.avoidBuildings && std::any_of(levelBuildings.begin(), levelBuildings.end(),
                                            [&](const Footprint& f) { return Overlap(band, f); })) {
            ++out.roadsLeftOut;
            continue;
        }
        // Compared with the roads kept so far, so the plan's order decides which of two close
        // streets stays. With a spacing of 4 and a kept street at 0, one at 3 is dropped and one
        // at 5 is kept. A dropped street does not block later ones.
        if (r.spacing > 0.0f && std::any_of(roads.begin(), roads.end(), [&](const RoadGeom& o) {
                return o.alongX == g.alongX && std::abs(o.across - g.across) < r.spacing;
            })) {
            ++out.roadsLeftOut;
            continue;
        }
        roads.push_back(g);
    }
    // Starts after the choice is complete, because each road needs every kept road to find its
    // junctions, and one left out must not open a gap in the kerbs.
    for (const RoadGeom& g : roads) BakeRoad(ground, g, roads, plan);

    for (const CityPlan::Building& b : plan.buildings) BakeBuilding(things, ground, b, plan, shade);
    for (const CityPlan::BuildingRow& row : plan.buildingRows) {
        // Each row has its own generator, so editing one row does not change the buildings in
        // another. Within a row the order of the draws is part of the result: one more or one
        // fewer changes everything after it.
        Dice dice{row.seed * 2654435761u + 17u};
        const bool alongX = row.from.y == row.to.y;
        const float lo = alongX ? std::min(row.from.x, row.to.x) : std::min(row.from.y, row.to.y);
        const float hi = alongX ? std::max(row.from.x, row.to.x) : std::max(row.from.y, row.to.y);
        const float across = alongX ? row.from.y : row.from.x;
        // Stops when the room left is no more than half the smallest width, so no sliver is built
        // at the end. Otherwise the last building is trimmed to finish at `hi`. Every width is
        // above zero, so the loop moves on.
        for (float at = lo; at < hi - row.width.x * 0.5f;) {
            float w = std::min(dice.Range(row.width), hi - at);
            CityPlan::Building b;
            float mid = at + w * 0.5f;
            // Takes 80 to 100 percent of the row's depth, centred on the line, so the fronts do
            // not form one flat wall.
            float depth = row.depth * (0.8f + 0.2f * dice.Next());
            b.at = alongX ? glm::vec2(mid, across) : glm::vec2(across, mid);
            // The width follows the row and the depth goes across it, so they swap axes for a row
            // along z.
            b.size = alongX ? glm::vec3(w, dice.Range(row.height), depth) : glm::vec3(depth, dice.Range(row.height), w);
            b.color = row.colors.empty() ? glm::vec4(0.9f, 0.86f, 0.8f, 1.0f) : dice.Pick(row.colors);
            b.roof = row.roofs.empty() ? plan.Color("roof") : dice.Pick(row.roofs);
            b.shape = dice.Pick(row.shapes);
            // Low walls for gables: the roof adds about half the shorter side on top of this
            // height.
            if (b.shape == "gable") b.size.y = std::min(b.size.y, 1.1f);
            BakeBuilding(things, ground, b, plan, shade);
            at += w + row.gap;
        }
    }
    for (const CityPlan::Prop& p : plan.props) BakeProp(things, p.kind, p.at, p.rotationY, p.color, plan);
    for (const CityPlan::PropRow& row : plan.propRows) {
        Dice dice{row.seed * 2246822519u + 3u};
        glm::vec2 dir = row.to - row.from;
        float len = glm::length(dir);
        dir /= len;
        // The small allowance keeps the prop at the far end when repeated addition overshoots
        // slightly. A row 3 long with one every 1 gets four props, at 0, 1, 2 and 3.
        for (float s = 0.0f; s <= len + 1e-4f; s += row.every) {
            glm::vec4 c = row.colors.empty() ? glm::vec4(1.0f) : dice.Pick(row.colors);
            BakeProp(things, row.kind, row.from + dir * s, row.rotationY, c, plan);
        }
    }
    for (auto& [cell, mesh] : chunks)
        if (!mesh.vertices.empty()) out.things.push_back(std::move(mesh));
    return out;
}

}  // namespace gp
