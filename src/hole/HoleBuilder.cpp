/*
 * Assembles the hole from separate objects: a physics mover that takes the input, the hole object
 * with its visuals, rim and PlayerController, and a pivot carrying the camera. The mover, hole and
 * pivot are siblings that start at the same position; scripts, not parenting, keep them together.
 * The construction scope stays open until the function returns, which lets components be added
 * first and wired afterwards. The returned rig holds plain pointers into the scene.
 */
#include "hole/HoleBuilder.h"

#include <cmath>

#include "hole/CameraController.h"
#include "hole/CameraFollow.h"
#include "hole/HoleOpeningSync.h"
#include "hole/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/HoleOpening.h"
#include "platform/render/MeshRenderer.h"

namespace gp {

namespace {

void SetLayerRules() {
    PhysicsWorld* world = PhysicsWorld::current;
    if (!world) return;
    // The third argument means ignore, so it is false for just one partner per layer: 8 meets 9,
    // and 7 meets 6. The pair 7 and 8 is set from both sides, ignored each time, so the order of
    // the calls doesn't matter.
    for (int l = 0; l < 32; ++l) {
        // The mover only meets the walls; the rim only holds woken items.
        world->IgnoreLayerCollision(kHoleMoverLayer, l, l != kPlayAreaLayer);
        world->IgnoreLayerCollision(kHoleRimLayer, l, l != kWokenItemLayer);
    }
}

BoxCollider* AddBox(GameObject* go, const glm::vec3& center, const glm::vec3& size) {
    auto* box = go->AddComponent<BoxCollider>();
    box->SetCenter(center);
    box->SetSize(size);
    return box;
}

}  // namespace

HoleRig BuildHole(Transform* parent, const HoleSettings& s) {
    Engine::ConstructionScope scope;  // every field is set before Awake runs
    SetLayerRules();
    HoleRig rig;

    // The mover: driven by input, kept on the ground by its constraints and
    // inside the play area by the walls.
    GameObject* moverGo = GameObject::Create("holeMover", parent);
    moverGo->layer = kHoleMoverLayer;
    moverGo->transform.SetPosition(s.position);
    moverGo->transform.SetLocalScale(glm::vec3(s.scale));
    rig.mover = moverGo->AddComponent<Rigidbody>();
    rig.mover->SetUseGravity(false);
    rig.mover->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
    moverGo->AddComponent<SphereCollider>();  // radius 0.5 x scale: the opening

    // The hole object.
    GameObject* hole = GameObject::Create("Hole", parent);
    hole->tag = "Player";
    // The hole object itself keeps scale 1 and only the visuals take s.scale, so the rim, magnet
    // point and puffs below are sized in the hole's own units and don't grow with the opening.
    hole->transform.SetPosition(s.position);
    rig.hole = hole;

    GameObject* visuals = GameObject::Create("visuals", &hole->transform);
    visuals->transform.SetLocalScale(glm::vec3(s.scale));
    GameObject::Create("holeFill", &visuals->transform);
    GameObject::Create("holeMask", &visuals->transform);
    GameObject::Create("fillRing_default", &visuals->transform);
    rig.visuals = visuals;

    rig.detector = hole->AddComponent<SphereCollider>();
    rig.detector->SetIsTrigger(true);

    // Floor around the opening that moves with the hole: four slabs whose
    // inner edges frame the opening; the physics opening cuts them too.
    GameObject* rim = GameObject::Create("rim", &hole->transform);
    rim->layer = kHoleRimLayer;
    // Half the thickness down puts the top of the slabs level with the ground: at 0.2 thick they
    // span -0.2 to 0.
    rim->transform.SetLocalPosition(glm::vec3(0, -0.5f * s.rimThickness, 0));
    // With a factor of 50 each slab is 100 wide and centred 50 out, so as built its inner edge
    // lies at 0. PlayerController gets the same factor along with the slabs, in the order +x, -x,
    // +z, -z.
    const float w = 2 * s.collMulFactor;
    const glm::vec3 dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& d : dirs) {
        BoxCollider* box = AddBox(rim, d * s.collMulFactor, glm::vec3(w, s.rimThickness, w));
        box->isGround = true;
        rig.rim.push_back(box);
    }

    GameObject* magnetPoint = GameObject::Create("magnetAttractionPoint", &hole->transform);
    magnetPoint->transform.SetLocalPosition(s.magnetPointOffset);
    rig.magnetAttractionPoint = magnetPoint;
    GameObject* magnetVFX = GameObject::Create("magnetVFX", &hole->transform);
    magnetVFX->SetActive(false);
    rig.magnetVFX = magnetVFX;

    auto* pc = hole->AddComponent<PlayerController>();
    pc->_rbMover = rig.mover;
    pc->speed = s.speed;
    pc->scale = s.scale;
    // At scale 0.12 this gives about 0.052, a little inside the opening's radius of 0.06.
    pc->overlapSphereRadius = s.scale / 2.3f;
    pc->_distanceCheckBuffer = s.distanceCheckBuffer;
    pc->collMulFactor = s.collMulFactor;
    pc->visuals = visuals;
    pc->detector = rig.detector;
    for (BoxCollider* b : rig.rim) pc->colliders.emplace_back(b);
    pc->magnetAttractionPoint = magnetPoint;
    pc->magnetVFX = magnetVFX;
    pc->vfxParent = hole;
    rig.pc = pc;

    // A puff shown when a trial skin is put on.
    GameObject* poof = GameObject::Create("smokePoof", &hole->transform);
    for (int i = 0; i < 6; ++i) {
        GameObject* puff = GameObject::Create("puff", &poof->transform);
        // Six puffs stand 60 degrees apart on a ring of radius 0.09; puff 1, for example, sits at
        // about x 0.045, z 0.078.
        const float a = 6.2831853f * static_cast<float>(i) / 6.0f;
        puff->transform.SetLocalPosition({0.09f * std::cos(a), 0.05f, 0.09f * std::sin(a)});
        puff->transform.SetLocalScale(glm::vec3(0.08f));
        auto* r = puff->AddComponent<MeshRenderer>();
        r->mesh = "Sphere";
        r->material.color = {1, 1, 1, 0.85f};
        r->material.transparent = true;
        r->castShadows = false;
    }
    poof->SetActive(false);
    pc->smokePoof = poof;
    pc->skinSpawnPoint = visuals;

    rig.opening = hole->AddComponent<HoleOpening>();
    pc->opening = rig.opening;
    pc->defaultRingWidth = s.rimWidth;
    rig.opening->radius = 0.5f * s.scale;
    rig.opening->rimColor = s.rimColor;
    rig.opening->rimWidth = s.rimWidth;
    rig.opening->shaftColor = s.shaftColor;
    auto* sync = hole->AddComponent<HoleOpeningSync>();
    sync->pc = pc;
    sync->opening = rig.opening;

    // Camera rig: the pivot follows the hole; zooms slide the camera along
    // the pivot-to-camera line.
    GameObject* pivot = GameObject::Create("cameraPivot", parent);
    // The pivot starts exactly on the hole, so CameraFollow captures a zero offset if neither has
    // moved by its Start. The viewing distance comes from the camera's local position instead.
    pivot->transform.SetPosition(s.position);
    rig.cameraPivot = pivot;
    GameObject* camGo = GameObject::Create("Main Camera", &pivot->transform);
    camGo->tag = "MainCamera";
    // The default offset (0, 1.6, -1) is about 1.89 units from the pivot, so one plain zoom step
    // of 0.2 makes it about 2.09.
    camGo->transform.SetLocalPosition(s.cameraOffset);
    camGo->transform.SetLocalEulerAngles(glm::vec3(s.cameraPitch, 0, 0));
    rig.camera = camGo->AddComponent<Camera>();
    rig.camera->fieldOfView = s.fieldOfView;
    rig.camera->nearClipPlane = 0.01f;
    rig.camera->farClipPlane = 100;
    rig.cameraController = camGo->AddComponent<CameraController>();
    rig.cameraController->zoomOutMag = s.zoomOutMag;
    rig.cameraController->boostedZoomOutMag = s.boostedZoomOutMag;
    rig.cameraController->zoomOutButtonMag = s.zoomOutButtonMag;
    rig.cameraFollow = camGo->AddComponent<CameraFollow>();
    rig.cameraFollow->Target = hole;
    // CameraFollow sits on the camera but moves the pivot. Following and zooming thus write to
    // different transforms; if it moved the camera itself, each would disturb the other's
    // position.
    rig.cameraFollow->camTransform = pivot;
    rig.cameraFollow->SmoothTime = s.smoothTime;

    if (s.playAreaHalfExtents.x > 0 && s.playAreaHalfExtents.y > 0) {
        GameObject* walls = GameObject::Create("playArea", parent);
        walls->layer = kPlayAreaLayer;
        const glm::vec2 h = s.playAreaHalfExtents;
        const float t = 1, height = 1;
        // Half a thickness outwards puts the inner face exactly on the limit: for half extents 3 x
        // 5 this wall is centred at x 3.5 with its face at 3. The side walls are 2 * 5 + 2 = 12
        // long to close the corners, while the end walls fit between them at 6.
        rig.walls.push_back(AddBox(walls, {h.x + t / 2, 0, 0}, {t, height, 2 * h.y + 2 * t}));
        rig.walls.push_back(AddBox(walls, {-h.x - t / 2, 0, 0}, {t, height, 2 * h.y + 2 * t}));
        rig.walls.push_back(AddBox(walls, {0, 0, h.y + t / 2}, {2 * h.x, height, t}));
        rig.walls.push_back(AddBox(walls, {0, 0, -h.y - t / 2}, {2 * h.x, height, t}));
    }
    return rig;
}

}  // namespace gp
