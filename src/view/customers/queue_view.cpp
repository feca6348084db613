/*
 * Computes and caches the points customers walk along. A seat's column number selects its drawn
 * curve, whose seat and exit paths are built on first request and reused afterwards; a column
 * without a curve gets a straight path of two points instead. The returned pointers lead into this
 * component's own storage, so callers read or copy the points and own nothing.
 */
#include "view/customers/queue_view.h"

#include "base/log.h"
#include "engine/scene/fields.h"
#include "engine/scene/transform.h"
#include "level/grid/cell.h"

namespace Zestory::Customers {

namespace {

// The cubic Bezier curve through its four points.
Vec3 Bezier(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float t) {
    float u = 1 - t;
    return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

// A Catmull-Rom point between p1 and p2, so the drawn curve passes through its points.
Vec3 Through(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    // Each inner handle lies a sixth of the way along the chord between its end's two neighbours,
    // which makes adjoining segments meet in the same direction.
    return Bezier(p1, p1 + (p2 - p0) / 6.f, p2 - (p3 - p1) / 6.f, p2, t);
}

}  // namespace

void QueueView::CustomerCurves::Describe(Fields& fields) {
    fields.Value("seatCoordX", seatCoordX);
    fields.Value("points", points);
    fields.Value("resolution", resolution);
}

// The last drawn point is replaced by the real seat and the result is kept, so later calls return
// it whatever seat they pass. Four points at resolution 8 give 3 segments of 8 steps, 24 points;
// steps start at 1, so the first drawn point is left out.
const std::vector<Vec3>& QueueView::CustomerCurves::GetSeatPath(Vec3 seatPosition) {
    if (!seatPath.empty() || points.empty()) return seatPath;
    points.back() = seatPosition;
    int r = std::max(resolution, 1);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3& p0 = points[i == 0 ? 0 : i - 1];
        const Vec3& p3 = points[std::min(i + 2, points.size() - 1)];
        for (int k = 1; k <= r; ++k) seatPath.push_back(Through(p0, points[i], points[i + 1], p3, float(k) / float(r)));
    }
    return seatPath;
}

const std::vector<Vec3>& QueueView::CustomerCurves::GetExitPath(Vec3 seat, Vec3 exit, int n) {
    if (!exitPath.empty()) return exitPath;
    // Used for both inner handles, it bends the way through the seat's x and the exit's z. Each
    // step adds its start and its end, so 10 steps give 20 points with the joints doubled.
    Vec3 inner{seat.x, 0, exit.z};
    for (int i = 0; i < n; ++i) {
        exitPath.push_back(Bezier(seat, inner, inner, exit, float(i) / float(n)));
        exitPath.push_back(Bezier(seat, inner, inner, exit, float(i + 1) / float(n)));
    }
    return exitPath;
}

void QueueView::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("spawnPoint", spawnPoint);
    fields.Required("exitPoint", exitPoint);
    fields.Value("exitResolution", exitResolution);
    fields.Value("customerCurves", customerCurves);
}

Vec3 QueueView::GetSpawnPosition() { return spawnPoint->Position(); }
Vec3 QueueView::GetExitPosition() { return exitPoint->Position(); }

QueueView::CustomerCurves* QueueView::Find(const Cell& seatCell) {
    // Checked before the cast, as -1 would become 4294967295 when unsigned.
    if (seatCell.coord.x < 0) return nullptr;
    for (CustomerCurves& c : customerCurves)
        if (c.seatCoordX == std::uint32_t(seatCell.coord.x)) return &c;
    return nullptr;
}

const std::vector<Vec3>* QueueView::GetEntrySeatPath(const Cell& seatCell, Vec3 offset) {
    static Logger log("QueueView");
    Vec3 seat = GetSeatPosition(seatCell.position, offset);
    if (CustomerCurves* c = Find(seatCell)) return &c->GetSeatPath(seat);
    log.WithField("seatCoordX", seatCell.coord.x).Warn("no entry curve for the seat's column");
    // Both fallbacks share this vector, so the next one overwrites the points behind an earlier
    // pointer.
    straight = {GetSpawnPosition(), seat};
    return &straight;
}

const std::vector<Vec3>* QueueView::GetExitPath(const Cell& seatCell, Vec3 offset) {
    static Logger log("QueueView");
    Vec3 seat = GetSeatPosition(seatCell.position, offset);
    if (CustomerCurves* c = Find(seatCell)) return &c->GetExitPath(seat, GetExitPosition(), exitResolution);
    log.WithField("seatCoordX", seatCell.coord.x).Warn("no entry curve for the seat's column");
    straight = {seat, GetExitPosition()};
    return &straight;
}

ZESTORY_COMPONENT(QueueView);

}  // namespace Zestory::Customers
