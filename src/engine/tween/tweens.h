#pragma once
// The tweens the game makes most: of transforms, of rect transforms, along paths, punches, of
// any value by getter and setter, and sequences. Each is owned by the component it changes (or
// the one given) and runs in that component's scene.
//
//     Tweens::AnchorPos(content, target, 0.3f).SetEase(Ease::OutQuart);
//     Tweens::To<float>(*this, [this] { return group.Alpha(); }, [this](float a) { group.SetAlpha(a); }, 0, 0.2f);
//     Tweens::Kill(icon);   // every tween running for the icon's transform

#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween_runner.h"

namespace Zestory {

// Fast turns the short way to the end rotation; FastBeyond360 turns through the Euler angles
// as written, so that 360 is a whole turn.
enum class RotateMode { Fast, FastBeyond360 };

namespace Tweens {

TweenRunner& RunnerOf(const Component& component);

// World and local position, one world axis, scale.
Tweener<Vec3>& Move(Transform& transform, const Vec3& to, float duration);
Tweener<float>& MoveX(Transform& transform, float x, float duration);
Tweener<Vec3>& LocalMove(Transform& transform, const Vec3& to, float duration);
Tweener<Vec3>& Scale(Transform& transform, const Vec3& to, float duration);
Tweener<Vec3>& Scale(Transform& transform, float to, float duration);
// To Euler angles in degrees.
Tween& Rotate(Transform& transform, const Vec3& to, float duration, RotateMode mode = RotateMode::Fast);
Tween& LocalRotate(Transform& transform, const Vec3& to, float duration, RotateMode mode = RotateMode::Fast);
// Rect transforms.
Tweener<Vec2>& AnchorPos(RectTransform& rect, const Vec2& to, float duration);
Tweener<Vec2>& SizeDelta(RectTransform& rect, const Vec2& to, float duration);
Tweener<Vec2>& OffsetMin(RectTransform& rect, const Vec2& to, float duration);
// Through world (or local) waypoints from where the transform is when it starts.
PathTweener& Path(Transform& transform, std::vector<Vec3> waypoints, float duration, PathType type = PathType::Linear,
                  int resolution = 10);
PathTweener& LocalPath(Transform& transform, std::vector<Vec3> waypoints, float duration,
                       PathType type = PathType::Linear, int resolution = 10);
PunchTweener<Vec3>& PunchScale(Transform& transform, const Vec3& amount, float duration, int vibrato = 10,
                               float elasticity = 1);

// Any value: float, Vec2, Vec3, Vec4, Color or Quat.
template <class T>
Tweener<T>& To(const Component& owner, std::function<T()> getter, std::function<void(const T&)> setter, T end,
               float duration) {
    return RunnerOf(owner).To<T>(owner, std::move(getter), std::move(setter), end, duration);
}
template <class T>
PunchTweener<T>& Punch(const Component& owner, std::function<T()> getter, std::function<void(const T&)> setter,
                       T amount, float duration, int vibrato = 10, float elasticity = 1) {
    return RunnerOf(owner).Make<PunchTweener<T>>(LifeToken(owner), LifeToken(owner), std::move(getter),
                                                 std::move(setter), amount, duration, vibrato, elasticity);
}

Sequence& MakeSequence(const Component& owner);

// Kills the tweens running for `target` (a transform, or the owner given to `To`); returns how
// many. Tweens inside sequences are the sequences' to kill.
int Kill(const Component& target, bool complete = false);

}  // namespace Tweens
}  // namespace Zestory
