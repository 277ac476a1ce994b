/*
 * Records what a suspended routine is waiting for and tests whether that wait is over. Each
 * await_suspend fills the awaiting promise's WaitState through Begin, and RoutineWaitIsOver
 * compares it with the frame count and the clocks. Awaiting another routine links both promises
 * and runs the child at once up to its first wait.
 */
#include "platform/core/Routine.h"

#include <cmath>

#include "platform/core/Time.h"

namespace gp {
namespace {
// A time wait that would not give up the frame becomes a one-frame wait.
double SafeDelay(double s) { return (std::isnan(s) || s < 0) ? 0.0 : s; }
void Begin(Routine::Handle h, WaitKind kind, double until) {
    auto& w = h.promise().wait;
    w.kind = kind;
    w.until = until;
    w.frame = Time::frameCount();
    w.predicate = nullptr;
}
}  // namespace

bool Routine::await_suspend(Handle parent) {
    // The child's frame now belongs to the parent's promise, which destroys it if the parent is
    // destroyed first.
    Handle c = std::exchange(_h, {});
    c.promise().parent = parent;
    parent.promise().child = c;
    Begin(parent, WaitKind::Child, 0);
    c.resume();
    if (c.done()) {
        // Unlinked before the destroy below, or the parent's promise would destroy the same frame
        // again.
        parent.promise().child = {};
        std::exception_ptr err = c.promise().error;
        c.destroy();
        if (err) parent.promise().error = err;
        return false;  // the sub-routine finished without waiting: go on at once
    }
    return true;
}

void Seconds::await_suspend(Routine::Handle h) const { Begin(h, WaitKind::Scaled, Time::time() + SafeDelay(seconds)); }
void RealSeconds::await_suspend(Routine::Handle h) const {
    Begin(h, WaitKind::Real, Time::realtimeSinceStartup() + SafeDelay(seconds));
}
void NextFrame::await_suspend(Routine::Handle h) const { Begin(h, WaitKind::NextFrame, 0); }
void SetUntilWait(Routine::Handle h, std::function<bool()> predicate) {
    Begin(h, WaitKind::Until, 0);
    // Must follow Begin, which clears the predicate.
    h.promise().wait.predicate = std::move(predicate);
}
void Forever::await_suspend(Routine::Handle h) const { Begin(h, WaitKind::Forever, 0); }

bool RoutineWaitIsOver(const WaitState& w) {
    // Seconds(0) begun on frame 10 is over on frame 11 at the earliest.
    if (Time::frameCount() <= w.frame) return false;  // never resume on the frame the wait began
    switch (w.kind) {
        case WaitKind::Run:
        case WaitKind::NextFrame: return true;
        case WaitKind::Scaled: return Time::time() >= w.until;
        case WaitKind::Real: return Time::realtimeSinceStartup() >= w.until;
        case WaitKind::Until: return !w.predicate || w.predicate();
        case WaitKind::Child:
        case WaitKind::Forever: return false;
    }
    return false;
}

}  // namespace gp

