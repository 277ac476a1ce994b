#pragma once
// The one place that pulls in coroutine support, so a toolchain with only the
// experimental header can be served by changing this file alone.
#if __has_include(<coroutine>)
#include <coroutine>
namespace gp::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace gp::coro
#else
#include <experimental/coroutine>
namespace gp::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace gp::coro
#endif
