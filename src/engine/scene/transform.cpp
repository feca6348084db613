/*
 * Stores each object's local position, rotation and scale, and derives the world matrix on demand,
 * cached behind a dirty flag. Setters change local values and mark the subtree dirty; reading the
 * matrix cleans the object and its ancestors. A rect also derives its local x and y from anchors,
 * pivot and the parent's rect, and passes changes of size or pivot on to its children. Writing
 * either its local or its anchored position updates the other.
 */
#include "engine/scene/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

ZESTORY_COMPONENT(Transform);
ZESTORY_COMPONENT(RectTransform);

// Null for top-level objects, so their local pose is their world pose.
const Transform* Transform::ParentTransform() const {
    const SceneObject* parent = Object().Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

void Transform::Invalidate() {
    // A clean transform has clean ancestors, so a dirty one has dirty descendants already.
    if (worldDirty) return;
    worldDirty = true;
    SceneObject& o = Object();
    for (std::size_t i = 0; i < o.ChildCount(); ++i) o.GetChild(i).GetTransform().Invalidate();
}

void Transform::SetLocalPosition(const Vec3& value) {
    localPosition = value;
    // Lets a rect recompute its anchored position; otherwise its next Relayout would move it back.
    LocalPositionChanged();
    Invalidate();
}

void Transform::SetLocalRotation(const Quat& value) {
    // Kept at unit length, which the conversion to a matrix expects and repeated products slowly
    // lose.
    localRotation = glm::normalize(value);
    Invalidate();
}

void Transform::SetLocalScale(const Vec3& value) {
    localScale = value;
    Invalidate();
}

void Transform::SetLocalPose(const Vec3& position, const Quat& rotation) {
    // Written directly, since SetLocalPosition invalidates for both values.
    localRotation = glm::normalize(rotation);
    SetLocalPosition(position);
}

const Mat4& Transform::LocalToWorld() const {
    if (worldDirty) {
        // A point is scaled, then turned, then moved. With scale 2, a quarter turn about z and
        // position (5,0,0), the point (1,0,0) goes to (2,0,0), (0,2,0) and (5,2,0).
        Mat4 local = glm::translate(Mat4(1), localPosition) * glm::mat4_cast(localRotation);
        local = glm::scale(local, localScale);
        const Transform* parent = ParentTransform();
        // Asking the parent cleans it too, which keeps the rule Invalidate relies on: no clean
        // transform below a dirty one.
        localToWorld = parent ? parent->LocalToWorld() * local : local;
        worldDirty = false;
    }
    return localToWorld;
}

// Inverted anew at each call. A scale of 0 on an axis leaves the matrix without an inverse.
Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }

void Transform::SetPosition(const Vec3& value) {
    const Transform* parent = ParentTransform();
    // For a parent at (10,0,0) with scale 2, the world point (14,0,0) becomes the local (2,0,0).
    SetLocalPosition(parent ? Vec3(parent->WorldToLocal() * Vec4(value, 1)) : value);
}

// Multiplied from the quaternions rather than read from the matrix, where scale is mixed in.
Quat Transform::Rotation() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const Quat& value) {
    const Transform* parent = ParentTransform();
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * value : value);
}

// A product per axis that ignores rotation, so it is exact only while turns and uneven scales do
// not mix along the chain.
Vec3 Transform::LossyScale() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->LossyScale() * localScale : localScale;
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1)); }
// Uses rotation alone, so the length is kept. The Vector forms below apply scale as well, and
// their w of 0 leaves out the position.
Vec3 Transform::InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }
Vec3 Transform::TransformVector(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 0)); }
Vec3 Transform::InverseTransformVector(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 0)); }

void Transform::Translate(const Vec3& offset, Space relativeTo) {
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space relativeTo) {
    const Quat turn = Euler(eulerDegrees);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation * turn);
    else
        SetRotation(turn * Rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 forward = target - Position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (glm::length(forward) > 0) SetRotation(LookRotation(forward, worldUp));
}

void Transform::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("position", localPosition);
    fields.Value("rotation", localRotation);
    fields.Value("scale", localScale);
}

void Transform::Cloned(const Component&, const CloneMap&) {
    // Copied fields bypass the setters, so the normalising and invalidating are done here.
    localRotation = glm::normalize(localRotation);
    Invalidate();
}

// ---- RectTransform ----

bool RectTransform::Rect::Contains(const Vec2& point) const {
    const Vec2 max = Max();
    // Edges count as inside, so a point on an edge shared by two rects is in both.
    return point.x >= min.x && point.y >= min.y && point.x <= max.x && point.y <= max.y;
}

RectTransform::Rect RectTransform::ParentRect() const {
    const Transform* parent = ParentTransform();
    const RectTransform* parentRect = parent ? parent->AsRect() : nullptr;
    return parentRect ? parentRect->GetRect() : Rect{};
}

RectTransform::Rect RectTransform::GetRect() const {
    const Rect parent = ParentRect();
    // A parent 200 wide, anchors 0.25 and 0.75 and a sizeDelta of 20 give 200 * 0.5 + 20 = 120.
    // With pivot 0.5 the rect starts at -60, for its origin is the pivot.
    const Vec2 size = parent.size * (anchorMax - anchorMin) + sizeDelta;
    return Rect{-pivot * size, size};
}

void RectTransform::Relayout() {
    const Rect parent = ParentRect();
    // With a parent from -100 to 100 and both anchors at 1, the anchor point is 100, and an
    // anchored position of -10 gives a local x of 90. The local z is left alone.
    const Vec2 anchorPoint = parent.min + parent.size * (anchorMin + (anchorMax - anchorMin) * pivot);
    const Vec2 xy = anchorPoint + anchoredPosition;
    localPosition.x = xy.x;
    localPosition.y = xy.y;
    Invalidate();
    const Rect own = GetRect();
    // Moving alone does not alter the rect that children measure against, so for it Invalidate is
    // enough.
    if (own.size != lastSize || pivot != lastPivot) {
        // Stored before the calls below, so a RectChanged handler that causes another Relayout at
        // the same size and pivot raises nothing more.
        lastSize = own.size;
        lastPivot = pivot;
        NotifyChildren();
        RectChanged.Raise();
    }
}

void RectTransform::NotifyChildren() {
    SceneObject& o = Object();
    for (std::size_t i = 0; i < o.ChildCount(); ++i) o.GetChild(i).GetTransform().ParentRectChanged();
}

void RectTransform::ParentRectChanged() { Relayout(); }

void RectTransform::LocalPositionChanged() {
    const Rect parent = ParentRect();
    // Must stay the same formula as in Relayout, of which this is the inverse.
    const Vec2 anchorPoint = parent.min + parent.size * (anchorMin + (anchorMax - anchorMin) * pivot);
    anchoredPosition = Vec2(localPosition) - anchorPoint;
}

void RectTransform::SetAnchorMin(const Vec2& value) {
    anchorMin = value;
    Relayout();
}
void RectTransform::SetAnchorMax(const Vec2& value) {
    anchorMax = value;
    Relayout();
}
void RectTransform::SetAnchors(const Vec2& min, const Vec2& max) {
    // Both are set before the one Relayout, so no handler sees a half-changed size.
    anchorMin = min;
    anchorMax = max;
    Relayout();
}
void RectTransform::SetPivot(const Vec2& value) {
    pivot = value;
    Relayout();
}
void RectTransform::SetSizeDelta(const Vec2& value) {
    sizeDelta = value;
    Relayout();
}
void RectTransform::SetAnchoredPosition(const Vec2& value) {
    anchoredPosition = value;
    Relayout();
}

Vec2 RectTransform::OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
Vec2 RectTransform::OffsetMax() const { return anchoredPosition + sizeDelta * (Vec2{1, 1} - pivot); }

void RectTransform::SetOffsetMin(const Vec2& value) {
    // Moves the min edge and leaves the max edge in place. With pivot 0.5, sizeDelta 100 and
    // anchored position 0 the offsets are -50 and 50; setting -30 gives sizeDelta 80 and position
    // 10, so the max stays 50.
    const Vec2 offset = value - OffsetMin();
    sizeDelta -= offset;
    anchoredPosition += offset * (Vec2{1, 1} - pivot);
    Relayout();
}

void RectTransform::SetOffsetMax(const Vec2& value) {
    // The mirror case: from the same start, 70 gives sizeDelta 120 and position 10, and the min
    // stays -50.
    const Vec2 offset = value - OffsetMax();
    sizeDelta += offset;
    anchoredPosition += offset * pivot;
    Relayout();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis2 axis, float size) {
    const int i = axis == Axis2::Horizontal ? 0 : 1;
    const Rect parent = ParentRect();
    // Takes off what the anchors already give: size 150 in a parent of 200 with anchors 0 and 1
    // needs a sizeDelta of -50.
    sizeDelta[i] = size - parent.size[i] * (anchorMax[i] - anchorMin[i]);
    Relayout();
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
    const Rect r = GetRect();
    const Vec2 max = r.Max();
    // Goes round from the min corner by way of max y, so neighbours in the array share an edge.
    return {TransformPoint(Vec3(r.min.x, r.min.y, 0)), TransformPoint(Vec3(r.min.x, max.y, 0)),
            TransformPoint(Vec3(max.x, max.y, 0)), TransformPoint(Vec3(max.x, r.min.y, 0))};
}

void RectTransform::Describe(Fields& fields) {
    Transform::Describe(fields);
    fields.Value("anchorMin", anchorMin);
    fields.Value("anchorMax", anchorMax);
    fields.Value("pivot", pivot);
    fields.Value("sizeDelta", sizeDelta);
    fields.Value("anchoredPosition", anchoredPosition);
}

void RectTransform::Cloned(const Component& original, const CloneMap& map) {
    Transform::Cloned(original, map);
    // A size that layout does not normally give, so the Relayout below also notifies children and
    // raises RectChanged.
    lastSize = Vec2{-1, -1};
    Relayout();
}

}  // namespace Zestory
