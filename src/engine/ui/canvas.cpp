/*
 * Turns trees of UI objects into batched draws and finds which graphics a screen point hits.
 * CanvasSystem::Update drives the work in the layout phase: it fits root canvases to the screen,
 * runs queued layout, rebuilds queued meshes, then lets each canvas that draws itself collect its
 * entries and build batches. Changes in between mostly set dirty flags or join a queue, and a
 * hierarchy version tells when collected entries are out of date. Draw submits the batches built
 * last, while Raycast walks the entries, so both depend on the same Collect. Nested canvases that
 * do not draw themselves are folded into the one above.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/animation/animated_property.h"
#include "engine/render/graphics.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/text/glyph_atlas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"

namespace Zestory {

ZESTORY_COMPONENT(Canvas);
ZESTORY_COMPONENT(CanvasScaler);
ZESTORY_COMPONENT(CanvasGroup);
// Clips fade groups through the setter, so that the canvas redraws.
ZESTORY_ANIMATED_PROPERTY(CanvasGroup, alpha, &CanvasGroup::Alpha, &CanvasGroup::SetAlpha);

namespace {

constexpr EnumName RenderModeNames[] = {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}};
constexpr EnumName ScaleModeNames[] = {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}};
constexpr EnumName MatchModeNames[] = {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}};
// Overlay rays start this far in front of the canvas plane.
constexpr float OverlayRayStart = -10000;
// Layout passes in one step before the rest waits for the next frame: a fitter whose size
// feeds back into its own layout would otherwise never settle.
constexpr int MaxLayoutPasses = 8;

// A canvas that is inactive or disabled counts as absent, so the searches built on this pass
// straight over it.
Canvas* OwnCanvas(const SceneObject& object) {
    auto* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->IsActiveAndEnabled() ? canvas : nullptr;
}

Canvas* CanvasAbove(const SceneObject& object) {
    for (SceneObject* o = object.Parent(); o; o = o->Parent())
        if (Canvas* canvas = OwnCanvas(*o)) return canvas;
    return nullptr;
}

// Rectangles are held as min x, min y, max x, max y. Disjoint ones give a min above the max: {0,
// 0, 10, 10} with {20, 0, 30, 10} gives {20, 0, 10, 10}, which BuildBatches then treats as
// invisible.
Vec4 Intersect(const Vec4& a, const Vec4& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap and
// neighbours in a grid can stay at one depth.
bool Overlaps(const Vec4& a, const Vec4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }

// Bit for bit on purpose: a matrix that has not changed, NaNs and all, keeps what was built from it.
bool SameMatrix(const Mat4& a, const Mat4& b) {
    return std::memcmp(&a, &b, sizeof(Mat4)) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
}

// Where a ray meets the plane of a transform's local xy; false when parallel or behind, or when
// the plane has collapsed to a line. The plane is the one its x and y axes span: under a parent
// scaled unevenly (an overlay's z is not scaled) a turned transform's z axis leans off its normal.
bool HitPlane(const Transform& transform, const Vec3& origin, const Vec3& direction, Vec3& hit, float& distance) {
    const Mat4& world = transform.LocalToWorld();
    const Vec3 across = glm::cross(Vec3(world[0]), Vec3(world[1]));
    if (glm::length(across) == 0) return false;
    const Vec3 normal = glm::normalize(across);
    const Vec3 point = Vec3(world[3]);
    const float facing = glm::dot(direction, normal);
    if (std::abs(facing) < 1e-6f) return false;
    // Measured in lengths of `direction`, so it is a world distance only when the direction has
    // length 1.
    distance = glm::dot(point - origin, normal) / facing;
    if (distance < 0) return false;
    hit = origin + direction * distance;
    return true;
}

struct SystemEntry {
    Ref<Scene> scene;
    std::unique_ptr<CanvasSystem> system;
};

// One system per scene, held by pointer so that references from CanvasSystem::Of stay valid when
// the vector grows or drops entries.
std::vector<SystemEntry>& Systems() {
    static std::vector<SystemEntry> all;
    return all;
}

}  // namespace

// ---- Canvas ----

void Canvas::SetScaleFactor(float value) {
    // Written as !(value > 0) so that NaN is refused along with zero and negatives; the factor is
    // later used as a divisor.
    if (value == scaleFactor || !(value > 0)) return;
    scaleFactor = value;
    // Text and anything else drawn at pixel size must be made again at the new scale.
    for (Graphic* g : Object().GetComponentsInChildren<Graphic>()) g->SetVerticesDirty();
}

bool Canvas::IsRootCanvas() const { return CanvasAbove(Object()) == nullptr; }

// Climbs through the enabled canvases to the topmost one. This differs from DrawRoot, which stops
// at the first canvas that draws itself.
Canvas& Canvas::RootCanvas() {
    Canvas* top = this;
    for (Canvas* c = CanvasAbove(Object()); c; c = CanvasAbove(c->Object())) top = c;
    return *top;
}

const Canvas& Canvas::RootCanvas() const { return const_cast<Canvas*>(this)->RootCanvas(); }

bool Canvas::IsScreenOverlay() const { return RootCanvas().renderMode == CanvasRenderMode::ScreenSpaceOverlay; }

// Uses the root canvas's camera if it is enabled, otherwise the scene's main camera. The result
// can be null, and callers must check it.
Camera* Canvas::CameraInEffect() {
    Canvas& root = RootCanvas();
    if (Camera* camera = root.worldCamera.Get(); camera && camera->IsActiveAndEnabled()) return camera;
    return Object().GetScene() ? Camera::Main(GetScene()) : nullptr;
}

Canvas* CanvasOf(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (Canvas* canvas = OwnCanvas(*o)) return &canvas->DrawRoot();
    return nullptr;
}

// CanvasAbove is dereferenced without a test, so a canvas with none above it must answer true to
// DrawsItself.
Canvas& Canvas::DrawRoot() {
    Canvas* at = this;
    while (!at->DrawsItself()) at = CanvasAbove(at->Object());
    return *at;
}

int Canvas::SortingOrderInEffect() { return DrawRoot().sortingOrder; }

bool Canvas::ScreenRay(const Vec2& screen, Vec3& origin, Vec3& direction) {
    // In an overlay canvas world units are screen pixels, so the ray starts at the pixel itself
    // and runs straight along z.
    if (IsScreenOverlay()) {
        origin = Vec3(screen, OverlayRayStart);
        direction = Vec3(0, 0, 1);
        return true;
    }
    Camera* camera = CameraInEffect();
    if (!camera || !camera->ContainsScreenPoint(screen)) return false;
    const Ray ray = camera->ScreenPointToRay(screen);
    origin = ray.origin;
    direction = ray.direction;
    return true;
}

// Sets size, pivot and placement of a screen canvas from the screen size. Values are compared
// before they are set, so an unchanged screen leaves the rect untouched.
void Canvas::FitToScreen(const Vec2& screenSize) {
    if (renderMode == CanvasRenderMode::WorldSpace) return;
    RectTransform* rect = Object().GetRectTransform();
    if (!rect) return;
    const auto* scaler = Object().GetComponent<CanvasScaler>();
    const float scale = scaler && scaler->IsActiveAndEnabled() ? scaler->ScaleFor(screenSize) : 1.0f;
    SetScaleFactor(scale);
    // Divides by the member and not by `scale`, because SetScaleFactor may have refused the new
    // value. A 1920 by 1080 screen at factor 1.5 gives a canvas of 1280 by 720 units, which the
    // local scale of 1.5 brings back to full size.
    const Vec2 size = screenSize / scaleFactor;
    if (rect->SizeDelta() != size) rect->SetSizeDelta(size);
    if (rect->Pivot() != Vec2(0.5f, 0.5f)) rect->SetPivot({0.5f, 0.5f});
    if (renderMode == CanvasRenderMode::ScreenSpaceOverlay) {
        const Vec2 centre = screenSize * 0.5f;
        if (rect->AnchoredPosition() != centre) rect->SetAnchoredPosition(centre);
        const Vec3 localScale(scaleFactor, scaleFactor, 1);
        if (rect->LocalScale() != localScale) rect->SetLocalScale(localScale);
        if (rect->LocalRotation() != IdentityRotation) rect->SetLocalRotation(IdentityRotation);
    } else {
        FitToCamera(*rect, screenSize);
    }
}

void Canvas::FitToCamera(RectTransform& rect, const Vec2& screenSize) {
    // A camera canvas stands `planeDistance` in front of its camera and fills its view.
    Camera* camera = CameraInEffect();
    if (!camera) return;
    const Transform& eye = camera->GetTransform();
    // The height seen by the camera in world units. For a perspective camera it grows with
    // distance, hence `planeDistance`; an orthographic view has the same height everywhere.
    const float viewHeight = camera->orthographic
                                 ? 2 * camera->orthographicSize
                                 : 2 * planeDistance * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    const Vec4 pixels = camera->PixelRect();
    // Canvas units over the height of the view. With an orthographic size of 5.4, 1080 pixels and
    // factor 1, 10.8 world units are spread over 1080, so each canvas unit is 0.01 in the world.
    const float unitsHigh = (pixels.w > 0 ? pixels.w : screenSize.y) / scaleFactor;
    const float worldPerUnit = unitsHigh > 0 ? viewHeight / unitsHigh : 1;
    const Vec3 position = eye.Position() + eye.Forward() * planeDistance;
    const Vec3 localScale(worldPerUnit, worldPerUnit, worldPerUnit);
    if (rect.Position() != position) rect.SetPosition(position);
    if (rect.Rotation() != eye.Rotation()) rect.SetRotation(eye.Rotation());
    if (rect.LocalScale() != localScale) rect.SetLocalScale(localScale);
    // A camera may cover only part of the screen, so its own pixel area replaces the size that
    // FitToScreen took from the whole screen.
    if (pixels.z > 0 && pixels.w > 0) {
        const Vec2 size = Vec2(pixels.z, pixels.w) / scaleFactor;
        if (rect.SizeDelta() != size) rect.SetSizeDelta(size);
    }
}

void Canvas::Enabled() {
    system = Ref<CanvasSystem>(CanvasSystem::Of(GetScene()));
    system->Register(*this);
    structureDirty = true;
    // A nested canvas that comes on may take its graphics away from the canvas above, which must
    // therefore collect again.
    if (Canvas* above = CanvasAbove(Object())) above->DrawRoot().structureDirty = true;
}

void Canvas::Disabled() {
    entries.clear();
    batches.clear();
    structureDirty = true;
    // What this canvas drew may now belong to the canvas above, or be hidden by it, so that one
    // collects again.
    if (Canvas* above = CanvasAbove(Object())) above->DrawRoot().structureDirty = true;
}

// Flattens the tree into entries in drawing order, parents before children. Group alpha, clip
// areas and mask levels are fixed into the entries here, so a change to any of these needs a new
// Collect, not just new batches.
void Canvas::Collect() {
    entries.clear();
    clipWatch.clear();
    Visit(Object(), VisitState{});
    collectedVersion = GetScene().HierarchyVersion();
    structureDirty = false;
    batchesDirty = true;
    if (system) ++system->counters.collects;
}

// `state` is passed by value: what a group, clip or mask changes reaches its own children and
// never leaks to its siblings.
void Canvas::Visit(SceneObject& object, VisitState state) {
    if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
    if (&object != &Object())
        if (auto* nested = object.GetComponent<Canvas>()) {
            // A switched-off canvas hides what is under it; one that draws itself is not ours.
            if (!nested->IsEnabled()) return;
            if (nested->IsActiveAndEnabled() && nested->DrawsItself()) return;
        }
    if (auto* group = object.GetComponent<CanvasGroup>(); group && group->IsActiveAndEnabled()) {
        // Alphas multiply down the tree: a group at 0.5 inside another at 0.5 draws at 0.25, or at
        // 0.5 if it ignores parent groups.
        state.alpha = (group->ignoreParentGroups ? 1.0f : state.alpha) * group->Alpha();
        // One blocking switch turned off above is enough to let rays through, unless this group
        // ignores its parents; its own switch counts in either case.
        state.blocksRaycasts = (group->ignoreParentGroups || state.blocksRaycasts) && group->blocksRaycasts;
    }
    if (auto* clip = object.GetComponent<RectMask2D>(); clip && clip->IsActiveAndEnabled()) {
        const Vec4 area = clip->CanvasRect(*this);
        // The clip area is stored in this canvas's space, so the transform's matrix is kept beside
        // it for Moved to notice when the area is stale.
        clipWatch.emplace_back(&clip->GetTransform(), clip->GetTransform().LocalToWorld());
        state.clip = state.clip ? Intersect(*state.clip, area) : area;
    }
    auto* graphic = object.GetComponent<Graphic>();
    if (graphic && !graphic->IsActiveAndEnabled()) graphic = nullptr;
    auto* mask = object.GetComponent<Mask>();
    const bool masking = graphic && mask && mask->IsActiveAndEnabled();

    Entry entry;
    entry.graphic = graphic;
    entry.alpha = state.alpha;
    entry.clip = state.clip;
    entry.blocksRaycasts = state.blocksRaycasts;
    // A mask's graphic is entered twice, as Push before its children and as Pop after them. A mask
    // at level 0 pushes level 1, its children are drawn inside level 1, and a mask among them
    // pushes level 2.
    if (masking) {
        entry.stencil = StencilMode::Push;
        entry.stencilLevel = std::uint8_t(state.stencilLevel + 1);
        entry.writeColor = mask->showMaskGraphic;
        entries.push_back(entry);
        state.stencilLevel = entry.stencilLevel;
    } else if (graphic) {
        entry.stencil = state.stencilLevel > 0 ? StencilMode::Inside : StencilMode::Off;
        entry.stencilLevel = state.stencilLevel;
        entries.push_back(entry);
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Visit(object.GetChild(i), state);
    if (masking) {
        entry.stencil = StencilMode::Pop;
        // The closing entry only undoes the stencil; with colour on, the mask's graphic would be
        // painted over its children.
        entry.writeColor = false;
        entries.push_back(entry);
    }
}

// Tells whether batches must be rebuilt because a transform changed. A moved clip also makes this
// collect again, since its area is stored in the entries.
bool Canvas::Moved() {
    for (const auto& [transform, world] : clipWatch)
        if (!SameMatrix(world, transform->LocalToWorld())) {
            // Collect refills `clipWatch`, the very list being walked, so the loop must be left at
            // once.
            Collect();
            return true;
        }
    if (!SameMatrix(canvasWorld, GetTransform().LocalToWorld())) return true;
    // `world` was stored by BuildBatches, so this compares each graphic with where it stood when
    // its vertices were last made.
    for (const Entry& e : entries)
        if (!SameMatrix(e.world, e.graphic->GetTransform().LocalToWorld())) return true;
    return false;
}

// Works in four steps: measure entries, give them depths, sort them, and write merged vertices and
// indices. The aim is fewer draws without changing which of two overlapping graphics appears on
// top.
void Canvas::BuildBatches() {
    batchesDirty = false;
    if (system) ++system->counters.batchRebuilds;
    canvasWorld = GetTransform().LocalToWorld();
    // Vertices are stored in canvas space, so that one matrix, `canvasWorld`, serves the whole
    // canvas in Draw.
    const Mat4 toCanvas = glm::inverse(canvasWorld);
    streamVertices.clear();
    streamIndices.clear();
    batches.clear();
    order.clear();

    constexpr float Huge = std::numeric_limits<float>::max();
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        const UiMesh& mesh = e.graphic->Mesh();
        e.world = e.graphic->GetTransform().LocalToWorld();
        e.local = toCanvas * e.world;
        // Starts inside out, so the first vertex sets all four sides, and a mesh without vertices
        // stays inverted and fails the visibility test.
        Vec4 bounds{Huge, Huge, -Huge, -Huge};
        for (const CanvasVertex& v : mesh.vertices) {
            const Vec3 p = Vec3(e.local * Vec4(v.position, 1));
            bounds = {std::min(bounds.x, p.x), std::min(bounds.y, p.y), std::max(bounds.z, p.x),
                      std::max(bounds.w, p.y)};
        }
        if (e.clip) bounds = Intersect(bounds, *e.clip);
        e.bounds = bounds;
        // Stencil writes keep their place; the rest are batched between them.
        const bool visible = bounds.x < bounds.z && bounds.y < bounds.w && !mesh.indices.empty() && e.alpha > 0;
        if (visible || e.stencil == StencilMode::Push || e.stencil == StencilMode::Pop) order.push_back(i);
    }

    // Depth: one more than the deepest earlier overlapping entry of another kind, so entries of
    // one depth never overlap unless they share a batch.
    auto sameKind = [&](const Entry& a, const Entry& b) {
        // These are the properties that one draw call shares. They must match the test that opens
        // a new batch below, or sorting would bring together entries that cannot merge.
        return a.graphic->MainTexture() == b.graphic->MainTexture() &&
               a.graphic->GetMaterial() == b.graphic->GetMaterial() && a.clip == b.clip && a.stencil == b.stencil &&
               a.stencilLevel == b.stencilLevel && a.writeColor == b.writeColor;
    };
    // A depth holds the segment in its upper 16 bits and the depth within it in the lower 16. A
    // push and a pop each get a segment to themselves: graphics before a mask are in 0, its push
    // in 1, its children in 2, its pop in 3 and what follows in 4, so sorting cannot carry
    // anything across a stencil change.
    int segment = 0;
    std::size_t segmentStart = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        Entry& e = entries[order[k]];
        if (e.stencil == StencilMode::Push || e.stencil == StencilMode::Pop) {
            e.depth = (++segment) << 16;
            ++segment;
            segmentStart = k + 1;
            continue;
        }
        int depth = 0;
        // Compares with the earlier entries of this segment only. Take text A, an image B over A,
        // and text C: if C overlaps B the depths are 0, 1, 2, but if C touches only A it gets 0
        // and can share A's batch.
        for (std::size_t j = segmentStart; j < k; ++j) {
            const Entry& before = entries[order[j]];
            if (Overlaps(before.bounds, e.bounds))
                depth = std::max(depth, (before.depth & 0xFFFF) + (sameKind(before, e) ? 0 : 1));
        }
        e.depth = (segment << 16) | depth;
    }
    // Within a depth, entries of a kind go together, in the order of their first member.
    for (std::size_t k = 0; k < order.size(); ++k) {
        Entry& e = entries[order[k]];
        // The kind is the entry index of its first member in the segment, at whatever depth that
        // member lies. If entries 3 and 7 match, both have kind 3, and at one depth 7 is sorted
        // ahead of an unrelated 5.
        e.kind = order[k];
        for (std::size_t j = 0; j < k; ++j) {
            const Entry& before = entries[order[j]];
            if ((before.depth >> 16) == (e.depth >> 16) && sameKind(before, e)) {
                e.kind = before.kind;
                break;
            }
        }
    }
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Entry& ea = entries[a];
        const Entry& eb = entries[b];
        if (ea.depth != eb.depth) return ea.depth < eb.depth;
        if (ea.kind != eb.kind) return ea.kind < eb.kind;
        // Keeps hierarchy order inside a kind, so overlapping entries that share a batch still
        // paint in the right order.
        return a < b;
    });

    for (std::uint32_t index : order) {
        const Entry& e = entries[index];
        const UiMesh& mesh = e.graphic->Mesh();
        Batch* last = batches.empty() ? nullptr : &batches.back();
        const Texture* texture = e.graphic->MainTexture();
        const Material* material = e.graphic->GetMaterial();
        // Only the last batch can be extended, since its vertices and indices must lie together in
        // the streams. Matching neighbours merge even when their depths differ.
        if (!last || last->texture != texture || last->material != material || last->clip != e.clip ||
            last->stencil != e.stencil || last->stencilLevel != e.stencilLevel || last->writeColor != e.writeColor) {
            Batch batch;
            batch.firstVertex = std::uint32_t(streamVertices.size());
            batch.firstIndex = std::uint32_t(streamIndices.size());
            batch.texture = texture;
            batch.material = material;
            batch.clip = e.clip;
            batch.stencil = e.stencil;
            batch.stencilLevel = e.stencilLevel;
            batch.writeColor = e.writeColor;
            batches.push_back(batch);
            last = &batches.back();
        }
        // Indices count from the batch's first vertex, because Draw passes each batch its own
        // slice. If the batch starts at vertex 100 and the stream holds 104, `base` is 4 and mesh
        // index 2 becomes 6.
        const std::uint32_t base = std::uint32_t(streamVertices.size()) - last->firstVertex;
        const Color tint = e.graphic->Tint();
        for (const CanvasVertex& v : mesh.vertices) {
            // Tint and group alpha are multiplied into the vertices, so graphics of different
            // colours can share a batch.
            const Color c{v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a * e.alpha};
            streamVertices.push_back(UiVertex{Vec3(e.local * Vec4(v.position, 1)), v.uv, Color32::From(c)});
        }
        for (std::uint32_t i : mesh.indices) streamIndices.push_back(base + i);
        last->vertexCount += mesh.VertexCount();
        last->indexCount += std::uint32_t(mesh.indices.size());
    }
}

void Canvas::Raycast(const Vec2& screen, std::vector<RaycastHit>& hits) {
    if (!IsActiveAndEnabled() || !DrawsItself()) return;
    // A ray can arrive between updates, after objects were added or removed, so the entries are
    // brought up to date before they are walked.
    if (structureDirty || collectedVersion != GetScene().HierarchyVersion()) Collect();
    Vec3 origin, direction;
    if (!ScreenRay(screen, origin, direction)) return;
    const int sorting = SortingOrderInEffect();
    // Backwards through drawing order, so hits from this canvas are added with the topmost first.
    for (std::size_t i = entries.size(); i-- > 0;) {
        const Entry& e = entries[i];
        Graphic& g = *e.graphic;
        // A mask has two entries for one graphic; skipping Pop keeps it from being hit twice.
        if (e.stencil == StencilMode::Pop || !e.blocksRaycasts || !g.raycastTarget || !g.IsActiveAndEnabled()) continue;
        Vec3 hit;
        float distance = 0;
        if (!HitPlane(g.GetTransform(), origin, direction, hit, distance)) continue;
        const Vec2 local = Vec2(g.GetTransform().InverseTransformPoint(hit));
        const RectTransform::Rect r = g.Rect().GetRect();
        const Vec4& pad = g.raycastPadding;
        // Padding is in the graphic's local units and a positive value widens the target: `pad.x`
        // of 10 accepts points up to 10 units left of the rect, and a negative one shrinks it.
        if (local.x < r.min.x - pad.x || local.y < r.min.y - pad.y || local.x > r.Max().x + pad.z ||
            local.y > r.Max().y + pad.w)
            continue;
        if (e.clip) {
            // Clip areas are in canvas space, so the hit is converted again here and not compared
            // in the graphic's own space.
            const Vec3 inCanvas = GetTransform().InverseTransformPoint(hit);
            const Vec4& c = *e.clip;
            if (inCanvas.x < c.x || inCanvas.y < c.y || inCanvas.x > c.z || inCanvas.y > c.w) continue;
        }
        bool passes = g.IsRaycastLocationValid(local);
        // Filters are asked on the graphic's object and its parents up to and including this
        // canvas. The first refusal ends both loops, and disabled filters are not asked.
        for (SceneObject* o = &g.Object(); o && passes; o = o->Parent()) {
            for (std::size_t k = 0; k < o->ComponentCount() && passes; ++k) {
                Component& c = o->GetComponentAt(k);
                if (auto* filter = dynamic_cast<ICanvasRaycastFilter*>(&c); filter && c.IsActiveAndEnabled())
                    passes = filter->IsRaycastLocationValid(screen, *this);
            }
            if (o == &Object()) break;
        }
        if (!passes) continue;
        RaycastHit h;
        h.object = Ref<SceneObject>(g.Object());
        h.sortOrder = sorting;
        // The entry index serves as depth, so of two hits in one canvas the one drawn later has
        // the higher number.
        h.depth = int(i);
        h.distance = distance;
        h.worldPosition = hit;
        // The negated z axis: for an unturned overlay it is (0, 0, -1), facing back along the ray.
        h.worldNormal = -glm::normalize(Vec3(g.GetTransform().LocalToWorld()[2]));
        hits.push_back(h);
    }
}

void Canvas::Draw(RenderContext& context) {
    if (!DrawsItself()) return;
    // A root camera canvas is drawn only for its own camera, so a second camera in the scene does
    // not show it too. A context without a camera is let through.
    if (renderMode == CanvasRenderMode::ScreenSpaceCamera && IsRootCanvas() && context.GetCamera() &&
        context.GetCamera() != CameraInEffect())
        return;
    const std::span<const UiVertex> vertices(streamVertices);
    const std::span<const std::uint32_t> indices(streamIndices);
    for (const Batch& b : batches) {
        if (b.indexCount == 0) continue;
        UiDraw draw;
        draw.vertices = vertices.subspan(b.firstVertex, b.vertexCount);
        draw.indices = indices.subspan(b.firstIndex, b.indexCount);
        draw.matrix = canvasWorld;
        draw.texture = b.texture;
        draw.material = b.material;
        draw.clip = b.clip;
        // Indexed by the number of the entry's StencilMode, so the order here must follow that
        // enum.
        static constexpr StencilState::Mode Modes[] = {StencilState::Mode::Off, StencilState::Mode::Push,
                                                       StencilState::Mode::Inside, StencilState::Mode::Pop};
        draw.stencil = StencilState{Modes[int(b.stencil)], b.stencilLevel, b.writeColor};
        draw.sortingOrder = SortingOrderInEffect();
        context.DrawUi(draw);
    }
}

void Canvas::Describe(Fields& fields) {
    Renderer::Describe(fields);
    fields.Enum("renderMode", renderMode, RenderModeNames);
    fields.Value("overrideSorting", overrideSorting);
    fields.Value("sortingOrder", sortingOrder);
    fields.Value("planeDistance", planeDistance);
    fields.Optional("worldCamera", worldCamera);
    fields.Value("referencePixelsPerUnit", referencePixelsPerUnit);
}

// ---- CanvasScaler ----

float CanvasScaler::ScaleFor(const Vec2& screenSize) const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor;
    // Guards the divisions below and the logarithms, which need ratios above 0.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) return 1;
    const float byWidth = screenSize.x / referenceResolution.x;
    const float byHeight = screenSize.y / referenceResolution.y;
    // With a reference of 1920 by 1080 on a 1920 by 1440 screen, the ratios are 1 and 1.333.
    // Expand takes 1, so the canvas grows to 1920 by 1440 units and the reference area fits;
    // Shrink takes 1.333, so it becomes 1440 by 1080 and never exceeds the reference.
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(byWidth, byHeight);
        case ScreenMatchMode::Shrink: return std::max(byWidth, byHeight);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blends the logarithms so that doubling and halving cancel out: ratios 2 and 0.5 at a match
    // of 0.5 give 1, where a plain average would give 1.25.
    return std::exp2(std::log2(byWidth) + (std::log2(byHeight) - std::log2(byWidth)) * match);
}

void CanvasScaler::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Enum("uiScaleMode", uiScaleMode, ScaleModeNames);
    fields.Value("referenceResolution", referenceResolution);
    fields.Enum("screenMatchMode", screenMatchMode, MatchModeNames);
    fields.Value("matchWidthOrHeight", matchWidthOrHeight);
    fields.Value("scaleFactor", scaleFactor);
    fields.Value("referencePixelsPerUnit", referencePixelsPerUnit);
}

// ---- CanvasGroup ----

void CanvasGroup::SetAlpha(float value) {
    // Clamped before the comparison, so setting 1.5 on a group already at 1 causes no redraw.
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == alpha) return;
    alpha = value;
    Changed();
}

// Group values are stored in the entries of the drawing canvas, so that canvas has to collect
// again. Only the nearest enabled canvas is asked, since its DrawRoot leads to the right one.
void CanvasGroup::Changed() {
    if (!Object().GetScene() || !Object().ActiveInHierarchy()) return;
    for (SceneObject* o = &Object(); o; o = o->Parent())
        if (Canvas* canvas = OwnCanvas(*o)) {
            canvas->DrawRoot().SetStructureDirty();
            return;
        }
}

void CanvasGroup::Enabled() { Changed(); }
void CanvasGroup::Disabled() { Changed(); }

// Walks up from the object, and one group that is not interactable is enough to refuse. Its own
// switch is read before `ignoreParentGroups`, so a group that ignores its parents can still refuse
// for itself. Without any groups the answer is true.
bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        auto* group = o->GetComponent<CanvasGroup>();
        if (!group || !group->IsActiveAndEnabled()) continue;
        if (!group->interactable) return false;
        if (group->ignoreParentGroups) break;
    }
    return true;
}

void CanvasGroup::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("alpha", alpha);
    fields.Value("interactable", interactable);
    fields.Value("blocksRaycasts", blocksRaycasts);
    fields.Value("ignoreParentGroups", ignoreParentGroups);
}

// ---- CanvasSystem ----

CanvasSystem::CanvasSystem(Scene& s) : scene(s) {
    scene.LayoutPhase.Add(*this, &CanvasSystem::Update);
    EnsureHitTarget();
}

CanvasSystem::~CanvasSystem() {
    // The event system may have died first; the reference is then null and there is nothing to
    // remove.
    if (EventSystem* events = registeredWith.Get()) events->RemoveTarget(*this);
}

CanvasSystem& CanvasSystem::Of(Scene& scene) {
    auto& all = Systems();
    for (auto& entry : all)
        if (entry.scene.Is(&scene)) return *entry.system;
    // Systems of dead scenes are cleared only here, when a system is made for a new scene.
    std::erase_if(all, [](const SystemEntry& e) { return !e.scene; });
    all.push_back(SystemEntry{Ref<Scene>(scene), std::make_unique<CanvasSystem>(scene)});
    return *all.back().system;
}

void CanvasSystem::SetScreenSize(const Vec2& size) {
    // An empty size is ignored, since canvas sizes are derived from it. Where the scene has a
    // Graphics, Update replaces this value with that screen's size.
    if (size.x > 0 && size.y > 0) screenSize = size;
}

void CanvasSystem::Register(Canvas& canvas) {
    // Dropping dead references and refusing duplicates lets a canvas register each time it is
    // enabled without being fitted or hit twice.
    std::erase_if(canvases, [](const Ref<Canvas>& c) { return !c; });
    for (const auto& c : canvases)
        if (c.Is(&canvas)) return;
    canvases.emplace_back(canvas);
}

void CanvasSystem::AddLayoutGroup(LayoutGroup& group) {
    std::erase_if(layoutGroups, [](const Ref<LayoutGroup>& g) { return !g; });
    for (const auto& g : layoutGroups)
        if (g.Is(&group)) return;
    layoutGroups.emplace_back(group);
}

void CanvasSystem::QueueLayout(RectTransform& root) {
    // A root asked for several times before the next pass is laid out once.
    for (const auto& r : layoutQueue)
        if (r.Is(&root)) return;
    layoutQueue.emplace_back(root);
}

void CanvasSystem::QueueGraphic(Graphic& graphic) { graphicQueue.emplace_back(graphic); }

void CanvasSystem::EnsureHitTarget() {
    // Called again at each update because the event system may be created after the canvases, or
    // be replaced when the old one dies.
    if (registeredWith) return;
    if (EventSystem* events = EventSystem::Of(scene)) {
        events->AddTarget(*this);
        registeredWith = Ref<EventSystem>(events);
    }
}

void CanvasSystem::ForceUpdateCanvases() { Update(); }

void CanvasSystem::Update() {
    // A listener or layout that forces an update from inside one would restart work on queues
    // being walked, so the inner call does nothing.
    if (updating) return;
    updating = true;
    EnsureHitTarget();
    if (const Graphics* graphics = Graphics::Of(scene)) screenSize = graphics->screen.Size();
    // Root canvases are fitted before layout, because the rects below them depend on their size.
    for (std::size_t i = 0; i < canvases.size(); ++i)
        if (Canvas* c = canvases[i].Get(); c && c->IsActiveAndEnabled() && c->IsRootCanvas())
            c->FitToScreen(screenSize);
    // Layout groups look over their children only when the hierarchy has changed, not each frame.
    if (checkedVersion != scene.HierarchyVersion()) {
        checkedVersion = scene.HierarchyVersion();
        for (std::size_t i = 0; i < layoutGroups.size(); ++i)
            if (LayoutGroup* g = layoutGroups[i].Get(); g && g->IsActiveAndEnabled()) g->CheckChildren();
    }
    // Raised ahead of RunLayout, so that layout queued by a listener is still done in this update.
    WillRebuild.Raise();
    RunLayout();
    LayoutRebuilt.Raise();
    // Meshes come after layout, since layout may change the sizes they are built from, and before
    // batching, which copies their vertices.
    RebuildGraphics();
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i].Get();
        if (!c || !c->IsActiveAndEnabled() || !c->DrawsItself()) continue;
        if (c->structureDirty || c->collectedVersion != scene.HierarchyVersion()) c->Collect();
        // Moved compares many matrices, so it is skipped when a rebuild is already due.
        if (!c->batchesDirty && c->Moved()) c->batchesDirty = true;
        if (c->batchesDirty) c->BuildBatches();
    }
    GlyphAtlas::Shared().SyncTexture();
    updating = false;
}

void CanvasSystem::RunLayout() {
    inLayout = true;
    for (int pass = 0; pass < MaxLayoutPasses && !layoutQueue.empty(); ++pass) {
        // Swapping empties the queue before the work starts, so roots queued by a rebuild go to
        // the next pass and do not disturb the list being walked. An inactive root is dropped
        // without being laid out.
        layoutBatch.swap(layoutQueue);
        layoutQueue.clear();
        for (const auto& root : layoutBatch)
            if (RectTransform* rect = root.Get(); rect && rect->Object().ActiveInHierarchy()) {
                LayoutRebuilder::Rebuild(*rect);
                ++counters.layoutRebuilds;
            }
        layoutBatch.clear();
    }
    inLayout = false;
}

void CanvasSystem::RebuildGraphics() {
    for (int pass = 0; pass < MaxLayoutPasses && !graphicQueue.empty(); ++pass) {
        graphicBatch.swap(graphicQueue);
        graphicQueue.clear();
        for (const auto& ref : graphicBatch)
            if (Graphic* g = ref.Get()) {
                // Cleared before RebuildMesh, so that a change made during the rebuild can queue
                // the graphic again for the next pass.
                g->queued = false;
                if (g->verticesDirty && g->IsActiveAndEnabled()) g->RebuildMesh();
            }
        graphicBatch.clear();
    }
}

// Gathers hits from the registered canvases without sorting between them; `sortOrder`, `depth` and
// `distance` in each hit are there for comparing.
void CanvasSystem::Raycast(const Vec2& screenPosition, std::vector<RaycastHit>& hits) {
    for (std::size_t i = 0; i < canvases.size(); ++i)
        if (Canvas* c = canvases[i].Get()) c->Raycast(screenPosition, hits);
}

// ---- conversions ----

bool ScreenPointToWorldPointInRectangle(RectTransform& rect, const Vec2& screen, Canvas* canvas, Vec3& world) {
    // With no canvas given, the point is taken as lying on an overlay, where screen and world x
    // and y agree.
    Vec3 origin(screen, OverlayRayStart), direction(0, 0, 1);
    if (canvas && !canvas->ScreenRay(screen, origin, direction)) return false;
    float distance = 0;
    return HitPlane(rect, origin, direction, world, distance);
}

bool ScreenPointToLocalPointInRectangle(RectTransform& rect, const Vec2& screen, Canvas* canvas, Vec2& local) {
    Vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, canvas, world)) return false;
    local = Vec2(rect.InverseTransformPoint(world));
    return true;
}

// Tests the bare rect, without the raycast padding, clips or filters that Canvas::Raycast applies.
// It is false as well when the ray misses the rect's plane.
bool RectangleContainsScreenPoint(RectTransform& rect, const Vec2& screen, Canvas* canvas) {
    Vec2 local;
    return ScreenPointToLocalPointInRectangle(rect, screen, canvas, local) && rect.GetRect().Contains(local);
}

Vec2 WorldToScreenPoint(Canvas& canvas, const Vec3& world) {
    // Overlay positions are already in pixels, so z is simply dropped. Without a camera the world
    // x and y are returned the same way.
    if (canvas.IsScreenOverlay()) return Vec2(world);
    Camera* camera = canvas.CameraInEffect();
    return camera ? Vec2(camera->WorldToScreenPoint(world)) : Vec2(world);
}

}  // namespace Zestory
