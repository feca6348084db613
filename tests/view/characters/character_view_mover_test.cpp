#include "view/characters/character_view_mover.h"

#include <gtest/gtest.h>

#include <cmath>

#include "level/grid/grid.h"
#include "level/paths/path_follower.h"
#include "level/timers/timer_logic.h"
#include "level/timers/timers_bucket.h"
#include "support/log_guard.h"
#include "view/paths/points_path.h"

namespace Zestory {
namespace {

using Paths::Coordinate;
using Timers::TimerType;

constexpr std::int64_t T0 = 1'000'000;
constexpr float MovingSpeed = 720;
constexpr float StayingSpeed = 540;

// A figure that stands where the mover puts it and walks a curve set by the test.
struct Figure : ICharacterView {
    Vec3 position{0, 0.5f, 0};
    Quat rotation = LookRotation(-Axis::Forward);
    Helpers::PointsPath curve;
    Vec3 WalkPosition() const override { return position; }
    void SetWalkPosition(const Vec3& p) override { position = p; }
    Quat WalkRotation() const override { return rotation; }
    void SetWalkRotation(const Quat& r) override { rotation = r; }
    const Helpers::PointsPath& PathCurve() const override { return curve; }
};

// A cook walking cells of the level grid at 4 units a second, its figure following.
struct MoverTest : ::testing::Test {
    Grid grid;
    Timers::TimersBucket timers;
    PathFollower2 follower;
    Figure figure;
    CharacterViewMover mover{figure, follower, MovingSpeed, StayingSpeed};

    MoverTest() {
        grid.Init(6, 9, nullptr);
        timers.SetTimerLogic(TimerType::CharacterMoving, std::make_unique<Timers::AbstractTimerLogic>());
        timers.SetTime(T0);
        follower.Init(3, grid, grid.GetCell(0, 0), timers, 4);
    }
    // Starts a walk over `cells` toward `target`; the figure's curve runs through the cells.
    void Walk(const std::vector<Coordinate>& cells, Coord target, std::int64_t start = T0) {
        follower.Follow(cells, grid.GetCell(target), start);
        std::vector<Vec3> points;
        points.reserve(cells.size());
        for (const Coordinate& c : cells) points.push_back(grid.GetCell(c.X, c.Y)->position);
        figure.curve.SetPoints(points);
        mover.Start();
    }
    // The walk timer's end completes the walk, as the level's logic does.
    void Step(std::int64_t time) {
        timers.Update(time);
        if (!timers.IsExists(3, TimerType::CharacterMoving)) follower.FinishMoving();
        follower.Update(time);
    }
    void At(std::int64_t time, float deltaTime) {
        Step(time);
        mover.Update(deltaTime);
    }
    float Along() const { return figure.position.x; }
};

TEST_F(MoverTest, CoversWhatIsLeftByTheWalkersTimeLeft) {
    // Three cells straight on: 750 ms. A frame 250 ms late still brings the figure to the
    // end exactly with the timer, where the walker's share alone would leave it a third in.
    Walk({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {3, 0});
    At(T0 + 250, 0.25f);
    EXPECT_NEAR(Along(), 1.5f, 1e-4f) << "half the curve with half its time left";
    At(T0 + 500, 0.25f);
    EXPECT_NEAR(Along(), 3, 1e-4f);
    EXPECT_NEAR(mover.Alpha(), 1, 1e-6f);
}

// A walk that ran to its end leaves nothing to the next one, which moves from its first frame on.
TEST_F(MoverTest, TheNextWalkStartsFromItsOwnBeginning) {
    Walk({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {3, 0});
    At(T0 + 250, 0.25f);
    At(T0 + 750, 0.5f);
    ASSERT_NEAR(mover.Alpha(), 1, 1e-6f);
    mover.Finish();
    Walk({{3, 0}, {2, 0}, {1, 0}, {0, 0}}, {0, 0}, T0 + 750);
    At(T0 + 1000, 0.25f);
    EXPECT_NEAR(Along(), 1.5f, 1e-4f) << "half the way back with half its time left";
    EXPECT_NEAR(mover.Alpha(), 0.5f, 1e-4f);
}

TEST_F(MoverTest, NeverMovesBackAndEndsInOneStepOnceTheTimeIsUp) {
    Walk({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {3, 0});
    At(T0 + 250, 0.25f);
    const float reached = Along();
    // The curve grows to twice its length: the share covered falls, the figure stays.
    figure.curve.SetPoints({grid.GetCell(0, 0)->position, grid.GetCell(5, 0)->position + Vec3(1, 0, 0)});
    At(T0 + 260, 0.01f);
    EXPECT_FLOAT_EQ(Along(), reached);
    // The walker's time is up: the figure is put at the end of its curve at once.
    figure.curve.SetPoints({grid.GetCell(0, 0)->position, grid.GetCell(3, 0)->position});
    At(T0 + 760, 0.001f);
    EXPECT_NEAR(Along(), 3, 1e-4f);
}

TEST_F(MoverTest, ACurveOfNoLengthPutsTheFigureAtItsEndWithoutNaN) {
    Walk({{0, 0}, {1, 0}}, {1, 0});
    figure.curve.SetPoints({grid.GetCell(2, 2)->position, grid.GetCell(2, 2)->position});
    At(T0 + 10, 0.01f);
    EXPECT_FALSE(std::isnan(figure.position.x));
    EXPECT_EQ(figure.position, grid.GetCell(2, 2)->position);
    EXPECT_FLOAT_EQ(mover.Alpha(), 1);
}

// A walk whose curve is emptied under it (the curve says so as an error) stops where the figure
// stands.
TEST_F(MoverTest, AWalkWithoutACurveLeavesTheFigureWhereItStands) {
    Walk({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {3, 0});
    At(T0 + 250, 0.25f);
    const Vec3 reached = figure.position;
    Testing::ExpectLogError noCurve("at least 2 points need to construct path");
    figure.curve.SetPoints({});
    EXPECT_EQ(noCurve.Count(), 1);
    At(T0 + 300, 0.05f);
    EXPECT_EQ(figure.position, reached);
    EXPECT_FALSE(mover.IsMoving());
}

TEST_F(MoverTest, StopAndFinishPlaceTheFigure) {
    Walk({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {3, 0});
    At(T0 + 250, 0.25f);
    mover.Stop();
    At(T0 + 500, 0.25f);
    EXPECT_NEAR(Along(), 1.5f, 1e-4f) << "a stopped mover leaves the figure where it is";
    follower.FinishMoving();
    mover.Finish();
    EXPECT_NEAR(Along(), 3, 1e-4f) << "arrival: at the walker's progress, the end";
    EXPECT_FALSE(mover.IsMoving());
}

// The angle between the figure's facing and a direction in the floor's plane, in degrees.
float DegreesFrom(const Quat& rotation, Vec3 direction) {
    const Vec3 facing = rotation * Axis::Forward;
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(facing), glm::normalize(direction)), -1.f, 1.f)));
}

TEST_F(MoverTest, TurnsAtTheSettingsSpeedsWhileWalkingAndStanding) {
    // Facing -Z, walking +X: a quarter turn, at most 72 degrees in a tenth of a second.
    Walk({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {3, 0});
    At(T0 + 100, 0.1f);
    EXPECT_NEAR(DegreesFrom(figure.rotation, {0, 0, -1}), MovingSpeed * 0.1f, 0.5f);
    follower.FinishMoving();
    mover.Finish();
    // Standing, it turns to look at a point behind it at the staying speed: 54 degrees.
    const Quat before = figure.rotation;
    mover.ViewRotator.LookAt(figure.position + Vec3(-5, 3, 0));
    mover.Update(0.1f);
    EXPECT_NEAR(Angle(before, figure.rotation), StayingSpeed * 0.1f, 0.5f);
    for (int i = 0; i < 10; ++i) mover.Update(0.1f);
    EXPECT_LT(DegreesFrom(figure.rotation, {-1, 0, 0}), 0.5f) << "looks level, whatever the point's height";
}

TEST_F(MoverTest, FacesTheDeviceOnTheLastStep) {
    // Two steps along +X toward a device beside the last cell, at +Z.
    Walk({{0, 0}, {1, 0}, {2, 0}}, {2, 1});
    for (std::int64_t t = T0 + 50; t < T0 + 500; t += 50) At(t, 0.05f);
    EXPECT_LT(DegreesFrom(mover.ViewRotator.TargetRotation(), {0, 0, 1}), 0.5f);
    // Without a device beside the end it faces along its last step.
    figure.rotation = LookRotation(-Axis::Forward);
    CharacterViewMover plain{figure, follower, MovingSpeed, StayingSpeed};
    follower.Follow(std::vector<Coordinate>{{0, 0}, {1, 0}, {2, 0}}, grid.GetCell(2, 0), T0 + 1000);
    plain.Start();
    for (std::int64_t t = T0 + 1050; t < T0 + 1500; t += 50) {
        Step(t);
        plain.Update(0.05f);
    }
    EXPECT_LT(DegreesFrom(plain.ViewRotator.TargetRotation(), {1, 0, 0}), 0.5f);
}

// A walk that is shorter than the look-ahead from its start (a figure sent back to the cell it had
// nearly reached) faces along its step at once, toward no device.
TEST_F(MoverTest, AWalkShorterThanTheLookAheadFacesAlongItsStep) {
    follower.Follow(std::vector<Coordinate>{{0, 0}, {1, 0}}, grid.GetCell(1, 0), T0);
    const Vec3 end = grid.GetCell(1, 0)->position;
    figure.curve.SetPoints({end - Vec3(0.5f, 0, 0), end});
    mover.Start();
    At(T0 + 50, 0.05f);
    EXPECT_LT(DegreesFrom(mover.ViewRotator.TargetRotation(), {1, 0, 0}), 0.5f);
}

}  // namespace
}  // namespace Zestory
