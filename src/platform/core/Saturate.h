#pragma once
// Arithmetic on values that come from outside (the save, the preferences,
// the tuning, authored data): sums and products stop at the type's limits
// instead of wrapping, and a value outside its sensible range is pulled in
// with one warning that names it.
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/core/Log.h"

namespace gp::Sat {

template <class T>
constexpr T Add(T a, T b) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    using L = std::numeric_limits<T>;
    if (b > 0 && a > L::max() - b) return L::max();
    if (b < 0 && a < L::min() - b) return L::min();
    return static_cast<T>(a + b);
}

template <class T>
constexpr T Sub(T a, T b) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    using L = std::numeric_limits<T>;
    if (b < 0 && a > L::max() + b) return L::max();
    if (b > 0 && a < L::min() + b) return L::min();
    return static_cast<T>(a - b);
}

template <class T>
constexpr T Mul(T a, T b) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    using L = std::numeric_limits<T>;
    if (a == 0 || b == 0) return 0;
    const bool negative = (a < 0) != (b < 0);
    if (a > 0 ? (b > 0 ? a > L::max() / b : b < L::min() / a) : (b > 0 ? a < L::min() / b : a < L::max() / b))
        return negative ? L::min() : L::max();
    return static_cast<T>(a * b);
}

// -v, with -min read as max.
template <class T>
constexpr T Negate(T v) {
    return v == std::numeric_limits<T>::min() ? std::numeric_limits<T>::max() : static_cast<T>(-v);
}

// A count one higher, stopping at the type's maximum.
template <class T>
constexpr T Increment(T v) {
    return Add<T>(v, 1);
}

// A floating value as an integer of T: truncated, stopped at T's limits, and
// `nan` when it is not a number.
template <class T>
T FromFloat(double v, T nan = 0) {
    static_assert(std::is_integral_v<T>);
    if (std::isnan(v)) return nan;
    // Both limits are powers of two (or one less), exact as doubles once rounded up.
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    if (v >= hi) return std::numeric_limits<T>::max();
    if (v <= lo) return std::numeric_limits<T>::min();
    return static_cast<T>(v);
}

// v pulled into [lo, hi]; one warning naming `what` when it was outside.
template <class T>
T Clamp(T v, T lo, T hi, const std::string& what) {
    if (v >= lo && v <= hi) return v;
    const T c = v < lo ? lo : hi;
    Log::Warning(what + " holds " + std::to_string(v) + ", outside " + std::to_string(lo) + ".." + std::to_string(hi) +
                 "; using " + std::to_string(c));
    return c;
}

}  // namespace gp::Sat
