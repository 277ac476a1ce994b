#pragma once
// Random picks, shuffles and null-dropping over vectors, std::arrays and
// C arrays. All randomness comes from the shared gp::Random.
#include <array>
#include <climits>
#include <cstddef>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace gp {

namespace collections_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Elements that can be "missing": raw pointers, optionals, and handle-like
// classes that test as false when empty (smart pointers, weak refs).
// Plain numbers and bools are excluded on purpose: zero is not missing.
template <class T>
concept Nullable = std::is_pointer_v<T> || IsOptional<T>::value ||
                   (std::is_class_v<T> && std::is_constructible_v<bool, const T&>);

template <class C>
using ElementOf = typename std::iterator_traits<decltype(std::begin(std::declval<C&>()))>::value_type;

// Picking from an empty collection is a caller bug that may run every frame:
// say it once per process, not once per call.
inline void WarnEmptyPick() {
    static bool warned = false;
    if (warned) return;
    warned = true;
    Log::Warning("GetRandomItem on an empty collection; returning a default value");
}

template <class C>
ElementOf<C> PickFrom(const C& items) {
    const std::size_t count = std::size(items);
    if (count == 0) {
        WarnEmptyPick();
        return ElementOf<C>{};
    }
    const int limit = count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
    return items[static_cast<std::size_t>(Random::Range(0, limit))];
}

template <class C>
void ShuffleInPlace(C& items) {
    const std::size_t count = std::size(items);
    if (count < 3) return;
    // Stops before i = 1 on purpose: the first two slots are never swapped
    // with each other directly.
    for (int i = static_cast<int>(count) - 1; i >= 2; --i) {
        const int j = Random::Range(0, i + 1);
        using std::swap;
        swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
    }
}

}  // namespace collections_detail

class CollectionsExtensions {
public:
    // The element at a uniform index in 0 … count − 1; a default-constructed
    // value (null for pointers) when the collection is empty.
    template <class T, class A>
    static T GetRandomItem(const std::vector<T, A>& list) { return collections_detail::PickFrom(list); }
    template <class T, std::size_t N>
    static T GetRandomItem(const std::array<T, N>& array) { return collections_detail::PickFrom(array); }
    template <class T, std::size_t N>
    static T GetRandomItem(const T (&array)[N]) { return collections_detail::PickFrom(array); }

    // A new vector of the non-missing elements, in their order.
    template <class C>
        requires collections_detail::Nullable<collections_detail::ElementOf<const C>>
    static std::vector<collections_detail::ElementOf<const C>> RemoveNullElements(const C& items) {
        std::vector<collections_detail::ElementOf<const C>> kept;
        kept.reserve(std::size(items));
        for (const auto& item : items) {
            if (static_cast<bool>(item)) kept.push_back(item);
        }
        return kept;
    }

    // In place: for i = n − 1 down to 2, swap element i with a uniform j in 0 … i.
    template <class T, class A>
    static void Shuffle(std::vector<T, A>& list) { collections_detail::ShuffleInPlace(list); }
    template <class T, std::size_t N>
    static void Shuffle(std::array<T, N>& array) { collections_detail::ShuffleInPlace(array); }
    template <class T, std::size_t N>
    static void Shuffle(T (&array)[N]) { collections_detail::ShuffleInPlace(array); }
};

}  // namespace gp
