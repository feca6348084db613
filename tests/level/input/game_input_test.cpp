#include "level/input/game_input.h"

#include <gtest/gtest.h>

#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "level/input/input_fixture.h"
#include "level/level_fixture.h"
#include "level/offline/offline_level_builder.h"
#include "level/stats/level_stats.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Field = CharacterWalletField;

struct Selections : NullLevelPresenter {
    using NullLevelPresenter::NullLevelPresenter;
    std::map<std::int32_t, bool> selected;
    std::vector<std::pair<std::int32_t, bool>> interactions;
    void ShowDeviceSelection(std::int32_t uid, bool on) override { selected[uid] = on; }
    void ShowDeviceInteraction(std::int32_t uid, bool near) override { interactions.emplace_back(uid, near); }
};

struct LinkClock : ILevelClock {
    explicit LinkClock(const Clock& clock) : clock(clock) {}
    std::int64_t ServerTime() const override { return clock.WallMillis(); }
    std::int64_t HeartbeatRtt() const override { return rtt; }
    const Clock& clock;
    std::int64_t rtt = 101;
};

struct Sink : IMatchMessageSink {
    std::vector<std::uint32_t> senders;
    void Send(const events::GameMessage& message) override { senders.push_back(message.playerinput().characterid()); }
};

// The small offline kitchen with two test cooks on their start cells, (1, 4) and (4, 4).
struct Level {
    Testing::LevelWorld world;
    Selections presenter{world.loop};
    LinkClock clock{world.clock};
    Sink sink;
    LevelContext context;
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = nullptr;
    Testing::TestChef player{0, 40}, bot{1, 41};

    explicit Level(bool online = false)
        : context{world.balance.container, world.mix, online ? GameMode::Master : GameMode::Offline,
                  world.loop,              clock,     Random(3),
                  presenter} {
        if (online) context.messages = &sink;
        Testing::ExpectLogError offGrid("off the grid");
        Testing::ExpectLogError noGrill("can't find device config");
        OfflineLevelData data;
        data.levelId = 1;
        data.activityId = 3;
        builder = std::make_unique<OfflineLevelBuilder>(context, data);
        level = LevelCollector().Build(*builder);
        if (online) level->gameInput = std::make_shared<GameInput>(*level, 0, true);
        for (Testing::TestChef* chef : {&player, &bot}) {
            chef->follower.Init(chef->entityId, level->GetGrid(), level->GetGrid().GetCell(chef->id == 0 ? 1 : 4, 4),
                                level->GetTimersBucket(), 1);
            level->stats->AddCharacter(chef->id);
            level->gameInput->AddCharacter(*chef);
        }
        level->StartLevel(level->Time(), true);
    }
    GameInput& Input() { return *level->gameInput; }
    std::uint32_t Wallet(std::uint32_t id, Field field) { return level->stats->GetWalletValue(id, field); }
    std::int32_t DeviceAt(Coord at) { return level->GetGrid().GetCell(at)->device->Uid(); }
};

TEST(GameInput, CountsThePlayersSentChangesAndClearingsAndEveryCooksUnreachableTaps) {
    Level l;
    EXPECT_TRUE(l.Input().IsActive(0));
    l.Input().OnInput({1, 6}, 0);
    l.Input().OnInput({1, 6}, 0);  // a duplicate: nothing sent, no click
    EXPECT_EQ(l.level->stats->Clicks, 1u);
    l.Input().OnInput({2, 6}, 0);  // replaces the only walk
    EXPECT_EQ(l.level->stats->Clicks, 2u);
    EXPECT_EQ(l.level->stats->QueueClearingCount, 1u);

    l.Input().OnInput({9, 9}, 1);
    EXPECT_EQ(l.Wallet(1, Field::BlockedDevice), 1u);
    EXPECT_EQ(l.Wallet(0, Field::BlockedDevice), 0u);
    l.Input().OnInput({4, 6}, 1);  // a bot's changes are no clicks
    EXPECT_EQ(l.level->stats->Clicks, 2u);
    EXPECT_TRUE(l.sink.senders.empty());  // offline nothing leaves the device
}

TEST(GameInput, ShowsWhichDevicesThePlayersQueueWillUse) {
    Level l;
    const std::int32_t cooker = l.DeviceAt({2, 3}), box = l.DeviceAt({0, 0});
    l.Input().OnInput({2, 3}, 0);
    EXPECT_TRUE(l.presenter.selected.at(cooker));
    EXPECT_FALSE(l.presenter.selected.at(box));
    // The cook stands next to the cooker already: the walk is empty, and the hint says so.
    EXPECT_EQ(l.presenter.interactions, (std::vector<std::pair<std::int32_t, bool>>{{cooker, true}}));
    l.player.follower.FinishMoving();
    Timers::Timer walk;
    l.Input().ProcessFinishMoving(l.player, walk);
    EXPECT_FALSE(l.presenter.selected.at(cooker));
    EXPECT_EQ(l.player.uses.size(), 1u);
}

TEST(GameInput, OnlineSendsEveryCooksQueueAndKeepsAWalkEndingWithinHalfTheRoundTrip) {
    for (const auto& [ahead, kept] : {std::pair{960, true}, {940, false}}) {
        Level l(true);
        l.Input().OnInput({1, 5}, 0);  // one cell: 1000 ms
        l.Input().OnInput({4, 6}, 1);
        EXPECT_EQ(l.sink.senders, (std::vector<std::uint32_t>{0, 1}));
        l.world.Frame(ahead);
        l.Input().OnInput({1, 6}, 0);
        EXPECT_EQ(l.Input().GetCharacterInput(0)->Queue().Count(), kept ? 2u : 1u) << ahead;
    }
}

TEST(GameInput, StopsTakingTapsWhenSwitchedOffAndSkipsMessagesForUnknownCooks) {
    Level l(true);
    l.Input().SetActive(false);
    l.Input().OnInput({1, 6}, 0);
    EXPECT_TRUE(l.sink.senders.empty());
    l.Input().SetActive(true);

    Testing::ExpectLogError unknown("character has no input");
    SvMessages::InputFIN fin;
    fin.set_characterid(7);
    l.Input().FinInput(fin);
    SvMessages::InputACK ack;
    ack.mutable_character()->set_characterid(7);
    l.Input().AckInput(ack);
    google::protobuf::RepeatedPtrField<SvMessages::CharacterStatus> statuses;
    statuses.Add()->set_characterid(7);
    statuses.Add()->set_characterid(1);
    l.Input().RepeatInput(statuses);
    l.Input().OnInput({1, 6}, 7);
    EXPECT_EQ(unknown.Count(), 4);
}

}  // namespace
}  // namespace Zestory
