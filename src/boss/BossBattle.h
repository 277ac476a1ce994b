#pragma once
// The boss finale: the city turns into an arena, a giant drops in above the
// hole, the collected weapons become hold-to-fire buttons and the giant walks
// at the hole. The outcome is decided before the fight by the march's
// distance model; the fight only shows it.
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "hole/WeaponKinds.h"
#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

namespace gp {

class BossReferences;
class GameManager;
class Animator;
class Rigidbody;
class Collider;
class Slider;
class Text;
class Image;
class Button;
class ConfettiBurst;
class ParticleSystem;

// One entry of the weapon-unlock panel.
struct BossUnlockData {
    Ref<GameObject> model;
    std::string weaponName;  // shown when the localisation key has no text
    Ref<Image> picture;      // the kind's model, in the look the weapon shop has chosen
    int row = -1;            // its weapon kind
};

class BossBattle : public Component {
public:
    static constexpr float kHoldDamageDelay = 0.7f;  // seconds from a volley to its damage
    static constexpr float kRowDamageDelay = 0.8f;   // seconds from a whole-row burst to its damage

    // ---- scene values ----
    int _maxBossesAvailable = 4;
    glm::vec3 _bossSpawnPoint{0};
    std::vector<glm::vec4> _rainbowSequence;
    std::string _coinPrefab = "BossCoin";
    Ref<GameObject> _coinWalls;
    float _holeEatScale = 3.0f;
    Ref<Collider> _floorCollider;
    std::vector<BossUnlockData> _unlockDataPerLevel;
    std::vector<std::string> _unlockWeaponTextLocalizationKeys;
    Ref<Text> _weaponNameText;
    Ref<GameObject> _weaponUnlockConfetti, _weaponUnlockedPanel, _weaponUnlockedPopup, _weaponNoThanksButton,
        _weaponRvClaimButton, _weaponClaimButton;
    Ref<Image> _damageGlow;
    Ref<GameObject> _bossFightHeader;
    Ref<Text> _diamondText;
    float _holeScale = 1.0f;
    float _camFOV = 60.0f;
    Ref<GameObject> _camPosition;
    Ref<GameObject> _boss;
    float _bossScale = 1.0f;
    Ref<Slider> _bossHp;
    std::vector<glm::vec3> _bossWalkTargets;
    float _walkDuration = 8.0f;
    Ref<GameObject> _bossTutorial, _bossTutorialHand;
    std::vector<glm::vec3> _bossTargets;  // aim points in the boss model's own units
    glm::vec3 _weaponSpawnPoint{0};       // where shots appear, relative to the hole

    // ---- what the fight shows; drawn only, never read by the rules ----
    static constexpr float kBannerLead = 0.5f;  // the banner starts this long before the giant drops in
    std::vector<Ref<Text>> _damageNumbers;      // a small pool, used in turn
    Ref<Text> _koText;
    Ref<ConfettiBurst> _koConfetti;
    Ref<ParticleSystem> _hitSparks;
    int _nextNumber = 0;  // damage numbers shown so far

    // ---- fight state ----
    Ref<BossReferences> _bossRefs;
    Ref<Animator> _bossAnimator;
    std::vector<Ref<GameObject>> _bones;
    std::vector<Ref<Rigidbody>> _bossRbs;
    glm::vec3 _bossTarget{0};
    // One entry per weapon kind.
    std::vector<bool> isWeaponUsed = std::vector<bool>(WeaponKinds::Count()),
                      canUse = std::vector<bool>(WeaponKinds::Count());
    std::vector<float> damage = std::vector<float>(WeaponKinds::Count()),
                       _damagePerWeapon = std::vector<float>(WeaponKinds::Count());
    float _multiplier = 1;
    bool shouldPlayerWin = true;
    bool _hasFightStarted = false, _hasFightEnded = false, _hasBossDied = false;
    bool _canInteract = false;
    float _currentHp = 0;
    bool canUpdateDamage = true;
    bool isShowingWeaponUnlockPanelOrEndScreen = false;
    bool _canBeHit = true, _isHoldToFire = false, _isFiring = false;
    int _currentWeaponIndex = -1;
    float _fireRate = 0.5f;
    // The run's weapon counts, copied when the fight begins; the fight spends
    // its own copy and never writes the session's tallies.
    std::vector<int> _weaponCounts;
    bool _countsTaken = false;
    std::vector<int>& Counts();
    int endScreensShown = 0;  // hand-overs to the result, for the once-only guard

    // ---- entries ----
    void InitBattle();
    void FireWeapon(int weaponIndex);
    void OnWeaponUp();
    void Skip();
    void NewWeaponClaimClicked();
    void WeaponClaimRVClicked();
    void EnableNoThanksButton();
    void TimeUp();
    bool CanInteract() const { return _canInteract; }
    void EnableInput() { _canInteract = true; }
    void DisableInput() { _canInteract = false; }
    void CalculateWeaponDamage();
    void SpawnWeapons(int weaponIndex);
    int FetchPercentDamage();
    void CheckWeapons(bool isInit);
    void AssignBossRefs();
    // Takes the rig, animator and walk target of the boss in use.
    void AdoptBossRefs();
    void ToggleRagdoll(bool state);
    int FetchWeaponCount(int row) const;
    int FetchFirstWeaponIndex() const;
    bool IsUnlockingWeapon() const;
    int GetUnlockIndex(int n) const;
    float BarMaximum() const;
    float BarValue() const;

    void OnDestroy() override;

private:
    Routine BossSpawnSequence();
    Routine FireWeaponsOnHold();
    Routine DamageBossOnHold(float damagePerIteration);
    Routine SpawnWeaponsRoutine(int row);
    Routine DamageBoss(int row, float amount);
    Routine AutoFireRoutine();
    Routine EatGiant();
    Routine ShowDeathCamera();
    Routine ShowWeaponUnlockPanelOrEndScreenRoutine(float delay);
    void OnWeaponDown(int weaponIndex);
    void FireVisualsOnHold();
    void DisableHoldButton();
    void SetButton(int row);
    void StartFight();
    void CheckForAutoFire();
    void ShowTutorial();
    void ResetHit();
    void EnableUnlockedWeapon();
    void ShowCoinsCollected();
    void Shake();
    void AnimateDamageGlow();
    void AddDiamondLevelGems();
    void SpawnVisual(int row);
    void SetHp(float hp, float seconds);
    void EndScreen(bool win, float delay);
    void StopFightRoutines();
    // Stops the walk and every tween on the boss; its poses play on.
    void StopBossTweens();
    void GreyAllButtons();
    void ForecastOutcome();
    void HandMultiplierToStickman();
    // A shot arriving at `where`: sparks, and a small shake for what explodes.
    void ImpactAt(glm::vec3 where, int row);
    // Damage landing: the giant flashes and winces, a number rises from him.
    void ShowHit(float amount, bool burst);
    // The giant goes down: slow motion, a shake, "K.O.!" and confetti.
    void KnockoutMoment();

    uint64_t _holdRoutine = 0, _fireRoutine = 0;
    std::vector<uint64_t> _routines;  // every routine of the battle, for Skip
    Tween _walkTween;
    float _barMax = 0;  // the bar's maximum, kept here so a missing bar changes no rule
};

// The arena's scene objects and UI, built into the level scene.
// What the arena's builder hands the level session to hold.
struct BossArena {
    BossBattle* battle = nullptr;
    GameObject* skipEndOfLevelButton = nullptr;
};
class GameManager;
BossArena BuildBossArena(GameManager& gm);

}  // namespace gp
