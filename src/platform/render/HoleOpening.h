#pragma once
// An opening in the ground centred on the object's position (its height is
// the ground's), of `radius` world units. The renderer cuts it out of every
// ground material (Material::cutByHoles), lines it with a dark shaft and a
// rim ring; what is below the ground shows only through the opening.
// The game moves the object and sets the radius each frame.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace gp {

// A swallowed item's look, kept for the moment it takes to vanish: the
// renderer tips it over the edge, sinks it into the dark and pops a few
// sparks at the rim. Only the picture lingers; the item itself is gone.
struct SinkingLook {
    struct Part {
        uint32_t mesh = 0;  // MeshLibrary id
        Material material;
        glm::mat4 world{1.0f};
    };
    std::vector<Part> parts;
    glm::vec3 centre{0.0f};  // of the item's parts when it fell
    float size = 0.0f;       // radius of the item's bounds
    double startTime = 0.0;
};

class HoleOpening : public Component {
public:
    static constexpr float kSinkSeconds = 0.45f;

    float radius = 1.0f;
    glm::vec4 rimColor{0.95f, 0.95f, 1.0f, 1.0f};
    float rimWidth = 0.12f;  // fraction of the radius
    glm::vec4 shaftColor{0.03f, 0.03f, 0.06f, 1.0f};
    float shaftDepth = 8.0f;  // world units

    // What a skin's fill colour becomes where the hole is drawn: the void
    // keeps only a hint of the fill's hue and stays dark whatever the fill (a
    // pale or white one too); the walls carry the colour at a mid tone from
    // the lip down into that dark.
    static glm::vec3 VoidColour(glm::vec3 fill);
    static glm::vec3 WallColour(glm::vec3 fill);

    static const std::vector<HoleOpening*>& All();
    // Counted by the scene renderers that are up; headless runs have none
    // and keep no looks.
    static void RendererUp(bool up);
    static bool Drawn();

    // Keeps what `item` looks like now, to be drawn sinking into this hole.
    // Does nothing headless.
    void Swallow(const GameObject& item);
    const std::vector<SinkingLook>& sinking() const { return _sinking; }

    ~HoleOpening() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<SinkingLook> _sinking;
};

}  // namespace gp
