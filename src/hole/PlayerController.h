#pragma once
// The hole: movement (every physics step), suction and magnet, growth and
// score. A singleton of the level scene.
//
// World scale: the ground is y = 0, one unit is about a city block's tenth;
// the visible opening is a disc of radius 0.5 x the hole's scale (0.06 at the
// starting scale 0.12), the suction radius scale / 2.3, and swallowable
// items are a few hundredths of a unit (a bullet) to half a unit (a nuke).
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "economy/SkinLook.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/Sequence.h"

namespace gp {

class Joystick;
class Rigidbody;
class SphereCollider;
class BoxCollider;
class SuckableItem;
class Weapon;
class Text;
class Image;
class HoleOpening;

class PlayerController : public Component {
public:
    static PlayerController* Instance;

    // movement
    Ref<Joystick> floatingJoystick;
    Ref<Rigidbody> _rbMover;
    // Where the body that input moves is; the visible hole glides after it.
    glm::vec3 SteeredPosition() const;
    // World units per second at full deflection, before the level's factor;
    // the level scene's "speed" value, which its file sets to this.
    static constexpr float kBaseSpeed = 1.0f;
    float speed = kBaseSpeed;
    float speedMultiplier = 1;
    float speedPerk = 0;
    float x = 0, y = 0;
    glm::vec3 targetPos{0};
    bool isInteracting = false;
    float timeSpentMoving = 0, timeSpentIdle = 0, timeSpentNotStarted = 0;

    // suction and magnet
    std::vector<Ref<SuckableItem>> victims;
    std::vector<Ref<SuckableItem>> magnetizedItems;
    float overlapSphereRadius = 0.12f / 2.3f;
    // Added to the squared outer bound (units²): a hair beyond the suction radius.
    float _distanceCheckBuffer = 0.0004f;
    bool isMagnetActive = false;
    Ref<GameObject> magnetAttractionPoint;
    Ref<GameObject> magnetVFX;
    float magnetBasePercent = 5.0f / 7.0f;
    float magnetRangeFactor = 0;
    std::vector<Ref<Weapon>> collectedWeapons;  // a set: each weapon once, in swallow order
    int scoreMultiplier = 1;
    bool _canPlayHaptic = true;
    float _hapticDelay = 0.1f;
    Ref<SphereCollider> detector;

    // growth and score
    float scale = 0.12f;
    int holeLevel = 1;
    float totalPower = 0;
    float powerPercentModifier = 0;
    float powerPerk = 0;
    float timerPerk = 0;
    std::vector<Ref<BoxCollider>> colliders;
    float collMulFactor = 50;
    Ref<GameObject> visuals;
    Ref<GameObject> sizeUpText, powerTextParent;
    // Effect templates copied at a purchase, placed under vfxParent; a name with
    // no template is skipped.
    std::string sizeUpVFX = "SizeUpVFX", powerUpVFX = "PowerUpVFX";
    Ref<GameObject> vfxParent;
    Ref<GameObject> smokePoof;
    Ref<Image> playerFill, playerFill_skin;
    Ref<Text> powerValueText;
    std::string coinSpriteSet = "Coins";  // inline sprites of a bonus item's floating text
    bool creativeScaleUp = false;
    static float _tempPlayerMul;
    // Growth past the end of the requirement table: the power of the next
    // step. The level session sets it at the start; each step raises it.
    float playerHoleSizeUpThreshold = 300;

    // What the hole tells the level session; it never writes into it.
    // A weapon touched the opening (once per weapon).
    Event<Weapon&> OnWeaponSwallowed;
    // A weapon fell through the opening and is gone from the level.
    Event<Weapon&> OnWeaponFallen;
    // Power added for a weapon row (its level - 1), bonuses included.
    Event<int, float> OnWeaponPower;
    // The power target of the level was reached (once a run).
    Event<> OnTargetReached;
    // A trial-skin pickup was swallowed: the hole wears it for this run.
    Event<> OnTrialSkinPicked;
    // A chest key was swallowed at this world position.
    Event<glm::vec3> OnKeyCollected;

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
    // Registered items in the horizontal ring closer..further around the hole,
    // in registry order.
    std::vector<SuckableItem*> GetAllItemsBetweenRange(float closer, float further, bool reduceClosePoint) const;
    std::vector<SuckableItem*> GetAllItemsInRange(float range) const;

    // `script` may be null (development power): then no sound, floating text
    // or per-weapon power, but the power and growth count.
    void AddScore(float amount, Weapon* script);
    void CheckSize();
    void RefreshScale(bool sizeUpFlag);
    void SetInitialScale(float scaleValue);
    void UpgradeScale();
    void PowerUpgrade();
    void AnimateSizeUpText();
    // Takes the worn skin's power perk; the timer and speed perks are the
    // level session's to apply.
    SkinPerks InitSkinPerks();
    void SetTrialSkin(GameObject* skinObject);
    // Perks of the skin the shop has selected; none without a shop.
    SkinPerks FetchActiveSkinPerks() const;

    // ---- skins: the model on the rim, the fill and the ring, on both holes ----
    Ref<HoleOpening> opening;            // the play hole's fill and rim ring
    Ref<GameObject> skinSpawnPoint;      // the play hole's rim models go here
    Ref<GameObject> skinSpawnPoint_EOL;  // where the end-of-level hole stands
    Ref<GameObject> spawnedSkin, spawnedSkin_EOL;
    int dressedSkinIndex = -1;
    // Rim ring of the default look, and the wider coloured ring of any other skin.
    float defaultRingWidth = 0.16f, skinRingWidth = 0.26f;
    // Dresses both holes in the shop's worn skin.
    void InitPlayerSkin();
    // Both holes in skin `k` of the shop's catalogue (the default look when unknown).
    void DressHoles(int k);
    // A new instance of skin `index`'s rim model under `parent`; null when it has none.
    GameObject* FetchSkinObject(int index, Transform* parent);

    // Radius of the visible opening in world units.
    float OpeningRadius() const;

private:
    // The walk behind every range query: calls fn(item) for each match.
    template <class F>
    void ForEachItemBetweenRange(float closer, float further, bool reduceClosePoint, F&& fn) const;
    void Pulls(float dt);
    void ApplyTriggerSizes(float s);
    void ScaleHoleTo(float s, float duration);
    void ShowVFX(const std::string& templateName);
    float VisualScale() const;
    void SpendCollider(Collider& c);
    Routine FloatingTextOverlay(Ref<Text> text);
    float _playerPower = 0;
    bool _targetReported = false;
    Sequence _sizeUpSequence;
    bool _sizeUpRestKnown = false;
    float _sizeUpRestY = 0;
    glm::vec3 _sizeUpRestScale{1};
};

}  // namespace gp
