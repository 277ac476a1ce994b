/*
 * Builds the end-of-level march in code and hands back its manager with the references wired.
 * BuildMarch reads two JSON files, registers templates for path sections, enemy groups, weapon
 * visuals and the splash under string names, then creates the path, the island, the camera points,
 * the marcher and the unlock screen. The templates are functions that build their objects when
 * spawned, so they own copies of the values they need. The manager and the templates meet through
 * those names, so a name changed on one side has to change on the other. Helpers above BuildMarch
 * make the pieces that recur, such as body parts, triggers, gates and enemies.
 */
#include "march/MarchBuilder.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "hole/WeaponKinds.h"
#include "march/EnemyStickman.h"
#include "march/EolManager.h"
#include "march/MarchButtonHold.h"
#include "march/Multiplier.h"
#include "march/PathSection.h"
#include "march/PlayerStickman.h"
#include "march/WeaponTrail.h"
#include "platform/animation/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Prefabs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIBuild.h"
#include "services/RVLoadingOverlay.h"
#include "services/ScreenSlots.h"
#include "session/GameManager.h"
#include "session/WeaponPicture.h"

namespace gp {

namespace {
using nlohmann::json;
// Shared by the marcher and the triggers it walks into. BuildMarch switches off this layer's
// collisions with layers other than itself and the enemy layer, so a new object the marcher must
// touch has to be on one of those two.
constexpr int kMarchLayer = 13;
// Far from the city so nothing of the level touches the path.
const glm::vec3 kMarchOrigin{0, 0, 200};

// Returns a pivot, with the mesh on a child hung half its height below it, so turning the pivot
// swings the part from its top: an arm 0.7 tall has its mesh centre at -0.35. The scale sits on
// the child, so parts attached to the returned pivot are not stretched by it.
GameObject* Part(const std::string& name, Transform* parent, const std::string& mesh, const glm::vec3& pos,
                 const glm::vec3& scale, const glm::vec4& colour) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform.SetLocalPosition(pos);
    GameObject* look = GameObject::Create(name + "Mesh", &go->transform);
    look->transform.SetLocalScale(scale);
    look->transform.SetLocalPosition({0, -scale.y * 0.5f, 0});
    auto* r = look->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material.color = colour;
    return go;
}

// A stickman of primitive parts with bones named as the clips expect.
GameObject* Rig(const std::string& name, Transform* parent, const glm::vec4& colour, Animator** animatorOut) {
    GameObject* root = GameObject::Create(name, parent);
    GameObject* hips = GameObject::Create("Hips", &root->transform);
    // The legs hang from here and are 1.0 tall, so hips at 1.0 put the feet at the root's own
    // height.
    hips->transform.SetLocalPosition({0, 1.0f, 0});
    GameObject* spine = Part("Spine", &hips->transform, "Capsule", {0, 0.8f, 0}, {0.3f, 0.8f, 0.3f}, colour);
    spine->transform.GetChild(0)->SetLocalPosition({0, -0.4f, 0});
    // Part would hang the head 0.2 below its pivot, so the mesh is put back on the pivot. Child 0
    // is the mesh because Part creates it before anything else can be attached.
    Part("Head", &spine->transform, "Sphere", {0, 0.35f, 0}, {0.4f, 0.4f, 0.4f}, colour)
        ->transform.GetChild(0)
        ->SetLocalPosition({0, 0, 0});
    Part("ArmL", &spine->transform, "Capsule", {-0.3f, 0.1f, 0}, {0.15f, 0.7f, 0.15f}, colour);
    Part("ArmR", &spine->transform, "Capsule", {0.3f, 0.1f, 0}, {0.15f, 0.7f, 0.15f}, colour);
    Part("LegL", &hips->transform, "Capsule", {-0.15f, 0, 0}, {0.18f, 1.0f, 0.18f}, colour);
    Part("LegR", &hips->transform, "Capsule", {0.15f, 0, 0}, {0.18f, 1.0f, 0.18f}, colour);
    auto* a = root->AddComponent<Animator>();
    a->SetRig(root->transform);
    a->AddState("Idle", Clips::Idle());
    a->AddState("Walk", Clips::Walk());
    a->AddState("Shoot", Clips::Shoot());
    a->AddState("Jump", Clips::Jump());
    a->AddState("Sad", Clips::Sad());
    // Idle and Fall have no transition leading into them below, so no trigger or flag set up here
    // reaches them.
    a->AddState("Fall", Clips::Fall());
    a->AddTransition(Animator::kAnyState, "Walk", 0.15f).WhenTrigger("Walk");
    // A Walk trigger while walking or shooting is taken here; left pending,
    // it would pull the finish jump straight back into the walk.
    a->AddTransition("Walk", "Walk", 0.15f).WhenTrigger("Walk");
    a->AddTransition("Shoot", "Walk", 0.1f).WhenTrigger("Walk");
    // Shooting follows a flag rather than a trigger: the state holds while Shoot is true and falls
    // back to Walk once it is cleared.
    a->AddTransition("Walk", "Shoot", 0.1f).When("Shoot", true);
    a->AddTransition("Shoot", "Walk", 0.1f).When("Shoot", false);
    a->AddTransition(Animator::kAnyState, "Jump", 0.1f).WhenTrigger("Jump");
    a->AddTransition(Animator::kAnyState, "Sad", 0.2f).WhenTrigger("Sad");
    if (animatorOut) *animatorOut = a;
    return root;
}

// Reads a colour as red, green, blue and alpha. Anything but an array of exactly four entries
// leaves the material's default colour, with no error.
Material Colour(const json& c) {
    Material m;
    if (c.is_array() && c.size() == 4)
        m.color = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
    return m;
}

// Takes the position of the trigger's foot, not its middle: the box is raised by half its height,
// so one 3 tall placed at 0 covers 0 to 3. The tag tells kinds of trigger apart, and the layer
// lets the marcher meet it.
GameObject* Trigger(const std::string& name, const std::string& tag, Transform* parent, const glm::vec3& pos,
                    const glm::vec3& size) {
    GameObject* go = GameObject::Create(name, parent);
    go->tag = tag;
    go->layer = kMarchLayer;
    go->transform.SetLocalPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetCenter({0, size.y * 0.5f, 0});
    box->SetIsTrigger(true);
    return go;
}

// A gate's look: a see-through panel across the path as tall as its trigger,
// tinted by the colour the manager gives it and faded once crossed.
Multiplier* Gate(GameObject* gate) {
    auto* m = gate->AddComponent<Multiplier>();
    GameObject* panel = GameObject::Create("gatePanel", &gate->transform);
    // A centre at 1.5 and a height of 3 match the 9 by 3 box that both callers give their gate's
    // trigger, so change panel and trigger together.
    panel->transform.SetLocalPosition({0, 1.5f, 0});
    panel->transform.SetLocalScale({9, 3, 0.2f});
    auto* r = panel->AddComponent<MeshRenderer>();
    r->material.transparent = true;
    m->_renderers.emplace_back(r);
    m->_activeMat.color = {1, 1, 1, 0.25f};
    m->_activeMat.transparent = true;
    return m;
}

// Builds one enemy with two bodies: an animated rig that shows while it lives and a jointed
// ragdoll that stays inactive. Its trigger box sits on the enemy layer, one of the two that the
// march layer still collides with. Positions are local to the parent, so groups and path sections
// can share it.
GameObject* BuildEnemy(Transform* parent, const glm::vec3& pos, const glm::vec3& splashScale) {
    GameObject* go = GameObject::Create("EnemyStickman", parent);
    go->layer = PlayerStickman::kEnemyLayer;
    go->transform.SetLocalPosition(pos);
    // Turned round to face back down the path, since the marcher comes from lower z.
    go->transform.SetLocalEulerAngles({0, 180, 0});
    auto* e = go->AddComponent<EnemyStickman>();
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({1, 2, 1});
    box->SetCenter({0, 1, 0});
    box->SetIsTrigger(true);
    Animator* anim = nullptr;
    glm::vec4 red{0.9f, 0.25f, 0.25f, 1};
    GameObject* imp = Rig("_impostor", &go->transform, red, &anim);
    e->_impostor = imp;
    e->_animator = anim;
    e->_renderer = imp->GetComponentInChildren<MeshRenderer>();
    e->_aliveMat.color = red;
    e->_deadMat.color = {0.4f, 0.4f, 0.4f, 1};
    e->_splashScale = splashScale;
    // The ragdoll: torso, head and legs on joints, asleep until a ragdoll death.
    GameObject* rd = GameObject::Create("_ragdoll", &go->transform);
    e->_ragdoll = rd;
    // The torso starts where the rig's spine is, hips at 1.0 plus 0.8, and the legs at 1.0, so
    // changing from rig to ragdoll keeps the figure's height. Adjust these together with Rig.
    GameObject* torso = Part("Torso", &rd->transform, "Capsule", {0, 1.8f, 0}, {0.3f, 0.8f, 0.3f}, red);
    auto* trb = torso->AddComponent<Rigidbody>();
    torso->AddComponent<BoxCollider>()->SetSize({0.3f, 0.8f, 0.3f});
    GameObject* head = Part("Head", &rd->transform, "Sphere", {0, 2.2f, 0}, {0.4f, 0.4f, 0.4f}, red);
    auto* hrb = head->AddComponent<Rigidbody>();
    head->AddComponent<SphereCollider>()->SetRadius(0.2f);
    auto* neck = head->AddComponent<CharacterJoint>();
    // Head and legs are both joined to the torso, which makes it the body that holds the ragdoll
    // together.
    neck->connectedBody = trb;
    GameObject* legs = Part("Legs", &rd->transform, "Capsule", {0, 1.0f, 0}, {0.3f, 1.0f, 0.3f}, red);
    auto* lrb = legs->AddComponent<Rigidbody>();
    legs->AddComponent<BoxCollider>()->SetSize({0.3f, 1.0f, 0.3f});
    auto* hip = legs->AddComponent<HingeJoint>();
    hip->connectedBody = trb;
    e->_rbs = {trb, hrb, lrb};
    rd->SetActive(false);
    GameObject* fx = GameObject::Create("breakVfx", &go->transform);
    for (int i = 0; i < 6; ++i) {
        GameObject* bit = GameObject::Create("shard", &fx->transform);
        // Lays the six shards out as three columns by two rows over the body. The integer division
        // picks the row: shard 4 gets column 1 and row 1, so x is 0 and y is 1.0.
        bit->transform.SetLocalPosition(
            {0.3f * static_cast<float>(i % 3) - 0.3f, 0.4f * static_cast<float>(i / 3) + 0.6f, 0});
        bit->transform.SetLocalScale(glm::vec3(0.25f));
        bit->AddComponent<MeshRenderer>()->material.color = red;
    }
    fx->SetActive(false);
    e->breakVfx = fx;
    return go;
}

// Makes the look of one weapon's shot: a coloured body with a trail. Kinds that explode also get a
// blast child, which starts inactive so that the shot flies without it.
GameObject* PoolVisual(const std::string& name, Transform* parent, bool explodes, const glm::vec4& colour) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<WeaponTrail>();
    GameObject* body = GameObject::Create("body", &go->transform);
    body->transform.SetLocalScale(glm::vec3(0.4f));
    body->AddComponent<MeshRenderer>()->material.color = colour;
    body->AddComponent<TrailRenderer>();
    if (explodes) {
        GameObject* boom = GameObject::Create("explosion", &go->transform);
        boom->transform.SetLocalScale(glm::vec3(2.5f));
        auto* r = boom->AddComponent<MeshRenderer>();
        r->mesh = "Sphere";
        r->material.color = {1, 0.6f, 0.1f, 0.8f};
        r->material.transparent = true;
        boom->SetActive(false);
    }
    return go;
}

// Registers under a name each template the march spawns. It has to run with the final path length,
// because the section template keeps its own copy and later changes to the variable would not
// reach it.
void RegisterTemplates(const json& enemies, const json& values, float pathLength) {
    glm::vec3 splash(1.5f);
    // An override counts only with exactly three entries; otherwise the splash stays at 1.5 on
    // each axis.
    if (values.contains("splashScale") && values["splashScale"].size() == 3)
        splash = {values["splashScale"][0].get<float>(), values["splashScale"][1].get<float>(),
                  values["splashScale"][2].get<float>()};
    if (enemies.contains("groups") && enemies["groups"].is_object())
        for (auto& [name, spots] : enemies["groups"].items()) {
            std::vector<glm::vec2> at;
            // Spots that are not a pair are dropped, so a group can end up smaller than its list.
            // With no spot left it is still registered and spawns an empty parent.
            for (auto& s : spots)
                if (s.is_array() && s.size() == 2) at.emplace_back(s[0].get<float>(), s[1].get<float>());
            // The name refers into the JSON, which is gone once BuildMarch returns, so the lambda
            // takes its own string along with the spots and the splash size. The second number of
            // each spot is a distance along the path, hence z and not y.
            Prefabs::Register("EnemyGroup_" + name, [at, splash, name = std::string(name)](Transform* parent) {
                GameObject* g = GameObject::Create("EnemyGroup_" + name, parent);
                for (const glm::vec2& p : at) BuildEnemy(&g->transform, {p.x, 0, p.y}, splash);
                return g;
            });
        }
    // A section's origin is its near end: the floor is centred at half the length and so runs from
    // 0 to pathLength. Sections set one pathLength apart therefore join without a gap.
    Prefabs::Register("PathSection", [pathLength](Transform* parent) {
        GameObject* go = GameObject::Create("PathSection", parent);
        auto* section = go->AddComponent<PathSection>();
        GameObject* floor = GameObject::Create("floor", &go->transform);
        floor->transform.SetLocalPosition({0, -0.1f, pathLength * 0.5f});
        floor->transform.SetLocalScale({9, 0.2f, pathLength});
        floor->AddComponent<MeshRenderer>()->material.color = {0.85f, 0.85f, 0.9f, 1};
        for (int i = 0; i < 2; ++i) {
            // The gates stand at a quarter and three quarters of the section, which is 10 and 30
            // for a length of 40. Across joined sections this keeps them evenly spaced, half a
            // length apart.
            GameObject* gate = Trigger("Multiplier", "Multiplier", &go->transform,
                                       {0, 0, pathLength * (0.25f + 0.5f * static_cast<float>(i))}, {9, 3, 0.5f});
            section->multipliers.emplace_back(Gate(gate));
        }
        // Guards at the far side: the first half always stand, the rest by chance.
        for (int i = 0; i < 3; ++i) {
            // Three guards side by side at x -3, 0 and 3, near the far end: at 38 for a length of
            // 40.
            GameObject* e = BuildEnemy(&go->transform, {-3.0f + 3.0f * static_cast<float>(i), 0, pathLength * 0.95f},
                                       glm::vec3(1.5f));
            // The same enemy goes into both lists, so a change made through one is seen through
            // the other.
            section->immuneEnemies.emplace_back(e->GetComponent<EnemyStickman>());
            section->enemies.emplace_back(e->GetComponent<EnemyStickman>());
        }
        return go;
    });
    for (int row = 0; row < WeaponKinds::Count(); ++row) {
        // The pool name and the explodes flag are copied out of the row, so the template does not
        // depend on it later. The prefix has to stay the one in PlayerStickman, since the full
        // name is the key for the pool.
        const WeaponKind::March& r = WeaponKinds::Row(row).march;
        std::string name = std::string(PlayerStickman::kPoolPrefix) + r.pool;
        bool explodes = r.explodes;
        Prefabs::Register(name, [name, explodes](Transform* parent) {
            return PoolVisual(name, parent, explodes, {0.3f, 0.3f, 0.35f, 1});
        });
    }
    Prefabs::Register("Splash_NPC", [](Transform* parent) {
        GameObject* go = GameObject::Create("Splash_NPC", parent);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = "Cylinder";
        r->material.color = {0.8f, 0.1f, 0.1f, 1};
        go->transform.SetLocalScale({1.2f, 0.05f, 1.2f});
        return go;
    });
}

// Gives back a JSON object in every case. An unreadable file, broken JSON or a top level that is
// not an object is logged and becomes an empty object, so callers can use contains and value
// straight away and fall back on their defaults.
json ReadJson(const std::string& file) {
    std::string error;
    auto text = Assets::ReadText(file, &error);
    if (!text) {
        Log::Error("March: cannot read " + file + ": " + error);
        return json::object();
    }
    // The last argument turns parse exceptions off; a syntax error comes back as a discarded
    // value, which is tested next.
    json j = json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("March: " + file + " is not a JSON object");
        return json::object();
    }
    return j;
}

// Builds the picture, bar, model, glow and effect for one weapon inside the holder, all inactive.
// Entries lie on top of each other at the same spots, so only one should be shown at a time.
// Missing fields become the name WEAPON and a range of 0 to 0.
WeaponUnlockData UnlockEntry(const json& j, RectTransform* holder, const std::string& name) {
    WeaponUnlockData d;
    d.weaponName = j.value("weaponName", std::string("WEAPON"));
    d.startValue = j.value("startValue", 0.0f);
    d.endValue = j.value("endValue", 0.0f);
    // The weapon field picks the kind whose picture is drawn, while weaponName is stored as it
    // stands; the two are read separately and can differ.
    const WeaponKind& kind = WeaponKinds::Row(WeaponKinds::Find(j.value("weapon", std::string())));
    RectTransform* icon = uibuild::RectOf(AddWeaponPicture(name + "_icon", holder, kind, {260, 260}, {0, 20}));
    icon->gameObject()->SetActive(false);
    d.icon = icon->gameObject();
    auto* fill = UI::Create<Image>(name + "_fill", holder, {600, 44});
    uibuild::Place(uibuild::RectOf(fill), {0.5f, 0.5f}, {0, -230});
    fill->type = Image::Type::Filled;
    fill->sprite = uibuild::kRounded;
    fill->color = {1, 0.8f, 0.18f, 1};
    // The bar only displays progress, so it must not catch touches.
    fill->raycastTarget = false;
    fill->gameObject()->SetActive(false);
    d.fillImage = fill;
    RectTransform* model = uibuild::Place(UI::CreateElement(name + "_model", holder, {260, 260}), {0.5f, 0.5f}, {0, 20});
    model->gameObject()->AddComponent<Image>()->color = {1, 0.9f, 0.3f, 1};
    model->gameObject()->SetActive(false);
    d.model = model->gameObject();
    RectTransform* glow = uibuild::Place(UI::CreateElement(name + "_glow", holder, {420, 420}), {0.5f, 0.5f}, {0, 20});
    glow->gameObject()->AddComponent<Image>()->color = {1, 1, 0.6f, 0.4f};
    glow->gameObject()->SetActive(false);
    d.glow = glow->gameObject();
    d.unlockVFX = UI::CreateElement(name + "_vfx", holder, {10, 10})->gameObject();
    d.unlockVFX->SetActive(false);
    return d;
}
}  // namespace

// Puts the march together and returns its manager. The templates are registered before the scene
// is built, and the marcher exists before the weapon buttons and screen texts are tied to it. From
// gm it uses only the weapon buttons, which must already be in place to be hooked up.
EolManager* BuildMarch(GameManager& gm) {
    json values = ReadJson("march/march.json");
    json enemies = ReadJson("march/enemies.json");
    float pathLength = values.value("pathLength", 40.0f);
    // Floors, gates and guards are all placed as fractions of this length, so a value of 1 or less
    // would pile them up. For example, 0.5 is replaced by 40.
    if (!(pathLength > 1)) pathLength = 40;
    RegisterTemplates(enemies, values, pathLength);
    if (PhysicsWorld* world = PhysicsWorld::current)
        for (int l = 0; l < 32; ++l) {
            bool keep = l == kMarchLayer || l == PlayerStickman::kEnemyLayer;
            // Goes through all 32 layers and leaves only two meeting the march layer: itself, for
            // gates, finish and diamond, and the enemies'. The last argument is whether to ignore,
            // hence the negation.
            world->IgnoreLayerCollision(kMarchLayer, l, !keep);
        }

    GameObject* root = GameObject::Create("EOLManager");
    root->transform.SetLocalPosition(kMarchOrigin);
    auto* eol = root->AddComponent<EolManager>();
    eol->_pathParent = root;
    eol->_pathPrefab = "PathSection";
    eol->_pathLength = pathLength;
    eol->currentMultValue = values.value("firstGateValue", 1.0f);
    eol->multiplierIncrement = values.value("multiplierIncrement", 0.1f);
    if (values.contains("gateColours"))
        for (auto& c : values["gateColours"]) {
            // Gates are panels the marcher walks through: always see-through.
            Material m = Colour(c);
            // Caps the opacity: an alpha of 1 becomes 0.55, while 0.3 stays as it is.
            m.color.a = std::min(m.color.a, 0.55f);
            m.transparent = true;
            // An entry that Colour cannot read still takes its place in the list, so the colours
            // after it keep their index.
            eol->multiplierMats.push_back(m);
        }

    // The first stretch of the path, with the gate that stands before any section.
    GameObject* floor = GameObject::Create("baseFloor", &root->transform);
    // Starts 20 before the origin and ends at pathLength: for 40 the centre is 10 and the length
    // 60, so it covers -20 to 40. The extra stretch lies under the marcher, who starts at -5.
    floor->transform.SetLocalPosition({0, -0.1f, pathLength * 0.5f - 10});
    floor->transform.SetLocalScale({9, 0.2f, pathLength + 20});
    floor->AddComponent<MeshRenderer>()->material.color = {0.85f, 0.85f, 0.9f, 1};
    GameObject* gate = Trigger("Multiplier", "Multiplier", &root->transform, {0, 0, pathLength * 0.75f}, {9, 3, 0.5f});
    eol->defaultMultipliers.emplace_back(Gate(gate));

    eol->_startPoint = GameObject::Create("_startPoint", &root->transform);
    GameObject* island = GameObject::Create("_nextIsland", &root->transform);
    // The end point, finish trigger, targets and confetti are children of the island, so moving
    // the island takes the whole finish along.
    island->transform.SetLocalPosition({0, 0, pathLength});
    eol->_nextIsland = island;
    GameObject* ground = GameObject::Create("islandGround", &island->transform);
    ground->transform.SetLocalPosition({0, -0.1f, 12});
    ground->transform.SetLocalScale({14, 0.2f, 24});
    ground->AddComponent<MeshRenderer>()->material.color = {0.4f, 0.75f, 0.35f, 1};
    eol->_endPoint = GameObject::Create("_endPoint", &island->transform);
    // Wider than the path, 12 against 9, and just past the island's edge, so the marcher crosses
    // it on stepping over.
    Trigger("Finish", "Finish", &island->transform, {0, 0, 1}, {12, 3, 1});
    eol->holeTarget = GameObject::Create("holeTarget", &island->transform);
    // This target at 8 and the jump target at 14 both lie on the island's ground, which runs from
    // 0 to 24.
    eol->holeTarget->transform.SetLocalPosition({0, 0, 8});
    eol->jumpTarget = GameObject::Create("jumpTarget", &island->transform);
    eol->jumpTarget->transform.SetLocalPosition({0, 0, 14});
    eol->_confetti = GameObject::Create("_confetti", &island->transform);
    eol->_confetti->SetActive(false);

    GameObject* wall = GameObject::Create("bestScoreWall", &root->transform);
    // The wall gets no collider, so it is a marker the marcher can pass without setting anything
    // off. It is left at the path's origin here.
    wall->AddComponent<MeshRenderer>()->material.color = {1, 0.85f, 0.2f, 0.6f};
    wall->transform.SetLocalScale({9, 3, 0.3f});
    eol->bestScoreWall = wall;
    // On the marcher's line: its trigger stays on the path's centre while the model swerves.
    GameObject* diamond = Trigger("diamond", "Diamond", &root->transform, {0, 0, pathLength * 0.4f}, {1, 1.5f, 1});
    auto* gem = GameObject::Create("gem", &diamond->transform)->AddComponent<MeshRenderer>();
    gem->material.color = {0.3f, 0.9f, 1, 1};
    gem->transform().SetLocalPosition({0, 0.8f, 0});
    eol->diamond = diamond;

    eol->_camParent = root;
    eol->_transitionOrigin = GameObject::Create("_transitionOrigin", &root->transform);
    eol->_transitionOrigin->transform.SetLocalPosition({0, 40, -10});
    eol->_transitionTarget = GameObject::Create("_transitionTarget", &root->transform);
    // The camera's resting place for the march: 11 up and 14 back, tilted down by 30 degrees,
    // against a start 40 up. Both points are children of the root, so they are measured from the
    // path and not from the city.
    eol->_transitionTarget->transform.SetLocalPosition({0, 11, -14});
    eol->_transitionTarget->transform.SetLocalEulerAngles({30, 0, 0});
    eol->_mainCam = Camera::main();

    // The marcher.
    GameObject* manGo = GameObject::Create("PlayerStickman", &root->transform);
    manGo->transform.SetLocalPosition({0, 0, -5});
    manGo->layer = kMarchLayer;
    auto* man = manGo->AddComponent<PlayerStickman>();
    auto* body = manGo->AddComponent<Rigidbody>();
    // Kinematic, so gravity and contacts do not move the marcher; his position is left to code.
    body->SetIsKinematic(true);
    auto* box = manGo->AddComponent<BoxCollider>();
    box->SetSize({1, 2, 1});
    box->SetCenter({0, 1, 0});
    box->SetIsTrigger(true);
    Animator* anim = nullptr;
    // The model is a child of the object with the trigger box, which lets it swerve sideways while
    // the box keeps to the centre line.
    GameObject* model = Rig("_model", &manGo->transform, {0.2f, 0.45f, 0.95f, 1}, &anim);
    man->_model = model;
    man->_animator = anim;
    man->_renderer = model->GetComponentInChildren<MeshRenderer>();
    man->dragMagnitude = values.value("dragMagnitude", 0.02f);
    man->dragSpeed = values.value("dragSpeed", 12.0f);
    man->leftLimit = values.value("leftLimit", -3.5f);
    man->rightLimit = values.value("rightLimit", 3.5f);
    man->_weaponFireRadius = {values.value("fireRadius", 12.0f)};
    man->_weaponBasedWalkingSpeed = {values.value("walkingSpeed", 1.6f)};
    man->throwDistance = values.value("throwDistance", 30.0f);
    man->finalTargetOffset = values.value("finalTargetOffset", 2.0f);
    const size_t kinds = static_cast<size_t>(WeaponKinds::Count());
    // Both lists get one slot per weapon kind before the loop fills them by index, so slot i
    // belongs to row i of WeaponKinds.
    man->_props.assign(kinds, {});
    man->_weaponSpawnPoints.assign(kinds, {});
    for (size_t i = 0; i < kinds; ++i) {
        GameObject* prop = GameObject::Create("prop", &model->transform);
        prop->transform.SetLocalPosition({0.35f, 1.4f, 0.4f});
        prop->transform.SetLocalScale(glm::vec3(0.3f));
        prop->AddComponent<MeshRenderer>()->material.color = {0.2f, 0.2f, 0.2f, 1};
        // All props start hidden; they share one spot in the hand, so showing two at once would
        // overlap them.
        prop->SetActive(false);
        man->_props[i] = prop;
        GameObject* sp = GameObject::Create("spawnPoint", &manGo->transform);
        sp->transform.SetLocalPosition({0.35f, 1.5f, 0.8f});
        man->_weaponSpawnPoints[i] = sp;
    }
    man->_weaponParent = manGo;
    eol->_playerStickman = man;
    for (size_t i = 0; i < gm.weaponButtons.size(); ++i)
        if (Button* b = gm.weaponButtons[i].get()) {
            auto* hold = b->gameObject()->AddComponent<MarchButtonHold>();
            // Values count from 1, so the first button gives 1. An empty slot is skipped without
            // shifting the values of the buttons after it.
            hold->value = static_cast<int>(i) + 1;
            hold->stickman = man;
        }

    // Enemy layouts per pattern index.
    if (enemies.contains("levels") && enemies["levels"].is_array())
        for (auto& level : enemies["levels"]) {
            EOLEnemies e;
            // The name is built with the same prefix as in RegisterTemplates, so the group must be
            // a key under groups in the same file. A set without maxPercent reaches up to 100.
            for (auto& s : level) e.sets.push_back({s.value("maxPercent", 100.0f), "EnemyGroup_" + s.value("group", std::string())});
            // Raises the last limit so that no percentage is left without a set: limits of 30 and
            // 70 become 30 and 100. This relies on the sets being listed in rising order.
            if (!e.sets.empty() && e.sets.back().maxPercent < 100) e.sets.back().maxPercent = 100;
            // Added even when it has no sets, so a level's place in the list stays equal to its
            // pattern index.
            eol->levelWiseEnemySets.push_back(e);
        }

    // The march screen: steering hint, gem label and the unlock display.
    RectTransform* canvas = UI::CreateCanvas("EolCanvas", SortingOrder(ScreenSlot::March));
    Text* hint = UI::Create<Text>("swerveTutorial", canvas, {900, 120});
    hint->SetKey("march.swipe_to_steer");
    hint->gameObject()->SetActive(false);
    man->swerveTutorial = hint->gameObject();
    Text* gems = UI::Create<Text>("diamondText", canvas, {400, 100});
    gems->gameObject()->SetActive(false);
    man->diamondText = gems->gameObject();
    RectTransform* holder = UI::CreateElement("unlockHolder", canvas, {900, 700});
    // The next weapon's card: hidden in the city, small in a corner during
    // the march, in the middle at its end.
    holder->anchorMin = holder->anchorMax = {0.5f, 0.5f};
    holder->anchoredPosition = EolManager::kUnlockCornerPosition;
    // Scale zero hides the card in addition to the inactive flag set at the end, so activating it
    // is not enough: it must also be scaled up. At the corner scale of 0.3 it measures 270 by 210.
    holder->transform().SetLocalScale(glm::vec3(0));
    eol->unlockHolder = holder->gameObject();
    // The card's background lets touches through, so it does not block steering while it sits in
    // the corner.
    uibuild::Card("unlockCard", holder, {900, 700}, {0.1f, 0.12f, 0.26f, 0.94f}, {0.5f, 0.5f}, {0, 0}, 14)
        ->raycastTarget = false;
    uibuild::LabelKey("unlockTitle", holder, "march.next_weapon", {860, 110}, 72, {0.5f, 1}, {0, -70});
    // Same spot as the bars made in UnlockEntry. At 620 by 60 against 600 by 44 it leaves a rim of
    // 10 at the ends and 8 above and below, so move or resize both together.
    Image* track = uibuild::Panel("unlockTrack", holder, {620, 60}, {0, 0, 0, 0.45f}, {0.5f, 0.5f}, {0, -230});
    track->sprite = uibuild::kRounded;
    track->raycastTarget = false;
    if (values.contains("unlocks"))
        for (auto& u : values["unlocks"]) eol->unlockDataPerLevel.push_back(UnlockEntry(u, holder, "unlock"));
    // With no tutorialUnlock in the file an empty object is passed, and the entry is still built
    // from the defaults of UnlockEntry, so its references are set.
    eol->level0_unlockDataPerLevel = UnlockEntry(values.value("tutorialUnlock", json::object()), holder, "unlock0");
    Text* unlocked = uibuild::Label("weaponUnlockedText", holder, "", {900, 220}, 84, {0.5f, 1}, {0, 130});
    unlocked->color = {1, 0.8f, 0.18f, 1};
    unlocked->gameObject()->SetActive(false);
    eol->weaponUnlockedText = unlocked;
    eol->weaponModelHolder = UI::CreateElement("weaponModelHolder", holder, {300, 300})->gameObject();
    eol->weaponModelHolder->SetActive(false);
    const glm::vec4 green{0.22f, 0.8f, 0.35f, 1};
    Button* claim = uibuild::CardButtonKey("weaponClaimButton", holder, {520, 160}, green, "common.claim", {0.5f, 0},
                                           {0, -130}, 64, 0);
    claim->onClick.Add(eol, [eol] { eol->ClaimButtonClicked(); });
    claim->gameObject()->SetActive(false);
    eol->claimButton = claim->gameObject();
    // Has the same size and place as the plain claim button, so the two are alternatives and only
    // one should be active at a time.
    Button* rv =
        uibuild::VideoButtonKey("weaponRvButton", holder, {520, 160}, green, "common.claim", {0.5f, 0}, {0, -130});
    rv->onClick.Add(eol, [eol] { eol->WeaponClaimRVClicked(); });
    CoverWhileNoVideo(rv);
    rv->gameObject()->SetActive(false);
    eol->weaponRvButton = rv->gameObject();
    Button* no = uibuild::MakeButton("weaponNoThanksButton", holder, {420, 100}, {0, 0, 0, 0}, "", {0.5f, 0}, {0, -270});
    uibuild::LabelKey("weaponNoThanksLabel", uibuild::RectOf(no), "common.no_thanks", {420, 100}, 48, {0.5f, 0.5f},
                      {0, 0})
        ->color = {1, 1, 1, 0.7f};
    // Declining runs the same handler as the plain claim button, so a change to ClaimButtonClicked
    // affects both.
    no->onClick.Add(eol, [eol] { eol->ClaimButtonClicked(); });
    no->gameObject()->SetActive(false);
    eol->weaponNoThanksButton = no->gameObject();
    // Small in a corner during the march, so not modal; answered once its buttons show.
    UIScreen* unlockCard = MakeScreen(holder->gameObject(), ScreenSlot::March, false);
    // These are the object names given to the three buttons above; renaming a button means
    // changing its string here too.
    unlockCard->videoButton = "weaponRvButton";
    unlockCard->defaultButton = "weaponClaimButton";
    unlockCard->declineButton = "weaponNoThanksButton";
    holder->gameObject()->SetActive(false);
    return eol;
}

}  // namespace gp
