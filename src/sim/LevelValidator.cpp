/*
 * Checks level patterns by working through them without running the game. ValidateContent points
 * asset lookup at the given root, loads templates and tables, and hands each JSON file to
 * CheckPattern. That gathers the weapons, works out the target and the starting hole, then feeds
 * the weapons to Hole to see what stays out of reach. Findings collect in one shared
 * ValidationResult. The overlay and the template library are global state, so they are set before
 * the first pattern and put back after the last.
 */
#include "sim/LevelValidator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/SceneDefaults.h"
#include "session/SceneValues.h"
#include "session/TemplateLibrary.h"

namespace gp::sim {
namespace fs = std::filesystem;

namespace {

// The ground inside the border walls, as the level scene lays it out (6 × 10).
constexpr float kHalfWidth = 3.0f, kHalfLength = 5.0f;
// GameManager's growth thresholds, before the level's progression factor.
const std::vector<int> kUpgradeRequirement{12, 40, 60, 84, 110, 140, 170, 200, 230, 260};
constexpr float kHoleProgression = 1.4f;

// A weapon placement cut down to what the reach and growth checks need. The index is its position
// in levelPrefab, which the messages quote.
struct Item {
    size_t index = 0;
    std::string name;
    float minHoleSize = 0;
    int score = 0;
    glm::vec3 position{0};
};

// %g drops trailing zeros, so 2.50 reads as 2.5 and 3.0 as 3 in messages.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string ItemName(const Item& i) {
    return "placement " + std::to_string(i.index) + " '" + i.name + "'";
}

// The hole of one level: its start size, then the size-ups the swallowed
// power buys, following the hole's own growth rule.
class Hole {
public:
    // The level begins at 1 and rises by one for each table scale the start already meets, so a
    // start that meets two scales begins at level 3. Thresholds are cut to whole numbers: 12 * 1.4
    // = 16.8 becomes 16.
    Hole(float start, int levelIndex) : scale(start), _levelIndex(levelIndex) {
        for (float u : GameManager::upgradeScales)
            if (start >= u) ++_holeLevel;
        for (int r : kUpgradeRequirement) _thresholds.push_back(static_cast<int>(kHoleProgression * r));
        _beyond = SceneDefaults::playerHoleSizeUpThreshold * kHoleProgression;
    }
    void Swallow(int score) {
        _power += static_cast<float>(score);
        const int R = static_cast<int>(_thresholds.size());
        // Levels count from 1 and the table from 0, so level 1 reads entry 0. Past the table the
        // running _beyond threshold takes over.
        const bool inTable = _holeLevel >= 1 && _holeLevel <= R;
        const float T = inTable ? static_cast<float>(_thresholds[static_cast<size_t>(_holeLevel - 1)]) : _beyond;
        // Power must exceed the threshold: 16 against 16 does not grow the hole. One swallow gives
        // at most one size-up, however large its score.
        if (!(_power > T)) return;
        // Sets the threshold used once the table has run out: the last table value plus 150, then
        // 100 more per size-up, or 10 more from level index 7 on.
        _beyond = inTable ? T + 150 : T + (_levelIndex + 1 > 7 ? 10.0f : 100.0f);
        // The surplus is dropped, not carried over: 21 against a threshold of 16 leaves 1, not 5.
        _power = 1;
        const auto& table = GameManager::upgradeScales;
        const int N = static_cast<int>(table.size());
        const float current = scale;
        // Beyond the scale table each size-up adds a fixed step.
        if (_holeLevel > N) {
            scale = current + GameManager::sizeUpScale;
        } else {
            // The level is used as a table index just below, so it must be at least 1. The loop
            // then passes over entries smaller than the present size, moving the level along with
            // them, and the final max keeps the hole from shrinking when even the last entry is
            // smaller.
            _holeLevel = std::max(_holeLevel, 1);
            scale = table[static_cast<size_t>(_holeLevel - 1)];
            while (scale < current && _holeLevel < N) scale = table[static_cast<size_t>(_holeLevel++)];
            scale = std::max(scale, current);
        }
        ++_holeLevel;
    }
    float scale;

private:
    int _levelIndex;
    int _holeLevel = 1;
    float _power = 0;
    float _beyond = 0;
    std::vector<int> _thresholds;
};

// Reads the size track in file order. A missing table gives an empty list, which makes
// CheckPattern start from the first upgrade scale; entries without a numeric value are passed over
// and do not hold a place.
std::vector<float> SizeTrack() {
    std::vector<float> out;
    if (auto j = Assets::ReadJson("tables/upgrade_size.json"); j && j->contains("upgradeInfo"))
        for (const auto& e : (*j)["upgradeInfo"])
            if (e.is_object() && e.contains("value") && e["value"].is_number()) out.push_back(e["value"].get<float>());
    return out;
}

void CheckPattern(const std::string& folder, const std::string& file, const SceneValues& scene,
                  const std::vector<float>& sizes, ValidationResult& result) {
    const std::string stem = fs::path(file).stem().string();  // "Level_3"
    const std::string suffix = stem.rfind("Level_", 0) == 0 ? stem.substr(6) : "";
    ++result.patterns;
    // Remembers how long the log was before loading, so that the lines after this mark can be put
    // down to this file.
    const size_t logged = Log::Captured().size();
    LevelData data;
    const bool loaded = LevelManager::LoadLevelData(folder + "/" + stem + ".json", data);
    const std::string where = loaded ? data.path : Assets::PathOf("levels/" + folder + "/" + stem + ".json");
    auto issue = [&](const std::string& item, const std::string& message) {
        result.issues.push_back({where, item, message});
    };
    // Whatever the loader had to say is a fault of the file, even when it went on.
    const auto& lines = Log::Captured();
    // The min keeps the index in range should the captured log have become shorter during the
    // load.
    for (size_t i = std::min(logged, lines.size()); i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.find(" warning ") != std::string::npos || l.find(" error ") != std::string::npos)
            issue("", l.substr(std::min<size_t>(l.size(), 20)));
    }
    if (!loaded) {
        // Adds the general message only when the log gave no finding for this file, so one failure
        // is not reported twice.
        if (result.issues.empty() || result.issues.back().file != where) issue("", "cannot be loaded");
        return;
    }
    bool bonus = suffix == "bonus", tutorial = suffix == "0";
    int levelIndex = 0;
    if (!bonus && !tutorial) {
        // stoi throws on a suffix without digits or out of range, and stops quietly at trailing
        // text: "12abc" uses 2 of 5 characters, hence the length test. Any such suffix ends as 0,
        // the mark for a bad name; an ordinary level is 1 or higher.
        try {
            size_t used = 0;
            levelIndex = std::stoi(suffix, &used);
            if (used != suffix.size() || levelIndex < 1) levelIndex = 0;
        } catch (...) {
            levelIndex = 0;
        }
        if (levelIndex == 0) {
            issue("", "is not named Level_<number>, Level_0 or Level_bonus, so no level loads it");
            return;
        }
    }

    const std::vector<WeaponData> firstOfKind = TemplateLibrary::WeaponData();
    std::vector<Item> items;
    for (size_t i = 0; i < data.levelPrefab.size(); ++i) {
        const LevelData::Placement& p = data.levelPrefab[i];
        const TemplateSpec* t = TemplateLibrary::Find(p.templateName);
        if (!t) {
            issue("placement " + std::to_string(i) + " '" + p.templateName + "'", "unknown template");
            continue;
        }
        // Tested after the lookup, so a switched-off placement must still name a known template,
        // but adds neither score nor a weapon to reach.
        if (!p.active) continue;
        if (t->kind == TemplateKind::Spawner) {
            // A spawner becomes the first ordinary weapon of its kind.
            const size_t row = static_cast<size_t>(t->spawnType);
            const TemplateSpec* w =
                row < firstOfKind.size() ? TemplateLibrary::Find(firstOfKind[row].weaponPrefab) : nullptr;
            if (!w) {
                issue("placement " + std::to_string(i) + " '" + p.templateName + "'",
                      "spawns a weapon kind that has no template");
                continue;
            }
            t = w;
        }
        if (t->kind != TemplateKind::Weapon) continue;
        // Keeps the name as placed: a spawner is reported under its own name, while size and score
        // come from the weapon it stands for.
        items.push_back({i, p.templateName, t->weapon.minHoleSize, t->weapon.CollectibleScore, p.position});
    }

    int S = 0;
    for (const Item& it : items) S += it.score;
    long long target = 0;
    if (tutorial)
        target = S;
    else if (!bonus && !scene.powerRequiredList.empty()) {
        // Level 1 reads entry 0, and levels past the end of the list use its last entry.
        size_t k = static_cast<size_t>(std::clamp<int>(levelIndex - 1, 0, int(scene.powerRequiredList.size()) - 1));
        // The sum is divided in whole numbers first: a requirement of 60 with S = 1250 gives 60 *
        // 12 = 720, not 750. A bonus level keeps target 0 and so cannot fail the target check.
        target = static_cast<long long>(scene.powerRequiredList[k]) * (S / 100);
    }

    // The hole a player brings without a single size upgrade (never below the
    // level's own floor on the size track); a bonus level sets its own size.
    float start = GameManager::upgradeScales.front();
    // miniSizeUpgrade counts from 1, so 3 picks sizes[2], and 0 is clamped to the first entry. The
    // bonus value below is used as an index from 0 without that shift.
    if (!sizes.empty())
        start = sizes[static_cast<size_t>(std::clamp(data.miniSizeUpgrade - 1, 0, int(sizes.size()) - 1))];
    if (bonus && !scene.bonusLevelHoleSizeLevels.empty() && !sizes.empty())
        start = sizes[static_cast<size_t>(
            std::clamp<int>(scene.bonusLevelHoleSizeLevels.front(), 0, int(sizes.size()) - 1))];
    // The tutorial and bonus levels have index 0 here and grow by the rule of level 1.
    Hole hole(start, std::max(levelIndex, 1));

    std::vector<const Item*> onGround, offGround;
    for (const Item& it : items) {
        // The border itself counts as inside, and height is ignored.
        bool inside = std::fabs(it.position.x) <= kHalfWidth && std::fabs(it.position.z) <= kHalfLength;
        (inside ? onGround : offGround).push_back(&it);
    }
    // Swallow whatever fits, smallest first, until nothing more does.
    std::sort(onGround.begin(), onGround.end(), [](const Item* a, const Item* b) {
        // Equal sizes fall back to placement order, because std::sort alone does not keep it and
        // the growth of the hole depends on the order of scores.
        return a->minHoleSize != b->minHoleSize ? a->minHoleSize < b->minHoleSize : a->index < b->index;
    });
    std::vector<bool> eaten(onGround.size(), false);
    long long swallowed = 0;
    for (bool more = true; more;) {
        more = false;
        for (size_t i = 0; i < onGround.size(); ++i) {
            // Compares with the present scale, which an earlier swallow in this same pass may have
            // raised. The small slack lets a weapon of exactly the hole's size through despite
            // float rounding.
            if (eaten[i] || onGround[i]->minHoleSize > hole.scale + 1e-6f) continue;
            eaten[i] = more = true;
            swallowed += onGround[i]->score;
            hole.Swallow(onGround[i]->score);
        }
    }

    // One line per weapon kind that cannot be had, naming its first placement.
    std::map<std::string, std::vector<const Item*>> lost;
    // The map sorts by name, so this list keeps the order in which kinds were first lost: those
    // off the ground come before those too large.
    std::vector<std::string> order;
    auto lose = [&](const Item* it) {
        if (!lost.count(it->name)) order.push_back(it->name);
        lost[it->name].push_back(it);
    };
    for (const Item* it : offGround) lose(it);
    for (size_t i = 0; i < onGround.size(); ++i)
        if (!eaten[i]) lose(onGround[i]);
    for (const std::string& name : order) {
        const std::vector<const Item*>& v = lost[name];
        const Item& first = *v.front();
        std::string more = v.size() > 1 ? " (and " + std::to_string(v.size() - 1) + " more of its kind)" : "";
        // The first placement decides the reason given for the whole group. A kind lost both ways
        // is reported as off the ground, since those were entered first.
        bool inside = std::fabs(first.position.x) <= kHalfWidth && std::fabs(first.position.z) <= kHalfLength;
        if (!inside)
            issue(ItemName(first) + more, "lies at (" + Num(first.position.x) + ", " + Num(first.position.z) +
                                              "), off the 6 x 10 ground: the hole cannot reach it");
        else
            issue(ItemName(first) + more, "needs a hole of " + Num(first.minHoleSize) + ", but the hole grows to " +
                                              Num(hole.scale) + " at most on this level");
    }
    // Reaching the target exactly is enough. In the tutorial the target is the whole sum S, so one
    // lost weapon with a positive score already fails it.
    if (target > swallowed) {
        std::string why =
            "the weapons the hole can reach and swallow give " + std::to_string(swallowed) + " of " + std::to_string(S);
        issue("target " + std::to_string(target), "cannot be reached: " + why);
    }
}

}  // namespace

std::string ValidationIssue::Text() const {
    return file + ": " + (item.empty() ? "" : item + ": ") + message;
}

ValidationResult ValidateContent(const std::string& contentRoot) {
    ValidationResult result;
    std::error_code ec;
    // Both roots are brought to canonical form so that two spellings of the same folder compare
    // equal; the weak form also accepts a path that does not exist.
    const fs::path root = fs::weakly_canonical(contentRoot, ec);
    const bool own = root == fs::weakly_canonical(Assets::Root(), ec);
    const std::string previous = Assets::Overlay();
    // Must come before the loads below, which are meant to see the content under test. When the
    // root is the game's own assets no overlay is needed.
    if (!own) Assets::SetOverlay(root.string());
    TemplateLibrary::LoadAll();
    const SceneValues scene = SceneValues::Load();
    const std::vector<float> sizes = SizeTrack();

    const fs::path levels = root / "levels";
    std::vector<fs::path> folders;
    for (const auto& e : fs::directory_iterator(levels, ec))
        if (e.is_directory()) folders.push_back(e.path());
    // A missing levels folder sets ec instead of throwing, and ends here as a finding, so an empty
    // root does not pass as ok.
    if (ec || folders.empty()) result.issues.push_back({levels.string(), "", "has no level folders"});
    // Directory order is unspecified; sorting keeps the report the same from run to run. It sorts
    // as text, so Level_10 comes before Level_2.
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        if (files.empty()) result.issues.push_back({folder.string(), "", "holds no patterns"});
        for (const fs::path& f : files) CheckPattern(folder.filename().string(), f.string(), scene, sizes, result);
    }
    // The overlay goes back first, because the reload after it has to read through the restored
    // one.
    if (!own) Assets::SetOverlay(previous);
    TemplateLibrary::LoadAll();  // the game's own templates again
    return result;
}

}  // namespace gp::sim
