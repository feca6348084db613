/*
 * Builds one tween sequence from the settings and controls its playback. UpdateTween reads the
 * settings once, so a change to them or to the waypoints takes effect only after another
 * UpdateTween. The sequence sits in one reference that SetAnimationTween replaces, and
 * AnimationTween and Play build it when there is none. The initial pose is kept apart from the
 * tween: the setters store it, and Rewind applies it.
 */
#include "view/animators/path_tween_animator.h"

#include "engine/scene/fields.h"
#include "engine/scene/transform.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"

namespace Zestory {

namespace {
void Apply(Tween& tween, const EasingSettings& easing) {
    if (easing.UseEasingCurve)
        tween.SetEase(easing.EasingCurve);
    else
        tween.SetEase(easing.EasingFunction);
}
}  // namespace

void EasingSettings::Describe(Fields& fields) {
    fields.Enum("EasingFunction", EasingFunction, EaseNames);
    fields.Value("UseEasingCurve", UseEasingCurve);
    fields.Value("EasingCurve", EasingCurve);
}

void PathTweenAnimationSettings::Describe(Fields& fields) {
    fields.Value("Duration", Duration);
    fields.Value("initialLocalPosition", initialLocalPosition);
    fields.Value("initialLocalRotationEuler", initialLocalRotationEuler);
    fields.Value("initialScale", initialScale);
    fields.Value("EnablePositionAnimation", EnablePositionAnimation);
    fields.Value("WaypointsTransforms", WaypointsTransforms);
    fields.Value("WaypointsVectors", WaypointsVectors);
    fields.Value("InterpolatePathWithSpline", InterpolatePathWithSpline);
    fields.Value("InterpolatedPathResolution", InterpolatedPathResolution);
    fields.Value("PosEasingSettings", PosEasingSettings);
    fields.Value("EnableRotationAnimation", EnableRotationAnimation);
    fields.Value("EndRotation", EndRotation);
    fields.Value("RotEasingSettings", RotEasingSettings);
    fields.Value("EnableScaleAnimation", EnableScaleAnimation);
    fields.Value("EndScale", EndScale);
    fields.Value("ScaleEasingSettings", ScaleEasingSettings);
}

void PathTweenAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("settings", settings);
}

// Still null when position, rotation and scale are all disabled, because UpdateTween then builds
// nothing.
Tween* PathTweenAnimator::AnimationTween() {
    if (!tween) UpdateTween();
    return tween.Get();
}

// Kills the old tween before taking the new one, so the tween already held must not be passed in
// again.
void PathTweenAnimator::SetAnimationTween(Tween* value) {
    if (tween) tween->Kill();
    tween = value ? Ref<Tween>(*value) : Ref<Tween>();
}

void PathTweenAnimator::UpdateTween() {
    if (!settings.EnablePositionAnimation && !settings.EnableRotationAnimation && !settings.EnableScaleAnimation) {
        SetAnimationTween(nullptr);
        return;
    }
    Sequence& sequence = Tweens::MakeSequence(*this);
    // Keeps the finished sequence for Rewind and another Play.
    sequence.SetAutoKill(false);
    Transform& transform = GetTransform();
    if (settings.EnablePositionAnimation) {
        std::vector<Vec3> waypoints;
        // Transforms count only from two upwards; with one or none the vectors are used. World
        // positions are copied here and empty references skipped, so the path can have fewer
        // points than the list.
        if (settings.WaypointsTransforms.size() > 1) {
            for (const auto& t : settings.WaypointsTransforms)
                if (t) waypoints.push_back(t->Position());
        } else {
            waypoints = settings.WaypointsVectors;
        }
        Tween& path = Tweens::Path(transform, waypoints, settings.Duration,
                                   settings.InterpolatePathWithSpline ? PathType::CatmullRom : PathType::Linear,
                                   settings.InterpolatedPathResolution);
        Apply(path, settings.PosEasingSettings);
        sequence.Insert(0, path);
    }
    if (settings.EnableRotationAnimation) {
        Tween& rotate = Tweens::Rotate(transform, settings.EndRotation, settings.Duration);
        Apply(rotate, settings.RotEasingSettings);
        sequence.Insert(0, rotate);
    }
    if (settings.EnableScaleAnimation) {
        Tween& scale = Tweens::Scale(transform, settings.EndScale, settings.Duration);
        Apply(scale, settings.ScaleEasingSettings);
        sequence.Insert(0, scale);
    }
    sequence.Rewind();
    SetAnimationTween(&sequence);
}

void PathTweenAnimator::Play() {
    if (!tween)
        UpdateTween();
    else
        tween->Play();
}

void PathTweenAnimator::Pause() {
    if (tween) tween->Pause();
}

// The pose is written after the tween's own rewind, so the stored one wins, and it is written
// without a tween too. initialScale is 0 by default and has to be set first, or the object shrinks
// to nothing.
void PathTweenAnimator::Rewind() {
    if (tween) tween->Rewind();
    Transform& transform = GetTransform();
    transform.SetLocalPosition(settings.initialLocalPosition);
    transform.SetLocalRotation(Euler(settings.initialLocalRotationEuler));
    transform.SetLocalScale(settings.initialScale);
}

// Lets the transform do the conversion: it moves to the world position, the local result is
// stored, and the old local position goes back. Under an unrotated, unscaled parent at x = 1,
// world x = 3 is stored as 2.
void PathTweenAnimator::SetInitialPosition(const Vec3& world) {
    Transform& transform = GetTransform();
    const Vec3 kept = transform.LocalPosition();
    transform.SetPosition(world);
    settings.initialLocalPosition = transform.LocalPosition();
    transform.SetLocalPosition(kept);
}

void PathTweenAnimator::SetInitialRotationEuler(const Vec3& worldEuler) {
    Transform& transform = GetTransform();
    // Kept as a quaternion, so putting it back needs no round trip through Euler angles.
    const Quat kept = transform.LocalRotation();
    transform.SetRotation(Euler(worldEuler));
    settings.initialLocalRotationEuler = transform.LocalEulerAngles();
    transform.SetLocalRotation(kept);
}

ZESTORY_COMPONENT(PathTweenAnimator);

}  // namespace Zestory
