/*
 * Checks the easing curves, which take elapsed time, begin value, total change and duration. One
 * table ties each enumerator to its function to test the dispatcher, and another groups the In,
 * Out, InOut and OutIn forms so that the relations between them can be tested for each family. A
 * scaling test shows that other ranges follow from the unit curve, which lets most shape tests use
 * begin 0, change 1 and duration 1. Known values then fix the exact formulas, which the general
 * properties alone would not.
 */
#include "math/EasingG.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

using Tessel::EasingG;
using Type = EasingG::Type;

namespace {

using Fn = float (*)(float, float, float, float);

// Pairs an enumerator with the function the dispatcher must reach for it. A new easing needs a row
// here, in enumerator order.
struct Entry {
    Type type;
    Fn fn;
};

// Every easing next to its function, so the dispatcher can be checked entry by entry.
const Entry kAll[] = {
    {Type::Linear, EasingG::Linear},
    {Type::QuadIn, EasingG::QuadIn},
    {Type::QuadOut, EasingG::QuadOut},
    {Type::QuadInOut, EasingG::QuadInOut},
    {Type::QuadOutIn, EasingG::QuadOutIn},
    {Type::CubicIn, EasingG::CubicIn},
    {Type::CubicOut, EasingG::CubicOut},
    {Type::CubicInOut, EasingG::CubicInOut},
    {Type::CubicOutIn, EasingG::CubicOutIn},
    {Type::QuartIn, EasingG::QuartIn},
    {Type::QuartOut, EasingG::QuartOut},
    {Type::QuartInOut, EasingG::QuartInOut},
    {Type::QuartOutIn, EasingG::QuartOutIn},
    {Type::QuintIn, EasingG::QuintIn},
    {Type::QuintOut, EasingG::QuintOut},
    {Type::QuintInOut, EasingG::QuintInOut},
    {Type::QuintOutIn, EasingG::QuintOutIn},
    {Type::SineIn, EasingG::SineIn},
    {Type::SineOut, EasingG::SineOut},
    {Type::SineInOut, EasingG::SineInOut},
    {Type::SineOutIn, EasingG::SineOutIn},
    {Type::ExpoIn, EasingG::ExpoIn},
    {Type::ExpoOut, EasingG::ExpoOut},
    {Type::ExpoInOut, EasingG::ExpoInOut},
    {Type::ExpoOutIn, EasingG::ExpoOutIn},
    {Type::CircIn, EasingG::CircIn},
    {Type::CircOut, EasingG::CircOut},
    {Type::CircInOut, EasingG::CircInOut},
    {Type::CircOutIn, EasingG::CircOutIn},
    {Type::ElasticIn, EasingG::ElasticIn},
    {Type::ElasticOut, EasingG::ElasticOut},
    {Type::ElasticInOut, EasingG::ElasticInOut},
    {Type::ElasticOutIn, EasingG::ElasticOutIn},
    {Type::BackIn, EasingG::BackIn},
    {Type::BackOut, EasingG::BackOut},
    {Type::BackInOut, EasingG::BackInOut},
    {Type::BackOutIn, EasingG::BackOutIn},
    {Type::BounceIn, EasingG::BounceIn},
    {Type::BounceOut, EasingG::BounceOut},
    {Type::BounceInOut, EasingG::BounceInOut},
    {Type::BounceOutIn, EasingG::BounceOutIn},
};

// The four forms of one family.
struct Family {
    // Labels failures, and the monotonicity test also compares it with "Bounce" to relax one
    // check, so renaming that row changes what is tested.
    const char* name;
    // These take the same four arguments as the dispatcher, without the type.
    Fn in, out, inOut, outIn;
    bool overshoots;  // Elastic and Back leave [b, b + c] on purpose
};

// Linear has no row because it has no separate In and Out forms; its midpoint is checked on its
// own.
const Family kFamilies[] = {
    {"Quad", EasingG::QuadIn, EasingG::QuadOut, EasingG::QuadInOut, EasingG::QuadOutIn, false},
    {"Cubic", EasingG::CubicIn, EasingG::CubicOut, EasingG::CubicInOut, EasingG::CubicOutIn, false},
    {"Quart", EasingG::QuartIn, EasingG::QuartOut, EasingG::QuartInOut, EasingG::QuartOutIn, false},
    {"Quint", EasingG::QuintIn, EasingG::QuintOut, EasingG::QuintInOut, EasingG::QuintOutIn, false},
    {"Sine", EasingG::SineIn, EasingG::SineOut, EasingG::SineInOut, EasingG::SineOutIn, false},
    {"Expo", EasingG::ExpoIn, EasingG::ExpoOut, EasingG::ExpoInOut, EasingG::ExpoOutIn, false},
    {"Circ", EasingG::CircIn, EasingG::CircOut, EasingG::CircInOut, EasingG::CircOutIn, false},
    {"Elastic", EasingG::ElasticIn, EasingG::ElasticOut, EasingG::ElasticInOut,
     EasingG::ElasticOutIn, true},
    {"Back", EasingG::BackIn, EasingG::BackOut, EasingG::BackInOut, EasingG::BackOutIn, true},
    {"Bounce", EasingG::BounceIn, EasingG::BounceOut, EasingG::BounceInOut, EasingG::BounceOutIn,
     false},
};

// Returns count + 1 evenly spaced values from 0 to 1 with both ends included, so samples(20) has
// 21 values 0.05 apart. The count must be positive, because it is the divisor.
std::vector<float> samples(int count) {
    std::vector<float> out;
    for (int i = 0; i <= count; ++i)
        out.push_back(static_cast<float>(i) / count);
    return out;
}

}  // namespace

TEST(EasingG, TableCoversEveryType) {
    // The size must be asserted before the loop, which indexes the table up to TypeCount and would
    // read past the end of a shorter one.
    ASSERT_EQ(std::size(kAll), static_cast<std::size_t>(EasingG::TypeCount));
    for (int i = 0; i < EasingG::TypeCount; ++i) {
        // Row i must hold enumerator i, so a swapped, duplicated or missing row shows up at its
        // position.
        EXPECT_EQ(kAll[i].type, static_cast<Type>(i));
    }
}

// Equality is exact because both calls should run the same function on the same arguments. A
// nonzero begin and a change other than 1 also expose swapped arguments.
TEST(EasingG, EvaluateDispatchesToMatchingFunction) {
    for (const Entry& e : kAll) {
        SCOPED_TRACE(EasingG::name(e.type));
        // Times on both sides of the middle, and the middle itself, reach both halves of the
        // two-part forms.
        for (float t : {0.13f, 0.37f, 0.5f, 0.71f, 0.94f}) {
            EXPECT_EQ(EasingG::Evaluate(e.type, t, 2.0f, 3.0f, 1.0f), e.fn(t, 2.0f, 3.0f, 1.0f));
        }
    }
}

TEST(EasingG, NamesMatchEnumerators) {
    EXPECT_STREQ(EasingG::name(Type::Linear), "Linear");
    EXPECT_STREQ(EasingG::name(Type::ElasticOutIn), "ElasticOutIn");
    // Comparing each pair once catches two enumerators that share a name, such as a row copied
    // without editing.
    for (int i = 0; i < EasingG::TypeCount; ++i) {
        for (int j = i + 1; j < EasingG::TypeCount; ++j) {
            EXPECT_STRNE(EasingG::name(static_cast<Type>(i)), EasingG::name(static_cast<Type>(j)));
        }
    }
}

TEST(EasingG, StartsAtBeginAndEndsAtBeginPlusChange) {
    struct Range {
        float b, c, d;
    };
    // The ranges cover a falling value and durations above and below 1. The second starts at 3 and
    // must end at 3 - 4 = -1 when t reaches 2.5.
    const Range ranges[] = {{0.0f, 1.0f, 1.0f}, {3.0f, -4.0f, 2.5f}, {-10.0f, 25.0f, 0.3f}};
    for (int i = 0; i < EasingG::TypeCount; ++i) {
        const Type type = static_cast<Type>(i);
        SCOPED_TRACE(EasingG::name(type));
        for (const Range& r : ranges) {
            EXPECT_NEAR(EasingG::Evaluate(type, 0.0f, r.b, r.c, r.d), r.b, 1e-5f);
            EXPECT_NEAR(EasingG::Evaluate(type, r.d, r.b, r.c, r.d), r.b + r.c, 1e-5f);
        }
    }
}

// With duration 0 the ratio t / d is undefined, and at t = 0 it would be 0 / 0. The curve must
// count as finished and return exactly begin plus change, 2 + 5 = 7, even at time 0.
TEST(EasingG, ZeroDurationJumpsToEnd) {
    for (int i = 0; i < EasingG::TypeCount; ++i) {
        const Type type = static_cast<Type>(i);
        SCOPED_TRACE(EasingG::name(type));
        EXPECT_EQ(EasingG::Evaluate(type, 0.0f, 2.0f, 5.0f, 0.0f), 7.0f);
        EXPECT_EQ(EasingG::Evaluate(type, 1.0f, 2.0f, 5.0f, 0.0f), 7.0f);
    }
}

TEST(EasingG, ScalesWithBeginChangeAndDuration) {
    // f(t, b, c, d) == b + c * f(t / d, 0, 1, 1).
    const float b = 3.0f, c = -4.0f, d = 2.0f;
    for (int i = 0; i < EasingG::TypeCount; ++i) {
        const Type type = static_cast<Type>(i);
        SCOPED_TRACE(EasingG::name(type));
        for (float x : samples(20)) {
            const float unit = EasingG::Evaluate(type, x, 0.0f, 1.0f, 1.0f);
            // For Linear at x = 0.25 the unit value is 0.25 and the scaled call gets t = 0.5, so
            // both sides are 3 - 4 * 0.25 = 2.
            EXPECT_NEAR(EasingG::Evaluate(type, x * d, b, c, d), b + c * unit, 1e-4f)
                << "x = " << x;
        }
    }
}

TEST(EasingG, SymmetricFormsPassThroughMiddle) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        // Half of the duration must give half of the change: 2 + 6 / 2 = 5.
        EXPECT_NEAR(f.inOut(1.0f, 2.0f, 6.0f, 2.0f), 5.0f, 1e-5f);
        EXPECT_NEAR(f.outIn(1.0f, 2.0f, 6.0f, 2.0f), 5.0f, 1e-5f);
        // OutIn has no jump at the switch from Out to In.
        EXPECT_NEAR(f.outIn(0.9999f, 2.0f, 6.0f, 2.0f), 5.0f, 2e-2f);
        // Point symmetry about the middle: f(t) + f(d - t) == 2b + c.
        for (float x : samples(16)) {
            // With begin 0 and change 1 the two values must add up to 1. For QuadInOut at x = 0.25
            // they are 0.125 and 0.875.
            EXPECT_NEAR(f.inOut(x, 0.0f, 1.0f, 1.0f) + f.inOut(1.0f - x, 0.0f, 1.0f, 1.0f), 1.0f,
                        1e-5f)
                << "InOut x = " << x;
            EXPECT_NEAR(f.outIn(x, 0.0f, 1.0f, 1.0f) + f.outIn(1.0f - x, 0.0f, 1.0f, 1.0f), 1.0f,
                        1e-5f)
                << "OutIn x = " << x;
        }
    }
    EXPECT_NEAR(EasingG::Linear(0.5f, 0.0f, 1.0f, 1.0f), 0.5f, 1e-6f);
}

TEST(EasingG, OutIsInPlayedBackwards) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        for (float x : samples(16)) {
            EXPECT_NEAR(f.in(x, 0.0f, 1.0f, 1.0f) + f.out(1.0f - x, 0.0f, 1.0f, 1.0f), 1.0f, 1e-5f)
                << "x = " << x;
        }
    }
}

TEST(EasingG, PlainFamiliesRiseMonotonicallyWithinRange) {
    for (const Family& f : kFamilies) {
        if (f.overshoots) continue;
        SCOPED_TRACE(f.name);
        // Bounce stays within the range but falls back between hits, so it gets the range check
        // without the rising check.
        const bool bounces = std::string(f.name) == "Bounce";
        for (Fn fn : {f.in, f.out, f.inOut, f.outIn}) {
            // Starts again at the begin value for each function, or the first sample would be
            // compared with the end of the previous curve.
            float previous = 0.0f;
            for (float x : samples(200)) {
                const float v = fn(x, 0.0f, 1.0f, 1.0f);
                EXPECT_GE(v, -1e-6f) << "x = " << x;
                EXPECT_LE(v, 1.0f + 1e-6f) << "x = " << x;
                if (!bounces) {
                    // The small allowance absorbs rounding where a curve is nearly flat and
                    // neighbouring samples almost coincide.
                    EXPECT_GE(v, previous - 1e-6f) << "x = " << x;
                }
                previous = v;
            }
        }
    }
}

// Compares single points with values worked out from the formulas, which catches a wrong exponent
// or constant that still satisfies the symmetry and endpoint tests.
TEST(EasingG, KnownValues) {
    struct Case {
        const char* what;
        // The easing is called while the table is being built, so the loop below just compares
        // stored numbers.
        float actual, expected;
    };
    // In the scaled CubicIn row t / d is 0.5, giving 10 + 8 * 0.125 = 11. ExpoIn at 0.5 is 2^-5 =
    // 1/32. The BounceIn row mirrors the second rebound of BounceOut: 1 - 0.75 = 0.25.
    const Case cases[] = {
        {"QuadIn", EasingG::QuadIn(0.5f, 0.0f, 1.0f, 1.0f), 0.25f},
        {"QuadOut", EasingG::QuadOut(0.5f, 0.0f, 1.0f, 1.0f), 0.75f},
        {"QuadInOut", EasingG::QuadInOut(0.25f, 0.0f, 1.0f, 1.0f), 0.125f},
        {"CubicOut", EasingG::CubicOut(0.5f, 0.0f, 1.0f, 1.0f), 0.875f},
        {"CubicIn scaled", EasingG::CubicIn(1.0f, 10.0f, 8.0f, 2.0f), 11.0f},
        {"QuartIn", EasingG::QuartIn(0.5f, 0.0f, 1.0f, 1.0f), 0.0625f},
        {"QuintOut", EasingG::QuintOut(0.5f, 0.0f, 1.0f, 1.0f), 1.0f - 0.03125f},
        {"SineIn", EasingG::SineIn(0.5f, 0.0f, 1.0f, 1.0f), 1.0f - std::sqrt(0.5f)},
        {"SineOut", EasingG::SineOut(0.5f, 0.0f, 1.0f, 1.0f), std::sqrt(0.5f)},
        {"ExpoIn", EasingG::ExpoIn(0.5f, 0.0f, 1.0f, 1.0f), 1.0f / 32.0f},
        {"ExpoOut", EasingG::ExpoOut(0.1f, 0.0f, 1.0f, 1.0f), 0.5f},
        {"CircIn", EasingG::CircIn(0.5f, 0.0f, 1.0f, 1.0f), 1.0f - std::sqrt(0.75f)},
        {"CircOut", EasingG::CircOut(0.5f, 0.0f, 1.0f, 1.0f), std::sqrt(0.75f)},
        {"BounceOut end", EasingG::BounceOut(1.0f, 0.0f, 1.0f, 1.0f), 1.0f},
        // First arc peaks at 1 when t = 1/2.75; later arcs top out at 0.75, 0.9375, 0.984375.
        {"BounceOut first hit", EasingG::BounceOut(1.0f / 2.75f, 0.0f, 1.0f, 1.0f), 1.0f},
        {"BounceOut second rebound", EasingG::BounceOut(1.5f / 2.75f, 0.0f, 1.0f, 1.0f), 0.75f},
        {"BounceOut third rebound", EasingG::BounceOut(2.25f / 2.75f, 0.0f, 1.0f, 1.0f), 0.9375f},
        {"BounceOut last rebound", EasingG::BounceOut(2.625f / 2.75f, 0.0f, 1.0f, 1.0f), 0.984375f},
        {"BounceIn", EasingG::BounceIn(1.0f - 1.5f / 2.75f, 0.0f, 1.0f, 1.0f), 0.25f},
        // (s + 1)t^3 - s t^2 with s = 1.70158.
        {"BackIn", EasingG::BackIn(0.5f, 0.0f, 1.0f, 1.0f), 2.70158f * 0.125f - 1.70158f * 0.25f},
        // InOut uses a stronger overshoot, s * 1.525, over each half: at t = 1/4 the half-time is
        // 1/2, giving 0.5 * (0.25 * ((s' + 1) * 0.5 - s')).
        {"BackInOut", EasingG::BackInOut(0.25f, 0.0f, 1.0f, 1.0f),
         0.5f * (0.25f * ((2.5949095f + 1.0f) * 0.5f - 2.5949095f))},
        // Period 0.3 shifted by a quarter: the first crest is at t = 0.15, decayed by 2^-1.5.
        {"ElasticOut crest", EasingG::ElasticOut(0.15f, 0.0f, 1.0f, 1.0f), 1.0f + std::exp2(-1.5f)},
        {"ElasticOut trough", EasingG::ElasticOut(0.3f, 0.0f, 1.0f, 1.0f), 1.0f - 0.125f},
        {"ElasticIn", EasingG::ElasticIn(0.85f, 0.0f, 1.0f, 1.0f), -std::exp2(-1.5f)},
        // InOut stretches the period to 0.45: first crest past the middle at 2t - 1 = 0.225.
        {"ElasticInOut crest", EasingG::ElasticInOut(0.6125f, 0.0f, 1.0f, 1.0f),
         1.0f + 0.5f * std::exp2(-2.25f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.actual, c.expected, 1e-5f) << c.what;
}

TEST(EasingG, BackAndElasticOvershoot) {
    // Back pulls below the start before heading to the end, and overshoots the end on the way out.
    EXPECT_LT(EasingG::BackIn(0.2f, 0.0f, 1.0f, 1.0f), 0.0f);
    EXPECT_LT(EasingG::BackIn(0.4f, 0.0f, 1.0f, 1.0f), -0.05f);
    // BackIn returns to zero at t = s / (s + 1), about 0.63 for s = 1.70158, so 0.9 lies on the
    // final climb.
    EXPECT_GT(EasingG::BackIn(0.9f, 0.0f, 1.0f, 1.0f), 0.0f);
    // By the mirror relation this is 1 - BackIn(0.4), about 1.1.
    EXPECT_GT(EasingG::BackOut(0.6f, 0.0f, 1.0f, 1.0f), 1.0f);
    EXPECT_LT(EasingG::BackInOut(0.15f, 0.0f, 1.0f, 1.0f), 0.0f);
    EXPECT_GT(EasingG::BackInOut(0.85f, 0.0f, 1.0f, 1.0f), 1.0f);

    // The samples are 0.01 apart and so land next to the first crest at t = 0.15, where the value
    // is about 1.35, well above the limit asked for.
    float highest = 0.0f;
    for (float x : samples(100))
        highest = std::max(highest, EasingG::ElasticOut(x, 0.0f, 1.0f, 1.0f));
    EXPECT_GT(highest, 1.1f);
}
