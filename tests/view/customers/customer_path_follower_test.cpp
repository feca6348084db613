/*
 * Checks how a customer is moved along a path and how its walk out is timed. The follower turns a
 * progress between 0 and 1, or a time looked up in a timer, into position and rotation reports,
 * which the tests collect through its two events. The animator sits on top: it takes a path from a
 * queue view, derives a duration from path length and speed, and drives the follower with level
 * time. It has to be given its follower, queue and seat before a start takes effect.
 */
#include "view/customers/customer_path_follower.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/lifetime.h"
#include "level/grid/cell.h"
#include "level/timers/timer_logic.h"
#include "level/timers/timers_bucket.h"
#include "view/customers/queue_view.h"

namespace Zestory::Customers {
namespace {

using Timers::TimerType;

// Compares per axis within 1e-4, since positions and directions come out of float interpolation;
// `what` names the failing step.
void ExpectNear(const Vec3& actual, const Vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// The facing a rotation gives, in the floor's plane.
Vec3 Facing(const Quat& rotation) { return rotation * Axis::Forward; }

// A follower whose reports are kept, walking a straight path of 10 units along +X.
struct FollowerTest : ::testing::Test {
    Trackable owner;
    // With no timers given, these tests pass the progress themselves; the timer-driven form is
    // built separately where it is needed.
    CustomerPathFollower follower{7, nullptr};
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;

    FollowerTest() {
        // Both listeners are added before the path is set, so no report made from then on is
        // missed.
        follower.PositionChangedEvent.Add(owner, [this](Vec3 p) { positions.push_back(p); });
        follower.RotationChangedEvent.Add(owner, [this](Quat r) { rotations.push_back(r); });
        follower.SetPath({{0, 0, 0}, {10, 0, 0}}, TimerType::CustomerEntrySeatMoving);
    }
};

TEST_F(FollowerTest, FacesAlongThePathThenTurnsToTheSeatOverTheLastTenth) {
    follower.seatPosition = Vec3(10, 0, 10);
    follower.Update(0.5f);
    ExpectNear(positions.back(), {5, 0, 0}, "half way");
    ExpectNear(Facing(rotations.back()), {1, 0, 0}, "along the path");
    // At 0.95 it looks half way from the path's end (10, 0, 0) to the seat: at (10, 0, 5).
    follower.Update(0.95f);
    // The turn runs from 0.9 to 1, so 0.95 is half of it. The figure stands at (9.5, 0, 0) and
    // looks at (10, 0, 5), a direction of (0.5, 0, 5).
    ExpectNear(Facing(rotations.back()), glm::normalize(Vec3(0.5f, 0, 5)), "half turned");
    follower.Update(1.f);
    ExpectNear(positions.back(), {10, 0, 0}, "at the end");
    ExpectNear(Facing(rotations.back()), {0, 0, 1}, "toward the seat");
    EXPECT_FALSE(follower.IsMoving());
    // On a path that turns, it looks along the path ahead, not at the path's end.
    follower.SetPath({{0, 0, 0}, {5, 0, 0}, {5, 0, 5}}, TimerType::CustomerEntrySeatMoving);
    // A quarter of the 10-unit path is (2.5, 0, 0), still on the first leg; looking at the path's
    // end would give a diagonal instead of +X.
    follower.Update(0.25f);
    ExpectNear(Facing(rotations.back()), {1, 0, 0}, "along the first leg");
}

// A walk up or down a slope, or to a seat set higher, turns the figure only about the vertical:
// it stays upright.
TEST_F(FollowerTest, AFigureStaysUprightOnASlopeAndFacingAHigherSeat) {
    follower.SetPath({{0, 0, 0}, {10, 5, 0}}, TimerType::CustomerEntrySeatMoving);
    follower.seatPosition = Vec3(10, 3, 10);
    // 0.5 covers facing along the slope, 0.95 the turn toward the higher seat.
    for (float t : {0.5f, 0.95f}) {
        follower.Update(t);
        ExpectNear(rotations.back() * Axis::Up, Axis::Up, "upright at " + std::to_string(t));
    }
    ExpectNear(Facing(rotations.front()), {1, 0, 0}, "along the slope, level");
}

TEST_F(FollowerTest, ClampsProgressAndEndsOnce) {
    follower.Update(-3.f);
    ExpectNear(positions.back(), {0, 0, 0}, "below 0");
    EXPECT_TRUE(follower.IsMoving());
    follower.Update(7.f);
    ExpectNear(positions.back(), {10, 0, 0}, "above 1 ends the walk");
    EXPECT_FALSE(follower.IsMoving());
    const std::size_t reports = positions.size();
    follower.Update(1.f);
    // The walk has already ended, so neither another full progress nor an explicit finish may
    // report again.
    follower.FinishMoving();
    EXPECT_EQ(positions.size(), reports) << "a finished walk reports nothing more";
    follower.Update(0.2f);
    ExpectNear(positions.back(), {2, 0, 0}, "a progress below 1 still places it");
}

TEST_F(FollowerTest, WithoutASeatTheLastTenthAndDegenerateStepsKeepTheIdentity) {
    follower.Update(0.95f);
    EXPECT_EQ(rotations.back(), IdentityRotation) << "no seat, as on the walk out";
    // A path that doubles back: the look-ahead point coincides with the position, no turn.
    follower.SetPath({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, TimerType::Unknown);
    // The path is 2 units long, so 0.45 lies 0.9 along it. The point 1.1 along is at x = 0.9 too,
    // on the way back, which leaves no direction to face.
    follower.Update(0.45f);
    ExpectNear(positions.back(), {0.9f, 0, 0}, "before the corner");
    EXPECT_EQ(rotations.back(), IdentityRotation);
}

TEST_F(FollowerTest, TheTimerFormFollowsItsTimerAndEndsWithoutOne) {
    Timers::TimersBucket timers;
    timers.SetTimerLogic(TimerType::CustomerEntrySeatMoving, std::make_unique<Timers::AbstractTimerLogic>());
    CustomerPathFollower paced{7, &timers};
    paced.PositionChangedEvent.Add(owner, [this](Vec3 p) { positions.push_back(p); });
    paced.SetPath({{0, 0, 0}, {10, 0, 0}}, TimerType::CustomerEntrySeatMoving);
    // The timer carries the follower's id 7 and runs from 1000 to 5000, so time 2000 is 1000 /
    // 4000 = 0.25 of the way, or x = 2.5.
    timers.Add(7, TimerType::CustomerEntrySeatMoving, 1000, 5000, 0);
    // The cast picks the overload that takes a time; a float would be read as progress.
    paced.Update(std::int64_t(2000));
    ExpectNear(positions.back(), {2.5f, 0, 0}, "a quarter of the timer");
    timers.Stop(7, TimerType::CustomerEntrySeatMoving);
    paced.Update(std::int64_t(2100));
    ExpectNear(positions.back(), {10, 0, 0}, "no timer: at the end");
    EXPECT_FALSE(paced.IsMoving());
}

TEST_F(FollowerTest, StopAndRotateToFacesTheRoomAndReleaseDropsTheViews) {
    follower.StopAndRotateTo(-Axis::Forward);
    EXPECT_FALSE(follower.IsMoving());
    ExpectNear(Facing(rotations.back()), {0, 0, -1}, "faces -Z");
    follower.Release();
    // A fresh path gives the update something to report, so an unchanged count shows that the
    // listeners are gone.
    follower.SetPath({{0, 0, 0}, {1, 0, 0}}, TimerType::Unknown);
    const std::size_t reports = positions.size();
    follower.Update(0.5f);
    EXPECT_EQ(positions.size(), reports);
}

// A queue whose exit path is a straight line of the given length.
struct StraightQueue : IQueueView {
    std::vector<Vec3> exit;
    Vec3 GetSpawnPosition() override { return {0, 0, 0}; }
    // The pointer leads into this object, so the queue must outlive whoever keeps the path; cell
    // and offset are ignored.
    const std::vector<Vec3>* GetEntrySeatPath(const Cell&, Vec3) override { return &exit; }
    const std::vector<Vec3>* GetExitPath(const Cell&, Vec3) override { return &exit; }
    Vec3 GetSeatPosition(Vec3 position, Vec3 offset) override { return position + offset; }
};

TEST(CustomerMovingOutAnimator, TimesTheWalkInWholeSecondsOfLevelTime) {
    struct Case {
        float length;
        float speed;
        std::int64_t duration;
    };
    // 2.9 units at 1 a second last 2 s; less than a second's walk, or no speed, ends at once.
    for (const Case& c : {Case{2.9f, 1, 2000}, Case{10, 2.5f, 4000}, Case{0.8f, 1, 0}, Case{5, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.length << " at " << c.speed);
        StraightQueue queue;
        queue.exit = {{0, 0, 0}, {c.length, 0, 0}};
        Cell seat{Coord{1, 0}};
        CustomerPathFollower follower{3, nullptr};
        follower.SetOptions(c.speed, 540);
        CustomerMovingOutAnimator animator;
        animator.Start(100);
        EXPECT_FALSE(animator.IsRunning()) << "nobody to walk out yet";
        animator.Init(follower, queue, seat, {0, 0, 0.7f});
        animator.Start(100'000);
        EXPECT_EQ(animator.Duration(), c.duration);
        // Even a walk of zero duration counts as running until the first update ends it.
        EXPECT_TRUE(animator.IsRunning());
        EXPECT_TRUE(follower.IsMoving());
        // A zero duration has no moment before its end, so this check is skipped there.
        if (c.duration > 0) {
            animator.Update(100'000 + c.duration - 1);
            EXPECT_TRUE(animator.IsRunning()) << "still walking a millisecond before the end";
        }
        animator.Update(100'000 + c.duration);
        EXPECT_FALSE(animator.IsRunning());
        EXPECT_FALSE(follower.IsMoving());
    }
}

TEST(CustomerMovingOutAnimator, MovesTheCustomerByLevelTimeAndStopsOrClears) {
    Trackable owner;
    StraightQueue queue;
    queue.exit = {{0, 0, 0}, {4, 0, 0}};
    Cell seat{Coord{1, 0}};
    CustomerPathFollower follower{3, nullptr};
    follower.SetOptions(1, 540);
    // Starts off the path, so a missing report cannot pass for a position on it.
    Vec3 at{-1, -1, -1};
    follower.PositionChangedEvent.Add(owner, [&](Vec3 p) { at = p; });
    CustomerMovingOutAnimator animator;
    animator.Init(follower, queue, seat, {});
    animator.Start(1000);
    animator.Update(2000);
    ExpectNear(at, {1, 0, 0}, "a second of 4");
    // Level time earlier than the start gives a negative progress, which is held at 0.
    animator.Update(500);
    ExpectNear(at, {0, 0, 0}, "before the start it stands at the seat");
    animator.Stop();
    // Three seconds after the start would place the customer at x = 3 if the walk still ran.
    animator.Update(4000);
    ExpectNear(at, {0, 0, 0}, "a stopped walk does not move");
    animator.Clear();
    EXPECT_FALSE(animator.IsInitialized());
    // Clearing undoes the set-up, so a later start is ignored just as one before it is.
    animator.Start(5000);
    EXPECT_FALSE(animator.IsRunning());
}

}  // namespace
}  // namespace Zestory::Customers
