/*
 * Turns a polyline into one with rounded corners by swapping each inner point for a flattened
 * cubic arc, then hands the result to a `PointsPath` to be measured.
 */
#include "view/paths/path_curve.h"

#include "engine/scene/fields.h"

namespace Zestory::Helpers {

void PathCurve::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("curvePointOffset", curvePointOffset);
    fields.Value("curveHandleOffset", curveHandleOffset);
    fields.Value("curveLinesCount", curveLinesCount);
}

void PathCurve::SetPoints(const std::vector<Vec3>& points) {
    // Without an inner point there is no corner to round; the early return also keeps `front()`
    // off an empty list.
    if (points.size() <= 2) {
        pointsPath.SetPoints(points);
        return;
    }
    std::vector<Vec3> rounded{points.front()};
    bezierPath.SetLinesCount(curveLinesCount);
    for (std::size_t k = 1; k + 1 < points.size(); ++k) {
        const Vec3& corner = points[k];
        // Neighbouring points must differ, as a zero step has no direction.
        const Vec3 in = glm::normalize(corner - points[k - 1]);
        const Vec3 back = glm::normalize(corner - points[k + 1]);
        // With points 1 apart and an offset of 0.4, two neighbouring arcs leave 0.2 of straight
        // line between them.
        bezierPath.Set(corner - curvePointOffset * in, corner + curveHandleOffset * back,
                       corner + curveHandleOffset * in, corner - curvePointOffset * back);
        const auto& arc = bezierPath.Points();
        rounded.insert(rounded.end(), arc.begin(), arc.end());
    }
    rounded.push_back(points.back());
    pointsPath.SetPoints(rounded);
}

ZESTORY_COMPONENT(PathCurve);

}  // namespace Zestory::Helpers
