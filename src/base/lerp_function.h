#pragma once
// Easing curves for timed animations: `Get(0, 1, elapsed / duration, curve)` gives the eased
// fraction. Computed in single precision as the curves were tuned; the expo curves miss 0 and
// 1 by 2^-10 by design, and the elastic ones hit both ends exactly.

#include <cstdint>

namespace Zestory {

enum class FunctionType : std::int32_t {
    linear,
    clerp,
    spring,
    easeInQuad,
    easeOutQuad,
    easeInOutQuad,
    easeInCubic,
    easeOutCubic,
    easeInOutCubic,
    easeInQuart,
    easeOutQuart,
    easeInOutQuart,
    easeInQuint,
    easeOutQuint,
    easeInOutQuint,
    easeInSine,
    easeOutSine,
    easeInOutSine,
    easeInExpo,
    easeOutExpo,
    easeInOutExpo,
    easeInCirc,
    easeOutCirc,
    easeInOutCirc,
    easeInBounce,
    easeOutBounce,
    easeInOutBounce,
    easeInBack,
    easeOutBack,
    easeInOutBack,
    punch,
    easeInElastic,
    easeOutElastic,
    easeInOutElastic,
};

namespace LerpFunction {

// `value` is clamped into 0..1 first; a type outside the enumeration gives 0.
float Get(float start, float end, float value, FunctionType type);

// Each curve on the value as given (only `linear` and `spring` clamp it).
float linear(float start, float end, float value);
// Degrees, the short way round; the result is not wrapped into 0..360.
float clerp(float start, float end, float value);
float spring(float start, float end, float value);
float easeInQuad(float start, float end, float value);
float easeOutQuad(float start, float end, float value);
float easeInOutQuad(float start, float end, float value);
float easeInCubic(float start, float end, float value);
float easeOutCubic(float start, float end, float value);
float easeInOutCubic(float start, float end, float value);
float easeInQuart(float start, float end, float value);
float easeOutQuart(float start, float end, float value);
float easeInOutQuart(float start, float end, float value);
float easeInQuint(float start, float end, float value);
float easeOutQuint(float start, float end, float value);
float easeInOutQuint(float start, float end, float value);
float easeInSine(float start, float end, float value);
float easeOutSine(float start, float end, float value);
float easeInOutSine(float start, float end, float value);
float easeInExpo(float start, float end, float value);
float easeOutExpo(float start, float end, float value);
float easeInOutExpo(float start, float end, float value);
float easeInCirc(float start, float end, float value);
float easeOutCirc(float start, float end, float value);
float easeInOutCirc(float start, float end, float value);
float easeInBounce(float start, float end, float value);
float easeOutBounce(float start, float end, float value);
float easeInOutBounce(float start, float end, float value);
float easeInBack(float start, float end, float value);
float easeOutBack(float start, float end, float value);
float easeOutBackCustom(float start, float end, float value);
float easeInOutBack(float start, float end, float value);
// The back curves with another overshoot than the default 1.70158 (0: no overshoot).
float easeInBack(float start, float end, float value, float overshoot);
float easeOutBack(float start, float end, float value, float overshoot);
float easeInOutBack(float start, float end, float value, float overshoot);
// A shake of the given amplitude that dies away; 0 at both ends.
float punch(float amplitude, float value);
float easeInElastic(float start, float end, float value);
float easeOutElastic(float start, float end, float value);
float easeInOutElastic(float start, float end, float value);

}  // namespace LerpFunction
}  // namespace Zestory
