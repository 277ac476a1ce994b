/*
 * Builds small fixed scenes out of game objects for drawing tests. Each builder creates its
 * objects and returns the main component, or nothing for the city, so a caller can combine them
 * and adjust the result. AddMesh is the base of both the ground and the city, and the ground is
 * the one mesh here marked to be cut by holes. Nothing is random, so the same calls give the same
 * scene.
 */
#pragma once
// Scenes the render tests and benchmarks share: a portrait top-down camera
// over a ground with a hole, a city of boxes, and a small UI.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/HoleOpening.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace gp::rendertest {

inline Camera* AddTopDownCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform.SetLocalPosition({0.0f, 22.0f, -16.0f});
    go->transform.SetLocalRotation(Transform::Euler({55.0f, 0.0f, 0.0f}));
    Camera* cam = go->AddComponent<Camera>();
    cam->backgroundColor = {0.55f, 0.75f, 0.95f, 1.0f};
    return cam;
}

inline MeshRenderer* AddMesh(const std::string& name, const std::string& mesh, glm::vec3 pos, glm::vec3 scale,
                             glm::vec4 color) {
    GameObject* go = GameObject::Create(name);
    go->transform.SetLocalPosition(pos);
    go->transform.SetLocalScale(scale);
    MeshRenderer* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material.color = color;
    return r;
}

inline MeshRenderer* AddGround(float size = 80.0f) {
    MeshRenderer* g = AddMesh("Ground", "Plane", {0, 0, 0}, {size, 1, size}, {0.45f, 0.78f, 0.42f, 1});
    // Without this flag an opening from AddHole would not show in the ground.
    g->material.cutByHoles = true;
    g->castShadows = false;
    return g;
}

inline HoleOpening* AddHole(glm::vec3 at, float radius) {
    GameObject* go = GameObject::Create("Hole");
    go->transform.SetLocalPosition(at);
    HoleOpening* h = go->AddComponent<HoleOpening>();
    h->radius = radius;
    return h;
}

// `count` boxes of varied heights and colours on a grid around the origin.
inline void AddCity(int count, float spacing = 1.6f) {
    // The smallest square grid that holds all the boxes: 10 boxes need a side of 4, as 3 x 3 is
    // only 9.
    int side = 1;
    while (side * side < count) ++side;
    const glm::vec4 palette[4] = {{0.95f, 0.55f, 0.35f, 1}, {0.35f, 0.6f, 0.95f, 1}, {0.95f, 0.85f, 0.35f, 1},
                                  {0.85f, 0.45f, 0.8f, 1}};
    for (int i = 0; i < count; ++i) {
        // Whole-number division centres the grid to within one cell. With a side of 4, x runs from
        // -2 to 1, and box 5 stands at (-1, -1).
        int x = i % side - side / 2, z = i / side - side / 2;
        // Heights cycle through 0.5, 1.3, 2.1, 0.9 and 1.7. With four colours, a pair of height
        // and colour comes back only after 20 boxes.
        float h = 0.5f + static_cast<float>((i * 7) % 5) * 0.4f;
        // Raised by half its height so that the box stands on the ground instead of sinking into
        // it.
        AddMesh("Building", "Box", {static_cast<float>(x) * spacing, h * 0.5f, static_cast<float>(z) * spacing},
                {1.0f, h, 1.0f}, palette[i % 4]);
    }
}

// A top bar with a filled timer, a coin icon, a label and a button.
inline RectTransform* AddHud() {
    RectTransform* canvas = UI::CreateCanvas("HUD", 1);
    Image* bar = UI::Create<Image>("TimerBar", canvas, {700, 60});
    bar->rectTransform()->anchoredPosition = {0, 800};
    bar->color = {0.1f, 0.1f, 0.15f, 0.8f};
    // A child of the bar and 20 narrower, 16 lower, so a rim of the bar stays visible around it.
    Image* fill = UI::Create<Image>("TimerFill", bar->rectTransform(), {680, 44});
    fill->type = Image::Type::Filled;
    fill->SetFillAmount(0.6f);
    fill->color = {0.3f, 0.9f, 0.4f, 1};
    Image* coin = UI::Create<Image>("CoinIcon", canvas, {90, 90});
    coin->sprite = "coin";
    coin->color = {1.0f, 0.8f, 0.2f, 1};
    coin->rectTransform()->anchoredPosition = {-420, 700};
    Text* label = UI::Create<Text>("CoinText", canvas, {400, 90});
    label->text = "1,250 coins";
    label->fontSize = 56;
    label->alignment = TextAlignment::Left;
    // The label's left edge is at -140 - 200 = -340 and the icon's right edge at -420 + 45 = -375,
    // which leaves a gap of 35.
    label->rectTransform()->anchoredPosition = {-140, 700};
    Image* button = UI::Create<Image>("playButton", canvas, {520, 150});
    button->sprite = "button_green";
    button->color = {0.25f, 0.75f, 0.35f, 1};
    button->rectTransform()->anchoredPosition = {0, -700};
    button->gameObject()->AddComponent<Button>()->targetGraphic = button;
    Text* play = UI::Create<Text>("playText", button->rectTransform(), {520, 150});
    play->text = "PLAY";
    play->fontSize = 72;
    return canvas;
}

}  // namespace gp::rendertest
