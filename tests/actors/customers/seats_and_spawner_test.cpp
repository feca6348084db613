// Where offline customers sit, and what the spawner draws for random orders.

#include <gtest/gtest.h>

#include "actors/actors_fixture.h"
#include "actors/customers/customer_spawner.h"
#include "actors/customers/seat_providers.h"
#include "kitchen/wares/base_ware.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using namespace Customers::SeatProviders;
using Testing::ActorsLevel;

// Drives the seat providers and the customer spawner on small offline levels. A seat test hands a
// provider a copy of the row's seat pointers, then repeatedly asks for a seat, reports it as used
// and locks it, so that the next request finds it taken; the x coordinates of the chosen cells
// form the order that is compared. A spawner test parses customer entries from text and checks who
// comes out next or what a random line draws. Random sources get fixed seeds, so every run repeats
// the same draws.
struct SeatRow : ActorsLevel {
    explicit SeatRow(int count) : ActorsLevel(GameMode::Offline, count) {}
    Seats All() const { return Seats(devices->Seats().begin(), devices->Seats().end()); }
    void Money(int i) {
        Seat(std::size_t(i)).SetWare(level->GetWareController()->CreateWare(SvConfigCommon::Money, INetEntity::NoUid));
    }
    void Sit(ISeatProvider& provider, std::vector<int>& order) {
        CustomerSeatDevice* seat = provider.GetSeat();
        // A failed assertion leaves only this helper, not the calling test, whose loop goes on;
        // the order then stays too short and its comparison fails as well.
        ASSERT_NE(seat, nullptr);
        provider.SetUsedDevice(*seat);
        order.push_back(seat->GetCell()->coord.x);
        seat->IsLockedForCustomer = true;  // taken
    }
};

TEST(SeatProviders, AscendingTakesTheFirstFreeSeatAndMoneyKeepsASeatTaken) {
    SeatRow row(3);
    AscSeatProvider provider(row.All());
    row.Money(0);
    // No seat is locked yet: the money alone rules out seat 0, and the search moves on to seat 1.
    EXPECT_EQ(provider.GetSeat(), &row.Seat(1));
    row.level->GetNetSync()->DestroyWare(row.Seat(0));
    // The same provider offers seat 0 again once the money is gone, so it reads the seats' present
    // state on each call.
    EXPECT_EQ(provider.GetSeat(), &row.Seat(0));
    row.Seat(0).IsLockedForCustomer = true;
    row.Seat(1).IsLockedForCustomer = true;
    row.Seat(2).IsLockedForCustomer = true;
    // A full row gives null, which callers must check before using the seat.
    EXPECT_EQ(provider.GetSeat(), nullptr);
}

TEST(SeatProviders, DescendingNeverSeatsEarlierWhileALaterSeatIsFree) {
    SeatRow row(3);
    DescSeatProvider provider(row.All());
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) row.Sit(provider, order);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
}

TEST(SeatProviders, RandomShufflesOnceByTheSeed) {
    std::vector<int> first, second;
    // Each pass builds its own row, generator and provider, so equal orders come from the seed and
    // not from shared state.
    for (std::vector<int>* order : {&first, &second}) {
        SeatRow row(6);
        Random random(77);
        RandomSeatProvider provider(row.All(), random);
        for (int i = 0; i < 6; ++i) row.Sit(provider, *order);
    }
    EXPECT_EQ(first, second);
    // Sorting a copy proves that each of the six seats was handed out exactly once.
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // One of the 720 possible orders is the ascending one, so this depends on the seed; a changed
    // shuffle may need another.
    EXPECT_NE(first, sorted);
}

TEST(SeatProviders, FairTakesTurnsBetweenTheSidesThenTheCommonSeats) {
    // Seats 0 and 1 only the player reaches, 2 and 3 only the partner, 4 both.
    SeatRow row(5);
    row.characters->reaches = [](std::uint32_t id, const Cell& cell) {
        return cell.coord.x == 4 || (id == 0 ? cell.coord.x < 2 : cell.coord.x >= 2);
    };
    for (bool playerFirst : {true, false}) {
        std::vector<int> order;
        // Tries seeds until the provider's draw favours the wanted side, so the loop ends only
        // because both outcomes can occur.
        for (std::uint64_t seed = 0;; ++seed) {
            Random random(seed);
            FairSeatProvider provider(row.All(), *row.characters, 0, 1, random);
            if (provider.IsPlayerSeatsPriority() != playerFirst) continue;
            for (int i = 0; i < 5; ++i) row.Sit(provider, order);
            break;
        }
        // With the player first, the turns go 0 (player), 2 (partner), 1, 3, and seat 4, which
        // both reach, comes last.
        EXPECT_EQ(order, playerFirst ? (std::vector<int>{0, 2, 1, 3, 4}) : (std::vector<int>{2, 0, 3, 1, 4}));
        // Both passes share one row, so the locks must be cleared or the second pass would find no
        // seat.
        for (int i = 0; i < 5; ++i) row.Seat(std::size_t(i)).IsLockedForCustomer = false;
    }
}

// Which side goes first is a fair coin's: over a thousand seeds about half give the player's.
TEST(SeatProviders, FairPicksTheFirstSideByAFairCoin) {
    SeatRow row(2);
    int playerFirst = 0;
    for (std::uint64_t seed = 0; seed < 1000; ++seed) {
        Random random(seed);
        playerFirst += FairSeatProvider(row.All(), *row.characters, 0, 1, random).IsPlayerSeatsPriority();
    }
    // A thousand fair flips average 500 with a deviation of about 16, so these bounds lie nearly
    // four deviations away on either side.
    EXPECT_GT(playerFirst, 440);
    EXPECT_LT(playerFirst, 560);
}

TEST(SeatProviders, FairWithoutPartnerFillsThePlayersSeatsFirst) {
    SeatRow row(3);
    // The player reaches seats 0 and 2, and nobody reaches seat 1, which is still filled, but
    // last.
    row.characters->reaches = [](std::uint32_t id, const Cell& cell) { return id == 0 && cell.coord.x != 1; };
    // Several seeds show that without a partner the order does not hang on the random draw.
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        Random random(seed);
        auto provider =
            GetSeatProvider(SvConfigCommon::OrderingFair, row.All(), row.characters.get(), 0, nullptr, random);
        std::vector<int> order;
        for (int i = 0; i < 3; ++i) row.Sit(*provider, order);
        EXPECT_EQ(order, (std::vector<int>{0, 2, 1})) << seed;
        for (int i = 0; i < 3; ++i) row.Seat(std::size_t(i)).IsLockedForCustomer = false;
    }
}

TEST(CustomerSpawner, DrawsRandomLinesFromTheLevelsOwnRecipesOfThatRarity) {
    ActorsLevel l;
    SvConfigGame::LevelConfig config;
    ActorsLevel::Parse(R"(
        Customers { ID: 1 Recipes: [Burger] }
        Customers { ID: 2 Recipes: [BurgerCheese, Hotdog] }
        Customers { ID: 3 Recipes: [ColaRecipe] }
        Customers { ID: 4 RandomRecipes { rarity_type_id: Common } RandomRecipes { rarity_type_id: Rare }
                          RandomRecipes { rarity_type_id: Epic } })",
                       config);
    const auto* recipes = l.world.balance.container.GetConfig<Configs::RecipeConfigEntity>();
    Testing::ExpectLogError unknown("ordered recipe has no configuration");
    Customers::CustomerSpawner spawner(config.customers(), recipes, Random(3));
    // Counted before any customer is requested, so the unknown recipe is reported once, by the
    // constructor.
    EXPECT_EQ(unknown.Count(), 1);
    EXPECT_EQ(spawner.GetLevelCustomer(1).recipes_size(), 1) << "Hotdog is left out";
    // The argument is a position in the list, not an ID: four entries make 0 to 3 valid, and
    // anything outside gives a default customer with id 0.
    for (const std::int32_t outside : {-1, 4}) EXPECT_EQ(spawner.GetLevelCustomer(outside).id(), 0u) << outside;
    std::set<int> common;
    Testing::ExpectLogError empty("no recipe of the random line's rarity");
    for (int draw = 0; draw < 40; ++draw) {
        const SvConfigGame::LevelCustomer drawn = spawner.GetLevelCustomer(3);
        // Three random lines yield two recipes, because the line whose rarity matches nothing in
        // this level is dropped and logged.
        ASSERT_EQ(drawn.recipes_size(), 2);
        common.insert(drawn.recipes(0));
        EXPECT_EQ(drawn.recipes(1), SvConfigCommon::BurgerCheese);
    }
    EXPECT_EQ(common, (std::set<int>{SvConfigCommon::Burger, SvConfigCommon::ColaRecipe}));
    // One error for each of the 40 calls shows that the random lines are drawn afresh every time.
    EXPECT_EQ(empty.Count(), 40);
    EXPECT_EQ(config.customers(3).recipes_size(), 0) << "the entries stay as configured";
}

TEST(CustomerSpawner, KnowsWhichGroupsHaveCustomersLeft) {
    SvConfigGame::LevelConfig config;
    ActorsLevel::Parse("Customers { ID: 1 Group: 1 } Customers { ID: 2 Group: 2 } Customers { ID: 3 Group: 1 }",
                       config);
    // The recipe table may be null here, since no entry has recipes or random lines.
    Customers::CustomerSpawner spawner(config.customers(), nullptr, Random(1));
    EXPECT_EQ(spawner.SpawnNext().id(), 1u);
    EXPECT_FALSE(spawner.IsGroupEmpty(1));
    // ID 3 precedes ID 2 because group 1 is used up before group 2 begins.
    EXPECT_EQ(spawner.SpawnNext().id(), 3u);
    EXPECT_TRUE(spawner.IsGroupEmpty(1));
    EXPECT_TRUE(spawner.HasCustomersToSpawn());
    EXPECT_EQ(spawner.SpawnNext().id(), 2u);
    EXPECT_FALSE(spawner.HasCustomersToSpawn());
    EXPECT_EQ(spawner.SpawnedCustomers(), 3);
}

// The group comes first, however the ids run against it; within a group, the id.
TEST(CustomerSpawner, SpawnsByGroupThenById) {
    SvConfigGame::LevelConfig config;
    ActorsLevel::Parse(R"(Customers { ID: 2 Group: 2 } Customers { ID: 3 Group: 1 } Customers { ID: 1 Group: 3 }
                          Customers { ID: 5 Group: 1 })",
                       config);
    Customers::CustomerSpawner spawner(config.customers(), nullptr, Random(1));
    std::vector<std::uint32_t> ids;
    while (spawner.HasCustomersToSpawn()) ids.push_back(spawner.SpawnNext().id());
    // Group 1 gives 3 and 5, group 2 gives 2 and group 3 gives 1, which matches neither the
    // configured order nor ascending ids.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{3, 5, 2, 1}));
}

}  // namespace
}  // namespace Zestory
