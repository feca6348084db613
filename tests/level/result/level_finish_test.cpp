/*
 * Ends a level of two cooks with a result from the server and checks what happens at once and what
 * waits. Before the finish, money is put on a seat and each cook is given something to hold, so
 * that clearing and paying out can be seen. FinishShow stands in for the presenter and keeps the
 * animation callbacks, which lets the test decide when each cook's finish is over. FinishGameEvent
 * may come only after both callbacks have run.
 */
#include <gtest/gtest.h>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/ware_controller.h"
#include "level/level_fixture.h"
#include "level/offline/offline_level_builder.h"
#include "level/result/level_result.h"
#include "level/stats/level_stats.h"

namespace Zestory {
namespace {

// Holds the cooks' finish animations for the test to end.
struct FinishShow : NullLevelPresenter {
    using NullLevelPresenter::NullLevelPresenter;
    // Entry i here and entry i of `done` come from the same call, so `done[0]` belongs to the
    // first cook played.
    std::vector<std::pair<std::uint32_t, bool>> played;
    std::vector<Callback<>> done;
    std::vector<FinishMessageData> messages;
    int walletUpdates = 0;
    void PlayCharacterFinish(std::uint32_t id, bool won, Callback<> finished) override {
        played.emplace_back(id, won);
        done.push_back(std::move(finished));
    }
    void ShowFinishMessage(const FinishMessageData& data) override { messages.push_back(data); }
    void UpdateWallets(const LevelStats&) override { ++walletUpdates; }
};

TEST(LevelFinish, TheServersResultEndsTheLevelOnceEveryCooksFinishIsOver) {
    // Comes first, because the presenter and the context are built from its parts.
    Testing::LevelWorld world;
    FinishShow presenter{world.loop};
    LevelContext context{world.balance.container, world.mix, GameMode::Master, world.loop,
                         world.levelClock,        Random(4), presenter};
    // Filled by BuildLevelOne and kept in this scope, so the builder lives as long as the level is
    // used.
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel& level = *Testing::BuildLevelOne(context, builder);
    level.StartLevel(level.Time(), true);
    // An order served by the bot whose money still lies on the seat.
    CustomerSeatDevice& seat = *level.GetDeviceController()->Seats().front();
    // A list of one recipe line costing 40, the sum that must later turn up in the wallet of cook
    // 1.
    const std::vector<SvMessages::Recipe> lines(1, [] {
        SvMessages::Recipe line;
        line.set_cost(40);
        return line;
    }());
    level.GetNetSync()->CreateMoney(seat, lines, 0, false);
    // Names the cook who is credited with the money on this seat.
    seat.OrderGiverId = 1;
    // What the cooks hold goes with the finish.
    BaseCharacter& me = *level.GetCharacterController()->GetCharacter(0);
    BaseCharacter& mate = *level.GetCharacterController()->GetCharacter(1);
    me.SetProduct(level.GetProductController()->CreateProduct(SvConfigCommon::Bread, 0, INetEntity::NoUid));
    mate.SetWare(level.GetWareController()->CreateWare(SvConfigCommon::DrippingPan, INetEntity::NoUid));
    ASSERT_NE(me.Product(), nullptr);
    ASSERT_NE(mate.Ware(), nullptr);

    SvMessages::GameFinish finish;
    auto& mine = *finish.add_results();
    mine.set_characterid(0);
    mine.set_isvictory(true);
    // The victory flag is left unset, which protobuf reads as false, so cook 1 loses.
    finish.add_results()->set_characterid(1);
    LevelResultSource source;
    source.stats = level.stats;
    source.levelId = 1;
    source.activityId = 3;
    // A plain pointer: the message must outlive the building of the result.
    source.gameFinish = &finish;
    const LevelResult result(world.balance.container, std::move(source));
    int finished = 0;
    level.FinishGameEvent.Add(level, [&finished](IGameLevel&, const LevelResult& r) {
        EXPECT_EQ(r.MyState, LevelResultState::Win);
        ++finished;
    });

    // No loop step follows, so all that is checked up to the callbacks has to happen within this
    // call.
    level.FinishLevelOnline(result);
    EXPECT_TRUE(level.IsLevelFinished());
    // The money is off the seat and, below, in the cheque of cook 1, so nothing earned is lost by
    // ending early.
    EXPECT_EQ(seat.Ware(), nullptr);
    EXPECT_EQ(me.Product(), nullptr);
    EXPECT_EQ(mate.Ware(), nullptr);
    EXPECT_EQ(level.stats->GetWalletValue(1, CharacterWalletField::Cheque), 40u);
    EXPECT_EQ(presenter.walletUpdates, 1);
    EXPECT_EQ(presenter.played, (std::vector<std::pair<std::uint32_t, bool>>{{0, true}, {1, false}}));
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].playerState, LevelResultState::Win);
    EXPECT_EQ(presenter.messages[0].opponentState, LevelResultState::Lose);
    EXPECT_EQ(presenter.messages[0].goalType, SvConfigCommon::GoalTypeEarnMoney);
    // The callbacks are run in reverse order, so the level cannot simply wait for the last
    // animation it started.
    presenter.done[1]();
    EXPECT_EQ(finished, 0);
    presenter.done[0]();
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace Zestory
