#pragma once
// The end-of-level march: swings the camera onto the path, lays out the path
// sections, gates and enemy groups, works out from the run's power how far
// the marcher gets and how often it fires, starts it on the player's touch,
// stops it when time is up, shows the weapon-unlock progress and hands the
// multiplier reached back to the level session, once.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace gp {

class Button;
class Camera;
class Image;
class Multiplier;
class PathSection;
class PlayerStickman;
class Text;

struct EnemySet {
    float maxPercent = 100;
    std::string enemySet;  // template of a group of enemy stickmen
};
struct EOLEnemies {
    std::vector<EnemySet> sets;
};
struct WeaponUnlockData {
    std::string weaponName;
    Ref<GameObject> icon, model, glow, unlockVFX;
    Ref<Image> fillImage;
    float startValue = 0, endValue = 0;
};

class EolManager : public Component {
public:
    // Where the next weapon's card waits during play, and its size there.
    static constexpr glm::vec2 kUnlockCornerPosition{378, -384};
    static constexpr float kUnlockCornerScale = 0.3f;
    static constexpr const char* KEY_BESTSCORE = "BestScore";
    static constexpr const char* KEY_BESTSCORE_VALUE = "BestScoreValue";
    static constexpr const char* KEY_LASTRECORDEDRUNNERLEVEL = "RunnerLevelNumber";

    std::vector<EOLEnemies> levelWiseEnemySets;
    std::vector<glm::vec3> allMultipliers;
    std::vector<Ref<Multiplier>> defaultMultipliers;
    float currentMultValue = 1;
    float multiplierIncrement = 0.1f;
    int currentMultMatIndex = 0;
    std::vector<Material> multiplierMats;
    Ref<GameObject> diamond;
    int diamondLevelGap = 3;
    bool canShowDiamond = false;
    int multiplierCrossed = 0;
    Ref<GameObject> _startPoint, _endPoint;
    Ref<GameObject> bestScoreWall;
    Ref<Camera> _mainCam;
    Ref<GameObject> _camParent, _transitionOrigin, _transitionTarget;
    Ref<GameObject> _gameplayBg, _transitionBg, _holeCover;
    std::string _pathPrefab;
    Ref<GameObject> _pathParent;
    std::vector<Ref<PathSection>> pathList;
    float _pathStartPosition = 0, _pathLength = 40;
    Ref<GameObject> _nextIsland, holeTarget, jumpTarget, _confetti;
    Ref<PlayerStickman> _playerStickman;
    int collectedWeaponPower = 0;
    Ref<GameObject> unlockHolder, claimButton, weaponRvButton, weaponNoThanksButton, weaponModelHolder;
    Ref<Text> weaponUnlockedText;
    std::vector<Ref<Image>> unlockOverlays;
    WeaponUnlockData level0_unlockDataPerLevel;
    std::vector<WeaponUnlockData> unlockDataPerLevel;
    bool _showUnlockProgress = false;
    int _unlockIndex = 0;
    int levelDuration = 0;
    int targetMultValue = 0;
    float timeToReachEnd = 0;
    bool _showCamTransition = false;
    bool _canPlayerMove = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartTransition();
    float FetchMultiplierValue();
    void ReachedLevelEnd();
    void ShowProgress();
    void StartMovement();
    void ClaimButtonClicked();
    void WeaponClaimRVClicked();
    void WeaponClaimCallback();
    void UpdateLevelDuration() { levelDuration += 1; }
    void Stopp();
    void EnableNoThanksButton();

    void SetupUnlockHolder();
    void SetupMultipliers();
    void SetupBestScoreWall();
    void SpawnPath();
    void InitEnemySets();
    void CheckDistanceToTravel();
    void CalculateWeaponRate();
    int GetWeaponCount() const;
    std::string FetchWeaponName() const;

    // The one hand-over to the end screen; later calls are refused.
    void EndMarch(bool isWin, float delay);
    bool marchStarted() const { return _marchStarted; }
    bool CanPlayerMove() const { return _canPlayerMove; }
    bool ended() const { return _ended; }

private:
    Routine TransitionToEOL();
    void InitGate(Multiplier& gate);
    void ApplyDiamondRule(int gap);
    WeaponUnlockData* UnlockEntry();
    bool _marchStarted = false;
    bool _ended = false;
    bool _transitionStarted = false;
    bool _claimed = false;
};

}  // namespace gp
