#include "level/timers/timer_logics.h"

#include <gtest/gtest.h>

#include "kitchen/products/product_controller.h"
#include "level/game_level.h"
#include "level/level_fixture.h"
#include "level/offline/offline_level_builder.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Timers::TimerType;

struct Built {
    Testing::LevelWorld world;
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = nullptr;
    Built() { level = Testing::BuildLevelOne(world.context, builder); }
};

TEST(TimerLogics, TheEndOfCookingAndOverCookingFillsTheProductsProgress) {
    Built b;
    BaseProduct* product = b.level->GetProductController()->CreateProduct(SvConfigCommon::Meat, 0, -1);
    ASSERT_NE(product, nullptr);
    product->SetProgressDebug(5);
    Timers::TimersBucket& bucket = b.level->GetTimersBucket();
    const std::int64_t t = bucket.CurrentTime;
    bucket.Add(product->Uid(), TimerType::ProductProgressNormal, t, t + 100, 0);
    bucket.Update(t + 100);
    EXPECT_EQ(product->Progress(), 1.0f);
    EXPECT_EQ(product->ProgressDebug(), 0);
    bucket.Add(product->Uid(), TimerType::ProductProgressOver, t, t + 200, 0);
    bucket.Update(t + 200);
    EXPECT_EQ(product->OverCookProgress(), 1.0f);
}

TEST(TimerLogics, ATimerOfAnUnknownEntityDoesNothing) {
    Built b;
    Timers::TimersBucket& bucket = b.level->GetTimersBucket();
    const std::int64_t t = bucket.CurrentTime;
    for (TimerType type : Timers::AllTimerTypes) {
        if (type == TimerType::Unknown) continue;
        bucket.Add(9'999, type, t, t + 10, 0);
    }
    bucket.Update(t + 10);
    EXPECT_TRUE(bucket.Timers().empty());
}

}  // namespace
}  // namespace Zestory
