// A match room's kitchen by itself, on the stepped clock: the teleports of a level that has them,
// and inputs of any shape, which never break the rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "base/loop.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/mix/mix_controller.h"
#include "kitchen/products/base_product.h"
#include "level/boosters/passive_boosters.h"
#include "level/game_level.h"
#include "level/grid/grid.h"
#include "level/stats/level_stats.h"
#include "server/balance.h"
#include "server/match/match_room.h"
#include "server/match/match_server.h"
#include "server/match/room_level.h"
#include "support/log_guard.h"
#include "support/source_tree.h"
#include "tests/server/server_fixture.h"

namespace Zestory::Server {
namespace {

const SvMessages::KeeperContent* NetworkKeeper(const SvMessages::StateData& state, std::int32_t keeper) {
    for (const auto& entry : state.keepers())
        if (entry.keeperentityid() == keeper) return &entry;
    return nullptr;
}

constexpr std::uint32_t DuelActivity = 22;  // the burger duel: teleports at 60 and 140 coins
constexpr std::uint32_t DuelLevel = 20101;
constexpr std::uint32_t FastCooking = 2;  // an active booster

struct Reports final : IRoomLevelEvents {
    void InputStarted(const SvMessages::InputACK& ack) override { acks.push_back(ack); }
    void InputFinished(const SvMessages::InputFIN& fin) override { fins.push_back(fin); }
    void CustomersChanged() override { ++snapshots; }
    void Teleported(const SvMessages::TeleportEvent& event) override { teleports.push_back(event); }
    std::vector<SvMessages::InputACK> acks;
    std::vector<SvMessages::InputFIN> fins;
    std::vector<SvMessages::TeleportEvent> teleports;
    int snapshots = 0;
};

struct SentMessages final : IRoomSender {
    void SendTo(std::uint64_t link, const SvMessages::GameMessage& message) override {
        sent.emplace_back(link, message);
    }
    void SendError(std::uint64_t, const events::ArenaError&) override {}
    void Pay(const MatchPayment& payment) override { payments.push_back(payment); }
    std::vector<std::pair<std::uint64_t, SvMessages::GameMessage>> sent;
    std::vector<MatchPayment> payments;
};

class RoomLevelTest : public ::testing::Test {
protected:
    RoomLevelTest() {
        const auto& configs = balance.Configs();
        EXPECT_TRUE(mix.Init(*configs.GetConfig<Configs::MixGraphsConfigEntity>(),
                             *configs.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                             *configs.GetConfig<Configs::RecipeConfigEntity>(),
                             *configs.GetConfig<Configs::DeviceConfigEntity>()));
        Build(DuelActivity, DuelLevel);
    }
    // `fastCooking`: the uses of the fast-cooking booster that ann brings; `passive`: the passive
    // boosters she brings.
    void Build(std::uint32_t activityId, std::uint32_t levelId, std::uint32_t fastCooking = 0,
               const std::vector<SvMessages::PassiveBoosterInfo>& passive = {}) {
        if (kitchen) {
            kitchen->Release();
            loop.DestroyLater(std::move(kitchen));
            loop.Step();
        }
        MatchSide ann;
        ann.userId = "ann";
        ann.skinId = 1;
        if (fastCooking > 0) {
            auto& booster = *ann.boosters.add_active();
            booster.set_id(FastCooking);
            booster.set_count(fastCooking);
        }
        for (const auto& booster : passive) *ann.boosters.add_passive() = booster;
        const auto room = DescribeMatchRoom(balance.Configs(), activityId, levelId, ann, nullptr);
        ASSERT_TRUE(room) << levelId;
        kitchen = RoomLevel::Build(rules, *room, 7, reports);
        ASSERT_TRUE(kitchen) << levelId;
        kitchen->Start(clock.WallMillis());
    }
    ~RoomLevelTest() override {
        if (!kitchen) return;
        kitchen->Release();
        loop.DestroyLater(std::move(kitchen));
        loop.Step();
    }

    void Run(std::int64_t ms) {
        for (std::int64_t passed = 0; passed < ms; passed += 10) {
            clock.AdvanceMillis(10);
            loop.BeginFrame();
            loop.RunPosted();
            kitchen->Update();
            loop.EndFrame();
        }
    }
    Coord CellOf(std::uint32_t character) {
        return kitchen->Level().GetCharacterController()->GetCharacter(character)->PathFollower().GetCell()->coord;
    }
    void Earn(std::uint32_t character, std::uint32_t coins) {
        kitchen->Level().stats->AddWalletValue(character, CharacterWalletField::Cheque, coins);
    }

    // A duel "duel" in a match room: ann on link 11 and bob on link 12, both logged in and ready,
    // played to a tenth of a second after its start.
    std::unique_ptr<MatchRoom> StartDuel(IRoomSender& sender) {
        MatchSide ann, bob;
        ann.userId = "ann";
        bob.userId = "bob";
        ann.skinId = bob.skinId = 1;
        const auto room = DescribeMatchRoom(balance.Configs(), DuelActivity, DuelLevel, ann, &bob);
        EXPECT_TRUE(room);
        if (!room) return nullptr;
        const std::vector<std::uint8_t> secret{7, 7};
        std::vector<MatchRoom::Seat> seats(2);
        seats[0].characterId = MatchRoom::FirstCharacterId;
        seats[0].userId = "ann";
        seats[1].characterId = MatchRoom::SecondCharacterId;
        seats[1].userId = "bob";
        for (auto& seat : seats) seat.secret = secret;
        auto match = std::make_unique<MatchRoom>("duel", *room, seats, rules, 7, clock.WallMillis(), sender);
        SvMessages::GameMessage ready;
        ready.set_type(SvMessages::GameMessageTypeGameReady);
        for (const auto& [link, user] : {std::pair{11u, "ann"}, {12u, "bob"}}) {
            EXPECT_TRUE(match->Login(link, user, secret, "127.0.0.1", clock.WallMillis()));
            match->Receive(link, ready, clock.WallMillis());
        }
        EXPECT_TRUE(match->IsStarted());
        if (match->StartTime()) PlayMatch(*match, *match->StartTime() - clock.WallMillis() + 100);
        return match;
    }

    void PlayMatch(MatchRoom& match, std::int64_t ms) {
        for (std::int64_t passed = 0; passed < ms; passed += 10) {
            clock.AdvanceMillis(10);
            loop.BeginFrame();
            loop.RunPosted();
            match.Tick(clock.WallMillis());
            loop.EndFrame();
        }
    }

    SteppedClock clock;
    Balance balance{Testing::SourceTree() / "content" / "balance"};
    MixController mix;
    Loop loop{clock, 1};
    OfflineLevelClock levelClock{clock};
    RoomRules rules{balance.Configs(), mix, loop, levelClock};
    Reports reports;
    std::unique_ptr<RoomLevel> kitchen;
};

// Each player's ingredients are priced by the grades of that player's own kitchen.
TEST(MatchRoomDescription, EachCooksIngredientsCostWhatItsOwnKitchensGradesSay) {
    const Balance balance(Testing::SourceTree() / "content" / "balance");
    MatchSide ann, bob;
    ann.userId = "ann";
    bob.userId = "bob";
    ann.skinId = bob.skinId = 1;
    ann.upgrades.productQuality[std::uint32_t(SvConfigCommon::Meat)] = 2;
    // An active booster with its last use left comes along; one with none does not.
    auto& last = *ann.boosters.add_active();
    last.set_id(FastCooking);
    last.set_count(1);
    auto& spent = *bob.boosters.add_active();
    spent.set_id(FastCooking);
    spent.set_count(0);
    const auto room = DescribeMatchRoom(balance.Configs(), DuelActivity, DuelLevel, ann, &bob);
    ASSERT_TRUE(room);
    ASSERT_EQ(room->players_size(), 2);
    ASSERT_EQ(room->players(0).boosters().active_size(), 1);
    EXPECT_EQ(room->players(0).boosters().active(0).count(), 1u);
    EXPECT_EQ(room->players(1).boosters().active_size(), 0);
    const auto costOf = [&](int player, SvConfigCommon::ProductTypeID type) {
        for (const auto& product : room->players(player).products())
            if (product.typeid_() == type) return product.cost();
        return 0u;
    };
    EXPECT_EQ(costOf(0, SvConfigCommon::Meat), 9u) << "the second quality grade's cost";
    EXPECT_EQ(costOf(0, SvConfigCommon::Bread), 3u) << "the base cost";
    EXPECT_EQ(costOf(1, SvConfigCommon::Meat), 5u) << "the other player's kitchen is not upgraded";
}

TEST_F(RoomLevelTest, TheCooksSwapPlacesWhenTheGoalReachesEachTeleportInTurn) {
    const Coord first = CellOf(1), second = CellOf(2);
    Earn(1, 30);
    Earn(2, 29);
    Run(100);
    EXPECT_TRUE(reports.teleports.empty()) << "59 of 60";
    Earn(2, 1);
    Run(10);
    ASSERT_EQ(reports.teleports.size(), 1u);
    const std::int64_t announced = reports.teleports[0].starttime();
    EXPECT_EQ(reports.teleports[0].type(), SvMessages::TeleportEvent::Prepare);
    EXPECT_EQ(reports.teleports[0].id(), 1);

    Run(3000);
    ASSERT_EQ(reports.teleports.size(), 2u);
    const auto& start = reports.teleports[1];
    EXPECT_EQ(start.type(), SvMessages::TeleportEvent::Start);
    EXPECT_EQ(start.starttime(), announced + 3000);
    ASSERT_EQ(start.characterpositions_size(), 2);
    EXPECT_EQ(Coord::From(start.characterpositions(0).position()), second);
    EXPECT_EQ(Coord::From(start.characterpositions(1).position()), first);
    EXPECT_EQ(CellOf(1), second) << "the server's own cooks stand on their new cells";
    EXPECT_EQ(CellOf(2), first);
    EXPECT_GE(reports.snapshots, 1) << "the customers' extra time goes out";

    Run(1500);
    ASSERT_EQ(reports.teleports.size(), 3u);
    EXPECT_EQ(reports.teleports[2].type(), SvMessages::TeleportEvent::End);
    EXPECT_EQ(reports.teleports[2].characterpositions_size(), 2);

    // The second teleport waits for its value, then for the cool-down after the first.
    Earn(1, 80);
    Run(20000);
    EXPECT_EQ(reports.teleports.size(), 3u);
    Run(10100);
    ASSERT_EQ(reports.teleports.size(), 4u);
    EXPECT_EQ(reports.teleports[3].id(), 2);
}

// A balance without the teleport mechanics runs the level without teleports, whatever the goal.
TEST_F(RoomLevelTest, ABalanceWithoutTeleportMechanicsBringsNoTeleport) {
    Configs::ProtobuffConfigContainer lacking;
    for (const auto& [kind, blob] : balance.Blobs())
        if (!dynamic_cast<const Configs::TeleportMechanicsConfigEntity*>(balance.Configs().Entity(kind)))
            lacking.UpdateConfig(kind, blob.bytes);
    const RoomRules without{lacking, mix, loop, levelClock};
    kitchen->Release();
    loop.DestroyLater(std::move(kitchen));
    loop.Step();
    MatchSide ann;
    ann.userId = "ann";
    ann.skinId = 1;
    const auto room = DescribeMatchRoom(lacking, DuelActivity, DuelLevel, ann, nullptr);
    ASSERT_TRUE(room);
    Testing::ExpectLogError missing("Can't find config by type");
    kitchen = RoomLevel::Build(without, *room, 7, reports);
    ASSERT_TRUE(kitchen);
    kitchen->Start(clock.WallMillis());
    Earn(1, 60);
    Earn(2, 60);
    Run(4000);
    EXPECT_TRUE(reports.teleports.empty());
    // Let go while the balance it reads lives.
    kitchen->Release();
    loop.DestroyLater(std::move(kitchen));
    loop.Step();
}

// A teleport gives the customers at the seats the configured time more through their own
// timers, which the clients read in the snapshot that follows: the thinking and the waiting
// customer's timers move on by it, and the waiting one stays in its green zone that much longer.
TEST_F(RoomLevelTest, ATeleportMovesTheSeatedCustomersTimersOnByTheConfiguredTime) {
    const auto* mechanics = balance.Configs().GetConfig<Configs::TeleportMechanicsConfigEntity>();
    ASSERT_TRUE(mechanics && mechanics->Config());
    const std::int64_t increase = mechanics->Config()->teleport_customer_time_increase();
    ASSERT_GT(increase, 0);
    const auto& customers = kitchen->Level().GetCustomerController()->AllCustomers();
    const auto seated = [&](CustomerState state) {
        return std::count_if(customers.begin(), customers.end(), [&](const Customer* c) { return c->State == state; });
    };
    for (int step = 0; step < 600 && !(seated(SvMessages::CustomerStateOrderWaiting) &&
                                       seated(SvMessages::CustomerStateOrderThinking));
         ++step)
        Run(50);
    ASSERT_GT(seated(SvMessages::CustomerStateOrderWaiting), 0);
    ASSERT_GT(seated(SvMessages::CustomerStateOrderThinking), 0);
    struct Before {
        const Customer* customer;
        Timers::Timer timer;
    };
    std::vector<Before> before;
    for (const Customer* customer : customers)
        if (customer->Timer && (customer->State == SvMessages::CustomerStateOrderWaiting ||
                                customer->State == SvMessages::CustomerStateOrderThinking))
            before.push_back({customer, *customer->Timer});

    Earn(1, 60);
    Run(10);
    const int snapshots = reports.snapshots;
    Run(mechanics->Config()->delay_before_teleport());
    ASSERT_EQ(reports.teleports.size(), 2u);
    ASSERT_EQ(reports.teleports[1].type(), SvMessages::TeleportEvent::Start);
    EXPECT_GT(reports.snapshots, snapshots) << "the clients are sent the customers' new timers";
    int checked = 0, waiting = 0;
    for (const auto& [customer, timer] : before) {
        if (!customer->Timer || customer->Timer->type != timer.type) continue;  // it moved on meanwhile
        ++checked;
        EXPECT_EQ(customer->Timer->startTime, timer.startTime + increase) << customer->Uid();
        EXPECT_EQ(customer->Timer->endTime, timer.endTime + increase) << customer->Uid();
        if (customer->State != SvMessages::CustomerStateOrderWaiting) continue;
        ++waiting;
        EXPECT_EQ(customer->GetWaitStatus(), WaitStatus::Green) << "the waiting one's tips are back";
    }
    EXPECT_GT(checked, 0) << "some customer kept its timer through the teleport";
    EXPECT_GT(waiting, 0) << "a waiting one among them";
}

// A match room tells both players of each teleport as a message of its own type, which is all that
// a client reads to tell it from the other messages.
TEST_F(RoomLevelTest, AMatchRoomSendsEachTeleportToBothPlayersAsATeleportMessage) {
    SentMessages sender;
    const auto match = StartDuel(sender);
    ASSERT_TRUE(match);
    sender.sent.clear();
    match->Kitchen().Level().stats->AddWalletValue(1, CharacterWalletField::Cheque, 60);
    PlayMatch(*match, 20);
    std::map<std::uint64_t, std::vector<SvMessages::GameMessage>> teleports;
    for (const auto& [link, message] : sender.sent)
        if (message.has_teleportevent()) teleports[link].push_back(message);
    ASSERT_EQ(teleports.size(), 2u) << "both players";
    for (const auto& [link, messages] : teleports) {
        ASSERT_EQ(messages.size(), 1u) << link;
        EXPECT_EQ(messages[0].type(), SvMessages::GameMessageTypeTeleportEvent) << link;
        EXPECT_EQ(messages[0].teleportevent().type(), SvMessages::TeleportEvent::Prepare) << link;
        EXPECT_EQ(messages[0].timestamp(), clock.WallMillis() - 10) << "stamped with its frame";
    }
}

// At a duel's end each player is paid their own outcome: the one ahead of the other won and is
// paid her coins, the other lost, as each one's finish shows, and each payment names the match,
// its activity and level.
TEST_F(RoomLevelTest, AFinishedDuelPaysEachPlayerTheirOwnOutcome) {
    SentMessages sender;
    const auto match = StartDuel(sender);
    ASSERT_TRUE(match);
    match->Kitchen().Level().stats->AddWalletValue(MatchRoom::FirstCharacterId, CharacterWalletField::Cheque, 200);
    const auto& levels = *balance.Configs().GetConfig<Configs::LevelsConfigEntity>();
    PlayMatch(*match, std::int64_t(levels.GetLevelConfig(DuelLevel)->timerms()) + 1000);
    ASSERT_TRUE(match->IsFinished());
    std::map<std::string, bool> won;
    std::map<std::string, std::uint32_t> gold;
    for (const MatchPayment& payment : sender.payments) {
        won[payment.userId] = payment.won;
        gold[payment.userId] = payment.gold;
        EXPECT_EQ(payment.matchId, "duel") << payment.userId;
        EXPECT_EQ(payment.activityId, DuelActivity) << payment.userId;
        EXPECT_EQ(payment.levelId, DuelLevel) << payment.userId;
    }
    EXPECT_EQ(won, (std::map<std::string, bool>{{"ann", true}, {"bob", false}}));
    EXPECT_GE(gold["ann"], 200u) << "her coins, and a victory's bonus";
    EXPECT_EQ(gold["bob"], 0u);
    std::map<std::uint32_t, bool> victories;
    for (const auto& [link, message] : sender.sent)
        if (message.has_gamefinish() && link == 11)
            for (const auto& result : message.gamefinish().results())
                victories[result.characterid()] = result.isvictory();
    EXPECT_EQ(victories, (std::map<std::uint32_t, bool>{{MatchRoom::FirstCharacterId, true},
                                                        {MatchRoom::SecondCharacterId, false}}));
}

// A cook's booster fires and its walks start while play goes on; once play is over, finished or
// given up, the kitchen stands still: nothing fires and no walk starts.
TEST_F(RoomLevelTest, ABoosterFiresDuringPlayAndNeverOncePlayIsOver) {
    enum class End { None, Finished, Released };
    for (const End end : {End::None, End::Finished, End::Released}) {
        const bool over = end != End::None;
        Build(DuelActivity, DuelLevel, 2);
        Run(100);
        const Cell* stands = kitchen->Level().GetCharacterController()->GetCharacter(1)->GetPathFollower().GetCell();
        ASSERT_NE(stands, nullptr);
        SvMessages::PlayerInput input;
        input.set_characterid(1);
        auto& item = *input.add_inputitems();
        item.set_id(1);
        item.mutable_position()->set_x(stands->coord.x);
        item.mutable_position()->set_y(stands->coord.y == 4 ? 5 : 4);
        if (end == End::Finished) kitchen->Finish();
        if (end == End::Released) kitchen->Release();
        EXPECT_EQ(kitchen->ActivateBooster(1, FastCooking), !over) << (over ? "over" : "in play");
        reports.acks.clear();
        kitchen->ApplyInput(input);
        Run(100);
        EXPECT_EQ(reports.acks.size(), over ? 0u : 1u) << (over ? "over" : "in play");
    }
}

// What a match charges of the boosters a cook brought is the uses spent, booster by booster: none
// for one not fired, and nothing of another booster the cook does not hold.
TEST_F(RoomLevelTest, OnlyTheUsesSpentOfEachBroughtBoosterAreCharged) {
    constexpr std::uint32_t NotHeld = 1;
    for (const std::uint32_t fired : {0u, 1u}) {
        Build(DuelActivity, DuelLevel, 2);
        Run(100);
        for (std::uint32_t i = 0; i < fired; ++i) ASSERT_TRUE(kitchen->ActivateBooster(1, FastCooking));
        SvMessages::BoostersOverview brought;
        auto& fast = *brought.add_active();
        fast.set_id(FastCooking);
        fast.set_count(2);
        auto& other = *brought.add_active();
        other.set_id(NotHeld);
        other.set_count(5);
        std::map<std::uint32_t, std::uint32_t> spent;
        for (const auto& booster : kitchen->SpentBoosters(1, brought)) spent[booster.id()] += booster.count();
        const auto expected = fired ? std::map<std::uint32_t, std::uint32_t>{{FastCooking, fired}}
                                    : std::map<std::uint32_t, std::uint32_t>{};
        EXPECT_EQ(spent, expected) << fired << " fired";
    }
}

// A customer the level has taken out stays in the snapshots as one walking away from no seat, so
// that a client that missed its going still sees it go.
TEST_F(RoomLevelTest, ACustomerTakenOutStaysInTheStateAsWalkingAway) {
    std::set<std::int32_t> seen;
    std::optional<std::int32_t> gone;
    for (int step = 0; step < 400 && !gone; ++step) {
        Run(500);
        std::set<std::int32_t> present;
        for (const Customer* customer : kitchen->Level().GetCustomerController()->AllCustomers())
            present.insert(customer->Uid());
        for (const std::int32_t uid : seen)
            if (!present.contains(uid)) gone = uid;
        seen.insert(present.begin(), present.end());
    }
    ASSERT_TRUE(gone) << "no customer left within the level's time";
    const SvMessages::StateData state = kitchen->State(false);
    const auto entry = std::find_if(state.customers().begin(), state.customers().end(),
                                    [&](const SvMessages::CustomerStatus& c) { return c.customerentityid() == *gone; });
    ASSERT_NE(entry, state.customers().end());
    EXPECT_EQ(entry->state(), SvMessages::CustomerStateSeatExitMoving);
    EXPECT_EQ(entry->seatentityid(), 0);
    EXPECT_EQ(entry->timer().endtime(), 0) << "no timer runs for a customer walking away";
}

// The state tells each customer as the level holds it: its look, its place in the level's order
// and its entry of the level.
TEST_F(RoomLevelTest, TheStateTellsEachCustomerAsTheLevelHoldsIt) {
    std::set<std::int32_t> views;
    std::set<std::uint32_t> numbers;
    for (int step = 0; step < 200 && (views.size() < 2 || numbers.size() < 2); ++step) {
        Run(500);
        const SvMessages::StateData state = kitchen->State(false);
        for (const Customer* customer : kitchen->Level().GetCustomerController()->AllCustomers()) {
            const auto told = std::find_if(state.customers().begin(), state.customers().end(),
                                           [&](const auto& c) { return c.customerentityid() == customer->Uid(); });
            ASSERT_NE(told, state.customers().end()) << customer->Uid();
            EXPECT_EQ(told->view(), customer->View) << customer->Uid();
            EXPECT_EQ(told->seqnumber(), customer->IndexNumber) << customer->Uid();
            EXPECT_EQ(told->configlevelcustomerid(), customer->LevelCustomerId) << customer->Uid();
            // Its running timer, but none once it walks out.
            if (customer->Timer && !customer->IsMovingOut()) {
                EXPECT_EQ(told->timer().endtime(), customer->Timer->endTime) << customer->Uid();
                EXPECT_EQ(told->timer().starttime(), customer->Timer->startTime) << customer->Uid();
            } else {
                EXPECT_EQ(told->timer().endtime(), 0) << customer->Uid();
            }
            views.insert(told->view());
            numbers.insert(told->seqnumber());
        }
    }
    EXPECT_GE(views.size(), 2u) << "customers of more than one look";
    EXPECT_GE(numbers.size(), 2u);
}

// The passive boosters a player brings take effect in the server's kitchen too: the cook has them
// from the start.
TEST_F(RoomLevelTest, APassiveBoosterBroughtIntoTheMatchIsTheCooks) {
    SvMessages::PassiveBoosterInfo patience;
    patience.set_id(2);
    patience.set_count(1);
    Build(DuelActivity, DuelLevel, 0, {patience});
    const auto brought = kitchen->Level().passiveBoostersController->GetPassiveBoosters(1);
    ASSERT_EQ(brought.size(), 1u);
    EXPECT_TRUE(kitchen->Level().passiveBoostersController->GetPassiveBoosters(2).empty());
}

// A client hears of a customer a trip after the server made it and meanwhile numbers the things of
// its own uses on from the start's last id. The customers' uids come from a block at or below that
// id, in the order they come, so the two never meet.
TEST_F(RoomLevelTest, CustomersTakeTheirUidsFromABlockBelowTheStartsLastId) {
    const std::int32_t lastAtStart = std::int32_t(kitchen->LastEntityId());
    std::map<std::uint32_t, std::int32_t> uidBySeqNumber;
    for (int step = 0; step < 60; ++step) {
        Run(500);
        for (const Customer* customer : kitchen->Level().GetCustomerController()->AllCustomers())
            uidBySeqNumber.emplace(customer->IndexNumber, customer->Uid());
    }
    ASSERT_GE(uidBySeqNumber.size(), 3u);
    ASSERT_EQ(uidBySeqNumber.begin()->first, 1u);
    const std::int32_t first = uidBySeqNumber.begin()->second;
    EXPECT_GT(first, 0);
    EXPECT_LE(first + kitchen->Level().GetConfig().customers_size() - 1, lastAtStart)
        << "the block holds every customer of the level";
    for (const auto& [seqNumber, uid] : uidBySeqNumber)
        EXPECT_EQ(uid, first + std::int32_t(seqNumber) - 1) << seqNumber;
}

// Inputs of any shape for the level's cooks, and for none: the rules take what a client could
// have sent and leave out the rest, with at most a warning.
TEST_F(RoomLevelTest, InputsOfAnyShapeNeverBreakTheRules) {
    std::mt19937 random(11);
    const auto any = [&](int low, int high) { return low + int(random() % std::uint32_t(high - low + 1)); };
    for (int round = 0; round < 400; ++round) {
        SvMessages::PlayerInput input;
        input.set_characterid(std::uint32_t(any(0, 3)));
        for (int items = any(0, 120); items > 0; --items) {
            auto& item = *input.add_inputitems();
            item.set_id(std::uint32_t(any(0, 3) == 0 ? random() : std::uint32_t(any(0, 40))));
            if (any(0, 9) != 0) {
                item.mutable_position()->set_x(any(-3, 9));
                item.mutable_position()->set_y(any(-3, 12));
            }
            item.set_starttime(std::int64_t(random()) - 1000000);
            item.set_endtime(std::int64_t(random()));
        }
        kitchen->ApplyInput(input);
        if (round % 7 == 0) kitchen->ActivateBooster(std::uint32_t(any(0, 3)), std::uint32_t(any(0, 4)));
        Run(any(0, 400));
        (void)kitchen->State(round % 2 == 0);
    }
    EXPECT_FALSE(reports.fins.empty()) << "some of the inputs were sound and ran";
    for (const auto& fin : reports.fins) EXPECT_NE(GetCharacterStatus(fin.state(), fin.characterid()), nullptr);
}

// A finish is reported with the kitchen as its frame leaves it, as a client's kitchen stands when
// it applies the snapshot: the cup that the drink machine starts at once in place of the one taken
// is in it.
TEST_F(RoomLevelTest, AnInputsFinishShowsWhatTheDevicesDidInTheSameFrame) {
    Build(21, 20201);
    const BaseDevice* machine = nullptr;
    for (const BaseDevice* device : kitchen->Level().GetDeviceController()->Devices())
        if (device->Product() && device->Product()->GetProductTypeID() == SvConfigCommon::Cola) machine = device;
    ASSERT_TRUE(machine && machine->GetCell());
    Run(4500);
    const std::int32_t first = machine->Product()->Uid();
    SvMessages::PlayerInput input;
    input.set_characterid(1);
    auto& item = *input.add_inputitems();
    item.set_id(1);
    item.mutable_position()->set_x(machine->GetCell()->coord.x);
    item.mutable_position()->set_y(machine->GetCell()->coord.y);
    kitchen->ApplyInput(input);
    for (int frame = 0; frame < 500 && reports.fins.empty(); ++frame) Run(10);
    ASSERT_EQ(reports.fins.size(), 1u);
    const SvMessages::StateData& state = reports.fins[0].state();
    const auto* held = NetworkKeeper(state, kitchen->Level().GetCharacterController()->GetCharacter(1)->Uid());
    ASSERT_NE(held, nullptr) << "the cook took the cup";
    EXPECT_EQ(held->entityid(), first);
    const auto* next = NetworkKeeper(state, machine->Uid());
    ASSERT_NE(next, nullptr) << "the machine's next cup is in the finish's snapshot";
    EXPECT_EQ(next->itemid(), SvConfigCommon::Cola);
    EXPECT_GT(next->entityid(), first);
}

// A player coming back hears the cook's queue counted past every input it may have sent, with no
// walk of its own to follow; the state sent on the way tells the walk under way.
TEST_F(RoomLevelTest, TheStateForAStartCountsPastEveryInputSent) {
    Build(21, 20201);
    Run(4500);
    SvMessages::PlayerInput input;
    input.set_characterid(1);
    for (const auto& [id, x, y] : {std::tuple{1u, 1, 6}, {2u, 4, 6}}) {
        auto& item = *input.add_inputitems();
        item.set_id(id);
        item.mutable_position()->set_x(x);
        item.mutable_position()->set_y(y);
    }
    kitchen->ApplyInput(input);
    Run(20);
    const auto statusOf = [](const SvMessages::StateData& state) {
        for (const auto& character : state.characters())
            if (character.characterid() == 1) return character;
        return SvMessages::CharacterStatus();
    };
    const SvMessages::CharacterStatus running = statusOf(kitchen->State(false));
    EXPECT_EQ(running.inputid(), 1u);
    EXPECT_EQ(running.finishedinputid(), 0u);
    EXPECT_TRUE(running.has_timer()) << "the walk to the first cell";
    const SvMessages::CharacterStatus start = statusOf(kitchen->State(true));
    EXPECT_EQ(start.finishedinputid(), 2u);
    EXPECT_FALSE(start.has_timer());
    // Further on, the state tells the step of the walk under way: from a cell it has reached to the
    // next one beside it, on the way to the first target.
    const SvMessages::CharacterStatus first = running;
    Run(400);
    const SvMessages::CharacterStatus later = statusOf(kitchen->State(false));
    ASSERT_TRUE(later.has_timer());
    const auto& from = later.startposition();
    const auto& to = later.endposition();
    EXPECT_NE(std::pair(from.x(), from.y()), std::pair(first.startposition().x(), first.startposition().y()))
        << "it has moved on";
    EXPECT_EQ(std::max(std::abs(from.x() - to.x()), std::abs(from.y() - to.y())), 1) << "a step to a cell beside";
    EXPECT_EQ(std::pair(later.targetposition().x(), later.targetposition().y()), std::pair(1, 6));
}

// Every level of the balance plays in a match room: both cooks walk to every device of the kitchen
// in turn, using each, for a minute, with no error from the rules.
TEST_F(RoomLevelTest, EveryLevelOfTheBalancePlaysInARoom) {
    const auto* events = balance.Configs().GetConfig<Configs::EventsConfigEntity>();
    int levels = 0;
    for (const auto& event : events->Config()->events())
        for (const auto& activity : Configs::EventsConfigEntity::Activities(event))
            for (const std::uint32_t levelId : activity.levels().levels()) {
                Build(activity.id(), levelId);
                const auto cells = kitchen->Level().Env().cells();
                std::uint32_t ids[3] = {0, 0, 0};
                reports.fins.clear();
                for (int tap = 0; tap < 60; ++tap) {
                    for (std::uint32_t cook = 1; cook <= 2; ++cook) {
                        const auto& cell = cells[(tap * 2 + int(cook)) % cells.size()];
                        SvMessages::PlayerInput input;
                        input.set_characterid(cook);
                        auto& item = *input.add_inputitems();
                        item.set_id(++ids[cook]);
                        *item.mutable_position() = cell.position();
                        kitchen->ApplyInput(input);
                    }
                    Run(1000);
                }
                EXPECT_GT(reports.fins.size(), 20u) << levelId;
                ++levels;
            }
    EXPECT_GE(levels, 10);
}

}  // namespace
}  // namespace Zestory::Server
