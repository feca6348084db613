#pragma once
// The easings of tweens: how the fraction of a tween's time becomes the fraction of its way.
// The curves are those of base/lerp_function.h; the back curves take an overshoot, and a
// keyframed curve (time 0..1 to fraction) may stand in for any of them.

#include <memory>

#include "engine/animation/curve.h"
#include "engine/scene/fields.h"

namespace Zestory {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};
extern const EnumName EaseNames[31];

inline constexpr float DefaultOvershoot = 1.70158f;

// The eased fraction for the fraction `t` of the time. 0 and 1 map to exactly 0 and 1.
float EaseFraction(Ease ease, float t, float overshoot = DefaultOvershoot);

// An ease with its overshoot, or a curve over time 0..1 (its keys' time span is stretched to
// it) that gives the fraction.
struct Easing {
    Ease ease = Ease::OutQuad;
    float overshoot = DefaultOvershoot;
    std::shared_ptr<const Curve> curve;

    float operator()(float t) const;
};

}  // namespace Zestory
