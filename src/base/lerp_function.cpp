/*
 * Turns a progress value into a point between a start and an end along one of many curves. Get is
 * the entry by type: it rejects numbers outside the table, clamps the progress, then calls the
 * curve found at the type's index. Punch takes an amplitude instead of two ends, so it is
 * dispatched apart from the table. The curves are pure functions with no shared state and can also
 * be called directly, in which case keeping the progress in range is mostly up to the caller.
 */
#include "base/lerp_function.h"

#include <cmath>
#include <iterator>

namespace Zestory::LerpFunction {
namespace {

// Single-precision constants and functions that go through double, as the curves were tuned.
constexpr float Pi = 3.1415927f;
constexpr float HalfPi = 1.5707964f;
constexpr float TwoPi = 6.2831855f;
constexpr float Overshoot = 1.70158f;
constexpr float OvershootSlope = 2.70158f;         // Overshoot + 1
constexpr float InOutOvershoot = 2.5949094f;       // Overshoot * 1.525
constexpr float InOutOvershootSlope = 3.5949094f;  // InOutOvershoot + 1
constexpr float ElasticPeriod = 0.3f;
constexpr float ElasticShift = 0.075f;  // a quarter of the period

float Sin(float x) { return float(std::sin(double(x))); }
float Cos(float x) { return float(std::cos(double(x))); }
float Sqrt(float x) { return float(std::sqrt(double(x))); }
float Pow(float x, float p) { return float(std::pow(double(x), double(p))); }
// NaN fails both comparisons and passes through unchanged.
float Clamp01(float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); }

// The bounce shape scaled by d.
float Bounce(float d, float v) {
    // Four arcs share the factor 7.5625, which is 2.75 squared, so the first one reaches exactly d
    // at v = 1 / 2.75. Each later arc is shifted to its own centre and raised so that it starts
    // and ends at d: at v = 2 / 2.75 the second gives 0.25 + 0.75 = 1 times d.
    if (v < 1 / 2.75f) return d * (7.5625f * v * v);
    if (v < 2 / 2.75f) {
        v -= 1.5f / 2.75f;
        return d * (7.5625f * v * v + 0.75f);
    }
    // Compared in double, unlike the two boundaries above, so rounding 2.5 / 2.75 to float plays
    // no part in choosing the arc.
    if (double(v) < 2.5 / 2.75) {
        v -= 2.25f / 2.75f;
        return d * (7.5625f * v * v + 0.9375f);
    }
    v -= 2.625f / 2.75f;
    return d * (7.5625f * v * v + 0.984375f);
}

}  // namespace

float linear(float s, float e, float v) { return s + (e - s) * Clamp01(v); }

// Beyond half a turn the path crosses the 0/360 seam instead. From 350 to 10, d is -340, so the
// result runs 350 + 20 * v and ends at 370; from 10 to 350 it runs down to -10. A difference of
// exactly 180 goes straight. Only one turn is corrected, so angles more than 540 apart do not get
// the short way.
float clerp(float s, float e, float v) {
    const float d = e - s;
    if (d < -180.0f) return s + (360.0f - s + e) * v;
    if (d > 180.0f) return s - (360.0f - e + s) * v;
    return s + d * v;
}

float spring(float s, float e, float v) {
    // The clamp has to come first: above 1, 1 - v is negative and Pow with the exponent 2.2 would
    // give NaN.
    v = Clamp01(v);
    // A sine that speeds up with v and fades with 1 - v is added to plain progress, and the sum is
    // boosted early on. At v = 1 the fade is 0 and the boost is 1, so f ends at 1.
    const float f = (Sin(v * Pi * (0.2f + 2.5f * v * v * v)) * Pow(1.0f - v, 2.2f) + v) * (1.0f + 1.2f * (1.0f - v));
    return s + (e - s) * f;
}

float easeInQuad(float s, float e, float v) { return s + (e - s) * v * v; }
float easeOutQuad(float s, float e, float v) { return s - (e - s) * v * (v - 2); }
float easeInOutQuad(float s, float e, float v) {
    const float d = e - s;
    const float a = v * 2;
    if (a < 1) return s + d / 2 * a * a;
    // At a = 1 the bracket is -1, giving s + d / 2 where the first half stops; at a = 2 it is -2,
    // giving s + d.
    return s - d / 2 * ((a - 1) * (a - 3) - 1);
}

float easeInCubic(float s, float e, float v) { return s + (e - s) * v * v * v; }
float easeOutCubic(float s, float e, float v) {
    // u runs from -1 to 0, so the cube plus 1 runs from 0 to 1.
    const float u = v - 1;
    return s + (e - s) * (u * u * u + 1);
}
float easeInOutCubic(float s, float e, float v) {
    const float d = e - s;
    const float a = v * 2;
    if (a < 1) return s + d / 2 * a * a * a;
    const float u = a - 2;
    return s + d / 2 * (u * u * u + 2);
}

float easeInQuart(float s, float e, float v) { return s + (e - s) * v * v * v * v; }
float easeOutQuart(float s, float e, float v) {
    const float u = v - 1;
    // An even power loses the sign of u, so the term is u^4 - 1, from 0 to -1, and is subtracted;
    // the odd powers add theirs instead.
    return s - (e - s) * (u * u * u * u - 1);
}
float easeInOutQuart(float s, float e, float v) {
    const float d = e - s;
    const float a = v * 2;
    if (a < 1) return s + d / 2 * a * a * a * a;
    const float u = a - 2;
    return s - d / 2 * (u * u * u * u - 2);
}

float easeInQuint(float s, float e, float v) { return s + (e - s) * v * v * v * v * v; }
float easeOutQuint(float s, float e, float v) {
    const float u = v - 1;
    return s + (e - s) * (u * u * u * u * u + 1);
}
float easeInOutQuint(float s, float e, float v) {
    const float d = e - s;
    const float a = v * 2;
    if (a < 1) return s + d / 2 * a * a * a * a * a;
    const float u = a - 2;
    return s + d / 2 * (u * u * u * u * u + 2);
}

float easeInSine(float s, float e, float v) {
    const float d = e - s;
    return s + d - d * Cos(v * HalfPi);
}
float easeOutSine(float s, float e, float v) { return s + (e - s) * Sin(v * HalfPi); }
float easeInOutSine(float s, float e, float v) { return s - (e - s) / 2 * (Cos(Pi * v) - 1); }

float easeInExpo(float s, float e, float v) { return s + (e - s) * Pow(2, 10 * (v - 1)); }
float easeOutExpo(float s, float e, float v) { return s + (e - s) * (1 - Pow(2, -10 * v)); }
float easeInOutExpo(float s, float e, float v) {
    const float d = e - s;
    // Here a runs from -1 to 1 and serves both halves, which meet at a = 0 with s + d / 2.
    const float a = v * 2 - 1;
    if (v * 2 < 1) return s + d / 2 * Pow(2, 10 * a);
    return s + d / 2 * (2 - Pow(2, -10 * a));
}

// Needs v within -1..1: beyond that the root is taken of a negative number and the result is NaN.
// The other circular curves have the same kind of limit, which the clamp in Get keeps.
float easeInCirc(float s, float e, float v) { return s - (e - s) * (Sqrt(1 - v * v) - 1); }
float easeOutCirc(float s, float e, float v) {
    const float u = v - 1;
    return s + (e - s) * Sqrt(1 - u * u);
}
float easeInOutCirc(float s, float e, float v) {
    const float d = e - s;
    const float a = v * 2;
    if (a < 1) return s - d / 2 * (Sqrt(1 - a * a) - 1);
    const float u = a - 2;
    return s + d / 2 * (Sqrt(1 - u * u) + 1);
}

float easeInBounce(float s, float e, float v) {
    const float d = e - s;
    // The bounce played backwards and upside down: v = 0 takes the full d away again and leaves s.
    return s + d - Bounce(d, 1 - v);
}
float easeOutBounce(float s, float e, float v) { return s + Bounce(e - s, v); }
float easeInOutBounce(float s, float e, float v) {
    const float d = e - s;
    // Each half is a whole bounce curve at half height; v = 0.25 reads the bounce at 1 - 0.5 =
    // 0.5.
    if (v < 0.5f) return s + (d - Bounce(d, 1 - v * 2)) * 0.5f;
    return s + Bounce(d, v * 2 - 1) * 0.5f + d * 0.5f;
}

// The last factor is negative while v is below about 0.63, so the value first moves away from e:
// at v = 0.5 it is about 0.088 of the distance behind s.
float easeInBack(float s, float e, float v) { return s + (e - s) * v * v * (OvershootSlope * v - Overshoot); }
float easeOutBack(float s, float e, float v) {
    const float u = v - 1;
    return s + (e - s) * (u * u * (OvershootSlope * u + Overshoot) + 1);
}
float easeOutBackCustom(float s, float e, float v) { return easeOutBack(s, e, v); }
float easeInOutBack(float s, float e, float v) {
    const float d = e - s;
    const float a = v * 2;
    if (a < 1) return s + d / 2 * (a * a * (InOutOvershootSlope * a - InOutOvershoot));
    const float u = a - 2;
    return s + d / 2 * (u * u * (InOutOvershootSlope * u + InOutOvershoot) + 2);
}

float easeInBack(float s, float e, float v, float k) { return s + (e - s) * v * v * ((k + 1) * v - k); }
float easeOutBack(float s, float e, float v, float k) {
    const float u = v - 1;
    return s + (e - s) * (u * u * ((k + 1) * u + k) + 1);
}
float easeInOutBack(float s, float e, float v, float k) {
    const float d = e - s;
    const float a = v * 2;
    // Same scaling as in InOutOvershoot, so k = 1.70158 matches the three-argument curve; k = 0
    // leaves the plain cubic.
    const float kk = k * 1.525f;
    if (a < 1) return s + d / 2 * (a * a * ((kk + 1) * a - kk));
    const float u = a - 2;
    return s + d / 2 * (u * u * ((kk + 1) * u + kk) + 2);
}

float punch(float amplitude, float v) {
    // The sine is not at a zero when v = 1: the formula would leave about 0.866 * 2^-10 of the
    // amplitude, hence the explicit 0.
    if (v == 0 || v == 1) return 0;
    return amplitude * Pow(2, -10 * v) * Sin(v * TwoPi / ElasticPeriod);
}

float easeInElastic(float s, float e, float v) {
    const float d = e - s;
    // Exact comparison is enough because clamping yields exactly 0 or 1 at the ends. Without it
    // the formula would start slightly off s.
    if (v == 0) return s;
    if (v == 1) return s + d;
    return s - d * Pow(2, 10 * (v - 1)) * Sin((v - 1 - ElasticShift) * TwoPi / ElasticPeriod);
}
float easeOutElastic(float s, float e, float v) {
    const float d = e - s;
    if (v == 0) return s;
    if (v == 1) return s + d;
    return s + d + d * Pow(2, -10 * v) * Sin((v - ElasticShift) * TwoPi / ElasticPeriod);
}
float easeInOutElastic(float s, float e, float v) {
    const float d = e - s;
    if (v == 0) return s;
    if (v * 2 == 2) return s + d;
    const float a = v * 2 - 1;
    // The shift of a quarter period makes the sine -1 at a = 0, so both halves meet at s + d / 2.
    if (v * 2 < 1) return s - 0.5f * d * Pow(2, 10 * a) * Sin((a - ElasticShift) * TwoPi / ElasticPeriod);
    return s + d + 0.5f * d * Pow(2, -10 * a) * Sin((a - ElasticShift) * TwoPi / ElasticPeriod);
}

float Get(float start, float end, float value, FunctionType type) {
    using F = float (*)(float, float, float);
    // Indexed by the number of the FunctionType, so the order must match the enumeration entry for
    // entry; the size check in Get does not notice two swapped curves. The element type also
    // selects the three-argument overloads of the back curves.
    static constexpr F curves[] = {
        linear,         clerp,          spring,        easeInQuad,    easeOutQuad,    easeInOutQuad,    easeInCubic,
        easeOutCubic,   easeInOutCubic, easeInQuart,   easeOutQuart,  easeInOutQuart, easeInQuint,      easeOutQuint,
        easeInOutQuint, easeInSine,     easeOutSine,   easeInOutSine, easeInExpo,     easeOutExpo,      easeInOutExpo,
        easeInCirc,     easeOutCirc,    easeInOutCirc, easeInBounce,  easeOutBounce,  easeInOutBounce,  easeInBack,
        easeOutBack,    easeInOutBack,  nullptr,       easeInElastic, easeOutElastic, easeInOutElastic,
    };
    const auto index = static_cast<std::int32_t>(type);
    if (index < 0 || index >= std::int32_t(std::size(curves))) return 0;
    value = Clamp01(value);
    // Must stay ahead of the table call, since punch's slot is null. Only end is used, as the
    // amplitude; start has no effect.
    if (type == FunctionType::punch) return punch(end, value);
    return curves[index](start, end, value);
}

}  // namespace Zestory::LerpFunction
