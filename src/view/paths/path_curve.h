#pragma once
// Rounds the corners of a walk over grid cells with short cubic arcs, so that a cook turns
// instead of snapping at each cell. The straight parts join one arc's end to the next arc's start.

#include <vector>

#include "engine/scene/component.h"
#include "view/paths/points_path.h"

namespace Zestory::Helpers {

class PathCurve : public Component {
public:
    void Describe(Fields& fields) override;

    const PointsPath& GetPointsPath() const { return pointsPath; }
    void SetPoints(const std::vector<Vec3>& points);

    float curvePointOffset = 0.4f;    // the arc starts and ends this far from the corner
    float curveHandleOffset = -0.2f;  // signed distance of its control points from the corner
    int curveLinesCount = 3;

private:
    PointsPath pointsPath;
    BezierPath4 bezierPath;
};

}  // namespace Zestory::Helpers
