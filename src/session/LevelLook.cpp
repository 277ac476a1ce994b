/*
 * Turns the JSON look file into a LookPalette and paints the level with it. Load reads the file
 * and hands it to Parse, which starts from the default palette and lets Reader overwrite just the
 * entries that hold valid values. LateUpdate looks up the ground and sky by the material names the
 * level manager and environment handler hold at that moment, then writes the colours to the
 * renderers, the camera and the current RenderSettings. A changed name therefore needs no
 * notification to show.
 */
#include "session/LevelLook.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "session/EnvironmentHandler.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/HexColour.h"

namespace gp {

namespace {

using nlohmann::json;

// Reads typed entries of one JSON object into existing variables. An absent key leaves the
// variable as it was, silently; a bad value does the same with a warning. The document is held by
// reference and must outlive the reader.
class Reader {
public:
    Reader(const json& doc, const std::string& file) : _doc(doc), _file(file) {}

    void Color(const json& v, const std::string& key, glm::vec4& out) {
        if (!v.is_string() || !ParseHexColour(v.get<std::string>(), out)) Bad(key, "a colour \"#rrggbb\"");
    }
    void Color(const char* key, glm::vec4& out) {
        if (auto it = _doc.find(key); it != _doc.end()) Color(*it, key, out);
    }
    void Colors(const char* key, std::map<std::string, glm::vec4>& out) {
        auto it = _doc.find(key);
        if (it == _doc.end()) return;
        if (!it->is_object()) return Bad(key, "an object of names to colours");
        for (auto e = it->begin(); e != it->end(); ++e) {
            glm::vec4 c{1.0f};
            // _bad is cleared to learn whether this one colour parsed, then merged with its
            // earlier value. A bad colour thus drops its own entry while the rest of the table
            // still loads.
            bool before = _bad;
            _bad = false;
            Color(e.value(), std::string(key) + "." + e.key(), c);
            if (!_bad) out[e.key()] = c;
            _bad = before || _bad;
        }
    }
    void Number(const char* key, float& out, float min, float max) {
        auto it = _doc.find(key);
        if (it == _doc.end()) return;
        // The range is checked on the double, before narrowing to float, and both bounds are
        // allowed.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < min || it->get<double>() > max)
            return Bad(key, "a number from " + std::to_string(min) + " to " + std::to_string(max));
        out = it->get<float>();
    }
    void Vec3(const char* key, glm::vec3& out) {
        auto it = _doc.find(key);
        if (it == _doc.end()) return;
        bool good = it->is_array() && it->size() == 3;
        for (size_t i = 0; good && i < 3; ++i) good = (*it)[i].is_number() && std::isfinite((*it)[i].get<double>());
        if (!good) return Bad(key, "a list of three numbers");
        out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    }

private:
    void Bad(const std::string& key, const std::string& want) {
        _bad = true;
        Log::Warning("Look file " + _file + ": '" + key + "' must be " + want + "; the default is kept");
    }
    const json& _doc;
    std::string _file;
    bool _bad = false;
};

glm::vec4 Lookup(const std::map<std::string, glm::vec4>& table, const std::string& name, glm::vec4 fallback) {
    auto it = table.find(name);
    return it == table.end() ? fallback : it->second;
}

// References that no longer resolve to a renderer are skipped.
void Paint(std::vector<Ref<MeshRenderer>>& renderers, glm::vec4 color) {
    for (auto& r : renderers)
        if (MeshRenderer* m = r.get()) m->material.color = color;
}

}  // namespace

LookPalette LookPalette::Parse(const json& doc, const std::string& file) {
    LookPalette p;
    if (!doc.is_object()) {
        Log::Warning("Look file " + file + " is not a JSON object; the default colours are used");
        return p;
    }
    Reader r(doc, file);
    r.Colors("ground", p.ground);
    r.Colors("sky", p.sky);
    r.Color("defaultGround", p.defaultGround);
    r.Color("defaultSky", p.defaultSky);
    r.Color("borderColor", p.border);
    r.Number("outskirtsShade", p.outskirtsShade, 0.0f, 2.0f);
    r.Number("fogStart", p.fogStart, 0.0f, 1e4f);
    r.Number("fogEnd", p.fogEnd, 0.0f, 1e4f);
    // Keeps the fog range positive when the file gives one end alone: a fogStart of 20 with the
    // default fogEnd of 11 becomes 20 to 21.
    if (p.fogEnd <= p.fogStart) p.fogEnd = p.fogStart + 1.0f;
    r.Vec3("lightDirection", p.lightDirection);
    r.Vec3("lightColor", p.lightColor);
    r.Vec3("ambientColor", p.ambientColor);
    return p;
}

LookPalette LookPalette::Load() {
    auto doc = Assets::ReadJson("scene/looks.json");  // logs a missing or malformed file
    return doc ? Parse(*doc, Assets::PathOf("scene/looks.json")) : LookPalette{};
}

glm::vec4 LookPalette::GroundColor(const std::string& material) const { return Lookup(ground, material, defaultGround); }
glm::vec4 LookPalette::SkyColor(const std::string& material) const { return Lookup(sky, material, defaultSky); }

void LevelLook::LateUpdate() {
    GameManager* gm = GameManager::gm;
    const LevelManager* lm = gm ? gm->levelManager.get() : nullptr;
    const EnvironmentHandler* env = gm ? gm->environmentHandler.get() : nullptr;

    glm::vec4 ground = palette.GroundColor(lm ? lm->groundMaterial : std::string());
    Paint(surfaces, ground);
    // The shade multiplies alpha as well, so alpha is set back to 1 afterwards.
    glm::vec4 outer = ground * palette.outskirtsShade;
    outer.a = 1.0f;
    Paint(outskirts, outer);
    Paint(borders, palette.border);

    const bool chosen = env && !env->skyMaterial.empty();
    glm::vec4 sky = palette.SkyColor(chosen ? env->skyMaterial : std::string());
    if (Camera* cam = camera.get()) cam->backgroundColor = sky;
    RenderSettings& rs = RenderSettings::current();
    rs.fog = true;
    // A sky chosen by the environment comes with its own fog colour; otherwise the fog takes the
    // sky's colour, so distant ground blends into the background.
    rs.fogColor = chosen ? glm::vec3(env->fogColor) : glm::vec3(sky);
    rs.fogStart = palette.fogStart;
    rs.fogEnd = palette.fogEnd;
    rs.lightDirection = palette.lightDirection;
    rs.lightColor = palette.lightColor;
    rs.ambientColor = palette.ambientColor;
}

}  // namespace gp
