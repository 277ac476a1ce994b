/*
 * Keeps registered reset callbacks and runs them in registration order, as often as asked.
 */
#include "platform/core/StaticReset.h"

#include <vector>

namespace gp {
namespace {
// A function-local static is constructed on first use, whichever source file registers first.
std::vector<std::function<void()>>& Registry() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

StaticReset::StaticReset(std::function<void()> fn) { Registry().push_back(std::move(fn)); }

void StaticReset::RunAll() {
    for (auto& fn : Registry()) fn();
}

}  // namespace gp
