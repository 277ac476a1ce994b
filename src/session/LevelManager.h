#pragma once
// Decides which level this scene plays (tutorial, bonus or ordinary), places
// its authored pattern, and sets the power target. Owns the stored level.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class Weapon;
class Text;

// One authored pattern: what to place, and two per-level settings.
struct LevelData {
    struct Placement {
        std::string templateName;
        glm::vec3 position{0};
        float rotationY = 0;
        float scale = 1;
        bool active = true;
    };
    std::string path;  // the file it came from, for messages
    std::vector<Placement> levelPrefab;
    int miniSizeUpgrade = 1;
    int weaponToUnlockAtTheEol = 0;  // a Weapons value (0-based)
};

class LevelManager : public Component {
public:
    static constexpr const char* KEY_LEVEL = "level";
    static constexpr const char* KEY_BONUSLEVEL = "BonusCleared";

    std::vector<int> eolSectionData;
    int eolSections = 0;
    Ref<GameObject> spawnedLevelPattern;
    std::vector<Ref<Weapon>> weapons;       // active weapons left in the level
    std::vector<Ref<Weapon>> totalWeapons;  // every weapon of the level
    int level = 1;
    int testLevel = 1;
    bool shouldTestLevels = false;
    Ref<Text> levelLabel, levelAttemptLabel;
    int levelIndex = 1;
    int _maxLevel = 10;
    int _maxLevelWhenSlowerProgression = 20;
    int _maxLevelWhenSliderProgression = 10;
    std::vector<std::string> groundMaterials;  // material names, one per level in order
    std::string groundMaterial;                // the one chosen for this level
    bool isBonusLevelCleared = false;
    bool levelDataLoaded = false;
    LevelData levelData;
    // Where pattern files are read from ("<root>/<folder>/Level_<suffix>.json").
    std::string patternRoot;

    int maxLevel() const;
    void Start() override;

    void genLevel();
    int GenerateRandomLevel() const;
    std::string GetLevelMaterial(int levelNumber) const;
    void FetchAllActiveWeapons();
    void SetUnlockableWeaponSprite();
    void IncreaseLevel();
    void MarkBonusLevelComplete();
    static int GetMaxUnlockedLevel();
    static bool IsBonusLevel(int n);
    static int GetLevelNumberExcludingBonus(int n);
    // "levelPatterns/Level_3" for this level in the current tuning (a file under assets/levels/).
    std::string PatternResourcePath() const;
    // False (with one log line naming the file) when the pattern cannot be used.
    static bool LoadLevelData(const std::string& file, LevelData& out);

private:
    Routine LevelLoad();
    void CollectActiveWeapons(int& sum);
};

}  // namespace gp
