// The fire and damage model of the boss fight: health, damage per weapon,
// hold-to-fire volleys and whole-row bursts. Damage lands after the visuals.
#include <algorithm>

#include "boss/BossAnimator.h"
#include "boss/BossBattle.h"
#include "boss/BossMath.h"
#include "boss/BossReferences.h"
#include "hole/PlayerController.h"
#include "hole/WeaponKinds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/publisher/Haptics.h"
#include "platform/render/ModelRenderer.h"
#include "platform/scene/ObjectPool.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "rewards/StarSystem.h"
#include "services/ABTest.h"
#include "session/GameManager.h"
#include "session/WeaponPicture.h"

namespace gp {

namespace {
size_t Row(int i) { return static_cast<size_t>(i); }
// Guards the indexing of the per-kind vectors: _currentWeaponIndex starts at -1, which Row would
// turn into a huge size_t.
bool ValidRow(int i) {
    return WeaponKinds::Has(i);
}
}  // namespace

// Sets the boss's health and the bar's maximum to the same value, so the fight opens with a full
// bar, then works out what one weapon of each kind is worth. Without a GameManager all of them
// keep their old values.
void BossBattle::CalculateWeaponDamage() {
    GameManager* gm = GameManager::gm;
    if (!gm) return;
    bool stars = ABTest::instance && ABTest::instance->is_star_system_active;
    // The star system's own percent, which never lets a 0% star leave the boss no health.
    int firstStar = gm->starSystem ? gm->starSystem->GetStarPercent(0) : 30;
    float hp = static_cast<float>(BossMath::BaseHealth(gm->run.powerRequiredForThisLevel, stars, firstStar));
    _currentHp = hp;
    _barMax = hp;
    if (Slider* s = _bossHp.get()) {
        s->SetMaxValue(hp);
        s->SetValue(hp);
    }
    damage = gm->run.weaponWiseDamage;
    // Kinds beyond the shorter of the two session lists keep 0 and so do no damage.
    _damagePerWeapon.assign(damage.size(), 0.0f);
    for (size_t i = 0; i < damage.size() && i < gm->run.weaponsCount.size(); ++i)
        _damagePerWeapon[i] = BossMath::DamagePerWeapon(damage[i], gm->run.weaponsCount[i]);
}

// Reads the session's tally until the fight has taken its own copy, and that copy afterwards. An
// unknown row counts as zero.
int BossBattle::FetchWeaponCount(int row) const {
    if (!ValidRow(row)) return 0;
    if (_countsTaken) return _weaponCounts[Row(row)];
    GameManager* gm = GameManager::gm;
    return gm ? gm->run.weaponsCount[Row(row)] : 0;
}

// The first call takes the copy and sets the flag, even when there is no GameManager to copy from.
// Going through here before any write is what keeps the session's tallies untouched.
std::vector<int>& BossBattle::Counts() {
    if (!_countsTaken) {
        if (GameManager* gm = GameManager::gm) _weaponCounts = gm->run.weaponsCount;
        _countsTaken = true;
    }
    // One count per kind of the table, whatever the session held.
    _weaponCounts.resize(static_cast<size_t>(WeaponKinds::Count()), 0);
    return _weaponCounts;
}

int BossBattle::FetchFirstWeaponIndex() const {
    for (int i = 0; i < WeaponKinds::Count(); ++i)
        if (FetchWeaponCount(i) > 0) return i;
    return -1;
}

// A press is ignored while input is off, outside a boss level, or for a kind already used up. The
// first accepted press also starts the fight.
void BossBattle::FireWeapon(int weaponIndex) {
    GameManager* gm = GameManager::gm;
    if (!_canInteract || !gm || !gm->run.isBossLevel || !ValidRow(weaponIndex) || isWeaponUsed[Row(weaponIndex)])
        return;
    if (!_hasFightStarted) StartFight();
    SetActive(_bossTutorial, false);
    SetActive(_bossTutorialHand, false);
    OnWeaponDown(weaponIndex);
}

// Stops the previous hold before starting a new one, so that two loops never spend weapons at once
// when the player switches buttons.
void BossBattle::OnWeaponDown(int weaponIndex) {
    if (_holdRoutine) StopRoutine(_holdRoutine);
    _isFiring = true;
    _currentWeaponIndex = weaponIndex;
    _fireRate = WeaponKinds::Row(weaponIndex).boss.fireRate;
    _holdRoutine = StartRoutine(FireWeaponsOnHold());
    _routines.push_back(_holdRoutine);
}

// Ends the firing loop only. Volleys already launched still land, because each one's damage waits
// in a routine of its own.
void BossBattle::OnWeaponUp() {
    _isFiring = false;
    if (_holdRoutine) StopRoutine(_holdRoutine);
    _holdRoutine = 0;
}

Routine BossBattle::FireWeaponsOnHold() {
    while (_isFiring) {
        FireVisualsOnHold();
        // The floor keeps a fire rate of zero from turning the hold into a volley on every frame.
        co_await Seconds(std::max(0.02f, _fireRate));
    }
}

// Shows one flying weapon. It changes neither counts nor health, so a failure here costs only the
// picture.
void BossBattle::SpawnVisual(int row) {
    ObjectPool* pool = ObjectPool::instance;
    // Shots leave the hole and land on the giant, wherever the two stand.
    GameManager* gm = GameManager::gm;
    PlayerController* pc = gm ? gm->pc.get() : nullptr;
    // With no player the spawn point is taken as a world position.
    glm::vec3 from = pc ? pc->transform().TransformPoint(_weaponSpawnPoint) : _weaponSpawnPoint;
    GameObject* v = pool ? pool->Spawn(BossMath::PoolName(row), from, glm::quat(1, 0, 0, 0)) : nullptr;
    if (!v) return;  // a pool that gives nothing skips the visual; the counts go on
    // What flies is the weapon itself, in the look the weapon shop has chosen.
    const WeaponKind& kind = WeaponKinds::Row(row);
    // Once the chosen weapon model is on the pooled object, its plain renderer is switched off so
    // the two are not drawn over each other. The size has a floor: a projectileSize of 0.1 gives
    // 0.25 and is raised to 0.3.
    if (DressWeaponVisual(v, kind, std::max(0.3f, 2.5f * kind.boss.projectileSize)))
        if (auto* plain = v->GetComponent<ModelRenderer>()) plain->SetEnabled(false);
    glm::vec3 aim = _bossTargets.empty() ? glm::vec3(0, 1.2f, 0)
                                         : _bossTargets[Row(Random::Range(0, static_cast<int>(_bossTargets.size())))];
    GameObject* boss = _boss.get();
    // The target is fixed at launch, so a shot flies to where the giant stood then, even if he
    // walks on.
    glm::vec3 target = boss ? boss->transform.TransformPoint(aim) : from + glm::vec3(0, 1, 5);
    Ref<BossBattle> self = this;
    DOMove(v->transform, target, 0.6f).SetEase(Ease::InQuad).OnComplete([self, target, row] {
        if (BossBattle* b = self.get()) b->ImpactAt(target, row);
    });
    // Slightly longer than the 0.6 s flight, so the impact comes before the object returns to the
    // pool.
    pool->Despawn(v, 0.65f);
}

// Spends and shows one volley, then schedules its damage for the visuals actually fired. With 5
// weapons left and a plan of 4 visuals spending 2 each, the count goes 3, 1, 0, the fourth pass
// finds nothing, and damage is paid for 3.
void BossBattle::FireVisualsOnHold() {
    GameManager* gm = GameManager::gm;
    int row = _currentWeaponIndex;
    if (!gm || !ValidRow(row)) return;
    // A reference into the fight's own counts, so the zero written by DisableHoldButton is seen by
    // this loop too.
    int& count = Counts()[Row(row)];
    BossMath::VolleyPlan plan = BossMath::PlanVolley(row, count);
    int spawned = 0;
    for (int i = 0; i < plan.visuals; ++i) {
        // If the count ran out on the last visual of a volley, the hold lasts until the next
        // volley arrives here and ends it.
        if (count <= 0) {
            if (_isFiring) Haptics::Play(HapticPreset::MediumImpact);
            _isFiring = false;
            DisableHoldButton();
            break;
        }
        SpawnVisual(row);
        ++spawned;
        count = std::max(0, count - plan.spendPerVisual);
        if (Text* t = gm->weaponCount[Row(row)].get()) t->text = std::to_string(count);
        if (count == 0) DisableHoldButton();
    }
    float amount = static_cast<float>(spawned) * plan.damagePerVisual * _damagePerWeapon[Row(row)];
    _routines.push_back(StartRoutine(DamageBossOnHold(amount)));
}

// Closes the current kind for the rest of the fight: isWeaponUsed makes FireWeapon refuse it from
// now on.
void BossBattle::DisableHoldButton() {
    GameManager* gm = GameManager::gm;
    int row = _currentWeaponIndex;
    if (!gm || !ValidRow(row)) return;
    if (Button* b = gm->weaponButtons[Row(row)].get()) {
        b->interactable = false;
        // Relies on the order of the button's children; moving the one at index 4 would switch on
        // the wrong object.
        if (Transform* c = b->transform().GetChild(4)) c->gameObject()->SetActive(true);
    }
    Counts()[Row(row)] = 0;
    isWeaponUsed[Row(row)] = true;
    canUse[Row(row)] = false;
}

// One landing per volley: the damage arrives once, after the projectiles.
Routine BossBattle::DamageBossOnHold(float damagePerIteration) {
    // The delay outlasts the 0.6 s flight by 0.1 s, so health drops just after the shots arrive.
    co_await Seconds(kHoldDamageDelay);
    // Checked after the wait, so a volley still in the air does nothing once damage has been
    // switched off.
    if (!canUpdateDamage) co_return;
    BossReferences* refs = _bossRefs.get();
    // Limits the flinch to one in 1.5 s during rapid fire. Only the animation is held back; the
    // damage below lands regardless.
    if (_canBeHit && damagePerIteration > 0 && (!refs || refs->canPlayHitAnim)) {
        _canBeHit = false;
        if (Animator* a = _bossAnimator.get()) a->SetTrigger("Hit");
        Invoke("ResetHit", 1.5f, [this] { ResetHit(); });
    }
    _currentHp -= damagePerIteration;
    SetHp(_currentHp, 0.3f);
    ShowHit(damagePerIteration, false);
    CheckWeapons(false);
}

// Clears the trigger as well, so a flinch the animator has not used yet cannot play late.
void BossBattle::ResetHit() {
    if (Animator* a = _bossAnimator.get()) a->ResetTrigger("Hit");
    _canBeHit = true;
}

void BossBattle::SpawnWeapons(int weaponIndex) {
    if (!ValidRow(weaponIndex)) return;
    _routines.push_back(StartRoutine(SpawnWeaponsRoutine(weaponIndex)));
}

// Closes a kind that is spent in one burst and rolls its number down to zero.
void BossBattle::SetButton(int row) {
    GameManager* gm = GameManager::gm;
    if (!gm) return;
    if (Button* b = gm->weaponButtons[Row(row)].get()) {
        b->interactable = false;
        if (Transform* c = b->transform().GetChild(4)) c->gameObject()->SetActive(true);
    }
    if (Text* t = gm->weaponCount[Row(row)].get()) {
        Ref<Text> ref = t;
        // Read before the count is cleared below, or the label would have nothing to roll down
        // from.
        float from = static_cast<float>(FetchWeaponCount(row));
        DOVirtualFloat(from, 0, 0.5f, [ref](float v) {
            if (Text* label = ref.get()) label->text = std::to_string(static_cast<int>(v));
        }).OnComplete([ref] {
            if (Text* label = ref.get()) label->text = "0";
        });
    }
    // The count is zero at once, while the label takes half a second to follow.
    Counts()[Row(row)] = 0;
    isWeaponUsed[Row(row)] = true;
}

// Fires everything left of one kind. The damage amount is fixed before SetButton clears the count:
// 12 weapons worth 3.5 each give 42.
Routine BossBattle::SpawnWeaponsRoutine(int row) {
    int count = FetchWeaponCount(row);
    // The damage is read now, before the count is spent.
    _routines.push_back(StartRoutine(DamageBoss(row, _damagePerWeapon[Row(row)] * static_cast<float>(count))));
    SetButton(row);
    for (int i = 0; i < count; ++i) {
        SpawnVisual(row);
        // Spreads a large burst over several frames instead of spawning it all in one.
        if (BossMath::WaitAfterVisual(i, count)) co_await NextFrame();
    }
}

Routine BossBattle::DamageBoss(int row, float amount) {
    co_await Seconds(kRowDamageDelay);
    Log::Info("Damage by " + std::to_string(amount));
    if (!canUpdateDamage) co_return;
    _currentHp -= amount;
    SetHp(_currentHp, 0.1f);
    ShowHit(amount, true);
    // SetButton marked the kind as used at the start of the burst, but canUse falls only now, so
    // until the damage lands the two flags differ. It must be cleared before CheckWeapons runs.
    canUse[Row(row)] = false;
    CheckWeapons(false);
}

// A missing GameManager counts as a run that was not won.
int BossBattle::FetchPercentDamage() {
    GameManager* gm = GameManager::gm;
    return BossMath::PercentDamage(_currentHp, _barMax, gm && gm->run.isWin);
}

}  // namespace gp
