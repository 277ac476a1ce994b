/*
 * Runs the boss finale from the giant's arrival to the result screen. InitBattle starts a spawn
 * coroutine that picks the model, fixes the outcome in advance, clears the city and hands over the
 * weapon buttons. StartFight sends the giant walking and schedules automatic fire, and
 * CheckWeapons ends the fight once no weapon is usable or his health is gone. The forecast in
 * shouldPlayerWin, not the remaining health, then chooses between EatGiant and ShowDeathCamera.
 * Both lead to EndScreen, which shows one result. Skip stops the running coroutines and jumps to
 * the same endings, so coroutine ids must be kept in _routines.
 */
#include "boss/BossBattle.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "boss/BossAnimator.h"
#include "boss/BossLook.h"
#include "boss/BossMath.h"
#include "boss/BossReferences.h"
#include "economy/CurrencyManager.h"
#include "hole/PlayerController.h"
#include "hole/Weapon.h"
#include "hole/WeaponKinds.h"
#include "march/EolManager.h"
#include "march/PlayerStickman.h"
#include "menus/LevelMenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/publisher/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraShake.h"
#include "platform/render/HoleOpening.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/ObjectPool.h"
#include "platform/scene/Prefabs.h"
#include "platform/text/TextTable.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ConfettiBurst.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "rewards/StarSystem.h"
#include "services/ABTest.h"
#include "services/AudioManager.h"
#include "session/EnvironmentHandler.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/WeaponPicture.h"

namespace gp {

namespace {
// The dimming cover is looked up by position as the fifth child, so the button's child order
// matters. A null button or a missing child gives null.
GameObject* CoverOf(Button* b) {
    Transform* c = b ? b->transform().GetChild(4) : nullptr;
    return c ? c->gameObject() : nullptr;
}
// A negative index would turn into a huge size_t, so callers test the sign before they convert.
size_t Row(int i) { return static_cast<size_t>(i); }
}  // namespace

// The giant is a separate object that the walk tween drives, so the tween is killed here instead
// of being left to run on without its battle.
void BossBattle::OnDestroy() { _walkTween.Kill(); }

float BossBattle::BarMaximum() const { return _barMax; }
// Reads the slider, which may be in the middle of a tween and so differ from _currentHp. The field
// answers only when there is no slider.
float BossBattle::BarValue() const { return _bossHp ? _bossHp->value() : _currentHp; }

// Moves the bar only and leaves _currentHp alone. The running tween is killed first, otherwise it
// would go on overwriting the new value. Zero or negative seconds set the bar at once.
void BossBattle::SetHp(float hp, float seconds) {
    if (Slider* s = _bossHp.get()) {
        DOKill(*s);
        if (seconds <= 0) s->SetValue(hp);
        else DOValue(*s, hp, seconds).SetEase(Ease::Linear);
    }
}

// ------------------------------------------------------------- set-up

void BossBattle::InitBattle() {
    if (AudioManager::instance) AudioManager::instance->ChangeBgMusic(true, 0);
    // The id is kept so that Skip can stop the arrival halfway through.
    _routines.push_back(StartRoutine(BossSpawnSequence()));
}

// Sets shouldPlayerWin and _multiplier, on which the rest of the battle depends. Without a march
// manager or stickman, the player's total power is compared with the level's requirement: 120
// against 100 wins, and so does exactly 100. With no GameManager at all the player wins.
void BossBattle::ForecastOutcome() {
    // Both finales share one rule: the march's manager works out how far its
    // stickman would get, which fixes the outcome and the multiplier. Its own
    // scene stays hidden during the fight.
    GameManager* gm = GameManager::gm;
    EolManager* eol = gm ? gm->eolManager.get() : nullptr;
    PlayerStickman* man = eol ? eol->_playerStickman.get() : nullptr;
    if (!eol || !man) {
        PlayerController* pc = gm ? gm->pc.get() : nullptr;
        int power = pc ? static_cast<int>(pc->totalPower) : 0;
        shouldPlayerWin = !gm || power >= gm->run.powerRequiredForThisLevel;
        _multiplier = 1;
        Log::Warning("Boss battle: no end-of-level manager to forecast the fight; power alone decides, multiplier 1");
        return;
    }
    eol->gameObject()->SetActive(false);
    SetActive(eol->unlockHolder, false);  // the march's unlock card lives on its own canvas
    _multiplier = eol->FetchMultiplierValue();
    shouldPlayerWin = man->shouldPlayerWin;
}

// Runs before EndScreen on the winning, losing and skipped paths, so the stickman already holds
// the multiplier when the result is requested.
void BossBattle::HandMultiplierToStickman() {
    GameManager* gm = GameManager::gm;
    if (gm) gm->SetCanvasPos();
    EolManager* eol = gm ? gm->eolManager.get() : nullptr;
    if (PlayerStickman* man = eol ? eol->_playerStickman.get() : nullptr) man->multiplierValue = _multiplier;
}

// Chooses the giant for this level. Numbers up to _maxBossesAvailable load a model of their own;
// higher ones keep the scene's giant and repaint him with a colour from _rainbowSequence. Whatever
// fails here, _bossRefs still points at the scene's giant, so the fight can go on.
void BossBattle::AssignBossRefs() {
    GameManager* gm = GameManager::gm;
    int level = gm && gm->levelManager ? gm->levelManager->level : 1;
    // The boss number is one more than the level number without bonus levels: a result of 4 asks
    // for BossGiant/Boss_5. The introductory level 0 takes boss 1.
    int n = gm && gm->run.isLevel0 ? 1 : LevelManager::GetLevelNumberExcludingBonus(level) + 1;
    if (n > _maxBossesAvailable) {
        int k = BossMath::RainbowIndex(n, _maxBossesAvailable, _rainbowSequence.size());
        if (k < 0) {
            Log::Warning("No rainbow tints for boss " + std::to_string(n) + "; the scene's boss keeps its colours");
        } else if (BossReferences* refs = _bossRefs.get()) {
            // A giant with a face keeps it: only his outfit takes the tint.
            if (BossLook* look = refs->GetComponent<BossLook>())
                look->Recolour(_rainbowSequence[Row(k)]);
            else
                for (auto& r : refs->_renderers)
                    if (ModelRenderer* m = r.get())
                        for (PrimitivePart& p : m->parts) p.color = _rainbowSequence[Row(k)];
        }
    } else {
        GameObject* parent = _boss.get();
        GameObject* loaded = LoadBossModel("BossGiant/Boss_" + std::to_string(n), parent ? &parent->transform : nullptr);
        if (!loaded) {
            Log::Error("Boss model BossGiant/Boss_" + std::to_string(n) + " is missing; the scene's boss fights instead");
        } else if (BossReferences* refs = loaded->GetComponent<BossReferences>()) {
            loaded->transform.SetLocalPosition(_bossSpawnPoint);
            // The scene's giant is destroyed only once the loaded model is known to have
            // references. Doing it earlier would leave no giant when the model is missing or
            // incomplete.
            if (BossReferences* old = _bossRefs.get()) GameObject::Destroy(old->gameObject());
            _bossRefs = refs;
        } else {
            Log::Warning("Boss model BossGiant/Boss_" + std::to_string(n) + " has no boss references; hidden");
            loaded->SetActive(false);
        }
    }
    // Needed on both branches, because a tinted scene giant has to have his animator, bones and
    // bodies copied into the battle as well.
    AdoptBossRefs();
}

// Copies the parts of the current model into the battle's own fields, so it must run again
// whenever _bossRefs changes. The animation variant also picks the walk target. An index outside
// _bossWalkTargets falls back to the first entry, or to (0, 0, 1.5) when the list is empty.
// Without references the fields stay as they are.
void BossBattle::AdoptBossRefs() {
    BossReferences* refs = _bossRefs.get();
    if (!refs) return;
    _bossAnimator = refs->_bossAnimator;
    _bones = refs->_bones;
    _bossRbs = refs->_bossRbs;
    if (Animator* a = _bossAnimator.get()) a->SetFloat("Blend", static_cast<float>(refs->_animIndex));
    int i = refs->_animIndex;
    if (i >= 0 && Row(i) < _bossWalkTargets.size()) {
        _bossTarget = _bossWalkTargets[Row(i)];
    } else {
        Log::Warning("Boss animation variant " + std::to_string(i) + " has no walk target; the first is used");
        _bossTarget = _bossWalkTargets.empty() ? glm::vec3(0, 0, 1.5f) : _bossWalkTargets[0];
    }
}

// The order is: choose the model and clear the stage at once, show the giant after two seconds,
// enable the weapon buttons when he has landed, then bring in the health bar and allow input. Skip
// may stop it at any wait, and objects may vanish during one, which is why the steps test their
// handles again.
Routine BossBattle::BossSpawnSequence() {
    Ref<GameManager> gm = GameManager::gm;  // handles: read again after every wait
    if (!gm) co_return;
    if (ABTest::instance && ABTest::instance->can_show_new_bosses) AssignBossRefs();
    else AdoptBossRefs();  // the scene's boss, unchanged
    if (EnvironmentHandler* env = gm->environmentHandler.get()) env->EnableEnvironmentForBoss();
    // The banner plays as the giant drops in, not over the empty arena before him.
    Invoke("AnimateBossLevelBanner", 2.0f - kBannerLead, [] {
        if (GameManager* g = GameManager::gm) g->AnimateBossLevelBanner();
    });
    RenderSettings::current().fog = true;
    _isHoldToFire = true;
    _countsTaken = false;
    const std::vector<int>& counts = Counts();
    isWeaponUsed.assign(counts.size(), false);
    canUse.assign(counts.size(), false);
    // Both flag lists get one entry per weapon row. A row with a count of zero starts out
    // unusable, and if that holds for every row, CheckWeapons(true) further down ends the fight
    // before it begins.
    for (size_t i = 0; i < counts.size(); ++i) canUse[i] = counts[i] > 0;
    CalculateWeaponDamage();
    ForecastOutcome();
    if (GameObject* holder = gm->hud.progressBarHolder.get())
        DOScale(holder->transform, 0.0f, 0.5f).SetEase(Ease::InBack);
    SetActive(gm->levelGround, false);
    SetActive(gm->level0Ground, false);
    SetActive(gm->fightGround, true);
    if (LevelManager* lm = gm->levelManager.get()) {
        // The city's fence goes with the ground: a giant landing beyond it
        // would fight behind a wall.
        if (GameObject* pattern = lm->spawnedLevelPattern.get())
            for (Transform* t : pattern->transform.children()) {
                GameObject* go = t->gameObject();
                // rfind with position 0 tests for a prefix, so names such as BorderWall_2 match as
                // well. Pieces that are already inactive are left alone.
                if (go->name.rfind("BorderWall", 0) != 0 || !go->activeSelf()) continue;
                for (Collider* c : go->GetComponentsInChildren<Collider>()) c->SetEnabled(false);
                // The callback holds a handle instead of a raw pointer, because the piece may be
                // destroyed before its tween ends.
                Ref<GameObject> ref = go;
                DOLocalMoveY(go->transform, go->transform.localPosition().y - 3, 0.6f)
                    .SetEase(Ease::InSine)
                    .OnComplete([ref] {
                        if (GameObject* g = ref.get()) g->SetActive(false);
                    });
            }
        for (const Ref<Weapon>& w : lm->totalWeapons) {
            GameObject* go = w ? w->gameObject() : nullptr;
            if (!go || !go->activeInHierarchy()) continue;
            for (Collider* c : go->GetComponentsInChildren<Collider>()) c->SetEnabled(false);
            // Kinematic bodies ignore gravity and forces, so physics does not fight the tween that
            // lowers the weapon.
            for (Rigidbody* rb : go->GetComponentsInChildren<Rigidbody>()) rb->SetIsKinematic(true);
            Ref<GameObject> ref = go;
            DOLocalMoveY(go->transform, go->transform.position().y - 10, 1).SetEase(Ease::Linear).OnComplete([ref] {
                if (GameObject* g = ref.get()) g->SetActive(false);
            });
        }
    }
    Camera* cam = Camera::main();
    if (cam && _camPosition) {
        // As a child of _camPosition, the camera reaches the mount when its local position and
        // rotation arrive at zero. From then on it follows the mount, and that is what lets Shake
        // and ShowDeathCamera move the view by turning the mount alone.
        cam->transform().SetParent(&_camPosition->transform, true);
        DOLocalMove(cam->transform(), glm::vec3(0), 1);
        DOLocalRotate(cam->transform(), glm::vec3(0), 1);
        DOFieldOfView(*cam, _camFOV, 0.5f).SetEase(Ease::Linear);
    }
    PlayerController* pc = gm->pc.get();
    Ref<GameObject> visuals = pc ? pc->visuals : nullptr;
    if (visuals) DOScale(visuals->transform, _holeScale, 1).SetEase(Ease::Linear);
    co_await Seconds(2);

    Ref<BossReferences> refs = _bossRefs;
    if (GameObject* boss = _boss.get()) {
        // The parent is set first because the position, scale and angles that follow are local to
        // it. Hanging from the hole's visuals, he stands 10 units along their z axis and is turned
        // round by 180 degrees.
        if (visuals) boss->transform.SetParent(&visuals->transform, false);
        boss->transform.SetLocalPosition({0, 0, 10});
        boss->transform.SetLocalScale(glm::vec3(_bossScale));
        boss->transform.SetLocalEulerAngles({0, 180, 0});
        boss->SetActive(true);
    }
    if (refs) refs->gameObject()->SetActive(true);
    if (Animator* a = _bossAnimator.get()) a->SetFloat("Blend", refs ? static_cast<float>(refs->_animIndex) : 0.0f);
    float firstWait = refs && refs->canTriggerMaskedIdle ? refs->maskedIdleDelay : 0.0f;
    co_await Seconds(firstWait);
    if (Animator* a = _bossAnimator.get()) a->SetBool("Idle", true);
    // The landing delay counts from the giant's appearance, so the part already waited is taken
    // off: with a masked idle of 0.4 and a landing delay of 1, the waits are 0.4 and 0.6 seconds.
    // If the masked idle is the longer one, the clamp makes this wait zero.
    co_await Seconds(std::clamp((refs ? refs->landingDelay : 1.0f) - firstWait, 0.0f, 999.0f));
    if (gm) gm->EnableWeaponsButtons();
    co_await Seconds(0.5);
    SetActive(_bossFightHeader, true);
    if (Slider* s = _bossHp.get()) {
        s->gameObject()->SetActive(true);
        s->transform().SetLocalScale(glm::vec3(0));
        DOScale(s->transform(), 1.0f, 0.1f).SetEase(Ease::OutBack);
    }
    // A fight that is forecast as won gets a health pool no smaller than the sum of the damage
    // entries. Entries of 30, 50 and 20 with _currentHp at 80 raise both health and bar maximum to
    // 100; a health of 150 would stay. A forecast defeat keeps the values it had.
    if (shouldPlayerWin) {
        float total = 0;
        for (float d : damage) total += d;
        _currentHp = std::max(total, _currentHp);
        _barMax = _currentHp;
        if (Slider* s = _bossHp.get()) {
            s->SetMaxValue(_currentHp);
            s->SetValue(_currentHp);
        }
    }
    co_await Seconds(0.5);
    // With nothing to shoot, this ends the fight on the spot and sets _hasFightEnded, so the
    // assignment to _canInteract below keeps input closed.
    CheckWeapons(true);
    ShowTutorial();
    _canInteract = !_hasFightEnded;
    co_await NextFrame();
}

// Points the hand at the button of the first usable weapon. With no usable row there is nothing to
// teach, so neither the panel nor the hand appears.
void BossBattle::ShowTutorial() {
    if (std::none_of(canUse.begin(), canUse.end(), [](bool b) { return b; })) return;
    SetActive(_bossTutorial, true);
    int first = FetchFirstWeaponIndex();
    GameManager* gm = GameManager::gm;
    Button* b = gm && first >= 0 ? gm->weaponButtons[Row(first)].get() : nullptr;
    if (b && _bossTutorialHand) {
        _bossTutorialHand->SetActive(true);
        _bossTutorialHand->transform.SetPosition(b->transform().position());
    }
}

// ------------------------------------------------------------ the fight

void BossBattle::StartFight() {
    _hasFightStarted = true;
    if (Animator* a = _bossAnimator.get()) {
        a->SetBool("Idle", false);
        a->SetTrigger("Walk");
    }
    if (GameObject* boss = _boss.get())
        _walkTween = DOLocalMove(boss->transform, _bossTarget, _walkDuration).SetEase(Ease::Linear);
    // Automatic fire sets in three seconds before the walk ends: a walk of 8 seconds starts it
    // after 5, and one of 2 seconds starts it without delay.
    Invoke("CheckForAutoFire", std::max(0.0f, _walkDuration - 3.0f), [this] { CheckForAutoFire(); });
}

void BossBattle::CheckForAutoFire() {
    if (_hasBossDied || _hasFightEnded) return;
    _fireRoutine = StartRoutine(AutoFireRoutine());
    // The id is stored twice: _fireRoutine lets the end of the fight stop the firing alone, while
    // _routines lets Skip stop everything.
    _routines.push_back(_fireRoutine);
}

// Fires the first usable row every 0.2 seconds until no row is left or the fight is over.
// CheckWeapons runs after each shot because that shot may have been the last one, and it can stop
// this very coroutine through StopFightRoutines.
Routine BossBattle::AutoFireRoutine() {
    while (true) {
        if (_hasBossDied || _hasFightEnded) co_return;
        int row = FetchFirstWeaponIndex();
        if (row < 0) co_return;
        SpawnWeapons(row);
        CheckWeapons(false);
        co_await Seconds(0.2);
    }
}

// Does nothing while a weapon is usable and health remains. After that the forecast decides: a
// forecast defeat sends the giant in to kick even if his health has reached zero, and a forecast
// win kills him even if some is left. isInit marks the call from the arrival, before any walk.
void BossBattle::CheckWeapons(bool isInit) {
    bool anyUsable = std::any_of(canUse.begin(), canUse.end(), [](bool b) { return b; });
    if (anyUsable && _currentHp > 0) return;
    CancelInvoke("ResetHit");
    _canBeHit = false;
    _isFiring = false;
    Haptics::Stop();
    GameManager* gm = GameManager::gm;
    if (!shouldPlayerWin) {
        // Shots can bring calls here after the end. This flag, set at once, keeps the attack from
        // starting twice, and the winning branch below guards itself in the same way.
        if (_hasFightEnded) return;
        _hasFightEnded = true;
        canUpdateDamage = false;
        // A giant who is going to win must not show an empty bar, so at least one hundredth of the
        // maximum stays visible: 2 for a maximum of 200.
        SetHp(std::clamp(_currentHp, _barMax / 100.0f, 1e8f), 0.5f);
        _canInteract = false;
        if (gm) {
            SetActive(gm->weaponsPanel, false);
            SetActive(gm->skipEndOfLevelButton, false);
        }
        StopFightRoutines();
        // The old walk has to stop before the new move starts, or two tweens would pull the same
        // transform towards the target at different speeds.
        StopBossTweens();
        // During the fight StartFight has already triggered the walk; when the arrival itself ends
        // the fight, it has to be triggered here.
        if (Animator* a = _bossAnimator.get(); a && isInit) a->SetTrigger("Walk");
        GameObject* boss = _boss.get();
        if (!boss) return;
        // The kick and the death camera wait for the giant to reach his target. The move takes
        // half a second from the arrival and a full second from mid-fight.
        DOLocalMove(boss->transform, _bossTarget, isInit ? 0.5f : 1.0f).SetEase(Ease::Linear).OnComplete([this] {
            if (Animator* p = _bossAnimator.get()) {
                p->ResetTrigger("Walk");
                p->SetTrigger("Kick");
            }
            _routines.push_back(StartRoutine(ShowDeathCamera()));
        });
        return;
    }
    if (_hasBossDied || _hasFightEnded) return;
    _hasFightEnded = _hasBossDied = true;
    Log::Info("Kill boss");
    KnockoutMoment();
    _canInteract = false;
    if (gm) {
        SetActive(gm->weaponsPanel, false);
        SetActive(gm->skipEndOfLevelButton, false);
    }
    // Walk tweens end before the ragdoll starts, otherwise they would keep dragging the falling
    // body along.
    StopBossTweens();
    StopFightRoutines();
    if (BossReferences* refs = _bossRefs.get())
        for (auto& p : refs->props) SetActive(p, false);
    ToggleRagdoll(true);
    SetActive(_bossFightHeader, false);
    canUpdateDamage = false;
    SetHp(0, 0.5f);
    if (Slider* s = _bossHp.get()) DOScale(s->transform(), 0.0f, 0.1f).SetDelay(1).SetEase(Ease::InBack);
    HandMultiplierToStickman();
    AddDiamondLevelGems();
    _routines.push_back(StartRoutine(EatGiant()));
}

// Pays gems on level 1 and then once per period of gemsFrequency + 1 levels. A frequency of 4
// gives a period of 5 and pays on levels 1, 6 and 11.
void BossBattle::AddDiamondLevelGems() {
    GameManager* gm = GameManager::gm;
    if (!gm || !gm->levelManager) return;
    int level = gm->levelManager->level;
    int period = std::max(1, gm->gemsFrequency + 1);  // a tuned frequency below 0 must not divide by zero
    // In C++ the remainder of a negative number is negative, so the period is added and the
    // remainder taken again. For level 0 and period 5, -1 becomes 4, and no gems are paid.
    if (((level - 1) % period + period) % period != 0) return;
    // The stickman carries the level's gems to the result screen.
    EolManager* eol = gm->eolManager.get();
    PlayerStickman* man = eol ? eol->_playerStickman.get() : nullptr;
    int gems = gm->gemsReward;
    // gems becomes the stickman's new total, not just this reward: 3 already collected and a
    // reward of 5 give a text of +8. Without a stickman the reward stands alone.
    if (man) gems = man->gemsCollected += gm->gemsReward;
    if (Text* t = _diamondText.get()) {
        t->text = "+" + std::to_string(gems) + " <sprite=0>";
        t->gameObject()->SetActive(true);
    }
    if (CurrencyManager* d = gm->diamondManager.get()) d->UpdateCurrency(gems, true, true, false);
}

// Hands the body from the animator to physics, or back when state is false. The animator must be
// off while the bodies are free, or it would write its pose over theirs. The weaker gravity is set
// for the whole physics world in either case.
void BossBattle::ToggleRagdoll(bool state) {
    if (PhysicsWorld* w = PhysicsWorld::current) w->SetGravity({0, -4, 0});
    if (Animator* a = _bossAnimator.get()) a->SetEnabled(!state);
    if (BossReferences* refs = _bossRefs.get())
        for (auto& j : refs->_joints)
            if (CharacterJoint* joint = j.get()) joint->SetEnabled(state);
    for (size_t i = 0; i < _bossRbs.size(); ++i) {
        Rigidbody* rb = _bossRbs[i].get();
        if (!rb) continue;
        rb->SetIsKinematic(!state);
        // The first three bodies get a push of 1 upwards and 3 against their own forward
        // direction, which throws him over backwards. It has to follow the kinematic switch,
        // because kinematic bodies ignore impulses.
        if (state && i < 3) {
            glm::vec3 forward = rb->transform().TransformDirection({0, 0, 1});
            rb->AddForce(glm::vec3(0, 1, 0) - 3.0f * forward, ForceMode::Impulse);
        }
    }
}

void BossBattle::GreyAllButtons() {
    GameManager* gm = GameManager::gm;
    if (!gm) return;
    for (auto& ref : gm->weaponButtons)
        if (Button* b = ref.get()) {
            b->interactable = false;
            if (GameObject* c = CoverOf(b)) c->SetActive(true);
        }
}

// Plays the win: the body gets a second to fall, the ground opens, the hole slides under him and
// grows, and the unlock panel or result screen follows. A special boss also throws out coins
// before the hole moves.
Routine BossBattle::EatGiant() {
    Ref<GameManager> gm = GameManager::gm;
    GreyAllButtons();
    co_await Seconds(1);
    if (gm && gm->environmentHandler) gm->environmentHandler->SeparateEnvironment();
    if (Collider* floor = _floorCollider.get()) floor->SetEnabled(false);
    // He has hung from the hole's visuals since his arrival. Unless he is detached first, moving
    // and scaling the hole would carry him along and he could never drop into it.
    if (GameObject* boss = _boss.get()) boss->transform.SetParent(nullptr, true);
    PlayerController* pc = gm ? gm->pc.get() : nullptr;
    Ref<GameObject> visuals = pc ? pc->visuals : nullptr;
    // Aims at the first ragdoll body, since the body may have fallen away from the giant's root
    // object. The height comes from the hole, so it slides sideways without rising or sinking.
    glm::vec3 target = !_bossRbs.empty() && _bossRbs[0] ? _bossRbs[0]->position() : glm::vec3(0);
    if (visuals) target.y = visuals->transform.position().y;
    std::vector<Ref<Rigidbody>> coins;
    if (gm && gm->run.isSpecialBoss) {
        if (GameObject* walls = _coinWalls.get()) {
            walls->SetActive(true);
            walls->transform.SetPosition(target);
        }
        for (int i = 0; i < 20; ++i) {
            GameObject* coin = Prefabs::Instantiate(_coinPrefab, target + glm::vec3(0, 0.05f, 0), glm::quat(1, 0, 0, 0));
            Rigidbody* rb = coin ? coin->GetComponent<Rigidbody>() : nullptr;
            if (!rb) continue;
            rb->AddForce({Random::Range(-1.0f, 1.0f), Random::Range(4.0f, 5.0f), Random::Range(-1.0f, 1.0f)},
                         ForceMode::Impulse);
            rb->AddTorque({Random::Range(-2.0f, 2.0f), Random::Range(-2.0f, 2.0f), Random::Range(-2.0f, 2.0f)},
                          ForceMode::Impulse);
            coins.push_back(rb);
        }
        co_await Seconds(1);
    }
    if (visuals) {
        // The speed test uses the squared length, so 1e-10 stands for a speed below 0.00001.
        // Handles are captured because coins may be gone by the time the hole arrives.
        DOMove(visuals->transform, target, 1).SetEase(Ease::Linear).OnComplete([coins] {
            // Coins that came to rest would float over the opening: nudge them awake.
            for (const auto& c : coins)
                if (Rigidbody* rb = c.get(); rb && glm::dot(rb->velocity(), rb->velocity()) < 1e-10f) {
                    rb->SetIsKinematic(true);
                    rb->SetIsKinematic(false);
                }
        });
        DOScale(visuals->transform, _holeEatScale, 1).SetEase(Ease::Linear);
    }
    if (Camera* cam = Camera::main()) DOLocalRotate(cam->transform(), {10, 0, 0}, 1).SetEase(Ease::InOutSine);
    for (auto& r : _bossRbs)
        if (Rigidbody* rb = r.get()) rb->SetIsKinematic(false);
    co_await Seconds(2);
    if (gm && gm->run.isSpecialBoss) {
        ShowCoinsCollected();
        co_await Seconds(1);
    }
    // Awaited as part of this coroutine, so stopping EatGiant by its id during the earlier steps
    // also keeps the unlock panel from opening.
    co_await ShowWeaponUnlockPanelOrEndScreenRoutine(0);
}

void BossBattle::ShowCoinsCollected() {
    GameManager* gm = GameManager::gm;
    if (CurrencyManager* c = gm ? gm->coinManager.get() : nullptr) c->SpawnCoins2D(glm::vec3(0), 500);
}

// Plays the defeat: the giant turns for his attack, the effect appears after killDelay, and the
// camera mount then topples to one side as if the player had fallen. The result is requested while
// this is still running, with a delay of 1.5 seconds.
Routine BossBattle::ShowDeathCamera() {
    BossReferences* refs = _bossRefs.get();
    GameObject* model = refs ? refs->gameObject() : nullptr;
    if (model) DOLocalRotate(model->transform, refs->rotationDuringAttack, 0.2f);
    co_await Seconds(refs ? refs->killDelay : 0.5f);
    // Read again because the model may have been destroyed during the wait.
    refs = _bossRefs.get();
    // These record what the kill effect has already set off, so the camera fall below does not
    // play the same shake or glow a second time.
    bool shakeNow = false, glowNow = false;
    if (refs) {
        if (GameObject* fx = refs->killFX.get()) {
            fx->SetActive(true);
            shakeNow = refs->canShakeScreen && refs->shakeWithKillVFX;
            glowNow = refs->damageGlowWithKillVFX;
            if (shakeNow) Shake();
            if (glowNow) AnimateDamageGlow();
        }
        for (auto& p : refs->props) SetActive(p, false);
    }
    SetActive(_bossFightHeader, false);
    if (GameObject* mount = _camPosition.get()) {
        glm::vec3 p = mount->transform.localPosition();
        bool shake = refs && refs->canShakeScreen && !shakeNow;
        DOLocalMove(mount->transform, {0.5f, 0.4f, p.z}, 1).SetDelay(0.5f).SetEase(Ease::OutBounce);
        DOLocalRotate(mount->transform, {1, 0, -40}, 1).SetDelay(0.5f).SetEase(Ease::OutBounce).OnStart([this, shake, glowNow] {
            if (shake) Shake();
            if (!glowNow) AnimateDamageGlow();
            Haptics::Play(HapticPreset::HeavyImpact);
        });
    }
    HandMultiplierToStickman();
    EndScreen(false, 1.5f);
    // A delayToIdle of -1 means that the giant keeps his final attack pose and is not blended back
    // to idle.
    if (refs && refs->delayToIdle != -1) {
        co_await Seconds(refs->delayToIdle);
        if (Animator* a = _bossAnimator.get()) a->CrossFade("Idle", 0.25f);
    }
    co_await Seconds(1);
    if (BossReferences* r = _bossRefs.get()) DOLocalRotate(r->gameObject()->transform, glm::vec3(0), 0.2f);
}

// Swings the camera mount about its z axis. It starts 4 degrees to one side and makes four legs of
// 0.1 seconds to the other side and back. An even number of legs ends where it began, still tilted
// by 4 degrees, so the callback restores the resting angles.
void BossBattle::Shake() {
    GameObject* mount = _camPosition.get();
    if (!mount) return;
    glm::vec3 rest = mount->transform.localEulerAngles();
    const glm::vec3 dir{0, 0, 1};
    const float power = 4;
    mount->transform.SetLocalEulerAngles(rest + dir * power);
    Ref<GameObject> ref = mount;
    DOLocalRotate(mount->transform, rest - dir * power, 0.1f)
        .SetLoops(4, LoopType::Yoyo)
        .SetEase(Ease::Linear)
        .OnComplete([ref, rest] {
            if (GameObject* m = ref.get()) m->transform.SetLocalEulerAngles(rest);
        });
}

void BossBattle::AnimateDamageGlow() {
    Image* glow = _damageGlow.get();
    if (!glow) return;
    glow->gameObject()->SetActive(true);
    glow->color.a = 0;
    Ref<GameObject> ref = glow->gameObject();
    // Two legs take the glow up to 0.8 opacity and back to zero in 0.7 seconds, after which the
    // image is switched off.
    DOFade(*glow, 0.8f, 0.35f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::InOutSine).OnComplete([ref] {
        if (GameObject* g = ref.get()) g->SetActive(false);
    });
}

// ------------------------------------------------------ what it shows

void BossBattle::ImpactAt(glm::vec3 where, int row) {
    if (!HoleOpening::Drawn()) return;
    // Has is asked first, so a row without an entry is never looked up and counts as not
    // exploding.
    const bool explodes = WeaponKinds::Has(row) && WeaponKinds::Row(row).march.explodes;
    if (ParticleSystem* ps = _hitSparks.get()) {
        // Aim points lie inside him: the sparks fly off his skin, on the side that was hit.
        Camera* cam = Camera::main();
        glm::vec3 toward = cam ? cam->transform().position() - where : glm::vec3(0, 0, -1);
        // The length test avoids normalising a zero vector, which would give an invalid position
        // when the hit point coincides with the camera.
        if (glm::dot(toward, toward) > 1e-6f) where += glm::normalize(toward) * 0.35f;
        ps->transform().SetPosition(where);
        ps->Emit(explodes ? 12 : 4);
    }
    if (explodes) CameraShake::Kick(0.05f, 0.25f);
}

void BossBattle::ShowHit(float amount, bool burst) {
    if (!HoleOpening::Drawn() || amount <= 0 || _damageNumbers.empty()) return;
    BossReferences* refs = _bossRefs.get();
    if (BossLook* look = refs ? refs->GetComponent<BossLook>() : nullptr) look->Hit(burst ? 1.0f : 0.6f);
    if (burst) CameraShake::Kick(0.12f, 0.35f);
    // The texts are reused in turn: with four of them, the fifth hit takes the first one again.
    // The counter goes up even if the checks below then drop the number.
    Text* t = _damageNumbers[Row(_nextNumber++) % _damageNumbers.size()].get();
    Camera* cam = Camera::main();
    GameObject* boss = _boss.get();
    RectTransform* rt = t ? t->rectTransform() : nullptr;
    Canvas* canvas = rt ? rt->rootCanvas() : nullptr;
    if (!t || !cam || !boss || !canvas || canvas->scaleFactor() <= 0) return;
    // From his chest, a little to one side each time, so numbers in a row do not stack.
    glm::vec3 chest = boss->transform.TransformPoint({0, 1.55f, 0});
    glm::vec3 screen = cam->WorldToScreenPoint(chest);
    // A point behind the camera still projects to screen coordinates, so without this check a
    // number could appear in a meaningless place.
    if (screen.z <= 0) return;
    // The counter has already moved on, so the first hit uses 1 and lands 200 to the right, the
    // second 230 to the left, the third 170 to the right and the fourth 200 to the left.
    const float side = (_nextNumber % 2 ? 1.0f : -1.0f) * (170.0f + 30.0f * static_cast<float>(_nextNumber % 3));
    // A reused text may still be growing, rising or fading from its last hit. All three targets
    // are cleared, or the old fade would hide the new number too early.
    DOKill(t->transform());
    DOKill(*rt);
    DOKill(*t);
    // Small hits still show as 1: an amount of 0.3 rounds to 0 and is raised to 1, while 12.6
    // reads as 13.
    t->text = "-" + std::to_string(std::max(1L, std::lround(amount)));
    t->color = burst ? glm::vec4(1, 0.55f, 0.15f, 1) : glm::vec4(1, 0.93f, 0.35f, 1);
    t->gameObject()->SetActive(true);
    t->transform().SetAsLastSibling();
    // Screen pixels are divided by the scale factor to get canvas units: at a scale of 0.5, pixel
    // 270 becomes 540. The position must be set before the rise below reads anchoredPosition as
    // its starting height.
    rt->SetPosition(glm::vec2(screen) / canvas->scaleFactor() + glm::vec2(side, 0));
    const float size = burst ? 1.35f : 1.0f;
    t->transform().SetLocalScale(glm::vec3(size * 0.3f));
    DOScale(t->transform(), size, 0.18f).SetEase(Ease::OutBack);
    DOAnchorPosY(*rt, rt->anchoredPosition.y + 190, 0.9f).SetEase(Ease::OutCubic);
    Ref<GameObject> ref = t->gameObject();
    // The fade starts at 0.6 seconds and lasts 0.3, so it ends together with the 0.9 second rise.
    DOFade(*t, 0, 0.3f).SetDelay(0.6f).OnComplete([ref] { SetActive(ref, false); });
}

void BossBattle::KnockoutMoment() {
    if (!HoleOpening::Drawn()) return;
    BossReferences* refs = _bossRefs.get();
    if (BossLook* look = refs ? refs->GetComponent<BossLook>() : nullptr) look->KnockOut();
    CameraShake::Kick(0.3f, 0.7f);
    // Slow motion for a moment, on unscaled time; an advert that pauses the
    // game meanwhile keeps its own time scale.
    constexpr float kSlow = 0.3f;
    Time::SetTimeScale(kSlow);
    // Remembers the last time scale written here, and is shared so that it survives between calls
    // of the tween. If something else has set the scale to 0, the difference from 0.3 is above
    // 1e-4 and the callback leaves it alone.
    auto last = std::make_shared<float>(kSlow);
    DOVirtualFloat(kSlow, 1.0f, 0.45f,
                   [last](float v) {
                       if (std::abs(Time::timeScale() - *last) > 1e-4f) return;
                       Time::SetTimeScale(v);
                       *last = v;
                   })
        .SetDelay(0.6f)
        .SetUpdate(true)
        .SetEase(Ease::InQuad);
    if (Text* ko = _koText.get()) {
        DOKill(ko->transform());
        DOKill(*ko);
        ko->color.a = 1;
        ko->gameObject()->SetActive(true);
        ko->transform().SetAsLastSibling();
        ko->transform().SetLocalScale(glm::vec3(3.0f));
        ko->transform().SetLocalEulerAngles({0, 0, -8});
        // This tween and the fade below ignore the time scale too, otherwise the slow motion
        // started above would stretch the title's entrance.
        DOScale(ko->transform(), 1.0f, 0.3f).SetEase(Ease::OutBack).SetUpdate(true);
        Ref<GameObject> ref = ko->gameObject();
        DOFade(*ko, 0, 0.35f).SetDelay(1.5f).SetUpdate(true).OnComplete([ref] { SetActive(ref, false); });
    }
    if (ConfettiBurst* c = _koConfetti.get()) {
        c->transform().SetAsLastSibling();
        c->Burst({0, 620}, 50, -60, 35, 1900);
        c->Burst({0, 620}, 50, 60, 35, 1900);
    }
}

// Several paths can end the battle, so only the first call gets through and its result counts.
// Without a GameManager nothing is shown and the counter stays as it was.
void BossBattle::EndScreen(bool win, float delay) {
    GameManager* gm = GameManager::gm;
    if (!gm || endScreensShown > 0) return;
    ++endScreensShown;
    gm->ShowEndScreen(win, delay, _multiplier);
}

// --------------------------------------------------------- the result

namespace {
BossMath::Progression CurrentProgression() {
    ABTest* t = ABTest::instance;
    // The slower progression is asked first and therefore wins if both test variants are on.
    if (t && t->SlowerLevelProgression()) return BossMath::Progression::Slower;
    if (t && t->SlideLevels()) return BossMath::Progression::Slide;
    return BossMath::Progression::Default;
}
int LevelWithoutBonus() {
    GameManager* gm = GameManager::gm;
    return LevelManager::GetLevelNumberExcludingBonus(gm && gm->levelManager ? gm->levelManager->level : 0);
}
}  // namespace

int BossBattle::GetUnlockIndex(int n) const {
    GameManager* gm = GameManager::gm;
    LevelManager* lm = gm ? gm->levelManager.get() : nullptr;
    // Without a level manager the level's own unlock entry is passed as -1.
    return BossMath::UnlockIndex(n, CurrentProgression(), lm ? lm->levelData.weaponToUnlockAtTheEol : -1);
}

bool BossBattle::IsUnlockingWeapon() const {
    return BossMath::IsUnlocking(LevelWithoutBonus(), CurrentProgression(), static_cast<int>(_unlockDataPerLevel.size()));
}

void BossBattle::EnableUnlockedWeapon() {
    int i = GetUnlockIndex(LevelWithoutBonus());
    // All models are hidden before the index is checked, so an invalid index leaves an empty panel
    // instead of the weapon from an earlier unlock.
    for (auto& entry : _unlockDataPerLevel) SetActive(entry.model, false);
    if (i < 0 || Row(i) >= _unlockDataPerLevel.size()) {
        Log::Warning("Weapon unlock entry " + std::to_string(i) + " does not exist; the panel shows no weapon");
        return;
    }
    BossUnlockData& entry = _unlockDataPerLevel[Row(i)];
    SetActive(entry.model, true);
    if (Image* picture = entry.picture.get()) {
        const std::string sprite =
            WeaponKinds::Has(entry.row)
                ? WeaponPictureSprite(WeaponKinds::Row(entry.row), ChosenWeaponVariant(WeaponKinds::Row(entry.row)))
                : std::string();
        picture->sprite = sprite;
        picture->gameObject()->SetActive(!sprite.empty());
    }
    Text* t = _weaponNameText.get();
    if (!t) return;
    const std::string key = Row(i) < _unlockWeaponTextLocalizationKeys.size() ? _unlockWeaponTextLocalizationKeys[Row(i)] : "";
    // A key with no text in any language falls back to the entry's own name.
    if (Texts::Has(key))
        t->SetKey(key);
    else
        t->text = _unlockDataPerLevel[Row(i)].weaponName;
}

// Last step of a win: goes straight to the result, or first shows the panel for a newly unlocked
// weapon. In that case this coroutine ends with the panel open, and the claim button's handler
// asks for the result.
Routine BossBattle::ShowWeaponUnlockPanelOrEndScreenRoutine(float delay) {
    Ref<GameManager> gm = GameManager::gm;
    // Set before the first wait, so that from here on Skip returns without disturbing the panel or
    // the result.
    isShowingWeaponUnlockPanelOrEndScreen = true;
    if (gm) SetActive(gm->skipEndOfLevelButton, false);
    if (delay > 0.001f) co_await Seconds(delay);
    // A level picked from the level menu never opens the unlock panel, even if its number would
    // unlock something.
    bool fromMenu = LevelMenuManager::instance && LevelMenuManager::instance->isCustomLevel;
    if (!IsUnlockingWeapon() || fromMenu) {
        EndScreen(true, 0.1f);
        co_return;
    }
    SetActive(_weaponUnlockConfetti, true);
    if (GameObject* c = _weaponUnlockConfetti.get())
        if (auto* burst = c->GetComponent<ConfettiBurst>()) burst->Cannons({1080, 1920}, 50);
    EnableUnlockedWeapon();
    // Both claim buttons stay hidden until the popup has grown. Which of them appears is decided
    // after the wait.
    SetActive(_weaponClaimButton, false);
    SetActive(_weaponRvClaimButton, false);
    SetActive(_weaponUnlockedPanel, true);
    if (GameObject* popup = _weaponUnlockedPopup.get()) {
        popup->transform.SetLocalScale(glm::vec3(0));
        DOScale(popup->transform, 1.0f, 0.2f).SetEase(Ease::OutBack);
    }
    co_await Seconds(0.5);
    bool rv = ABTest::instance && ABTest::instance->weapon_unlock_rv && !(gm && gm->run.isLevel0);
    GameObject* button = rv ? _weaponRvClaimButton.get() : _weaponClaimButton.get();
    if (rv) SetActive(_weaponNoThanksButton, false);
    if (button) {
        button->SetActive(true);
        // The button's own scale is kept and used as the target, so a button that is not laid out
        // at scale 1 returns to its proper size.
        glm::vec3 scale = button->transform.localScale();
        button->transform.SetLocalScale(glm::vec3(0));
        DOScale(button->transform, scale, 0.2f).SetEase(Ease::OutBack);
    }
    // The way to decline the rewarded claim appears later than the claim button itself, after 1.5
    // seconds if there is no GameManager to give the delay.
    if (rv) Invoke("EnableNoThanksButton", gm ? gm->noThanksDelay : 1.5f, [this] { EnableNoThanksButton(); });
}

void BossBattle::EnableNoThanksButton() { SetActive(_weaponNoThanksButton, true); }

void BossBattle::NewWeaponClaimClicked() {
    GameObject* popup = _weaponUnlockedPopup.get();
    // Closes the panel and asks for the result. It runs after the popup has shrunk, or immediately
    // when there is no popup, so the battle cannot get stuck on this screen.
    auto finish = [this] {
        SetActive(_weaponUnlockedPanel, false);
        EndScreen(true, 0.1f);
    };
    if (!popup) {
        finish();
        return;
    }
    DOScale(popup->transform, 0.0f, 0.2f).SetEase(Ease::InBack).OnComplete(finish);
}

void BossBattle::WeaponClaimRVClicked() {
    // The normal claim is handed over as a callback, so both buttons finish through the same code.
    if (GameManager* gm = GameManager::gm) gm->ShowRV([this] { NewWeaponClaimClicked(); }, "WeaponClaim");
}

// Clears the stored walk and also everything else running on the giant's root and on his model,
// such as the move towards a kick that CheckWeapons starts without keeping a handle.
void BossBattle::StopBossTweens() {
    _walkTween.Kill();
    if (GameObject* boss = _boss.get()) DOKill(boss->transform);
    if (BossReferences* refs = _bossRefs.get()) DOKill(refs->gameObject()->transform);
}

void BossBattle::StopFightRoutines() {
    if (_fireRoutine) StopRoutine(_fireRoutine);
    if (_holdRoutine) StopRoutine(_holdRoutine);
    // An id of 0 means that no coroutine is running, which makes repeated calls harmless.
    _fireRoutine = _holdRoutine = 0;
}

// Jumps to the ending that the forecast has fixed. Everything pending is stopped first:
// coroutines, delayed calls and tweens could otherwise start the fight or a second ending behind
// the result. It works once per battle flag and does nothing once the unlock or result step has
// begun.
void BossBattle::Skip() {
    GameManager* gm = GameManager::gm;
    if (!gm || gm->SkippedBossBattle()) return;
    gm->SetSkippedBossBattle(true);
    if (isShowingWeaponUnlockPanelOrEndScreen) return;
    for (uint64_t id : _routines) StopRoutine(id);
    _routines.clear();
    StopFightRoutines();
    // Called without a name, it drops every delayed call of this object, including the banner and
    // the start of automatic fire.
    CancelInvoke();
    _canInteract = false;
    canUpdateDamage = false;
    _hasFightEnded = true;
    StopBossTweens();
    SetActive(_bossTutorial, false);
    SetActive(_bossTutorialHand, false);
    SetActive(_bossFightHeader, false);
    GreyAllButtons();
    // Does in one go what CheckWeapons and EatGiant spread over several seconds: health to zero,
    // gems, ragdoll, open ground and detached giant. The hole's slide and the thrown coins are
    // left out.
    if (shouldPlayerWin) {
        _hasBossDied = true;
        if (BossReferences* refs = _bossRefs.get())
            for (auto& p : refs->props) SetActive(p, false);
        SetHp(0, 0.5f);
        if (Slider* s = _bossHp.get()) DOScale(s->transform(), 0.0f, 0.1f).SetDelay(1).SetEase(Ease::InBack);
        HandMultiplierToStickman();
        AddDiamondLevelGems();
        ToggleRagdoll(true);
        if (gm->environmentHandler) gm->environmentHandler->SeparateEnvironment();
        if (Collider* floor = _floorCollider.get()) floor->SetEnabled(false);
        if (GameObject* boss = _boss.get()) boss->transform.SetParent(nullptr, true);
        if (gm->run.isSpecialBoss) ShowCoinsCollected();
        _routines.push_back(StartRoutine(ShowWeaponUnlockPanelOrEndScreenRoutine(0.2f)));
    } else {
        if (Slider* s = _bossHp.get()) {
            DOKill(*s);
            // As in a played defeat, at least a hundredth of the bar remains, because the giant
            // has survived.
            DOValue(*s, std::clamp(_currentHp, _barMax / 100.0f, 1e8f), 0.5f).SetEase(Ease::Linear);
        }
        // Freezes the giant in his current pose, since no kick is played on this path.
        if (Animator* a = _bossAnimator.get()) a->SetEnabled(false);
        HandMultiplierToStickman();
        isShowingWeaponUnlockPanelOrEndScreen = true;
        EndScreen(false, 0.2f);
    }
}

// Running out of time is a defeat whatever the forecast said, because ShowDeathCamera requests a
// losing result. The giant kicks from where he stands, without walking to his target first.
void BossBattle::TimeUp() {
    if (_hasFightEnded) return;
    _hasFightEnded = true;
    StopBossTweens();
    if (Animator* a = _bossAnimator.get()) a->SetTrigger("Kick");
    _canInteract = false;
    _routines.push_back(StartRoutine(ShowDeathCamera()));
}

}  // namespace gp
