// Scalar helpers used all over the game: clamping, interpolation, angle wrapping and damping.
// Also tells how one box sits against another, which culling and the level registry rely on.
#pragma once

#include <cmath>

namespace Tessel {

struct Vector3G;
struct BoundsG;

// How box b sits against box a (see MathG::GetClipStatus).
enum class ClipStatus : int { Inside = 0, Overlapping = 1, Outside = 2 };

class MathG {
  public:
    MathG() = delete;

    using ClipStatus = Tessel::ClipStatus;

    static constexpr float Epsilon = 0.00001f;
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float ToRadians = PI / 180.0f;
    static constexpr float ToDegrees = 180.0f / PI;

    static constexpr float abs(float v) { return v < 0.0f ? -v : v; }
    static constexpr float min(float a, float b) { return a < b ? a : b; }
    static constexpr float max(float a, float b) { return a > b ? a : b; }

    static constexpr float clamp(float value, float lo, float hi) {
        return value < lo ? lo : (value > hi ? hi : value);
    }
    static constexpr float clamp01(float value) { return clamp(value, 0.0f, 1.0f); }

    // t is clamped to [0, 1]; use lerpUnclamped to extrapolate.
    static constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
    static constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

    // Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
    static constexpr float inverseLerp(float a, float b, float value) {
        return a == b ? 0.0f : clamp01((value - a) / (b - a));
    }

    // Wraps t into [0, length).
    static float repeat(float t, float length) {
        return clamp(t - std::floor(t / length) * length, 0.0f, length);
    }

    // Bounces t back and forth between 0 and length.
    static float pingPong(float t, float length) {
        t = repeat(t, length * 2.0f);
        return length - abs(t - length);
    }

    // Shortest signed difference from current to target, in degrees, in (-180, 180].
    static float deltaAngle(float current, float target) {
        float delta = repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }

    // Like lerp, but goes the short way round the circle.
    static float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

    // Steps current towards target by at most maxDelta, never past it.
    static constexpr float moveTowards(float current, float target, float maxDelta) {
        if (abs(target - current) <= maxDelta) return target;
        return current + (target > current ? maxDelta : -maxDelta);
    }

    // Zero counts as positive so the result can always be used as a factor.
    static constexpr float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

    static constexpr bool approximately(float a, float b, float tolerance = Epsilon) {
        return abs(a - b) <= tolerance;
    }

    // Hermite interpolation from `from` to `to`, easing in and out; t is clamped to [0, 1].
    static constexpr float smoothStep(float from, float to, float t) {
        t = clamp01(t);
        t = t * t * (3.0f - 2.0f * t);
        return from + (to - from) * t;
    }

    // Critically damped spring towards target that reaches it in roughly smoothTime seconds,
    // never moves faster than maxSpeed and never overshoots. currentVelocity is carried between
    // calls by the caller.
    static float smoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static Vector3G smoothDamp(const Vector3G& current, const Vector3G& target,
                               Vector3G& currentVelocity, float smoothTime, float maxSpeed,
                               float deltaTime);
    // smoothDamp for angles in degrees, taking the short way round.
    static float smoothDampAngle(float current, float target, float& currentVelocity,
                                 float smoothTime, float maxSpeed, float deltaTime);

    // Inside when a contains b (BoundsG::Contains), Overlapping when they share a point,
    // Outside otherwise.
    static ClipStatus GetClipStatus(const BoundsG& a, const BoundsG& b);
};

}  // namespace Tessel
