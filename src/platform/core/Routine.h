#pragma once
// Timed routines on C++20 coroutines. A member function returning Routine may
// `co_await` Seconds(s), RealSeconds(s), NextFrame(), Until(pred), Forever() or
// another Routine (which runs to its end first). Every wait gives up at least
// the current frame, so a routine can never spin: Seconds(0), a negative or a
// NaN time wait one frame; an infinite time waits until the routine is stopped.
//
// Trap: a lambda coroutine's captures die with the lambda object; write
// routines as member functions or pass state by value as parameters.
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/core/Coro.h"

namespace gp {

enum class WaitKind { Run, NextFrame, Scaled, Real, Until, Child, Forever };

struct WaitState {
    WaitKind kind = WaitKind::Run;
    double until = 0;      // seconds on the relevant clock
    int64_t frame = 0;     // frame on which the wait began
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        coro::coroutine_handle<promise_type> child;   // awaited sub-routine, owned
        coro::coroutine_handle<promise_type> parent;  // who awaits us
        std::exception_ptr error;

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        ~promise_type() {
            if (child) child.destroy();
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (_h) _h.destroy();
    }
    Handle Release() { return std::exchange(_h, {}); }
    bool valid() const { return static_cast<bool>(_h); }

    // Awaiting a routine from a routine runs it to its end first.
    bool await_ready() const noexcept { return !_h; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle _h;
};

// Awaitables. Each records its wait in the awaiting routine's promise.
void SetUntilWait(Routine::Handle h, std::function<bool()> predicate);
struct Seconds {
    constexpr Seconds(double s) : seconds(s) {}  // clang 14 has no parenthesised aggregate init
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct RealSeconds {
    constexpr RealSeconds(double s) : seconds(s) {}  // clang 14 has no parenthesised aggregate init
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Waits until the predicate holds (checked once a frame). g++ 12 destroys
// non-trivial temporaries of a co_await expression twice, so the predicate
// must be trivially destructible: capture by reference or `this`, never a
// shared_ptr or string by value (the static_assert says so at compile time).
template <class F>
struct UntilAwaiter {
    F predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { SetUntilWait(h, std::function<bool()>(predicate)); }
    void await_resume() const noexcept {}
};
template <class F>
UntilAwaiter<std::decay_t<F>> Until(F&& predicate) {
    static_assert(std::is_trivially_destructible_v<std::decay_t<F>>,
                  "capture by reference or this in Until(): co_await temporaries must be trivially destructible");
    return {std::forward<F>(predicate)};
}
struct Forever {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

void SetUntilWait(Routine::Handle h, std::function<bool()> predicate);

// True when the innermost wait of `h` is over on the current frame.
bool RoutineWaitIsOver(const WaitState& w);

}  // namespace gp
