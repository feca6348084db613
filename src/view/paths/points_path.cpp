/*
 * Measures polylines and finds points on them by travelled length. `SetPoints` stores the points
 * and `UpdatePath` caches the segment lengths and their sum, which `Sample` and `GetLookAtPoint`
 * read, so the cache must follow each change of the points. `BezierPath4::Set` evaluates a cubic
 * at even steps of its parameter and feeds the points to its own `PointsPath`.
 */
#include "view/paths/points_path.h"

#include <algorithm>
#include <cmath>

namespace Zestory::Helpers {

namespace {
const Logger& Log() {
    static const Logger log("PointsPath");
    return log;
}
}  // namespace

Vec3 Bezier::Calculate(const Vec3& a, const Vec3& b, const Vec3& c, float t) {
    const float u = 1 - t;
    return u * u * a + 2 * u * t * b + t * t * c;
}

Vec3 Bezier::Calculate(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float t) {
    const float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * u * t * t * c + t * t * t * d;
}

void PointsPath::SetPoints(const std::vector<Vec3>& newPoints) {
    points.clear();
    if (newPoints.size() < 2)
        Log().Error("at least 2 points need to construct path");
    else
        points = newPoints;
    UpdatePath();
}

void PointsPath::UpdatePath() {
    distances.clear();
    totalDistance = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const float length = glm::length(points[i + 1] - points[i]);
        distances.push_back(length);
        totalDistance += length;
    }
}

Vec3 PointsPath::Sample(float alpha) const {
    // Nothing to divide by: the walker stands at the start.
    if (points.size() >= 2 && !(totalDistance > 0)) return points.front();
    // With segments of 1 and 3 and alpha 0.5, the target is 2. The second segment covers the
    // fractions 0.25 to 1, so t is 0.25 / 0.75, a third of the way along it.
    const float target = totalDistance * alpha;
    float start = 0;
    for (std::size_t i = 0; i < distances.size(); ++i) {
        const float end = start + distances[i];
        if (end >= target) {
            const float from = start / totalDistance;
            const float to = end / totalDistance;
            // A segment of no length is only reached at alpha 0, at its start.
            const float t = to > from ? (alpha - from) / (to - from) : 0.0f;
            // The clamp holds a negative alpha at the path's first point.
            return glm::mix(points[i], points[i + 1], std::clamp(t, 0.0f, 1.0f));
        }
        start = end;
    }
    if (points.size() < 2) {
        Log().ErrorFormat("points.Count {0}", points.size());
        return points.empty() ? Vec3(0) : points.front();
    }
    // Reached with alpha past 1. The overshoot scales with the last segment, not the whole path:
    // alpha 1.5 ends half that segment's length beyond the end.
    const Vec3& before = points[points.size() - 2];
    return before + (points.back() - before) * alpha;
}

PointsPath::LookAtData PointsPath::GetLookAtPoint(float alpha) const {
    // A length of 2, an offset of 0.7 and alpha 0.8 give 2.3: the point stays at the end and
    // `isOverDistance` is set.
    const float ahead = lookAtOffset + totalDistance * alpha;
    LookAtData data;
    if (!(totalDistance > 0)) {
        data.point = points.empty() ? Vec3(0) : points.front();
        data.isOverDistance = ahead > totalDistance;
        return data;
    }
    data.point = Sample(std::clamp(ahead / totalDistance, 0.0f, 1.0f));
    data.isOverDistance = ahead > totalDistance;
    return data;
}

void BezierPath4::Set(const Vec3& newA, const Vec3& newB, const Vec3& newC, const Vec3& newD) {
    a = newA;
    b = newB;
    c = newC;
    d = newD;
    points.clear();
    const int n = linesCount;
    // Three lines give the parameters 0, 1/3, 1/3, 2/3, 2/3, 1. The doubled inner points form
    // segments of no length, which add nothing to the total.
    for (int i = 0; i < n; ++i) {
        points.push_back(Bezier::Calculate(a, b, c, d, float(i) / float(n)));
        points.push_back(Bezier::Calculate(a, b, c, d, float(i + 1) / float(n)));
    }
    pointsPath.SetPoints(points);
}

}  // namespace Zestory::Helpers
