/*
 * Reads single values out of parsed JSON for the boss's settings. Each reader checks that the key
 * exists and that its value has the right type before converting, because indexing a const json
 * object with a missing key is undefined and a wrong type would throw.
 */
#pragma once
// Readers for the boss's authored files: a value of the wanted type or the
// fallback, never an exception on a wrong type.
#include <string>
#include <type_traits>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace gp::bossjson {

using nlohmann::json;

// An array of three numbers.
inline glm::vec3 Vec3(const json& v, glm::vec3 fallback) {
    // One bad element rejects the whole array, so a vector never mixes authored and fallback
    // numbers.
    if (!v.is_array() || v.size() != 3) return fallback;
    for (const json& x : v)
        if (!x.is_number()) return fallback;
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}
inline glm::vec3 Vec3(const json& j, const char* key, glm::vec3 fallback) {
    return j.contains(key) ? Vec3(j[key], fallback) : fallback;
}

// Takes "#RRGGBB" only, and anything else gives opaque white. "#FF8000" becomes about (1, 0.5, 0,
// 1); a character that is not a hex digit counts as 0.
inline glm::vec4 Colour(const json& j, const char* key) {
    if (!j.contains(key) || !j[key].is_string()) return glm::vec4(1);
    std::string s = j[key].get<std::string>();
    if (s.size() != 7 || s[0] != '#') return glm::vec4(1);
    auto hex = [&](size_t i) {
        int v = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char c = s[k];
            v = v * 16 + (c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0);
        }
        return static_cast<float>(v) / 255.0f;
    };
    return {hex(1), hex(3), hex(5), 1};
}

// Booleans and numbers do not stand in for each other: 1 read as a bool gives the fallback. A
// fraction read as an int loses its decimals, so 2.7 gives 2.
template <typename T>
T Value(const json& j, const char* key, T fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j[key];
    if constexpr (std::is_same_v<T, bool>) return v.is_boolean() ? v.get<bool>() : fallback;
    else return v.is_number() ? v.get<T>() : fallback;
}

inline std::string String(const json& j, const char* key, const std::string& fallback) {
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : fallback;
}

}  // namespace gp::bossjson
