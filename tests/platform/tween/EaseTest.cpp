/*
 * Checks the easing curves as plain functions of time, with no tween running. EvaluateEase is
 * tested at its ends, against tabulated values, and with changed overshoot and amplitude; the
 * names are parsed back into their curves, and EaseCurve is tested as a curve built from keys. Two
 * tables drive the loops: one lists the curves, the other holds sample points with their expected
 * results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Ease.h"

using gp::Ease;

namespace {

// The end point and name tests walk this list, so a curve missing from it is not covered by
// either.
constexpr Ease kAll[] = {
    Ease::Linear,     Ease::InSine,    Ease::OutSine,    Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,  Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,  Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,  Ease::InBack,    Ease::OutBack,
    Ease::InOutBack,  Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// Reference values of the standard curves.
constexpr EaseCase kCases[] = {
    {Ease::Linear, 0.5f, 0.5f},
    {Ease::InSine, 0.5f, 0.292893f},
    {Ease::OutSine, 0.5f, 0.707107f},
    {Ease::InOutSine, 0.25f, 0.146447f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InOutQuart, 0.75f, 0.96875f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.25f, 0.015625f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InCirc, 0.5f, 0.133975f},
    {Ease::OutCirc, 0.5f, 0.866025f},
    {Ease::InOutCirc, 0.25f, 0.066987f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.25f, 0.011969f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
};

}  // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : kAll) {
        SCOPED_TRACE(gp::EaseName(e));
        EXPECT_NEAR(gp::EvaluateEase(e, 0.f), 0.f, 1e-6f);
        EXPECT_NEAR(gp::EvaluateEase(e, 1.f), 1.f, 1e-6f);
        // Outside 0..1 the curve holds its end points.
        EXPECT_NEAR(gp::EvaluateEase(e, -0.5f), 0.f, 1e-6f);
        // Past the end the result stays at 1, so a time that overshoots the duration cannot push a
        // value beyond its target.
        EXPECT_NEAR(gp::EvaluateEase(e, 1.5f), 1.f, 1e-6f);
    }
}

TEST(Ease, MatchesReferenceValues) {
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(std::string(gp::EaseName(c.ease)) + " at " + std::to_string(c.t));
        // The tolerance allows for reference values rounded to about six decimals.
        EXPECT_NEAR(gp::EvaluateEase(c.ease, c.t), c.expected, 2e-5f);
    }
}

TEST(Ease, BackOvershootAndElasticAmplitudeAreTunable) {
    // No overshoot: InBack degenerates to a cubic.
    EXPECT_NEAR(gp::EvaluateEase(Ease::InBack, 0.5f, 1e-9f), 0.125f, 1e-5f);
    // Leaving out the third argument gives the standard overshoot of about 1.70158. OutBack at 0.7
    // is 0.973 + 0.063 times the overshoot: about 1.08 by default and 1.16 with 3.
    EXPECT_GT(gp::EvaluateEase(Ease::OutBack, 0.7f, 3.f), gp::EvaluateEase(Ease::OutBack, 0.7f));
    EXPECT_GT(gp::EvaluateEase(Ease::OutElastic, 0.1f, 2.f), gp::EvaluateEase(Ease::OutElastic, 0.1f));
}

TEST(Ease, NamesRoundTrip) {
    for (Ease e : kAll) {
        // Parsed starts as Linear, so for Linear itself only the returned true shows that the name
        // was recognised.
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(gp::TryParseEase(gp::EaseName(e), parsed)) << gp::EaseName(e);
        EXPECT_EQ(parsed, e);
    }
    // Names are case-sensitive, and a failed parse leaves the caller's value alone, so a default
    // set beforehand survives.
    Ease untouched = Ease::OutBack;
    EXPECT_FALSE(gp::TryParseEase("outback", untouched));
    EXPECT_EQ(untouched, Ease::OutBack);
}

TEST(Ease, CurveInterpolatesKeysAndClampsOutside) {
    // The two tangents facing the segment are the last number of the first key and the third of
    // the second, both 1.
    gp::EaseCurve curve({{0.f, 0.f, 0.f, 1.f}, {1.f, 1.f, 1.f, 0.f}});
    EXPECT_NEAR(curve(0.5f), 0.5f, 1e-6f);  // tangents of 1 make it a straight line
    // The new key is added last but lies between the other two in time. The curve must pass
    // through its value at 0.5, whatever the tangents are.
    curve.AddKey(0.5f, 0.8f);
    EXPECT_NEAR(curve(0.5f), 0.8f, 1e-6f);
    // Outside the keys the curve holds the value of the nearest one, here 0 before the first and 1
    // after the last.
    EXPECT_FLOAT_EQ(curve(-1.f), 0.f);
    EXPECT_FLOAT_EQ(curve(2.f), 1.f);
    // A curve without keys returns its input, as a linear ease would.
    EXPECT_FLOAT_EQ(gp::EaseCurve()(0.3f), 0.3f);
}
