/*
 * Builds the usual tweens by pairing a getter and a setter of one component and handing them to
 * the runner of that component's scene. Nothing is read here: the lambdas run later, when the
 * tween starts and seeks. They hold the component by reference, which works because the same
 * component is passed as owner and its death ends the tween.
 */
#include "engine/tween/tweens.h"

#include "engine/scene/scene.h"

namespace Zestory::Tweens {
namespace {

// The transform serves as owner and as target, so Kill on that transform finds the tween.
template <class T>
Tweener<T>& Of(Transform& transform, std::function<T()> get, std::function<void(const T&)> set, const T& to,
               float duration) {
    return RunnerOf(transform).To<T>(transform, std::move(get), std::move(set), to, duration);
}

}  // namespace

TweenRunner& RunnerOf(const Component& component) { return TweenRunner::Of(component.GetScene()); }

Tweener<Vec3>& Move(Transform& t, const Vec3& to, float duration) {
    return Of<Vec3>(
        t, [&t] { return t.Position(); }, [&t](const Vec3& v) { t.SetPosition(v); }, to, duration);
}

// Reads the whole position again at each step and replaces x alone, so y and z can be moved by
// something else meanwhile.
Tweener<float>& MoveX(Transform& t, float x, float duration) {
    return Of<float>(
        t, [&t] { return t.Position().x; },
        [&t](const float& v) {
            Vec3 p = t.Position();
            p.x = v;
            t.SetPosition(p);
        },
        x, duration);
}

Tweener<Vec3>& LocalMove(Transform& t, const Vec3& to, float duration) {
    return Of<Vec3>(
        t, [&t] { return t.LocalPosition(); }, [&t](const Vec3& v) { t.SetLocalPosition(v); }, to, duration);
}

Tweener<Vec3>& Scale(Transform& t, const Vec3& to, float duration) {
    return Of<Vec3>(
        t, [&t] { return t.LocalScale(); }, [&t](const Vec3& v) { t.SetLocalScale(v); }, to, duration);
}

Tweener<Vec3>& Scale(Transform& t, float to, float duration) { return Scale(t, Vec3(to), duration); }

// Returns the base Tween because the two modes make tweeners of different types. From 0 to 360
// degrees about z, FastBeyond360 passes through 90, 180 and 270, while Fast compares rotations,
// finds the end equal to the start and shows no turn.
Tween& Rotate(Transform& t, const Vec3& to, float duration, RotateMode mode) {
    if (mode == RotateMode::FastBeyond360)
        return Of<Vec3>(
            t, [&t] { return t.EulerAngles(); }, [&t](const Vec3& v) { t.SetEulerAngles(v); }, to, duration);
    return Of<Quat>(
        t, [&t] { return t.Rotation(); }, [&t](const Quat& q) { t.SetRotation(q); }, Euler(to), duration);
}

// Chooses by mode as Rotate does, but reads and writes the rotation relative to the parent.
Tween& LocalRotate(Transform& t, const Vec3& to, float duration, RotateMode mode) {
    if (mode == RotateMode::FastBeyond360)
        return Of<Vec3>(
            t, [&t] { return t.LocalEulerAngles(); }, [&t](const Vec3& v) { t.SetLocalEulerAngles(v); }, to, duration);
    return Of<Quat>(
        t, [&t] { return t.LocalRotation(); }, [&t](const Quat& q) { t.SetLocalRotation(q); }, Euler(to), duration);
}

Tweener<Vec2>& AnchorPos(RectTransform& r, const Vec2& to, float duration) {
    return Of<Vec2>(
        r, [&r] { return r.AnchoredPosition(); }, [&r](const Vec2& v) { r.SetAnchoredPosition(v); }, to, duration);
}

Tweener<Vec2>& SizeDelta(RectTransform& r, const Vec2& to, float duration) {
    return Of<Vec2>(
        r, [&r] { return r.SizeDelta(); }, [&r](const Vec2& v) { r.SetSizeDelta(v); }, to, duration);
}

Tweener<Vec2>& OffsetMin(RectTransform& r, const Vec2& to, float duration) {
    return Of<Vec2>(
        r, [&r] { return r.OffsetMin(); }, [&r](const Vec2& v) { r.SetOffsetMin(v); }, to, duration);
}

// Made directly through Make, since To builds only plain Tweeners; the transform's token is
// therefore passed twice, as owner and as target.
PathTweener& Path(Transform& t, std::vector<Vec3> waypoints, float duration, PathType type, int resolution) {
    return RunnerOf(t).Make<PathTweener>(
        LifeToken(t), LifeToken(t), [&t] { return t.Position(); }, [&t](const Vec3& v) { t.SetPosition(v); },
        std::move(waypoints), duration, type, resolution);
}

PathTweener& LocalPath(Transform& t, std::vector<Vec3> waypoints, float duration, PathType type, int resolution) {
    return RunnerOf(t).Make<PathTweener>(
        LifeToken(t), LifeToken(t), [&t] { return t.LocalPosition(); }, [&t](const Vec3& v) { t.SetLocalPosition(v); },
        std::move(waypoints), duration, type, resolution);
}

// `amount` is an offset added to the scale found at the start, not a scale to reach: 0.2 on a
// scale of 1 swings around 1 and ends at 1.
PunchTweener<Vec3>& PunchScale(Transform& t, const Vec3& amount, float duration, int vibrato, float elasticity) {
    return RunnerOf(t).Make<PunchTweener<Vec3>>(
        LifeToken(t), LifeToken(t), [&t] { return t.LocalScale(); }, [&t](const Vec3& v) { t.SetLocalScale(v); },
        amount, duration, vibrato, elasticity);
}

Sequence& MakeSequence(const Component& owner) { return RunnerOf(owner).MakeSequence(owner); }

int Kill(const Component& target, bool complete) { return RunnerOf(target).Kill(target, complete); }

}  // namespace Zestory::Tweens
