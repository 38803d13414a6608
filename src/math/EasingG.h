// Robert Penner's easing equations for UI, camera and tween animation.
// Every function is f(t, b, c, d): time, begin value, change, duration; it gives b at t = 0 and
// b + c at t = d. A zero duration returns b + c.
#pragma once

namespace Tessel {

class EasingG {
  public:
    EasingG() = delete;

    // In starts slow, Out ends slow, InOut does both; OutIn runs Out for the first half and In
    // for the second, so it is slow in the middle.
    enum class Type : int {
        Linear,
        QuadIn,
        QuadOut,
        QuadInOut,
        QuadOutIn,
        CubicIn,
        CubicOut,
        CubicInOut,
        CubicOutIn,
        QuartIn,
        QuartOut,
        QuartInOut,
        QuartOutIn,
        QuintIn,
        QuintOut,
        QuintInOut,
        QuintOutIn,
        SineIn,
        SineOut,
        SineInOut,
        SineOutIn,
        ExpoIn,
        ExpoOut,
        ExpoInOut,
        ExpoOutIn,
        CircIn,
        CircOut,
        CircInOut,
        CircOutIn,
        ElasticIn,
        ElasticOut,
        ElasticInOut,
        ElasticOutIn,
        BackIn,
        BackOut,
        BackInOut,
        BackOutIn,
        BounceIn,
        BounceOut,
        BounceInOut,
        BounceOutIn,
    };
    static constexpr int TypeCount = static_cast<int>(Type::BounceOutIn) + 1;

    static float Evaluate(Type type, float t, float b, float c, float d);
    // Enumerator name, e.g. "QuadIn", for tools and logs.
    static const char* name(Type type);

    static float Linear(float t, float b, float c, float d);

    static float QuadIn(float t, float b, float c, float d);
    static float QuadOut(float t, float b, float c, float d);
    static float QuadInOut(float t, float b, float c, float d);
    static float QuadOutIn(float t, float b, float c, float d);

    static float CubicIn(float t, float b, float c, float d);
    static float CubicOut(float t, float b, float c, float d);
    static float CubicInOut(float t, float b, float c, float d);
    static float CubicOutIn(float t, float b, float c, float d);

    static float QuartIn(float t, float b, float c, float d);
    static float QuartOut(float t, float b, float c, float d);
    static float QuartInOut(float t, float b, float c, float d);
    static float QuartOutIn(float t, float b, float c, float d);

    static float QuintIn(float t, float b, float c, float d);
    static float QuintOut(float t, float b, float c, float d);
    static float QuintInOut(float t, float b, float c, float d);
    static float QuintOutIn(float t, float b, float c, float d);

    static float SineIn(float t, float b, float c, float d);
    static float SineOut(float t, float b, float c, float d);
    static float SineInOut(float t, float b, float c, float d);
    static float SineOutIn(float t, float b, float c, float d);

    static float ExpoIn(float t, float b, float c, float d);
    static float ExpoOut(float t, float b, float c, float d);
    static float ExpoInOut(float t, float b, float c, float d);
    static float ExpoOutIn(float t, float b, float c, float d);

    static float CircIn(float t, float b, float c, float d);
    static float CircOut(float t, float b, float c, float d);
    static float CircInOut(float t, float b, float c, float d);
    static float CircOutIn(float t, float b, float c, float d);

    // Amplitude c, period 0.3 d (0.45 d for InOut).
    static float ElasticIn(float t, float b, float c, float d);
    static float ElasticOut(float t, float b, float c, float d);
    static float ElasticInOut(float t, float b, float c, float d);
    static float ElasticOutIn(float t, float b, float c, float d);

    // Overshoot 1.70158 (about 10%).
    static float BackIn(float t, float b, float c, float d);
    static float BackOut(float t, float b, float c, float d);
    static float BackInOut(float t, float b, float c, float d);
    static float BackOutIn(float t, float b, float c, float d);

    static float BounceIn(float t, float b, float c, float d);
    static float BounceOut(float t, float b, float c, float d);
    static float BounceInOut(float t, float b, float c, float d);
    static float BounceOutIn(float t, float b, float c, float d);
};

}  // namespace Tessel
