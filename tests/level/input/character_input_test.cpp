#include "level/input/character_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "kitchen/devices/simple_devices.h"
#include "level/input/input_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::InputKitchen;
using Strings = std::vector<std::string>;

// Stands at (0, 5), (5, 5), (2, 2) and (4, 1); the cook starts on (0, 8).
struct Kitchen : InputKitchen {
    explicit Kitchen(std::uint32_t limit = QueueLimit, bool online = false) {
        for (Coord at : {Coord{0, 5}, Coord{5, 5}, Coord{2, 2}, Coord{4, 1}})
            Place<StandDevice>(SvConfigCommon::Stand, at);
        Ready({0, 8}, limit);
        input->SetAutoServerFinish(!online);
        input->QueueClearedEvent.Add(listener, [this] { ++cleared; });
    }
    int cleared = 0;
};

constexpr Coord StandA{0, 5}, StandB{5, 5}, StandC{2, 2};

TEST(CharacterInput, WalksEachTapInTurnAndUsesTheDeviceWhereTheWalkEnds) {
    Kitchen k;
    Strings told;
    k.input->InputStartedEvent.Add(k.listener, [&](const Inputs::QueueItem& item) {
        told.push_back("started " + std::to_string(item.Id) + " at " + std::to_string(item.StartTime));
    });
    k.input->InputFinishedEvent.Add(k.listener, [&](const Inputs::QueueItem& item) {
        told.push_back("finished " + std::to_string(item.Id) + " after " + std::to_string(k.chef.uses.size()));
    });
    k.Tap({0, 8});  // its own cell
    k.input->IsActive = false;
    k.Tap({3, 8});
    k.input->IsActive = true;
    EXPECT_TRUE(k.sent.empty());

    k.Tap(StandA);  // a walk of two cells to (0, 6)
    k.Tap({3, 8});
    EXPECT_EQ(k.Pending(), "1@0,5 2@3,8");
    EXPECT_EQ(k.Walk().startTime, 10'000);
    EXPECT_EQ(k.Walk().endTime, 12'000);
    // The list sent is a player input, and carries each input's cell and walk times.
    EXPECT_EQ(k.input->Message().type(), SvMessages::GameMessageTypePlayerInput);
    const auto& sentItems = k.input->Message().playerinput().inputitems();
    ASSERT_EQ(sentItems.size(), 2);
    EXPECT_EQ(sentItems[0].id(), 1u);
    EXPECT_EQ(sentItems[0].position().x(), 0);
    EXPECT_EQ(sentItems[0].position().y(), 5);
    EXPECT_EQ(sentItems[0].starttime(), 10'000);
    EXPECT_EQ(sentItems[0].endtime(), 12'000);
    EXPECT_EQ(sentItems[1].id(), 2u);
    EXPECT_EQ(sentItems[1].position().x(), 3);
    EXPECT_EQ(sentItems[1].position().y(), 8);
    // Frames of 300 ms: the walk ends between two of them, and the next starts at its end.
    k.Run(2'100, 300);
    EXPECT_EQ(k.chef.uses, Strings{"use Coord(X 0, Y 5) at 12000"});
    EXPECT_EQ(k.Pending(), "2@3,8");
    EXPECT_EQ(k.Walk().startTime, 12'000);
    EXPECT_TRUE(k.input->Queue().Finished().empty());  // offline the server finish is at once
    k.Run(10'000);
    EXPECT_EQ(k.Standing(), (Coord{3, 8}));
    EXPECT_EQ(k.chef.uses.size(), 1u);  // a floor cell has nothing to use
    k.Tap({4, 8});
    EXPECT_EQ(k.Pending(), "3@4,8");
    EXPECT_EQ(k.sent, (Strings{"1@0,5", "1@0,5 2@3,8", "3@4,8"}));
    // Each input is told as started, and as finished once its device was used.
    EXPECT_EQ(told, (Strings{"started 1 at 10000", "finished 1 after 1", "started 2 at 12000", "finished 2 after 1",
                             "started 3 at " + std::to_string(k.input->Queue().Item(0).StartTime)}));
}

TEST(CharacterInput, TheSentListTakesItsItemsFromAPoolAsLargeAsTheQueue) {
    Kitchen k(3, true);
    std::set<const SvMessages::PlayerInputItem*> used;
    const auto note = [&] {
        for (const auto& item : k.input->Message().playerinput().inputitems()) used.insert(&item);
    };
    for (int round = 0; round < 3; ++round) {
        for (Coord at : {StandA, StandB, StandC}) {
            k.Tap(at);
            note();
        }
        k.input->ResetQueue(k.input->Queue().LastInputId);
        EXPECT_EQ(k.input->Message().playerinput().inputitems_size(), 0);
    }
    EXPECT_EQ(used.size(), 3u) << "every send refills the same three items";
}

TEST(CharacterInput, ANewFloorTapReplacesTheOnlyWalkFromWhereTheCookStands) {
    Kitchen k;
    k.Tap({3, 8});
    k.Frame(1'000);
    k.Tap({0, 4});
    EXPECT_EQ(k.cleared, 1);
    EXPECT_EQ(k.Pending(), "2@0,4");
    EXPECT_EQ(k.Walk().startTime, 11'000);
    EXPECT_EQ(k.Standing(), (Coord{1, 8}));
    k.Tap({0, 4});  // the same cell again: nothing changes, nothing is sent
    EXPECT_EQ(k.Pending(), "2@0,4");
    EXPECT_EQ(k.sent, (Strings{"1@3,8", "2@0,4"}));
}

TEST(CharacterInput, ADeviceTapReplacesATrailingWalkAndAFloorTapClearsEverything) {
    Kitchen k;
    k.Tap(StandA);
    k.Tap({3, 8});  // behind a device use, kept
    k.Tap(StandB);  // replaces the trailing walk
    EXPECT_EQ(k.Pending(), "1@0,5 3@5,5");
    EXPECT_EQ(k.cleared, 0);
    k.Tap({4, 8});  // behind a device use, kept
    EXPECT_EQ(k.Pending(), "1@0,5 3@5,5 4@4,8");
    k.Tap({2, 8});
    EXPECT_EQ(k.Pending(), "5@2,8");
    EXPECT_EQ(k.cleared, 1);
}

TEST(CharacterInput, TappingTheLastDeviceAgainQueuesItAloneBehindAKeptWalk) {
    for (const bool keep : {false, true}) {
        Kitchen k;
        if (keep) k.input->SetNetworkLatency(1'000'000);
        // Two replaceable inputs behind the head, which the threshold may keep.
        if (keep) k.Tap(StandC);
        k.Tap(StandA);
        k.Tap(StandB);
        k.Tap(StandB);
        EXPECT_EQ(k.Pending(), keep ? "1@2,2 4@5,5" : "3@5,5") << keep;
        EXPECT_EQ(k.cleared, 1) << keep;
    }
}

TEST(CharacterInput, AClearingTapKeepsAWalkThatEndsWithinTheThreshold) {
    // Kept while it ends less than the threshold ahead: not at exactly 50 ms.
    for (const auto& [at, pending] : {std::pair{960, "1@1,8 2@0,4"}, {951, "1@1,8 2@0,4"}, {950, "2@0,4"}}) {
        Kitchen k;
        k.input->SetNetworkLatency(50);
        k.Tap({1, 8});  // ends at 11000
        k.timers.SetTime(10'000 + at);
        k.Tap({0, 4});
        EXPECT_EQ(k.Pending(), pending) << at;
    }
}

// Behind a kept walk only one input is left to replace, and a floor tap clears it even when it is a
// device use, since the walk at the head uses no device.
TEST(CharacterInput, AFloorTapBehindAKeptWalkClearsTheOneInputAfterIt) {
    Kitchen k;
    k.input->SetNetworkLatency(1'000'000);
    k.Tap({1, 8});
    k.Tap(StandA);
    k.Tap({4, 8});
    EXPECT_EQ(k.Pending(), "1@1,8 3@4,8");
    EXPECT_EQ(k.cleared, 1);
}

TEST(CharacterInput, AFullQueueDropsTheTap) {
    Kitchen k(3);
    k.Tap(StandA);
    k.Tap(StandB);
    k.Tap(StandC);
    Testing::ExpectLogError full("queue.Count == queue.Capacity");
    k.Tap({4, 1});
    EXPECT_EQ(k.Pending(), "1@0,5 2@5,5 3@2,2");
    EXPECT_EQ(full.Count(), 1);
    EXPECT_EQ(k.sent.size(), 3u);
}

TEST(CharacterInput, AnUnreachableTapQueuesNothing) {
    Kitchen k;
    int notFound = 0;
    k.input->PathNotFoundEvent.Add(k.listener, [&notFound] { ++notFound; });
    k.Tap({9, 9});
    EXPECT_EQ(notFound, 1);
    EXPECT_EQ(k.Pending(), "");
    EXPECT_TRUE(k.sent.empty());
}

TEST(CharacterInput, OnlineTheFinishedInputsWaitForTheServerAndGoFirst) {
    Kitchen k(5, true);
    k.Tap(StandA);
    k.Tap({3, 8});
    k.Run(2'000);
    EXPECT_EQ(k.input->Queue().Finished().size(), 1u);
    k.Tap({4, 8});  // replaces the walk to (3, 8)
    EXPECT_EQ(k.sent.back(), "1@0,5 3@4,8");
    k.input->ClearQueue();
    EXPECT_EQ(k.sent.back(), "1@0,5");
    k.input->ResetQueue(7);
    EXPECT_EQ(k.input->Queue().TotalCount(), 0u);
    k.Tap({3, 8});
    EXPECT_EQ(k.sent.back(), "8@3,8");
}

SvMessages::InputACK Ack(std::uint32_t inputId, std::int64_t start, std::int64_t end) {
    SvMessages::InputACK ack;
    ack.mutable_character()->set_inputid(inputId);
    ack.mutable_character()->mutable_timer()->set_starttime(start);
    ack.mutable_character()->mutable_timer()->set_endtime(end);
    return ack;
}

TEST(CharacterInput, TheServersTimesMoveTheInputsAndTheRunningWalk) {
    Kitchen k(5, true);
    k.Tap(StandA);
    k.input->AckInput(Ack(1, 10'000, 12'000));  // the client's own times
    EXPECT_EQ(k.Walk().endTime, 12'000);
    k.input->AckInput(Ack(1, 10'030, 12'030));
    EXPECT_EQ(k.input->Queue().Item(0).StartTime, 10'030);
    EXPECT_EQ(k.input->Queue().Item(0).EndTime, 12'030);
    EXPECT_EQ(k.Walk().startTime, 10'030);
    EXPECT_EQ(k.Walk().endTime, 12'030);
    // The end alone may move, by as little as a millisecond.
    k.input->AckInput(Ack(1, 10'030, 12'031));
    EXPECT_EQ(k.Walk().startTime, 10'030);
    EXPECT_EQ(k.Walk().endTime, 12'031);
    // And so may the start.
    k.input->AckInput(Ack(1, 10'031, 12'031));
    EXPECT_EQ(k.Walk().startTime, 10'031);
    EXPECT_EQ(k.Walk().endTime, 12'031);
    // An input the client has not started yet has no times to align.
    k.Tap(StandB);
    k.input->AckInput(Ack(2, 14'000, 15'000));
    EXPECT_EQ(k.Walk().endTime, 12'031);
    EXPECT_EQ(k.input->Queue().Item(1).StartTime, 0);
    {
        Testing::ExpectLogError bad("InputACK without character status or timer");
        SvMessages::InputACK empty, untimed;
        untimed.mutable_character()->set_inputid(1);
        k.input->AckInput(empty);
        k.input->AckInput(untimed);
        EXPECT_EQ(bad.Count(), 2);
    }
    EXPECT_EQ(k.Walk().startTime, 10'031);
    EXPECT_EQ(k.Walk().endTime, 12'031);
}

// The server's times of an input the cook here has finished already move it, every input after
// it and the walk under way.
TEST(CharacterInput, TheServersTimesOfAFinishedInputMoveEveryInputAfterIt) {
    Kitchen k(5, true);
    k.Tap(StandA);
    k.Tap({3, 8});
    k.Run(2'100);
    ASSERT_EQ(k.input->Queue().Finished().size(), 1u);
    const Inputs::QueueItem walking = k.input->Queue().Item(0);
    const std::int64_t end = k.Walk().endTime;
    k.input->AckInput(Ack(1, 10'040, 12'040));
    EXPECT_EQ(k.input->Queue().Finished()[0].StartTime, 10'040);
    EXPECT_EQ(k.input->Queue().Finished()[0].EndTime, 12'040);
    EXPECT_EQ(k.input->Queue().Item(0).StartTime, walking.StartTime + 40);
    EXPECT_EQ(k.input->Queue().Item(0).EndTime, walking.EndTime + 40);
    EXPECT_EQ(k.Walk().endTime, end + 40);
}

TEST(CharacterInput, AServerFinishedInputUsesNoDeviceAndAFinishWithoutStatusStillCounts) {
    Kitchen k(5, true);
    k.Tap(StandA);
    SvMessages::InputFIN fin;
    fin.set_characterid(0);
    fin.set_inputid(1);
    {
        Testing::ExpectLogError invalid("characterStatus is invalid");
        k.input->FinInput(fin);
    }
    EXPECT_TRUE(k.input->Queue().Item(0).ServerFinished);
    k.Run(3'000);
    EXPECT_TRUE(k.chef.uses.empty());
    // It waits among the finished inputs until the next finish from the server.
    EXPECT_EQ(k.input->Queue().Finished().size(), 1u);

    // A finish with the cook's status aligns the times first.
    k.Tap(StandB);
    auto& status = *fin.mutable_state()->add_characters();
    status.set_characterid(0);
    status.set_inputid(2);
    status.mutable_timer()->set_starttime(k.Walk().startTime + 10);
    status.mutable_timer()->set_endtime(k.Walk().endTime + 10);
    const std::int64_t end = k.Walk().endTime;
    fin.set_inputid(2);
    k.input->FinInput(fin);
    EXPECT_EQ(k.Walk().endTime, end + 10);
    EXPECT_EQ(k.input->Queue().LastServerFinishedInputId(), 2u);
}

// Over a slow link the server finishes the second input while the cook here still walks the
// first: its snapshot has already made that input's use. When the first walk ends, the second is
// finished here without a walk or a use, the cook stands where the server's walk of it ended, and
// the third starts from there, as on the server (here, with every input finished at once).
TEST(CharacterInput, AnInputTheServerFinishedBeforeItStartedHereIsPassedAndTheNextStarts) {
    const auto walkStarts = [](Kitchen& k) {
        auto starts = std::make_shared<std::vector<Coord>>();
        k.chef.follower.SetPathEvent.Add(
            k.listener, [starts](const std::vector<Cell*>& cells) { starts->push_back(cells.front()->coord); });
        return starts;
    };
    Kitchen server;
    const auto serverStarts = walkStarts(server);
    for (const Coord at : {StandA, StandB, StandC}) server.Tap(at);
    server.Run(20'000);
    ASSERT_EQ(serverStarts->size(), 3u);

    Kitchen k(5, true);
    const auto starts = walkStarts(k);
    k.Tap(StandA);
    k.Tap(StandB);
    k.Tap(StandC);
    const Timers::Timer first = k.Walk();
    for (const std::uint32_t id : {1u, 2u}) {
        SvMessages::InputFIN fin;
        fin.set_characterid(0);
        fin.set_inputid(id);
        auto& status = *fin.mutable_state()->add_characters();
        status.set_characterid(0);
        status.set_inputid(id);
        status.mutable_timer()->set_starttime(first.startTime);
        status.mutable_timer()->set_endtime(first.endTime);
        k.input->FinInput(fin);
    }
    k.Run(first.endTime - k.Now() + 20);
    EXPECT_EQ(k.input->Queue().Count(), 1u) << "the second is passed at the end of the first walk";
    EXPECT_EQ(k.input->Queue().Item(0).Id, 3u);
    EXPECT_GT(k.Walk().endTime, first.endTime) << "the third walk runs";
    ASSERT_EQ(starts->size(), 2u);
    EXPECT_EQ(starts->back(), serverStarts->back())
        << starts->back().ToString() << ": from where the server's second walk ended";
    k.Run(20'000);
    ASSERT_EQ(k.chef.uses.size(), 1u) << "only the third input's use is carried out here";
    EXPECT_EQ(k.chef.uses[0].find("use " + StandC.ToString() + " at "), 0u) << k.chef.uses[0];
    EXPECT_EQ(k.input->Queue().TotalCount(), 1u) << "the third waits for the server's finish";
}

SvMessages::PlayerInputItem Item(std::uint32_t id, Coord at, std::int64_t start = 0, std::int64_t end = 0) {
    SvMessages::PlayerInputItem item;
    item.set_id(id);
    item.mutable_position()->set_x(at.x);
    item.mutable_position()->set_y(at.y);
    item.set_starttime(start);
    item.set_endtime(end);
    return item;
}

TEST(CharacterInput, TakesTheServersListKeepingItsOwnTimesOfInputsItStarted) {
    Kitchen k(5, true);
    k.Tap({3, 8});
    google::protobuf::RepeatedPtrField<SvMessages::PlayerInputItem> server;
    *server.Add() = Item(1, {3, 8}, 9'000, 12'000);
    *server.Add() = Item(2, {0, 4}, 14'000, 15'500);
    *server.Add() = Item(3, {9, 1});
    server.Add()->set_id(4);
    *server.Add() = Item(6, {1, 8});
    Testing::ExpectLogError offGrid("server input is not on the grid");
    k.input->SetQueue(server);
    EXPECT_EQ(offGrid.Count(), 2);
    EXPECT_EQ(k.Pending(), "1@3,8 2@0,4 6@1,8");
    EXPECT_EQ(k.input->Queue().Item(0).StartTime, 10'000);
    // One that it has not started takes the server's times.
    EXPECT_EQ(k.input->Queue().Item(1).StartTime, 14'000);
    EXPECT_EQ(k.input->Queue().Item(1).EndTime, 15'500);
    EXPECT_EQ(k.input->Queue().LastInputId, 6u);
    k.Tap({5, 8});
    EXPECT_EQ(k.input->Queue().LastInputId, 7u);

    // Inputs the server has finished are not taken back.
    {
        Testing::ExpectLogError invalid("characterStatus is invalid");
        SvMessages::InputFIN fin;
        fin.set_inputid(2);
        k.input->FinInput(fin);
    }
    k.input->SetQueue(server);
    EXPECT_EQ(k.Pending(), "6@1,8");
    EXPECT_EQ(k.Walk().startTime, k.Now());  // a new head starts at once
}

// Inputs that the server has moved along their row are sent again at the next check, here a tap
// that the full queue drops.
TEST(CharacterInput, InputsTheServerMovedAlongTheirRowAreSentAgain) {
    Kitchen k(2, true);
    k.Tap(StandA);
    k.Tap(StandB);
    ASSERT_EQ(k.sent.back(), "1@0,5 2@5,5");
    google::protobuf::RepeatedPtrField<SvMessages::PlayerInputItem> server;
    *server.Add() = Item(1, StandB);
    *server.Add() = Item(2, StandA);
    k.input->SetQueue(server);
    Testing::ExpectLogError full("queue.Count == queue.Capacity");
    k.Tap(StandC);
    EXPECT_EQ(k.sent.back(), "1@5,5 2@0,5");
}

// A cook with nothing queued starts the head of the server's list at once; the same list again
// leaves the walk under way as it is.
// A server's input to a cell that the cook cannot reach here starts no walk, and says why.
TEST(CharacterInput, AServersInputThatNoPathReachesStartsNoWalk) {
    struct Walled : InputKitchen {
        Walled() {
            // (5, 0) is walled in by the stands beside it.
            for (Coord at : {Coord{4, 0}, Coord{5, 1}}) Place<StandDevice>(SvConfigCommon::Stand, at);
            Ready({0, 8});
            input->SetAutoServerFinish(false);
        }
    } k;
    google::protobuf::RepeatedPtrField<SvMessages::PlayerInputItem> server;
    *server.Add() = Item(1, {5, 0});
    Testing::ExpectLogError noPath("path == null");
    k.input->SetQueue(server);
    EXPECT_EQ(noPath.Count(), 1);
    EXPECT_FALSE(k.HasTimer(k.chef.entityId, Timers::TimerType::CharacterMoving));
    EXPECT_EQ(k.Standing(), (Coord{0, 8}));
}

TEST(CharacterInput, TheServersListStartsANewHeadOnceAndLeavesAWalkUnderWayAlone) {
    Kitchen k(5, true);
    int started = 0;
    k.input->InputStartedEvent.Add(k.listener, [&](const Inputs::QueueItem&) { ++started; });
    google::protobuf::RepeatedPtrField<SvMessages::PlayerInputItem> server;
    *server.Add() = Item(1, {3, 8});
    k.input->SetQueue(server);
    EXPECT_EQ(started, 1);
    const std::int64_t walkStart = k.Walk().startTime;
    EXPECT_EQ(walkStart, k.Now());
    k.Run(500);
    k.input->SetQueue(server);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(k.Walk().startTime, walkStart);
}

TEST(CharacterInput, ASnapshotReplaysTheUsesOfTheFinishedInputsFromTheOneItNames) {
    Kitchen k(5, true);
    k.Tap(StandA);
    k.Tap(StandB);
    k.Tap({4, 8});
    k.Run(20'000);
    ASSERT_EQ(k.chef.uses.size(), 2u);
    // The named input's own use counts; the floor tap after the last use has none to repeat.
    EXPECT_TRUE(k.input->HasUsesToRepeat(2));
    EXPECT_FALSE(k.input->HasUsesToRepeat(3));
    k.input->RepeatInput(2);
    EXPECT_EQ(k.chef.uses.back(),
              "replay Coord(X 5, Y 5) at " + std::to_string(k.input->Queue().Finished()[1].EndTime));
    EXPECT_EQ(k.chef.uses.size(), 3u);
}

// A listener of the walk's start may change the queue: the walk's times and its start are told
// only for the input that is still at the head.
TEST(CharacterInput, AQueueChangedAsTheWalkStartsTimesOnlyTheNewHead) {
    for (const bool tapAgain : {false, true}) {
        Kitchen k;
        std::vector<std::uint32_t> started;
        k.input->InputStartedEvent.Add(k.listener, [&](const Inputs::QueueItem& item) { started.push_back(item.Id); });
        bool changed = false;
        k.chef.follower.MoveStartedEvent.Add(k.listener, [&] {
            if (std::exchange(changed, true)) return;
            k.input->ClearQueue();
            if (tapAgain) k.Tap(StandB);
        });
        k.Tap(StandA);
        if (!tapAgain) {
            EXPECT_EQ(k.input->Queue().Count(), 0u);
            EXPECT_TRUE(started.empty());
            continue;
        }
        EXPECT_EQ(k.Pending(), "2@5,5");
        EXPECT_EQ(started, std::vector<std::uint32_t>{2});
        EXPECT_EQ(k.input->Queue().Item(0).EndTime, k.Walk().endTime);
    }
}

TEST(CharacterInput, ReadingPastTheQueueIsAProgrammingError) {
    Kitchen k;
    k.Tap({3, 8});
    EXPECT_THROW(k.input->Queue().Item(1), std::out_of_range);
    EXPECT_THROW(k.input->Queue().GetItemTotal(1), std::out_of_range);
    EXPECT_EQ(k.input->Queue().Item(0).ToString(),
              "InputQueue.Item(Id 1, StartTime 10000, EndTime 13000, ClientFinished False, ServerFinished False, Cell "
              "Coord(X 3, Y 8))");
}

}  // namespace
}  // namespace Zestory
