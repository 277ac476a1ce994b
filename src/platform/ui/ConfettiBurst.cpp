/*
 * Launches paper pieces from a point and moves them by hand each frame. Burst() fills entries of
 * _pieces, taking finished ones before creating new images, and Update() ages, moves and fades
 * them until age reaches life. That comparison alone tells a live piece from a free one, so both
 * methods and Live() must agree on it. Finished images are switched off and kept for the next
 * burst.
 */
#include "platform/ui/ConfettiBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/HoleOpening.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

namespace gp {

namespace {
const glm::vec4 kColours[] = {{1.0f, 0.3f, 0.35f, 1},
                              {1.0f, 0.8f, 0.15f, 1},
                              {0.25f, 0.8f, 0.45f, 1},
                              {0.25f, 0.6f, 1.0f, 1},
                              {0.75f, 0.4f, 1.0f, 1},
                              {1.0f, 0.55f, 0.2f, 1},
                              {1, 1, 1, 1}};
}

float ConfettiBurst::Random01() {
    // Its own generator: confetti never draws on the game's shared random.
    _rng ^= _rng << 13;
    // The shifts of 13, 17 and 5 are a xorshift step, which never reaches zero from a nonzero
    // state, so the seed must not be zero.
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    // Dropping 8 bits leaves 24, which a float holds exactly, so the result is at least 0 and
    // stays below 1.
    return static_cast<float>(_rng >> 8) / static_cast<float>(1u << 24);
}

int ConfettiBurst::Live() const {
    return static_cast<int>(
        std::count_if(_pieces.begin(), _pieces.end(), [](const Piece& p) { return p.age < p.life; }));
}

void ConfettiBurst::Burst(glm::vec2 origin, int count, float directionDegrees, float spreadDegrees, float speed) {
    if (!HoleOpening::Drawn()) return;
    RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    for (int i = 0; i < count; ++i) {
        Piece* p = nullptr;
        // A finished piece is reused only while its image still exists.
        for (Piece& q : _pieces)
            if (q.age >= q.life && q.image) {
                p = &q;
                break;
            }
        if (!p) {
            if (static_cast<int>(_pieces.size()) >= kMaxPieces) return;
            Image* img = UI::Create<Image>("confettiPiece", rt, {16, 26});
            img->raycastTarget = false;
            _pieces.push_back({img});
            // This pointer is used only within the current pass, because a later push_back may
            // move the vector's elements.
            p = &_pieces.back();
        }
        Image* img = p->image.get();
        if (!img) continue;
        const float a = glm::radians(directionDegrees + spreadDegrees * (2 * Random01() - 1));
        const float v = speed * (0.55f + 0.45f * Random01());
        p->position = origin;
        // Sine goes to x and cosine to y so that 0 degrees points up; 90 degrees would give (v,
        // 0), straight to the right.
        p->velocity = {std::sin(a) * v, std::cos(a) * v};
        p->angle = 360 * Random01();
        p->spin = 720 * (2 * Random01() - 1);
        p->flutter = 6.2831853f * Random01();
        p->age = 0;
        p->life = kLife * (0.7f + 0.3f * Random01());
        // The factor just under 7 keeps the index within 0 to 6, the seven colours.
        img->color = kColours[static_cast<size_t>(Random01() * 6.999f)];
        RectTransform* piece = img->rectTransform();
        const float w = 12 + 10 * Random01();
        piece->sizeDelta = {w, w * (1.3f + 0.6f * Random01())};
        piece->anchoredPosition = origin;
        img->gameObject()->SetActive(true);
    }
}

void ConfettiBurst::Cannons(glm::vec2 size, int countEach) {
    const glm::vec2 half = size * 0.5f;
    Burst({-half.x + 40, -half.y + 80}, countEach, 28, 16, 3200);
    Burst({half.x - 40, -half.y + 80}, countEach, -28, 16, 3200);
}

void ConfettiBurst::Update() {
    if (_pieces.empty()) return;
    // A long frame counts as at most 0.05 s, so a hitch does not make the pieces jump.
    const float dt = std::min(Time::unscaledDeltaTime(), 0.05f);
    for (Piece& p : _pieces) {
        Image* img = p.image.get();
        if (!img || p.age >= p.life) continue;
        p.age += dt;
        if (p.age >= p.life) {
            img->gameObject()->SetActive(false);
            continue;
        }
        // Air slows the paper fast; then it drifts down, swinging side to side.
        const float drag = std::exp(-2.0f * dt);
        p.velocity *= drag;
        p.velocity.y -= gravity * dt * 0.35f;
        p.velocity.y = std::max(p.velocity.y, -420.0f);
        p.flutter += dt * 7;
        p.position += (p.velocity + glm::vec2(std::sin(p.flutter) * 90, 0)) * dt;
        p.angle += p.spin * dt;
        RectTransform* rt = img->rectTransform();
        rt->anchoredPosition = p.position;
        // Tumbling: the piece turns and its width flips as it rolls over.
        img->transform().SetLocalEulerAngles({0, 0, p.angle});
        img->transform().SetLocalScale({std::cos(p.flutter * 1.3f), 1, 1});
        // Alpha stays at 1 until 0.4 s remain, then falls evenly; with 0.1 s left it is 0.25.
        const float fade = std::clamp((p.life - p.age) / 0.4f, 0.0f, 1.0f);
        img->color.a = fade;
    }
}

}  // namespace gp
