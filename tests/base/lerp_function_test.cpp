/*
 * Checks the easing curves, reached mostly through Get, which takes a start, an end, a progress
 * and a curve type. Special inputs come first, then a table that pins each curve at three inner
 * points, then the behaviour at both ends and the overshoot of the back curves. The tolerance
 * changes with the claim: exact where a curve must land on its end, 0.001 where a small remainder
 * is accepted, and 2e-5 against the rounded table. Types are also made from plain integers, so
 * these tests rely on the curves being numbered 0 to 33 without gaps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/lerp_function.h"

namespace Zestory {
namespace {

using LerpFunction::Get;
using F = FunctionType;

TEST(LerpFunction, EdgeValuesOfTheCurves) {
    struct Case {
        float got, want;
        const char* what;
    };
    // The expo remainder is 2 to the power -10, or 0.0009765625. clerp works in degrees and takes
    // the shorter way round without wrapping its result: from 350 to 10 is 20 forward, so halfway
    // is 360, not 0. A gap of exactly 180 is not turned round.
    const Case cases[] = {
        {Get(0, 1, 1.5f, F::easeInQuad), 1, "progress clamped above"},
        {Get(0, 1, -0.2f, F::easeOutCubic), 0, "progress clamped below"},
        {Get(0, 1, 0, F::easeInExpo), 0.0009765625f, "expo misses 0"},
        {Get(0, 1, 1, F::easeOutExpo), 1 - 0.0009765625f, "expo misses 1"},
        {Get(0, 1, 0.5f, F::punch), float(std::pow(2.0, -5.0) * std::sin(3.1415927f / 0.3f)), "punch"},
        {Get(5, 1, 0, F::punch), 0, "punch at 0"},
        {Get(5, 1, 1, F::punch), 0, "punch at 1"},
        {LerpFunction::clerp(350, 10, 0.5f), 360, "clerp forward over 360"},
        {LerpFunction::clerp(10, 350, 0.5f), 0, "clerp backward over 0"},
        {LerpFunction::clerp(0, 180, 0.5f), 90, "clerp half a turn forward goes the direct way"},
        {LerpFunction::clerp(180, 0, 0.5f), 90, "clerp half a turn back goes the direct way"},
        {Get(0, 1, 0.3f, F(34)), 0, "type past the end"},
        {Get(0, 1, 0.3f, F(-1)), 0, "negative type"},
        {Get(2, 4, 0.5f, F::linear), 3, "linear"},
        {Get(0, 1, 1, F::easeOutBounce), 1, "bounce lands"},
        {Get(0, 1, 0.5f, F::easeInOutQuad), 0.5f, "in-out symmetric"},
        {Get(0, 10, 0.5f, F::easeInQuad), 2.5f, "quad"},
        {Get(0, 1, 0.25f, F::easeInOutElastic), -0.0078125065f, "elastic in-out, first half"},
        {Get(0, 1, 0.75f, F::easeInOutElastic), 1.0078125f, "elastic in-out, second half"},
    };
    for (auto& c : cases) EXPECT_FLOAT_EQ(c.got, c.want) << c.what;
}

// Each curve between 2 and 7 inside its range, on both halves of the in-out curves and in three
// parts of the bounce: the published formulas evaluated in double precision.
TEST(LerpFunction, EveryCurveFollowsItsFormulaInside) {
    struct Case {
        F type;
        float at30, at80, at95;
    };
    // Example: easeInQuad at 0.3 is 2 + 5 * 0.09 = 2.45. clerp matches linear because a gap of 5
    // is under half a turn. punch ignores the start and swings around 0 with the end value as its
    // size, which is why its row lies outside 2 to 7.
    const Case cases[] = {
        {F::linear, 3.50000, 6.00000, 6.75000},          {F::clerp, 3.50000, 6.00000, 6.75000},
        {F::spring, 5.80710, 6.86179, 7.03975},          {F::easeInQuad, 2.45000, 5.20000, 6.51250},
        {F::easeOutQuad, 4.55000, 6.80000, 6.98750},     {F::easeInOutQuad, 2.90000, 6.60000, 6.97500},
        {F::easeInCubic, 2.13500, 4.56000, 6.28688},     {F::easeOutCubic, 5.28500, 6.96000, 6.99937},
        {F::easeInOutCubic, 2.54000, 6.84000, 6.99750},  {F::easeInQuart, 2.04050, 4.04800, 6.07253},
        {F::easeOutQuart, 5.79950, 6.99200, 6.99997},    {F::easeInOutQuart, 2.32400, 6.93600, 6.99975},
        {F::easeInQuint, 2.01215, 3.63840, 5.86890},     {F::easeOutQuint, 6.15965, 6.99840, 7.00000},
        {F::easeInOutQuint, 2.19440, 6.97440, 6.99998},  {F::easeInSine, 2.54497, 5.45491, 6.60771},
        {F::easeOutSine, 4.26995, 6.75528, 6.98459},     {F::easeInOutSine, 3.03054, 6.52254, 6.96922},
        {F::easeInExpo, 2.03906, 3.25000, 5.53553},      {F::easeOutExpo, 6.37500, 6.98047, 6.99310},
        {F::easeInOutExpo, 2.15625, 6.96094, 6.99512},   {F::easeInCirc, 2.23030, 4.00000, 5.43875},
        {F::easeOutCirc, 5.57071, 6.89898, 6.99375},     {F::easeInOutCirc, 2.50000, 6.79129, 6.98747},
        {F::easeInBounce, 2.34687, 5.48750, 6.90547},    {F::easeOutBounce, 5.40313, 6.70000, 6.92266},
        {F::easeInOutBounce, 2.22500, 6.43125, 6.97031}, {F::easeInBack, 1.59900, 3.47099, 5.90296},
        {F::easeOutBack, 6.53566, 7.23225, 7.01958},     {F::easeInOutBack, 1.60583, 7.46278, 7.05588},
        {F::punch, 0.00000, -0.02368, 0.00837},          {F::easeInElastic, 1.98047, 1.37500, 3.76777},
        {F::easeOutElastic, 6.37500, 7.00977, 6.99655},  {F::easeInOutElastic, 1.92188, 6.96094, 6.99512},
    };
    for (const Case& c : cases) {
        const int type = int(c.type);
        // The table is rounded to five decimals, which alone can be off by 5e-6; the rest of the
        // tolerance leaves room for float arithmetic.
        EXPECT_NEAR(Get(2, 7, 0.3f, c.type), c.at30, 2e-5) << type;
        EXPECT_NEAR(Get(2, 7, 0.8f, c.type), c.at80, 2e-5) << type;
        EXPECT_NEAR(Get(2, 7, 0.95f, c.type), c.at95, 2e-5) << type;
    }
    // The two in-out curves that pick their half apart from their formula, just before the middle.
    EXPECT_NEAR(Get(2, 7, 0.45f, F::easeInOutExpo), 3.25000, 2e-5);
    // The value lies below the start of 2 because the elastic curve swings past its ends: here it
    // is an eighth of the range under it, 2 - 0.625.
    EXPECT_NEAR(Get(2, 7, 0.45f, F::easeInOutElastic), 1.37500, 2e-5);
}

TEST(LerpFunction, ElasticCurvesHitBothEndsExactly) {
    for (F type : {F::easeInElastic, F::easeOutElastic, F::easeInOutElastic}) {
        // Equality is exact on purpose. The decaying sine alone would still be about 0.0024 away
        // from the end on this range, so the curves have to return their ends directly.
        EXPECT_EQ(Get(2, 7, 0, type), 2.0f);
        EXPECT_EQ(Get(2, 7, 1, type), 7.0f);
    }
}

TEST(LerpFunction, EveryCurveRunsFromStartToEndOrCloseToIt) {
    for (int t = 0; t <= 33; ++t) {
        const F type = F(t);
        // punch comes back to 0 at progress 1 and would fail the end check; clerp is an angle
        // blend with cases of its own above.
        if (type == F::punch || type == F::clerp) continue;
        // 0.001 is just wide enough for the expo curves, which miss by about 0.00098.
        EXPECT_NEAR(Get(0, 1, 0, type), 0, 0.001) << t;
        EXPECT_NEAR(Get(0, 1, 1, type), 1, 0.001) << t;
    }
    EXPECT_GT(Get(0, 1, 0.8f, F::easeOutBack), 1.0f);
    EXPECT_EQ(LerpFunction::easeOutBackCustom(0, 1, 0.8f), LerpFunction::easeOutBack(0, 1, 0.8f));
    // The default overshoot given by hand is the same curve; 0 overshoots nothing.
    for (float v : {0.2f, 0.5f, 0.8f}) {
        EXPECT_FLOAT_EQ(LerpFunction::easeOutBack(0, 1, v, 1.70158f), LerpFunction::easeOutBack(0, 1, v));
        EXPECT_FLOAT_EQ(LerpFunction::easeInBack(0, 1, v, 1.70158f), LerpFunction::easeInBack(0, 1, v));
        EXPECT_FLOAT_EQ(LerpFunction::easeInOutBack(0, 1, v, 1.70158f), LerpFunction::easeInOutBack(0, 1, v));
        // With no overshoot the curve is 1 + (v - 1) cubed: 0.992 at 0.8, so it nears 1 from
        // below.
        EXPECT_LE(LerpFunction::easeOutBack(0, 1, v, 0), 1.0f);
    }
    // At 0.8 an overshoot of 10 gives about 1.312, against about 1.046 for the default.
    EXPECT_GT(LerpFunction::easeOutBack(0, 1, 0.8f, 10), LerpFunction::easeOutBack(0, 1, 0.8f));
}

}  // namespace
}  // namespace Zestory
