/*
 * Checks how a cook's list of boosters becomes booster objects and what those do to the level. The
 * tests hand entries of id, rank and count to a BoosterLevel, or create a booster directly, and
 * read the effect from the controller's lists, the presenter's spending reports, the ovens'
 * over-times or the customers' extra waiting time. Each case builds its own level, so no effect
 * carries over into the next.
 */
#include "level/boosters/passive_boosters.h"

#include <gtest/gtest.h>

#include "actors/customers/customer.h"
#include "level/boosters/booster_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::BoosterLevel;

constexpr std::uint32_t ExtraMoney = 1, PatientCustomers = 2, NonStick = 3;

// Non-stick surfaces of ranks 0, 1 and 2: over-times of 3 s, 6 s and none.
constexpr const char* NonStickText = R"(
Passive { Items { ID: 3 Grades { Rank: 0 HeaterTimerOverOverride { DurationMs: 3000 } }
                        Grades { Rank: 1 HeaterTimerOverOverride { DurationMs: 6000 } }
                        Grades { Rank: 2 HeaterTimerOverOverride { DurationMs: 0 } }
                        Grades { Rank: 3 CustomerCoinsBonus { Percent: 5 } } } })";

// An oven whose meat burns 5 s after it is cooked and whose sausage never burns.
constexpr const char* TwoProcessOven = R"(DeviceRoleID: Heater
    ProcessesAggregator { DeviceProcessID: TimerProcess
      Processes { Timer: 5000 TimerOver: 5000 InputProducts { ProductID: Meat } }
      Processes { Timer: 3000 InputProducts { ProductID: Sausage } } })";

// Lists the over-times in the order the oven holds its containers. A process without a TimerOver
// counts as 0, so an untouched TwoProcessOven gives {5000, 0}, meat before sausage.
std::vector<std::int64_t> OverTimes(HeaterDevice& oven) {
    std::vector<std::int64_t> times;
    for (auto& [id, containers] : oven.ProcessContainers())
        for (const DeviceProcessContainer& container : containers) times.push_back(container.timerOver.Value());
    return times;
}

TEST(PassiveBoosters, EveryEntryWithACountMakesItsBoosterForItsCook) {
    BoosterLevel l;
    // The count decides only whether the booster exists: 0 makes none, and NonStick's 2 still
    // makes one. The unknown id 7 is logged without stopping the entry after it. The second list
    // belongs to cook 1.
    l.GivePassive({{ExtraMoney, 0, 1}, {PatientCustomers, 0, 0}, {7, 0, 1}, {NonStick, 0, 2}}, {PatientCustomers});
    std::vector<std::uint32_t> mine;
    for (const auto* booster : l.passives->GetPassiveBoosters(0)) mine.push_back(booster->BoosterId);
    EXPECT_EQ(mine, (std::vector<std::uint32_t>{ExtraMoney, NonStick}));
    EXPECT_EQ(l.passives->GetPassiveBoosters(1).size(), 1u);
    EXPECT_TRUE(Testing::LogContains("passive booster id not processed"));

    // The callback gives the balance before spending, and one is taken off it: 1 * 10 - 1 = 9 and
    // 3 * 10 - 1 = 29. Cook 1's booster is not reported.
    l.passives->SendGameStartAnalytic([](std::uint32_t id, std::uint32_t) { return id * 10; });
    ASSERT_EQ(l.presenter.spent.size(), 2u);
    for (const CurrencyReport& each : l.presenter.spent) {
        EXPECT_EQ(each.amount, 1u) << "one of each is spent on the level";
        EXPECT_EQ(each.category, "level");
        EXPECT_EQ(each.levelId, l.level->LevelId());
        EXPECT_EQ(each.activityId, l.level->ActivityId());
        EXPECT_EQ(each.eventId, l.level->EventId());
    }
    EXPECT_EQ(l.presenter.spent[0].currency, "extra_money");
    EXPECT_EQ(l.presenter.spent[0].balance, 9);
    EXPECT_EQ(l.presenter.spent[1].currency, "nonstick_surface");
    EXPECT_EQ(l.presenter.spent[1].balance, 29);
    // Released, the controller holds no booster of either cook.
    l.passives->Release();
    EXPECT_TRUE(l.passives->GetPassiveBoosters(0).empty());
    EXPECT_TRUE(l.passives->GetPassiveBoosters(1).empty());
}

TEST(PassiveBoosters, ANonStickSurfaceOnlyShortensTheOverTimeOfTheCooksOwnHeaters) {
    // The shorter time wins: against the oven's 5000, rank 0's 3000 applies, rank 1's 6000 is
    // ignored and rank 2's 0 replaces it. Rank 3 has no over-time override. The sausage's 0 means
    // it never burns, so no rank may turn it into a limit.
    struct Case {
        std::uint32_t rank;
        std::vector<std::int64_t> mine;
    } cases[] = {{0, {3000, 0}}, {1, {5000, 0}}, {2, {0, 0}}, {3, {5000, 0}}};
    for (const Case& c : cases) {
        BoosterLevel l;
        l.world.balance.Apply(SvConfigCommon::ConfigDataTypeBoosters, NonStickText);
        HeaterDevice& mine = l.Oven({1, 3}, TwoProcessOven);
        HeaterDevice& theirs = l.Oven({4, 3}, TwoProcessOven);
        l.GivePassive({{NonStick, c.rank, 1}});
        EXPECT_EQ(OverTimes(mine), c.mine) << c.rank;
        EXPECT_EQ(OverTimes(theirs), (std::vector<std::int64_t>{5000, 0})) << c.rank;
    }
    // Without cooks there is no cook's side: nothing changes.
    BoosterLevel l;
    l.world.balance.Apply(SvConfigCommon::ConfigDataTypeBoosters, NonStickText);
    HeaterDevice& oven = l.Oven({1, 3}, TwoProcessOven);
    l.level->SetCharacterController(nullptr);
    l.GivePassive({{NonStick, 0, 1}});
    EXPECT_EQ(OverTimes(oven), (std::vector<std::int64_t>{5000, 0}));
}

TEST(PassiveBoostersPatientCustomers, AddGreenZoneTimeOnceToCustomersWhoSitOnTheCooksSide) {
    BoosterLevel l;
    Boosters::AbstractPassiveBooster* booster = nullptr;
    // Applied twice: it still listens once.
    l.Start(R"(
        Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }
        Customers { ID: 2 CustomerTypeID: 1 Recipes: [Burger] })",
            [&l, &booster] {
                l.GivePassive({});
                SvMessages::PassiveBoosterInfo info;
                info.set_id(PatientCustomers);
                info.set_count(1);
                booster = l.passives->CreatePassiveBooster(info, 0);
                booster->Apply();
                booster->Apply();
            });
    // Both customers have to be seated by now for the check to mean anything. A second
    // subscription from the second Apply would give seat 0 its 3000 twice.
    l.RunTo(10'000);
    ASSERT_TRUE(l.OnSeat(0) && l.OnSeat(1));
    EXPECT_EQ(l.OnSeat(0)->AdditionalWaitingTimeInGreenZone, 3000);
    EXPECT_EQ(l.OnSeat(1)->AdditionalWaitingTimeInGreenZone, 0);
    // A customer it still waits for hears it no more once it is released.
    Customer& late = *l.OnSeat(0);
    // Raising CustomerCreated for a customer already seated makes the booster listen to it anew.
    // The ASSERT shows that there is a subscription for Release to remove.
    const std::size_t listeners = late.StateChangedEvent.Count();
    l.level->GetCustomerController()->CustomerCreated.Raise(late);
    ASSERT_EQ(late.StateChangedEvent.Count(), listeners + 1);
    booster->Release();
    EXPECT_EQ(late.StateChangedEvent.Count(), listeners);
}

}  // namespace
}  // namespace Zestory
