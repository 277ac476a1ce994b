/*
 * Flies a world object to a screen point. SetTarget shows the object and either starts the
 * approach at once or first tweens a random hop whose completion starts it; Update then steps
 * towards the goal while _moveTowardsTarget is set, and runs the callback on arrival.
 */
#include "util/Move3DObjectToUI.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/tween/Shortcuts.h"

namespace gp {

namespace {
constexpr float kGoalDepth = 50.0f;   // world units in front of the camera
constexpr float kArriveWithin = 0.5f;  // world units
constexpr float kHopReach = 5.0f;
constexpr float kHopBack = 3.0f;
}  // namespace

void Move3DObjectToUI::Awake() { _cam = Camera::main(); }

void Move3DObjectToUI::SetTarget(const glm::vec3& target, bool canBurst, std::function<void()> callback) {
    _target = target;
    _callback = std::move(callback);
    // Keeps Update from pulling at the object during the hop when a new target comes mid-flight.
    _moveTowardsTarget = false;
    gameObject()->SetActive(true);
    if (!canBurst) {
        StartMoving();
        return;
    }
    Transform& t = transform();
    glm::vec3 p = t.position();
    glm::vec3 hop(p.x + Random::Range(-kHopReach, kHopReach), p.y + Random::Range(-kHopReach, kHopReach),
                  p.z - kHopBack);
    Ref<Move3DObjectToUI> self(this);
    DOMove(t, hop, Random::Range(0.2f, 0.5f)).SetEase(Ease::OutBack).SetUpdate(true).OnComplete([self] {
        if (Move3DObjectToUI* me = self.get()) me->StartMoving();
    });
}

void Move3DObjectToUI::Update() {
    if (!_moveTowardsTarget) return;
    if (!_cam) _cam = Camera::main();
    Camera* cam = _cam.get();
    if (!cam) {
        if (!_warnedNoCamera) Log::Warning("Move3DObjectToUI '" + gameObject()->name + "': no main camera; holding");
        _warnedNoCamera = true;
        return;
    }
    Transform& t = transform();
    // Worked out anew each frame, so the goal follows a moving camera.
    glm::vec3 goal = cam->ScreenToWorldPoint({_target.x, _target.y, kGoalDepth});
    glm::vec3 pos = t.position();
    glm::vec3 toGoal = goal - pos;
    float distance = glm::length(toGoal);
    float step = _speed * Time::deltaTime();
    // Snapping when the step covers the distance prevents overshoot. At distance 10 and step 2 a
    // fifth of the way is added; a zero step leaves the object in place.
    if (distance <= step || distance == 0.0f)
        pos = goal;
    else if (step > 0.0f)
        pos += toGoal * (step / distance);
    t.SetPosition(pos);
    if (glm::length(goal - pos) < kArriveWithin) {
        // Cleared before the call, so a value the callback leaves in the flag stands.
        _moveTowardsTarget = false;
        if (_callback) _callback();
    }
}

}  // namespace gp
