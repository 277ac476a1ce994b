#pragma once
// The marcher: walks the path to the stop point, swerves under the finger,
// shatters enemies in its fire range, crosses gates, picks up the diamond and
// fires volleys of the collected weapons; held weapon buttons pick the type.
#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "hole/WeaponKinds.h"
#include "platform/core/Component.h"

namespace gp {

class Animator;
class Button;
class EolManager;
class MeshRenderer;
class Text;
class Weapon;

class PlayerStickman : public Component {
public:
    static constexpr int kEnemyLayer = 12;
    // Pool templates of thrown visuals are this prefix + the row's pool name
    // ("EOL_Bullet"), apart from the city's weapon templates of the same names.
    static constexpr const char* kPoolPrefix = "EOL_";
    // Longest side of a weapon in the hand (in the rig's space) and in flight.
    static constexpr float kHeldSize = 0.9f, kThrownSize = 1.6f;

    Ref<GameObject> diamondText;
    float throwDistance = 30;
    bool _canSwerve = false;
    glm::vec3 startPos{0.0f}, curPos{0.0f};
    float dragMagnitude = 0.02f, dragSpeed = 12;
    float leftLimit = -3.5f, rightLimit = 3.5f;
    Ref<GameObject> swerveTutorial;
    float fireRate = 1;
    float finalTarget = 0;
    float finalTargetOffset = 2;
    float distanceToMove = 0;
    Ref<GameObject> _model;
    Ref<Animator> _animator;
    int _enemyMask = 1 << kEnemyLayer;
    Ref<MeshRenderer> _renderer;
    float multiplierValue = 1;
    bool _isFiring = false;
    bool _isShootingAnim = false, _isSwitchingAnim = false;
    bool _hasCurrentWeapons = false;  // _currentWeapons exists (it is gathered at least once)
    std::vector<Ref<Weapon>> _currentWeapons, _allWeapons;
    Ref<Button> _currentButton;
    std::vector<Ref<GameObject>> _props = std::vector<Ref<GameObject>>(WeaponKinds::Count());
    std::vector<float> _weaponFireRadius{12};
    std::vector<float> _weaponBasedWalkingSpeed{1.6f};
    std::vector<int> _weaponsCount = std::vector<int>(WeaponKinds::Count());
    std::vector<int> weaponValues = std::vector<int>(WeaponKinds::Count());
    int _currentWeaponIndex = 0;
    int _currentlyAutoFiringIndex = -1;
    int _oldWeaponIndex = -1;
    std::vector<Ref<GameObject>> _weaponSpawnPoints = std::vector<Ref<GameObject>>(WeaponKinds::Count());
    Ref<GameObject> _weaponParent;
    Ref<EolManager> eolManager;
    bool shouldPlayerWin = true;
    bool _canAutoFire = true;
    bool hasEolStarted = false;
    int gemsCollected = 0;
    // Visuals thrown so far, by pool name (for tests and the log).
    int visualsThrown = 0;

    void FetchAllWeapons();
    void StartMovement();
    void ReachedEnd();
    void OnWeaponButtonDown(int value);
    void OnWeaponButtonUp();
    void OnTriggerEnter(Collider& other) override;
    void Update() override;
    void OnDestroy() override;

    float WalkSpeed() const;
    bool walking() const { return _walking; }
    bool finished() const { return _finished; }

    // One volley now, as the loop would fire it (tests drive volleys through this).
    void Volley();
    void ForceFire();
    void ThrowVisual(int row, float delay);

private:
    Routine FireAllWeapons();
    Routine LevelEndSequence();
    Routine ShowDiamondInteraction(Ref<GameObject> diamond);
    void ManualFireVisuals();
    void AutoFireVisuals();
    void FireWeaponsVisual();
    void AnimationStep(int row);
    void SpendButton(Button* b);
    void Swerve();
    void KillTest();
    void ShowProp(int row);
    uint64_t _fireRoutine = 0;
    bool _walking = false;
    bool _finished = false;       // one ending per march: finish or time up
    bool _diamondTaken = false;   // the diamond pays once
};

}  // namespace gp
