#pragma once
// How a customer glides along the queue's polylines: the follower turns a progress between 0 and
// 1 into a position on its path and a facing, and tells the customer's view; the moving-out
// animator times the walk from the seat to the exit on level time, from the path's length and
// the customer type's walking speed.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/event.h"
#include "engine/scene/math.h"
#include "level/timers/timer.h"
#include "view/paths/points_path.h"

namespace Zestory {
struct Cell;
namespace Timers {
class TimersBucket;
}
}  // namespace Zestory

namespace Zestory::Customers {

class IQueueView;

class CustomerPathFollower {
public:
    static constexpr float LookingAtCoefficient = 0.1f;
    static constexpr float MaxLookingAtT = 1.1f;

    Event<Vec3> PositionChangedEvent;
    Event<Quat> RotationChangedEvent;
    // Where the customer will sit: it turns toward it over the last tenth of its path.
    std::optional<Vec3> seatPosition;

    // `timers` paces the timer form of `Update`; without it that form ends the walk.
    CustomerPathFollower(std::int64_t entityID, const Timers::TimersBucket* timers)
        : entityID(entityID), timersBucket(timers) {}

    // Degrees a second, and units a second.
    void SetOptions(float linearSpeed, float angularSpeed);
    void SetPath(const std::vector<Vec3>& points, Timers::TimerType timerType);
    // Progress is clamped to 0..1; 1 ends the walk.
    void Update(float progress);
    // Places the follower at its timer's share at `time`; without the timer the walk ends.
    void Update(std::int64_t time);
    void FinishMoving();
    void Stop() { isMoving = false; }
    void StopAndRotateTo(Vec3 direction);
    void Release();

    bool IsMoving() const { return isMoving; }
    float AngularSpeed() const { return angularSpeed; }
    float LinearSpeed() const { return linearSpeed; }
    const Helpers::PointsPath& PointsPath() const { return pointsPath; }
    float TotalDistance() const { return pointsPath.TotalDistance(); }

private:
    void SetPosition(float t);

    bool isMoving = false;
    float angularSpeed = 0;
    float linearSpeed = 0;
    std::int64_t entityID;
    const Timers::TimersBucket* timersBucket;
    Timers::TimerType timerType = Timers::TimerType::Unknown;
    Helpers::PointsPath pointsPath;
};

class CustomerMovingOutAnimator {
public:
    // Remembers whom to walk out and from which seat; the exit path comes from `queue`.
    void Init(CustomerPathFollower& follower, IQueueView& queue, const Cell& seatCell, Vec3 seatOffset);
    bool IsInitialized() const { return follower != nullptr; }
    bool IsRunning() const { return isRunning; }
    std::int64_t Duration() const { return duration; }

    // The walk lasts the path's length over the follower's speed, in whole seconds; at once when
    // the customer does not walk.
    void Start(std::int64_t time);
    void Update(std::int64_t time);
    void Stop() { isRunning = false; }
    void Clear();

private:
    bool isRunning = false;
    CustomerPathFollower* follower = nullptr;
    IQueueView* queue = nullptr;
    const Cell* seatCell = nullptr;
    Vec3 seatOffset{0, 0, 0};
    std::int64_t endTime = 0;
    std::int64_t duration = 0;
};

}  // namespace Zestory::Customers
