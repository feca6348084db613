/*
 * Keeps one coloured sphere per cook and moves it to the cell last given. Show looks the cook up
 * by id, creates the sphere in the cell view's scene if there is none, and otherwise only moves
 * it; Clear destroys the spheres and forgets the ids.
 */
#include "view/level/sync_position_markers.h"

#include <string>

#include "engine/assets/resources.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace Zestory {
namespace {

const Color MarkerColors[] = {{1, 0, 0, 1}, {0, 0, 1, 1}};

SceneObject& MakeMarker(Scene& scene, std::uint32_t characterId, int color) {
    SceneObject& marker = scene.CreateObject("SyncPosition" + std::to_string(characterId));
    auto& renderer = marker.AddComponent<MeshRenderer>();
    renderer.shape.kind = ShapeKind::Sphere;
    renderer.shape.radius = SyncPositionMarkers::Diameter / 2;
    if (auto material = scene.GetResources().Load<Material>(SyncPositionMarkers::MaterialPath))
        renderer.SetSharedMaterial(std::move(material));
    // Set after the shared material is assigned, so the tint applies to that material. Any value
    // other than 1 picks red, which keeps the index inside the two-entry table.
    renderer.GetMaterial().SetColor("_Color", MarkerColors[color == 1 ? 1 : 0]);
    return marker;
}

}  // namespace

void SyncPositionMarkers::Show(std::uint32_t characterId, const Transform* cellView, int color) {
    if (!cellView) return;
    SceneObject* marker = Marker(characterId);
    if (!marker) {
        marker = &MakeMarker(cellView->GetScene(), characterId, color);
        markers[characterId] = Ref<SceneObject>(*marker);
    }
    const Vec3 cell = cellView->Position();
    marker->GetTransform().SetPosition({cell.x, 0, cell.z});
}

void SyncPositionMarkers::Clear() {
    for (auto& [id, marker] : markers)
        if (marker) marker->Destroy();
    markers.clear();
}

SceneObject* SyncPositionMarkers::Marker(std::uint32_t characterId) const {
    const auto found = markers.find(characterId);
    // Also null when the id is known but its object is gone; Show then makes a new sphere and
    // replaces the entry.
    return found == markers.end() ? nullptr : found->second.Get();
}

}  // namespace Zestory
