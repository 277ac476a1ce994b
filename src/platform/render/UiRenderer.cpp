/*
 * Draws the UI of the active root canvases as batched quads whose shapes are computed in the
 * fragment shader. Render sets the GL state and goes through the canvases from bottom to top; Walk
 * descends each tree, resolving rectangles, narrowing the clip and collecting tints. DrawGraphic
 * then either appends six vertices to _verts or passes a label to the text drawer. Flush sends the
 * collected vertices in one draw call, and it has to run before each label so that the painting
 * order holds. Init must have succeeded first, otherwise Render returns at once.
 */
#include "platform/render/UiRenderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <glm/gtc/constants.hpp>
#include <iterator>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/ModelIconAtlas.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/TextDrawer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace gp {

namespace {

// Positions arrive in pixels with the origin at the bottom left and are mapped to -1..1, so x =
// 960 on a 1920-wide screen lands at 0. The flat outputs carry the same value at all the corners
// of a quad; vLocal is interpolated, which gives each fragment its own place in the shape.
const char* kUiVs = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec4 aFill;
layout(location = 6) in vec4 aClip;
uniform vec2 uScreen;
out vec2 vLocal;
flat out vec2 vHalf;
out vec4 vColor;
flat out vec4 vShape;
flat out vec4 vFill;
flat out vec4 vClip;
void main() {
    vLocal = aLocal;
    vHalf = aHalf;
    vColor = aColor;
    vShape = aShape;
    vFill = aFill;
    vClip = aClip;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Each shape yields d, a signed distance in pixels that is negative inside, and coverage is 0.5 -
// d clamped to 0..1: an edge fades over one pixel, with d = 0 giving half. vShape.y picks the
// shape, vShape.x is the corner radius or, for an icon, its growth, and vShape.z is the icon id or
// atlas cell. vFill holds a radial fill's pivot, start and sweep; a sweep of 7 or more, beyond a
// full turn of 6.28, switches the fill off. The atlas branch returns early, so it has neither edge
// fading nor radial fill.
const char* kUiFs = R"(
in vec2 vLocal;
flat in vec2 vHalf;
in vec4 vColor;
flat in vec4 vShape;
flat in vec4 vFill;
flat in vec4 vClip;
uniform sampler2D uAtlas;
uniform float uAtlasColumns;
out vec4 fragColor;

float RoundBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

// Five-pointed star of outer radius r; rf sets how deep the notches go.
float Star(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

float Ring(vec2 p, float r, float w) { return abs(length(p) - r) - w; }
float Segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    return length(pa - ba * clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0));
}
float Box(vec2 p, vec2 c, vec2 b) { return RoundBox(p - c, b, 0.0); }
float Triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    vec2 e0 = b - a, e1 = c - b, e2 = a - c, v0 = p - a, v1 = p - b, v2 = p - c;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}

// The game's pictograms, in a -1..1 square; distances in the same units.
float Icon(int id, vec2 p) {
    if (id == 0) {  // restart: an open ring with an arrowhead at its end
        float a = atan(p.y, p.x);
        float ring = Ring(p, 0.6, 0.13);
        ring = max(ring, -(abs(a - 0.95) - 0.45));
        return min(ring, Triangle(p, vec2(0.18, 0.9), vec2(0.62, 0.18), vec2(0.95, 0.78)));
    }
    if (id == 1) {  // video: a camera body and its lens
        float body = RoundBox(p - vec2(-0.2, 0.0), vec2(0.6, 0.45), 0.14);
        return min(body, Triangle(p, vec2(0.35, 0.0), vec2(0.9, 0.42), vec2(0.9, -0.42)));
    }
    if (id == 2) {  // settings: a gear with eight teeth and a hub hole
        float a = atan(p.y, p.x);
        float sector = 6.28318530718 / 8.0;
        float ra = mod(a + sector * 0.5, sector) - sector * 0.5;
        vec2 q = length(p) * vec2(cos(ra), sin(ra));
        float gear = min(length(p) - 0.62, Box(q, vec2(0.72, 0.0), vec2(0.2, 0.15)));
        return max(gear, -(length(p) - 0.26));
    }
    if (id == 3) {  // shop: a bag with a handle
        float bag = RoundBox(p - vec2(0.0, -0.25), vec2(0.68, 0.6), 0.14);
        float handle = max(Ring(p - vec2(0.0, 0.35), 0.32, 0.09), -(p.y - 0.35));
        return min(bag, handle);
    }
    if (id == 4) {  // lock: body, shackle and keyhole
        float body = RoundBox(p - vec2(0.0, -0.32), vec2(0.62, 0.48), 0.12);
        float shackle = max(Ring(p - vec2(0.0, 0.16), 0.36, 0.11), -(p.y - 0.16));
        float hole = min(length(p - vec2(0.0, -0.25)) - 0.12, Box(p, vec2(0.0, -0.45), vec2(0.05, 0.16)));
        return max(min(body, shackle), -hole);
    }
    if (id == 5) {  // key: bow, shaft and two teeth
        float bow = Ring(p - vec2(-0.5, 0.0), 0.3, 0.12);
        float shaft = Box(p, vec2(0.22, 0.0), vec2(0.48, 0.09));
        float teeth = min(Box(p, vec2(0.52, -0.18), vec2(0.07, 0.14)), Box(p, vec2(0.78, -0.2), vec2(0.08, 0.16)));
        return min(bow, min(shaft, teeth));
    }
    if (id == 6) {  // chest: a box whose lid shows, with a clasp
        float box = RoundBox(p - vec2(0.0, -0.08), vec2(0.85, 0.62), 0.16);
        float seam = abs(p.y - 0.12) - 0.045;
        float clasp = RoundBox(p - vec2(0.0, 0.05), vec2(0.14, 0.2), 0.05);
        return max(box, -max(seam, -(clasp - 0.06)));
    }
    if (id == 7) {  // gem: a cut stone with its facets
        float outline = max(max(Box(p, vec2(0.0, 0.22), vec2(0.85, 0.3)),
                                dot(vec2(abs(p.x), p.y) - vec2(0.58, 0.52), normalize(vec2(0.9, 0.6)))),
                            dot(vec2(abs(p.x), p.y) - vec2(0.85, -0.08), normalize(vec2(0.55, -0.6))));
        outline = max(outline, p.y - 0.52);
        float table = abs(p.y - 0.22) - 0.035;
        float facet = abs(dot(vec2(abs(p.x), p.y) - vec2(0.3, 0.22), normalize(vec2(0.9, -0.55)))) - 0.03;
        return max(outline, -min(table, max(facet, p.y - 0.22)));
    }
    if (id == 8) {  // coin: a disc with a rim groove and a raised bar
        float groove = Ring(p, 0.68, 0.045);
        float bar = RoundBox(p, vec2(0.1, 0.34), 0.08);
        return max(length(p) - 0.9, -min(groove, bar));
    }
    if (id == 9) {  // zoom: a magnifier
        float lens = Ring(p - vec2(-0.18, 0.18), 0.45, 0.12);
        vec2 q = p - vec2(0.45, -0.45);
        float handle = RoundBox(vec2(q.x + q.y, q.x - q.y) * 0.7071, vec2(0.12, 0.32), 0.08);
        return min(lens, handle);
    }
    if (id == 10) {  // close: a cross of two rounded bars
        vec2 q = vec2(p.x + p.y, p.x - p.y) * 0.7071;
        return min(RoundBox(q, vec2(0.78, 0.15), 0.12), RoundBox(q, vec2(0.15, 0.78), 0.12));
    }
    if (id == 11) {  // size: an opening with arrows pushing outward
        vec2 q = abs(p);
        return min(Ring(p, 0.34, 0.11), Triangle(q, vec2(0.95, 0.95), vec2(0.42, 0.86), vec2(0.86, 0.42)));
    }
    if (id == 12) {  // time: a stopwatch
        vec2 c = vec2(0.0, -0.12);
        float watch = Ring(p - c, 0.62, 0.1);
        float hands = min(Box(p, c + vec2(0.0, 0.2), vec2(0.065, 0.26)), Box(p, c + vec2(0.15, 0.0), vec2(0.2, 0.065)));
        float crown = min(Box(p, vec2(0.0, 0.78), vec2(0.18, 0.09)), Box(p, vec2(0.0, 0.62), vec2(0.07, 0.1)));
        return min(watch, min(hands, crown));
    }
    if (id == 13) {  // power: a lightning bolt
        return min(Triangle(p, vec2(0.32, 0.95), vec2(-0.52, -0.12), vec2(0.14, -0.12)),
                   Triangle(p, vec2(-0.32, -0.95), vec2(0.52, 0.12), vec2(-0.14, 0.12)));
    }
    if (id == 14 || id == 15) {  // next / previous: a chevron
        vec2 q = vec2(id == 14 ? p.x : -p.x, abs(p.y));
        vec2 a = vec2(-0.28, 0.7), b = vec2(0.34, 0.0);
        vec2 pa = q - a, ba = b - a;
        float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
        return length(pa - ba * h) - 0.2;
    }
    if (id == 16) {  // timer: a stopwatch with its crown and one hand
        vec2 c = p - vec2(0.0, -0.12);
        float watch = min(Ring(c, 0.66, 0.12), min(Box(p, vec2(0.0, 0.8), vec2(0.16, 0.09)),
                                                   Box(p, vec2(0.0, 0.63), vec2(0.06, 0.1))));
        float hand = min(Segment(c, vec2(0.0), vec2(0.24, 0.3)) - 0.08, length(c) - 0.11);
        return min(watch, hand);
    }
    if (id == 17) {  // magnet: a horseshoe, poles down, the tips cut off
        float arc = max(Ring(p - vec2(0.0, 0.1), 0.45, 0.2), -(p.y - 0.1));
        float legs = Box(vec2(abs(p.x), p.y), vec2(0.45, -0.3), vec2(0.2, 0.4));
        return max(min(arc, legs), -(abs(p.y + 0.42) - 0.05));
    }
    if (id == 18) {  // speed: a lightning bolt
        return min(Triangle(p, vec2(0.28, 0.95), vec2(-0.5, -0.12), vec2(0.14, -0.12)),
                   Triangle(p, vec2(-0.14, 0.12), vec2(0.5, 0.12), vec2(-0.28, -0.95)));
    }
    if (id == 19) {  // wheel: rim, eight spokes, hub and the pointer on top
        float a = atan(p.y, p.x);
        float sector = 6.28318530718 / 8.0;
        float ra = mod(a + sector * 0.5, sector) - sector * 0.5;
        vec2 q = length(p) * vec2(cos(ra), sin(ra));
        float wheel = min(Ring(p - vec2(0.0, -0.08), 0.78, 0.08), Box(q, vec2(0.4, 0.0), vec2(0.38, 0.045)));
        wheel = min(wheel, length(p) - 0.16);
        return min(wheel, Triangle(p, vec2(-0.2, 1.0), vec2(0.2, 1.0), vec2(0.0, 0.66)));
    }
    if (id == 20) {  // calendar: a page with its header, rings and day cells
        float page = RoundBox(p - vec2(0.0, -0.1), vec2(0.8, 0.72), 0.14);
        float band = abs(p.y - 0.3) - 0.05;
        vec2 q = p - vec2(clamp(floor(p.x / 0.42 + 0.5), -1.0, 1.0) * 0.42, p.y < -0.24 ? -0.42 : -0.06);
        float cells = Box(q, vec2(0.0), vec2(0.12, 0.1));
        float rings = Box(vec2(abs(p.x), p.y), vec2(0.4, 0.7), vec2(0.07, 0.18));
        return min(max(page, -min(band, cells)), rings);
    }
    if (id == 21) {  // levels: three rising steps and a star above the first
        float steps = min(Box(p, vec2(-0.58, -0.62), vec2(0.22, 0.28)),
                          min(Box(p, vec2(0.0, -0.44), vec2(0.22, 0.46)), Box(p, vec2(0.58, -0.26), vec2(0.22, 0.64))));
        return min(steps, Star(p - vec2(-0.5, 0.3), 0.4, 0.45));
    }
    if (id == 22) {  // hand: cuff, round palm, curled knuckles, thumb, index finger pointing down
        float palm = RoundBox(p - vec2(0.12, 0.22), vec2(0.44, 0.36), 0.3);
        float knuckles = min(length(p - vec2(0.08, -0.12)) - 0.15,
                             min(length(p - vec2(0.34, -0.1)) - 0.14, length(p - vec2(0.54, 0.0)) - 0.12));
        float finger = RoundBox(p - vec2(-0.2, -0.42), vec2(0.14, 0.5), 0.14);
        float thumb = Segment(p, vec2(-0.26, 0.12), vec2(-0.62, 0.4)) - 0.13;
        float cuff = RoundBox(p - vec2(0.14, 0.84), vec2(0.42, 0.12), 0.05);
        return min(min(min(palm, knuckles), min(finger, thumb)), cuff);
    }
    if (id == 23) {  // check mark
        return min(Segment(p, vec2(-0.62, 0.02), vec2(-0.18, -0.46)), Segment(p, vec2(-0.18, -0.46), vec2(0.66, 0.5))) -
               0.16;
    }
    if (id == 24) {  // heart
        vec2 q = vec2(abs(p.x) / 1.5, p.y / 1.5 + 0.58);
        float d;
        if (q.y + q.x > 1.0) d = length(q - vec2(0.25, 0.75)) - 0.35355339;
        else d = sqrt(min(dot(q - vec2(0.0, 1.0), q - vec2(0.0, 1.0)),
                          dot(q - 0.5 * max(q.x + q.y, 0.0), q - 0.5 * max(q.x + q.y, 0.0)))) * sign(q.x - q.y);
        return d * 1.5;
    }
    return length(p) - 0.9;
}

void main() {
    if (gl_FragCoord.x < vClip.x || gl_FragCoord.y < vClip.y || gl_FragCoord.x > vClip.z || gl_FragCoord.y > vClip.w)
        discard;
    float k = min(vHalf.x, vHalf.y);
    float d;
    int shape = int(vShape.y + 0.5);
    if (shape == 5) {  // a model's picture from the atlas, its cell in vShape.z
        float inset = 0.5 / 128.0;
        vec2 uv = clamp(vLocal / max(vHalf, vec2(1e-3)) * 0.5 + 0.5, inset, 1.0 - inset);
        vec2 origin = vec2(mod(vShape.z, uAtlasColumns), floor(vShape.z / uAtlasColumns));
        vec4 t = texture(uAtlas, (origin + uv) / uAtlasColumns);
        fragColor = vec4(t.rgb * vColor.rgb, t.a * vColor.a);
        return;
    }
    if (shape == 1) d = (length(vLocal / max(vHalf, vec2(1e-3))) - 1.0) * k;
    else if (shape == 2) d = Star(vLocal, k, 0.45);
    else if (shape == 3) d = (abs(vLocal.x) / max(vHalf.x, 1e-3) + abs(vLocal.y) / max(vHalf.y, 1e-3) - 1.0) * k * 0.7;
    else if (shape == 4) d = (Icon(int(vShape.z + 0.5), vLocal / max(k, 1e-3)) - vShape.x) * k;
    else d = RoundBox(vLocal, vHalf, min(vShape.x, k));
    float a = clamp(0.5 - d, 0.0, 1.0);
    if (abs(vFill.w) < 7.0) {
        vec2 v = vLocal / max(vHalf, vec2(1e-3)) - vFill.xy;
        float ang = atan(v.y, v.x) - vFill.z;
        if (vFill.w < 0.0) ang = -ang;
        ang = mod(ang, 6.28318530718);
        if (ang > abs(vFill.w)) discard;
    }
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

bool Has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

constexpr const char* kOutlineSuffix = "_outline";
// The strict comparison means a name that is nothing but the suffix does not count, so cutting the
// suffix off always leaves at least one character.
bool IconOutlined(const std::string& s) {
    const size_t n = std::strlen(kOutlineSuffix);
    return s.size() > n && s.compare(s.size() - n, n, kOutlineSuffix) == 0;
}

// The third component of 1 lets the matrix's translation take effect.
glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1.0f)); }

// Boxes are min x, min y, max x, max y. Disjoint boxes give a minimum above the maximum, such as
// 150 and 100, and the shader then discards every pixel, because each x is either below 150 or
// above 100.
glm::vec4 Intersect(glm::vec4 a, glm::vec4 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

// Pivot (in the element's -1..1 frame), start angle and sweep of a radial fill.
glm::vec4 RadialFill(const Image& img) {
    float amount = img.fillAmount();
    // The shader negates the angle when the sweep is negative, so a clockwise fill is a negative
    // sweep from the same kind of start angle.
    float sign = img.fillClockwise ? -1.0f : 1.0f;
    const float pi = glm::pi<float>();
    int o = img.fillOrigin;
    // Angles of the edge or corner directions, counter-clockwise from +X.
    static const float kEdge[4] = {-0.5f, 0.0f, 0.5f, 1.0f};  // bottom, right, top, left (times pi)
    switch (img.fillMethod) {
    case Image::FillMethod::Radial360: {
        float start = kEdge[std::clamp(o, 0, 3)] * pi;
        // For example, origin 2 (top), clockwise, amount 0.25 gives start pi/2 and sweep -pi/2,
        // which shows the quarter between top and right.
        return {0.0f, 0.0f, start, sign * 2.0f * pi * amount};
    }
    case Image::FillMethod::Radial180: {
        // Origins: bottom, left, top, right; the pivot sits on that edge.
        static const float kAt[4] = {-0.5f, 1.0f, 0.5f, 0.0f};
        // The angle points from the centre out to the origin's edge. For the bottom it is -pi/2,
        // which puts the pivot at (0, -1); a clockwise fill then starts at pi (left) and sweeps
        // over the top towards the right.
        float out = kAt[std::clamp(o, 0, 3)] * pi;
        glm::vec2 pivot(std::cos(out), std::sin(out));
        // Sweep over the inside half, starting a quarter turn from the outward normal.
        float start = out + pi + (img.fillClockwise ? 0.5f * pi : -0.5f * pi);
        // Rounding removes the tiny remainders of cos and sin, so the pivot lies exactly on the
        // middle of the edge.
        return {std::round(pivot.x), std::round(pivot.y), start, sign * pi * amount};
    }
    case Image::FillMethod::Radial90: {
        // Origins: bottom-left, top-left, top-right, bottom-right.
        static const glm::vec2 kCorner[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        glm::vec2 c = kCorner[std::clamp(o, 0, 3)];
        // Angles are taken in the -1..1 frame, where the diagonal is at 45 degrees whatever the
        // rectangle's proportions. From the bottom-left corner inward is pi/4, so a clockwise fill
        // starts at pi/2, up the left edge, and ends along the bottom one.
        float inward = std::atan2(-c.y, -c.x);
        float start = inward + (img.fillClockwise ? 0.25f * pi : -0.25f * pi);
        return {c.x, c.y, start, sign * 0.5f * pi * amount};
    }
    // Horizontal and vertical fills are cut by the quad itself; 10 is over the shader's limit of 7
    // and means no radial cut.
    default: return {0.0f, 0.0f, 0.0f, 10.0f};
    }
}

}  // namespace

// Matches words in the lowercased name, and the first match wins, so the order of the tests is
// part of the result. An empty or unmatched name gives a rounded rectangle.
UiShape ShapeForSprite(const std::string& sprite) {
    std::string s;
    for (char ch : sprite) s += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The prefix has to be tested first: icon_coin and icon_gem would otherwise match the words
    // below and become a plain circle or diamond.
    if (s.rfind("icon_", 0) == 0) return UiShape::Icon;
    if (Has(s, "star")) return UiShape::Star;
    if (Has(s, "gem") || Has(s, "diamond")) return UiShape::Diamond;
    if (Has(s, "circle") || Has(s, "coin") || Has(s, "dot") || Has(s, "round") || Has(s, "ball") || Has(s, "knob"))
        return UiShape::Circle;
    return UiShape::RoundedRect;
}

// A name's position in the table is the id that Icon in the fragment shader tests, so both must
// keep the same order and a new pictogram needs an entry in each. Case and the outline suffix are
// ignored: Icon_Gem_outline gives 7, the same as icon_gem. A name outside the table gives -1.
int IconForSprite(const std::string& sprite) {
    static const char* const kIcons[] = {
        "icon_restart", "icon_video",  "icon_settings", "icon_shop",  "icon_lock",     "icon_key",
        "icon_chest",   "icon_gem",    "icon_coin",     "icon_zoom",  "icon_close",    "icon_size",
        "icon_time",    "icon_power",  "icon_next",     "icon_previous", "icon_timer", "icon_magnet",
        "icon_speed",   "icon_wheel",  "icon_calendar", "icon_levels", "icon_hand",    "icon_check",
        "icon_heart"};
    std::string s;
    for (char ch : sprite) s += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (IconOutlined(s)) s.resize(s.size() - std::strlen(kOutlineSuffix));
    for (int i = 0; i < static_cast<int>(std::size(kIcons)); ++i)
        if (s == kIcons[i]) return i;
    return -1;
}

UiRenderer::~UiRenderer() {
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_vbo) glDeleteBuffers(1, &_vbo);
}

// Compiles the program before creating any buffer, so a failed build leaves no GL objects behind
// in _vao and _vbo. It needs a current GL context.
bool UiRenderer::Init() {
    _ready = _program.Build("ui", kUiVs, kUiFs);
    if (!_ready) return false;
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const GLsizei stride = sizeof(UiVertex);
    struct Attr {
        int size;
        size_t offset;
    };
    // An entry's index is its attribute location, so this order must match the layout numbers in
    // kUiVs.
    const Attr attrs[] = {{2, offsetof(UiVertex, position)}, {2, offsetof(UiVertex, local)},
                          {2, offsetof(UiVertex, half)},     {4, offsetof(UiVertex, color)},
                          {4, offsetof(UiVertex, shape)},    {4, offsetof(UiVertex, fill)},
                          {4, offsetof(UiVertex, clip)}};
    for (GLuint i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(i);
        // The vertex array records the buffer bound at this moment, which is why _vbo is bound
        // before the loop. Flush can later refill that same buffer without describing the
        // attributes again.
        glVertexAttribPointer(i, attrs[i].size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(attrs[i].offset));
    }
    glBindVertexArray(0);
    return true;
}

// Draws everything collected so far and empties the batch. Program, texture and buffers are bound
// afresh each time because the text drawer binds its own between two flushes.
void UiRenderer::Flush(RenderStats& stats) {
    if (_verts.empty()) return;
    _program.Use();
    glUniform2f(_program.Uniform("uScreen"), static_cast<float>(_width), static_cast<float>(_height));
    glUniform1i(_program.Uniform("uAtlas"), 0);
    glUniform1f(_program.Uniform("uAtlasColumns"), static_cast<float>(ModelIconAtlas::kColumns));
    glActiveTexture(GL_TEXTURE0);
    // With no atlas nothing is bound, which does no harm because DrawGraphic leaves model pictures
    // out in that case.
    glBindTexture(GL_TEXTURE_2D, _icons ? _icons->texture() : 0);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // The whole store is specified again at each flush, so draws issued earlier in the frame keep
    // the data they were given.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_verts.size() * sizeof(UiVertex)), _verts.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_verts.size()));
    ++stats.drawCalls;
    // A quad is two triangles, hence six vertices.
    stats.uiQuads += static_cast<int>(_verts.size() / 6);
    _verts.clear();
}

// Turns one graphic into a label request or a quad. The resolved rectangle stays in the element's
// own units, and toPx carries its corners to pixels, so rotation and scale from the hierarchy are
// kept.
void UiRenderer::DrawGraphic(Graphic* g, const RectTransform::Resolved& r, Frame& f) {
    glm::vec4 color = g->color;
    // Several controls may target the same graphic, in which case their tints multiply.
    for (const auto& [target, tint] : _tints)
        if (target == g) color *= tint;
    color.a *= CanvasGroup::AlphaOf(g->gameObject());
    if (color.a <= 0.001f) return;
    Rect rect = r.rect();
    glm::mat3 toPx = glm::mat3(glm::vec3(f.scale, 0, 0), glm::vec3(0, f.scale, 0), glm::vec3(0, 0, 1)) * r.toCanvas;
    // A determinant near zero means the element is squashed to a line or a point, for instance by
    // a zero scale, and has no area to draw.
    if (std::fabs(glm::determinant(toPx)) < 1e-9f) return;

    if (auto* text = dynamic_cast<Text*>(g)) {
        if (!f.text || text->text.empty()) return;
        // Quads collected earlier belong under this label, so they have to reach the screen first.
        // Each label therefore ends a batch.
        Flush(*f.stats);
        glm::vec2 corners[4] = {Apply(toPx, rect.min()), Apply(toPx, {rect.x + rect.width, rect.y}),
                                Apply(toPx, rect.max()), Apply(toPx, {rect.x, rect.y + rect.height})};
        TextDrawRequest req;
        req.text = text->shownText();
        req.richText = text->richText;
        // The request takes an upright rectangle, so a rotated label is given the bounding box of
        // its four corners.
        req.min = req.max = corners[0];
        for (glm::vec2 c : corners) {
            req.min = glm::min(req.min, c);
            req.max = glm::max(req.max, c);
        }
        // The length of the matrix's y axis is the scale inherited from the hierarchy: size 20 at
        // canvas scale 2 and axis length 1.5 gives 60 pixels.
        req.fontSizePx = text->fontSize * f.scale * glm::length(glm::vec2(r.toCanvas[1]));
        req.color = color;
        req.alignment = text->shownAlignment();
        req.clip = f.clip;
        req.spriteAsset = text->spriteAsset;
        f.text->Draw(req);
        ++f.stats->texts;
        return;
    }

    glm::vec4 shape(0.0f);
    glm::vec4 fill(0.0f, 0.0f, 0.0f, 10.0f);
    // Only the drawn part shrinks for a straight fill. Half size and centre below still come from
    // the full rectangle, so a half-full bar is a cut bar and not a squeezed one.
    Rect drawn = rect;
    if (auto* img = dynamic_cast<Image*>(g)) {
        const std::string model = ModelIconAtlas::ModelOf(img->sprite);
        if (!model.empty()) {
            const int cell = _icons ? _icons->Cell(model) : -1;
            if (cell < 0) return;  // drawn into the atlas before the next frame
            // This number selects the atlas branch of the shader, and the cell goes in shape.z.
            shape.y = 5.0f;
            shape.z = static_cast<float>(cell);
        } else {
            // The shader compares this number with its own literals, so the values of UiShape have
            // to agree with them.
            shape.y = static_cast<float>(ShapeForSprite(img->sprite));
        }
        // The growth in shape.x is in pictogram units, where the half size is 1: on an icon with a
        // half size of 50 pixels, 0.14 widens the outline by 7.
        if (shape.y == static_cast<float>(UiShape::Icon)) {
            shape.z = static_cast<float>(IconForSprite(img->sprite));
            // An outline: the same pictogram grown, drawn behind the plain one.
            if (IconOutlined(img->sprite)) shape.x = 0.14f;
        }
        if (img->type == Image::Type::Filled) {
            float amount = img->fillAmount();
            if (amount <= 0.0f) return;
            if (img->fillMethod == Image::FillMethod::Horizontal) {
                drawn.width = rect.width * amount;
                // A mirrored bar fills from the other side, as it reads.
                const RectTransform* rt = img->gameObject()->GetComponent<RectTransform>();
                // The two conditions cancel out, so the bar hangs on the far side when exactly one
                // holds. With width 200 and amount 0.25 the drawn part is 50 wide and moves by
                // 150.
                if ((img->fillOrigin == 1) != (rt && rt->mirrored())) drawn.x = rect.x + rect.width - drawn.width;
            } else if (img->fillMethod == Image::FillMethod::Vertical) {
                drawn.height = rect.height * amount;
                if (img->fillOrigin == 1) drawn.y = rect.y + rect.height - drawn.height;
            } else if (amount < 1.0f) {
                // A full amount skips this and keeps the sweep of 10, so no seam can appear where
                // a full turn meets itself.
                fill = RadialFill(*img);
            }
        }
    }
    // Pixels per unit along each of the element's own axes. Local coordinates scaled this way stay
    // unrotated but are in pixels, so edges keep their one-pixel fade on a turned or enlarged
    // element.
    glm::vec2 pxPerUnit(glm::length(glm::vec2(toPx[0])), glm::length(glm::vec2(toPx[1])));
    glm::vec2 half = rect.size() * 0.5f * pxPerUnit;
    // Sprite-backed images (buttons, cards) get rounded corners of 24 canvas
    // units, at most a pill; plain panels and backdrops stay square.
    auto* img = dynamic_cast<Image*>(g);
    // Icons are excluded because shape.x holds their growth. At scale 0.5 the radius is 12 pixels,
    // but a button only 20 pixels high is held to 10.
    if (img && !img->sprite.empty() && shape.y < static_cast<float>(UiShape::Icon))
        shape.x = std::min(24.0f * f.scale, std::min(half.x, half.y));
    glm::vec2 centre = rect.center();
    glm::vec2 quad[4] = {drawn.min(), {drawn.x + drawn.width, drawn.y}, drawn.max(), {drawn.x, drawn.y + drawn.height}};
    UiVertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {Apply(toPx, quad[i]), (quad[i] - centre) * pxPerUnit, half, color, shape, fill, f.clip};
    // Two triangles share the diagonal from corner 0 to corner 2.
    _verts.insert(_verts.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

// Visits a subtree depth first, drawing an object's own graphics before its children, so children
// and later siblings are painted on top.
void UiRenderer::Walk(GameObject* go, const RectTransform::Resolved& parent, Frame& f) {
    if (!go->activeInHierarchy() || go->IsDestroyed()) return;
    RectTransform* rt = go->GetComponent<RectTransform>();
    // The whole branch ends here, including any descendants that do have a RectTransform.
    if (!rt) return;  // outside the UI tree
    RectTransform::Resolved here = rt->ResolveIn(parent);
    // The frame is shared by the whole walk, so the clip is put back at the end; otherwise a mask
    // would also cut the siblings that follow.
    glm::vec4 savedClip = f.clip;
    for (RectMask2D* m : go->GetComponents<RectMask2D>()) {
        if (!m->enabled()) continue;
        Rect r = here.rect();
        // The clip is an upright box in pixels, so a rotated mask clips to the bounding box of its
        // corners. Starting from inverted extremes lets the first corner set both ends.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (glm::vec2 c : {r.min(), glm::vec2(r.x + r.width, r.y), r.max(), glm::vec2(r.x, r.y + r.height)}) {
            glm::vec2 px = Apply(here.toCanvas, c) * f.scale;
            lo = glm::min(lo, px);
            hi = glm::max(hi, px);
        }
        // Intersecting means a nested mask can only narrow what its parents left visible.
        f.clip = Intersect(f.clip, {lo.x, lo.y, hi.x, hi.y});
    }
    // Controls come before graphics because both the tint and the squeeze must be in place when
    // this object and its children are drawn.
    for (Selectable* s : go->GetComponents<Selectable>()) {
        if (!s->isActiveAndEnabled()) continue;
        Graphic* target = s->targetGraphic.get();
        // A control with no target tints the graphic on its own object, if there is one.
        if (!target) target = go->GetComponent<Graphic>();
        if (target) _tints.emplace_back(target, s->TintColor());
        // The press squeeze: the control and everything on it, about its centre.
        const float squeeze = s->PressScale(Time::unscaledTime());
        if (squeeze != 1.0f) {
            const glm::vec2 c = here.rect().center();
            // The matrix maps p to p * squeeze + c * (1 - squeeze), which leaves the centre where
            // it is: with squeeze 0.9 and c = 100, 100 maps to 90 + 10 = 100 while 0 moves to 10.
            // Children resolve against this changed matrix and so shrink along with it.
            here.toCanvas = here.toCanvas * glm::mat3(glm::vec3(squeeze, 0, 0), glm::vec3(0, squeeze, 0),
                                                      glm::vec3(c * (1.0f - squeeze), 1));
        }
    }
    for (Graphic* g : go->GetComponents<Graphic>())
        if (g->isActiveAndEnabled()) DrawGraphic(g, here, f);
    for (Transform* child : go->transform.children()) Walk(child->gameObject(), here, f);
    f.clip = savedClip;
}

void UiRenderer::Render(int width, int height, ITextDrawer* text, RenderStats& stats) {
    if (!_ready) return;
    // A size of at least 1 keeps the vertex shader's division by uScreen valid when the window has
    // no area.
    _width = std::max(width, 1);
    _height = std::max(height, 1);
    glViewport(0, 0, _width, _height);
    // Painting order alone decides what covers what, so depth testing is off. Culling is off as
    // well, because a mirrored element reverses the winding of its triangles.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    // The shader writes colour that is not multiplied by alpha, and this blend function expects
    // just that.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (text) text->BeginFrame(_width, _height);
    std::vector<Canvas*> canvases = Canvas::ActiveRootCanvases();  // top first
    // The list starts with the topmost canvas, so it is read backwards to paint that one last.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Frame f;
        f.scale = (*it)->scaleFactor();
        f.clip = {-1e9f, -1e9f, 1e9f, 1e9f};
        f.text = text;
        f.stats = &stats;
        // Tints hold for one canvas only; clearing them also drops pointers to graphics left from
        // the previous walk.
        _tints.clear();
        Walk((*it)->gameObject(), RectTransform::Resolved{}, f);
        // Sends the quads that follow the canvas's last label, which no later label would flush.
        Flush(stats);
    }
    if (text) text->EndFrame();
    // Only blending and the vertex array are reset. Depth test, culling and stencil test stay off,
    // so whatever draws next has to enable what it needs.
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace gp
