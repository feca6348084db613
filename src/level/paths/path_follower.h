#pragma once
// Runs one cook's walks against level time.
//
// A walk is a path of cells and a `CharacterMoving` timer in the level's bucket; the timer's end
// completes it (the timer logic calls `FinishMoving`). Between the two the follower works out,
// each frame, which step the cook is on and which cell it counts as standing on. The cook's view
// follows the notifications: a new path, a cell change, the walk's start, stop and end, and the
// direction to look in.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "level/grid/cell.h"
#include "level/paths/interpolator.h"
#include "level/paths/path_finder.h"
#include "level/timers/timer.h"

namespace Zestory::Timers {
class TimersBucket;
}

namespace Zestory {

class Grid;

// What a cook's input needs of its follower.
class IPathFollower {
public:
    virtual ~IPathFollower() = default;
    virtual Cell* GetCell() const = 0;
    virtual void SetCell(Cell* cell) = 0;
    // Starts a walk along `coordinates` toward `targetCell`; the timer's end is the input's end.
    virtual Timers::Timer Follow(std::span<const Paths::Coordinate> coordinates, Cell* targetCell,
                                 std::int64_t time) = 0;
};

class PathFollower2 final : public IPathFollower, public Trackable {
public:
    // Raised once the walk has reached its last cell.
    Event<> ArrivedEvent;
    Event<> InitializeEvent;
    Event<Cell*> CellChangedEvent;
    Event<const std::vector<Cell*>&> SetPathEvent;
    // For the view's mover and rotator.
    Event<> MoveStartedEvent;
    Event<> MoveStoppedEvent;
    Event<> MoveFinishedEvent;
    Event<Vec3> LookAtEvent;

    // `linearSpeed` is the configured walking speed, units per ms.
    void Init(std::int64_t entityID, Grid& grid, Cell* currentCell, Timers::TimersBucket& timersBucket,
              std::int64_t linearSpeed);

    Cell* GetCell() const override { return currentCell; }
    // Raises the cell change when the cell differs.
    void SetCell(Cell* cell) override;
    Timers::Timer Follow(std::span<const Paths::Coordinate> coordinates, Cell* targetCell, std::int64_t time) override;
    void Stop();
    void Update(std::int64_t time);
    void FinishMoving();
    void SetCurrentCell(int x, int y);
    void SetTargetCell(Cell* cell, bool lookAt);
    void SetTargetCell(int x, int y);
    void LookAt(Vec3 position) { LookAtEvent.Raise(position); }
    // Drops every listener.
    void Release();

    bool IsMoving() const { return isMoving; }
    // The cells of the walk while moving, else null.
    const std::vector<Cell*>* Path() const { return isMoving ? &cellsList : nullptr; }
    Cell* LastPathCell() const { return cellsList.empty() ? nullptr : cellsList.back(); }
    Cell* TargetCell() const { return targetCell; }
    Cell* FromPathCell() const { return fromPathCell; }
    Cell* ToPathCell() const { return toPathCell; }
    float TotalAlpha() const { return totalAlpha; }
    std::int64_t TimeLeft() const { return timeLeft; }
    std::int64_t EntityID() const { return entityID; }

private:
    void UpdateInternal(std::int64_t time);

    Cell* currentCell = nullptr;
    Cell* targetCell = nullptr;
    Cell* fromPathCell = nullptr;
    Cell* toPathCell = nullptr;
    float totalAlpha = 0;
    std::int64_t timeLeft = 0;
    std::optional<Paths::Interpolator::Path> path;
    std::vector<Cell*> cellsList;
    bool isMoving = false;
    std::int64_t entityID = -1;
    Timers::TimersBucket* timersBucket = nullptr;
    std::int64_t startTime = 0;
    float linearSpeed = 0;
    Grid* grid = nullptr;
    Logger log{"PathFollower2"};
};

}  // namespace Zestory
