#pragma once
// The level's colours: the ground material and sky chosen for the level
// (LevelManager::groundMaterial, EnvironmentHandler::skyMaterial and
// fogColor) mapped to the palette of assets/scene/looks.json, copied every
// frame onto the ground surfaces, the camera's background and the fog.
// Only what is drawn changes; headless runs behave the same with or without it.
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"

namespace gp {

class Camera;
class MeshRenderer;

struct LookPalette {
    std::map<std::string, glm::vec4> ground, sky;
    glm::vec4 defaultGround{0.62f, 0.69f, 0.78f, 1.0f};
    glm::vec4 defaultSky{0.56f, 0.84f, 1.0f, 1.0f};
    glm::vec4 border{1.0f};
    float outskirtsShade = 0.82f;  // the ground beyond the play area, darker by this factor
    float fogStart = 4.0f, fogEnd = 11.0f;
    glm::vec3 lightDirection{-0.35f, -1.0f, 0.45f};
    glm::vec3 lightColor{0.62f, 0.6f, 0.55f};
    glm::vec3 ambientColor{0.62f, 0.64f, 0.72f};

    // Bad values are logged (naming `file`) and keep their defaults.
    static LookPalette Parse(const nlohmann::json& doc, const std::string& file);
    // assets/scene/looks.json; the defaults when it is missing.
    static LookPalette Load();
    // An unknown or empty name gives the default.
    glm::vec4 GroundColor(const std::string& material) const;
    glm::vec4 SkyColor(const std::string& material) const;
};

class LevelLook : public Component {
public:
    LookPalette palette;
    std::vector<Ref<MeshRenderer>> surfaces;   // the play area's ground
    std::vector<Ref<MeshRenderer>> outskirts;  // the ground around it
    std::vector<Ref<MeshRenderer>> borders;
    Ref<Camera> camera;

    void LateUpdate() override;
};

}  // namespace gp
