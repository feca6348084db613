// The match room runs the kitchen's rules: a player's taps walk the cook on the server's times,
// every start is acknowledged and every end reported with the kitchen as it then stands, customers
// arrive by the level's own list, and the finish counts what the cooks served.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/mix/mix_controller.h"
#include "kitchen/mix/mix_graph.h"
#include "tests/server/match/match_fixture.h"

namespace Zestory::Server {
namespace {

// Level 20201's kitchen: the cooks start at (1, 4) and (4, 4); the cola machine fills a cup for
// 4 s; seats stand on row 0.
constexpr int ColaMachineX = 0, ColaMachineY = 6;
constexpr int FloorX = 2, FloorY = 4;

class MatchRulesTest : public MatchServerTest {
protected:
    // A lone player's match, played up to the kitchen's start.
    MatchClient& StartAlone() {
        Enter("ann");
        MatchClient& ann = Join("ann");
        Ready(ann);
        PlayToStart(ann);
        return ann;
    }

    // Plays until the message is there, for at most `limitMs` of match time; a copy, since more
    // messages keep coming.
    std::optional<SvMessages::GameMessage> PlayUntil(const MatchClient& client,
                                                     const std::function<bool(const SvMessages::GameMessage&)>& wanted,
                                                     std::int64_t limitMs = 20000) {
        for (std::int64_t played = 0; played <= limitMs; played += 50) {
            for (const auto& message : client.messages)
                if (wanted(message)) return message;
            Play(50);
        }
        return std::nullopt;
    }
    std::optional<SvMessages::InputFIN> PlayUntilFin(const MatchClient& client, std::uint32_t character,
                                                     std::uint32_t id) {
        const auto message = PlayUntil(client, [&](const SvMessages::GameMessage& m) {
            return m.has_inputfin() && m.inputfin().characterid() == character && m.inputfin().inputid() == id;
        });
        if (!message) return std::nullopt;
        return message->inputfin();
    }

    // The cell of the entity in the room description.
    static std::optional<SvMessages::Position> CellOf(const SvMessages::LoadRoom& room, std::int32_t entityId) {
        for (const auto& cell : room.env().cells())
            if (std::int32_t(cell.content().entityid()) == entityId) return cell.position();
        return std::nullopt;
    }
    static const SvMessages::KeeperContent* HeldBy(const SvMessages::StateData& state, std::int32_t keeper) {
        for (const auto& entry : state.keepers())
            if (entry.keeperentityid() == keeper) return &entry;
        return nullptr;
    }
    static std::int32_t CharacterEntity(const SvMessages::LoadRoom& room, std::uint32_t character) {
        for (const auto& cell : room.env().cells())
            if (cell.content().type() == SvMessages::Character && cell.content().itemid() == character)
                return std::int32_t(cell.content().entityid());
        return -1;
    }
    static std::uint32_t Counter(const google::protobuf::RepeatedPtrField<SvMessages::LevelStatValue>& stats,
                                 SvMessages::LevelStat type) {
        for (const auto& value : stats)
            if (value.type() == type) return value.value();
        return 0;
    }
};

TEST_F(MatchRulesTest, TheStartHoldsTheWholeKitchenWithExplicitPowerAndNumbersFromTheRoom) {
    Enter("ann");
    MatchClient& ann = Join("ann");
    Ready(ann);
    const auto& room = ann.Last(Case::kLoadRoom)->loadroom();
    const auto& start = ann.Last(Case::kGameStart)->gamestart();
    std::uint32_t highest = 0;
    for (const auto& cell : room.env().cells()) highest = std::max(highest, cell.content().entityid());
    EXPECT_GE(start.lastentityid(), highest);
    ASSERT_EQ(start.state().characters_size(), 2);
    for (const auto& status : start.state().characters()) {
        EXPECT_EQ(status.finishedinputid(), 0u);
        EXPECT_EQ(status.inputid(), 1u);
        EXPECT_FALSE(status.has_timer()) << "placed, never walking";
        // Standing still, it is where it starts, ends and aims.
        ASSERT_TRUE(status.has_startposition() && status.has_endposition() && status.has_targetposition());
        EXPECT_EQ(status.startposition().x(), status.endposition().x());
        EXPECT_EQ(status.startposition().y(), status.endposition().y());
        EXPECT_EQ(status.targetposition().x(), status.endposition().x());
        EXPECT_EQ(status.targetposition().y(), status.endposition().y());
        EXPECT_EQ(status.activeboosters().powerstate(), SvMessages::BoosterPowerStateReady);
    }
    ASSERT_EQ(start.state().scores_size(), 2);
    for (const auto& score : start.state().scores()) EXPECT_EQ(score.stats_size(), 4);

    // At the start the cola machine's first cup appears: a product with its filling timer, and
    // the ids the clients take for it are the server's.
    PlayToStart(ann);
    const auto colaCup = PlayUntil(ann, [](const SvMessages::GameMessage& m) {
        if (!m.has_stateupdate()) return false;
        for (const auto& entry : m.stateupdate().state().keepers())
            if (entry.has_timer()) return true;
        return false;
    });
    ASSERT_TRUE(colaCup);
    for (const auto& entry : colaCup->stateupdate().state().keepers()) {
        if (!entry.has_timer()) continue;
        EXPECT_EQ(entry.type(), SvMessages::Product);
        EXPECT_GT(std::uint32_t(entry.entityid()), start.lastentityid()) << "created after the start";
        EXPECT_EQ(entry.timer().entityid(), entry.entityid());
        EXPECT_TRUE(entry.specificparams().has_product());
        EXPECT_FALSE(entry.mixrouter().empty());
    }
}

TEST_F(MatchRulesTest, EveryInputIsAcknowledgedAtItsStartAndReportedAtItsEndWithTheKitchen) {
    MatchClient& ann = StartAlone();
    const auto& room = ann.Last(Case::kLoadRoom)->loadroom();
    const std::int64_t sentAt = clock.WallMillis();
    SvMessages::GameMessage walk = Tap(1, 1, FloorX, FloorY);
    walk.mutable_playerinput()->mutable_inputitems(0)->set_starttime(sentAt + 99999);  // a client's times are not taken
    ann.Send(walk);
    const auto floor = PlayUntilFin(ann, 1, 1);
    ASSERT_TRUE(floor) << "a walk over the floor ends too";
    const auto* ack = ann.Last(Case::kInputACK);
    ASSERT_NE(ack, nullptr);
    EXPECT_EQ(ack->inputack().character().characterid(), 1u);
    EXPECT_EQ(ack->inputack().character().inputid(), 1u);
    const auto& walkTimer = ack->inputack().character().timer();
    EXPECT_EQ(walkTimer.type(), SvMessages::TimerTypeCharacterMoving);
    EXPECT_EQ(walkTimer.entityid(), CharacterEntity(room, 1));
    EXPECT_GE(walkTimer.starttime(), sentAt);
    EXPECT_LE(walkTimer.starttime(), sentAt + 100);
    EXPECT_GT(walkTimer.endtime(), walkTimer.starttime());
    EXPECT_LE(ack->timestamp(), clock.WallMillis());

    // The finished cook names the finished input and its walk; the idle partner its next id.
    const auto* own = GetCharacterStatus(floor->state(), 1);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->inputid(), 1u);
    EXPECT_EQ(own->timer().endtime(), walkTimer.endtime());
    EXPECT_EQ(own->endposition().x(), FloorX);
    EXPECT_EQ(own->endposition().y(), FloorY);
    const auto* partner = GetCharacterStatus(floor->state(), 2);
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->inputid(), 1u);
    EXPECT_FALSE(partner->has_timer());
    EXPECT_TRUE(floor->issuccessful());

    // A use that the device refuses ends too: an empty-handed cook at a seat without money.
    std::optional<SvMessages::Position> seat;
    for (const auto& cell : room.env().cells())
        if (cell.content().itemid() == SvConfigCommon::CustomerSeat && cell.content().type() == SvMessages::Device)
            seat = cell.position();
    ASSERT_TRUE(seat);
    ann.Send(Tap(1, 2, seat->x(), seat->y()));
    const auto refused = PlayUntilFin(ann, 1, 2);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->issuccessful());
    EXPECT_EQ(GetCharacterStatus(refused->state(), 1)->inputid(), 2u);
    EXPECT_EQ(ann.Count(Case::kInputFIN), 2);
}

// A queue of two taps: the second is acknowledged to the player when it starts, in the tick that
// ends the first, and its walk begins at the first walk's end.
TEST_F(MatchRulesTest, AQueuedInputIsAcknowledgedWhenTheOneBeforeItEnds) {
    MatchClient& ann = StartAlone();
    SvMessages::GameMessage queue = Tap(1, 1, FloorX, FloorY);
    auto& back = *queue.mutable_playerinput()->add_inputitems();
    back.set_id(2);
    back.mutable_position()->set_x(1);  // where the cook started
    back.mutable_position()->set_y(4);
    ann.Send(queue);
    ASSERT_TRUE(PlayUntilFin(ann, 1, 2));
    std::vector<const SvMessages::GameMessage*> acks;
    for (const auto& message : ann.messages)
        if (message.has_inputack() && message.inputack().character().characterid() == 1) acks.push_back(&message);
    ASSERT_EQ(acks.size(), 2u);
    const auto& first = acks[0]->inputack().character();
    const auto& second = acks[1]->inputack().character();
    EXPECT_EQ(first.inputid(), 1u);
    EXPECT_EQ(second.inputid(), 2u);
    EXPECT_EQ(second.timer().starttime(), first.timer().endtime());
    EXPECT_GT(second.timer().endtime(), second.timer().starttime());
    EXPECT_GE(acks[1]->timestamp(), first.timer().endtime());
}

TEST_F(MatchRulesTest, ACustomerServedByTapsIsCountedInTheFinish) {
    MatchClient& ann = StartAlone();
    const auto& room = ann.Last(Case::kLoadRoom)->loadroom();
    // Someone orders a cola and waits for it.
    std::int32_t customer = 0, seatId = 0;
    const auto ordered = PlayUntil(ann, [&](const SvMessages::GameMessage& m) {
        if (!m.has_stateupdate()) return false;
        for (const auto& status : m.stateupdate().state().customers())
            if (status.recipes_size() == 1 && status.recipes(0).typeid_() == SvConfigCommon::ColaRecipe &&
                status.seatentityid() > 0) {
                customer = status.customerentityid();
                seatId = status.seatentityid();
                return true;
            }
        return false;
    });
    ASSERT_TRUE(ordered);
    const auto& statuses = ann.Last(Case::kStateUpdate)->stateupdate().state().customers();
    ASSERT_GT(statuses.size(), 0);
    // Each customer names its entry of the level and the kind of customer that entry is.
    const auto& levels = *balance.Configs().GetConfig<Configs::LevelsConfigEntity>();
    std::map<std::uint32_t, std::uint32_t> kindOfEntry;
    for (const auto& entry : levels.GetLevelConfig(PartyLevel)->customers())
        kindOfEntry[entry.id()] = entry.customertypeid();
    for (const auto& status : statuses) {
        ASSERT_TRUE(kindOfEntry.contains(status.configlevelcustomerid())) << status.configlevelcustomerid();
        EXPECT_EQ(status.customertypeid(), kindOfEntry[status.configlevelcustomerid()]);
        EXPECT_GT(status.customertypeid(), 0u);
    }

    const auto seat = CellOf(room, seatId);
    ASSERT_TRUE(seat);
    Play(8000);  // the customer has walked to the seat and ordered; the cup is full

    const std::int32_t cook = CharacterEntity(room, 1);
    ann.Send(Tap(1, 1, ColaMachineX, ColaMachineY));
    const auto taken = PlayUntilFin(ann, 1, 1);
    ASSERT_TRUE(taken);
    const SvMessages::KeeperContent* held = HeldBy(taken->state(), cook);
    ASSERT_NE(held, nullptr) << "the cook carries the cola";
    EXPECT_EQ(held->itemid(), SvConfigCommon::Cola);
    // Its history names the cola's own graph. The first graph is the burger's, where the full
    // cup's vertex is a finished burger: read there, the client's bots carry cola to every seat.
    const Configs::ProtobuffConfigContainer& configs = balance.Configs();
    MixController mix;
    ASSERT_TRUE(mix.Init(*configs.GetConfig<Configs::MixGraphsConfigEntity>(),
                         *configs.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                         *configs.GetConfig<Configs::RecipeConfigEntity>(),
                         *configs.GetConfig<Configs::DeviceConfigEntity>()));
    const MixGraph* colaGraph = mix.GetGraphIndex(SvConfigCommon::ColaRecipe);
    ASSERT_NE(colaGraph, nullptr);
    ASSERT_NE(colaGraph->GraphIndex(), 0) << "the case needs the cola outside the first graph";
    ASSERT_EQ(held->mixrouter_size(), 1);
    EXPECT_EQ(held->mixrouter(0).graphindex(), colaGraph->GraphIndex());

    ann.Send(Tap(1, 2, seat->x(), seat->y()));
    const auto served = PlayUntilFin(ann, 1, 2);
    ASSERT_TRUE(served);
    EXPECT_TRUE(served->issuccessful());
    EXPECT_EQ(HeldBy(served->state(), cook), nullptr);
    const SvMessages::KeeperContent* onSeat = HeldBy(served->state(), seatId);
    ASSERT_NE(onSeat, nullptr) << "the money waits on the seat";
    const SvMessages::KeeperContent money = *onSeat;
    EXPECT_EQ(money.type(), SvMessages::Ware);
    EXPECT_TRUE(money.specificparams().moneyware().has_bonus());
    EXPECT_GT(money.specificparams().moneyware().cost(), 0u);

    // The customer leaves: a snapshot says so, and every later one keeps it, gone from its seat.
    const auto leaving = PlayUntil(ann, [&](const SvMessages::GameMessage& m) {
        if (!m.has_stateupdate()) return false;
        for (const auto& status : m.stateupdate().state().customers())
            if (status.customerentityid() == customer && status.state() == SvMessages::CustomerStateSeatExitMoving)
                return true;
        return false;
    });
    ASSERT_TRUE(leaving);
    Play(10000);
    const auto& later = ann.Last(Case::kStateUpdate)->stateupdate().state().customers();
    const auto gone =
        std::find_if(later.begin(), later.end(), [&](const auto& s) { return s.customerentityid() == customer; });
    ASSERT_NE(gone, later.end());
    EXPECT_EQ(gone->state(), SvMessages::CustomerStateSeatExitMoving);
    EXPECT_EQ(gone->seatentityid(), 0);
    EXPECT_TRUE(gone->recipes(0).isdone());
    EXPECT_NE(gone->timer().type(), SvMessages::TimerTypeCustomerSeatExitMoving);

    // The money left on the seat counts at the finish, for the cook who served it.
    Play(std::int64_t(levels.GetLevelConfig(PartyLevel)->timerms()));
    const auto finish = PlayUntil(ann, [](const SvMessages::GameMessage& m) { return m.has_gamefinish(); });
    ASSERT_TRUE(finish);
    const auto& results = finish->gamefinish().results();
    const auto mine = std::find_if(results.begin(), results.end(), [](const auto& r) { return r.characterid() == 1; });
    ASSERT_NE(mine, results.end());
    EXPECT_EQ(Counter(mine->stats(), SvMessages::LevelStatServedCustomers), 1u);
    EXPECT_EQ(Counter(mine->stats(), SvMessages::LevelStatServedRecipes), 1u);
    const std::uint32_t coins = money.specificparams().moneyware().cost() + money.specificparams().moneyware().tips();
    EXPECT_EQ(Counter(mine->stats(), SvMessages::LevelStatCoins), coins);
    EXPECT_FALSE(mine->isvictory()) << "one customer of a goal of ten";

    // The payment: the coins under the cap as it stood before, which the finish still shows.
    ASSERT_EQ(pushes.payments.size(), 1u);
    EXPECT_EQ(pushes.payments[0].userId, "ann");
    EXPECT_EQ(pushes.payments[0].gold, coins);
    EXPECT_FALSE(pushes.payments[0].won);
    EXPECT_EQ(finish->gamefinish().rewardlist().rewards(0).tokens(0).count(), coins);
    EXPECT_EQ(finish->gamefinish().players(0).goldcap().curvalue(), 120u);
    EXPECT_EQ(finish->gamefinish().progress(), pushes.payments[0].progressPoints);
}

TEST_F(MatchRulesTest, ABoosterFiresWhileItHasUsesOnceThePowerIsReadyAndEachSpentUseIsPaidFor) {
    MatchClient& ann = StartAlone();
    const auto& room = ann.Last(Case::kLoadRoom)->loadroom();
    ASSERT_EQ(room.players(0).boosters().active_size(), 1) << "the booster the player brings";
    EXPECT_EQ(room.players(1).boosters().active_size(), 0);
    const auto fire = [](std::uint32_t character, std::uint32_t booster = 2) {
        SvMessages::GameMessage message;
        message.set_type(SvMessages::GameMessageTypeBoosterActivation);
        message.mutable_boosteractivation()->set_characterid(character);
        message.mutable_boosteractivation()->set_boosterid(booster);
        return message;
    };
    // A booster that the player did not bring never fires, though the power is ready.
    ann.Send(fire(1, 1));
    Play(100);
    EXPECT_EQ(ann.Count(Case::kActivatedBooster), 0);
    ann.Send(Tap(1, 1, FloorX, FloorY));
    ann.Send(fire(1));
    Play(100);
    ASSERT_EQ(ann.Count(Case::kActivatedBooster), 1);
    const auto& fired = ann.Last(Case::kActivatedBooster)->activatedbooster();
    EXPECT_EQ(fired.characterid(), 1u);
    EXPECT_EQ(fired.boosterid(), 2u);
    const auto* status = GetCharacterStatus(fired.state(), 1);
    ASSERT_NE(status, nullptr);
    const SvMessages::Timer refill = status->activeboosters().cooldowntimer();
    EXPECT_EQ(status->activeboosters().powerstate(), SvMessages::BoosterPowerStateFilling);
    EXPECT_TRUE(status->activeboosters().has_cooldowntimer());
    ASSERT_EQ(status->activeboosters().boosters_size(), 1);
    EXPECT_EQ(status->activeboosters().boosters(0).count(), 1u);
    EXPECT_TRUE(status->activeboosters().has_activated()) << "fast cooking acts for a while";
    EXPECT_EQ(status->activeboosters().activated().id(), 2u);
    EXPECT_FALSE(status->has_timer()) << "the walk stopped and its input is gone";
    EXPECT_EQ(status->inputid(), 1u) << "none finished yet";

    // While the power refills, and for a cook without the booster, nothing fires.
    ann.Send(fire(1));
    ann.Send(fire(2));
    Play(100);
    EXPECT_EQ(ann.Count(Case::kActivatedBooster), 1);

    // Refilled, the last use fires; refilled again, the spent booster fires no more.
    const std::int64_t refillMs = refill.endtime() - refill.starttime();
    ASSERT_GT(refillMs, 0);
    for (const int fired : {2, 2}) {
        Play(refillMs + 100);
        ann.Send(fire(1));
        Play(100);
        EXPECT_EQ(ann.Count(Case::kActivatedBooster), fired);
    }

    const auto& levels = *balance.Configs().GetConfig<Configs::LevelsConfigEntity>();
    Play(std::int64_t(levels.GetLevelConfig(PartyLevel)->timerms()));
    ASSERT_TRUE(PlayUntil(ann, [](const SvMessages::GameMessage& m) { return m.has_gamefinish(); }));
    ASSERT_EQ(pushes.payments.size(), 1u);
    ASSERT_EQ(pushes.payments[0].spentBoosters.size(), 1u);
    EXPECT_EQ(pushes.payments[0].spentBoosters[0].id(), 2u);
    EXPECT_EQ(pushes.payments[0].spentBoosters[0].count(), 2u) << "both uses the player brought";
    ExpectTypesNamePayloads(ann);
}

}  // namespace
}  // namespace Zestory::Server
