#pragma once
// Draws every active root canvas (lowest sorting order first, so higher
// ones land on top), its elements in hierarchy order: images as rounded
// rectangles or simple procedural icons named by their sprite, filled
// images cut horizontally, vertically or radially, pressed-button tints and
// group alpha; labels go through an ITextDrawer.
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/GlApi.h"
#include "platform/render/GlProgram.h"
#include "platform/ui/RectTransform.h"

namespace gp {

class ModelIconAtlas;

class Canvas;
class GameObject;
class Graphic;
class ITextDrawer;
struct RenderStats;

enum class UiShape { RoundedRect = 0, Circle = 1, Star = 2, Diamond = 3, Icon = 4 };

// Which procedural icon stands in for a sprite name ("coin", "star_full",
// "gem"…); an empty or unknown name is a rounded rectangle.
// "icon_*" names are pictograms drawn by code (restart, video, settings,
// shop, lock, key, chest, gem, coin, zoom, close, size, time, power, next,
// previous, timer, magnet, speed, wheel, calendar, levels, hand, check,
// heart); "icon_NAME_outline" is the same pictogram grown, to draw behind it
// as an outline.
UiShape ShapeForSprite(const std::string& sprite);
// The pictogram's index for an "icon_*" name; -1 for an unknown one, which
// draws as a plain disc.
int IconForSprite(const std::string& sprite);

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Init();
    // Where "model:NAME" sprites find their pictures; none draws them blank.
    void SetModelIcons(ModelIconAtlas* icons) { _icons = icons; }
    void Render(int width, int height, ITextDrawer* text, RenderStats& stats);

private:
    struct UiVertex {
        glm::vec2 position;  // pixels
        glm::vec2 local;     // pixels from the element's centre, unturned
        glm::vec2 half;      // half size in pixels
        glm::vec4 color;
        glm::vec4 shape;     // corner radius px, shape id
        glm::vec4 fill;      // radial fill: pivot (normalised), start angle, signed sweep (10: none)
        glm::vec4 clip;      // min x, min y, max x, max y in pixels
    };
    struct Frame {
        float scale = 1.0f;  // pixels per canvas unit
        glm::vec4 clip;
        ITextDrawer* text = nullptr;
        RenderStats* stats = nullptr;
    };
    void Walk(GameObject* go, const RectTransform::Resolved& parent, Frame& f);
    void DrawGraphic(Graphic* g, const RectTransform::Resolved& r, Frame& f);
    void Flush(RenderStats& stats);

    GlProgram _program;
    GLuint _vao = 0, _vbo = 0;
    int _width = 1, _height = 1;
    std::vector<UiVertex> _verts;
    std::vector<std::pair<const Graphic*, glm::vec4>> _tints;  // this frame's button tints
    ModelIconAtlas* _icons = nullptr;
    bool _ready = false;
};

}  // namespace gp
