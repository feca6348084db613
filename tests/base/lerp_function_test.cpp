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

TEST(LerpFunction, ElasticCurvesHitBothEndsExactly) {
    for (F type : {F::easeInElastic, F::easeOutElastic, F::easeInOutElastic}) {
        EXPECT_EQ(Get(2, 7, 0, type), 2.0f);
        EXPECT_EQ(Get(2, 7, 1, type), 7.0f);
    }
}

TEST(LerpFunction, EveryCurveRunsFromStartToEndOrCloseToIt) {
    for (int t = 0; t <= 33; ++t) {
        const F type = F(t);
        if (type == F::punch || type == F::clerp) continue;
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
        EXPECT_LE(LerpFunction::easeOutBack(0, 1, v, 0), 1.0f);
    }
    EXPECT_GT(LerpFunction::easeOutBack(0, 1, 0.8f, 10), LerpFunction::easeOutBack(0, 1, 0.8f));
}

}  // namespace
}  // namespace Zestory
