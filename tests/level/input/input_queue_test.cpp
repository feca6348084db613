// A cook's queue against the server's word: its times moved to the server's, and its lists taken
// from the server's, keeping what the client knows.
#include "level/input/input_queue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "level/grid/grid.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Inputs::InputQueue;
using Inputs::QueueItem;

struct ServerItem {
    std::uint32_t id;
    std::optional<Coord> at;  // none: sent without a position
    std::int64_t start = 0, end = 0;
};

google::protobuf::RepeatedPtrField<SvMessages::PlayerInputItem> ServerList(std::initializer_list<ServerItem> items) {
    google::protobuf::RepeatedPtrField<SvMessages::PlayerInputItem> list;
    for (const ServerItem& item : items) {
        SvMessages::PlayerInputItem* sent = list.Add();
        sent->set_id(item.id);
        if (item.at) {
            sent->mutable_position()->set_x(item.at->x);
            sent->mutable_position()->set_y(item.at->y);
        }
        sent->set_starttime(item.start);
        sent->set_endtime(item.end);
    }
    return list;
}

// "3 300-400 cf", or "... sf" when the server has finished it.
std::string Text(const std::vector<QueueItem>& items) {
    std::string text;
    for (const QueueItem& item : items) {
        if (!text.empty()) text += ", ";
        text += std::to_string(item.Id) + " " + std::to_string(item.StartTime) + "-" + std::to_string(item.EndTime);
        if (item.ClientFinished) text += " cf";
        if (item.ServerFinished) text += " sf";
        if (item.cell && item.cell->coord != Coord{1, int(item.Id)}) text += " elsewhere";
    }
    return text;
}

// Inputs 1 to 4 on (1, id), walked 100 ms each from 100; 1 to 3 done on the client, 1 confirmed
// by the server: finished 2 and 3, pending 4, which is being walked.
struct Walked {
    Walked() {
        grid.Init(6, 9, nullptr);
        queue.SetQueue(ServerList({{1, Coord{1, 1}, 100, 200},
                                   {2, Coord{1, 2}, 200, 300},
                                   {3, Coord{1, 3}, 300, 400},
                                   {4, Coord{1, 4}, 400, 500}}));
        for (int done = 0; done < 3; ++done) queue.ClientFinish();
        queue.ServerFinish(1);
    }
    Grid grid;
    InputQueue queue{5, grid};
};

struct Queue : ::testing::Test, Walked {};

TEST_F(Queue, StartsFromTheServersListAndKeepsTheUnconfirmedFinishedInputs) {
    EXPECT_EQ(Text(queue.Finished()), "2 200-300 cf, 3 300-400 cf");
    EXPECT_EQ(Text(queue.Pending()), "4 400-500");
    EXPECT_EQ(queue.LastServerFinishedInputId(), 1u);
    EXPECT_EQ(queue.LastInputId, 4u);
}

// The server's times of an input move it and every started input after it, finished or pending,
// by the same shifts; an input that has not started here, or one unknown, moves nothing.
TEST_F(Queue, SyncingAnInputsTimesMovesItAndTheStartedOnesAfterIt) {
    struct Case {
        std::uint32_t id;
        std::int64_t start, end;
        std::pair<std::int64_t, std::int64_t> shift;
        const char *finished, *pending;
        bool secondPending = false;  // a fifth input waits, not started
    };
    const Case cases[] = {
        {2, 250, 360, {50, 60}, "2 250-360 cf, 3 350-460 cf", "4 450-560"},
        {3, 290, 380, {-10, -20}, "2 200-300 cf, 3 290-380 cf", "4 390-480"},
        {4, 430, 520, {30, 20}, "2 200-300 cf, 3 300-400 cf", "4 430-520, 5 0-0", true},
        {5, 900, 1000, {0, 0}, "2 200-300 cf, 3 300-400 cf", "4 400-500, 5 0-0", true},
        {9, 900, 1000, {0, 0}, "2 200-300 cf, 3 300-400 cf", "4 400-500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Walked fresh;
        if (c.secondPending) {
            fresh.queue.SetNetworkLatency(1'000);  // the walk being made is kept
            fresh.queue.Add(*fresh.grid.GetCell(1, 5), 0);
        }
        EXPECT_EQ(fresh.queue.SyncTime(c.id, c.start, c.end), c.shift);
        EXPECT_EQ(Text(fresh.queue.Finished()), c.finished);
        EXPECT_EQ(Text(fresh.queue.Pending()), c.pending);
    }
}

// The server's list replaces both lists: what it confirmed or no longer lists goes, a known input
// keeps the client's times once started and its marks, a new one comes with the server's times,
// and an input off the board is logged and left out. Every id it names counts for the next one.
TEST_F(Queue, TakingTheServersListKeepsWhatTheClientKnowsOfEachInput) {
    Testing::ExpectLogError offBoard("server input is not on the grid");
    queue.SetQueue(ServerList({{1, Coord{1, 1}, 100, 200},
                               {3, Coord{1, 3}, 333, 444},
                               {4, Coord{1, 4}, 420, 520},
                               {5, Coord{1, 5}, 0, 0},
                               {6, Coord{9, 9}, 0, 0},
                               {8, std::nullopt, 0, 0}}));
    EXPECT_EQ(offBoard.Count(), 2);
    EXPECT_EQ(Text(queue.Finished()), "3 300-400 cf") << "2 is no longer listed, 1 was confirmed";
    EXPECT_EQ(Text(queue.Pending()), "4 400-500, 5 0-0");
    EXPECT_EQ(queue.LastInputId, 8u);
    EXPECT_EQ(queue.GenerateInputId(), 9u);

    // An input known but not started takes the server's times.
    queue.ClientFinish();
    queue.SetQueue(ServerList({{5, Coord{1, 5}, 600, 700}}));
    EXPECT_EQ(Text(queue.Finished()), "");
    EXPECT_EQ(Text(queue.Pending()), "5 600-700");
}

// A finished list at its full size moves as a shorter one does, and nothing past its end.
TEST(QueueAtItsLimit, SyncingTheFirstOfAFullFinishedListMovesEachOfIt) {
    Grid grid;
    grid.Init(6, 9, nullptr);
    InputQueue queue{5, grid};
    queue.SetQueue(ServerList({{1, Coord{1, 1}, 100, 200},
                               {2, Coord{1, 2}, 200, 300},
                               {3, Coord{1, 3}, 300, 400},
                               {4, Coord{1, 4}, 400, 500},
                               {5, Coord{1, 5}, 500, 600}}));
    for (int done = 0; done < 5; ++done) queue.ClientFinish();
    EXPECT_EQ(queue.SyncTime(1, 110, 210), (std::pair<std::int64_t, std::int64_t>(10, 10)));
    EXPECT_EQ(Text(queue.Finished()), "1 110-210 cf, 2 210-310 cf, 3 310-410 cf, 4 410-510 cf, 5 510-610 cf");
    EXPECT_EQ(Text(queue.Pending()), "");
}

}  // namespace
}  // namespace Zestory
