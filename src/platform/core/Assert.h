#pragma once
// Contract checks of the engine and the game. On in the dev and sanitizer
// builds (GULPORA_ASSERTS, set by CMake), compiled out of release. A failed
// check prints where and why to stderr and aborts: it marks a fault in the
// caller, never a state the game is expected to recover from.
#include <cstdio>
#include <cstdlib>

namespace gp {

[[noreturn]] inline void AssertFailed(const char* file, int line, const char* cond, const char* msg) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, msg, cond);
    std::fflush(stderr);
    std::abort();
}

}  // namespace gp

#if defined(GULPORA_ASSERTS)
#define GP_ASSERT(cond, msg) ((cond) ? static_cast<void>(0) : ::gp::AssertFailed(__FILE__, __LINE__, #cond, msg))
#else
// Unevaluated, so the condition still has to compile and its names count as used.
#define GP_ASSERT(cond, msg) static_cast<void>(sizeof(!(cond)))
#endif
