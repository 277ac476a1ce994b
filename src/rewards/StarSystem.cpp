/*
 * Turns the stars reached in a run into lit star pictures and into a best-per-level record kept as
 * JSON. Init loads and repairs that record, then places the stars; the level queries go through
 * EnsureInit, so they work even before Init has been called. During play UpdateStars raises
 * currentStarsEarned, and SaveCurrentLevelStars folds it into the entry at _currentLevel.
 * HasImprovedScore has to be asked before that save, because afterwards the stored value is no
 * longer the lower one.
 */
#include "rewards/StarSystem.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/ABTest.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"

namespace gp {

namespace {
bool StarsOn() {
    return ABTest::instance && ABTest::instance->is_star_system_active;
}
void Show(const Ref<GameObject>& r, bool v) {
    if (GameObject* g = r.get()) g->SetActive(v);
}
}  // namespace

// The keys must match the ones FromJson demands: renaming one here alone makes the saved text
// unreadable.
std::string LevelStars::ToJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const StarInfo& s : starInfo) {
        nlohmann::ordered_json o;
        o["isUnlocked"] = s.isUnlocked;
        o["starsEarned"] = s.starsEarned;
        o["starsRequiredToPlayNextLevel"] = s.starsRequiredToPlayNextLevel;
        list.push_back(std::move(o));
    }
    nlohmann::ordered_json root;
    root["starInfo"] = std::move(list);
    return root.dump();
}

std::optional<LevelStars> LevelStars::FromJson(const std::string& text) {
    // With exceptions off, malformed text comes back as a discarded value, which the next check
    // turns into nullopt.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("starInfo") || !j["starInfo"].is_array()) return std::nullopt;
    LevelStars out;
    for (const auto& e : j["starInfo"]) {
        if (!e.is_object()) return std::nullopt;
        StarInfo s;
        auto isInt = [&](const char* k) { return e.contains(k) && e[k].is_number_integer(); };
        // One bad entry rejects the whole text instead of being skipped: an entry's position is
        // its level, so a gap would shift every later level.
        if (!e.contains("isUnlocked") || !e["isUnlocked"].is_boolean() || !isInt("starsEarned") ||
            !isInt("starsRequiredToPlayNextLevel"))
            return std::nullopt;
        s.isUnlocked = e["isUnlocked"].get<bool>();
        // Read as 64-bit and clamped before narrowing, so a huge stored number cannot wrap: 7
        // stars become 3, and -2 become 0.
        const int64_t stars = e["starsEarned"].get<int64_t>();
        const int64_t req = e["starsRequiredToPlayNextLevel"].get<int64_t>();
        s.starsEarned = static_cast<int>(std::clamp<int64_t>(stars, 0, 3));
        s.starsRequiredToPlayNextLevel = static_cast<int>(std::clamp<int64_t>(req, 0, 1 << 20));
        out.starInfo.push_back(s);
    }
    // A successful result thus holds at least one entry, which InitStarInfo relies on when it
    // touches list[0].
    if (out.starInfo.empty()) return std::nullopt;
    return out;
}

// Moves only x, as a share of the bar: a width of 600 at 30 percent gives 180.
void StarData::PlaceStar(float parentWidth, int percent) const {
    if (GameObject* g = _starRect.get())
        if (RectTransform* rt = g->GetComponent<RectTransform>())
            rt->anchoredPosition.x = parentWidth * static_cast<float>(percent) / 100.0f;
}

void StarData::ToggleStarState(bool state) const {
    Show(_starSprite_Active, state);
    Show(_starSprite_Inactive, !state);
}

void StarData::EnableVFX() const {
    Show(_activationVFX, true);
}

// Type 0 swaps the dim picture for the lit one, bumps the star to 1.2 and back, and plays the
// effect. Other types leave the dim picture on and drop the lit one over it, with no effect.
void StarData::ActivateStar() const {
    if (_activationType == 0) {
        Show(_starSprite_Inactive, false);
        Show(_starSprite_Active, true);
        if (GameObject* g = _starRect.get())
            DOScale(g->transform, 1.2f, 0.1f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
        EnableVFX();
    } else {
        Show(_starSprite_Active, true);
        if (GameObject* g = _starSprite_Active.get()) {
            g->transform.SetLocalScale(glm::vec3(2));
            DOScale(g->transform, 1.0f, 0.3f).SetEase(Ease::InQuad);
            // Alpha starts at zero and fills in 0.15 s, half the time of the shrink, so the star
            // is opaque before it lands.
            if (Image* img = g->GetComponent<Image>()) {
                glm::vec4 c = img->color;
                c.a = 0;
                img->color = c;
                DOFade(*img, 1.0f, 0.15f).SetEase(Ease::Linear);
            }
        }
    }
}

// Each new entry asks one star more than the one before it, so a list grown from the default entry
// asks 0, 1, 2 and so on. The entry stays locked until UnlockLevel sets it.
void StarSystem::Append(int stars) {
    StarInfo s;
    s.starsEarned = stars;
    s.starsRequiredToPlayNextLevel =
        levelStars.starInfo.empty() ? 0 : levelStars.starInfo.back().starsRequiredToPlayNextLevel + 1;
    levelStars.starInfo.push_back(s);
}

void StarSystem::Init() {
    // Written once and then left alone, so it keeps whether stars were on at the first Init.
    // InitStarInfo reads it to decide how levels passed without stars are credited.
    if (!SaveManager::KeyExists(KEY_STAR_ENABLED)) SaveManager::SaveBool(KEY_STAR_ENABLED, StarsOn());
    GameManager* gm = GameManager::gm;
    if (StarsOn()) {
        InitStarInfo();
        PlaceStars();
        _isInitialised = true;
        Show(_starParent, !(gm && gm->run.isBonusLevel));
    } else {
        Show(_starParent, false);
    }
}

// While stars are off Init leaves the flag clear, so each query runs it again and answers from the
// default list.
void StarSystem::EnsureInit() {
    if (!_isInitialised) Init();
}

void StarSystem::InitStarInfo() {
    GameManager* gm = GameManager::gm;
    LevelManager* lm = gm ? gm->levelManager.get() : nullptr;
    // The list is to have m + 1 entries, indices 0 to m, the last being the highest unlocked
    // level.
    const int m = std::max(0, LevelManager::GetMaxUnlockedLevel());
    if (levelStars.starInfo.empty()) levelStars.starInfo.push_back(StarInfo{true, 0, 0});
    bool unreadable = false;
    if (SaveManager::KeyExists(KEY_STAR_DATA)) {
        const std::string text = SaveManager::LoadString(KEY_STAR_DATA, "");
        if (std::optional<LevelStars> saved = LevelStars::FromJson(text)) {
            levelStars = *saved;
        } else {
            // Kept aside, never overwritten: the passed levels count as cleared below.
            Log::Error("The saved stars cannot be read; kept as " + std::string(KEY_STAR_DATA_UNREADABLE) +
                       ", and the levels passed count three stars");
            // The copy must come before SaveStarData below, which replaces the text under
            // KEY_STAR_DATA.
            SaveManager::SaveString(KEY_STAR_DATA_UNREADABLE, text.substr(0, 100000));
            unreadable = true;
        }
        SaveStarData();
    }
    auto& list = levelStars.starInfo;
    if (static_cast<int>(list.size()) < m + 1) {
        // Levels passed while stars were off, or lost with a damaged save, count three. With one
        // entry and m = 4, indices 1 to 3 are appended with 3 stars and index 4 with 0.
        if (!SaveManager::LoadBool(KEY_STAR_ENABLED, false) || unreadable) {
            if (gm && gm->run.visualLevelNumber > 1) list[0].starsEarned = 3;
            while (static_cast<int>(list.size()) < m) Append(3);
        }
        Append(0);
        SaveStarData();
    }
    // Reached when a readable list was more than one level behind, so the single entry added above
    // did not close the gap.
    if (static_cast<int>(list.size()) < m + 1) {
        while (static_cast<int>(list.size()) < m) Append(3);
        Append(0);
    }
    // Clamped to the list, which lets the other methods index with _currentLevel after checking
    // only that the list is not empty.
    _currentLevel = std::clamp(lm ? lm->level : 0, 0, static_cast<int>(list.size()) - 1);
    previouslyEarnedStars = list[static_cast<size_t>(_currentLevel)].starsEarned;
    // Bonus levels hold no stars, which keeps them out of the sum in GetAllCollectedStars.
    for (size_t i = 0; i < list.size(); ++i)
        if (LevelManager::IsBonusLevel(static_cast<int>(i))) list[i].starsEarned = 0;
    SaveStarData();
}

void StarSystem::PlaceStars() {
    const ABTest* t = ABTest::instance;
    const int defaults[3] = {30, 60, 100};
    const int remote[3] = {t ? t->star_system_percent_1 : 30, t ? t->star_system_percent_2 : 60,
                           t ? t->star_system_percent_3 : 100};
    percentForStars.assign(3, 0);
    for (int i = 0; i < 3; ++i) {
        // A star at 0% is lit before play and would leave the boss no health.
        int p = remote[i];
        if (p < 1 || p > 100) {
            Log::Warning("Star percent " + std::to_string(p) + " is out of 1..100; using " +
                         std::to_string(defaults[i]));
            p = defaults[i];
        }
        percentForStars[static_cast<size_t>(i)] = p;
    }
    for (size_t i = 0; i < _stars.size() && i < percentForStars.size(); ++i) {
        _stars[i].PlaceStar(starParentWidth, percentForStars[i]);
        _stars[i].ToggleStarState(false);
    }
}

// Stars only rise within a run. Going from 1 to 3 lights indices 1 and 2; a repeated or lower
// count does nothing, so the animations do not replay.
void StarSystem::UpdateStars(int count) {
    if (count < 1 || count > 3 || count <= currentStarsEarned) return;
    for (int i = currentStarsEarned; i < count; ++i)
        if (static_cast<size_t>(i) < _stars.size()) _stars[static_cast<size_t>(i)].ActivateStar();
    currentStarsEarned = count;
}

bool StarSystem::HasImprovedScore() {
    EnsureInit();
    auto& list = levelStars.starInfo;
    if (list.empty()) return false;
    return currentStarsEarned > list[static_cast<size_t>(_currentLevel)].starsEarned;
}

void StarSystem::SaveCurrentLevelStars() {
    EnsureInit();
    auto& list = levelStars.starInfo;
    if (list.empty()) return;
    StarInfo& s = list[static_cast<size_t>(_currentLevel)];
    // The best stays the best: a poorer replay never lowers it.
    s.starsEarned = std::max(s.starsEarned, currentStarsEarned);
    SaveStarData();
}

// An index outside the list answers 100, the end of the bar.
int StarSystem::GetStarPercent(int starIndex) const {
    if (starIndex < 0 || starIndex >= static_cast<int>(percentForStars.size())) return 100;
    return percentForStars[static_cast<size_t>(starIndex)];
}

// Here level is a zero-based list index, unlike the one-based level of IsLevelUnlocked,
// UnlockLevel and GetStarsRequiredForLevel.
int StarSystem::GetCollectedStarsInLevel(int level) {
    EnsureInit();
    const auto& list = levelStars.starInfo;
    if (level < 0 || level >= static_cast<int>(list.size())) return 0;
    return std::clamp(list[static_cast<size_t>(level)].starsEarned, 0, 3);
}

bool StarSystem::IsLevelUnlocked(int level) {
    EnsureInit();
    const auto& list = levelStars.starInfo;
    return level >= 1 && static_cast<int>(list.size()) >= level && list[static_cast<size_t>(level - 1)].isUnlocked;
}

void StarSystem::UnlockLevel(int level) {
    EnsureInit();
    auto& list = levelStars.starInfo;
    if (level >= 1 && static_cast<int>(list.size()) >= level) list[static_cast<size_t>(level - 1)].isUnlocked = true;
    SaveStarData();
}

// The requirement sits on the entry of the level before: level 5 reads index 3. A level beyond the
// list answers 999.
int StarSystem::GetStarsRequiredForLevel(int level) {
    EnsureInit();
    const auto& list = levelStars.starInfo;
    if (static_cast<int>(list.size()) < level) return 999;
    // The first level has no level before it to ask.
    if (level < 2) return 0;
    return list[static_cast<size_t>(level - 2)].starsRequiredToPlayNextLevel;
}

int StarSystem::GetAllCollectedStars() {
    EnsureInit();
    int sum = 0;
    for (const StarInfo& s : levelStars.starInfo) sum += s.starsEarned;
    return sum;
}

void StarSystem::SaveStarData() const {
    if (!SaveFile::current) return;
    SaveManager::SaveString(KEY_STAR_DATA, levelStars.ToJson());
}

void StarSystem::OnApplicationPause(bool paused) {
    // Without the flag the default list could be written over a record that was not yet loaded.
    if (paused && _isInitialised) SaveStarData();
}

void StarSystem::OnDestroy() {
    if (_isInitialised) SaveStarData();
}

}  // namespace gp
