#pragma once
// The value types a tween can drive, packed into four floats so one record
// type serves them all. Quaternions are packed x, y, z, w and slerped.
#include <cstdint>
#include <type_traits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gp {

enum class TweenValueKind : std::uint8_t { None, Float, Vec2, Vec3, Vec4, Quat };

// How a value tween moves: towards an end value, or a punch/shake that returns
// to where it started.
enum class TweenMotion : std::uint8_t { To, Punch, Shake };

template <class T>
struct TweenValueTraits {
    static constexpr bool supported = false;
};

template <>
struct TweenValueTraits<float> {
    static constexpr bool supported = true;
    static constexpr TweenValueKind kind = TweenValueKind::Float;
    static void Pack(float v, float* out) { out[0] = v; }
    static float Unpack(const float* in) { return in[0]; }
};

template <int N>
struct TweenVecTraits {
    using Vec = glm::vec<N, float, glm::defaultp>;
    static constexpr bool supported = true;
    static constexpr TweenValueKind kind =
        N == 2 ? TweenValueKind::Vec2 : (N == 3 ? TweenValueKind::Vec3 : TweenValueKind::Vec4);
    static void Pack(const Vec& v, float* out) {
        for (int i = 0; i < N; ++i) out[i] = v[i];
    }
    static Vec Unpack(const float* in) {
        Vec v;
        for (int i = 0; i < N; ++i) v[i] = in[i];
        return v;
    }
};

template <>
struct TweenValueTraits<glm::vec2> : TweenVecTraits<2> {};
template <>
struct TweenValueTraits<glm::vec3> : TweenVecTraits<3> {};
template <>
struct TweenValueTraits<glm::vec4> : TweenVecTraits<4> {};

template <>
struct TweenValueTraits<glm::quat> {
    static constexpr bool supported = true;
    static constexpr TweenValueKind kind = TweenValueKind::Quat;
    static void Pack(const glm::quat& q, float* out) {
        out[0] = q.x;
        out[1] = q.y;
        out[2] = q.z;
        out[3] = q.w;
    }
    static glm::quat Unpack(const float* in) {
        glm::quat q;
        q.x = in[0];
        q.y = in[1];
        q.z = in[2];
        q.w = in[3];
        return q;
    }
};

// The value type a getter returns (float, glm::vec2/3/4 or glm::quat).
template <class Getter>
using TweenValueOf = std::decay_t<std::invoke_result_t<Getter&>>;

}  // namespace gp
