#pragma once
// Moves its object along waypoints while it turns and scales, all over one duration, as one tween
// sequence that can be rewound and played again; `Rewind` also puts back an initial local pose.

#include <vector>

#include "engine/animation/curve.h"
#include "engine/scene/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"

namespace Zestory {

class Tween;

struct EasingSettings {
    void Describe(Fields& fields);
    Ease EasingFunction = Ease::Linear;
    bool UseEasingCurve = false;
    Curve EasingCurve = Curve::Line(0, 0, 1, 1);
};

struct PathTweenAnimationSettings {
    void Describe(Fields& fields);

    float Duration = 0;
    Vec3 initialLocalPosition{0, 0, 0};
    Vec3 initialLocalRotationEuler{0, 0, 0};
    Vec3 initialScale{0, 0, 0};
    bool EnablePositionAnimation = false;
    std::vector<Ref<Transform>> WaypointsTransforms;
    std::vector<Vec3> WaypointsVectors;
    bool InterpolatePathWithSpline = false;
    int InterpolatedPathResolution = 5;
    EasingSettings PosEasingSettings;
    bool EnableRotationAnimation = false;
    Vec3 EndRotation{0, 0, 0};
    EasingSettings RotEasingSettings;
    bool EnableScaleAnimation = false;
    Vec3 EndScale{0, 0, 0};
    EasingSettings ScaleEasingSettings;
};

class PathTweenAnimator : public Component {
public:
    void Describe(Fields& fields) override;
    PathTweenAnimationSettings& Settings() { return settings; }
    // Built first when there is none.
    Tween* AnimationTween();
    void SetAnimationTween(Tween* tween);
    void UpdateTween();
    void Play();
    void Pause();
    void Rewind();
    // Stores the local pose that a world position or rotation gives, without moving the object.
    void SetInitialPosition(const Vec3& world);
    void SetInitialRotationEuler(const Vec3& worldEuler);
    void SetInitialLocalPosition(const Vec3& local) { settings.initialLocalPosition = local; }
    void SetInitialLocalRotationEuler(const Vec3& localEuler) { settings.initialLocalRotationEuler = localEuler; }
    void SetInitialScale(const Vec3& scale) { settings.initialScale = scale; }

private:
    PathTweenAnimationSettings settings;
    Ref<Tween> tween;
};

}  // namespace Zestory
