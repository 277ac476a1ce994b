/*
 * Maps template names to builder functions and runs them to create object trees.
 */
#include "platform/scene/Prefabs.h"

#include <map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gp {
namespace {
// A function-local static is built on first use, so Register also works from static initialisers
// in other files.
std::map<std::string, Prefabs::Builder>& Registry() {
    static std::map<std::string, Prefabs::Builder> r;
    return r;
}
}  // namespace

// Registering a name again replaces its builder.
void Prefabs::Register(const std::string& name, Builder builder) { Registry()[name] = std::move(builder); }

bool Prefabs::Exists(const std::string& name) { return Registry().count(name) > 0; }

GameObject* Prefabs::Instantiate(const std::string& name, Transform* parent) {
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        Log::Error("Unknown template '" + name + "'");
        return nullptr;
    }
    Engine::ConstructionScope scope;  // fields are set before Awake runs
    GameObject* go = it->second(parent);
    if (go) go->name = name + "(Clone)";
    return go;
}

GameObject* Prefabs::Instantiate(const std::string& name, const glm::vec3& position, const glm::quat& rotation,
                                 Transform* parent) {
    // This scope outlives the one inside the nested call, so the position and rotation are also
    // set before construction ends.
    Engine::ConstructionScope scope;
    GameObject* go = Instantiate(name, parent);
    if (go) {
        go->transform.SetPosition(position);
        go->transform.SetRotation(rotation);
    }
    return go;
}

}  // namespace gp
