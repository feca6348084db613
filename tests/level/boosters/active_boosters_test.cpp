#include "level/boosters/active_boosters.h"

#include <gtest/gtest.h>

#include "actors/customers/customer.h"
#include "kitchen/devices/heater_device.h"
#include "kitchen/products/base_product.h"
#include "level/boosters/booster_fixture.h"
#include "level/stats/level_stats.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Boosters::ActiveBooster;
using Testing::BoosterLevel;

constexpr std::uint32_t Money = 1, FastCooking = 2;
constexpr auto Ready = SvMessages::BoosterPowerStateReady;
constexpr auto Filling = SvMessages::BoosterPowerStateFilling;

constexpr const char* ThreeGuests = R"(
    Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }
    Customers { ID: 2 CustomerTypeID: 1 Recipes: [Burger] }
    Customers { ID: 3 CustomerTypeID: 1 Recipes: [Burger] })";

TEST(ActiveBoosters, FiringSpendsAUseAndEveryBoosterOfTheCookWaitsForThePowerToRefill) {
    BoosterLevel l;
    l.Give({{Money, 2}, {FastCooking, 0}});
    EXPECT_EQ(l.boosters->GetActiveBoostersState(0), Ready);
    EXPECT_EQ(l.boosters->GetActiveBoostersState(1), Ready);  // no boosters, but a power
    l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");

    // The HUD redraws the cook's boosters as the booster's action and the refill start, and as
    // each ends.
    std::vector<std::int64_t> redrawn;
    l.presenter.boosters = [&](std::uint32_t cook, std::int64_t time) {
        if (cook == 0) redrawn.push_back(time);
    };
    const std::int64_t firedAt = l.level->Time();
    l.boosters->ActivateBooster(Money, 0);
    EXPECT_EQ(redrawn, (std::vector<std::int64_t>{firedAt, firedAt}));
    EXPECT_EQ(l.Booster(Money).RemainingUsageCount, 1u);
    EXPECT_TRUE(l.Booster(Money).IsActive);
    EXPECT_EQ(l.Booster(Money).State, ActiveBooster::VisualState::Cooldown);
    EXPECT_EQ(l.Booster(FastCooking).State, ActiveBooster::VisualState::Cooldown);
    EXPECT_EQ(l.boosters->GetActiveBoostersState(0), Filling);
    EXPECT_EQ(l.boosters->GetCurrentReleasingBooster(0), &l.Booster(Money));
    EXPECT_EQ(l.boosters->GetCurrentReleasingBooster(1), nullptr) << "another cook's booster";
    EXPECT_EQ(l.boosters->GetIncreaseTimer(0).endTime - l.level->Time(), 25'000);
    EXPECT_EQ(l.boosters->GetReleaseTimer(0).endTime - l.level->Time(), 10'000);

    l.RunTo(10'000);
    EXPECT_EQ(redrawn.size(), 3u);
    EXPECT_FALSE(l.Booster(Money).IsActive);
    EXPECT_EQ(l.boosters->GetCurrentReleasingBooster(0), nullptr);
    EXPECT_EQ(l.boosters->GetActiveBoostersState(0), Filling);
    l.RunTo(25'000);
    EXPECT_EQ(redrawn.size(), 4u);
    l.presenter.boosters = nullptr;
    EXPECT_EQ(l.boosters->GetActiveBoostersState(0), Ready);
    EXPECT_EQ(l.Booster(FastCooking).State, ActiveBooster::VisualState::Ready);

    // No use left: nothing acts, but the power refills all the same.
    l.boosters->ActivateBooster(FastCooking, 0);
    EXPECT_FALSE(l.Booster(FastCooking).IsActive);
    EXPECT_EQ(l.boosters->GetActiveBoostersState(0), Filling);
    EXPECT_TRUE(l.boosters->GetReleaseTimer(0).endTime > 0);
}

TEST(ActiveBoosters, ABoosterThatTheCookLacksOrTheBalanceDoesNotHoldIsSkipped) {
    BoosterLevel l;
    l.Give({{7, 3}, {Money, 1}});
    ASSERT_EQ(l.boosters->GetActiveBoosters(0).size(), 1u);
    l.boosters->ActivateBooster(FastCooking, 0);
    EXPECT_EQ(l.boosters->GetActiveBoostersState(0), Ready);
    EXPECT_FALSE(l.boosters->IsEffectiveBoosterActivation(FastCooking, 0));
    EXPECT_TRUE(Testing::LogContains("booster id not processed"));
    EXPECT_TRUE(Testing::LogContains("booster not found for Activate"));
}

// A booster of the balance whose grade has no effect of a known kind, nor any time to act, is
// still kept, so that its uses count, and is told of; firing it refills the power and releases
// nothing.
TEST(ActiveBoosters, ABoosterWithAnEffectOfNoKnownKindIsKeptAndToldOf) {
    BoosterLevel l;
    l.world.balance.Apply(SvConfigCommon::ConfigDataTypeBoosters,
                          "Active { CooldownDurationMs: 25000 Items { ID: 9 Grades { Rank: 0 } } }");
    l.Give({{9, 2}});
    ASSERT_EQ(l.boosters->GetActiveBoosters(0).size(), 1u);
    EXPECT_EQ(l.boosters->GetActiveBoosters(0).front()->RemainingUsageCount, 2u);
    EXPECT_TRUE(Testing::LogContains("booster id not processed"));
    // It acts for no time: firing it starts the refill and no release.
    l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");
    l.boosters->ActivateBooster(9, 0);
    EXPECT_EQ(l.boosters->GetActiveBoosters(0).front()->RemainingUsageCount, 1u);
    EXPECT_EQ(l.boosters->GetIncreaseTimer(0).endTime - l.level->Time(), 25'000);
    EXPECT_TRUE(l.boosters->GetReleaseTimer(0).IsZero());
}

TEST(ActiveBoosters, TheMoneyMultiplierMakesCustomersLoyalOnlyOnTheCooksSeatsAndOnlyWhileItActs) {
    BoosterLevel l;
    l.Give({{Money, 2}});
    // Fired before anyone sits: the seats make their newcomers loyal for 10 s.
    l.Start(ThreeGuests, [&l] { l.boosters->ActivateBooster(Money, 0); });
    l.RunTo(500);
    ASSERT_TRUE(l.OnSeat(0) && l.OnSeat(1));
    EXPECT_TRUE(l.OnSeat(0)->IsLoyal);
    EXPECT_FALSE(l.OnSeat(1)->IsLoyal);
    EXPECT_FALSE(l.boosters->IsEffectiveBoosterActivation(Money, 0));

    // Once it has ended, the next customer on the same seat is not loyal.
    l.RunTo(11'000);
    l.OnSeat(0)->GiveRecipe(SvConfigCommon::Burger, 10);
    l.RunTo(15'000);
    ASSERT_NE(l.OnSeat(0), nullptr);
    EXPECT_EQ(l.OnSeat(0)->LevelCustomerId, 3u);
    EXPECT_FALSE(l.OnSeat(0)->IsLoyal);
}

// Lockable seats too.
TEST(ActiveBoosters, TogetherTheMoneyMultiplierReachesEverySeatAtOnce) {
    BoosterLevel l(false);
    l.AddSeat(2, SvConfigCommon::CustomerSeatLockable);
    l.Give({{Money, 1}});
    l.Start(ThreeGuests);
    l.RunTo(500);
    ASSERT_TRUE(l.OnSeat(0) && l.OnSeat(1) && l.OnSeat(2));
    EXPECT_TRUE(l.boosters->IsEffectiveBoosterActivation(Money, 0));
    l.boosters->ActivateBooster(Money, 0);
    for (std::size_t seat : {0u, 1u, 2u}) EXPECT_TRUE(l.OnSeat(seat)->IsLoyal) << seat;
}

TEST(ActiveBoosters, FastCookingCutsTheLongCookingOfTheCooksOwnDevicesAndSpeedsThemUpWhileItActs) {
    BoosterLevel l;
    l.Give({{FastCooking, 1}});
    HeaterDevice& mine = l.Oven({1, 3});
    HeaterDevice& almostDone = l.Oven({2, 3});
    HeaterDevice& theirs = l.Oven({4, 3});
    l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");
    BaseProduct& soon = l.Cook(almostDone);
    l.RunTo(4'500);
    BaseProduct& meat = l.Cook(mine);
    BaseProduct& other = l.Cook(theirs);
    const std::int64_t now = l.level->Time();
    EXPECT_TRUE(l.boosters->GetActiveBoosters(0).front()->IsAvailable());

    l.boosters->ActivateBooster(FastCooking, 0);
    EXPECT_EQ(l.CookingEnd(meat), now + 1'000);
    EXPECT_EQ(l.CookingEnd(soon), now + 500);  // had less than the cut left
    EXPECT_EQ(l.CookingEnd(other), now + 5'000);
    const auto processTime = [](HeaterDevice& oven) {
        return oven.ProcessContainers().begin()->second.front().timer.Value();
    };
    EXPECT_EQ(processTime(mine), 1'000);
    EXPECT_EQ(processTime(theirs), 5'000);
    l.RunTo(4'500 + 8'000);
    EXPECT_EQ(processTime(mine), 5'000);
}

// A single cooking of the cook's is cut as well, with no other device of the cook's about.
TEST(ActiveBoosters, FastCookingCutsALoneLongCooking) {
    BoosterLevel l;
    l.Give({{FastCooking, 1}});
    HeaterDevice& mine = l.Oven({1, 3});
    l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");
    l.RunTo(4'500);
    BaseProduct& meat = l.Cook(mine);
    const std::int64_t now = l.level->Time();
    l.boosters->ActivateBooster(FastCooking, 0);
    EXPECT_EQ(l.CookingEnd(meat), now + 1'000);
}

TEST(ActiveBoosters, TheServersStatusSetsPowerUsesTimersAndTheReleasingBooster) {
    BoosterLevel l;
    l.Give({{Money, 3}, {FastCooking, 2}});
    l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");
    const std::int64_t now = l.level->Time();
    google::protobuf::RepeatedPtrField<SvMessages::CharacterStatus> statuses;
    auto& status = *statuses.Add();
    status.set_characterid(0);
    auto& info = *status.mutable_activeboosters();
    info.set_powerstate(Ready);
    auto& count = *info.add_boosters();
    count.set_id(FastCooking);
    count.set_count(1);
    info.mutable_cooldowntimer()->set_type(SvMessages::TimerTypeBoosterPowerIncrease);
    info.mutable_cooldowntimer()->set_entityid(0);
    info.mutable_cooldowntimer()->set_starttime(now);
    info.mutable_cooldowntimer()->set_endtime(now + 4'000);

    // The same power: only the counts and the reported timers change.
    l.boosters->UpdateStatus(statuses);
    EXPECT_EQ(l.Booster(FastCooking).RemainingUsageCount, 1u);
    EXPECT_EQ(l.Booster(Money).RemainingUsageCount, 3u);
    EXPECT_EQ(l.boosters->GetIncreaseTimer(0).endTime, now + 4'000);

    // Another power with an activated booster: the local timers stop, that booster releases.
    info.set_powerstate(Filling);
    info.clear_cooldowntimer();
    info.mutable_activated()->set_id(FastCooking);
    // With the end of its action as the server times it.
    auto& release = *info.mutable_activated()->mutable_timer();
    release.set_type(SvMessages::TimerTypeBoosterRelease);
    release.set_entityid(0);
    release.set_starttime(now);
    release.set_endtime(now + 6'000);
    l.boosters->UpdateStatus(statuses);
    EXPECT_EQ(l.boosters->GetIncreaseTimer(0).endTime, 0);
    EXPECT_EQ(l.boosters->GetReleaseTimer(0).endTime, now + 6'000);
    EXPECT_TRUE(l.Booster(FastCooking).IsActive);
    EXPECT_FALSE(l.Booster(Money).IsActive) << "only the reported booster releases";
    EXPECT_EQ(l.Booster(Money).State, ActiveBooster::VisualState::Cooldown);

    // Back to ready with the same booster still reported: it keeps releasing.
    info.set_powerstate(Ready);
    l.boosters->UpdateStatus(statuses);
    EXPECT_TRUE(l.Booster(FastCooking).IsActive);

    Testing::ExpectLogError stranger("booster status of a character without boosters");
    status.set_characterid(9);
    l.boosters->UpdateStatus(statuses);
    EXPECT_EQ(stranger.Count(), 1);
}

// A booster fired here that the server's status, of another power, does not report: its action's
// timer and the refill's stop, and it acts no more.
TEST(ActiveBoosters, AServersStatusOfAnotherPowerEndsAnActionItDoesNotReport) {
    BoosterLevel l;
    l.Give({{Money, 3}});
    l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");
    l.boosters->ActivateBooster(Money, 0);
    ASSERT_FALSE(l.boosters->GetReleaseTimer(0).IsZero());
    ASSERT_TRUE(l.Booster(Money).IsActive);
    google::protobuf::RepeatedPtrField<SvMessages::CharacterStatus> statuses;
    auto& status = *statuses.Add();
    status.set_characterid(0);
    status.mutable_activeboosters()->set_powerstate(Ready);
    l.boosters->UpdateStatus(statuses);
    EXPECT_TRUE(l.boosters->GetReleaseTimer(0).IsZero());
    EXPECT_TRUE(l.boosters->GetIncreaseTimer(0).IsZero());
    EXPECT_FALSE(l.Booster(Money).IsActive);
    EXPECT_EQ(l.boosters->GetActiveBoostersState(0), Ready);
}

// A server's status that names another booster as acting ends the one acting here and starts it.
TEST(ActiveBoosters, AServersStatusNamingAnotherActingBoosterSwitchesToIt) {
    BoosterLevel l;
    l.Give({{Money, 3}, {FastCooking, 3}});
    l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");
    l.boosters->ActivateBooster(Money, 0);
    ASSERT_TRUE(l.Booster(Money).IsActive);
    google::protobuf::RepeatedPtrField<SvMessages::CharacterStatus> statuses;
    auto& status = *statuses.Add();
    status.set_characterid(0);
    status.mutable_activeboosters()->set_powerstate(Ready);
    status.mutable_activeboosters()->mutable_activated()->set_id(FastCooking);
    l.boosters->UpdateStatus(statuses);
    EXPECT_FALSE(l.Booster(Money).IsActive);
    EXPECT_TRUE(l.Booster(FastCooking).IsActive);
    EXPECT_EQ(l.boosters->GetCurrentReleasingBooster(0), &l.Booster(FastCooking));
}

TEST(ActiveBoosters, TheMatchsActivationsCountAndApplyTheOtherCooksInstantEffect) {
    BoosterLevel l(false);
    SvMessages::GamePlayer players[2];
    players[0].set_characterid(0);
    players[1].set_characterid(1);
    auto& mine = *players[0].mutable_boosters()->add_active();
    mine.set_id(FastCooking);
    mine.set_count(2);
    auto& theirs = *players[1].mutable_boosters()->add_active();
    theirs.set_id(Money);
    theirs.set_count(1);
    l.boosters->Init(*l.world.balance.container.GetConfig<Configs::BoostersConfigEntity>(), players);
    l.Start(ThreeGuests);
    l.RunTo(500);

    SvMessages::ActivatedBooster activated;
    activated.set_characterid(1);
    activated.set_boosterid(Money);
    l.boosters->ApplyActivatedBooster(activated);
    EXPECT_TRUE(l.OnSeat(0)->IsLoyal);
    EXPECT_TRUE(l.OnSeat(1)->IsLoyal);
    EXPECT_EQ(l.level->stats->GetWalletValue(1, CharacterWalletField::ChefsComplementBooster), 1u);
    // The local player's firing is reported once the next status has given its uses left.
    activated.set_characterid(0);
    activated.set_boosterid(FastCooking);
    l.boosters->ApplyActivatedBooster(activated);
    EXPECT_EQ(l.level->stats->GetWalletValue(0, CharacterWalletField::SpeedCookingBooster), 1u);
    EXPECT_TRUE(l.presenter.spent.empty());
    google::protobuf::RepeatedPtrField<SvMessages::CharacterStatus> statuses;
    auto& status = *statuses.Add();
    status.set_characterid(0);
    auto& count = *status.mutable_activeboosters()->add_boosters();
    count.set_id(FastCooking);
    count.set_count(1);
    l.boosters->UpdateStatus(statuses);
    l.boosters->UpdateStatus(statuses);
    ASSERT_EQ(l.presenter.spent.size(), 1u);
    const CurrencyReport& report = l.presenter.spent[0];
    EXPECT_EQ(report.currency, "speed_cooking");
    EXPECT_EQ(report.category, "level");
    EXPECT_EQ(report.amount, 1u);
    EXPECT_EQ(report.balance, 1);
    EXPECT_EQ(std::tuple(report.eventId, report.activityId, report.levelId), std::tuple(1u, 3u, l.level->LevelId()));
}

}  // namespace
}  // namespace Zestory
