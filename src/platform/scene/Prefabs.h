#pragma once
// Templates ("prefabs") are C++ builder functions that create an object tree.
// Instances are named after the template followed by "(Clone)".
#include <functional>
#include <string>

#include "platform/core/GameObject.h"

namespace gp {

class Prefabs {
public:
    // The builder creates the root (under `parent` when given) and returns it.
    using Builder = std::function<GameObject*(Transform* parent)>;
    static void Register(const std::string& name, Builder builder);
    static bool Exists(const std::string& name);
    // Null (and one log line) when the template is unknown.
    static GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
    static GameObject* Instantiate(const std::string& name, const glm::vec3& position, const glm::quat& rotation,
                                   Transform* parent = nullptr);
};

}  // namespace gp
