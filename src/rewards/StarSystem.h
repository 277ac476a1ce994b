#pragma once
// Stars per level from the power reached (only while the star system is on):
// three thresholds on the progress bar, the best stars of every level kept in
// "StarData", and the level menu's questions about them.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace gp {

struct StarInfo {
    bool isUnlocked = false;
    int starsEarned = 0;
    int starsRequiredToPlayNextLevel = 0;
};

struct LevelStars {
    std::vector<StarInfo> starInfo;
    std::string ToJson() const;
    // nullopt for anything that is not the saved form (a damaged save).
    static std::optional<LevelStars> FromJson(const std::string& text);
};

// One star on a bar or a card: its dim and lit pictures.
struct StarData {
    Ref<GameObject> _starRect, _starSprite_Inactive, _starSprite_Active, _activationVFX;
    int _activationType = 0;
    void PlaceStar(float parentWidth, int percent) const;
    void ActivateStar() const;
    void ToggleStarState(bool state) const;
    void EnableVFX() const;
};

class StarSystem : public Component {
public:
    static constexpr const char* KEY_STAR_DATA = "StarData";
    static constexpr const char* KEY_STAR_ENABLED = "StarEnabled";
    static constexpr const char* KEY_STAR_DATA_UNREADABLE = "StarData.unreadable";

    std::vector<StarData> _stars;
    Ref<GameObject> _starParent;
    float starParentWidth = 600;
    std::vector<int> percentForStars{30, 60, 100};
    LevelStars levelStars{{StarInfo{true, 0, 0}}};
    int currentStarsEarned = 0;
    int previouslyEarnedStars = 0;
    bool _isInitialised = false;

    void Init();
    void UpdateStars(int count);
    bool HasImprovedScore();
    void SaveCurrentLevelStars();
    int GetStarPercent(int starIndex) const;
    int GetCollectedStars() const { return currentStarsEarned; }
    int GetPreviouslyOwnedStars() const { return previouslyEarnedStars; }
    int GetCollectedStarsInLevel(int level);
    bool IsLevelUnlocked(int level);
    void UnlockLevel(int level);
    int GetStarsRequiredForLevel(int level);
    int GetAllCollectedStars();
    void SaveStarData() const;

    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void EnsureInit();
    void InitStarInfo();
    void PlaceStars();
    void Append(int stars);
    int _currentLevel = 0;
};

}  // namespace gp
