/*
 * Runs the march at the end of a level, from leaving the city to the end screen. StartTransition
 * launches a routine that lays the path, places enemies, works out how far the player walks and
 * moves the camera; only after that does a touch start the walk. A walk that is not a win is
 * stopped by a timer. ShowProgress then fills the unlock card and either ends the march or waits
 * for a claim. Flags let the transition, the walk, the claim and the ending each happen once, and
 * several steps rely on values an earlier one stored.
 */
#include "march/EolManager.h"

#include <algorithm>
#include <cmath>

#include "hole/PlayerController.h"
#include "hole/Weapon.h"
#include "hole/WeaponKinds.h"
#include "march/EnemyStickman.h"
#include "march/MarchMath.h"
#include "march/Multiplier.h"
#include "march/PathSection.h"
#include "march/PlayerStickman.h"
#include "menus/LevelMenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Prefabs.h"
#include "platform/tween/Shortcuts.h"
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
#include "session/LevelLook.h"
#include "session/LevelManager.h"
#include "session/WeaponPicture.h"

namespace gp {

namespace {
GameManager* Gm() { return GameManager::gm; }
void Show(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.get()) g->SetActive(on);
}
int Level() {
    GameManager* gm = Gm();
    return gm && gm->levelManager ? gm->levelManager->level : 1;
}
bool IsCustomLevel() {
    GameManager* gm = Gm();
    return gm && gm->levelMenuManager && gm->levelMenuManager->isCustomLevel;
}
// A missing marker counts as z 0, so the distances below still come out as numbers.
float ZOf(const Ref<GameObject>& go) { return go ? go->transform.position().z : 0.0f; }
}  // namespace

void EolManager::Start() {
    SetupUnlockHolder();
    SetupMultipliers();
    ApplyDiamondRule(diamondLevelGap);
}

// _canPlayerMove turns true as the transition routine finishes, so touches during the camera moves
// are ignored.
void EolManager::Update() {
    if (_canPlayerMove && !_marchStarted && Input::GetMouseButtonDown(0)) StartMovement();
}

void EolManager::OnDestroy() { StopAllRoutines(); }

void EolManager::ApplyDiamondRule(int gap) {
    int period = std::max(1, gap + 1);  // a negative gap would divide by zero or less
    int level = Level();
    // With a gap of 4 the period is 5, so levels 1, 6 and 11 show the diamond. A gap of 0 or less
    // gives a period of 1, which shows it on every level.
    canShowDiamond = ((level - 1) % period + period) % period == 0;
    Show(diamond, canShowDiamond);
}

// Gates take their value and material from running counters, so the order of calls decides what
// each one shows. Materials repeat from the start when the list runs out. The world position is
// stored here for InitEnemySets, so a gate must already stand in its final place.
void EolManager::InitGate(Multiplier& gate) {
    Material mat = multiplierMats.empty()
                       ? Material{}
                       : multiplierMats[static_cast<size_t>(currentMultMatIndex) % multiplierMats.size()];
    gate.InitMultiplier(currentMultValue, mat);
    currentMultMatIndex += 1;
    currentMultValue += multiplierIncrement;
    allMultipliers.push_back(gate.transform().position());
}

void EolManager::SetupMultipliers() {
    currentMultMatIndex = 0;
    for (auto& ref : defaultMultipliers)
        if (Multiplier* g = ref.get()) InitGate(*g);
}

void EolManager::StartTransition() {
    if (_transitionStarted) return;
    _transitionStarted = true;
    StartRoutine(TransitionToEOL());
    GameManager* gm = Gm();
    int level = Level();
    // The last level reported is saved, so playing the same level again does not send the event
    // twice.
    if (level != SaveManager::LoadInt(KEY_LASTRECORDEDRUNNERLEVEL, 0)) {
        SaveManager::SaveInt(KEY_LASTRECORDEDRUNNERLEVEL, level);
        GameAnalytics::Design("Runner_Levels:Reached:" + std::to_string(level), gm ? gm->run.gameplayDuration : 0);
    }
    levelDuration = 0;
    // CancelInvoke finds this timer by its name, so the string must match the one in Stopp and
    // ShowProgress.
    InvokeRepeating("UpdateLevelDuration", 1, 1, [this] { UpdateLevelDuration(); });
}

Routine EolManager::TransitionToEOL() {
    GameManager* gm = Gm();
    if (gm) {
        if (Slider* s = gm->hud.attackPowerSlider.get()) s->gameObject()->SetActive(false);
        if (Slider* s = gm->hud.bestAttackPowerSlider.get()) s->gameObject()->SetActive(false);
        if (PlayerController* pc = gm->pc.get()) Show(pc->magnetVFX, false);
        Show(gm->hud.progressBarHolder, false);  // the city's power bar and level badges
    }
    PlayerStickman* man = _playerStickman.get();
    if (man) {
        man->FetchAllWeapons();
        man->eolManager = this;
    }
    // The game's own gem frequency replaces the gap that Start used, so the rule has to run again.
    if (gm) diamondLevelGap = gm->gemsFrequency;
    ApplyDiamondRule(diamondLevelGap);
    int sections = gm && gm->levelManager ? gm->levelManager->eolSections : 0;
    for (int i = 0; i < sections; ++i) SpawnPath();
    co_await NextFrame();

    // The order matters here. Enemy layouts need the stored positions of the gates, including
    // those of the sections just spawned. The wall reads the saved best score before
    // CheckDistanceToTravel can overwrite or clear it, so it marks the earlier record and not the
    // march about to begin.
    InitEnemySets();
    SetupBestScoreWall();
    CheckDistanceToTravel();
    // This also refreshes _showUnlockProgress, which the next step tests.
    SetupUnlockHolder();
    // The card stays out of the way in the city and joins the march in its corner.
    if (GameObject* h = unlockHolder.get(); h && _showUnlockProgress)
        DOScale(h->transform, kUnlockCornerScale, 0.3f).SetEase(Ease::OutBack);
    Show(_gameplayBg, false);
    Show(_transitionBg, true);
    if (!_mainCam) _mainCam = Camera::main();
    Camera* cam = _mainCam.get();
    if (cam) {
        Transform& ct = cam->transform();
        glm::vec3 p = ct.position();
        DOMove(ct, {p.x, p.y, p.z + 4}, 0.7f).SetEase(Ease::Linear);
        DOLocalRotate(ct, {90, 0, 0}, 0.9f).SetEase(Ease::InSine);
    }
    co_await Seconds(1);

    // Camera, manager and figure are fetched again after a wait, because any of them may have been
    // destroyed while the routine was suspended.
    if ((cam = _mainCam.get())) {
        Transform& ct = cam->transform();
        // A tween still running would pull the camera away from the pose set directly below.
        DOKill(ct);
        ct.SetParent(_camParent ? &_camParent->transform : nullptr, false);
        ct.SetLocalPosition(_transitionOrigin ? _transitionOrigin->transform.localPosition() : glm::vec3(0, 30, 0));
        ct.SetLocalEulerAngles({90, 0, 0});
        cam->fieldOfView = 65;
        // Tall screens get a wider view: 1080 by 2340 has a ratio of about 2.17 and uses 75
        // degrees, while 1080 by 1920 has 1.78 and stays at 65.
        if (Screen::width() > 0 && static_cast<float>(Screen::height()) / static_cast<float>(Screen::width()) > 1.9f)
            cam->fieldOfView += 10;
        cam->farClipPlane = 500;
        cam->backgroundColor = {0.3254902f, 0.9411765f, 1, 1};
    }
    // The city's look repaints sky and fog every frame; the march keeps its own from here on.
    if (LevelManager* lm = (gm = Gm()) ? gm->levelManager.get() : nullptr)
        if (LevelLook* look = lm->gameObject()->GetComponent<LevelLook>()) look->SetEnabled(false);
    RenderSettings& rs = RenderSettings::current();
    rs.fog = true;
    // The fog has the same colour as the camera background, so the far path fades into the sky
    // between 60 and 100 units instead of ending at a visible edge.
    rs.fogColor = {0.3254902f, 0.9411765f, 1};
    rs.fogStart = 60;
    rs.fogEnd = 100;
    if (PhysicsWorld* w = PhysicsWorld::current) w->SetGravity({0, -25, 0});
    co_await Seconds(0.1);

    Show(_holeCover, false);
    Show(_transitionBg, false);
    if ((cam = _mainCam.get()) && _transitionTarget) {
        Transform& ct = cam->transform();
        DOKill(ct);
        DOLocalMove(ct, _transitionTarget->transform.localPosition(), 0.4f).SetEase(Ease::InOutSine);
        DOLocalRotate(ct, _transitionTarget->transform.localEulerAngles(), 0.4f).SetEase(Ease::InOutSine);
    }
    co_await Seconds(0.4);

    _showCamTransition = ABTest::instance && ABTest::instance->eol_backward_camera;
    if (_showCamTransition && (cam = _mainCam.get()) && _transitionTarget) {
        Transform& ct = cam->transform();
        DOKill(ct);
        glm::vec3 back = ct.localPosition();
        // The gap is measured in world z but added to a local position, which matches only while
        // the camera's parent is neither turned nor scaled. With the camera at z 10 and the end at
        // 210, it travels 200 forward.
        glm::vec3 ahead = back + glm::vec3(0, 0, ZOf(_endPoint) - ct.position().z);
        glm::vec3 angles = _transitionTarget->transform.localEulerAngles();
        DOLocalMove(ct, ahead, 1.5f).SetEase(Ease::InOutSine);
        DOLocalRotate(ct, angles - glm::vec3(10, 0, 0), 1).SetEase(Ease::Linear);
        // The way out takes 1.5 seconds and the return starts at 1.8, so the view rests at the far
        // end for 0.3 seconds. The return is over at 3.3, before the waits of 3.2 and 0.5 have
        // passed and the camera gets its new parent.
        DOLocalMove(ct, back, 1.5f).SetDelay(1.8f).SetEase(Ease::OutSine);
        DOLocalRotate(ct, angles, 1).SetDelay(1.8f).SetEase(Ease::Linear);
        co_await Seconds(3.2);
    }

    if ((gm = Gm())) gm->EnableWeaponsButtons();
    if ((man = _playerStickman.get())) Show(man->swerveTutorial, true);
    co_await Seconds(0.5);

    if ((cam = _mainCam.get()) && (man = _playerStickman.get())) {
        Transform& ct = cam->transform();
        // As a child of the figure the camera follows the walk without further code. Its world
        // pose is kept on the change of parent, so the slide to 30 units behind starts from where
        // it is.
        ct.SetParent(&man->transform(), true);
        DOKill(ct);
        DOLocalMove(ct, {0, ct.localPosition().y, -30}, 0.5f).SetEase(Ease::Linear);
    }
    _canPlayerMove = true;
    if ((gm = Gm()) && (man = _playerStickman.get()))
        GameAnalytics::Design("Rank:" + std::to_string(gm->run.visualLevelNumber) + ":" +
                                  (man->shouldPlayerWin ? "True" : "False") + ":" + FetchWeaponName(),
                              0);
}

void EolManager::SpawnPath() {
    GameObject* go = Prefabs::Instantiate(_pathPrefab, _pathParent ? &_pathParent->transform : nullptr);
    if (!go) return;
    PathSection* section = go->GetComponent<PathSection>();
    // The entry is added before the position is worked out, so the first section lies one length
    // past the start: with a start of 0 and a length of 100, sections go to 100, 200 and so on. A
    // prefab without a PathSection still takes an entry, which keeps the spacing right.
    pathList.emplace_back(section);
    go->transform.SetLocalPosition({0, 0, _pathStartPosition + _pathLength * static_cast<float>(pathList.size())});
    // The island moves back by one length for each section, which makes room for it.
    if (GameObject* island = _nextIsland.get())
        island->transform.SetLocalPosition(island->transform.localPosition() + glm::vec3(0, 0, _pathLength));
    if (section) {
        // This has to follow the placing of the section, because InitGate stores where each gate
        // stands.
        for (auto& ref : section->multipliers)
            if (Multiplier* g = ref.get()) InitGate(*g);
        section->MakeImmune();
    }
}

void EolManager::InitEnemySets() {
    GameManager* gm = Gm();
    // levelIndex counts from 1 and the layouts from 0.
    int index = gm && gm->levelManager ? gm->levelManager->levelIndex - 1 : 0;
    if (levelWiseEnemySets.empty()) {
        Log::Warning("March: no enemy layouts; the path stays empty");
        return;
    }
    if (index < 0 || index >= static_cast<int>(levelWiseEnemySets.size())) {
        Log::Warning("March: no enemy layout for pattern " + std::to_string(index + 1) + "; using the nearest");
        index = std::clamp(index, 0, static_cast<int>(levelWiseEnemySets.size()) - 1);
    }
    const std::vector<EnemySet>& sets = levelWiseEnemySets[static_cast<size_t>(index)].sets;
    if (sets.empty()) return;
    size_t k = 0;
    const size_t n = allMultipliers.size();
    for (size_t j = 1; j <= n; ++j) {
        float p = std::clamp(static_cast<float>(j) / static_cast<float>(n) * 100.0f, 0.0f, 100.0f);
        // Sets must be listed by rising maxPercent. With four gates and limits of 50 and 100, the
        // gates lie at 25, 50, 75 and 100 percent, so the first two use set 0 and the others set
        // 1. The index moves by at most one per gate and stops at the last set, which also covers
        // gates beyond its limit.
        if (p > sets[k].maxPercent && k + 1 < sets.size()) ++k;
        // Enemies stand 5 units in front of their gate, on the side of lower z.
        glm::vec3 at = allMultipliers[j - 1] - glm::vec3(0, 0, 5);
        Prefabs::Instantiate(sets[k].enemySet, at, glm::quat(1, 0, 0, 0));
    }
}

// Decides whether the walk is a win, then where it stops, and from that the firing rate. It also
// updates the saved best score, so it is more than a calculation.
void EolManager::CheckDistanceToTravel() {
    GameManager* gm = Gm();
    PlayerStickman* man = _playerStickman.get();
    if (!gm || !man) return;
    collectedWeaponPower = gm->pc ? static_cast<int>(gm->pc->totalPower) : 0;
    bool stars = ABTest::instance && ABTest::instance->is_star_system_active;
    // With the star system on, one earned star is enough to win and power plays no part in the
    // decision; otherwise the collected power must reach the level's requirement.
    man->shouldPlayerWin = stars ? (gm->starSystem && gm->starSystem->currentStarsEarned > 0)
                                 : collectedWeaponPower >= gm->run.powerRequiredForThisLevel;
    float span = ZOf(_endPoint) - ZOf(_startPoint);
    man->distanceToMove =
        MarchMath::DistanceToMove(man->shouldPlayerWin, span, collectedWeaponPower, gm->run.powerRequiredForThisLevel);
    man->finalTarget = ZOf(_startPoint) - man->finalTargetOffset;
    // The steps are added to whatever targetMultValue already holds, and both the best score and
    // the stopping point use the sum.
    targetMultValue += MarchMath::StepsOfTen(man->distanceToMove);
    if (SaveManager::LoadInt(KEY_BESTSCORE, -1) < targetMultValue) {
        SaveManager::SaveInt(KEY_BESTSCORE, targetMultValue);
        SaveManager::SaveInt(KEY_BESTSCORE_VALUE, collectedWeaponPower);
    }
    // One step is 10 units of path. With the start at 0, an offset of 5 and 7 steps, the walk ends
    // at 65.
    man->finalTarget += 10.0f * static_cast<float>(targetMultValue);
    // A win replaces the computed target with the real end point. It also clears the best score
    // just saved, so the next march shows no wall.
    if (man->shouldPlayerWin) {
        man->finalTarget = ZOf(_endPoint);
        SaveManager::SaveInt(KEY_BESTSCORE, -1);
        SaveManager::SaveInt(KEY_BESTSCORE_VALUE, -1);
    }
    // This comes last because it reads the finalTarget settled above.
    CalculateWeaponRate();
}

void EolManager::CalculateWeaponRate() {
    PlayerStickman* man = _playerStickman.get();
    if (!man) return;
    // The time is stored as a member because StartMovement uses it too, as the delay after which a
    // walk that is not a win is stopped.
    timeToReachEnd = MarchMath::TimeToReachEnd(man->finalTarget, man->transform().position().z, man->WalkSpeed());
    man->fireRate = MarchMath::FireRate(timeToReachEnd, GetWeaponCount());
}

int EolManager::GetWeaponCount() const {
    GameManager* gm = Gm();
    return gm ? MarchMath::GetWeaponCount(gm->run.weaponsCount) : 0;
}

std::string EolManager::FetchWeaponName() const {
    PlayerStickman* man = _playerStickman.get();
    size_t best = 0;
    if (man)
        for (size_t i = 1; i < man->weaponValues.size(); ++i)
            if (man->weaponValues[i] > man->weaponValues[best]) best = i;
    return WeaponKinds::Row(static_cast<int>(best)).analyticsName;
}

void EolManager::SetupBestScoreWall() {
    int best = SaveManager::LoadInt(KEY_BESTSCORE, -1);
    // A best of -1 means no record yet or one cleared by a win, and either way there is nothing to
    // mark.
    if (best <= 0 || IsCustomLevel()) {
        Show(bestScoreWall, false);
        return;
    }
    Show(bestScoreWall, true);
    if (GameObject* w = bestScoreWall.get())
        w->transform.SetLocalPosition({0, 0, 10.0f * static_cast<float>(best) + 35});
}

// Returns null while the index lies outside the list, so callers must test the result.
WeaponUnlockData* EolManager::UnlockEntry() {
    if (_unlockIndex < 0 || _unlockIndex >= static_cast<int>(unlockDataPerLevel.size())) return nullptr;
    return &unlockDataPerLevel[static_cast<size_t>(_unlockIndex)];
}

void EolManager::SetupUnlockHolder() {
    GameManager* gm = Gm();
    int n = LevelManager::GetLevelNumberExcludingBonus(Level());
    // Levels past the end of the list have nothing left to unlock. With _showUnlockProgress false,
    // ShowProgress goes straight to the end screen.
    if (n > static_cast<int>(unlockDataPerLevel.size()) || unlockDataPerLevel.empty()) {
        _showUnlockProgress = false;
        Show(unlockHolder, false);
        return;
    }
    Show(unlockHolder, true);
    _showUnlockProgress = true;
    // Level number 3 gives entry 2 and with it the kind in row 3. A number below 1 falls back to
    // the first entry.
    _unlockIndex = std::max(0, n - 1);
    bool tutorial = gm && gm->run.isLevel0;
    WeaponUnlockData& entry = tutorial ? level0_unlockDataPerLevel : unlockDataPerLevel[static_cast<size_t>(_unlockIndex)];
    // The picture of the kind this entry unlocks (the one after the level's
    // number), kept inside the table.
    const WeaponKind& kind = WeaponKinds::Row(tutorial ? 0 : std::min(_unlockIndex + 1, WeaponKinds::Count() - 1));
    if (GameObject* icon = entry.icon.get()) {
        // The card's disc takes the kind's colour, its picture the kind's model
        // in the look the weapon shop has chosen.
        const std::string picture = WeaponPictureSprite(kind, ChosenWeaponVariant(kind));
        for (Image* img : icon->GetComponentsInChildren<Image>(true)) {
            if (img->gameObject() == icon)
                img->color = WeaponPictureBackdrop(kind);
            else
                img->sprite = picture;
        }
        icon->SetActive(true);
    }
    if (Image* fill = entry.fillImage.get()) {
        // The bar starts at the entry's startValue; ShowProgress later runs it up to endValue.
        fill->SetFillAmount(entry.startValue);
        fill->gameObject()->SetActive(true);
    }
    if (IsCustomLevel()) {
        _showUnlockProgress = false;
        Show(unlockHolder, false);
    }
}

void EolManager::StartMovement() {
    if (!_canPlayerMove || _marchStarted) return;
    _marchStarted = true;
    _canPlayerMove = false;  // a second touch must not start a second walk
    PlayerStickman* man = _playerStickman.get();
    if (!man) return;
    Show(man->swerveTutorial, false);
    man->StartMovement();
    // A winning walk gets no timer, as its target is the end point itself. Any other is stopped
    // when the time computed for its distance is up.
    if (!man->shouldPlayerWin) Invoke("Stopp", timeToReachEnd, [this] { Stopp(); });
}

void EolManager::Stopp() {
    Log::Info("Time up! Finish all weapons");
    if (PlayerStickman* man = _playerStickman.get()) man->ReachedEnd();
    CancelInvoke("UpdateLevelDuration");
}

void EolManager::ReachedLevelEnd() {
    // Without this the timer could still fire and report the end of the walk a second time.
    CancelInvoke("Stopp");
    if (Camera* cam = _mainCam.get()) {
        cam->backgroundColor = {0.17f, 0.21f, 0.39f, 1};  // a deep night blue, never black
        glm::vec3 a = cam->transform().localEulerAngles();
        // Only the pitch changes; the other two angles keep their current values.
        DOLocalRotate(cam->transform(), {22, a.y, a.z}, 0.75f).SetEase(Ease::InOutSine);
    }
    if (GameManager* gm = Gm()) {
        Show(gm->weaponsPanel, false);
        Show(gm->skipEndOfLevelButton, false);
    }
    Show(_confetti, true);
}

void EolManager::EndMarch(bool isWin, float delay) {
    // Several paths lead here, such as ShowProgress and the claim button, but the end screen may
    // open only once.
    if (_ended) return;
    _ended = true;
    PlayerStickman* man = _playerStickman.get();
    float multiplier = man ? man->multiplierValue : 1.0f;
    if (GameManager* gm = Gm()) gm->ShowEndScreen(isWin, delay, multiplier);
}

void EolManager::ShowProgress() {
    GameManager* gm = Gm();
    if (!IsCustomLevel()) {
        CancelInvoke("UpdateLevelDuration");
        int shown = gm ? gm->run.visualLevelNumber : 1;
        GameAnalytics::Design("Runner_Levels:Duration:" + std::to_string(shown), static_cast<float>(levelDuration));
        GameAnalytics::Design("Runner_Levels:Attempts:" + std::to_string(shown),
                              gm ? static_cast<float>(gm->LevelAttempts()) : 0);
    }
    WeaponUnlockData* entry = UnlockEntry();
    if (!_showUnlockProgress || !entry) {
        EndMarch(true, 0.5f);
        return;
    }
    // The card comes out of its corner while it fills.
    if (GameObject* h = unlockHolder.get())
        if (RectTransform* rt = h->GetComponent<RectTransform>()) {
            DOAnchorPos(*rt, {0, 120}, 0.35f).SetEase(Ease::OutBack);
            DOScale(h->transform, 0.8f, 0.35f).SetEase(Ease::OutBack);
        }
    if (Image* fill = entry->fillImage.get()) DOFillAmount(*fill, entry->endValue, 0.6f).SetEase(Ease::Linear);
    // The comparison is exact, so an entry unlocks its weapon only when endValue is authored as 1;
    // 0.99 counts as unfinished.
    if (entry->endValue != 1.0f) {
        EndMarch(true, 1);
        return;
    }
    WeaponUnlockData& shown = gm && gm->run.isLevel0 ? level0_unlockDataPerLevel : *entry;
    // The delay of 0.6 equals the fill time, so the icon gives way to the model just as the bar is
    // full.
    if (GameObject* icon = shown.icon.get()) DOScale(icon->transform, 0.0f, 0.1f).SetDelay(0.6f).SetEase(Ease::Linear);
    if (GameObject* model = shown.model.get()) {
        model->SetActive(true);
        // The model's authored scale is read as the target before From sets it to zero, so it
        // grows back to its own size.
        DOScale(model->transform, model->transform.localScale(), 0.1f).From(glm::vec3(0)).SetDelay(0.6f);
    }
    for (auto& o : unlockOverlays)
        if (Image* img = o.get()) {
            img->gameObject()->SetActive(true);
            DOFade(*img, 0.5f, 0.2f).From(0.0f).SetDelay(0.65f).SetEase(Ease::Linear);
        }
    Show(weaponModelHolder, true);
    if (Text* text = weaponUnlockedText.get()) {
        // The callbacks run a second or more later, so they hold references that can be tested and
        // a copy of the name, not raw pointers.
        Ref<EolManager> self(this);
        std::string name = shown.weaponName;
        Ref<GameObject> glow = shown.glow, vfx = shown.unlockVFX;
        text->transform().SetLocalScale(glm::vec3(0));
        DOScale(text->transform(), 1.0f, 0.3f)
            .SetDelay(1)
            .SetEase(Ease::OutBack)
            .OnStart([text = Ref<Text>(text), name, glow, vfx] {
                if (Text* t = text.get()) {
                    t->SetKey("weapon.unlocked", {name});
                    t->gameObject()->SetActive(true);
                }
                Show(vfx, true);
                Show(glow, true);
                if (GameObject* g = glow.get()) DOScale(g->transform, 1.0f, 0.2f).SetEase(Ease::OutBack);
                if (AudioManager::instance) AudioManager::instance->PlayAudio(AudioType::Unlock);
            })
            .OnComplete([self] {
                EolManager* m = self.get();
                if (!m) return;
                // The buttons appear once the text has finished growing. With the video offer
                // active the refusal button is hidden first and comes after a delay; otherwise a
                // plain claim button is shown.
                bool rv = ABTest::instance && ABTest::instance->weapon_unlock_rv;
                GameObject* button = (rv ? m->weaponRvButton : m->claimButton).get();
                if (rv) Show(m->weaponNoThanksButton, false);
                if (button) {
                    button->SetActive(true);
                    DOScale(button->transform, 1.0f, 0.2f).From(glm::vec3(0)).SetEase(Ease::OutBack);
                }
                if (rv) {
                    GameManager* g = Gm();
                    m->Invoke("EnableNoThanksButton", g ? g->noThanksDelay : 1.5f, [m] { m->EnableNoThanksButton(); });
                }
            });
    } else {
        // Without the text there is no tween to reveal a button, and the player could not get past
        // this point.
        Show(claimButton, true);
    }
}

void EolManager::EnableNoThanksButton() { Show(weaponNoThanksButton, true); }

void EolManager::ClaimButtonClicked() {
    if (_claimed) return;
    // Set before anything else, so a second tap neither restarts the tweens nor asks for another
    // ending.
    _claimed = true;
    if (GameObject* h = weaponModelHolder.get()) DOScale(h->transform, 0.0f, 0.3f).SetEase(Ease::InBack);
    if (Text* t = weaponUnlockedText.get()) DOScale(t->transform(), 0.0f, 0.3f).SetEase(Ease::InBack);
    if (WeaponUnlockData* e = UnlockEntry())
        if (GameObject* g = e->glow.get()) DOScale(g->transform, 0.0f, 0.3f).SetEase(Ease::InBack);
    EndMarch(true, 0);
}

void EolManager::WeaponClaimRVClicked() {
    if (_claimed) return;
    GameManager* gm = Gm();
    if (!gm) return;
    // Paid only when the video was watched; with none ready the offer stays.
    Ref<EolManager> self(this);
    // _claimed is left alone here and set only through the callback, so the offer can be tapped
    // again if no video was shown. The reference guards against the manager being gone by the time
    // the video ends.
    gm->ShowRV(
        [self] {
            if (EolManager* m = self.get()) m->WeaponClaimCallback();
        },
        "WeaponClaim");
}

void EolManager::WeaponClaimCallback() {
    Show(weaponRvButton, false);
    ClaimButtonClicked();
}

// Works out the multiplier without a walk. It is not a plain read: it lays the path sections and,
// through CheckDistanceToTravel, may write the saved best score.
float EolManager::FetchMultiplierValue() {
    GameManager* gm = Gm();
    int sections = gm && gm->levelManager ? gm->levelManager->eolSections : 0;
    for (int i = 0; i < sections; ++i) SpawnPath();
    CheckDistanceToTravel();
    float value = 1;
    // Each step adds a tenth, so 7 steps give about 1.7, and zero steps leave it at 1.
    for (int i = 0; i < targetMultValue; ++i) value += 0.1f;
    Log::Info("Multiplier = " + std::to_string(value));
    return value;
}

}  // namespace gp
