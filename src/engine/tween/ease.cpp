/*
 * Maps a fraction of time to a fraction of progress, through a named formula or a keyframed curve.
 * Easing is the entry point for a configured ease: it samples its curve if that has keys, and
 * otherwise hands its ease and overshoot to EaseFraction. The name table pairs each enum value
 * with its text and is separate from the evaluation.
 */
#include "engine/tween/ease.h"

#include <iterator>

#include "base/lerp_function.h"

namespace Zestory {

// A new ease needs an entry here, a case in EaseFraction and a larger array size both here and in
// the header.
const EnumName EaseNames[31] = {
    {"Linear", int(Ease::Linear)},
    {"InSine", int(Ease::InSine)},
    {"OutSine", int(Ease::OutSine)},
    {"InOutSine", int(Ease::InOutSine)},
    {"InQuad", int(Ease::InQuad)},
    {"OutQuad", int(Ease::OutQuad)},
    {"InOutQuad", int(Ease::InOutQuad)},
    {"InCubic", int(Ease::InCubic)},
    {"OutCubic", int(Ease::OutCubic)},
    {"InOutCubic", int(Ease::InOutCubic)},
    {"InQuart", int(Ease::InQuart)},
    {"OutQuart", int(Ease::OutQuart)},
    {"InOutQuart", int(Ease::InOutQuart)},
    {"InQuint", int(Ease::InQuint)},
    {"OutQuint", int(Ease::OutQuint)},
    {"InOutQuint", int(Ease::InOutQuint)},
    {"InExpo", int(Ease::InExpo)},
    {"OutExpo", int(Ease::OutExpo)},
    {"InOutExpo", int(Ease::InOutExpo)},
    {"InCirc", int(Ease::InCirc)},
    {"OutCirc", int(Ease::OutCirc)},
    {"InOutCirc", int(Ease::InOutCirc)},
    {"InElastic", int(Ease::InElastic)},
    {"OutElastic", int(Ease::OutElastic)},
    {"InOutElastic", int(Ease::InOutElastic)},
    {"InBack", int(Ease::InBack)},
    {"OutBack", int(Ease::OutBack)},
    {"InOutBack", int(Ease::InOutBack)},
    {"InBounce", int(Ease::InBounce)},
    {"OutBounce", int(Ease::OutBounce)},
    {"InOutBounce", int(Ease::InOutBounce)},
};

float EaseFraction(Ease ease, float t, float overshoot) {
    // The ends return early, so rounding inside a formula cannot leave a tween slightly off its
    // start or target. Between them, back and elastic eases may still go below 0 or above 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    using namespace LerpFunction;
    // Each formula runs from 0 to 1, so its result is the fraction itself. `overshoot` reaches
    // just the three back eases.
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return easeInSine(0, 1, t);
        case Ease::OutSine: return easeOutSine(0, 1, t);
        case Ease::InOutSine: return easeInOutSine(0, 1, t);
        case Ease::InQuad: return easeInQuad(0, 1, t);
        case Ease::OutQuad: return easeOutQuad(0, 1, t);
        case Ease::InOutQuad: return easeInOutQuad(0, 1, t);
        case Ease::InCubic: return easeInCubic(0, 1, t);
        case Ease::OutCubic: return easeOutCubic(0, 1, t);
        case Ease::InOutCubic: return easeInOutCubic(0, 1, t);
        case Ease::InQuart: return easeInQuart(0, 1, t);
        case Ease::OutQuart: return easeOutQuart(0, 1, t);
        case Ease::InOutQuart: return easeInOutQuart(0, 1, t);
        case Ease::InQuint: return easeInQuint(0, 1, t);
        case Ease::OutQuint: return easeOutQuint(0, 1, t);
        case Ease::InOutQuint: return easeInOutQuint(0, 1, t);
        case Ease::InExpo: return easeInExpo(0, 1, t);
        case Ease::OutExpo: return easeOutExpo(0, 1, t);
        case Ease::InOutExpo: return easeInOutExpo(0, 1, t);
        case Ease::InCirc: return easeInCirc(0, 1, t);
        case Ease::OutCirc: return easeOutCirc(0, 1, t);
        case Ease::InOutCirc: return easeInOutCirc(0, 1, t);
        case Ease::InElastic: return easeInElastic(0, 1, t);
        case Ease::OutElastic: return easeOutElastic(0, 1, t);
        case Ease::InOutElastic: return easeInOutElastic(0, 1, t);
        case Ease::InBack: return easeInBack(0, 1, t, overshoot);
        case Ease::OutBack: return easeOutBack(0, 1, t, overshoot);
        case Ease::InOutBack: return easeInOutBack(0, 1, t, overshoot);
        case Ease::InBounce: return easeInBounce(0, 1, t);
        case Ease::OutBounce: return easeOutBounce(0, 1, t);
        case Ease::InOutBounce: return easeInOutBounce(0, 1, t);
    }
    // Reached by a value outside the enum, such as a number cast to Ease; it moves linearly.
    return t;
}

float Easing::operator()(float t) const {
    // A curve with keys takes precedence over `ease`; a missing or empty one falls back to it.
    if (!curve || curve->Empty()) return EaseFraction(ease, t, overshoot);
    const float span = curve->EndTime() - curve->StartTime();
    // Time is stretched over the curve's own span: with keys from 2 to 6, t = 0.25 samples at 3.
    // Unlike EaseFraction, the ends are whatever the curve gives there, not forced to 0 and 1.
    return curve->Evaluate(curve->StartTime() + span * std::clamp(t, 0.0f, 1.0f));
}

}  // namespace Zestory
