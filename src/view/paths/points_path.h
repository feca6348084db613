#pragma once
// Polylines that walkers follow at constant speed, and the curves that shape them.
//
// `PointsPath` measures a polyline once and answers the point at a fraction of its length, and
// a look-ahead point for turning smoothly. `Bezier` evaluates quadratic and cubic curves;
// `BezierPath4` flattens a cubic one into a path (its inner points doubled, each step a
// segment of its own). Positions are world positions.

#include <vector>

#include "base/log.h"
#include "engine/scene/math.h"

namespace Zestory::Helpers {

struct Bezier {
    static Vec3 Calculate(const Vec3& a, const Vec3& b, const Vec3& c, float t);
    static Vec3 Calculate(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float t);
};

class PointsPath {
public:
    struct LookAtData {
        Vec3 point{0, 0, 0};
        bool isOverDistance = false;  // the look-ahead has passed the end
    };

    const std::vector<Vec3>& Points() const { return points; }
    float TotalDistance() const { return totalDistance; }
    bool HasPath() const { return !points.empty(); }

    // Fewer than two points log an error and leave the path empty.
    void SetPoints(const std::vector<Vec3>& newPoints);
    void UpdatePath();
    // The point at `alpha` of the length; past 1 the last segment goes on beyond the end. A path
    // of no length answers its first point.
    Vec3 Sample(float alpha) const;
    LookAtData GetLookAtPoint(float alpha) const;

    float lookAtOffset = 0.7f;  // world units

private:
    std::vector<Vec3> points;
    std::vector<float> distances;
    float totalDistance = 0;
};

class BezierPath4 {
public:
    static constexpr int defaultLinesCount = 10;

    BezierPath4() = default;
    BezierPath4(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) { Set(a, b, c, d); }

    const Vec3& A() const { return a; }
    const Vec3& B() const { return b; }
    const Vec3& C() const { return c; }
    const Vec3& D() const { return d; }
    const std::vector<Vec3>& Points() const { return pointsPath.Points(); }
    float TotalDistance() const { return pointsPath.TotalDistance(); }

    // Used by the next `Set`.
    void SetLinesCount(int count) { linesCount = count; }
    void Set(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
    Vec3 Sample(float alpha) const { return pointsPath.Sample(alpha); }

private:
    Vec3 a{0}, b{0}, c{0}, d{0};
    std::vector<Vec3> points;
    int linesCount = defaultLinesCount;
    PointsPath pointsPath;
};

}  // namespace Zestory::Helpers
