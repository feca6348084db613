#include "engine/ui/mask.h"

#include <algorithm>
#include <limits>

#include "engine/scene/fields.h"
#include "engine/ui/canvas.h"

namespace Zestory {

ZESTORY_COMPONENT(Mask);
ZESTORY_COMPONENT(RectMask2D);

namespace {

void MarkCanvas(const SceneObject& object) {
    if (!object.GetScene()) return;
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (auto* canvas = o->GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled()) {
            canvas->DrawRoot().SetStructureDirty();
            return;
        }
}

}  // namespace

bool Mask::IsRaycastLocationValid(const Vec2& screen, Canvas& canvas) {
    RectTransform* rect = Object().GetRectTransform();
    return !rect || RectangleContainsScreenPoint(*rect, screen, &canvas);
}

void Mask::Changed() { MarkCanvas(Object()); }

void Mask::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("showMaskGraphic", showMaskGraphic);
}

Vec4 RectMask2D::CanvasRect(Canvas& canvas) const {
    // Grown from nothing by the corners; with no rect it stays inside out, so that it shows no
    // part of the children and takes no tap, not even one on the canvas's centre.
    constexpr float Huge = std::numeric_limits<float>::max();
    Vec4 area{Huge, Huge, -Huge, -Huge};
    RectTransform* rect = Object().GetRectTransform();
    if (!rect) return area;
    const Mat4 toCanvas = glm::inverse(canvas.GetTransform().LocalToWorld());
    for (const Vec3& corner : rect->WorldCorners()) {
        const Vec3 p = Vec3(toCanvas * Vec4(corner, 1));
        area = {std::min(area.x, p.x), std::min(area.y, p.y), std::max(area.z, p.x), std::max(area.w, p.y)};
    }
    return area;
}

bool RectMask2D::IsRaycastLocationValid(const Vec2& screen, Canvas& canvas) {
    RectTransform* rect = Object().GetRectTransform();
    return !rect || RectangleContainsScreenPoint(*rect, screen, &canvas);
}

void RectMask2D::Changed() { MarkCanvas(Object()); }

void RectMask2D::Describe(Fields& fields) { Component::Describe(fields); }

}  // namespace Zestory
