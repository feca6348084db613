#pragma once
// One cook's queue of taps, as the client and the match server share it.
//
// A tap becomes an input: walk to this cell and use the device on it, if any. The pending inputs
// wait in order; the head is the one being walked. An input the client has finished waits in the
// finished list until the server confirms it (offline at once). The replacement rules decide
// which pending inputs a new tap clears, so a player can change their mind but keeps the walk
// that is about to end. Ids count up per cook from 1, one per queued tap.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "schema/match_messages.h"

namespace google::protobuf {
template <class T>
class RepeatedPtrField;
}

namespace Zestory {

struct Cell;
class Grid;

namespace Inputs {

struct QueueItem {
    QueueItem() = default;
    QueueItem(std::uint32_t id, Zestory::Cell* cell) : Id(id), cell(cell) {}

    bool IsProcessed() const { return StartTime > 0; }
    // "InputQueue.Item(Id 3, StartTime 0, EndTime 0, ClientFinished False, ServerFinished False, Cell Coord(X 1, Y 2))"
    std::string ToString() const;

    std::uint32_t Id = 0;
    // The target on the board; not owned.
    Zestory::Cell* cell = nullptr;
    // Level time of the walk; both 0 until it starts.
    std::int64_t StartTime = 0;
    std::int64_t EndTime = 0;
    bool ClientFinished = false;
    bool ServerFinished = false;
};

class InputQueue {
public:
    InputQueue(std::uint32_t sizeLimit, Grid& grid);
    InputQueue(const InputQueue&) = delete;

    // A tap cleared pending inputs (not raised by `Clear`, `ResetQueue` or `SetQueue`).
    Event<> QueueClearedEvent;

    // Every client finish is a server finish at once (offline).
    bool IsAutoServerFinish = false;
    // The id of the latest input; the first input gets 1.
    std::uint32_t LastInputId = 0;

    std::size_t Count() const { return queue.size(); }
    std::size_t TotalCount() const { return finished.size() + queue.size(); }
    // A pending item; out of range is a programming error and throws.
    const QueueItem& Item(std::size_t index) const;
    // In the total order: the finished items, then the pending ones.
    const QueueItem& GetItemTotal(std::size_t indexTotal) const;

    void Add(Cell& cell, std::int64_t time);
    void SetTimeForCurrent(std::int64_t startTime, std::int64_t endTime);
    // The head is done on the client; nothing when the queue is empty.
    void ClientFinish();
    void ServerFinish(std::uint32_t inputId);
    // Moves the times of that input and of every started one after it to the server's; the
    // shifts of start and end.
    std::pair<std::int64_t, std::int64_t> SyncTime(std::uint32_t inputId, std::int64_t startTime, std::int64_t endTime);
    // Drops the pending inputs only.
    void Clear() { queue.clear(); }
    void ResetQueue(std::uint32_t finishedInputId);
    // Takes the server's list of inputs, keeping the client's times and marks of those it knows.
    void SetQueue(const google::protobuf::RepeatedPtrField<SvMessages::PlayerInputItem>& serverQueue);
    std::optional<QueueItem> TryGet(std::uint32_t id) const;
    // A running head that ends sooner than this is kept by a clearing tap.
    void SetNetworkLatency(std::int64_t latency) { preventClearingThreshold = latency; }
    std::uint32_t GenerateInputId() { return ++LastInputId; }

    std::uint32_t LastServerFinishedInputId() const { return lastServerFinishedInputId; }
    const std::vector<QueueItem>& Pending() const { return queue; }
    const std::vector<QueueItem>& Finished() const { return finished; }

private:
    bool IsKeepCurrentInput(std::int64_t time) const;
    void QueueClear(bool keepCurrent);
    static void OffsetProcessedItemsTime(std::size_t fromIndex, std::int64_t startOffset, std::int64_t endOffset,
                                         std::vector<QueueItem>& collection);
    static int GetInputIndex(std::uint32_t inputId, const std::vector<QueueItem>& collection);

    Logger log{"InputQueue"};
    std::uint32_t sizeLimit;
    Grid& grid;
    std::uint32_t lastServerFinishedInputId = 0;
    std::int64_t preventClearingThreshold = 0;
    std::vector<QueueItem> queue;
    std::vector<QueueItem> finished;
    std::vector<QueueItem> queueTemp;
    std::vector<QueueItem> finishedTemp;
};

}  // namespace Inputs
}  // namespace Zestory
