// The hole. Movement and pulls run in the physics step, the glide and the
// development key in the frame update, the two scans on repeating timers.
#include "hole/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "economy/IncrementalUpgrade.h"
#include "economy/ShopManager.h"
#include "hole/CameraController.h"
#include "hole/SuckableItem.h"
#include "hole/Weapon.h"
#include "hole/WeaponSizeChecker.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/StaticReset.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/publisher/Haptics.h"
#include "platform/render/HoleOpening.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ObjectPool.h"
#include "platform/scene/Prefabs.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "rewards/StarSystem.h"
#include "services/ABTest.h"
#include "services/AudioManager.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "util/CurrencyFormat.h"

namespace gp {

// Where the joystick has steered to, taken from the mover's physics pose. This object's own
// position trails it, because Update glides after the mover.
glm::vec3 PlayerController::SteeredPosition() const {
    return _rbMover ? _rbMover->position() : transform().position();
}

PlayerController* PlayerController::Instance = nullptr;
float PlayerController::_tempPlayerMul = 1;
// Statics outlive the objects, so they go back to their starting values here and a later start
// does not inherit an old pointer or remainder.
GP_ON_SHUTDOWN({
    PlayerController::Instance = nullptr;
    PlayerController::_tempPlayerMul = 1;
});

namespace {

// Whole values show whole ("+3", "x2"), others one decimal.
std::string F1(float v) {
    return CurrencyFormat::OneDecimal(static_cast<double>(v));
}

// "+<value><sprite=0>", built by appending (g++ 12 warns falsely on "+" + string at -O2).
std::string PlusSprite(const std::string& value) {
    std::string s("+");
    s += value;
    s += "<sprite=0>";
    return s;
}

// Drops the references whose object is gone and keeps the order of the rest.
template <class T>
void Prune(std::vector<Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

bool StarSystemActive() { return ABTest::instance && ABTest::instance->is_star_system_active; }

}  // namespace

// ------------------------------------------------------------- life cycle

namespace {
ShopManager* Shop() {
    return GameManager::gm ? GameManager::gm->shopManager.get() : nullptr;
}
}  // namespace

void PlayerController::Awake() {
    // The first controller keeps the slot. OnDestroy clears it only for that same object, so
    // destroying a second controller does not unregister the first.
    if (!Instance) Instance = this;
}

void PlayerController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void PlayerController::Start() {
    // About 0.714 of the hole's scale: at scale 7 the magnet reaches 5 units beyond the pull
    // range.
    magnetBasePercent = 5.0f / 7.0f;
    InvokeRepeating("UpdateSuckableItemsState", 0.05f, 0.05f, [this] { UpdateSuckableItemsState(); });
    InvokeRepeating("UpdateSuckableItemMagnetList", 0.1f, 0.05f, [this] { UpdateSuckableItemMagnetList(); });
    // Without a size-up this only applies the current scale to the visuals, the mover and the
    // triggers; level and speed stay as they are.
    RefreshScale(false);
    InitPlayerSkin();
    if (ShopManager* shop = Shop())
        shop->OnActiveItemChanged.Add(this, [this] {
            // Dresses the hole first, then lets the game manager apply the perks of the newly
            // active skin.
            InitPlayerSkin();
            if (GameManager* gm = GameManager::gm) gm->ApplySkinPerks();
        });
}

void PlayerController::FixedUpdate() {
    GameManager* gm = GameManager::gm;
    const float dt = Time::fixedDeltaTime();
    // Woken items fall through the ground only inside the visible opening.
    if (PhysicsWorld* world = PhysicsWorld::current) {
        // Set before the run checks below, so the physics opening keeps matching the drawn one
        // before the start and after the game is over.
        glm::vec3 p = transform().position();
        world->SetHoleOpening(glm::vec2(p.x, p.z), OpeningRadius(), p.y);
    }
    const bool started = gm && gm->run.started;
    if (!started) timeSpentNotStarted += dt;
    if (!started || gm->run.gameOver) return;
    MoveHole();
    Pulls(dt);
}

void PlayerController::Update() {
    GameManager* gm = GameManager::gm;
    // Comes before the game-over check and passes no weapon, so AddScore plays no sound and shows
    // no floating text.
    if (Input::GetKey(Key::X)) {  // development: grow on demand
        creativeScaleUp = true;
        AddScore(100000, nullptr);
    }
    if (gm && gm->run.gameOver) return;
    Rigidbody* mover = _rbMover.get();
    if (!mover) return;
    // The share of the remaining way covered this frame: speed 0.5 at 0.02 s gives 0.5, half the
    // distance. The clamp keeps a long frame from overshooting the mover.
    float t = std::clamp(speed * 50.0f * Time::deltaTime(), 0.0f, 1.0f);
    // Written as a negated test so that NaN stops here too, along with a zero frame time.
    if (!(t > 0)) return;
    glm::vec3 pos = transform().position();
    glm::vec3 target = mover->transform().position();
    // t == 1 lands exactly on the mover rather than within rounding of it.
    transform().SetPosition(t >= 1.0f ? target : pos + (target - pos) * t);
}

// --------------------------------------------------------------- movement

void PlayerController::MoveHole() {
    // The joystick steers the separate mover body, not this object, which follows in Update. A
    // missing joystick reads as no input.
    Joystick* js = floatingJoystick.get();
    x = js ? js->Horizontal() : 0.0f;
    y = js ? js->Vertical() : 0.0f;
    const float dt = Time::fixedDeltaTime();
    const float step = speed * speedMultiplier * dt;
    Rigidbody* mover = _rbMover.get();
    if (!mover) return;
    // Joystick y maps to world z. With x 0.5, speed 4, multiplier 1.5 and a step of 0.02 s, step
    // is 0.12 and the mover goes 0.06 along x.
    targetPos = mover->transform().position() + glm::vec3(x * step, 0.0f, y * step);
    GameManager* gm = GameManager::gm;
    if (gm && gm->run.started) {
        mover->MovePosition(targetPos);
        // No momentum: a released joystick stops the mover in this very step.
        mover->SetVelocity(glm::vec3(0));
        mover->SetAngularVelocity(glm::vec3(0));
        if (x != 0.0f || y != 0.0f) timeSpentMoving += dt;
        else timeSpentIdle += dt;
    }
    // The smallest positive float, so practically every non-zero input counts as interaction.
    // There is no dead zone at this point.
    const float tiny = std::numeric_limits<float>::denorm_min();
    isInteracting = std::fabs(x) > tiny || std::fabs(y) > tiny;
}

void PlayerController::ResetMovingTimers() { timeSpentMoving = timeSpentIdle = timeSpentNotStarted = 0; }

// ----------------------------------------------------------- range queries

template <class F>
void PlayerController::ForEachItemBetweenRange(float closer, float further, bool reduceClosePoint, F&& fn) const {
    // Visits the items whose flat distance to the hole lies between the two radii, both ends
    // included. Distances are compared squared, which saves a square root per item.
    const glm::vec3 h = transform().position();
    const float lowerNormal = closer * closer;
    // A close point reduced past the centre is the centre: squaring a negative
    // radius would push the bound back out.
    const float reducedCloser = std::max(closer - 0.1f, 0.0f);
    const float lowerReduced = reducedCloser * reducedCloser;
    // Added to the squared radius, so it is not a length: radius 2 with a buffer of 0.5 gives 4.5,
    // a reach of about 2.12. With the magnet on it is 0, so the pull range ends where the magnet's
    // band begins.
    const float slack = isMagnetActive ? 0.0f : _distanceCheckBuffer;
    const float upper = further * further + slack;
    // Indexed: a callback may wake items but never adds or removes entries.
    const std::vector<SuckableItem*>& items = SuckableItem::Instances();
    for (size_t i = 0; i < items.size(); ++i) {
        SuckableItem* item = items[i];
        Rigidbody* body = item->body;
        if (!body) continue;
        const glm::vec3 b = body->position();  // the physics pose: no walk up the transform chain
        // Height is ignored, so an item that is already sinking still counts as in range.
        const float dx = h.x - b.x, dz = h.z - b.z;
        const float d2 = dx * dx + dz * dz;
        // Weapons of level 6 and up may start 0.1 closer: for closer 1.0 the squared bound drops
        // from 1.0 to 0.81.
        const bool big = reduceClosePoint && item->weapon && item->weapon->level >= 6;
        const float lower = big ? lowerReduced : lowerNormal;
        if (lower <= d2 && d2 <= upper) fn(item);
    }
}

// Returns a snapshot of plain pointers, so it should not be kept beyond the life of the items.
std::vector<SuckableItem*> PlayerController::GetAllItemsBetweenRange(float closer, float further,
                                                                     bool reduceClosePoint) const {
    std::vector<SuckableItem*> out;
    ForEachItemBetweenRange(closer, further, reduceClosePoint, [&out](SuckableItem* s) { out.push_back(s); });
    return out;
}

std::vector<SuckableItem*> PlayerController::GetAllItemsInRange(float range) const {
    return GetAllItemsBetweenRange(0, range, false);
}

// ------------------------------------------------------------------ scans

void PlayerController::UpdateSuckableItemsState() {
    if (GameManager::gm && GameManager::gm->run.gameOver) return;
    // Rebuilt from scratch on each scan, so an item that leaves the range stops being pulled at
    // the next one. After game over the return above leaves the list as it was.
    victims.clear();
    ForEachItemBetweenRange(0, overlapSphereRadius, false, [this](SuckableItem* s) {
        // Items are woken only once they come into range; Pulls then pushes them down on each
        // physics step.
        s->SetPhysicsEnabled();
        victims.emplace_back(s);
    });
}

void PlayerController::UpdateSuckableItemMagnetList() {
    if ((GameManager::gm && GameManager::gm->run.gameOver) || !isMagnetActive) return;
    magnetizedItems.clear();
    GameObject* point = magnetAttractionPoint.get();
    // The height below which an item counts as already sunk; without an attraction point the
    // hole's own height is used.
    const float h = point ? point->transform.position().y : transform().position().y;
    const float size = VisualScale();
    magnetRangeFactor = magnetBasePercent * size;
    // Covers the band just outside the pull range, so the magnet brings in items that
    // UpdateSuckableItemsState does not reach yet.
    ForEachItemBetweenRange(overlapSphereRadius, overlapSphereRadius + magnetRangeFactor, true,
                            [this, h, size](SuckableItem* s) {
                                // The weapon asks for a larger hole than this one, so it is
                                // neither woken nor pulled.
                                if (s->weapon && s->weapon->minHoleSizeForMagnet > size) return;
                                s->SetPhysicsEnabled();
                                // An item more than 0.01 below the point is on its way down and is
                                // no longer dragged sideways. It has been woken all the same,
                                // since that happens first.
                                if (s->body->transform().position().y < h - 0.01f) return;
                                magnetizedItems.emplace_back(s);
                            });
}

void PlayerController::DisableMagnet() {
    // The list is left alone, because Pulls stops reading it once this flag is off. The flag also
    // brings back the distance buffer in ForEachItemBetweenRange.
    isMagnetActive = false;
    if (GameObject* vfx = magnetVFX.get()) vfx->SetActive(false);
}

// ------------------------------------------------------------------ pulls

void PlayerController::Pulls(float dt) {
    GameManager* gm = GameManager::gm;
    const float gravity = gm ? gm->gravity : 10.0f;
    // Items can be destroyed between two scans, so dead references go before the list is used.
    Prune(victims);
    // Already multiplied by the time step, which is why it is applied as a velocity change. With
    // scale 1, gravity 10, multiplier 1 and 0.02 s it adds 0.4 downwards per step.
    const glm::vec3 down =
        glm::vec3(0, -1, 0) * scale * gravity * GameManager::holeForceMultiplier * dt * 2.0f;
    for (const Ref<SuckableItem>& v : victims)
        if (Rigidbody* rb = v->body) rb->AddForce(down, ForceMode::VelocityChange);

    if (!isMagnetActive) return;
    Prune(magnetizedItems);
    GameObject* point = magnetAttractionPoint.get();
    const glm::vec3 p = point ? point->transform.position() : transform().position();
    for (const Ref<SuckableItem>& m : magnetizedItems) {
        Rigidbody* rb = m->body;
        if (!rb) continue;
        // Wiping the velocity on each step keeps the magnet's pull from building up, so items are
        // drawn in steadily and do not shoot past the centre.
        rb->SetVelocity(glm::vec3(0));
        rb->SetAngularVelocity(glm::vec3(0));
        const glm::vec3 b = rb->position();
        glm::vec3 dir(p.x - b.x, 0, p.z - b.z);
        const float len = glm::length(dir);
        // Right at the point there is no direction to normalise; the sideways pull is then zero
        // and only the downward force remains.
        dir = len > 1e-5f ? dir / len : glm::vec3(0);
        rb->AddForce(glm::vec3(20 * dir.x, -20, 20 * dir.z), ForceMode::Force);
    }
}

// --------------------------------------------------------------- triggers

void PlayerController::OnTriggerEnter(Collider& other) {
    Weapon* w = other.gameObject()->GetComponentInParent<Weapon>();
    if (!w) return;
    // A weapon scores once, even if several of its colliders enter or it comes back into the
    // trigger.
    if (std::find(collectedWeapons.begin(), collectedWeapons.end(), w) != collectedWeapons.end()) return;
    collectedWeapons.push_back(w);
    // Listeners run before AddScore, so they still see the power from before this weapon.
    OnWeaponSwallowed.Invoke(*w);
    AddScore(static_cast<float>(w->CollectibleScore * scoreMultiplier), w);
}

void PlayerController::OnTriggerExit(Collider& other) {
    Rigidbody* rb = other.attachedRigidbody();
    // Leaving sideways above ground is not a fall, so such an item stays in victims and can still
    // be swallowed later.
    if (!rb || !(rb->transform().localPosition().y < 0)) return;  // still above ground
    GameObject* bodyGo = rb->gameObject();
    // The item may sit on the body itself or on the item's root above it.
    if (SuckableItem* item = bodyGo->GetComponentInParent<SuckableItem>())
        victims.erase(std::remove(victims.begin(), victims.end(), item), victims.end());

    // Looked up before the detach below, since both searches climb through the parents and could
    // miss a component above the one being cut loose.
    Weapon* w = bodyGo->GetComponentInParent<Weapon>();
    // Its picture tips and sinks into the dark a moment longer.
    if (w)
        if (HoleOpening* o = opening.get()) o->Swallow(*w->gameObject());
    // The body's parent is detached, not the body itself, so the two stay together.
    if (w)
        if (Transform* parent = bodyGo->transform.parent()) parent->SetParent(nullptr, false);

    // Limits the vibration to one per _hapticDelay when many items fall at once.
    if (_canPlayHaptic) {
        Haptics::Play(HapticPreset::MediumImpact);
        _canPlayHaptic = false;
        Invoke("ResetHaptic", _hapticDelay, [this] { _canPlayHaptic = true; });
    }

    GameObject* go = other.gameObject();
    if (!w) {
        // A pickup goes whole: its item must not stay registered without its body.
        SuckableItem* pickupItem = bodyGo->GetComponentInParent<SuckableItem>();
        GameObject* pickup = pickupItem ? pickupItem->gameObject() : go;
        if (go->CompareTag("SkinTrial")) {
            SetTrialSkin(pickup);
            SpendCollider(other);
            SaveManager::SaveInt(GameManager::KEY_TRIALSKINLEVEL, 1);
        } else if (go->CompareTag("Key")) {
            // Listeners get the position while the key still exists; it is destroyed last.
            OnKeyCollected.Invoke(go->transform.position());
            SaveManager::SaveInt(GameManager::KEY_CHESTKEYLEVEL, 1);
            GameObject::Destroy(pickup);
        }
        return;
    }

    // OnWeaponFallen comes last, so its listeners receive a weapon that is aligned and whose
    // collider is spent.
    w->AlignForBattle();
    SpendCollider(other);
    OnWeaponFallen.Invoke(*w);
}

// Takes a swallowed object out of play. The collider's own body and the one it is attached to may
// differ, so both become kinematic. The new tag keeps a pickup from matching the tag tests in
// OnTriggerExit again.
void PlayerController::SpendCollider(Collider& c) {
    if (Rigidbody* own = c.GetComponent<Rigidbody>()) own->SetIsKinematic(true);
    if (Rigidbody* att = c.attachedRigidbody()) {
        att->SetIsKinematic(true);
        att->gameObject()->tag = "Object";
    }
    c.gameObject()->tag = "Object";
    c.SetEnabled(false);
}

// ------------------------------------------------------------------ score

void PlayerController::AddScore(float amount, Weapon* script) {
    GameManager* gm = GameManager::gm;
    // While collecting is off nothing is added, although OnTriggerEnter has already recorded the
    // weapon and told its listeners.
    if (!gm || !gm->run.canCollectWeapons) return;
    if (script && AudioManager::instance)
        AudioManager::instance->PlayAudio(script->isBonusItem ? AudioType::BonusItemCollect : AudioType::ItemCollect,
                                          script->level - 1);

    // Each bonus is a percentage of the base amount, so they add up and do not compound: 10 with
    // 20% and 50% gives 10 + 2 + 5 = 17, not 18.
    float value = amount;
    if (powerPercentModifier > 0) value += amount * powerPercentModifier / 100.0f;
    if (powerPerk > 0) value += amount * powerPerk / 100.0f;
    if (script) {
        float perk = script->FetchSkinPowerPerk();
        if (perk > 0) value += amount * perk / 100.0f;
    }

    if (script && ObjectPool::instance) {
        GameObject* go = ObjectPool::instance->Spawn(script->powerTextName, glm::vec3(0), glm::quat(1, 0, 0, 0));
        if (go) {
            if (Text* text = go->GetComponentInChildren<Text>(true)) {
                text->text = PlusSprite(F1(value));
                // A bonus item shows its bonus score with the coin sprites instead of the power it
                // gave.
                if (script->isBonusItem) {
                    text->spriteAsset = coinSpriteSet;
                    text->text = PlusSprite(std::to_string(script->bonusScore));
                }
                text->color.a = 0;  // shown once its sprites are dressed, a frame later
                StartRoutine(FloatingTextOverlay(text));
            }
            Transform* parent = powerTextParent ? &powerTextParent->transform : nullptr;
            // Parented first, so the position, rotation and scale below are relative to the new
            // parent and replace whatever a reused object carried over.
            go->transform.SetParent(parent, false);
            go->transform.SetLocalPosition(glm::vec3(Random::Range(-0.1f, 0.1f), 0, 0));
            go->transform.SetLocalRotation(glm::quat(1, 0, 0, 0));
            go->transform.SetLocalScale(glm::vec3(1));
            ObjectPool::instance->Despawn(go, 1.0f);
        }
    }

    if (script) OnWeaponPower.Invoke(script->level - 1, value);
    // Two tallies of the same value: totalPower runs towards the level's target, while
    // _playerPower runs towards the next size and is reset by CheckSize.
    totalPower += value;
    _playerPower += value;

    const bool stars = StarSystemActive();
    StarSystem* ss = gm->starSystem.get();
    const float target = static_cast<float>(gm->run.powerRequiredForThisLevel);
    if (!gm->run.isBonusLevel && stars && ss) {
        // No target means no percentage, not a division by zero.
        const float percent = target > 0 ? totalPower / target * 100.0f : 0.0f;
        // Walks the thresholds in order, so one big gain can pass several. With thresholds 50, 75
        // and 100, a jump from 0 to 80 percent updates to 1 star and then to 2; stars already
        // earned are skipped.
        for (size_t i = 0; i < ss->percentForStars.size(); ++i)
            if (percent >= static_cast<float>(ss->percentForStars[i]) &&
                ss->currentStarsEarned < static_cast<int>(i) + 1)
                ss->UpdateStars(static_cast<int>(i) + 1);
    }

    if (stars || !gm->run.isBonusLevel) {
        // With the star system on, the first star is the target; otherwise it is the required
        // power itself.
        const bool reached = stars ? (ss && ss->currentStarsEarned >= 1) : totalPower >= target;
        if (Slider* slider = gm->hud.attackPowerSlider.get()) {
            // Stops the previous slide, so two tweens do not drive the slider at once. If no new
            // tween starts, the value is set directly.
            DOKill(*slider);
            if (!DOValue(*slider, totalPower, 0.1f).SetEase(Ease::Linear).IsActive()) slider->SetValue(totalPower);
        }
        // Reported once, however much more power is collected afterwards.
        if (reached && !_targetReported) {
            _targetReported = true;
            OnTargetReached.Invoke();
        }
    }

    if (Text* t = powerValueText.get()) t->text = F1(totalPower) + "<sprite=0>";
    CheckSize();
}

// Takes the reference by value because the coroutine outlives the call; the text may be gone when
// it resumes.
Routine PlayerController::FloatingTextOverlay(Ref<Text> text) {
    co_await NextFrame();
    if (Text* t = text.get()) t->color.a = 1;
}

// ----------------------------------------------------------------- growth

void PlayerController::CheckSize() {
    GameManager* gm = GameManager::gm;
    if (!gm) return;
    const int R = static_cast<int>(gm->upgradeRequirement.size());
    // holeLevel counts from 1, so level 1 reads entry 0. Past the end of the table the threshold
    // left by the last growth is used.
    const bool inTable = holeLevel >= 1 && holeLevel <= R;
    const float T = inTable ? static_cast<float>(gm->upgradeRequirement[static_cast<size_t>(holeLevel - 1)])
                            : playerHoleSizeUpThreshold;
    // Power 30 against a threshold of 100 leaves 30 and fills the bar to 0.3. A zero threshold is
    // kept away from both fmod and the division.
    _tempPlayerMul = T != 0 ? std::fmod(_playerPower, T) : 0.0f;
    float fraction = T != 0 ? _tempPlayerMul / T : 0.0f;
    // The negated comparison also turns NaN into an empty bar.
    fraction = (T == 0 || !(fraction >= 0)) ? 0.0f : std::min(fraction, 1.0f);
    for (Image* fill : {playerFill.get(), playerFill_skin.get()})
        if (fill) DOFillAmount(*fill, fraction, 0.1f).SetEase(Ease::Linear);

    // Strictly greater: power equal to the threshold does not grow the hole yet.
    if (!(_playerPower > T)) return;
    if (inTable)
        playerHoleSizeUpThreshold = T + 150;
    else {
        // Past the table each size costs a little more than the last: from 550 the next threshold
        // is 650 up to level index 6, and 560 from index 7 on.
        LevelManager* lm = gm->levelManager.get();
        int levelIndex = lm ? lm->levelIndex : 1;
        playerHoleSizeUpThreshold = T + (levelIndex + 1 > 7 ? 10.0f : 100.0f);
    }
    for (Image* fill : {playerFill.get(), playerFill_skin.get()})
        if (fill) fill->SetFillAmount(0);
    // Any surplus is dropped, so a single call grows the hole by one size at most, even for 100000
    // points.
    _playerPower = 1;
    speed += 0.1f;
    RefreshScale(true);
}

void PlayerController::RefreshScale(bool sizeUpFlag) {
    GameManager* gm = GameManager::gm;
    const auto& table = GameManager::upgradeScales;
    const int N = static_cast<int>(table.size());
    bool boosted = false;
    if (sizeUpFlag) {
        const float current = VisualScale();
        // Beyond the table there is no entry to read, so the hole grows by a fixed amount instead.
        if (holeLevel > N) {
            scale = std::max(scale, current) + GameManager::sizeUpScale;
            boosted = true;
        } else {
            holeLevel = std::max(holeLevel, 1);
            // With a table of 1.0, 1.5, 2.0, level 1 and a hole already at 1.7, the loop steps
            // past 1.0 and 1.5 and settles on 2.0 at level 3.
            scale = table[static_cast<size_t>(holeLevel - 1)];
            // Skip sizes the hole already has, but never read past the table.
            while (scale < current && holeLevel < N) {
                ++holeLevel;
                scale = table[static_cast<size_t>(holeLevel - 1)];
            }
            scale = std::max(scale, current);  // a size-up never shrinks the hole
            // From level 3 on, each size-up within the table shrinks the timer's first child to
            // 80% of its current scale.
            if (holeLevel > 2 && gm && gm->hud.timerTransform) {
                Transform& timer = gm->hud.timerTransform->gameObject()->transform;
                if (timer.childCount() > 0) {
                    Transform* first = timer.GetChild(0);
                    DOScale(*first, first->localScale() / 1.25f, 0.1f).SetEase(Ease::Linear);
                }
            }
        }
        // Slightly less than half the scale, so the pull range stays inside the drawn opening: at
        // scale 2.3 it is 1.0 against a radius of 1.15.
        overlapSphereRadius = scale / 2.3f;
        // After a size-up holeLevel points at the entry for the next one, which is also the row
        // CheckSize reads.
        holeLevel += 1;
        if (GameObject* label = sizeUpText.get()) label->SetActive(true);
        AnimateSizeUpText();
        if (AudioManager::instance) AudioManager::instance->PlayAudio(AudioType::SizeUp);
    }
    ScaleHoleTo(scale, 0.1f);
    // Uses the final scale, not the one on screen: the visuals need 0.1 s to get there, while
    // weapons and triggers switch at once.
    if (gm && gm->weaponSizeChecker) gm->weaponSizeChecker->CheckWeaponStatus(scale);
    ApplyTriggerSizes(scale);
    if (sizeUpFlag) {
        if (gm && !gm->run.isGameplayDone && gm->cam) gm->cam->ZoomOut(creativeScaleUp, boosted);
        // The flag covers a single size-up, so the next ordinary one zooms normally.
        creativeScaleUp = false;
    }
}

// Meant to run once per hole: it multiplies speed and adds to holeLevel, so a second call would
// stack on the first.
void PlayerController::SetInitialScale(float scaleValue) {
    GameManager* gm = GameManager::gm;
    speed *= gm ? gm->holeSpeed : 1.0f;
    if (GameObject* v = visuals.get()) {
        DOKill(v->transform);
        v->transform.SetLocalScale(glm::vec3(scaleValue));
    }
    if (Rigidbody* mover = _rbMover.get()) {
        DOKill(mover->transform());  // the start-up scale must not land after this one
        mover->transform().SetLocalScale(glm::vec3(scaleValue));
    }
    if (gm && gm->weaponSizeChecker) gm->weaponSizeChecker->CheckWeaponStatus(scaleValue);
    overlapSphereRadius = scaleValue / 2.3f;
    ApplyTriggerSizes(scaleValue);

    CameraController* cam = gm ? gm->cam.get() : nullptr;
    // Catches up on the sizes the starting scale already covers. With a table of 1.0, 1.5, 2.0 and
    // a start of 1.6, two entries count: two levels and 0.2 speed.
    for (float u : GameManager::upgradeScales) {
        if (scaleValue >= u) {
            holeLevel += 1;
            speed += 0.1f;
            if (cam) cam->InstantZoomOut(false);
        }
    }
    const float last = GameManager::upgradeScales.back();
    IncrementalUpgrade* size = gm ? gm->sizeUpgrade.get() : nullptr;
    if (scaleValue > last && size) {
        int counted = 0;
        // Past the table, every fifth upgrade level whose value exceeds the last entry counts as
        // one more size: 12 such levels give 2, at the fifth and the tenth.
        for (int L = 0; L <= size->GetLevel() - 2; ++L) {
            if (!(size->GetLevelValue(L) > last)) continue;
            if (++counted < 5) continue;
            counted = 0;
            holeLevel += 1;
            speed += 0.1f;
            if (cam) cam->InstantZoomOut(true);
        }
    }
}

void PlayerController::UpgradeScale() {
    GameManager* gm = GameManager::gm;
    IncrementalUpgrade* size = gm ? gm->sizeUpgrade.get() : nullptr;
    if (!size) {
        Log::Warning("UpgradeScale: no size upgrade track; the hole keeps its size");
        return;
    }
    const float v = size->GetValue();
    // Read before ScaleHoleTo, which may set the new scale immediately when no tween can run.
    const float old = VisualScale();
    ScaleHoleTo(v, 0.1f);
    if (gm->weaponSizeChecker) gm->weaponSizeChecker->CheckWeaponStatus(v);
    ShowVFX(sizeUpVFX);
    overlapSphereRadius = v / 2.3f;
    ApplyTriggerSizes(v);
    CameraController* cam = gm->cam.get();
    for (float u : GameManager::upgradeScales) {
        // Excludes the old scale and includes the new one, so an entry is not counted twice: going
        // from 1.5 to 2.0 counts 2.0 but not 1.5.
        if (old < u && u <= v) {
            holeLevel += 1;
            speed += 0.1f;
            if (cam) cam->ZoomOut(false, false);
        }
    }
    // Past the table only upgrade levels divisible by five bring another size step.
    if (v > GameManager::upgradeScales.back() && size->GetLevel() % 5 == 0) {
        holeLevel += 1;
        speed += 0.1f;
        if (cam) cam->ZoomOut(false, true);
    }
    if (AudioManager::instance) AudioManager::instance->PlayAudio(AudioType::Upgrade_Size);
    GameAnalytics::Design("Upgrade:Level_" + std::to_string(gm->run.visualLevelNumber) + ":Attempt_" +
                          std::to_string(gm->LevelAttempts()) + ":Size:UpgradeLevel_" +
                          std::to_string(size->GetLevel()));
}

// Only the effect and the sound; the power bonus itself is not changed here.
void PlayerController::PowerUpgrade() {
    ShowVFX(powerUpVFX);
    if (AudioManager::instance) AudioManager::instance->PlayAudio(AudioType::Upgrade_Power);
}

void PlayerController::ShowVFX(const std::string& templateName) {
    // An empty or unknown template name is simply skipped, so an effect is optional.
    if (templateName.empty() || !Prefabs::Exists(templateName)) return;
    Transform* parent = vfxParent ? &vfxParent->transform : nullptr;
    if (GameObject* go = Prefabs::Instantiate(templateName, parent)) go->SetActive(true);
}

void PlayerController::AnimateSizeUpText() {
    GameObject* label = sizeUpText.get();
    TweenManager* tm = TweenManager::current;
    if (!label || !tm) return;
    Transform& lt = label->transform;
    Transform* child = lt.childCount() > 0 ? lt.GetChild(0) : nullptr;
    // Rest pose taken once: a size-up during the last one must not start from mid-flight.
    if (!_sizeUpRestKnown) {
        _sizeUpRestKnown = true;
        _sizeUpRestY = child ? child->localPosition().y : 0.0f;
        _sizeUpRestScale = lt.localScale();
    }
    // The old sequence has to stop before the rest pose is restored, or it would go on moving the
    // label.
    _sizeUpSequence.Kill();
    if (child) child->SetLocalPosition({child->localPosition().x, _sizeUpRestY, child->localPosition().z});
    lt.SetLocalScale(_sizeUpRestScale);

    // Rise, pop and fade-in start together; the fade-out begins at 0.5 s when the fade-in ends and
    // is over at 1.0 s, just before the rise finishes at 1.1 s.
    Sequence seq = tm->CreateSequence();
    if (child) seq.Insert(0, DOLocalMoveY(*child, _sizeUpRestY, 1.1f).SetEase(Ease::Linear).From(-0.8f));
    seq.Insert(0, DOScale(lt, _sizeUpRestScale, 0.2f).SetEase(Ease::OutBack).From(glm::vec3(0)));
    if (Graphic* g = label->GetComponentInChildren<Graphic>(true)) {
        seq.Insert(0, DOFade(*g, 1.0f, 0.5f).SetEase(Ease::OutQuad).From(0.0f));
        seq.Insert(0.5f, DOFade(*g, 0.0f, 0.5f).SetEase(Ease::InQuad));
    }
    _sizeUpSequence = seq;
}

// ------------------------------------------------------------------ skins

SkinPerks PlayerController::FetchActiveSkinPerks() const {
    ShopManager* shop = Shop();
    return shop ? shop->FetchActiveSkinPerks() : SkinPerks{};
}

// Also stores the power perk, which AddScore adds to each gain.
SkinPerks PlayerController::InitSkinPerks() {
    SkinPerks perks = FetchActiveSkinPerks();
    powerPerk = perks.powerPerk;
    return perks;
}

void PlayerController::InitPlayerSkin() {
    ShopManager* shop = Shop();
    DressHoles(shop ? shop->activeItemIndex : 0);
}

GameObject* PlayerController::FetchSkinObject(int index, Transform* parent) {
    ShopManager* shop = Shop();
    const ShopItem* item = shop ? shop->Item(index) : nullptr;
    return item ? SpawnSkinModel(item->look, parent) : nullptr;
}

void PlayerController::DressHoles(int k) {
    ShopManager* shop = Shop();
    const ShopItem* item = shop ? shop->Item(k) : nullptr;
    // An unknown index falls back to the default look and is recorded as skin 0.
    if (!item) k = 0;
    // The old models go before new ones are spawned, and the references are cleared so that a look
    // without a model does not keep pointing at the old one.
    for (Ref<GameObject>* placed : {&spawnedSkin, &spawnedSkin_EOL}) {
        if (GameObject* g = placed->get()) GameObject::Destroy(g);
        *placed = nullptr;
    }
    dressedSkinIndex = k;
    const HoleSkinLook look = item ? item->look : HoleSkinLook{};
    if (GameObject* at = skinSpawnPoint.get()) {
        if (GameObject* model = SpawnSkinModel(look, &at->transform)) {
            model->SetActive(true);
            spawnedSkin = model;
        }
    }
    if (GameObject* at = skinSpawnPoint_EOL.get()) {
        GameObject* stand = SpawnSkinStand("eolHoleSkin", look, k == 0, &at->transform);
        stand->SetActive(true);
        spawnedSkin_EOL = stand;
    }
    // The fill's material and the ring: plain white for the default look.
    if (HoleOpening* o = opening.get()) {
        // One animator is reused for each change of skin, so they do not pile up on the opening.
        auto* anim = o->gameObject()->GetComponent<SkinFillAnimator>();
        if (!anim) anim = o->gameObject()->AddComponent<SkinFillAnimator>();
        anim->opening = o;
        anim->material = look.holeMat;
        if (k != 0) anim->material.rim = look.ring;
        anim->model = spawnedSkin;
        anim->spin = look.spin;
        // Shows the new look straight away instead of waiting for the animator's next update.
        anim->Apply(0);
        o->rimWidth = k == 0 ? defaultRingWidth : skinRingWidth;
    }
}

void PlayerController::SetTrialSkin(GameObject* skinObject) {
    if (skinObject) GameObject::Destroy(skinObject);
    ShopManager* shop = Shop();
    // Dresses the hole without touching the shop's active item, so a later InitPlayerSkin goes
    // back to the active skin.
    if (shop && shop->trialSkinIndex >= 0) DressHoles(shop->trialSkinIndex);
    if (GameObject* poof = smokePoof.get()) {
        // A puff that swells and is gone.
        poof->SetActive(true);
        poof->transform.SetLocalScale(glm::vec3(0.2f));
        DOScale(poof->transform, glm::vec3(1.6f), 0.45f)
            .SetEase(Ease::OutQuad)
            .OnComplete([poof = Ref<GameObject>(poof)] {
                if (GameObject* p = poof.get()) p->SetActive(false);
            });
    }
    // The result screen waits for the offer to keep the skin.
    OnTrialSkinPicked.Invoke();
}

// ---------------------------------------------------------------- helpers

float PlayerController::VisualScale() const {
    // The scale on screen, which lags behind the target while a tween runs; without visuals the
    // scale field stands in.
    GameObject* v = visuals.get();
    return v ? v->transform.localScale().x : scale;
}

float PlayerController::OpeningRadius() const { return 0.5f * VisualScale(); }

void PlayerController::ScaleHoleTo(float s, float duration) {
    // Visuals and mover get the same scale, and each falls back to an immediate change if its
    // tween does not start.
    for (Transform* t : {visuals ? &visuals->transform : nullptr, _rbMover ? &_rbMover->transform() : nullptr}) {
        if (!t) continue;
        if (!DOScale(*t, s, duration).SetEase(Ease::Linear).IsActive()) t->SetLocalScale(glm::vec3(s));
    }
}

void PlayerController::ApplyTriggerSizes(float s) {
    if (SphereCollider* d = detector.get()) {
        // The centre drops as the radius grows, so the top of the sphere stays at -1: scale 2
        // gives centre -2 and radius 1, scale 4 gives centre -3 and radius 2.
        d->SetCenter(glm::vec3(0, -0.5f * s - 1.0f, 0));
        d->SetRadius(0.5f * s);
    }
    // Grows by 1% per unit of scale: at scale 10 the boxes sit at 1.1 times collMulFactor.
    const float distance = collMulFactor * (1.0f + s / 100.0f);
    for (const Ref<BoxCollider>& ref : colliders) {
        BoxCollider* box = ref.get();
        if (!box) continue;
        glm::vec3 c = box->center();
        float len = glm::length(c);
        // Keeps each box in its direction and changes only its distance. A box centred on the
        // origin has no direction and stays put.
        if (len > 0) box->SetCenter(c / len * distance);
    }
}

}  // namespace gp
