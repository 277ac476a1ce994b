/*
 * Chooses the level to play, builds it and sets its score goals. Start runs LevelLoad, whose order
 * matters: genLevel settles level, levelIndex and the run's bonus flag, reads the pattern and
 * instantiates its placements, and the weapon counts that follow walk the objects just created.
 * The number under KEY_LEVEL is the player's progress, while levelIndex names the pattern file of
 * a normal level and indexes the power and end-section tables. LoadLevelData keeps the last
 * pattern that loaded without messages, so a retry can skip the parse.
 */
#include "session/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "hole/Weapon.h"
#include "menus/LevelMenuManager.h"
#include "platform/core/Application.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Prefabs.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/ABTest.h"
#include "services/AdvertController.h"
#include "services/SaveManager.h"
#include "session/EnvironmentHandler.h"
#include "session/GameManager.h"

namespace gp {

namespace {
// Part of the seed for the random pattern and the bonus material; another value would give
// existing levels other picks.
constexpr int kSeedOffset = 1121997;
// Beyond this a stored level is corrupt (and level + 1 would soon overflow).
constexpr int kHighestLevel = 1000000;
}  // namespace

// slideLevels wins when both tests are on, the same precedence PatternResourcePath uses for the
// folder, so the limit and the folder belong together.
int LevelManager::maxLevel() const {
    if (ABTest::Get().slideLevels) return _maxLevelWhenSliderProgression;
    if (ABTest::Get().slowerLevelProgression) return _maxLevelWhenSlowerProgression;
    return _maxLevel;
}

// True for 3, 8, 12, 16 and so on; 4 is left out. genLevel repeats this condition, so the two have
// to change together.
bool LevelManager::IsBonusLevel(int n) { return n == 3 || (n > 4 && n % 4 == 0); }

// Takes off the bonus levels passed at 3, 8 and 12: 4 gives 3, 9 gives 7 and 13 gives 10. Past 12
// the offset stays at 3, the same 3 that genLevel adds to maxLevel().
int LevelManager::GetLevelNumberExcludingBonus(int n) {
    if (n > 12) return n - 3;
    if (n >= 9) return n - 2;
    if (n >= 4) return n - 1;
    return n;
}

int LevelManager::GetMaxUnlockedLevel() { return SaveManager::LoadInt(KEY_LEVEL, 1); }

void LevelManager::Start() { StartRoutine(LevelLoad()); }

Routine LevelManager::LevelLoad() {
    genLevel();
    GameManager* gm = GameManager::gm;
    if (gm && gm->environmentHandler) gm->environmentHandler->InitEnvironment();
    SetUnlockableWeaponSprite();
    if (gm && gm->run.isBonusLevel) {
        int sum = 0;
        CollectActiveWeapons(sum);
        // In a bonus level under the star system the goal is the full score of its active weapons,
        // and there is no best score to show. Without that system only the weapons list is kept
        // from the count.
        if (ABTest::Get().is_star_system_active) {
            totalWeapons.insert(totalWeapons.end(), weapons.begin(), weapons.end());
            gm->run.maxLevelPower = sum;
            gm->run.powerRequiredForThisLevel = sum;
            if (Slider* s = gm->hud.attackPowerSlider.get()) {
                s->SetMinValue(0);
                s->SetMaxValue(static_cast<float>(sum));
                s->SetValue(0);
            }
            if (Slider* s = gm->hud.bestAttackPowerSlider.get()) s->gameObject()->SetActive(false);
        }
    } else {
        FetchAllActiveWeapons();
        if (gm) gm->DetermineAvailableWeapons();
    }
    co_await NextFrame();
}

// Gives for example levelPatterns/Level_7, or levelPatterns/Level_bonus for a bonus level whatever
// its levelIndex.
std::string LevelManager::PatternResourcePath() const {
    std::string folder = ABTest::Get().slideLevels                ? "LevelPatternsSlide"
                         : ABTest::Get().slowerLevelProgression   ? "levelPatterns Slower"
                         : ABTest::Get().newItemsSizesProgression ? "LevelPatternsNewItemsSizes"
                                                                  : "levelPatterns";
    bool bonus = GameManager::gm && GameManager::gm->run.isBonusLevel;
    return folder + "/Level_" + (bonus ? std::string("bonus") : std::to_string(levelIndex));
}

void LevelManager::genLevel() {
    GameManager* gm = GameManager::gm;
    if (shouldTestLevels) SaveManager::SaveInt(KEY_LEVEL, testLevel);
    level = SaveManager::LoadInt(KEY_LEVEL, 1);
    // A stored 0 is accepted. The correction applies to the level being played; the saved number
    // is not rewritten here.
    if (level < 0 || level > kHighestLevel) {
        int fallback = level < 0 ? 1 : kHighestLevel;
        Log::Error("Stored level " + std::to_string(level) + " is out of range; playing level " +
                   std::to_string(fallback));
        level = fallback;
    }
    bool replay = false;
    if (LevelMenuManager::IsCustomLevel(level)) {
        replay = true;
        if (LevelMenuManager* m = LevelMenuManager::instance) m->isCustomLevel = true;
        // A replay is played once, and never of a level past the player's progress.
        level = std::clamp(LevelMenuManager::FetchCustomLevel(), 0, level);
        LevelMenuManager::ResetCustomLevel();
        Log::Info("Custom level = " + std::to_string(level));
        if (level == 0 && gm) gm->run.isLevel0 = true;
    }
    // A fresh save starts at level 0. LoadInt's default of 1 cannot tell a new player from one who
    // saved level 1, so KeyExists is asked as well.
    if (SaveManager::LoadInt(GameManager::KEY_LEVEL0, 0) == 0 && !SaveManager::KeyExists(KEY_LEVEL)) {
        level = 0;
        if (gm) gm->run.isLevel0 = true;
    }
    // Levels count from 0 inside and from 1 on screen, so level 0 is shown as 1.
    if (gm) gm->run.visualLevelNumber = level + 1;
    if (Text* t = levelLabel.get()) t->SetKey("level.number", {std::to_string(level + 1)});
    if (Text* t = levelAttemptLabel.get())
        t->SetKey("level.attempt", {replay ? std::string("1") : std::to_string(gm ? gm->LevelAttempts() : 1)});
    isBonusLevelCleared = SaveManager::LoadInt(KEY_BONUSLEVEL, 0) == 1;

    const int L = level;
    bool bonus = false;
    // The run's bonus flag has to be set before PatternResourcePath and GetLevelMaterial read it
    // further down.
    if (L == 3 || (L > 4 && L % 4 == 0)) {
        bonus = true;
        if (gm) gm->run.isBonusLevel = true;
        isBonusLevelCleared = false;
        SaveManager::SaveInt(KEY_BONUSLEVEL, 0);
    }
    if (bonus && L > 4) {
        levelIndex = L;
    } else {
        if (L == 0 || L % 5 == 0) SaveManager::SaveInt(KEY_BONUSLEVEL, 0);
        // With a maxLevel() of 50, level 53 still maps to pattern 50, and level 54 is the first to
        // draw a random pattern.
        levelIndex = maxLevel() + 3 < L ? GenerateRandomLevel() : GetLevelNumberExcludingBonus(L);
    }
    if (AdvertController* adverts = AdvertController::instance) adverts->levelIndex = levelIndex;
    if (gm) SetActive(gm->fightGround, false);

    std::string path = PatternResourcePath();
    levelDataLoaded = LoadLevelData(path + ".json", levelData);
    if (!levelDataLoaded) {
        // LevelLoad carries on after this return. The pattern root is not created, and
        // CollectActiveWeapons treats a null root as a level without weapons.
        Application::Quit(1, "level " + std::to_string(level) + " cannot start: its pattern " +
                                 Assets::PathOf("levels/" + path + ".json") + " is missing or unusable");
        return;
    }
    GameObject* root = GameObject::Create("LevelPattern", &transform());
    spawnedLevelPattern = root;
    for (const LevelData::Placement& p : levelData.levelPrefab) {
        if (!Prefabs::Exists(p.templateName)) {
            Log::Error("Level file " + Assets::PathOf("levels/" + path + ".json") + " names an unknown template '" +
                       p.templateName + "'; skipped");
            continue;
        }
        GameObject* go = Prefabs::Instantiate(p.templateName, &root->transform);
        if (!go) continue;
        go->transform.SetLocalPosition(p.position);
        go->transform.SetLocalRotation(Transform::Euler({0, p.rotationY, 0}));
        // The placement's scale multiplies the one the prefab came with, while position and
        // rotation replace the prefab's.
        go->transform.SetLocalScale(go->transform.localScale() * p.scale);
        // An inactive placement still exists under the root, but CollectActiveWeapons leaves its
        // weapons out of the score.
        if (!p.active) go->SetActive(false);
    }
    groundMaterial = GetLevelMaterial(level);
    // levelIndex counts from 1 and the table from 0, and numbers past the end reuse the last
    // entry. With 5 entries, levelIndex 1 takes entry 0 and levelIndex 9 takes entry 4.
    if (!bonus && !eolSectionData.empty())
        eolSections = eolSectionData[static_cast<size_t>(
            std::clamp(levelIndex - 1, 0, static_cast<int>(eolSectionData.size()) - 1))];
}

// Seeds the shared generator from the level for one pick, then restores its state so that the
// random sequence of other code goes on undisturbed.
int LevelManager::GenerateRandomLevel() const {
    Random::State saved = Random::GetState();
    Random::InitState(Random::ForRun(static_cast<uint32_t>(level + kSeedOffset)));
    int pick = Random::Range(1, maxLevel() + 1);
    Random::SetState(saved);
    return pick;
}

std::string LevelManager::GetLevelMaterial(int levelNumber) const {
    Random::State saved = Random::GetState();
    Random::InitState(Random::ForRun(static_cast<uint32_t>(level + kSeedOffset)));
    bool bonus = GameManager::gm && GameManager::gm->run.isBonusLevel;
    // Only a bonus level uses the seeded generator; a normal one goes through the materials in
    // order.
    int n = bonus ? Random::Range(1, 100) : levelNumber - 1;
    Random::SetState(saved);
    // With 4 materials, level 1 takes material 0 and level 4 takes material 3; level 0 gives -1,
    // which the clamp raises to 0. The early return for an empty table also keeps the remainder
    // from dividing by zero.
    int count = static_cast<int>(groundMaterials.size());
    if (count == 0) return {};
    // The clamp's upper bound is the count, so every level past the table uses the first material.
    return groundMaterials[static_cast<size_t>(std::clamp(n, 0, count) % count)];
}

// Rebuilds weapons from nothing and leaves their total CollectibleScore in sum. Weapons under a
// deactivated parent are dropped too, since activeInHierarchy takes the parents into account.
void LevelManager::CollectActiveWeapons(int& sum) {
    weapons.clear();
    sum = 0;
    GameObject* root = spawnedLevelPattern.get();
    if (!root) return;
    for (Weapon* w : root->GetComponentsInChildren<Weapon>(true)) {
        if (!w->gameObject()->activeInHierarchy()) continue;
        weapons.push_back(w);
        sum += w->CollectibleScore;
    }
}

// Appends to totalWeapons without clearing it, so it belongs once in a level load; a second call
// would list the same weapons again. Both sliders get their ranges here, after the required power
// is known.
void LevelManager::FetchAllActiveWeapons() {
    int sum = 0;
    CollectActiveWeapons(sum);
    totalWeapons.insert(totalWeapons.end(), weapons.begin(), weapons.end());
    GameManager* gm = GameManager::gm;
    if (!gm) return;
    gm->run.maxLevelPower = sum;
    if (gm->run.isLevel0) {
        gm->run.powerRequiredForThisLevel = sum;
    } else {
        int factor = 100;
        if (!gm->powerRequiredList.empty())
            factor = gm->powerRequiredList[static_cast<size_t>(
                std::clamp(levelIndex - 1, 0, static_cast<int>(gm->powerRequiredList.size()) - 1))];
        // The factor is a percentage of the sum in whole hundreds. The integer division comes
        // first, so a sum of 1250 with a factor of 80 requires 80 * 12 = 960.
        gm->run.powerRequiredForThisLevel = factor * (sum / 100);
    }
    if (Slider* s = gm->hud.attackPowerSlider.get()) {
        s->SetMinValue(0);
        s->SetMaxValue(static_cast<float>(gm->run.powerRequiredForThisLevel));
        s->SetValue(0);
    }
    // -1 means that no best score is stored, which hides the second slider; a best of 0 still
    // shows it.
    int best = SaveManager::LoadInt("BestScoreValue", -1);
    if (Slider* s = gm->hud.bestAttackPowerSlider.get()) {
        if (best == -1) {
            s->gameObject()->SetActive(false);
        } else {
            s->gameObject()->SetActive(true);
            s->SetMinValue(0);
            // The same range as the attack slider, so that the two positions can be compared.
            s->SetMaxValue(static_cast<float>(gm->run.powerRequiredForThisLevel));
            s->SetValue(static_cast<float>(best));
            if (Text* t = gm->hud.bestAttackPowerValue.get())
                t->text = "<sprite=1> " + std::to_string(best) + "<sprite=0>";
        }
    }
}

void LevelManager::SetUnlockableWeaponSprite() {
    GameManager* gm = GameManager::gm;
    if (!gm) return;
    int n = GetLevelNumberExcludingBonus(level);
    // Numbers past the last sprite show nothing. With 9 sprites, number 9 passes and number 10
    // ends here, also when slideLevels takes the slot from the level file.
    if (n > static_cast<int>(gm->unlockWeaponSprites.size())) return;
    bool slide = ABTest::Get().slideLevels;
    // Slots hold one weapon each; the sprite set is ordered by weapon row, so a
    // weapon of Weapons value w has sprite w + 1 (ShotgunShell is sprite 1).
    int slot = slide ? levelData.weaponToUnlockAtTheEol : (gm->run.isLevel0 ? 0 : n - 1);
    if (gm->run.isLevel0) {
        SetActive(gm->level0_unlockWeaponSprites, true);
        return;
    }
    // A level of 0 without isLevel0 gives slot -1 and is dropped quietly. Under slideLevels the
    // slot comes from the level file, so a misfit is worth a warning.
    if (slot < 0 || slot >= static_cast<int>(gm->unlockWeaponSprites.size())) {
        if (slide) Log::Warning("Unlock weapon " + std::to_string(slot) + " has no display slot");
        return;
    }
    SetActive(gm->unlockWeaponSprites[static_cast<size_t>(slot)], true);
}

void LevelManager::IncreaseLevel() {
    // In a replay, level holds the replayed number; saving its successor could set the player's
    // progress back.
    if (LevelMenuManager::instance && LevelMenuManager::instance->isCustomLevel) return;
    // Stopping here keeps the saved number within the range genLevel accepts.
    if (level >= kHighestLevel) return;
    level += 1;
    SaveManager::SaveInt(KEY_LEVEL, level);
}

// The saved 1 is read back by genLevel, which clears it on entering a bonus level or a level
// divisible by 5.
void LevelManager::MarkBonusLevelComplete() {
    isBonusLevelCleared = true;
    SaveManager::SaveInt(KEY_BONUSLEVEL, 1);
}

namespace {
// Messages about the pattern being read: one that had any is read afresh
// next time too, so each load says them again.
int g_patternNotes = 0;
// Counts the message as well as logging it; LoadLevelData compares the count before and after a
// read to decide whether the pattern may be cached.
void Note(LogLevel level, const std::string& msg) {
    ++g_patternNotes;
    Log::Write(level, msg);
}

// The last pattern read cleanly, by file and text: a replay or a retry
// loads the same file again, and its text is cheap to compare beside the
// parse it saves.
struct LastPattern {
    std::string where, text;
    LevelData data;
};
LastPattern g_lastPattern;

// A whole number of a level file, or `fallback` when the entry is missing,
// not whole, or does not fit an int (a cast would be undefined).
int WholeNumber(const nlohmann::json& j, const char* key, int fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    bool ok = false;
    int64_t n = 0;
    // Unsigned has to be tested first: is_number_integer is true for unsigned values too, and one
    // past the int64_t range would change value if read as signed.
    if (it->is_number_unsigned()) {
        const uint64_t u = it->get<uint64_t>();
        ok = u <= static_cast<uint64_t>(std::numeric_limits<int>::max());
        n = ok ? static_cast<int64_t>(u) : 0;
    } else if (it->is_number_integer()) {
        n = it->get<int64_t>();
        ok = true;
    } else if (it->is_number_float()) {
        const double d = it->get<double>();
        // 2.0 passes as 2, while 2.5 is refused. The 1e9 limit keeps the cast defined and the
        // result inside an int.
        ok = std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= 1e9;
        n = ok ? static_cast<int64_t>(d) : 0;
    }
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        Note(LogLevel::Warning, "Level file " + where + ": \"" + key + "\" is not a whole number an int holds; " +
                                    std::to_string(fallback) + " used");
        return fallback;
    }
    return static_cast<int>(n);
}

// A number of a level file as a float, or `fallback` when it is not finite
// or past a float's range.
float FiniteFloat(const nlohmann::json& v, float fallback) {
    // A replaced value is not reported through Note, so it does not keep the pattern out of the
    // cache.
    if (!v.is_number()) return fallback;
    const double d = v.get<double>();
    // The range test must precede the cast, because converting a double such as 1e300 to float is
    // undefined.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return fallback;
    return static_cast<float>(d);
}
}  // namespace

// Writes out only on success, so a failed load leaves the caller's data as it was. An unreadable
// file, invalid JSON or a missing placements list fails the load; smaller faults fall back or skip
// entry by entry.
bool LevelManager::LoadLevelData(const std::string& resource, LevelData& out) {
    // Patterns live under assets/levels/, addressed by their resource path.
    const std::string file = "levels/" + resource;
    std::string error;
    std::optional<std::string> text = Assets::ReadText(file, &error);
    if (!text) {
        Log::Error(error);
        return false;
    }
    std::string where = Assets::PathOf(file);
    // Path and text must both match, so a file edited between two loads is parsed again.
    if (where == g_lastPattern.where && *text == g_lastPattern.text) {
        out = g_lastPattern.data;
        return true;
    }
    // With false as the last argument a syntax error yields a discarded value instead of an
    // exception.
    const nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    const nlohmann::json* j = &parsed;
    if (parsed.is_discarded()) {
        Log::Error("Asset file " + where + " is not valid JSON (truncated or malformed)");
        return false;
    }
    const int notesBefore = g_patternNotes;
    // contains comes before [] because a const json object must not be indexed with a key it
    // lacks.
    if (!j->is_object() || !(*j).contains("placements") || !(*j)["placements"].is_array()) {
        Note(LogLevel::Error, "Level file " + where + " has no \"placements\" list");
        return false;
    }
    LevelData d;
    d.path = where;
    d.miniSizeUpgrade = WholeNumber(*j, "miniSizeUpgrade", 1, where);
    d.weaponToUnlockAtTheEol = WholeNumber(*j, "weaponToUnlockAtTheEol", 0, where);
    if (d.weaponToUnlockAtTheEol < 0 || d.weaponToUnlockAtTheEol > 9) {
        Note(LogLevel::Warning, "Level file " + where + ": weaponToUnlockAtTheEol must be 0..9; 0 used");
        d.weaponToUnlockAtTheEol = 0;
    }
    for (const auto& p : (*j)["placements"]) {
        LevelData::Placement pl;
        if (!p.is_object() || !p.contains("template") || !p["template"].is_string()) {
            Note(LogLevel::Error, "Level file " + where + ": a placement has no template name; skipped");
            continue;
        }
        pl.templateName = p["template"].get<std::string>();
        if (p.contains("position")) {
            const auto& v = p["position"];
            if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
                pl.position = {FiniteFloat(v[0], 0), FiniteFloat(v[1], 0), FiniteFloat(v[2], 0)};
            else
                Note(LogLevel::Error,
                     "Level file " + where + ": bad position for '" + pl.templateName + "'; origin used");
        }
        if (p.contains("rotationY")) pl.rotationY = FiniteFloat(p["rotationY"], 0);
        if (p.contains("scale")) {
            float s = FiniteFloat(p["scale"], 1);
            // A scale of zero or less would flatten or mirror the object, so 1 is used.
            pl.scale = s > 0 ? s : 1.0f;
        }
        if (p.contains("active") && p["active"].is_boolean()) pl.active = p["active"].get<bool>();
        d.levelPrefab.push_back(std::move(pl));
    }
    // The cache copies d before d is moved into out; in the reverse order it would store an
    // emptied pattern. The text can be moved because nothing reads it afterwards.
    if (g_patternNotes == notesBefore) g_lastPattern = {where, std::move(*text), d};
    out = std::move(d);
    return true;
}

}  // namespace gp
