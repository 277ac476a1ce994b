#pragma once
// The hole: movement (every physics step), suction and magnet, growth and
// score. A singleton of the level scene.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class Joystick;
class Rigidbody;
class SphereCollider;
class BoxCollider;
class SuckableItem;
class Weapon;
class Text;
class Image;

class PlayerController : public Component {
public:
    static PlayerController* Instance;

    // movement
    Ref<Joystick> floatingJoystick;
    Rigidbody* _rbMover = nullptr;
    float speed = 2.5f;
    float speedMultiplier = 1;
    float speedPerk = 0;
    float x = 0, y = 0;
    glm::vec3 targetPos{0};
    bool isInteracting = false;
    float timeSpentMoving = 0, timeSpentIdle = 0, timeSpentNotStarted = 0;

    // suction and magnet
    std::vector<SuckableItem*> victims;
    std::vector<SuckableItem*> magnetizedItems;
    float overlapSphereRadius = 0.12f / 2.3f;
    float _distanceCheckBuffer = 0.05f;
    bool isMagnetActive = false;
    Ref<GameObject> magnetAttractionPoint;
    Ref<GameObject> magnetVFX;
    float magnetBasePercent = 5.0f / 7.0f;
    float magnetRangeFactor = 0;
    std::vector<Weapon*> collectedWeapons;  // a set: each weapon once, in swallow order
    int scoreMultiplier = 1;
    bool _canPlayHaptic = true;
    float _hapticDelay = 0.1f;
    SphereCollider* detector = nullptr;

    // growth and score
    float scale = 0.12f;
    int holeLevel = 1;
    float totalPower = 0;
    float powerPercentModifier = 0;
    float powerPerk = 0;
    float timerPerk = 0;
    std::vector<BoxCollider*> colliders;
    float collMulFactor = 50;
    Ref<GameObject> visuals;
    Ref<GameObject> sizeUpText, powerTextParent, sizeUpVFX, powerUpVFX;
    Ref<Image> playerFill, playerFill_skin;
    Ref<Text> powerValueText;
    bool creativeScaleUp = false;
    static float _tempPlayerMul;

    float PlayerPower() const { return _playerPower; }
    void SetPlayerPower(float v) { _playerPower = v; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void MoveHole();
    void ResetMovingTimers();
    void UpdateSuckableItemsState();
    void UpdateSuckableItemMagnetList();
    void DisableMagnet();
    // Registered items in the horizontal ring closer..further around the hole.
    std::vector<SuckableItem*> GetAllItemsBetweenRange(float closer, float further, bool reduceClosePoint) const;
    std::vector<SuckableItem*> GetAllItemsInRange(float range) const;

    void AddScore(float amount, Weapon* script);
    void CheckSize();
    void RefreshScale(bool sizeUpFlag);
    void SetInitialScale(float scaleValue);
    void UpgradeScale();
    void PowerUpgrade();
    void AnimateSizeUpText();
    void InitSkinPerks();
    void SetTrialSkin(GameObject* skinObject);

private:
    void ApplyTriggerSizes(float s);
    float VisualScale() const;
    void SpendCollider(Collider& c);
    float _playerPower = 0;
};

}  // namespace gp
