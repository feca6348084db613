#pragma once
// Where a scene object is: its pose relative to its parent, and the world pose that follows.
//
// Every scene object has exactly one transform, its first component: a plain `Transform`, or a
// `RectTransform` for objects on a canvas. World values are computed when asked and cached
// until the object or one of its ancestors moves. Rotations are quaternions; Euler angles are
// degrees (see engine/scene/math.h). A negative x scale mirrors the object.

#include <array>

#include "base/event.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace Zestory {

class RectTransform;

enum class Space { Self, World };

class Transform : public Component {
public:
    Vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(const Vec3& value);
    Quat LocalRotation() const { return localRotation; }
    void SetLocalRotation(const Quat& value);
    Vec3 LocalScale() const { return localScale; }
    void SetLocalScale(const Vec3& value);
    Vec3 LocalEulerAngles() const { return Zestory::EulerAngles(localRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }
    void SetLocalPose(const Vec3& position, const Quat& rotation);

    Vec3 Position() const;
    void SetPosition(const Vec3& value);
    Quat Rotation() const;
    void SetRotation(const Quat& value);
    Vec3 EulerAngles() const { return Zestory::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }
    // The world scale as far as a scale can describe it (exact without skewing rotations).
    Vec3 LossyScale() const;

    Vec3 Forward() const { return Rotation() * Axis::Forward; }
    Vec3 Up() const { return Rotation() * Axis::Up; }
    Vec3 Right() const { return Rotation() * Axis::Right; }

    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    // Directions ignore scale; vectors do not.
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const;
    Vec3 TransformVector(const Vec3& local) const;
    Vec3 InverseTransformVector(const Vec3& world) const;

    void Translate(const Vec3& offset, Space relativeTo = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
    // Turns forward towards `target`, keeping up as close to `worldUp` as it can.
    void LookAt(const Vec3& target, const Vec3& worldUp = Axis::Up);

    // Null for a plain transform.
    RectTransform* AsRect() { return rect; }
    const RectTransform* AsRect() const { return rect; }

    void Describe(Fields& fields) override;

protected:
    void Cloned(const Component& original, const CloneMap& map) override;
    // A RectTransform keeps its anchored position in step with its local position.
    virtual void LocalPositionChanged() {}
    // Called on each child transform when its parent's rectangle changed.
    virtual void ParentRectChanged() {}

private:
    friend class SceneObject;
    friend class RectTransform;
    friend class Scene;
    friend class TemplateCompiler;

    void Invalidate();
    const Transform* ParentTransform() const;

    Vec3 localPosition{0, 0, 0};
    Quat localRotation = IdentityRotation;
    Vec3 localScale{1, 1, 1};
    RectTransform* rect = nullptr;
    mutable Mat4 localToWorld{1};
    mutable bool worldDirty = true;
};

// A rectangle laid out against its parent's rectangle: the canvas's transform.
//
// The anchors (0..1 of the parent's rectangle) give a reference point or area; the pivot (0..1
// of this rectangle) is the point that sits at the anchored position; the size is the anchor
// area's size plus `SizeDelta`. Units are canvas units. The local position's z is kept as set.
class RectTransform : public Transform {
public:
    RectTransform() { rect = this; }

    struct Rect {
        Vec2 min{0, 0};
        Vec2 size{0, 0};
        Vec2 Max() const { return min + size; }
        Vec2 Center() const { return min + size * 0.5f; }
        bool Contains(const Vec2& point) const;
    };

    Vec2 AnchorMin() const { return anchorMin; }
    Vec2 AnchorMax() const { return anchorMax; }
    Vec2 Pivot() const { return pivot; }
    Vec2 SizeDelta() const { return sizeDelta; }
    Vec2 AnchoredPosition() const { return anchoredPosition; }
    void SetAnchorMin(const Vec2& value);
    void SetAnchorMax(const Vec2& value);
    void SetAnchors(const Vec2& min, const Vec2& max);
    void SetPivot(const Vec2& value);
    void SetSizeDelta(const Vec2& value);
    void SetAnchoredPosition(const Vec2& value);
    // The offsets of this rectangle's corners from its anchors' corners.
    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;
    void SetOffsetMin(const Vec2& value);
    void SetOffsetMax(const Vec2& value);
    enum class Axis2 { Horizontal, Vertical };
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis2 axis, float size);

    // In this object's local space: min is (-pivot * size).
    Rect GetRect() const;
    Vec2 Size() const { return GetRect().size; }
    // World corners: bottom left, top left, top right, bottom right.
    std::array<Vec3, 4> WorldCorners() const;

    // Raised after the size changed, for layout.
    Event<> RectChanged;

    void Describe(Fields& fields) override;

protected:
    void Cloned(const Component& original, const CloneMap& map) override;
    void LocalPositionChanged() override;
    void ParentRectChanged() override;

private:
    // The parent's rectangle, or an empty one at the origin when the parent has none.
    Rect ParentRect() const;
    void Relayout();
    void NotifyChildren();

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};
    Vec2 lastSize{-1, -1};
    Vec2 lastPivot{-1, -1};
};

}  // namespace Zestory
