// The boss arena of the level scene: the scene's own giant, the camera mount,
// the fight's interface and the projectile templates the pool hands out.
#include <algorithm>
#include <string>

#include "boss/BossBattle.h"
#include "boss/BossJson.h"
#include "boss/BossMath.h"
#include "boss/BossReferences.h"
#include "hole/PlayerController.h"
#include "hole/WeaponKinds.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Prefabs.h"
#include "platform/ui/Button.h"
#include "platform/ui/ConfettiBurst.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "services/RVLoadingOverlay.h"
#include "services/ScreenSlots.h"
#include "session/GameManager.h"

namespace gp {

namespace {
using namespace uibuild;
constexpr const char* kArenaFile = "models/BossGiant/Arena.json";

// Registers one template per weapon row under the pool name that BossMath gives it. Names already
// registered are skipped, so building the arena again does no harm, and a template registered
// earlier under the same name wins.
void RegisterProjectiles() {
    for (int row = 0; row < WeaponKinds::Count(); ++row) {
        std::string pool = BossMath::PoolName(row);
        if (Prefabs::Exists(pool)) continue;
        float size = WeaponKinds::Row(row).boss.projectileSize;
        // Name and size are captured by value, because the template is built long after this
        // loop's variables are gone. The size is therefore fixed at registration.
        Prefabs::Register(pool, [pool, size](Transform* parent) {
            GameObject* go = GameObject::Create(pool, parent);
            auto* m = go->AddComponent<ModelRenderer>();
            m->parts.push_back({PrimitiveShape::Sphere, glm::vec3(size), glm::vec3(0), glm::vec3(0), {1, 0.8f, 0.2f, 1}});
            m->castShadows = false;
            return go;
        });
    }
    if (!Prefabs::Exists("BossCoin"))
        Prefabs::Register("BossCoin", [](Transform* parent) {
            GameObject* go = GameObject::Create("BossCoin", parent);
            auto* m = go->AddComponent<ModelRenderer>();
            m->parts.push_back({PrimitiveShape::Cylinder, {0.15f, 0.03f, 0.15f}, glm::vec3(0), glm::vec3(0), {1, 0.8f, 0, 1}});
            // The coin is drawn as a flat disc but collides as a small sphere. With a collider and
            // a body it is moved by physics, unlike the shots above, which get neither here.
            go->AddComponent<SphereCollider>()->SetRadius(0.08f);
            auto* rb = go->AddComponent<Rigidbody>();
            rb->SetMass(0.1f);
            return go;
        });
}
}  // namespace

// Builds the arena top down: the battle component, its numbers, the fallback giant, the camera
// mount, the fight's canvas and the weapon-unlock canvas. Parts are handed over by writing the
// battle's fields directly, and those that must not show yet are switched off here for the battle
// to switch on. The caller gets the battle and the skip button's object.
BossArena BuildBossArena(GameManager& gm) {
    RegisterProjectiles();
    GameObject* root = GameObject::Create("bossBattleManager");
    auto* battle = root->AddComponent<BossBattle>();
    battle->_rainbowSequence = {{0.9f, 0.2f, 0.2f, 1}, {1, 0.55f, 0.1f, 1}, {1, 0.9f, 0.2f, 1}, {0.3f, 0.85f, 0.3f, 1},
                                {0.2f, 0.6f, 1, 1},    {0.4f, 0.3f, 0.9f, 1}, {0.8f, 0.4f, 0.9f, 1}};
    // The designer's numbers; a missing or broken file leaves the built-in ones.
    using namespace bossjson;
    // With an empty object each lookup below falls back to the value passed with it, so the
    // battle's own defaults survive.
    json values = Assets::ReadJson(kArenaFile).value_or(json::object());
    // A file can parse and still hold, say, a list; it is then treated like a missing one, but
    // logged.
    if (!values.is_object()) {
        Log::Error("Boss arena values " + Assets::PathOf(kArenaFile) + " are not an object; built-in values used");
        values = json::object();
    }
    // Bounded because a designer's slip would otherwise reach the camera: 150 becomes 120, and 5
    // becomes 10.
    battle->_camFOV = std::clamp(Value<float>(values, "camFOV", battle->_camFOV), 10.0f, 120.0f);
    battle->_holeScale = Value<float>(values, "holeScale", battle->_holeScale);
    battle->_holeEatScale = Value<float>(values, "holeEatScale", battle->_holeEatScale);
    battle->_bossScale = Value<float>(values, "bossScale", battle->_bossScale);
    // At least half a second, so a zero or negative value in the file cannot give a walk without
    // length.
    battle->_walkDuration = std::max(0.5f, Value<float>(values, "walkDuration", battle->_walkDuration));
    battle->_bossWalkTargets = {{0, 0, 1.6f}, {0, 0, 1.9f}, {0, 0, 2.2f}};
    // The file's list replaces the three built-in targets as a whole and is never merged with
    // them. An empty list or another type keeps the built-in ones, so there is at least one target
    // in any case.
    if (values.contains("walkTargets") && values["walkTargets"].is_array() && !values["walkTargets"].empty()) {
        battle->_bossWalkTargets.clear();
        for (const json& t : values["walkTargets"]) battle->_bossWalkTargets.push_back(Vec3(t, glm::vec3(0, 0, 1.6f)));
    }
    battle->_bossTargets = {{0, 1.4f, 0}, {0, 1.7f, 0}, {-0.15f, 1.5f, 0}, {0.15f, 1.5f, 0}, {0, 2.1f, 0}};
    battle->_weaponSpawnPoint = {0, 0.05f, 0};

    // The scene's own giant: fights when no model can be loaded for the level.
    GameObject* boss = GameObject::Create("_boss", &root->transform);
    // Switched off before the model is loaded beneath it, so the giant stays hidden until he is
    // needed.
    boss->SetActive(false);
    battle->_boss = boss;
    // If the model cannot be loaded, _boss is still set but _bossRefs keeps its initial value.
    if (GameObject* model = LoadBossModel("BossGiant/Boss_1", &boss->transform))
        battle->_bossRefs = model->GetComponent<BossReferences>();
    // The camera mount rides with the hole: the arena is framed from wherever the run ended.
    PlayerController* pc = gm.pc.get();
    // Without a player controller the mount gets no parent, and the local position and angles
    // below then count from the scene's origin.
    GameObject* mount = GameObject::Create("_camPosition", pc ? &pc->transform() : nullptr);
    mount->transform.SetLocalPosition(Vec3(values, "camPosition", {0, 6, -7}));
    mount->transform.SetLocalEulerAngles(Vec3(values, "camAngles", {28, 0, 0}));
    battle->_camPosition = mount;
    if (GameObject* ground = gm.fightGround.get()) battle->_floorCollider = ground->GetComponent<BoxCollider>();
    GameObject* walls = GameObject::Create("_coinWalls");
    walls->SetActive(false);
    battle->_coinWalls = walls;

    // The fight's interface.
    RectTransform* canvas = UI::CreateCanvas("BossCanvas", SortingOrder(ScreenSlot::BossFight));
    Image* glow = Panel("_damageGlow", canvas, {1080, 1920}, {1, 0, 0, 0}, {0.5f, 0.5f}, {0, 0});
    // The glow covers the whole canvas; as a raycast target it would take the touches meant for
    // the fight.
    glow->raycastTarget = false;
    glow->gameObject()->SetActive(false);
    battle->_damageGlow = glow;
    // Header and bar sit at the very top: the framing keeps the giant's head
    // below them all along his walk.
    RectTransform* header = Place(UI::CreateElement("_bossFightHeader", canvas, {900, 100}), {0.5f, 1}, {0, -75});
    LabelKey("bossFightHeaderText", header, "boss.fight", {900, 100}, 68, {0.5f, 0.5f}, {0, 0});
    header->gameObject()->SetActive(false);
    battle->_bossFightHeader = header->gameObject();
    Slider* hp = UI::Create<Slider>("_bossHp", canvas, {760, 40});
    // Anchored to the top edge like the header, so the two keep their distance to each other on a
    // screen of another height.
    Place(RectOf(hp), {0.5f, 1}, {0, -150});
    // The bar only displays health; a player must not be able to drag it.
    hp->interactable = false;
    Image* track = Panel("bossHpTrack", RectOf(hp), {760, 40}, {0.15f, 0.1f, 0.12f, 0.75f}, {0.5f, 0.5f}, {0, 0});
    track->raycastTarget = false;
    track->sprite = "card";
    Image* fill = Panel("bossHpFill", RectOf(hp), {760, 40}, {0.9f, 0.15f, 0.15f, 1}, {0, 0.5f}, {380, 0});
    fill->raycastTarget = false;
    fill->sprite = "card";
    // The fill stretches with the slider's value: no size or offset of its own.
    RectOf(fill)->sizeDelta = {0, 0};
    RectOf(fill)->anchoredPosition = {0, 0};
    hp->fillRect = RectOf(fill);
    hp->gameObject()->SetActive(false);
    battle->_bossHp = hp;
    // Hits and the knockout, drawn over the world: rising damage numbers, the
    // "K.O.!" stamp and its confetti, sparks where shots land.
    for (int i = 0; i < 8; ++i) {
        // The labels are made up front and hidden, so a hit can reuse one instead of creating it.
        // The battle has eight of them, in index order.
        Text* number = Label("bossDamageNumber" + std::to_string(i), canvas, "", {360, 110}, 76, {0.5f, 0.5f}, {0, 0});
        number->color = {1, 0.93f, 0.35f, 1};
        number->raycastTarget = false;
        number->gameObject()->SetActive(false);
        battle->_damageNumbers.push_back(number);
    }
    Text* ko = LabelKey("_koText", canvas, "boss.ko", {1060, 240}, 150, {0.5f, 0.5f}, {0, 620});
    ko->color = {1, 0.82f, 0.15f, 1};
    // Drawn over the fight, so like the damage numbers it must let touches through.
    ko->raycastTarget = false;
    ko->gameObject()->SetActive(false);
    battle->_koText = ko;
    RectTransform* koConfetti = UI::CreateElement("_koConfetti", canvas, {1080, 1920});
    battle->_koConfetti = koConfetti->gameObject()->AddComponent<ConfettiBurst>();
    GameObject* sparks = GameObject::Create("_hitSparks", &root->transform);
    auto* ps = sparks->AddComponent<ParticleSystem>();
    // No play on awake and an empty burst: the system gives off nothing by itself, and sparks
    // appear only when the battle asks for them.
    ps->playOnAwake = false;
    ps->burstCount = 0;
    ps->startLifetime = 0.22f;
    ps->startSpeed = 6.0f;
    ps->startSpeedRandomness = 0.6f;
    ps->startSize = 0.08f;
    ps->gravityModifier = 0.35f;
    ps->coneAngle = 75;
    ps->startColors = {{1, 0.95f, 0.5f, 1}, {1, 0.8f, 0.15f, 1}, {1, 0.5f, 0.1f, 1}, {1, 1, 0.9f, 1}};
    ps->maxParticles = 400;
    battle->_hitSparks = ps;
    Text* gems = Label("_diamondText", canvas, "", {600, 100}, 64, {0.5f, 0.5f}, {0, 300});
    gems->gameObject()->SetActive(false);
    battle->_diamondText = gems;
    RectTransform* tutorial = Place(UI::CreateElement("_bossTutorial", canvas, {900, 100}), {0.5f, 0}, {0, 480});
    LabelKey("bossTutorialText", tutorial, "boss.hold_to_fire", {900, 100}, 64, {0.5f, 0.5f}, {0, 0});
    tutorial->gameObject()->SetActive(false);
    battle->_bossTutorial = tutorial->gameObject();
    Image* hand = Panel("_bossTutorialHand", canvas, {90, 90}, {1, 1, 1, 0.9f}, {0.5f, 0}, {0, 300});
    // The hand shows where to press and must not catch the press itself.
    hand->raycastTarget = false;
    hand->gameObject()->SetActive(false);
    battle->_bossTutorialHand = hand->gameObject();
    Button* skip =
        MakeButtonKey("skipEndOfLevelButton", canvas, {260, 110}, {1, 1, 1, 0.85f}, "common.skip", {0.9f, 0}, {0, 440});
    // The battle is passed as the listener's owner as well as captured, which ties the callback to
    // the object it calls.
    skip->onClick.Add(battle, [battle] { battle->Skip(); });
    skip->gameObject()->SetActive(false);

    // The weapon-unlock panel.
    RectTransform* unlock = UI::CreateCanvas("_weaponUnlockedPanel", SortingOrder(ScreenSlot::BossWeaponUnlock));
    Panel("weaponUnlockedBackground", unlock, {1080, 1920}, {0, 0, 0, 0.7f}, {0.5f, 0.5f}, {0, 0});
    RectTransform* popup = Place(UI::CreateElement("_weaponUnlockedPopup", unlock, {900, 900}), {0.5f, 0.5f}, {0, 0});
    battle->_weaponNameText = Label("_weaponNameText", popup, "", {800, 120}, 72, {0.5f, 0.5f}, {0, 250});
    RectTransform* confettiArea = UI::CreateElement("_weaponUnlockConfetti", unlock, {1080, 1920});
    confettiArea->gameObject()->AddComponent<ConfettiBurst>();
    GameObject* confetti = confettiArea->gameObject();
    confetti->SetActive(false);
    battle->_weaponUnlockConfetti = confetti;
    Button* claim = MakeButtonKey("_weaponClaimButton", popup, {500, 160}, {0.2f, 0.8f, 0.3f, 1}, "common.claim",
                                  {0.5f, 0.5f}, {0, -200});
    claim->onClick.Add(battle, [battle] { battle->NewWeaponClaimClicked(); });
    // Sits at the same place and size as the plain claim button, so only one of the two may be
    // shown at a time.
    Button* rv = VideoButtonKey("_weaponRvClaimButton", popup, {500, 160}, {0.2f, 0.8f, 0.3f, 1}, "common.claim",
                                {0.5f, 0.5f}, {0, -200});
    rv->onClick.Add(battle, [battle] { battle->WeaponClaimRVClicked(); });
    CoverWhileNoVideo(rv);
    Button* no = MakeButtonKey("_weaponNoThanksButton", popup, {400, 100}, {0, 0, 0, 0}, "common.no_thanks",
                               {0.5f, 0.5f}, {0, -380});
    no->onClick.Add(battle, [battle] { battle->NewWeaponClaimClicked(); });
    // One entry per unlockable weapon; entries and name keys stay the same length.
    if (values.contains("unlocks") && values["unlocks"].is_array()) {
        int k = 0;
        for (const json& u : values["unlocks"]) {
            if (!u.is_object()) {
                Log::Warning("Boss arena values: unlock entry " + std::to_string(k) + " is not an object; skipped");
                // The count goes on even for a skipped entry, so default names follow the position
                // in the file: after a bad first entry, an unnamed second one is "Weapon1".
                // Nothing is added to either list, so both stay equally long.
                ++k;
                continue;
            }
            // The weapon's name does three jobs: it names the objects, stands in for a missing
            // display name and is the key for WeaponKinds::Find.
            std::string weapon = String(u, "weapon", "Weapon" + std::to_string(k));
            Image* model = Panel("unlockModel_" + weapon, popup, {320, 320}, Colour(u, "color"), {0.5f, 0.5f}, {0, 20});
            model->raycastTarget = false;
            // The picture is a child of this card, so switching the card on or off takes the
            // picture with it.
            model->gameObject()->SetActive(false);
            // The colour is the card; the kind's model sits on it once it is known.
            Image* picture = Panel("unlockModel_" + weapon + "Picture", RectOf(model), {300, 300}, {1, 1, 1, 1},
                                   {0.5f, 0.5f}, {0, 0});
            picture->raycastTarget = false;
            battle->_unlockDataPerLevel.push_back(
                {model->gameObject(), String(u, "name", weapon), picture, WeaponKinds::Find(weapon)});
            // Added even when the file gives no key, as an empty string, because the two lists are
            // matched by index.
            battle->_unlockWeaponTextLocalizationKeys.push_back(String(u, "nameKey", ""));
            ++k;
        }
    }
    // All three start hidden; which of them appear is left to the battle.
    claim->gameObject()->SetActive(false);
    rv->gameObject()->SetActive(false);
    no->gameObject()->SetActive(false);
    battle->_weaponClaimButton = claim->gameObject();
    battle->_weaponRvClaimButton = rv->gameObject();
    battle->_weaponNoThanksButton = no->gameObject();
    battle->_weaponUnlockedPopup = popup->gameObject();
    UIScreen* unlockScreen = MakeScreen(unlock->gameObject(), ScreenSlot::BossWeaponUnlock, true);
    // The screen refers to its buttons by object name, so these strings must match the names given
    // when the buttons were made above. Renaming a button means changing both places.
    unlockScreen->videoButton = "_weaponRvClaimButton";
    unlockScreen->defaultButton = "_weaponClaimButton";
    unlockScreen->declineButton = "_weaponNoThanksButton";
    unlock->gameObject()->SetActive(false);
    battle->_weaponUnlockedPanel = unlock->gameObject();
    // The skip button is not stored in the battle here, so this return value is how the caller
    // gets to show it.
    return {battle, skip->gameObject()};
}

}  // namespace gp
