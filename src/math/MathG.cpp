#include "math/MathG.h"

#include <cmath>

#include "math/BoundsG.h"
#include "math/Vector3G.h"

namespace Tessel {

namespace {

// Below this the spring would divide by (almost) zero.
constexpr float kMinSmoothTime = 0.0001f;

// exp(-x) by the usual cubic approximation, good enough for frame-sized steps.
float springDecay(float x) {
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

}  // namespace

float MathG::smoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    smoothTime = max(kMinSmoothTime, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = springDecay(omega * deltaTime);

    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Chasing a target at most maxChange away caps the speed at maxSpeed.
    const float change = clamp(current - target, -maxChange, maxChange);
    target = current - change;

    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Never step past the real target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

Vector3G MathG::smoothDamp(const Vector3G& current, const Vector3G& target,
                           Vector3G& currentVelocity, float smoothTime, float maxSpeed,
                           float deltaTime) {
    smoothTime = max(kMinSmoothTime, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = springDecay(omega * deltaTime);

    const Vector3G change = Vector3G::clampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3G clampedTarget = current - change;

    const Vector3G temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    Vector3G output = clampedTarget + (change + temp) * decay;

    // Past the target means the step to the output and the remaining gap point the same way.
    if (Vector3G::dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = Vector3G::zero;
    }
    return output;
}

float MathG::smoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
    target = current + deltaAngle(current, target);
    return smoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

ClipStatus MathG::GetClipStatus(const BoundsG& a, const BoundsG& b) {
    if (BoundsG::Contains(a, b)) return ClipStatus::Inside;
    if (BoundsG::Intersect(a, b)) return ClipStatus::Overlapping;
    return ClipStatus::Outside;
}

}  // namespace Tessel
