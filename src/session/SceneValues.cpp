/*
 * Turns the level scene's JSON file into a SceneValues and hands the numbers to the components
 * that use them. Load starts from the defaults and lets a Reader overwrite them key by key, so a
 * bad entry costs only its own value and the rest of the file still counts. The ApplyTo overloads
 * then copy the result into the game manager, the level manager and the environment handler. A new
 * value needs its default, a read, an entry in the list of known keys and, where a component keeps
 * it, a line in ApplyTo.
 */
#include "session/SceneValues.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "session/EnvironmentHandler.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"

namespace gp {

using nlohmann::json;

namespace {

// Each reader leaves `out` alone and logs one line when the value is unusable.
class Reader {
public:
    // Keeps a reference to the JSON, not a copy, so the parsed document must outlive the reader.
    Reader(const json& j, std::string file) : _j(j), _file(std::move(file)) {}

    // The limit of 1000000000 fits a 32-bit int, so the narrowing cannot overflow. The minimum is
    // inclusive: with -1, a value of -1 passes and -2 is refused. A number written as 5.0 is
    // refused too, since it parses as floating point.
    void Int(const char* key, int& out, int min) {
        if (const json* v = Get(key)) {
            if (v->is_number_integer() && v->get<long long>() >= min && v->get<long long>() <= 1000000000LL)
                out = v->get<int>();
            else
                Bad(key, "a whole number of at least " + std::to_string(min));
        }
    }
    // Whole numbers are accepted as well, so 2 reads as 2.0; the minimum itself is allowed.
    void Float(const char* key, float& out, float min) {
        if (const json* v = Get(key)) {
            if (v->is_number() && std::isfinite(v->get<double>()) && v->get<double>() >= min)
                out = v->get<float>();
            else
                Bad(key, "a number of at least " + std::to_string(min));
        }
    }
    void Bool(const char* key, bool& out) {
        if (const json* v = Get(key)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                Bad(key, "true or false");
        }
    }
    // Checks the whole list before touching the output, so one bad entry keeps the entire default
    // instead of a mix. A good list replaces the default and may have another length, so code that
    // indexes it cannot count on the default's size.
    void IntList(const char* key, std::vector<int>& out, int min) {
        if (const json* v = Get(key)) {
            bool good = v->is_array() && !v->empty();
            for (size_t i = 0; good && i < v->size(); ++i)
                good = (*v)[i].is_number_integer() && (*v)[i].get<long long>() >= min &&
                       (*v)[i].get<long long>() <= 1000000000LL;
            if (!good) return Bad(key, "a non-empty list of whole numbers of at least " + std::to_string(min));
            out.clear();
            for (const json& e : *v) out.push_back(e.get<int>());
        }
    }
    void StringList(const char* key, std::vector<std::string>& out) {
        if (const json* v = Get(key)) {
            bool good = v->is_array() && !v->empty();
            for (size_t i = 0; good && i < v->size(); ++i) good = (*v)[i].is_string();
            if (!good) return Bad(key, "a non-empty list of names");
            out.clear();
            for (const json& e : *v) out.push_back(e.get<std::string>());
        }
    }
    // Collects into a local list and moves it out only when every entry passed. The material is
    // required; without a fog colour the entry keeps opaque white, and without props its list
    // stays empty. Unknown keys inside an entry are not reported.
    void Environments(const char* key, std::vector<EnvironmentOption>& out) {
        const json* v = Get(key);
        if (!v) return;
        std::vector<EnvironmentOption> list;
        bool good = v->is_array() && !v->empty();
        for (size_t i = 0; good && i < v->size(); ++i) {
            const json& e = (*v)[i];
            EnvironmentOption opt;
            good = e.is_object() && e.contains("material") && e["material"].is_string();
            if (good) opt.material = e["material"].get<std::string>();
            if (good && e.contains("fogColor")) good = Color(e["fogColor"], opt.fogColor);
            if (good && e.contains("props")) {
                good = e["props"].is_array();
                for (size_t k = 0; good && k < e["props"].size(); ++k) {
                    good = e["props"][k].is_string();
                    if (good) opt.props.push_back(e["props"][k].get<std::string>());
                }
            }
            // Also reached by a bad entry, which does no harm: the loop then ends and the local
            // list is discarded.
            list.push_back(std::move(opt));
        }
        if (!good)
            return Bad(key, "a non-empty list of {\"material\": name, \"fogColor\": [r, g, b, a], \"props\": [names]}");
        out = std::move(list);
    }
    // Catches misspelt keys, which would otherwise look like absent ones and silently leave the
    // default.
    void WarnUnknown(const std::set<std::string>& known) const {
        std::string list;
        for (auto it = _j.begin(); it != _j.end(); ++it)
            if (!known.count(it.key())) list += (list.empty() ? "" : ", ") + it.key();
        if (!list.empty()) Log::Warning("Scene values " + _file + ": unknown keys (" + list + ") ignored");
    }

private:
    // An absent key gives null and is no error; a key present with a JSON null gives a value,
    // which the readers then report as bad.
    const json* Get(const char* key) const {
        auto it = _j.find(key);
        return it == _j.end() ? nullptr : &*it;
    }
    void Bad(const char* key, const std::string& expected) const {
        Log::Error("Scene values " + _file + ": '" + key + "' must be " + expected + "; the default is kept");
    }
    // Takes three or four components from 0 to 1. With three, alpha stays 1: [0.5, 0.8, 1] becomes
    // (0.5, 0.8, 1, 1). A colour on the 0 to 255 scale, such as [128, 200, 255], is refused.
    static bool Color(const json& c, glm::vec4& out) {
        if (!c.is_array() || (c.size() != 3 && c.size() != 4)) return false;
        glm::vec4 v{1.0f};
        for (size_t i = 0; i < c.size(); ++i) {
            if (!c[i].is_number() || c[i].get<double>() < 0 || c[i].get<double>() > 1) return false;
            v[static_cast<int>(i)] = c[i].get<float>();
        }
        out = v;
        return true;
    }
    const json& _j;
    std::string _file;
};

}  // namespace

SceneValues SceneValues::Load(const std::string& relative) {
    SceneValues sv;
    auto j = Assets::ReadJson(relative);  // logs a missing or malformed file
    if (!j) return sv;
    const std::string file = Assets::PathOf(relative);
    if (!j->is_object()) {
        Log::Error("Scene values " + file + " is not a JSON object; defaults used");
        return sv;
    }
    Reader r(*j, file);
    r.IntList("powerRequiredList", sv.powerRequiredList, 0);
    r.IntList("eolSectionData", sv.eolSectionData, 1);
    r.IntList("rewardsList", sv.rewardsList, 0);
    r.IntList("bonusLevelHoleSizeLevels", sv.bonusLevelHoleSizeLevels, 0);
    r.Int("level0_reward", sv.level0_reward, 0);
    r.Float("level0_multiplier", sv.level0_multiplier, 0);
    // The minimum of 1 keeps zero out, unlike the other factors and amounts here.
    r.Float("playerHoleSizeUpThreshold", sv.playerHoleSizeUpThreshold, 1);
    r.Int("timerPowerupValue", sv.timerPowerupValue, 0);
    r.Float("speedPowerupValue", sv.speedPowerupValue, 0);
    r.Float("reviveTimer", sv.reviveTimer, 0);
    r.Bool("isFuelBased", sv.isFuelBased);
    r.Int("sizeTestLevel", sv.sizeTestLevel, -1);
    r.Float("holeSpeed", sv.holeSpeed, 0);
    r.Float("speed", sv.speed, 0);
    r.StringList("groundMaterials", sv.groundMaterials);
    r.Environments("environmentOptions", sv.environmentOptions);
    // Must list every key read above, or a valid key is reported as ignored although it was used.
    // The "comment" key is listed so the file can carry a note without a warning.
    r.WarnUnknown({"powerRequiredList", "eolSectionData", "rewardsList", "bonusLevelHoleSizeLevels", "level0_reward",
                   "level0_multiplier", "playerHoleSizeUpThreshold", "timerPowerupValue", "speedPowerupValue",
                   "reviveTimer", "isFuelBased", "sizeTestLevel", "holeSpeed", "speed", "groundMaterials",
                   "environmentOptions", "comment"});
    return sv;
}

// The base speed is not copied here or in the other overloads; code that needs it has to take it
// from the SceneValues.
void SceneValues::ApplyTo(GameManager& gm) const {
    gm.powerRequiredList = powerRequiredList;
    gm.rewardsList = rewardsList;
    gm.bonusLevelHoleSizeLevels = bonusLevelHoleSizeLevels;
    gm.level0_reward = level0_reward;
    gm.level0_multiplier = level0_multiplier;
    gm.playerHoleSizeUpThreshold = playerHoleSizeUpThreshold;
    gm.timerPowerupValue = timerPowerupValue;
    gm.speedPowerupValue = speedPowerupValue;
    gm.reviveTimer = reviveTimer;
    gm.isFuelBased = isFuelBased;
    gm.sizeTestLevel = sizeTestLevel;
    gm.holeSpeed = holeSpeed;
}

void SceneValues::ApplyTo(LevelManager& lm) const {
    lm.eolSectionData = eolSectionData;
    lm.groundMaterials = groundMaterials;
}

// Clears first, so applying twice does not double the list. Only the material and fog colour are
// carried over; the props stay in the SceneValues.
void SceneValues::ApplyTo(EnvironmentHandler& env) const {
    env._environmentOptions.clear();
    for (const EnvironmentOption& o : environmentOptions) {
        EnvironmentData d;
        d.material = o.material;
        d.fogColor = o.fogColor;
        env._environmentOptions.push_back(std::move(d));
    }
}

}  // namespace gp
