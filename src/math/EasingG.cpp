/*
 * Turns elapsed time into an eased value, where t is the time, b the start value, c the change
 * (not the end value) and d the duration. A public function hands a unit curve to apply, which
 * scales t to x = t / d and the curve's result to b and c; the OutIn variants go through
 * applyOutIn, which plays two curves one after the other. Evaluate chooses the function from a
 * Type at run time. No state is kept, and t is not clamped, so a time outside [0, d] runs the
 * curve past its ends.
 */
#include "math/EasingG.h"

#include <cmath>

#include "math/MathG.h"

namespace Tessel {

namespace {

// Each curve below runs over x in [0, 1] from 0 to 1; the public functions add b, c and d.

constexpr float kHalfPi = MathG::PI * 0.5f;
// One full sine turn, used to convert a number of elastic periods into radians.
constexpr float kTwoPi = MathG::PI * 2.0f;
// Sets how far the back curves overshoot: with this value backIn dips to about -0.1 near x = 0.42.
constexpr float kBack = 1.70158f;
// Each half of the InOut curve is scaled by 0.5, which would halve the overshoot; the larger
// factor brings it back to about 0.1.
constexpr float kBackInOut = kBack * 1.525f;

float quadIn(float x) {
    return x * x;
}
// The same as 1 - (1 - x)^2, the mirror image of quadIn: x = 0.5 gives 0.75.
float quadOut(float x) {
    return -x * (x - 2.0f);
}
// Two half-size parabolas that meet at 0.5. For x = 0.25, u = 0.5 gives 0.125; for x = 0.75, v =
// 0.5 gives 0.875.
float quadInOut(float x) {
    const float u = x * 2.0f;
    if (u < 1.0f) return 0.5f * u * u;
    const float v = u - 1.0f;
    return -0.5f * (v * (v - 2.0f) - 1.0f);
}

float cubicIn(float x) {
    return x * x * x;
}
// Here v runs from -1 to 0 and an odd power keeps its sign, so adding 1 is enough: x = 0.5 gives
// -0.125 + 1 = 0.875.
float cubicOut(float x) {
    const float v = x - 1.0f;
    return v * v * v + 1.0f;
}
float cubicInOut(float x) {
    float u = x * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * u;
    // Shifts the second half to [-1, 0], ending at rest on 1: x = 0.75 makes u = -0.5 and the
    // result 0.9375.
    u -= 2.0f;
    return 0.5f * (u * u * u + 2.0f);
}

float quartIn(float x) {
    return x * x * x * x;
}
float quartOut(float x) {
    const float v = x - 1.0f;
    return -(v * v * v * v - 1.0f);
}
float quartInOut(float x) {
    float u = x * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * u * u;
    u -= 2.0f;
    // Negated for the same even power: x = 0.75 makes u = -0.5 and gives -0.5 * (0.0625 - 2) =
    // 0.96875.
    return -0.5f * (u * u * u * u - 2.0f);
}

float quintIn(float x) {
    return x * x * x * x * x;
}
// An odd power again, so it has cubicOut's form: x = 0.5 gives 0.96875.
float quintOut(float x) {
    const float v = x - 1.0f;
    return v * v * v * v * v + 1.0f;
}
float quintInOut(float x) {
    float u = x * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * u * u * u;
    u -= 2.0f;
    return 0.5f * (u * u * u * u * u + 2.0f);
}

// A quarter turn of the cosine, flat at the start: x = 0.5 gives about 0.293, and sineOut gives
// the matching 0.707.
float sineIn(float x) {
    return 1.0f - std::cos(x * kHalfPi);
}
float sineOut(float x) {
    return std::sin(x * kHalfPi);
}
// Half a turn of the cosine, flat at both ends and 0.5 in the middle; x = 0.25 gives about 0.146.
float sineInOut(float x) {
    return -0.5f * (std::cos(MathG::PI * x) - 1.0f);
}

float expoIn(float x) {
    // The power never reaches 0: at x = 0 it would leave 2^-10, about 0.001, and the value would
    // jump at the start. The exact test removes that.
    return x == 0.0f ? 0.0f : std::exp2(10.0f * (x - 1.0f));
}
float expoOut(float x) {
    // Without the test the curve would stop at about 0.999 and miss its end value.
    return x == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * x);
}
float expoInOut(float x) {
    // Both ends are pinned for the same reason as in expoIn and expoOut. In between, x = 0.25
    // gives 0.5 * 2^-5 = 0.015625 and x = 0.75 gives 0.984375.
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    const float u = x * 2.0f;
    if (u < 1.0f) return 0.5f * std::exp2(10.0f * (u - 1.0f));
    return 0.5f * (2.0f - std::exp2(-10.0f * (u - 1.0f)));
}

// Clamped so a time slightly past the ends gives the end value instead of NaN.
float safeSqrt(float v) {
    // For example x = 1.01 in circIn makes 1 - x * x about -0.02; it counts as 0 and the curve
    // returns 1.
    return std::sqrt(MathG::max(0.0f, v));
}

// An arc of the unit circle: x = 0.6 gives 1 - 0.8 = 0.2, and circOut gives 0.8 at x = 0.4.
float circIn(float x) {
    return -(safeSqrt(1.0f - x * x) - 1.0f);
}
float circOut(float x) {
    const float v = x - 1.0f;
    return safeSqrt(1.0f - v * v);
}
float circInOut(float x) {
    float u = x * 2.0f;
    // Two half-size arcs: x = 0.3 makes u = 0.6 and gives 0.1, while x = 0.7 makes u = -0.6 below
    // and gives 0.9.
    if (u < 1.0f) return -0.5f * (safeSqrt(1.0f - u * u) - 1.0f);
    u -= 2.0f;
    return 0.5f * (safeSqrt(1.0f - u * u) + 1.0f);
}

// Period as a fraction of the duration; the quarter-period shift starts the sine at a peak.
constexpr float kElasticPeriod = 0.3f;
// Measured in v, which covers 2 units over the whole duration, so one wave takes 0.225 of the
// duration.
constexpr float kElasticInOutPeriod = 0.3f * 1.5f;

// A sine whose size doubles with each tenth of the way. At v = 0 the shift makes the sine -1, and
// the leading minus turns that into the end value 1.
float elasticIn(float x) {
    // The formula leaves about -0.0005 at x = 0, so the start is pinned; the other end is pinned
    // against rounding.
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    const float p = kElasticPeriod;
    const float v = x - 1.0f;
    return -(std::exp2(10.0f * v) * std::sin((v - p / 4.0f) * kTwoPi / p));
}
float elasticOut(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    const float p = kElasticPeriod;
    // The wave dies out around 1 and goes past it on the way: at x = 0.15 the sine is 1 and the
    // result is about 1.354.
    return std::exp2(-10.0f * x) * std::sin((x - p / 4.0f) * kTwoPi / p) + 1.0f;
}
float elasticInOut(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    const float p = kElasticInOutPeriod;
    // v runs from -1 to 1, growing up to the middle and fading after it. At v = 0 the wave is -1
    // and both branches give 0.5, so they join without a step.
    const float v = x * 2.0f - 1.0f;
    const float wave = std::sin((v - p / 4.0f) * kTwoPi / p);
    if (v < 0.0f) return -0.5f * std::exp2(10.0f * v) * wave;
    return 0.5f * std::exp2(-10.0f * v) * wave + 1.0f;
}

// Negative until x passes kBack / (kBack + 1), about 0.63, so the value first moves away from its
// target: x = 0.5 gives about -0.088.
float backIn(float x) {
    return x * x * ((kBack + 1.0f) * x - kBack);
}
// The mirror image of backIn, passing 1 before settling on it: x = 0.5 gives about 1.088.
float backOut(float x) {
    const float v = x - 1.0f;
    return v * v * ((kBack + 1.0f) * v + kBack) + 1.0f;
}
float backInOut(float x) {
    const float s = kBackInOut;
    float u = x * 2.0f;
    // Half-size back curves with the larger factor: x = 0.25 gives about -0.1 and x = 0.75 about
    // 1.1.
    if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
    u -= 2.0f;
    return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
}

float bounceOut(float x) {
    // This is 2.75 squared, so the first parabola reaches exactly 1 at x = 1 / 2.75. The offsets
    // and added constants below depend on it; changing one alone breaks the joins.
    constexpr float k = 7.5625f;
    if (x < 1.0f / 2.75f) return k * x * x;
    if (x < 2.0f / 2.75f) {
        // Centres the parabola on the middle of its bounce. Its lowest value is 0.75, and 0.5 /
        // 2.75 to either side adds 0.25, back to 1.
        x -= 1.5f / 2.75f;
        return k * x * x + 0.75f;
    }
    if (x < 2.5f / 2.75f) {
        // A smaller bounce: 0.25 / 2.75 to either side adds 0.0625 to 0.9375, again reaching 1.
        x -= 2.25f / 2.75f;
        return k * x * x + 0.9375f;
    }
    // The last bounce reaches 1 at x = 1, since 0.125 / 2.75 from its centre adds 0.015625 to
    // 0.984375.
    x -= 2.625f / 2.75f;
    return k * x * x + 0.984375f;
}
// Plays bounceOut backwards and upside down, so the bounces come first: bounceOut(0.5) is
// 0.765625, so this gives 0.234375 there.
float bounceIn(float x) {
    return 1.0f - bounceOut(1.0f - x);
}
float bounceInOut(float x) {
    // Each half is squeezed into half the time and half the height, and the two meet at 0.5.
    if (x < 0.5f) return bounceIn(x * 2.0f) * 0.5f;
    return bounceOut(x * 2.0f - 1.0f) * 0.5f + 0.5f;
}

using Curve = float (*)(float);

float apply(Curve curve, float t, float b, float c, float d) {
    // A zero duration counts as already finished; dividing would give NaN or infinity.
    if (d == 0.0f) return b + c;
    // With quadIn, t = 1, b = 10, c = 20 and d = 2, x is 0.5, the curve gives 0.25 and the result
    // is 15.
    return b + c * curve(t / d);
}

// Out over the first half of the duration, In over the second.
float applyOutIn(Curve out, Curve in, float t, float b, float c, float d) {
    // Tested here as well as in apply: with d = 0 a negative t would take the first branch and
    // return just b + half.
    if (d == 0.0f) return b + c;
    const float half = c * 0.5f;
    // Doubling t against an unchanged d plays the whole curve in half the time. QuadOutIn with b =
    // 0, c = 10, d = 2 and t = 0.5 gives 0.75 * 5 = 3.75.
    if (t < d * 0.5f) return apply(out, t * 2.0f, b, half, d);
    // Starts from the value the first half ended on: in the same example t = 1.5 becomes 1, and
    // the result is 5 + 0.25 * 5 = 6.25.
    return apply(in, t * 2.0f - d, b + half, half, d);
}

// Lets Linear go through apply and share its handling of a zero duration.
float linear(float x) {
    return x;
}

}  // namespace

float EasingG::Linear(float t, float b, float c, float d) {
    return apply(linear, t, b, c, d);
}

float EasingG::QuadIn(float t, float b, float c, float d) {
    return apply(quadIn, t, b, c, d);
}
float EasingG::QuadOut(float t, float b, float c, float d) {
    return apply(quadOut, t, b, c, d);
}
float EasingG::QuadInOut(float t, float b, float c, float d) {
    return apply(quadInOut, t, b, c, d);
}
// The opposite rhythm to QuadInOut: fast at both ends and slowest around the midpoint b + c / 2.
// The other OutIn functions also join there.
float EasingG::QuadOutIn(float t, float b, float c, float d) {
    return applyOutIn(quadOut, quadIn, t, b, c, d);
}

float EasingG::CubicIn(float t, float b, float c, float d) {
    return apply(cubicIn, t, b, c, d);
}
float EasingG::CubicOut(float t, float b, float c, float d) {
    return apply(cubicOut, t, b, c, d);
}
float EasingG::CubicInOut(float t, float b, float c, float d) {
    return apply(cubicInOut, t, b, c, d);
}
float EasingG::CubicOutIn(float t, float b, float c, float d) {
    return applyOutIn(cubicOut, cubicIn, t, b, c, d);
}

float EasingG::QuartIn(float t, float b, float c, float d) {
    return apply(quartIn, t, b, c, d);
}
float EasingG::QuartOut(float t, float b, float c, float d) {
    return apply(quartOut, t, b, c, d);
}
float EasingG::QuartInOut(float t, float b, float c, float d) {
    return apply(quartInOut, t, b, c, d);
}
float EasingG::QuartOutIn(float t, float b, float c, float d) {
    return applyOutIn(quartOut, quartIn, t, b, c, d);
}

float EasingG::QuintIn(float t, float b, float c, float d) {
    return apply(quintIn, t, b, c, d);
}
float EasingG::QuintOut(float t, float b, float c, float d) {
    return apply(quintOut, t, b, c, d);
}
float EasingG::QuintInOut(float t, float b, float c, float d) {
    return apply(quintInOut, t, b, c, d);
}
float EasingG::QuintOutIn(float t, float b, float c, float d) {
    return applyOutIn(quintOut, quintIn, t, b, c, d);
}

float EasingG::SineIn(float t, float b, float c, float d) {
    return apply(sineIn, t, b, c, d);
}
float EasingG::SineOut(float t, float b, float c, float d) {
    return apply(sineOut, t, b, c, d);
}
float EasingG::SineInOut(float t, float b, float c, float d) {
    return apply(sineInOut, t, b, c, d);
}
float EasingG::SineOutIn(float t, float b, float c, float d) {
    return applyOutIn(sineOut, sineIn, t, b, c, d);
}

float EasingG::ExpoIn(float t, float b, float c, float d) {
    return apply(expoIn, t, b, c, d);
}
float EasingG::ExpoOut(float t, float b, float c, float d) {
    return apply(expoOut, t, b, c, d);
}
float EasingG::ExpoInOut(float t, float b, float c, float d) {
    return apply(expoInOut, t, b, c, d);
}
// The pinned ends of expoOut and expoIn matter here too: without them the value would step at the
// midpoint.
float EasingG::ExpoOutIn(float t, float b, float c, float d) {
    return applyOutIn(expoOut, expoIn, t, b, c, d);
}

float EasingG::CircIn(float t, float b, float c, float d) {
    return apply(circIn, t, b, c, d);
}
float EasingG::CircOut(float t, float b, float c, float d) {
    return apply(circOut, t, b, c, d);
}
float EasingG::CircInOut(float t, float b, float c, float d) {
    return apply(circInOut, t, b, c, d);
}
float EasingG::CircOutIn(float t, float b, float c, float d) {
    return applyOutIn(circOut, circIn, t, b, c, d);
}

// The elastic functions leave the range between b and b + c on the way, so a caller that needs the
// value inside it must clamp the result.
float EasingG::ElasticIn(float t, float b, float c, float d) {
    return apply(elasticIn, t, b, c, d);
}
float EasingG::ElasticOut(float t, float b, float c, float d) {
    return apply(elasticOut, t, b, c, d);
}
float EasingG::ElasticInOut(float t, float b, float c, float d) {
    return apply(elasticInOut, t, b, c, d);
}
// The first wave settles on the midpoint and the second grows out of it, each with half the swing
// because it gets half of c.
float EasingG::ElasticOutIn(float t, float b, float c, float d) {
    return applyOutIn(elasticOut, elasticIn, t, b, c, d);
}

// Back curves also leave the range: with b = 0 and c = 100 this one falls to about -10 before it
// rises.
float EasingG::BackIn(float t, float b, float c, float d) {
    return apply(backIn, t, b, c, d);
}
float EasingG::BackOut(float t, float b, float c, float d) {
    return apply(backOut, t, b, c, d);
}
float EasingG::BackInOut(float t, float b, float c, float d) {
    return apply(backInOut, t, b, c, d);
}
// Passes the midpoint, returns to it, then dips below it before the final rise; each overshoot is
// about 5% of c, as each half covers c / 2.
float EasingG::BackOutIn(float t, float b, float c, float d) {
    return applyOutIn(backOut, backIn, t, b, c, d);
}

// Unlike the elastic and back curves, the bounce curves stay between b and b + c while t is within
// the duration.
float EasingG::BounceIn(float t, float b, float c, float d) {
    return apply(bounceIn, t, b, c, d);
}
float EasingG::BounceOut(float t, float b, float c, float d) {
    return apply(bounceOut, t, b, c, d);
}
float EasingG::BounceInOut(float t, float b, float c, float d) {
    return apply(bounceInOut, t, b, c, d);
}
float EasingG::BounceOutIn(float t, float b, float c, float d) {
    return applyOutIn(bounceOut, bounceIn, t, b, c, d);
}

// The switch has no default, so a Type without a case falls through to Linear below. A new curve
// needs a case here and another in name.
float EasingG::Evaluate(Type type, float t, float b, float c, float d) {
    switch (type) {
        case Type::Linear:
            return Linear(t, b, c, d);
        case Type::QuadIn:
            return QuadIn(t, b, c, d);
        case Type::QuadOut:
            return QuadOut(t, b, c, d);
        case Type::QuadInOut:
            return QuadInOut(t, b, c, d);
        case Type::QuadOutIn:
            return QuadOutIn(t, b, c, d);
        case Type::CubicIn:
            return CubicIn(t, b, c, d);
        case Type::CubicOut:
            return CubicOut(t, b, c, d);
        case Type::CubicInOut:
            return CubicInOut(t, b, c, d);
        case Type::CubicOutIn:
            return CubicOutIn(t, b, c, d);
        case Type::QuartIn:
            return QuartIn(t, b, c, d);
        case Type::QuartOut:
            return QuartOut(t, b, c, d);
        case Type::QuartInOut:
            return QuartInOut(t, b, c, d);
        case Type::QuartOutIn:
            return QuartOutIn(t, b, c, d);
        case Type::QuintIn:
            return QuintIn(t, b, c, d);
        case Type::QuintOut:
            return QuintOut(t, b, c, d);
        case Type::QuintInOut:
            return QuintInOut(t, b, c, d);
        case Type::QuintOutIn:
            return QuintOutIn(t, b, c, d);
        case Type::SineIn:
            return SineIn(t, b, c, d);
        case Type::SineOut:
            return SineOut(t, b, c, d);
        case Type::SineInOut:
            return SineInOut(t, b, c, d);
        case Type::SineOutIn:
            return SineOutIn(t, b, c, d);
        case Type::ExpoIn:
            return ExpoIn(t, b, c, d);
        case Type::ExpoOut:
            return ExpoOut(t, b, c, d);
        case Type::ExpoInOut:
            return ExpoInOut(t, b, c, d);
        case Type::ExpoOutIn:
            return ExpoOutIn(t, b, c, d);
        case Type::CircIn:
            return CircIn(t, b, c, d);
        case Type::CircOut:
            return CircOut(t, b, c, d);
        case Type::CircInOut:
            return CircInOut(t, b, c, d);
        case Type::CircOutIn:
            return CircOutIn(t, b, c, d);
        case Type::ElasticIn:
            return ElasticIn(t, b, c, d);
        case Type::ElasticOut:
            return ElasticOut(t, b, c, d);
        case Type::ElasticInOut:
            return ElasticInOut(t, b, c, d);
        case Type::ElasticOutIn:
            return ElasticOutIn(t, b, c, d);
        case Type::BackIn:
            return BackIn(t, b, c, d);
        case Type::BackOut:
            return BackOut(t, b, c, d);
        case Type::BackInOut:
            return BackInOut(t, b, c, d);
        case Type::BackOutIn:
            return BackOutIn(t, b, c, d);
        case Type::BounceIn:
            return BounceIn(t, b, c, d);
        case Type::BounceOut:
            return BounceOut(t, b, c, d);
        case Type::BounceInOut:
            return BounceInOut(t, b, c, d);
        case Type::BounceOutIn:
            return BounceOutIn(t, b, c, d);
    }
    // Out-of-range value cast into Type.
    return Linear(t, b, c, d);
}

// Returns string literals, which the caller must not free and may keep for as long as the program
// runs.
const char* EasingG::name(Type type) {
    switch (type) {
        case Type::Linear:
            return "Linear";
        case Type::QuadIn:
            return "QuadIn";
        case Type::QuadOut:
            return "QuadOut";
        case Type::QuadInOut:
            return "QuadInOut";
        case Type::QuadOutIn:
            return "QuadOutIn";
        case Type::CubicIn:
            return "CubicIn";
        case Type::CubicOut:
            return "CubicOut";
        case Type::CubicInOut:
            return "CubicInOut";
        case Type::CubicOutIn:
            return "CubicOutIn";
        case Type::QuartIn:
            return "QuartIn";
        case Type::QuartOut:
            return "QuartOut";
        case Type::QuartInOut:
            return "QuartInOut";
        case Type::QuartOutIn:
            return "QuartOutIn";
        case Type::QuintIn:
            return "QuintIn";
        case Type::QuintOut:
            return "QuintOut";
        case Type::QuintInOut:
            return "QuintInOut";
        case Type::QuintOutIn:
            return "QuintOutIn";
        case Type::SineIn:
            return "SineIn";
        case Type::SineOut:
            return "SineOut";
        case Type::SineInOut:
            return "SineInOut";
        case Type::SineOutIn:
            return "SineOutIn";
        case Type::ExpoIn:
            return "ExpoIn";
        case Type::ExpoOut:
            return "ExpoOut";
        case Type::ExpoInOut:
            return "ExpoInOut";
        case Type::ExpoOutIn:
            return "ExpoOutIn";
        case Type::CircIn:
            return "CircIn";
        case Type::CircOut:
            return "CircOut";
        case Type::CircInOut:
            return "CircInOut";
        case Type::CircOutIn:
            return "CircOutIn";
        case Type::ElasticIn:
            return "ElasticIn";
        case Type::ElasticOut:
            return "ElasticOut";
        case Type::ElasticInOut:
            return "ElasticInOut";
        case Type::ElasticOutIn:
            return "ElasticOutIn";
        case Type::BackIn:
            return "BackIn";
        case Type::BackOut:
            return "BackOut";
        case Type::BackInOut:
            return "BackInOut";
        case Type::BackOutIn:
            return "BackOutIn";
        case Type::BounceIn:
            return "BounceIn";
        case Type::BounceOut:
            return "BounceOut";
        case Type::BounceInOut:
            return "BounceInOut";
        case Type::BounceOutIn:
            return "BounceOutIn";
    }
    // A value outside Type gets this text, although Evaluate still animates it as Linear.
    return "Unknown";
}

}  // namespace Tessel
