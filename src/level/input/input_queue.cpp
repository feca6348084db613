/*
 * Keeps one cook's inputs in two lists, pending and client-finished, that share one run of ids. A
 * tap enters through Add, gets its times from SetTimeForCurrent, changes lists in ClientFinish and
 * normally leaves when ServerFinish reaches its id. SetQueue rebuilds both lists from the
 * server's, while SyncTime only shifts inputs already started. ServerFinish trims from the front,
 * so it relies on ids rising along the finished list.
 */
#include "level/input/input_queue.h"

#include <algorithm>
#include <stdexcept>

#include "base/format.h"
#include "level/grid/grid.h"

namespace Zestory::Inputs {

namespace {
const char* BoolText(bool value) { return value ? "True" : "False"; }
}  // namespace

std::string QueueItem::ToString() const {
    return "InputQueue.Item(Id " + std::to_string(Id) + ", StartTime " + std::to_string(StartTime) + ", EndTime " +
           std::to_string(EndTime) + ", ClientFinished " + BoolText(ClientFinished) + ", ServerFinished " +
           BoolText(ServerFinished) + ", Cell " + (cell ? cell->coord.ToString() : std::string("null")) + ")";
}

InputQueue::InputQueue(std::uint32_t sizeLimit, Grid& grid) : sizeLimit(sizeLimit), grid(grid) {
    queue.reserve(sizeLimit);
    finished.reserve(sizeLimit);
    queueTemp.reserve(sizeLimit);
    finishedTemp.reserve(sizeLimit);
}

const QueueItem& InputQueue::Item(std::size_t index) const {
    if (index >= queue.size())
        throw std::out_of_range("index " + std::to_string(index) + "; queue.Count " + std::to_string(queue.size()));
    return queue[index];
}

const QueueItem& InputQueue::GetItemTotal(std::size_t indexTotal) const {
    if (indexTotal < finished.size()) return finished[indexTotal];
    // Cannot wrap below zero, because the check above took the smaller indexes. With 2 finished
    // and 3 pending, index 3 gives queue[1] and index 5 throws.
    if (indexTotal - finished.size() < queue.size()) return queue[indexTotal - finished.size()];
    throw std::out_of_range("index " + std::to_string(indexTotal) + "; finished.Count " +
                            std::to_string(finished.size()) + "; queue.Count " + std::to_string(queue.size()));
}

bool InputQueue::IsKeepCurrentInput(std::int64_t time) const {
    if (queue.empty()) return false;
    const QueueItem& head = queue.front();
    // An overdue head has a negative remainder, so it is kept too. With a threshold of 100 and an
    // EndTime of 1000, a tap at 950 keeps the head, while one at 900 does not, since 100 is not
    // less than 100.
    return head.StartTime > 0 && head.EndTime - time < preventClearingThreshold;
}

void InputQueue::QueueClear(bool keepCurrent) {
    queue.erase(queue.begin() + (keepCurrent && !queue.empty() ? 1 : 0), queue.end());
    QueueClearedEvent.Raise();
}

void InputQueue::Add(Cell& cell, std::int64_t time) {
    // Full by the configured limit, whatever the list could hold.
    if (queue.size() >= sizeLimit) {
        log.Error("queue.Count == queue.Capacity");
        return;
    }
    if (!queue.empty()) {
        const Cell* first = queue.front().cell;
        const Cell* last = queue.back().cell;
        const bool same = last && last->coord == cell.coord;
        const bool keep = IsKeepCurrentInput(time);
        // The number of inputs a tap may remove. With nothing but a kept head it is 0, so neither
        // branch runs and the tap lines up behind the head.
        const std::size_t replaceable = queue.size() - (keep ? 1 : 0);
        if (replaceable == 1) {
            // The head's device counts here, also when the head is the kept input.
            if (!same && !(first && first->HasDevice())) QueueClear(keep);
        } else if (replaceable >= 2) {
            // When the last target has a device, a tap on another cell passes both branches and is
            // appended, which is how a chain of device uses builds up.
            if (!(last && last->HasDevice())) {
                // A walk followed by a device use becomes that use.
                if (cell.HasDevice())
                    queue.pop_back();
                else
                    QueueClear(keep);
            } else if (same) {
                // A repeated tap on the last device goes straight there: with A and B pending and
                // A not kept, tapping B leaves only B, under a new id.
                QueueClear(keep);
            }
        }
    }
    // Compared afresh, because the rules above may have changed the back. With device A and then
    // walk B pending, a tap on A pops B and finds A last, so no second A is queued and no id is
    // spent.
    if (!queue.empty() && queue.back().cell && queue.back().cell->coord == cell.coord) return;
    queue.emplace_back(GenerateInputId(), &cell);
}

void InputQueue::SetTimeForCurrent(std::int64_t startTime, std::int64_t endTime) {
    if (queue.empty()) return;
    queue.front().StartTime = startTime;
    queue.front().EndTime = endTime;
}

void InputQueue::ClientFinish() {
    if (queue.empty()) return;
    // A copy, because the erase below moves the next input into this place while the id is still
    // needed. The push comes before ServerFinish so that the offline case trims this item at once.
    QueueItem head = queue.front();
    head.ClientFinished = true;
    finished.push_back(head);
    queue.erase(queue.begin());
    if (IsAutoServerFinish) ServerFinish(head.Id);
}

void InputQueue::ServerFinish(std::uint32_t inputId) {
    // Never goes down, so a late confirmation of an older id cannot make SetQueue take back inputs
    // that were already confirmed.
    lastServerFinishedInputId = std::max(lastServerFinishedInputId, inputId);
    for (QueueItem& item : queue)
        if (item.Id == inputId) {
            item.ServerFinished = true;
            break;
        }
    // One confirmation covers the earlier ids too: with 3, 4 and 6 finished, id 5 drops 3 and 4
    // and keeps 6.
    std::size_t done = 0;
    while (done < finished.size() && finished[done].Id <= inputId) ++done;
    finished.erase(finished.begin(), finished.begin() + std::ptrdiff_t(done));
}

void InputQueue::OffsetProcessedItemsTime(std::size_t fromIndex, std::int64_t startOffset, std::int64_t endOffset,
                                          std::vector<QueueItem>& collection) {
    for (std::size_t i = fromIndex; i < collection.size(); ++i) {
        QueueItem& item = collection[i];
        if (!item.IsProcessed()) continue;
        item.StartTime += startOffset;
        item.EndTime += endOffset;
    }
}

int InputQueue::GetInputIndex(std::uint32_t inputId, const std::vector<QueueItem>& collection) {
    for (std::size_t i = 0; i < collection.size(); ++i)
        if (collection[i].Id == inputId) return int(i);
    return -1;
}

std::pair<std::int64_t, std::int64_t> InputQueue::SyncTime(std::uint32_t inputId, std::int64_t startTime,
                                                           std::int64_t endTime) {
    if (const int i = GetInputIndex(inputId, finished); i >= 0) {
        const QueueItem& item = finished[std::size_t(i)];
        // Computed before the shift, since item refers into the list about to change. Server times
        // 1040 and 1560 against 1000 and 1500 give 40 and 60, added to the starts and ends of the
        // started inputs from this one on, the pending list included.
        const std::pair offsets{startTime - item.StartTime, endTime - item.EndTime};
        OffsetProcessedItemsTime(std::size_t(i), offsets.first, offsets.second, finished);
        OffsetProcessedItemsTime(0, offsets.first, offsets.second, queue);
        return offsets;
    }
    if (const int j = GetInputIndex(inputId, queue); j >= 0) {
        const QueueItem& item = queue[std::size_t(j)];
        // An input that has not started here has no times to align with the server's.
        if (!item.IsProcessed()) return {0, 0};
        const std::pair offsets{startTime - item.StartTime, endTime - item.EndTime};
        OffsetProcessedItemsTime(std::size_t(j), offsets.first, offsets.second, queue);
        return offsets;
    }
    return {0, 0};
}

void InputQueue::ResetQueue(std::uint32_t finishedInputId) {
    queue.clear();
    finished.clear();
    LastInputId = finishedInputId;
}

std::optional<QueueItem> InputQueue::TryGet(std::uint32_t id) const {
    for (const QueueItem& item : finished)
        if (item.Id == id) return item;
    for (const QueueItem& item : queue)
        if (item.Id == id) return item;
    return std::nullopt;
}

void InputQueue::SetQueue(const google::protobuf::RepeatedPtrField<SvMessages::PlayerInputItem>& serverQueue) {
    queueTemp.clear();
    finishedTemp.clear();
    for (const SvMessages::PlayerInputItem& serverItem : serverQueue) {
        // Raised even for items skipped below, so that a new tap cannot reuse an id from the
        // server's list.
        LastInputId = std::max(LastInputId, serverItem.id());
        if (serverItem.id() <= lastServerFinishedInputId) continue;
        Cell* cell = serverItem.has_position() ? grid.GetCell(Coord::From(serverItem.position())) : nullptr;
        if (!cell) {
            log.WithField("inputId", std::int64_t(serverItem.id()))
                .WithField("position",
                           serverItem.has_position() ? Coord::From(serverItem.position()).ToString() : "none")
                .Error("server input is not on the grid");
            continue;
        }
        QueueItem item(serverItem.id(), cell);
        item.StartTime = serverItem.starttime();
        item.EndTime = serverItem.endtime();
        // TryGet still reads the old lists here, so the swap has to wait until the loop has ended.
        if (const std::optional<QueueItem> known = TryGet(item.Id)) {
            if (known->IsProcessed()) {
                item.StartTime = known->StartTime;
                item.EndTime = known->EndTime;
            }
            item.ClientFinished = known->ClientFinished;
            item.ServerFinished = known->ServerFinished;
        }
        (item.ClientFinished ? finishedTemp : queueTemp).push_back(item);
    }
    // Inputs absent from the server's list vanish here. Swapping keeps the old buffers for the
    // next call instead of allocating again.
    std::swap(queue, queueTemp);
    std::swap(finished, finishedTemp);
    queueTemp.clear();
    finishedTemp.clear();
}

}  // namespace Zestory::Inputs
