/*
 * Runs the marcher from its first step to the end of the march. FetchAllWeapons has to come before
 * StartMovement, which opens the walk, the swerve, the kill test and a coroutine throwing volleys
 * at the fireRate interval. Held buttons and automatic fire both fill _currentWeapons, and
 * FireWeaponsVisual drains it while keeping the row counts and labels in step. Kills do not depend
 * on the volleys: KillTest shatters enemies in a box ahead of the model. The finish trigger and
 * ReachedEnd are the two endings, and _finished lets only the first of them run.
 */
#include "march/PlayerStickman.h"

#include <algorithm>
#include <cmath>

#include "economy/CurrencyManager.h"
#include "hole/PlayerController.h"
#include "hole/Weapon.h"
#include "hole/WeaponKinds.h"
#include "march/EnemyStickman.h"
#include "march/EolManager.h"
#include "march/MarchMath.h"
#include "march/Multiplier.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/CameraShake.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ObjectPool.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "session/GameManager.h"
#include "session/WeaponPicture.h"

namespace gp {

namespace {
GameManager* Gm() { return GameManager::gm; }
// A null object or a missing high index is ignored, so a template may have fewer children than the
// caller asks for.
void SetChildActive(GameObject* go, int index, bool active) {
    if (go && index < go->transform.childCount()) go->transform.GetChild(index)->gameObject()->SetActive(active);
}
}  // namespace

// The default entry of 1.6 gives 8 units per second; an empty list falls back to 5.
float PlayerStickman::WalkSpeed() const {
    float s = _weaponBasedWalkingSpeed.empty() ? 1.0f : _weaponBasedWalkingSpeed[0];
    return s * 5.0f;
}

// Nothing is cleared first, so this is meant for one call per march: a second would add the same
// weapons, counts and values again.
void PlayerStickman::FetchAllWeapons() {
    GameManager* gm = Gm();
    PlayerController* pc = gm ? gm->pc.get() : nullptr;
    if (!pc) return;
    for (const Ref<Weapon>& w : pc->collectedWeapons)
        if (w) _allWeapons.push_back(w);
    for (const Ref<Weapon>& w : _allWeapons) {
        if (!w) continue;
        // Levels start at 1 and rows at 0. The clamp keeps the index inside the vectors, so a
        // level past the table is counted in the last row.
        int row = std::clamp(w->level - 1, 0, static_cast<int>(_weaponsCount.size()) - 1);
        _weaponsCount[static_cast<size_t>(row)] += 1;
        weaponValues[static_cast<size_t>(row)] += w->CollectibleScore;
    }
}

void PlayerStickman::StartMovement() {
    if (hasEolStarted) return;  // one walk and one volley loop per march
    _walking = true;
    // The handle is kept because both endings stop the volley loop through it.
    _fireRoutine = StartRoutine(FireAllWeapons());
    if (Animator* a = _animator.get()) a->SetTrigger("Walk");
    if (MeshRenderer* r = _renderer.get()) r->material.renderQueue = 1990;
    hasEolStarted = true;
    _canSwerve = true;
}

Routine PlayerStickman::FireAllWeapons() {
    for (;;) {
        Volley();
        // fireRate is read again on each turn, so a change takes effect at the next wait. The
        // floor keeps a rate of 0 from emptying the stock at once.
        co_await Seconds(std::max(fireRate, MarchMath::kMinFireRate));
    }
}

// _isFiring is true while a weapon button is held on a type that still had weapons; otherwise the
// automatic choice fires.
void PlayerStickman::Volley() {
    if (_isFiring)
        ManualFireVisuals();
    else
        AutoFireVisuals();
}

void PlayerStickman::Update() {
    if (_walking) {
        glm::vec3 p = transform().position();
        float step = WalkSpeed() * Time::deltaTime();
        // Snapping once the rest fits into one step keeps the marcher from overshooting and then
        // jittering around the target. At speed 8 and a 0.02 second frame, a step is 0.16.
        if (std::abs(finalTarget - p.z) <= step) {
            p.z = finalTarget;
            _walking = false;
        } else {
            p.z += finalTarget > p.z ? step : -step;
        }
        transform().SetPosition(p);
    }
    // Swerving and kills depend on the march having started, not on _walking, so they go on after
    // the marcher has reached its stop point.
    if (!hasEolStarted) return;
    if (_canSwerve) Swerve();
    KillTest();
}

// Moves the model by the finger's travel since the last frame, not to the finger's position. Only
// the model shifts sideways; the root keeps walking straight.
void PlayerStickman::Swerve() {
    GameObject* model = _model.get();
    if (!model) return;
    if (Input::GetMouseButtonDown(0)) {
        glm::vec2 m = Input::mousePosition();
        // Starting from the press point makes the first difference zero, so a new touch does not
        // jump by the distance from the previous one.
        startPos = {m.x, m.y, 0};
        if (GameObject* t = swerveTutorial.get(); t && t->activeSelf()) t->SetActive(false);
    }
    if (!Input::GetMouseButton(0)) return;
    glm::vec2 m = Input::mousePosition();
    curPos = {m.x, m.y, 0};
    glm::vec3 d = curPos - startPos;
    glm::vec3 offset = glm::length(d) > 0.00001f ? glm::vec3(d.x * dragMagnitude, 0, 0) : glm::vec3(0);
    Transform& t = model->transform;
    float k = std::clamp(dragSpeed * Time::deltaTime(), 0.0f, 1.0f);
    // With the defaults, 50 pixels become 1 unit, and a 0.02 second frame applies 0.24 of it. The
    // clamp below then holds the model between the path's limits.
    glm::vec3 p = t.localPosition() + offset * k;
    p.x = std::clamp(p.x, leftLimit, rightLimit);
    t.SetLocalPosition(p);
    startPos = curPos;
}

void PlayerStickman::KillTest() {
    GameObject* model = _model.get();
    glm::vec3 origin = model ? model->transform.position() : transform().position();
    float r = _weaponFireRadius.empty() ? 10.0f : _weaponFireRadius[0];
    // Radius 12 puts the centre 7 ahead with a half depth of 5.5, so the box covers 1.5 to 12.5
    // units in front of the model and 2 to either side. The lower bound on the depth keeps the box
    // valid for a radius of 1 or less.
    glm::vec3 centre = origin + glm::vec3(0, 0, r / 2 + 1);
    glm::vec3 half(2, 2, std::max(0.01f, r / 2 - 0.5f));
    for (Collider* c : Physics::OverlapBox(centre, half, glm::quat(1, 0, 0, 0), _enemyMask)) {
        EnemyStickman* e = c->gameObject()->GetComponentInParent<EnemyStickman>();
        if (!e || !e->isAlive || e->isImmune) continue;
        // Enemies beyond the stop point plus the offset are spared, even when the box reaches
        // them.
        if (e->transform().position().z > finalTarget + finalTargetOffset) continue;
        // Cleared before shattering, so an enemy with several colliders in the box is shattered
        // once.
        e->isAlive = false;
        e->ShatterTarget();
    }
}

// Gathers the unfired weapons of the pressed type for the volley loop; nothing is thrown here. The
// value is the row plus 1, and boss levels ignore the buttons.
void PlayerStickman::OnWeaponButtonDown(int value) {
    GameManager* gm = Gm();
    if (!gm || gm->run.isBossLevel || value < 1 || value > static_cast<int>(gm->weaponButtons.size())) return;
    PlayerController* pc = gm->pc.get();
    _currentWeapons.clear();
    _hasCurrentWeapons = true;
    if (pc)
        for (const Ref<Weapon>& w : pc->collectedWeapons)
            if (w && w->level == value && !w->isFired) _currentWeapons.push_back(w);
    int previous = _currentWeaponIndex;
    _currentWeaponIndex = value - 1;
    // No row matches -1, so automatic fire has to gather its own list again after this press.
    _currentlyAutoFiringIndex = -1;
    _currentButton = gm->weaponButtons[static_cast<size_t>(value - 1)];
    if (_currentWeapons.empty()) {
        SpendButton(_currentButton.get());
        return;
    }
    _canAutoFire = false;
    _isFiring = true;
    // A change of type is flagged at once, so AnimationStep skips its shooting block on the volley
    // that brings in the new type.
    if (previous != _currentWeaponIndex) {
        _isShootingAnim = false;
        _isSwitchingAnim = true;
    }
}

// Only hands control back to automatic fire; the loop's timing is untouched. AutoFireVisuals also
// calls it when a type runs out.
void PlayerStickman::OnWeaponButtonUp() {
    GameManager* gm = Gm();
    if (gm && gm->run.isBossLevel) return;
    _isFiring = false;
    _canAutoFire = true;
}

void PlayerStickman::SpendButton(Button* b) {
    if (!b) return;
    b->interactable = false;
    SetChildActive(b->gameObject(), 4, true);
}

// When the held type has run out, this volley throws nothing, and the flags set below let the next
// one fire automatically.
void PlayerStickman::ManualFireVisuals() {
    if (!_currentWeapons.empty()) {
        AnimationStep(_currentWeaponIndex);
        FireWeaponsVisual();
        return;
    }
    SpendButton(_currentButton.get());
    _isFiring = false;
    _canAutoFire = true;
}

void PlayerStickman::AutoFireVisuals() {
    if (!_canAutoFire) return;
    GameManager* gm = Gm();
    // Has to come before a new row is chosen, because _currentButton still points at the type that
    // has just run out.
    if (_hasCurrentWeapons && _currentWeapons.empty() && _currentButton) {
        SpendButton(_currentButton.get());
        OnWeaponButtonUp();
    }
    int row = -1;
    // The lowest row with stock goes first: counts of 0, 3, 2 fire row 1 until it is empty, then
    // row 2.
    for (size_t i = 0; i < _weaponsCount.size(); ++i)
        if (_weaponsCount[i] > 0) {
            row = static_cast<int>(i);
            break;
        }
    if (row >= 0) _currentWeaponIndex = row;
    if (gm && static_cast<size_t>(_currentWeaponIndex) < gm->weaponButtons.size())
        _currentButton = gm->weaponButtons[static_cast<size_t>(_currentWeaponIndex)];
    // The list is gathered again only when the row changes or no stock is left; otherwise the
    // following volleys keep draining the same one.
    if (_currentWeaponIndex != _currentlyAutoFiringIndex || row < 0) {
        _currentlyAutoFiringIndex = _currentWeaponIndex;
        _currentWeapons.clear();
        _hasCurrentWeapons = true;
        if (row >= 0)
            for (const Ref<Weapon>& w : _allWeapons)
                if (w && w->level == row + 1 && !w->isFired) _currentWeapons.push_back(w);
    }
    AnimationStep(_currentWeaponIndex);
    if (!_currentWeapons.empty()) {
        FireWeaponsVisual();
    } else {
        SpendButton(_currentButton.get());
        OnWeaponButtonUp();
    }
}

// Starts the shooting animation once, or switches props when the row differs from the last
// volley's. _oldWeaponIndex begins at -1, so the first volley counts as a switch and shows its
// prop.
void PlayerStickman::AnimationStep(int row) {
    Animator* a = _animator.get();
    if (!_isShootingAnim && !_isSwitchingAnim) {
        if (a) {
            a->SetBool("Switch", false);
            a->SetFloat("WeaponIndex", static_cast<float>(row));
            a->SetBool("Shoot", true);
        }
        _isShootingAnim = true;
    }
    if (row != _oldWeaponIndex) {
        _isShootingAnim = false;
        _isSwitchingAnim = true;
        // The flag falls after 0.1 seconds so a later volley may start shooting again, while the
        // animator keeps its own Switch value until 0.2.
        Invoke("ResetSwitchFlag", 0.1f, [this] { _isSwitchingAnim = false; });
        if (a) a->SetBool("Switch", true);
        Invoke("ResetSwitchAnimFlag", 0.2f, [this] {
            if (Animator* an = _animator.get()) an->SetBool("Switch", false);
        });
        ShowProp(row);
    }
    _oldWeaponIndex = row;
}

// Row -1 matches no prop and so hides them all, as both endings do. Dividing by the prop's x scale
// cancels that scale: at 0.5, a held size of 0.9 is passed as 1.8.
void PlayerStickman::ShowProp(int row) {
    for (size_t i = 0; i < _props.size(); ++i)
        if (GameObject* p = _props[i].get()) {
            const bool held = static_cast<int>(i) == row;
            p->SetActive(held);
            // In the hand is the weapon itself, in the look the weapon shop has chosen.
            if (held && DressWeaponVisual(p, WeaponKinds::Row(row), kHeldSize / p->transform.localScale().x))
                if (auto* plain = p->GetComponent<MeshRenderer>()) plain->SetEnabled(false);
        }
}

// Throws one visual and leaves the weapon lists and counts alone, so the caller does the
// bookkeeping. Without a spawn point, it starts 1.5 above and 1 ahead of the marcher.
void PlayerStickman::ThrowVisual(int row, float delay) {
    ObjectPool* pool = ObjectPool::instance;
    const WeaponKind::March& shot = WeaponKinds::Row(row).march;
    GameObject* spawnPoint = _weaponSpawnPoints[static_cast<size_t>(row)].get();
    glm::vec3 at = spawnPoint ? spawnPoint->transform.position() : transform().position() + glm::vec3(0, 1.5f, 1);
    GameObject* go = pool ? pool->Spawn(std::string(kPoolPrefix) + shot.pool, at, glm::quat(1, 0, 0, 0),
                                        _weaponParent ? &_weaponParent->transform : nullptr)
                          : nullptr;
    if (!go) return;  // a refused spawn is skipped; the weapon still counts as fired
    // What flies is the weapon itself, in the look the weapon shop has chosen; the ball keeps its trail.
    if (DressWeaponVisual(go, WeaponKinds::Row(row), kThrownSize))
        if (Transform* body = go->transform.Find("body"))
            if (auto* plain = body->gameObject()->GetComponent<MeshRenderer>()) plain->SetEnabled(false);
    ++visualsThrown;
    // Detached so that the walking marcher does not carry it along during its flight.
    go->transform.SetParent(nullptr, true);
    GameObject* model = _model.get();
    // The landing x follows the swerved model plus a random spread, while the z is measured from
    // the root that walks the path.
    float x = (model ? model->transform.position().x : transform().position().x) +
              static_cast<float>(Random::Range(shot.spreadMin, shot.spreadMax));
    glm::vec3 to(x, 0, transform().position().z + throwDistance);
    float duration = shot.flightMin < shot.flightMax ? Random::Range(shot.flightMin, shot.flightMax) : shot.flightMin;
    if (shot.explodes) {
        SetChildActive(go, 0, true);
        SetChildActive(go, 1, false);
    }
    // The tween callbacks run later, when the visual may be gone, so they hold a Ref and check it
    // each time.
    Ref<GameObject> ref(go);
    bool explodes = shot.explodes;
    DOVirtualFloat(0, 1, duration, [ref, at, to](float k) {
        if (GameObject* g = ref.get()) g->transform.SetPosition(MarchMath::ArcPoint(at, to, 5, k));
    })
        .SetEase(Ease::Linear)
        .SetDelay(delay)
        .SetTarget(&go->transform)
        .OnComplete([ref, explodes] {
            GameObject* g = ref.get();
            if (!g || !explodes) return;
            SetChildActive(g, 0, false);
            SetChildActive(g, 1, true);
            CameraShake::Kick(0.1f, 0.3f);
        });
    // Counts the start delay and the flight as well: delay 0.2, flight 0.8 and an exploding shot
    // give 2 seconds, which leaves the blast 1 second on show.
    pool->Despawn(go, delay + duration + (shot.explodes ? 1.0f : 0.5f));
}

// Takes up to perVolley weapons: with a volley of 5 and 7 in the list, this call fires 5 and the
// next 2. A onePerWeapon row throws a visual for each weapon at a random delay; other rows throw
// one for the whole volley.
void PlayerStickman::FireWeaponsVisual() {
    int row = _currentWeaponIndex;
    const WeaponKind::March& shot = WeaponKinds::Row(row).march;
    int taken = 0;
    while (taken < shot.perVolley && !_currentWeapons.empty()) {
        Ref<Weapon> w = _currentWeapons.front();
        _currentWeapons.erase(_currentWeapons.begin());
        // Also removed from the full stock, so automatic fire does not gather it again.
        _allWeapons.erase(std::remove(_allWeapons.begin(), _allWeapons.end(), w), _allWeapons.end());
        if (!w) continue;  // gone since it was gathered: nothing to throw
        w->isFired = true;
        ++taken;
        if (shot.onePerWeapon) {
            ThrowVisual(row, Random::Range(0.0f, shot.throwDelayMax));
        }
    }
    if (!shot.onePerWeapon && taken > 0) ThrowVisual(row, 0);
    int& left = _weaponsCount[static_cast<size_t>(row)];
    left = std::max(0, left - taken);
    if (GameManager* gm = Gm())
        if (Text* label = gm->weaponCount[static_cast<size_t>(row)].get()) label->text = std::to_string(left);
}

// Throws one last visual for each row that still has stock and allows it. The counts stay as they
// are.
void PlayerStickman::ForceFire() {
    for (int row = 0; row < static_cast<int>(_weaponsCount.size()); ++row) {
        if (_weaponsCount[static_cast<size_t>(row)] < 1 || !WeaponKinds::Row(row).march.forceFire) continue;
        ThrowVisual(row, 0);
    }
}

void PlayerStickman::OnTriggerEnter(Collider& other) {
    if (!hasEolStarted) return;
    GameObject* go = other.gameObject();
    if (go->CompareTag("Finish")) {
        if (_finished) return;  // a second finish would run a second end sequence
        _finished = true;
        StartRoutine(LevelEndSequence());
    } else if (go->CompareTag("Multiplier")) {
        Multiplier* gate = go->GetComponentInParent<Multiplier>();
        // A gate counts once, even if it is touched again or has several colliders.
        if (!gate || gate->isUsed) return;
        // The newest gate replaces the value rather than multiplying it: 1.2 followed by 1.5
        // leaves 1.5.
        multiplierValue = gate->multiplierValue;
        gate->Interact();
    } else if (go->CompareTag("Diamond")) {
        if (_diamondTaken) return;
        _diamondTaken = true;
        GameManager* gm = Gm();
        int reward = gm ? gm->gemsReward : 0;
        // The march's own tally rises at once; the currency manager is paid later, in the routine.
        gemsCollected += reward;
        StartRoutine(ShowDiamondInteraction(Ref<GameObject>(go)));
    }
}

// Sinks the diamond, shows the tally, then pays. The object is looked up again after the waits
// because it may have gone, and the payment does not depend on it.
Routine PlayerStickman::ShowDiamondInteraction(Ref<GameObject> diamond) {
    if (GameObject* d = diamond.get()) {
        DOLocalRotate(d->transform, {-15, 0, 0}, 0.05f).SetEase(Ease::OutSine);
        glm::vec3 p = d->transform.position();
        DOMove(d->transform, {p.x, -6, p.z}, 0.5f).SetEase(Ease::Linear);
    }
    co_await Seconds(0.3);
    GameManager* gm = Gm();
    int reward = gm ? gm->gemsReward : 0;
    if (GameObject* t = diamondText.get()) {
        t->SetActive(true);
        if (Text* label = t->GetComponentInChildren<Text>(true)) label->text = "+" + std::to_string(gemsCollected) + " <sprite=0>";
    }
    // The diamond pays its own reward once, not the running total.
    if (gm && gm->diamondManager) gm->diamondManager->UpdateCurrency(reward, true, true, false);
    co_await Seconds(1);
    if (GameObject* d = diamond.get()) d->SetActive(false);
}

// Winds the march down in order: stop firing and walking, move to the hole target, jump, then show
// the progress. Each wait matches the length of its move, so the next step begins on arrival.
// Missing targets skip their step.
Routine PlayerStickman::LevelEndSequence() {
    _canSwerve = false;
    if (GameObject* t = swerveTutorial.get()) t->SetActive(false);
    StopRoutine(_fireRoutine);
    // Must be off before the moves below, or Update would keep writing the position against the
    // tween.
    _walking = false;
    if (GameObject* m = _model.get()) DOLocalMoveX(m->transform, 0, 0.5f).SetEase(Ease::Linear);
    if (Animator* a = _animator.get()) {
        a->SetBool("Shoot", false);
        a->SetTrigger("Walk");
    }
    ShowProp(-1);
    Ref<EolManager> eol = eolManager;  // may go during the waits below
    if (eol) eol->ReachedLevelEnd();
    Transform& t = transform();
    if (eol && eol->holeTarget) {
        DOMove(t, eol->holeTarget->transform.position(), 1).SetEase(Ease::Linear);
        co_await Seconds(1);
    }
    if (Animator* a = _animator.get()) a->SetTrigger("Jump");
    if (eol && eol->jumpTarget) {
        glm::vec3 p = t.position();
        // Only z is taken from the jump target; x and y stay where the marcher stands.
        p.z = eol->jumpTarget->transform.position().z;
        DOMove(t, p, 0.6f).SetEase(Ease::OutSine);
        co_await Seconds(0.6);
        if (eol && eol->canShowDiamond) co_await Seconds(0.5);
    }
    Time::SetTimeScale(1);
    if ((eol = eolManager)) eol->ShowProgress();
}

// The losing end: the model slides to local z -1 in 0.75 seconds, and only then does the sad
// animation play and the march end. Without a model there is no slide to wait for, so the manager
// is told at once.
void PlayerStickman::ReachedEnd() {
    if (_finished) return;
    _finished = true;
    StopRoutine(_fireRoutine);
    if (GameObject* t = swerveTutorial.get()) t->SetActive(false);
    ShowProp(-1);
    if (Animator* a = _animator.get()) a->SetBool("Shoot", false);
    if (GameObject* m = _model.get()) {
        // The callback may run after the marcher is gone, so it holds a Ref instead of this.
        Ref<PlayerStickman> self(this);
        DOLocalMove(m->transform, {m->transform.localPosition().x, m->transform.localPosition().y, -1}, 0.75f)
            .SetEase(Ease::Linear)
            .OnComplete([self] {
                PlayerStickman* s = self.get();
                if (!s) return;
                if (Animator* a = s->_animator.get()) a->SetTrigger("Sad");
                s->_canSwerve = false;
                if (EolManager* e = s->eolManager.get())
                    e->EndMarch(false, 1);
                else if (GameManager* gm = Gm())
                    gm->ShowEndScreen(false, 1, s->multiplierValue);
            });
    } else if (EolManager* e = eolManager.get()) {
        e->EndMarch(false, 1);
    }
    GameManager* gm = Gm();
    if (gm)
        for (auto& b : gm->weaponButtons) SpendButton(b.get());
    // Reads _weaponsCount, which is still intact here; the loop below zeroes only the labels.
    ForceFire();
    if (gm)
        for (auto& label : gm->weaponCount)
            if (Text* l = label.get()) l->text = "0";
}

// The coroutines use this object's members, so none may resume after it is destroyed.
void PlayerStickman::OnDestroy() { StopAllRoutines(); }

}  // namespace gp
