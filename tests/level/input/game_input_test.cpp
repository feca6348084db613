#include "level/input/game_input.h"

#include <gtest/gtest.h>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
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

// The small offline kitchen; its cooks stand on (1, 4) and (4, 4) and walk a cell a second.
struct Level {
    Testing::LevelWorld world;
    Selections presenter{world.loop};
    LinkClock clock{world.clock};
    Sink sink;
    LevelContext context;
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = nullptr;

    explicit Level(bool online = false)
        : context{world.balance.container,
                  world.mix,
                  online ? GameMode::Master : GameMode::Offline,
                  world.loop,
                  clock,
                  Random(3),
                  presenter} {
        if (online) context.messages = &sink;
        level = Testing::BuildLevelOne(context, builder);
        if (online) {
            // The same cooks, with an online input.
            level->gameInput = std::make_shared<GameInput>(*level, 0, true);
            for (const auto& [id, cook] : level->GetCharacterController()->Characters())
                level->gameInput->AddCharacter(*cook);
        }
        level->StartLevel(level->Time(), true);
    }
    GameInput& Input() { return *level->gameInput; }
    BaseCharacter& Cook(std::uint32_t id) { return *level->GetCharacterController()->GetCharacter(id); }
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
    std::vector<std::int32_t> used;
    l.Cook(0).InteractWithDeviceEvent.Add(l.presenter,
                                          [&used](std::int32_t uid, bool, std::uint32_t) { used.push_back(uid); });
    l.Input().OnInput({2, 3}, 0);
    EXPECT_TRUE(l.presenter.selected.at(cooker));
    EXPECT_FALSE(l.presenter.selected.at(box));
    // The cook stands next to the cooker already: the walk is empty, and the hint says so.
    EXPECT_EQ(l.presenter.interactions, (std::vector<std::pair<std::int32_t, bool>>{{cooker, true}}));
    // The walk's timer ends in the next frame, the cook uses the cooker and the ring goes.
    l.world.Frame(16);
    l.level->Update(l.level->Time());
    EXPECT_EQ(used, std::vector<std::int32_t>{cooker});
    EXPECT_FALSE(l.presenter.selected.at(cooker));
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

// A snapshot's statuses name uses to replay when a cook they name has finished, unconfirmed, a use
// of a device from the input they give on.
TEST(GameInput, KnowsWhenAStatusLeavesDeviceUsesToReplay) {
    Level l(true);
    l.Input().OnInput({2, 3}, 0);  // the cooker next to the first cook's walk
    for (int i = 0; i < 40 && l.Input().GetCharacterInput(0)->Queue().Count() != 0; ++i) {
        l.world.Frame(100);
        l.level->Update(l.level->Time());
    }
    ASSERT_EQ(l.Input().GetCharacterInput(0)->Queue().Count(), 0u) << "the walk and use are done here";
    const auto statuses = [](std::uint32_t characterId, std::uint32_t inputId) {
        google::protobuf::RepeatedPtrField<SvMessages::CharacterStatus> list;
        auto& status = *list.Add();
        status.set_characterid(characterId);
        status.set_inputid(inputId);
        return list;
    };
    EXPECT_TRUE(l.Input().HasUsesToRepeat(statuses(0, 1)));
    EXPECT_FALSE(l.Input().HasUsesToRepeat(statuses(0, 2))) << "none from the next input on";
    EXPECT_FALSE(l.Input().HasUsesToRepeat(statuses(1, 1))) << "the other cook used nothing";
    EXPECT_FALSE(l.Input().HasUsesToRepeat(statuses(7, 1))) << "no such cook";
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

// The server's list of a cook's inputs and a clearing reach only the cook they name, and a
// switched-off input takes no list.
TEST(GameInput, TheServersListsAndClearingsReachOnlyTheCookTheyName) {
    Level l(true);
    const auto count = [&](std::uint32_t id) { return l.Input().GetCharacterInput(id)->Queue().TotalCount(); };
    SvMessages::PlayerInput list;
    list.set_characterid(1);
    auto& item = *list.add_inputitems();
    item.set_id(1);
    item.mutable_position()->set_x(4);
    item.mutable_position()->set_y(6);
    l.Input().PlayerInput(list, 0);
    EXPECT_EQ(count(1), 1u);
    EXPECT_EQ(count(0), 0u);
    l.Input().OnInput({1, 6}, 0);
    ASSERT_EQ(count(0), 1u);
    l.Input().ClearQueue(1);
    EXPECT_EQ(count(1), 0u);
    EXPECT_EQ(count(0), 1u) << "the other cook's walk stays";
    l.Input().SetActive(false);
    l.Input().PlayerInput(list, 0);
    EXPECT_EQ(count(1), 0u) << "switched off";
    // A reset empties only the named cook's queue and numbers its next input after the one given.
    l.Input().ResetQueue(0, 40);
    EXPECT_EQ(count(0), 0u);
    EXPECT_EQ(l.Input().GetCharacterInput(0)->Queue().LastInputId, 40u);
    EXPECT_EQ(l.Input().GetCharacterInput(1)->Queue().LastInputId, 1u);
}

}  // namespace
}  // namespace Zestory
