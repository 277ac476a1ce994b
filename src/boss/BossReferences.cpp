/*
 * Builds a giant from his JSON model file in two ways: as live objects for the battle, or as a
 * flat list of shapes for a picture. Both take colours from the same palette and walk the bone
 * list once, in file order, so a parent must be listed before its children. The live build gives
 * each bone a renderer, a collider and a kinematic body, then adds the animator and the look to
 * the root. The battle settings are attached last, and only if the file has them.
 */
#include "boss/BossReferences.h"

#include <algorithm>
#include <map>

#include "boss/BossAnimator.h"
#include "boss/BossJson.h"
#include "boss/BossLook.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ModelRenderer.h"

namespace gp {

namespace {
using nlohmann::json;
using namespace bossjson;

// A key that is absent or not a string keeps the fallback, so a model file names only the colours
// it changes.
glm::vec4 ColourOr(const json& j, const char* key, glm::vec4 fallback) {
    return j.contains(key) && j[key].is_string() ? Colour(j, key) : fallback;
}

// The outfit: the bones' own colours (head and arms skin, spine shirt, hips
// trousers), then whatever the file's "look" names.
BossPalette ReadPalette(const json& j) {
    BossPalette p;
    // Indexing a const json needs the key to exist; both callers have checked that "bones" is an
    // array before they get here.
    for (const json& b : j["bones"]) {
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) continue;
        const std::string n = b["name"].get<std::string>();
        if (n == "Head") p.skin = ColourOr(b, "color", p.skin);
        if (n == "Spine") p.shirt = ColourOr(b, "color", p.shirt);
        if (n == "Hips") p.trousers = ColourOr(b, "color", p.trousers);
    }
    if (!j.contains("look") || !j["look"].is_object()) return p;
    // Read after the bones so that it wins: a "shirt" here replaces the colour taken from the
    // Spine bone.
    const json& l = j["look"];
    p.skin = ColourOr(l, "skin", p.skin);
    p.shirt = ColourOr(l, "shirt", p.shirt);
    p.trousers = ColourOr(l, "trousers", p.trousers);
    p.boots = ColourOr(l, "boots", p.boots);
    p.hair = ColourOr(l, "hair", p.hair);
    p.belt = ColourOr(l, "belt", p.belt);
    p.sleeves = Value<bool>(l, "sleeves", p.sleeves);
    // A number outside the known styles is pulled to the nearest one, so 7 becomes 2.
    p.hairStyle = std::clamp(Value<int>(l, "hairStyle", p.hairStyle), 0, 2);
    return p;
}

PrimitiveShape Shape(const json& j) {
    std::string s = j.contains("shape") && j["shape"].is_string() ? j["shape"].get<std::string>() : "box";
    if (s == "sphere") return PrimitiveShape::Sphere;
    if (s == "capsule") return PrimitiveShape::Capsule;
    if (s == "cylinder") return PrimitiveShape::Cylinder;
    // An unknown shape name is drawn as a box, the same as no name at all.
    return PrimitiveShape::Box;
}
}  // namespace

GameObject* LoadBossModel(const std::string& resource, Transform* parent) {
    auto file = Assets::ReadJson("models/" + resource + ".json");
    if (!file) return nullptr;  // ReadJson has named the file
    const json& j = *file;
    if (!j.is_object() || !j.contains("bones") || !j["bones"].is_array() || j["bones"].empty()) {
        Log::Error("Boss model " + Assets::PathOf("models/" + resource + ".json") + " has no \"bones\" list");
        return nullptr;
    }
    // Keeps what follows the last slash. Without a slash, find_last_of gives npos, and npos + 1
    // wraps to 0, which keeps the whole string.
    std::string name = resource.substr(resource.find_last_of('/') + 1);
    GameObject* root = GameObject::Create(name, parent);
    std::map<std::string, GameObject*> byName;
    std::vector<Ref<GameObject>> bones;
    std::vector<Ref<Rigidbody>> bodies;
    std::vector<Ref<CharacterJoint>> joints;
    std::vector<Ref<ModelRenderer>> renderers;
    const BossPalette palette = ReadPalette(j);
    std::vector<BossLook::Bone> looks;
    for (const json& b : j["bones"]) {
        // An entry without a usable name is skipped, while the rest of the model is still built.
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) continue;
        std::string boneName = b["name"].get<std::string>();
        std::string parentName = b.contains("parent") && b["parent"].is_string() ? b["parent"].get<std::string>() : "";
        // Only bones already built can be found. One whose parent is unknown or listed later hangs
        // from the root and gets no joint.
        GameObject* up = byName.count(parentName) ? byName[parentName] : nullptr;
        GameObject* bone = GameObject::Create(boneName, up ? &up->transform : &root->transform);
        bone->transform.SetLocalPosition(Vec3(b, "offset", glm::vec3(0)));
        glm::vec3 size = Vec3(b, "size", glm::vec3(0.3f));
        glm::vec3 centre = Vec3(b, "centre", glm::vec3(0));
        auto* model = bone->AddComponent<ModelRenderer>();
        // The collider keeps the file's box; what is drawn is fitted around it.
        if (BossBody::Knows(boneName))
            model->parts = BossBody::BoneParts(boneName, size, centre, palette);
        else
            model->parts.push_back({Shape(b), size, centre, glm::vec3(0), Colour(b, "color")});
        renderers.push_back(model);
        looks.push_back({model, boneName, size, centre});
        auto* box = bone->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetCenter(centre);
        auto* rb = bone->AddComponent<Rigidbody>();
        rb->SetMass(Value<float>(b, "mass", 5.0f));
        // Kinematic bodies follow the animated bones instead of falling under gravity.
        rb->SetIsKinematic(true);
        if (up) {
            auto* joint = bone->AddComponent<CharacterJoint>();
            // The parent's body is sure to exist, because each bone gets its Rigidbody before it
            // enters byName.
            joint->connectedBody = up->GetComponent<Rigidbody>();
            joint->SetEnabled(false);
            // Bones without a parent add nothing here, so this list can be shorter than the bone
            // list and must not be indexed alongside it.
            joints.push_back(joint);
        }
        // If two bones share a name, both objects stay, but later children and props attach to the
        // second.
        byName[boneName] = bone;
        bones.push_back(bone);
        bodies.push_back(rb);
    }
    // Stands in for absent settings so that the landing delay below can be read either way. It is
    // a named local because `r` refers to it for the rest of the function.
    const json noRefs = json::object();
    const bool hasRefs = j.contains("bossReferences") && j["bossReferences"].is_object();
    const json& r = hasRefs ? j["bossReferences"] : noRefs;
    std::vector<Transform*> rig;
    for (auto& b : bones) rig.push_back(&b->transform);
    // The animator is needed even without battle settings, so its delay is read here and again for
    // the component below; keep the two defaults equal.
    Animator* animator = AddBossAnimator(*root, rig, Value<float>(r, "landingDelay", 1.0f));
    auto* look = root->AddComponent<BossLook>();
    look->palette = palette;
    // The list is moved out, so `looks` must not be used after this.
    look->bones = std::move(looks);
    look->animator = animator;
    if (!hasRefs) return root;

    auto* refs = root->AddComponent<BossReferences>();
    refs->canPlayHitAnim = Value<bool>(r, "canPlayHitAnim", true);
    refs->canShakeScreen = Value<bool>(r, "canShakeScreen", true);
    refs->shakeWithKillVFX = Value<bool>(r, "shakeWithKillVFX", false);
    refs->damageGlowWithKillVFX = Value<bool>(r, "damageGlowWithKillVFX", false);
    refs->_animIndex = Value<int>(r, "animIndex", 0);
    refs->canTriggerMaskedIdle = Value<bool>(r, "canTriggerMaskedIdle", false);
    refs->maskedIdleDelay = Value<float>(r, "maskedIdleDelay", 0.0f);
    refs->landingDelay = Value<float>(r, "landingDelay", 1.0f);
    refs->killDelay = Value<float>(r, "killDelay", 0.5f);
    refs->delayToIdle = Value<float>(r, "delayToIdle", -1.0f);
    // The fallback is the field's own initial value, so the default turn is written in one place,
    // the header.
    refs->rotationDuringAttack = Vec3(r, "rotationDuringAttack", refs->rotationDuringAttack);
    refs->_bossAnimator = animator;
    refs->_bones = bones;
    refs->_bossRbs = bodies;
    refs->_joints = joints;
    refs->_renderers = renderers;
    // Props are named by bone; entries that are not strings or match no bone are dropped without a
    // log line.
    if (r.contains("props") && r["props"].is_array())
        for (const json& p : r["props"])
            if (p.is_string() && byName.count(p.get<std::string>())) refs->props.push_back(byName[p.get<std::string>()]);
    // Starts as an empty, inactive child of the root, so it is there to be switched on but shows
    // nothing yet.
    GameObject* fx = GameObject::Create("killFX", &root->transform);
    fx->SetActive(false);
    refs->killFX = fx;
    return root;
}

std::vector<PrimitivePart> BossPictureParts(const std::string& resource) {
    std::vector<PrimitivePart> out;
    auto file = Assets::ReadJson("models/" + resource + ".json");
    // The same conditions as in LoadBossModel, but a missing list gives an empty picture without a
    // log line.
    if (!file || !file->is_object() || !file->contains("bones") || !(*file)["bones"].is_array()) return out;
    const json& j = *file;
    const BossPalette palette = ReadPalette(j);
    std::map<std::string, glm::vec3> joints;
    for (const json& b : j["bones"]) {
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) continue;
        const std::string name = b["name"].get<std::string>();
        const std::string parent = String(b, "parent", "");
        const auto up = joints.find(parent);
        // Offsets add up along the chain: hips at height 1, a spine 0.5 above and a head 0.4 above
        // that put the head's joint at 1.9. Plain sums are enough because the bones stand
        // unrotated. An unknown parent counts from the origin.
        const glm::vec3 joint = (up == joints.end() ? glm::vec3(0) : up->second) + Vec3(b, "offset", glm::vec3(0));
        joints[name] = joint;
        const glm::vec3 size = Vec3(b, "size", glm::vec3(0.3f)), centre = Vec3(b, "centre", glm::vec3(0));
        std::vector<PrimitivePart> parts;
        // No BossLook exists here to choose a mood, so the face is fixed: angry, with open eyes.
        if (name == "Head")
            parts = BossBody::HeadParts(size, centre, palette, BossMood::Angry, false);
        else if (BossBody::Knows(name))
            parts = BossBody::BoneParts(name, size, centre, palette);
        else
            parts.push_back({Shape(b), size, centre, glm::vec3(0), Colour(b, "color")});
        for (PrimitivePart& p : parts) {
            // Parts come in their bone's own frame; adding the joint moves them into the model's.
            p.offset += joint;
            out.push_back(p);
        }
    }
    return out;
}

}  // namespace gp
