/*
 * Keeps a canvas element's mesh up to date lazily. Setters compare first, then mark what changed:
 * vertices queue the graphic with the CanvasSystem, tint and material touch only the canvas's
 * batches, and layout goes to LayoutRebuilder. Mesh() rebuilds on demand through OnPopulateMesh,
 * which subclasses override, and flags the canvas for batching again. Nothing is queued while
 * inactive; Enabled marks everything dirty instead.
 */
#include "engine/ui/graphic.h"

#include <stdexcept>

#include "engine/animation/animated_property.h"
#include "engine/render/material.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace Zestory {

// Clips tint graphics through the setter, so that the canvas rebuilds their vertices.
ZESTORY_ANIMATED_PROPERTY(Graphic, color, &Graphic::GetColor, &Graphic::SetColor);

void Graphic::SetColor(const Color& value) {
    if (color == value) return;
    color = value;
    SetVerticesDirty();
}

// The tint is not baked into the vertices, so the mesh stays valid. While inactive the value is
// just stored.
void Graphic::SetTint(const Color& value) {
    if (tint == value) return;
    tint = value;
    if (!IsActiveAndEnabled()) return;
    if (Canvas* canvas = GetCanvas()) canvas->batchesDirty = true;
}

void Graphic::SetMaterial(std::shared_ptr<const Material> value) {
    if (material == value) return;
    material = std::move(value);
    if (!IsActiveAndEnabled()) return;
    if (Canvas* canvas = GetCanvas()) canvas->batchesDirty = true;
}

RectTransform& Graphic::Rect() const {
    RectTransform* rect = Object().GetRectTransform();
    if (!rect) throw std::logic_error("a graphic needs a RectTransform on " + Object().Path());
    return *rect;
}

Canvas* Graphic::GetCanvas() const { return CanvasOf(Object()); }

// In a screen overlay the scale comes from y alone and is floored at 0.0001, so a graphic shrunk
// to zero still yields a positive scale.
float Graphic::PixelScale() const {
    Canvas* canvas = GetCanvas();
    if (canvas && canvas->IsScreenOverlay()) {
        // Overlay world units are pixels.
        const Vec3 scale = GetTransform().LossyScale();
        return std::max(std::abs(scale.y), 1e-4f);
    }
    return canvas ? canvas->RootCanvas().ScaleFactor() : 1.0f;
}

void Graphic::SetVerticesDirty() {
    // Set ahead of the early return, so an inactive graphic remembers that its mesh is stale;
    // `queued` prevents a second queue entry.
    verticesDirty = true;
    if (queued || !IsActiveAndEnabled() || !Object().GetScene()) return;
    queued = true;
    CanvasSystem::Of(GetScene()).QueueGraphic(*this);
}

void Graphic::SetLayoutDirty() {
    if (IsActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(Rect());
}

void Graphic::SetAllDirty() {
    SetVerticesDirty();
    SetLayoutDirty();
}

const UiMesh& Graphic::Mesh() {
    if (verticesDirty) RebuildMesh();
    return mesh;
}

void Graphic::RebuildMesh() {
    // Cleared before populating, so a mark made during OnPopulateMesh survives.
    verticesDirty = false;
    mesh.Clear();
    if (Object().GetRectTransform()) OnPopulateMesh(mesh);
    if (Object().GetScene()) ++CanvasSystem::Of(GetScene()).counters.meshRebuilds;
    if (Canvas* canvas = GetCanvas()) canvas->batchesDirty = true;
}

void Graphic::OnPopulateMesh(UiMesh& out) {
    const RectTransform::Rect r = Rect().GetRect();
    out.AddQuad(r.min, r.Max(), {0, 0}, {1, 1}, color);
}

void Graphic::RectChanged() { SetVerticesDirty(); }

void Graphic::Enabled() {
    if (RectTransform* rect = Object().GetRectTransform()) rect->RectChanged.Add(*this, &Graphic::OnRectChanged);
    if (Canvas* canvas = GetCanvas()) canvas->structureDirty = true;
    verticesDirty = true;
    // Must be reset before SetAllDirty: a leftover true would make SetVerticesDirty return without
    // queueing.
    queued = false;
    SetAllDirty();
}

void Graphic::Disabled() {
    if (RectTransform* rect = Object().GetRectTransform()) rect->RectChanged.Remove(*this, &Graphic::OnRectChanged);
    if (Canvas* canvas = GetCanvas()) canvas->structureDirty = true;
    // Calls the rebuilder directly because SetLayoutDirty does nothing for an inactive graphic.
    if (RectTransform* rect = Object().GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

// A clone needs a mesh and queue entry of its own; a `queued` left true would block the latter.
void Graphic::Cloned(const Component&, const CloneMap&) {
    verticesDirty = true;
    queued = false;
}

void Graphic::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("color", color);
    fields.Value("raycastTarget", raycastTarget);
    fields.Value("raycastPadding", raycastPadding);
    fields.Optional("material", material);
}

}  // namespace Zestory
