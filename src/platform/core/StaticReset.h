#pragma once
// Static state of one game (singletons, loader flags) registers a reset here;
// the engine runs them all when a game shuts down, so the next game in the
// same process starts clean.
#include <functional>

namespace gp {

class StaticReset {
public:
    explicit StaticReset(std::function<void()> fn);
    static void RunAll();
};

}  // namespace gp

#define GP_CONCAT2(a, b) a##b
#define GP_CONCAT(a, b) GP_CONCAT2(a, b)
// GP_ON_SHUTDOWN({ Foo::instance = nullptr; });
#define GP_ON_SHUTDOWN(body) static ::gp::StaticReset GP_CONCAT(_gpStaticReset, __LINE__)([] body)
