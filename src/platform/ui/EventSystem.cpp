/*
 * Polls the mouse once per Process() call and turns its state into down, up, click and drag calls
 * on components. A press picks the receivers and stores them in _data; movement and release then
 * work from those stored references, not from what is under the pointer now, except that a click
 * also checks the release position. Handlers may hide or destroy objects at any moment, so
 * receivers are held as Refs and read again after calls. Within one frame the order is press,
 * move, release.
 */
#include "platform/ui/EventSystem.h"

#include <cmath>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace gp {

EventSystem* EventSystem::current = nullptr;

namespace {

// Collects enabled handlers in component order; an inactive or destroyed object gives an empty
// list.
template <class H>
std::vector<H*> HandlersOn(GameObject* go) {
    std::vector<H*> out;
    if (!go || !go->activeInHierarchy() || go->IsDestroyed()) return out;
    for (auto& c : go->components())
        if (auto* h = ComponentCast<H>(c.get()); h && c->isActiveAndEnabled()) out.push_back(h);
    return out;
}

// The first object from `go` upwards with a handler of this kind.
template <class H>
GameObject* HandlerObject(GameObject* go) {
    // Objects whose handlers are all disabled are passed over, so an ancestor can receive the
    // event instead.
    for (Transform* t = go ? &go->transform : nullptr; t; t = t->parent())
        if (!HandlersOn<H>(t->gameObject()).empty()) return t->gameObject();
    return nullptr;
}

// Calls every handler of the kind on exactly this object.
template <class H, class F>
bool Execute(GameObject* go, F&& call) {
    auto handlers = HandlersOn<H>(go);
    Ref<GameObject> alive(go);
    for (H* h : handlers) {
        // Checked before each call, since an earlier handler may have destroyed or deactivated the
        // object; the remaining handlers are then skipped.
        if (!alive || !alive->activeInHierarchy()) break;
        call(*h);
    }
    return !handlers.empty();
}

// Walks down the tree with the parent's resolved frame and appends hits front to back: children,
// last sibling first, go in before the object itself.
void CollectHits(GameObject* go, const RectTransform::Resolved& parent, glm::vec2 canvasPt, Canvas* canvas,
                 std::vector<RaycastResult>& out) {
    if (!go->activeInHierarchy() || go->IsDestroyed()) return;
    RectTransform* rt = go->GetComponent<RectTransform>();
    if (!rt) return;  // outside the UI tree
    // One enabled group that does not block raycasts removes the whole subtree, not just this
    // object.
    for (CanvasGroup* g : go->GetComponents<CanvasGroup>())
        if (g->enabled() && !g->blocksRaycasts) return;
    RectTransform::Resolved here = rt->ResolveIn(parent);
    bool inside = false;
    // A matrix squashed to nothing, such as one with zero scale, cannot be inverted, so the
    // element counts as not hit.
    if (std::fabs(glm::determinant(here.toCanvas)) > 1e-12f) {
        glm::vec2 local = glm::vec2(glm::inverse(here.toCanvas) * glm::vec3(canvasPt, 1.0f));
        inside = here.rect().Contains(local);
    }
    // Outside an enabled mask the children are skipped too. Without a mask they are still tested,
    // because a child may reach beyond its parent's rectangle.
    if (!inside)
        for (RectMask2D* m : go->GetComponents<RectMask2D>())
            if (m->enabled()) return;
    auto& kids = go->transform.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) CollectHits((*it)->gameObject(), here, canvasPt, canvas, out);
    if (!inside) return;
    for (Graphic* g : go->GetComponents<Graphic>())
        if (g->raycastTarget && g->isActiveAndEnabled()) {
            out.push_back({go, g, canvas, canvas->sortingOrder});
            // One graphic is enough; each object appears at most once in the result.
            break;
        }
}

}  // namespace

EventSystem::EventSystem() {
    GP_ASSERT(!current, "one EventSystem per game");
    current = this;
}

EventSystem::~EventSystem() {
    if (current == this) current = nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screenPos) {
    std::vector<RaycastResult> out;
    // The point is converted for each canvas separately, as each has its own coordinates.
    for (Canvas* c : Canvas::ActiveRootCanvases())
        CollectHits(c->gameObject(), RectTransform::Resolved{}, c->ScreenToCanvas(screenPos), c, out);
    return out;
}

bool EventSystem::IsPointerOverGameObject() const { return !RaycastAll(Input::mousePosition()).empty(); }

void EventSystem::Process() {
    if (!Input::current) return;
    glm::vec2 pos = Input::mousePosition();
    bool down = Input::GetMouseButtonDown(0);
    // A release counts only after a press seen here, or one in the same frame, so a quick tap that
    // goes down and up between two frames still gets both.
    bool up = Input::GetMouseButtonUp(0) && (_pressed || down);
    // Only a press or a release asks what is under the pointer; a frame
    // without either walks no UI tree.
    GameObject* over = nullptr;
    if (down || up) {
        auto hits = RaycastAll(pos);
        over = hits.empty() ? nullptr : hits.front().gameObject;
        _data.pointerEnter = over;
    }
    if (down) {
        _data.position = pos;
        _lastPosition = pos;
        Press(over);
    }
    if (_pressed) {
        _data.position = pos;
        _data.delta = pos - _lastPosition;
        _lastPosition = pos;
        MoveAndDrag();
    }
    if (up && _pressed) Release(over);
    // Kept current without a press as well.
    _lastPosition = pos;
}

void EventSystem::Press(GameObject* over) {
    _pressed = true;
    _data.delta = {0.0f, 0.0f};
    _data.pressPosition = _data.position;
    _data.eligibleForClick = true;
    _data.dragging = false;
    _data.useDragThreshold = true;
    _data.rawPointerPress = over;
    _data.pointerPress = nullptr;
    _data.pointerDrag = nullptr;
    if (!over) return;

    GameObject* pressed = HandlerObject<IPointerDownHandler>(over);
    GameObject* dragger = HandlerObject<IDragHandler>(over);
    // Both receivers are looked up before any handler runs, and the Ref shows afterwards whether
    // the drag receiver survived OnPointerDown.
    Ref<GameObject> dragRef(dragger);
    if (pressed) Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(_data); });
    else pressed = HandlerObject<IPointerClickHandler>(over);
    _data.pointerPress = pressed;
    // The down handler may have hidden or destroyed what it hit.
    if (GameObject* d = dragRef.get()) {
        _data.pointerDrag = d;
        Execute<IInitializePotentialDragHandler>(
            d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(_data); });
    }
}

void EventSystem::MoveAndDrag() {
    GameObject* dragger = _data.pointerDrag.get();
    if (!dragger || _data.delta == glm::vec2(0.0f)) return;
    if (!_data.dragging) {
        float travelled = glm::length(_data.position - _data.pressPosition);
        // With the default threshold of 10, a move of (6, 8) is exactly 10 long and starts the
        // drag; (6, 7) does not.
        if (_data.useDragThreshold && travelled < dragThreshold) return;
        _data.dragging = true;
        Execute<IBeginDragHandler>(dragger, [&](IBeginDragHandler& h) { h.OnBeginDrag(_data); });
        GameObject* pressed = _data.pointerPress.get();
        // When the same object takes press and drag it stays eligible, and can still be clicked
        // after dragging.
        if (pressed && pressed != _data.pointerDrag.get()) {
            Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(_data); });
            _data.eligibleForClick = false;
            _data.pointerPress = nullptr;
        }
    }
    // Read again because OnBeginDrag may have destroyed the receiver or changed the data.
    if (GameObject* d = _data.pointerDrag.get())
        Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(_data); });
}

void EventSystem::Release(GameObject* over) {
    _pressed = false;
    if (GameObject* pressed = _data.pointerPress.get()) {
        Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(_data); });
        // Re-read: the up handler may have hidden or destroyed things.
        pressed = _data.pointerPress.get();
        GameObject* clickTarget = HandlerObject<IPointerClickHandler>(over);
        // The pressed object must itself be the nearest click handler under the release. A child
        // that handles only the down therefore keeps its parent from being clicked.
        if (pressed && pressed == clickTarget && _data.eligibleForClick)
            Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(_data); });
    }
    // The end of the drag comes after up and click, so those handlers still see `dragging` as
    // true.
    if (_data.dragging)
        if (GameObject* d = _data.pointerDrag.get())
            Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(_data); });
    _data.dragging = false;
    _data.eligibleForClick = false;
    _data.pointerPress = nullptr;
    _data.pointerDrag = nullptr;
}

}  // namespace gp
