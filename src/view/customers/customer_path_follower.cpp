/*
 * Samples a position and a facing from a polyline and raises both as events, leaving it to the
 * subscribers to move the figure. The timer form of `Update` and the moving-out animator each
 * reduce level time to a progress, and both go through `Update(progress)`, which hands a progress
 * of 1 to `FinishMoving`. A path has to be set first: without one, positioning raises nothing.
 */
#include "view/customers/customer_path_follower.h"

#include <algorithm>
#include <cmath>

#include "level/grid/cell.h"
#include "level/timers/timers_bucket.h"
#include "view/customers/queue_view.h"

namespace Zestory::Customers {

namespace {
// Figures stay upright: only the floor's plane counts for where they face.
Quat LookAlong(Vec3 direction) {
    direction.y = 0;
    // A direction of almost no length cannot be normalized, for instance when the target lies
    // straight above, so it gives the identity rotation.
    return glm::length(direction) > 0.001f ? LookRotation(glm::normalize(direction)) : IdentityRotation;
}
}  // namespace

void CustomerPathFollower::SetOptions(float linear, float angular) {
    linearSpeed = linear;
    angularSpeed = angular;
}

void CustomerPathFollower::SetPath(const std::vector<Vec3>& points, Timers::TimerType type) {
    isMoving = true;
    timerType = type;
    pointsPath.SetPoints(points);
}

void CustomerPathFollower::Update(float progress) {
    progress = std::clamp(progress, 0.f, 1.f);
    if (progress < 1)
        SetPosition(progress);
    else
        FinishMoving();
}

void CustomerPathFollower::Update(std::int64_t time) {
    if (!isMoving) return;
    Timers::Timer timer;
    if (timersBucket && timersBucket->TryGetTimerByEntityID(entityID, timerType, timer))
        Update(timer.GetNormValue(time));
    else
        Update(1.f);
}

void CustomerPathFollower::FinishMoving() {
    // Makes the last placement happen once: later calls with a progress of 1 raise no more events
    // until `SetPath` starts a new walk.
    if (!isMoving) return;
    isMoving = false;
    SetPosition(1);
}

void CustomerPathFollower::StopAndRotateTo(Vec3 direction) {
    isMoving = false;
    RotationChangedEvent.Raise(LookAlong(direction));
}

void CustomerPathFollower::Release() {
    PositionChangedEvent.Clear();
    RotationChangedEvent.Clear();
}

void CustomerPathFollower::SetPosition(float t) {
    if (!pointsPath.HasPath()) return;
    const Vec3 position = pointsPath.Sample(t);
    PositionChangedEvent.Raise(position);
    Quat rotation = IdentityRotation;
    // The figure faces the point a tenth of the path ahead. From t = 0.9 that point would lie past
    // the end, so the seat takes over: at t = 0.95, `ahead` is 1.05 and `toSeat` is (1.1 - 1.05) /
    // -0.1 + 1 = 0.5, half-way between the path's end and the seat.
    const float ahead = t + LookingAtCoefficient;
    if (ahead < 1) {
        const Vec3 direction = pointsPath.Sample(ahead) - position;
        if (glm::length(direction) > 0.001f) rotation = LookAlong(direction);
    } else if (seatPosition) {
        // From the path's end at 0.9 to the seat itself at 1.
        const float toSeat = std::clamp((MaxLookingAtT - ahead) / -LookingAtCoefficient + 1, 0.f, 1.f);
        const Vec3 end = pointsPath.Points().back();
        rotation = LookAlong(Lerp(end, *seatPosition, toSeat) - position);
    }
    RotationChangedEvent.Raise(rotation);
}

void CustomerMovingOutAnimator::Init(CustomerPathFollower& pathFollower, IQueueView& queueView, const Cell& cell,
                                     Vec3 offset) {
    follower = &pathFollower;
    queue = &queueView;
    seatCell = &cell;
    seatOffset = offset;
}

void CustomerMovingOutAnimator::Start(std::int64_t time) {
    if (!follower) {
        isRunning = false;
        return;
    }
    isRunning = true;
    if (const std::vector<Vec3>* path = queue->GetExitPath(*seatCell, seatOffset))
        follower->SetPath(*path, Timers::TimerType::Unknown);
    // A customer that does not walk is out at once.
    const float speed = follower->LinearSpeed();
    // The cast drops the fraction before the scaling: a path of 5 units at speed 2 takes 2.5 s,
    // which becomes 2000.
    duration = speed > 0 ? std::int64_t(follower->TotalDistance() / speed) * 1000 : 0;
    endTime = time + duration;
}

void CustomerMovingOutAnimator::Update(std::int64_t time) {
    if (!isRunning) return;
    // With a start at 10000 and a duration of 2000, time 10500 gives 1 - 1500 / 2000 = 0.25. A
    // zero duration gives 1 at the first update and avoids the division.
    float progress = duration > 0 ? 1 - float(endTime - time) / float(duration) : 1;
    progress = std::clamp(progress, 0.f, 1.f);
    follower->Update(progress);
    if (progress >= 1) {
        follower->FinishMoving();
        isRunning = false;
    }
}

void CustomerMovingOutAnimator::Clear() {
    follower = nullptr;
    queue = nullptr;
    seatCell = nullptr;
    Stop();
}

}  // namespace Zestory::Customers
