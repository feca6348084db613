/*
 * Moves a cook along a path by pairing an interpolated path with a timer. Init has to run before
 * the other calls, as it supplies the grid and the timer bucket. Follow replaces any current walk,
 * Update advances it while isMoving is set, and FinishMoving or Stop ends it. The current cell
 * changes through SetCell, which notifies listeners only on a real change.
 */
#include "level/paths/path_follower.h"

#include "level/grid/grid.h"
#include "level/timers/timers_bucket.h"

namespace Zestory {

using Timers::TimerType;

void PathFollower2::Init(std::int64_t id, Grid& levelGrid, Cell* cell, Timers::TimersBucket& bucket,
                         std::int64_t speed) {
    SetCell(cell);
    entityID = id;
    grid = &levelGrid;
    timersBucket = &bucket;
    linearSpeed = float(speed);
    InitializeEvent.Raise();
}

void PathFollower2::SetCell(Cell* cell) {
    if (cell == currentCell) return;
    currentCell = cell;
    CellChangedEvent.Raise(cell);
}

Timers::Timer PathFollower2::Follow(std::span<const Paths::Coordinate> coordinates, Cell* target, std::int64_t time) {
    // The old timer has to go before a new one is added for the same entity. Listeners get a stop
    // notification even when no walk was running.
    Stop();
    std::int64_t duration = 0;
    cellsList.clear();
    path.reset();
    if (coordinates.size() >= 2) {
        for (const Paths::Coordinate& c : coordinates) {
            Cell* cell = grid->GetCell(c.X, c.Y);
            if (!cell) {
                log.WithField("coordinate", c.ToString()).Error("path leaves the grid");
                // One coordinate off the grid drops the whole path, so the cook doesn't walk part
                // of it.
                cellsList.clear();
                break;
            }
            cellsList.push_back(cell);
        }
    }
    if (cellsList.size() >= 2) {
        path.emplace(cellsList);
        startTime = time;
        duration = Paths::Interpolator::GetDuration(cellsList, std::int64_t(linearSpeed));
    }
    // Without a walk the cook turns to the target at once.
    SetTargetCell(target, !path.has_value());
    // A timer is added even without a path, with equal start and end times, so the caller gets one
    // in either case.
    const Timers::Timer timer = timersBucket->Add(entityID, TimerType::CharacterMoving, time, time + duration, 0);
    if (path) {
        isMoving = true;
        // This reads the timer back from the bucket, so it has to follow the Add above. Listeners
        // then find the step and cell already set.
        UpdateInternal(time);
        SetPathEvent.Raise(cellsList);
        MoveStartedEvent.Raise();
    }
    return timer;
}

void PathFollower2::Stop() {
    // The bucket is null until Init has run.
    if (timersBucket && timersBucket->IsExists(entityID, TimerType::CharacterMoving))
        timersBucket->Stop(entityID, TimerType::CharacterMoving);
    MoveStoppedEvent.Raise();
    isMoving = false;
}

void PathFollower2::Update(std::int64_t time) {
    if (isMoving) UpdateInternal(time);
}

void PathFollower2::UpdateInternal(std::int64_t time) {
    Timers::Timer timer;
    if (!path || !timersBucket->TryGetTimerByEntityID(entityID, TimerType::CharacterMoving, timer)) return;
    const Paths::Interpolator::Result r = path->Interpolate(time, startTime, timer.endTime);
    fromPathCell = r.fromCell;
    toPathCell = r.toCell;
    SetCell(r.currentCell);
    totalAlpha = timer.GetNormValue(time);
    timeLeft = timer.endTime - time;
}

void PathFollower2::FinishMoving() {
    // The timer of a Follow without a path ends here too, and raises no arrival.
    if (!isMoving) return;
    // The last update may have come before the end, so the final cell is set explicitly.
    SetCell(cellsList.back());
    timeLeft = 0;
    totalAlpha = 1;
    isMoving = false;
    MoveFinishedEvent.Raise();
    ArrivedEvent.Raise();
}

void PathFollower2::SetCurrentCell(int x, int y) { SetCell(grid->GetCell(x, y)); }

void PathFollower2::SetTargetCell(Cell* cell, bool lookAt) {
    if (lookAt && cell) LookAt(cell->position);
    targetCell = cell;
}

void PathFollower2::SetTargetCell(int x, int y) { SetTargetCell(grid->GetCell(x, y), true); }

void PathFollower2::Release() {
    ArrivedEvent.Clear();
    InitializeEvent.Clear();
    CellChangedEvent.Clear();
    SetPathEvent.Clear();
    MoveStartedEvent.Clear();
    MoveStoppedEvent.Clear();
    MoveFinishedEvent.Clear();
    LookAtEvent.Clear();
}

}  // namespace Zestory
