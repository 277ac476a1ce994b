#include "boss/BossReferences.h"

#include <map>

#include "boss/BossAnimator.h"
#include "boss/BossJson.h"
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

PrimitiveShape Shape(const json& j) {
    std::string s = j.contains("shape") && j["shape"].is_string() ? j["shape"].get<std::string>() : "box";
    if (s == "sphere") return PrimitiveShape::Sphere;
    if (s == "capsule") return PrimitiveShape::Capsule;
    if (s == "cylinder") return PrimitiveShape::Cylinder;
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
    std::string name = resource.substr(resource.find_last_of('/') + 1);
    GameObject* root = GameObject::Create(name, parent);
    std::map<std::string, GameObject*> byName;
    std::vector<Ref<GameObject>> bones;
    std::vector<Ref<Rigidbody>> bodies;
    std::vector<Ref<CharacterJoint>> joints;
    std::vector<Ref<ModelRenderer>> renderers;
    for (const json& b : j["bones"]) {
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) continue;
        std::string boneName = b["name"].get<std::string>();
        std::string parentName = b.contains("parent") && b["parent"].is_string() ? b["parent"].get<std::string>() : "";
        GameObject* up = byName.count(parentName) ? byName[parentName] : nullptr;
        GameObject* bone = GameObject::Create(boneName, up ? &up->transform : &root->transform);
        bone->transform.localPosition = Vec3(b, "offset", glm::vec3(0));
        glm::vec3 size = Vec3(b, "size", glm::vec3(0.3f));
        glm::vec3 centre = Vec3(b, "centre", glm::vec3(0));
        auto* model = bone->AddComponent<ModelRenderer>();
        model->parts.push_back({Shape(b), size, centre, glm::vec3(0), Colour(b, "color")});
        renderers.push_back(model);
        auto* box = bone->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetCenter(centre);
        auto* rb = bone->AddComponent<Rigidbody>();
        rb->SetMass(Value<float>(b, "mass", 5.0f));
        rb->SetIsKinematic(true);
        if (up) {
            auto* joint = bone->AddComponent<CharacterJoint>();
            joint->connectedBody = up->GetComponent<Rigidbody>();
            joint->SetEnabled(false);
            joints.push_back(joint);
        }
        byName[boneName] = bone;
        bones.push_back(bone);
        bodies.push_back(rb);
    }
    const json noRefs = json::object();
    const bool hasRefs = j.contains("bossReferences") && j["bossReferences"].is_object();
    const json& r = hasRefs ? j["bossReferences"] : noRefs;
    std::vector<Transform*> rig;
    for (auto& b : bones) rig.push_back(&b->transform);
    Animator* animator = AddBossAnimator(*root, rig, Value<float>(r, "landingDelay", 1.0f));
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
    refs->rotationDuringAttack = Vec3(r, "rotationDuringAttack", refs->rotationDuringAttack);
    refs->_bossAnimator = animator;
    refs->_bones = bones;
    refs->_bossRbs = bodies;
    refs->_joints = joints;
    refs->_renderers = renderers;
    if (r.contains("props") && r["props"].is_array())
        for (const json& p : r["props"])
            if (p.is_string() && byName.count(p.get<std::string>())) refs->props.push_back(byName[p.get<std::string>()]);
    GameObject* fx = GameObject::Create("killFX", &root->transform);
    fx->SetActive(false);
    refs->killFX = fx;
    return root;
}

}  // namespace gp
