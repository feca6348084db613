/*
 * Checks how a walk is measured in distance and time and how a follower advances along it. Follow
 * turns a path into a CharacterMoving timer in the bucket; updates then move the counted cell
 * along, and the end of the timer calls FinishMoving through Arrival. Walker ties grid, bucket and
 * follower together and records cell changes and arrivals, and its At moves time on for both
 * bucket and follower. Straight steps count 1000 units and diagonal ones 1414, and speed is in
 * units per millisecond.
 */
#include "level/paths/path_follower.h"

#include <gtest/gtest.h>

#include "level/grid/grid.h"
#include "level/timers/timers_bucket.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Paths::Coordinate;
using Paths::Interpolator;
using Timers::TimerType;

// A start far from zero, so that a walk has to be timed from its own start and not from the
// clock's absolute value.
constexpr std::int64_t T0 = 5'000'000;

// The moving timer's end completes the walk, as the level's logic does.
class Arrival : public Timers::AbstractTimerLogic {
public:
    explicit Arrival(PathFollower2& follower) : follower(follower) {}
    void Finish(const Timers::Timer&) override { follower.FinishMoving(); }

private:
    // Held by reference, so the follower must still exist whenever the bucket ends a timer.
    PathFollower2& follower;
};

// The timer logic refers to this walker's own follower and the listeners capture `this`, so a
// Walker has to stay where it was built.
struct Walker : Trackable {
    Grid grid;
    Timers::TimersBucket bucket;
    PathFollower2 follower;
    std::vector<Coord> cellChanges;
    int arrivals = 0;

    explicit Walker(std::int64_t speed = 4) {
        grid.Init(6, 9, nullptr);
        bucket.SetTimerLogic(TimerType::CharacterMoving, std::make_unique<Arrival>(follower));
        bucket.SetTime(T0);
        // The listeners are added before Init, so a cell change announced during Init is recorded
        // as well.
        follower.CellChangedEvent.Add(*this, [this](Cell* c) { cellChanges.push_back(c->coord); });
        follower.ArrivedEvent.Add(*this, [this] { ++arrivals; });
        // The 3 is the id under which the bucket keeps this follower's timer; the tests look it up
        // by the same number.
        follower.Init(3, grid, grid.GetCell(0, 0), bucket, speed);
    }
    // Timers go first: at the end of a walk Arrival finishes it before the follower is updated for
    // the same moment. The tests then expect exactly one arrival.
    void At(std::int64_t t) {
        bucket.Update(t);
        follower.Update(t);
    }
};

TEST(Interpolator, MeasuresStepsAndDurations) {
    Grid grid;
    grid.Init(6, 9, nullptr);
    // Three straight steps and a diagonal one: 4414 units; at speed 4, 1103 ms.
    std::vector<Cell*> cells{grid.GetCell(0, 0), grid.GetCell(1, 0), grid.GetCell(2, 0), grid.GetCell(3, 0),
                             grid.GetCell(4, 1)};
    EXPECT_EQ(Interpolator::GetDistance(cells), 4414);
    // 4414 / 4 is 1103.5, and the fraction is dropped.
    EXPECT_EQ(Interpolator::GetDuration(cells, 4), 1103);
    // The guard has to exist before the call that logs. A speed of zero yields a duration of 0 and
    // an error instead of a division.
    Testing::ExpectLogError expected("walking speed");
    EXPECT_EQ(Interpolator::GetDuration(cells, 0), 0);
}

TEST(Interpolator, CountsTheNextCellFromHalfOfEachStep) {
    Grid grid;
    grid.Init(6, 9, nullptr);
    // One straight and one diagonal step. Interpolate below gets the current, start and end time,
    // and with 2414 ms for 2414 units each millisecond covers one unit.
    const Interpolator::Path path({grid.GetCell(0, 0), grid.GetCell(1, 0), grid.GetCell(2, 1)});
    EXPECT_EQ(path.TotalDistance(), 1000 + 1414);
    const auto start = path.Interpolate(0, 0, 2414);
    EXPECT_EQ(start.currentCell, grid.GetCell(0, 0));
    EXPECT_EQ(start.positionNorm, 0.0f);
    // The first step is 1000 long, so its half is at 500: at 499 the walker still counts as on the
    // first cell, at 500 as on the second.
    EXPECT_EQ(path.Interpolate(499, 0, 2414).currentCell, grid.GetCell(0, 0));
    EXPECT_EQ(path.Interpolate(500, 0, 2414).currentCell, grid.GetCell(1, 0));
    const auto end = path.Interpolate(2414, 0, 2414);
    EXPECT_EQ(end.fromCell, grid.GetCell(1, 0));
    EXPECT_EQ(end.currentCell, grid.GetCell(2, 1));
    EXPECT_EQ(end.positionNorm, 1.0f);
    // A walk of no length of time is complete at once.
    const auto instant = path.Interpolate(7, 7, 7);
    EXPECT_EQ(instant.currentCell, grid.GetCell(2, 1));
    EXPECT_EQ(instant.positionNorm, 1.0f);
    // A single cell has no step to interpolate, so the constructor throws.
    EXPECT_THROW(Interpolator::Path({grid.GetCell(0, 0)}), std::invalid_argument);
}

TEST(PathFollower, WalksCellByCellAndArrivesWhenTheTimerEnds) {
    Walker w;
    const std::vector<Coordinate> path{{0, 0}, {1, 0}, {2, 0}};
    // The walk ends at (2, 0), while (3, 0) is the target it is made for and is not walked onto.
    // Two straight steps are 2000 units, which takes 500 ms at speed 4.
    const Timers::Timer timer = w.follower.Follow(path, w.grid.GetCell(3, 0), T0);
    EXPECT_EQ(timer.endTime, T0 + 500);
    EXPECT_TRUE(w.follower.IsMoving());
    // 100 ms cover 400 units, short of the half at 500; 130 ms cover 520, so the cell changes
    // although the first step is still under way.
    w.At(T0 + 100);
    EXPECT_EQ(w.follower.GetCell()->coord, (Coord{0, 0}));
    w.At(T0 + 130);
    EXPECT_EQ(w.follower.GetCell()->coord, (Coord{1, 0}));
    EXPECT_EQ(w.follower.TimeLeft(), 370);
    // The step under way, which the snapshot sends as the walk's end and the view draws between.
    EXPECT_EQ(w.follower.FromPathCell(), w.grid.GetCell(0, 0));
    EXPECT_EQ(w.follower.ToPathCell(), w.grid.GetCell(1, 0));
    // 1200 units: the first step is done and the walker is 200 into the second.
    w.At(T0 + 300);
    EXPECT_EQ(w.follower.FromPathCell(), w.grid.GetCell(1, 0));
    EXPECT_EQ(w.follower.ToPathCell(), w.grid.GetCell(2, 0));
    // The timer ends in the bucket update, which leads through Arrival to FinishMoving.
    w.At(T0 + 500);
    EXPECT_FALSE(w.follower.IsMoving());
    EXPECT_EQ(w.arrivals, 1);
    EXPECT_EQ(w.follower.TotalAlpha(), 1.0f);
    EXPECT_EQ(w.cellChanges, (std::vector<Coord>{{0, 0}, {1, 0}, {2, 0}}));

    // A walk finished before its timer ends puts the cook on its last cell with no time left.
    Walker early;
    early.follower.Follow(path, early.grid.GetCell(3, 0), T0);
    early.At(T0 + 130);
    ASSERT_EQ(early.follower.TimeLeft(), 370);
    // Called directly, without the timer having ended, and it still tells the arrival exactly
    // once.
    early.follower.FinishMoving();
    EXPECT_FALSE(early.follower.IsMoving());
    EXPECT_EQ(early.follower.GetCell()->coord, (Coord{2, 0}));
    EXPECT_EQ(early.follower.TimeLeft(), 0);
    EXPECT_EQ(early.follower.TotalAlpha(), 1.0f);
    EXPECT_EQ(early.arrivals, 1);
}

TEST(PathFollower, AWalkOfOneCellIsATimerThatEndsAtOnce) {
    Walker w;
    const std::vector<Coordinate> here{{0, 0}};
    const Timers::Timer timer = w.follower.Follow(here, w.grid.GetCell(1, 0), T0);
    // No step means no length of time, so there is neither a path nor any movement. The timer is
    // still put in the bucket, and the target is kept.
    EXPECT_EQ(timer.startTime, timer.endTime);
    EXPECT_FALSE(w.follower.IsMoving());
    EXPECT_EQ(w.follower.Path(), nullptr);
    EXPECT_TRUE(w.bucket.IsExists(3, TimerType::CharacterMoving));
    EXPECT_EQ(w.follower.TargetCell()->coord, (Coord{1, 0}));
}

TEST(PathFollower, StoppingKeepsTheCookWhereItWasCounted) {
    Walker w;
    const std::vector<Coordinate> path{{0, 0}, {1, 0}, {2, 0}};
    w.follower.Follow(path, nullptr, T0);
    w.At(T0 + 200);
    // 200 ms cover 800 units, past the half of the first step, so the cook is counted on (1, 0).
    // Stop removes the timer, and with it the arrival that would have come at 500 ms.
    w.follower.Stop();
    EXPECT_FALSE(w.bucket.IsExists(3, TimerType::CharacterMoving));
    w.At(T0 + 1'000);
    EXPECT_EQ(w.follower.GetCell()->coord, (Coord{1, 0}));
    EXPECT_EQ(w.arrivals, 0);
}

// A released follower (its cook gone with the level) tells its listeners nothing more: a walk
// started, stopped and walked to its end, a look or a new start after the release reach none.
TEST(PathFollower, AReleasedFollowerTellsItsListenersNothingMore) {
    Walker w;
    int told = 0;
    const auto count = [&] { ++told; };
    w.follower.InitializeEvent.Add(w, count);
    w.follower.SetPathEvent.Add(w, [&](const std::vector<Cell*>&) { ++told; });
    w.follower.MoveStartedEvent.Add(w, count);
    w.follower.MoveStoppedEvent.Add(w, count);
    w.follower.MoveFinishedEvent.Add(w, count);
    w.follower.LookAtEvent.Add(w, [&](Vec3) { ++told; });
    // Counted before the release, because setting up the walker may already have recorded changes.
    const std::size_t changes = w.cellChanges.size();
    w.follower.Release();
    const std::vector<Coordinate> path{{0, 0}, {1, 0}, {2, 0}};
    w.follower.Follow(path, nullptr, T0);
    w.At(T0 + 200);
    w.follower.Stop();
    w.follower.Follow(path, nullptr, T0 + 200);
    // Well past T0 + 700, when the second walk of 500 ms is over.
    w.At(T0 + 10'000);
    w.follower.LookAt({1, 0, 1});
    w.follower.Init(3, w.grid, w.grid.GetCell(0, 0), w.bucket, 4);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(w.arrivals, 0);
    EXPECT_EQ(w.cellChanges.size(), changes);
}

TEST(PathFollower, AZeroSpeedWalkEndsAtOnceOnItsLastCell) {
    // Set up before the walker, so that the error is expected wherever the zero speed is first
    // used.
    Testing::ExpectLogError expected("walking speed");
    Walker w(0);
    const std::vector<Coordinate> path{{0, 0}, {1, 1}};
    w.follower.Follow(path, nullptr, T0);
    // The last cell is reached within Follow itself, but the arrival is told only once the bucket
    // is updated, even at the same time T0.
    EXPECT_EQ(w.follower.GetCell()->coord, (Coord{1, 1}));
    w.At(T0);
    EXPECT_EQ(w.arrivals, 1);
}

TEST(PathFollower, APathOffTheGridIsRefusedAsNoPath) {
    // Off the grid at once, or after cells that alone would make a path: no part of it is walked.
    const std::vector<std::vector<Coordinate>> paths{{{0, 0}, {-1, 0}}, {{0, 0}, {1, 0}, {2, 0}, {2, 9}}};
    for (const auto& path : paths) {
        Walker w;
        const std::vector<Coord> before = w.cellChanges;
        // A new guard for each path, so that each is held to exactly one error.
        Testing::ExpectLogError expected("path leaves the grid");
        w.follower.Follow(path, nullptr, T0);
        EXPECT_EQ(expected.Count(), 1) << path.size();
        EXPECT_FALSE(w.follower.IsMoving()) << path.size();
        // Long after any such walk would have ended, to show that no timer or movement was left
        // behind.
        w.At(T0 + 10'000);
        EXPECT_EQ(w.follower.GetCell()->coord, (Coord{0, 0})) << path.size();
        EXPECT_EQ(w.cellChanges, before) << path.size();
    }
}

}  // namespace
}  // namespace Zestory
