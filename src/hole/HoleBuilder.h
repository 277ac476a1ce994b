#pragma once
// Builds the player's hole into a scene: the mover body, the hole object with
// its PlayerController, visuals, detector trigger and rim, the magnet point,
// and the camera rig. The level scene's builder calls it and wires what it
// returns into GameManager (pc, cam, joystick, UI).
//
// World scale (the level content is authored to it): the ground is y = 0;
// the hole's scale is the diameter of its visible opening, 0.12 units at the
// start, so the opening's radius is 0.5 x scale, the suction radius
// scale / 2.3, and the detector a sphere of radius 0.5 x scale centred
// 0.5 x scale + 1 below the hole. Items range from a bullet (~0.03 units) to a
// nuke (~0.5); a level's ground is about 6 x 10 units.
#include <glm/glm.hpp>
#include <vector>

#include "hole/PlayerController.h"

namespace gp {

class Transform;
class GameObject;
class Rigidbody;
class SphereCollider;
class BoxCollider;
class Camera;
class CameraController;
class CameraFollow;
class HoleOpening;

// Physics layers of the hole. Layer 6 (woken items) is the physics world's holeLayer.
constexpr int kWokenItemLayer = 6;
constexpr int kHoleRimLayer = 7;    // the floor around the opening: touches woken items only
constexpr int kHoleMoverLayer = 8;  // the input body: touches the play-area walls only
constexpr int kPlayAreaLayer = 9;   // walls that keep the mover on the ground

struct HoleSettings {
    glm::vec3 position{0};
    float speed = PlayerController::kBaseSpeed;
    float scale = 0.12f;          // scene value until the first size step
    float distanceCheckBuffer = 0.0004f;  // units², added to squared range bounds
    float collMulFactor = 50;     // rim boxes are 2 x this wide, so their inner edges sit 0.5 x scale out
    float rimThickness = 0.2f;
    glm::vec3 magnetPointOffset{0, 0, 0};  // the magnet pulls towards the opening's centre at ground level
    // Camera rig: the pivot follows the hole; the camera sits at this offset on it.
    glm::vec3 cameraOffset{0, 1.6f, -1.0f};
    float cameraPitch = 56;       // degrees down
    float fieldOfView = 60;
    float smoothTime = 0.3f;
    float zoomOutMag = 0.2f, boostedZoomOutMag = 0.15f, zoomOutButtonMag = 0.6f;
    // The drawn opening: a rim ring (width a fraction of the radius) over a dark shaft.
    glm::vec4 rimColor{0.98f, 0.98f, 1.0f, 1.0f};
    float rimWidth = 0.16f;
    glm::vec4 shaftColor{0.05f, 0.03f, 0.12f, 1.0f};
    // Half size of the area the mover may roam (x, z); zero builds no walls.
    glm::vec2 playAreaHalfExtents{0};
};

struct HoleRig {
    PlayerController* pc = nullptr;
    GameObject* hole = nullptr;  // carries pc; glides after the mover
    Rigidbody* mover = nullptr;
    GameObject* visuals = nullptr;
    SphereCollider* detector = nullptr;
    HoleOpening* opening = nullptr;  // on `hole`; its radius follows the visuals' scale
    std::vector<BoxCollider*> rim;
    GameObject* magnetAttractionPoint = nullptr;
    GameObject* magnetVFX = nullptr;
    GameObject* cameraPivot = nullptr;
    Camera* camera = nullptr;
    CameraController* cameraController = nullptr;
    CameraFollow* cameraFollow = nullptr;
    std::vector<BoxCollider*> walls;
};

// Needs a current PhysicsWorld for the layer rules (without one they are skipped).
HoleRig BuildHole(Transform* parent, const HoleSettings& settings);

}  // namespace gp
