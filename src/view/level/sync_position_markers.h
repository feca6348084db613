#pragma once
// The match server's debug positions of the cooks, shown in the kitchen: one small sphere per
// cook on the floor cell that the server last named for it. A diagnostic aid only: the spheres
// stay until the match's messages stop being applied.

#include <cstdint>
#include <map>

#include "base/lifetime.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

class Transform;

class SyncPositionMarkers {
public:
    static constexpr const char* MaterialPath = "Restaurant/Arena/Levels/Materials/CommonWhite";
    static constexpr float Diameter = 0.3f;

    SyncPositionMarkers() = default;
    ~SyncPositionMarkers() { Clear(); }
    SyncPositionMarkers(const SyncPositionMarkers&) = delete;
    SyncPositionMarkers& operator=(const SyncPositionMarkers&) = delete;

    // Moves the cook's sphere over the cell's view, at height 0; nothing without a view. The
    // sphere is made on the cook's first showing, red for `color` 0 and blue for 1, and keeps
    // that colour.
    void Show(std::uint32_t characterId, const Transform* cellView, int color);
    // Destroys every sphere.
    void Clear();
    // The cook's sphere, or null.
    SceneObject* Marker(std::uint32_t characterId) const;

private:
    std::map<std::uint32_t, Ref<SceneObject>> markers;
};

}  // namespace Zestory
