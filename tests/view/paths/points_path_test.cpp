/*
 * Pins down how a list of points turns into a path that can be sampled by a fraction of its
 * length, and how curves round off its corners. The plain tests build paths through one helper and
 * check sampling, looking ahead, and degenerate input such as doubled points or a single point.
 * The scene tests give corner points to a curve component and read the resulting path back from
 * it, so they cover the rounding and the length measurement together.
 */
#include "view/paths/points_path.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine_fixture.h"
#include "support/log_guard.h"
#include "view/paths/path_curve.h"

namespace Zestory::Helpers {
namespace {

// Compares each axis separately within 1e-4; `what` tells apart the many calls made within one
// test.
void ExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Everything but the points keeps its default, including the look-ahead distance of 0.7 that the
// tests below count on.
PointsPath Path(const std::vector<Vec3>& points) {
    PointsPath path;
    path.SetPoints(points);
    return path;
}

TEST(PointsPath, SamplesByLengthAndRunsOnPastTheEnd) {
    // Two legs of 1 and 3: a quarter of the length is the corner.
    const PointsPath path = Path({{-1, 0, 0}, {0, 0, 0}, {0, 0, 3}});
    EXPECT_FLOAT_EQ(path.TotalDistance(), 4);
    struct Case {
        float alpha;
        Vec3 expected;
    };
    // Up to the end alpha is a share of the whole length: 0.5 of 4 is 2, which is 1 into the
    // second leg. Past the end it stretches the last leg instead: 1.5 times its length of 3 gives
    // z 4.5, where 1.5 times the whole length would give z 5.
    for (const Case& c : {Case{0, {-1, 0, 0}}, Case{0.25f, {0, 0, 0}}, Case{0.5f, {0, 0, 1}}, Case{1, {0, 0, 3}},
                          Case{1.5f, {0, 0, 4.5f}}})
        ExpectNear(path.Sample(c.alpha), c.expected, std::to_string(c.alpha).c_str());
    const PointsPath straight = Path({{0, 0, 0}, {1, 0, 0}});
    ExpectNear(straight.Sample(1.5f), {1.5f, 0, 0}, "beyond the end along the last segment");
}

TEST(PointsPath, SegmentsOfNoLengthNeverGiveNaN) {
    // A doubled first point (and a doubled inner one) change nothing, and alpha 0 is the start.
    const PointsPath doubled = Path({{2, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    // The doubled points add no length, so the total is 2 and x runs evenly from 2 to 4. Dividing
    // by the length of an empty segment would give NaN here.
    for (float alpha : {0.0f, 0.5f, 1.0f}) {
        const Vec3 p = doubled.Sample(alpha);
        EXPECT_FALSE(std::isnan(p.x)) << alpha;
        ExpectNear(p, {2 + 2 * alpha, 0, 0}, "doubled points");
    }
    // A path of no length at all: every sample and the look-ahead are its first point.
    const PointsPath still = Path({{5, 0, 1}, {5, 0, 1}});
    ExpectNear(still.Sample(0), {5, 0, 1}, "still at 0");
    ExpectNear(still.Sample(1), {5, 0, 1}, "still at 1");
    const auto look = still.GetLookAtPoint(0);
    ExpectNear(look.point, {5, 0, 1}, "look-ahead of a path of no length");
    EXPECT_TRUE(look.isOverDistance);
    PointsPath near = Path({{5, 0, 1}, {5, 0, 1}});
    // The end counts as passed only when the distance exceeds the length: 0 + 0 is not beyond 0,
    // while the default 0.7 is.
    near.lookAtOffset = 0;
    EXPECT_FALSE(near.GetLookAtPoint(0).isOverDistance) << "no look-ahead reaches no further than the path";
}

TEST(PointsPath, LookAheadStopsAtTheEndAndSaysSo) {
    PointsPath path = Path({{0, 0, 0}, {0, 0, 10}});
    auto early = path.GetLookAtPoint(0.1f);
    ExpectNear(early.point, {0, 0, 1.7f}, "0.7 ahead of 1");
    EXPECT_FALSE(early.isOverDistance);
    // 0.95 of 10 is 9.5, and 0.7 more is 10.2, past the end at 10.
    auto late = path.GetLookAtPoint(0.95f);
    ExpectNear(late.point, {0, 0, 10}, "clamped to the end");
    EXPECT_TRUE(late.isOverDistance);
}

TEST(PointsPath, FewerThanTwoPointsAreAnError) {
    Testing::ExpectLogError guard("at least 2 points need to construct path");
    const PointsPath path = Path({{1, 0, 0}});
    EXPECT_FALSE(path.HasPath());
    EXPECT_EQ(path.TotalDistance(), 0);
    // The count of 0 in the message shows that the lone point was not kept.
    Testing::ExpectLogError sampled("points.Count 0");
    ExpectNear(path.Sample(0.5f), {0, 0, 0}, "empty");
    EXPECT_EQ(sampled.Count(), 1);
    // Its look-ahead is the origin, past its no length, and no error of its own.
    const auto look = path.GetLookAtPoint(0.5f);
    ExpectNear(look.point, {0, 0, 0}, "look-ahead of no path");
    EXPECT_TRUE(look.isOverDistance);
    EXPECT_EQ(sampled.Count(), 1);
}

TEST(Bezier, CurvesMeetTheirEndsAndFlattenWithDoubledInnerPoints) {
    const Vec3 a{0, 0, 0}, b{0, 0, 1}, c{1, 0, 1}, d{1, 0, 0};
    ExpectNear(Bezier::Calculate(a, b, c, d, 0), a, "cubic start");
    ExpectNear(Bezier::Calculate(a, b, c, d, 1), d, "cubic end");
    // At one half the weights are 0.25, 0.5 and 0.25, so x is 0.25 from d and z is 0.5 from b.
    ExpectNear(Bezier::Calculate(a, b, d, 0.5f), {0.25f, 0, 0.5f}, "quadratic middle");
    BezierPath4 curve(a, b, c, d);
    ASSERT_EQ(curve.Points().size(), 20u);
    ExpectNear(curve.Points().front(), a, "first");
    ExpectNear(curve.Points().back(), d, "last");
    ExpectNear(curve.Points()[1], curve.Points()[2], "inner points doubled");
}

struct Curves : Testing::SceneFixture {};

TEST_F(Curves, CornersAreRoundedAndStraightLinesStayStraight) {
    auto& curve = scene.CreateObject("Walker").AddComponent<PathCurve>();
    curve.SetPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    for (const Vec3& p : curve.GetPointsPath().Points()) EXPECT_NEAR(p.z, 0, 1e-5f);
    EXPECT_NEAR(curve.GetPointsPath().TotalDistance(), 2, 1e-4f);

    curve.SetPoints({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    const auto& points = curve.GetPointsPath().Points();
    // Must stop the test on failure, since the indexes below rely on this size.
    ASSERT_EQ(points.size(), 8u) << "the ends and a 6-point arc";
    ExpectNear(points[1], {0.6f, 0, 0}, "the arc starts 0.4 before the corner");
    ExpectNear(points[6], {1, 0, 0.4f}, "and ends 0.4 after it");
    EXPECT_LT(curve.GetPointsPath().TotalDistance(), 2) << "cutting the corner is shorter";
}

// The editor sets how far before a corner the arc starts and how far its handles reach, which
// shapes the arc and so the length of the walk.
TEST_F(Curves, TheArcsStartAndReachAreTheEditors) {
    const auto length = [&](const char* name, float handle) {
        files.Write(std::string(name) + ".yaml", "PathCurve: {curvePointOffset: 0.2, curveHandleOffset: " +
                                                     std::to_string(handle) + ", curveLinesCount: 4}\n");
        SceneObject* made = scene.Instantiate(name);
        EXPECT_NE(made, nullptr);
        // An ASSERT cannot be used in a lambda that returns a value, so failures are recorded by
        // EXPECT and the lambda leaves with 0.
        if (!made) return 0.0f;
        auto& curve = *made->GetComponent<PathCurve>();
        curve.SetPoints({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
        const auto& points = curve.GetPointsPath().Points();
        EXPECT_GE(points.size(), 4u);
        if (points.size() < 4) return 0.0f;
        ExpectNear(points[1], {0.8f, 0, 0}, "the arc starts 0.2 before the corner");
        // Counted from the back, so the check holds however many points the arc has.
        ExpectNear(points[points.size() - 2], {1, 0, 0.2f}, "and ends 0.2 after it");
        return curve.GetPointsPath().TotalDistance();
    };
    // The straight parts are 0.8 each in both walks, so only the arc differs: at least about 0.28
    // as a straight cut, and under 0.4, the way round by the corner.
    const float inside = length("Inside", -0.2f), atCorner = length("AtCorner", 0);
    EXPECT_LT(inside, atCorner) << "handles short of the corner cut it more";
    EXPECT_LT(atCorner, 2);
}

}  // namespace
}  // namespace Zestory::Helpers
