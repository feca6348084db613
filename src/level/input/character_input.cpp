/*
 * Turns taps into walks and keeps the local queue in step with the server's. A tap that has a path
 * is queued by AddInput; when it becomes the head, TryProcessInput starts its walk through the
 * path follower, and ClientFinishInput uses the device at the end and starts the next one. Changes
 * made here go out through CheckForQueueChanges, which compares the queue with the message it last
 * filled. Server messages come in through SyncTime, ServerFinish and SetQueue and send nothing
 * back. Device uses and event listeners may change the queue in the middle of a step, so the code
 * works on copies of the head and checks its id again.
 */
#include "level/input/character_input.h"

#include "level/grid/grid.h"
#include "level/paths/path_follower.h"
#include "level/timers/timers_bucket.h"
#include "schema/message_text.h"

namespace Zestory::Inputs {
namespace {

// Each pooled item holds its own position from the start.
std::unique_ptr<SvMessages::PlayerInputItem> NewInputItem() {
    auto item = std::make_unique<SvMessages::PlayerInputItem>();
    item->mutable_position();
    return item;
}

}  // namespace

CharacterInput::CharacterInput(std::uint32_t maxQueueSize, ICharacter& character, Paths::PathFinderServer& pathFinder,
                               Grid& grid, Timers::TimersBucket* timers, std::function<std::int64_t()> now)
    : inputQueue(maxQueueSize, grid),
      inputItemPool(NewInputItem, int(maxQueueSize)),
      character(character),
      pathFinder(pathFinder),
      grid(grid),
      timersBucket(timers),
      now(std::move(now)) {
    // Type and character id are set once; later sends replace only the items.
    playerInputMessage.set_type(SvMessages::GameMessageTypePlayerInput);
    playerInputMessage.mutable_playerinput()->set_characterid(character.Id());
    inputQueue.QueueClearedEvent.Add(*this, [this] { QueueClearedEvent.Raise(); });
}

std::optional<Coord> CharacterInput::CurrentCoord() const {
    const Cell* cell = character.GetPathFollower().GetCell();
    if (!cell) return std::nullopt;
    return cell->coord;
}

void CharacterInput::AddInput(Coord coord, std::int64_t time) {
    const std::optional<Coord> from = CurrentCoord();
    // A tap on the cook's own cell is dropped silently, like one while inactive or without a cell;
    // PathNotFoundEvent is kept for taps that no path reaches.
    if (!IsActive || !from || *from == coord) return;
    // This search only tests that the tap can be reached from where the cook stands now.
    // ProcessInput searches again when the walk starts, since earlier inputs may have moved the
    // cook by then.
    const Paths::CoordinatePath* path = pathFinder.FindNearestPath(*from, coord);
    Cell* cell = path ? grid.GetCell(coord) : nullptr;
    if (!cell) {
        PathNotFoundEvent.Raise();
        return;
    }
    // Raised before AddItem, which may start the walk at once, so listeners hear of the tap before
    // InputStartedEvent.
    BeforeInputAddEvent.Raise(*cell, *path);
    AddItem(*cell, time);
    // Comes after AddItem so that the message can carry the times of a walk that has just started.
    CheckForQueueChanges();
}

// Starts a walk only when the head changes, with 0 standing for an empty queue. If input 7 joins
// an empty queue, the head goes from 0 to 7 and its walk starts; if 8 then joins behind it, the
// head stays 7 and the running walk is left alone.
void CharacterInput::AddItem(Cell& cell, std::int64_t time) {
    const std::uint32_t headId = inputQueue.Count() == 0 ? 0 : inputQueue.Item(0).Id;
    inputQueue.Add(cell, time);
    if (inputQueue.Count() != 0 && inputQueue.Item(0).Id != headId) TryProcessInput(time);
}

void CharacterInput::TryProcessInput(std::int64_t startTime) {
    // Over a slow or lossy link the server may finish inputs that have not started here: its
    // snapshot has done their use. They are finished here unwalked, the cook standing where the
    // server's walk ended, and the next one starts from there as it did on the server; stopped at
    // such a head, the cook would take no tap again.
    while (inputQueue.Count() != 0 && inputQueue.Item(0).ServerFinished) {
        // A copy, because ClientFinish changes the queue and the id is still needed for
        // ServerFinish.
        const QueueItem head = inputQueue.Item(0);
        log.DebugFormat("Server finished! {0}", head.ToString());
        PlaceWhereWalkEnds(head);
        inputQueue.ClientFinish();
        inputQueue.ServerFinish(head.Id);
    }
    if (inputQueue.Count() == 0) return;
    const QueueItem head = inputQueue.Item(0);
    const std::int64_t endTime = ProcessInput(head, startTime);
    // The walk may have changed the queue (a listener of the walk's start); time the same head only.
    if (inputQueue.Count() == 0 || inputQueue.Item(0).Id != head.Id) return;
    inputQueue.SetTimeForCurrent(startTime, endTime);
    // An end time of 0 means that the walk did not start, so nobody is told of it.
    if (endTime != 0) InputStartedEvent.Raise(inputQueue.Item(0));
}

void CharacterInput::PlaceWhereWalkEnds(const QueueItem& queueItem) {
    const std::optional<Coord> from = CurrentCoord();
    const Paths::CoordinatePath* path =
        from && queueItem.cell ? pathFinder.FindNearestPath(*from, queueItem.cell->coord) : nullptr;
    // An empty path leaves the cook where he stands, and back() must not be called on it.
    if (!path || path->empty()) return;
    if (Cell* end = grid.GetCell(path->back().ToCoord())) character.GetPathFollower().SetCell(end);
}

// Searches from the cook's present cell. The end time comes from the follower; each failure is
// logged and gives 0.
std::int64_t CharacterInput::ProcessInput(const QueueItem& queueItem, std::int64_t time) {
    const std::optional<Coord> from = CurrentCoord();
    const Paths::CoordinatePath* path =
        from && queueItem.cell ? pathFinder.FindNearestPath(*from, queueItem.cell->coord) : nullptr;
    if (!path) {
        log.WithField("from", from ? from->ToString() : "none")
            .WithField("to", queueItem.cell ? queueItem.cell->coord.ToString() : "none")
            .Error("path == null");
        return 0;
    }
    // TryProcessInput has already dropped such heads, so this catches only a direct call.
    if (queueItem.ServerFinished) {
        log.WithField("queueItem", queueItem.ToString()).Error("already finished");
        return 0;
    }
    return character.GetPathFollower().Follow(*path, queueItem.cell, time).endTime;
}

// Compares ids and cells in order, not times: a shift made by SyncTime alone causes no send. An
// item without a cell counts as different.
bool CharacterInput::IsSameAsMessage() const {
    const auto& items = playerInputMessage.playerinput().inputitems();
    if (std::size_t(items.size()) != inputQueue.TotalCount()) return false;
    for (std::size_t i = 0; i < inputQueue.TotalCount(); ++i) {
        const QueueItem& item = inputQueue.GetItemTotal(i);
        const SvMessages::PlayerInputItem& sent = items[int(i)];
        if (sent.id() != item.Id || !item.cell || sent.position().x() != item.cell->coord.x ||
            sent.position().y() != item.cell->coord.y)
            return false;
    }
    return true;
}

void CharacterInput::CheckForQueueChanges() {
    if (InputChangedEvent.Empty() || IsSameAsMessage()) return;
    // The old items go back to the pool first, so that the refill below can take them again.
    ReturnSentItems();
    auto& items = *playerInputMessage.mutable_playerinput()->mutable_inputitems();
    for (std::size_t i = 0; i < inputQueue.TotalCount(); ++i) {
        const QueueItem& item = inputQueue.GetItemTotal(i);
        std::unique_ptr<SvMessages::PlayerInputItem> sent = inputItemPool.Get();
        sent->set_id(item.Id);
        sent->mutable_position()->set_x(item.cell ? item.cell->coord.x : 0);
        sent->mutable_position()->set_y(item.cell ? item.cell->coord.y : 0);
        sent->set_starttime(item.StartTime);
        sent->set_endtime(item.EndTime);
        // The message owns the item from here until ReturnSentItems releases it.
        items.AddAllocated(sent.release());
    }
    InputChangedEvent.Raise(playerInputMessage);
}

// The order matters: use the device, finish the head, tell the listeners, then start the next
// walk.
void CharacterInput::ClientFinishInput() {
    if (inputQueue.Count() == 0) return;
    const QueueItem head = inputQueue.Item(0);
    // A head the server has finished is not used again here, as the server's snapshot already
    // holds that use.
    if (!head.ServerFinished && head.cell && head.cell->HasDevice()) {
        character.SetTargetDevice(head.cell->device.Get());
        character.InteractWithDevice(head.EndTime);
    }
    // The use may have cleared or replaced the queue: finish only the head that was walked.
    if (inputQueue.Count() == 0 || inputQueue.Item(0).Id != head.Id) return;
    inputQueue.ClientFinish();
    // The copy was taken before the finish, so listeners need the flag set on it.
    QueueItem done = head;
    done.ClientFinished = true;
    InputFinishedEvent.Raise(done);
    // The next walk starts at the planned end of this one, not at the current time: if a walk due
    // to end at 5000 is handled at 5016, the next still starts at 5000 and the delay does not add
    // up.
    TryProcessInput(head.EndTime);
}

// The queue corrects its item and returns how far both times moved; the running walk's timer is
// moved by the same amounts. Offsets of 40 and 60 turn a walk of 1000 to 2000 into 1040 to 2060.
void CharacterInput::SyncTime(std::uint32_t inputId, std::int64_t startTime, std::int64_t endTime) {
    const auto [startOffset, endOffset] = inputQueue.SyncTime(inputId, startTime, endTime);
    if ((startOffset == 0 && endOffset == 0) || !timersBucket) return;
    Timers::Timer walk;
    if (!timersBucket->TryGetTimerByEntityID(character.EntityId(), Timers::TimerType::CharacterMoving, walk)) return;
    walk.startTime += startOffset;
    walk.endTime += endOffset;
    timersBucket->Set(walk);
}

void CharacterInput::AckInput(const SvMessages::InputACK& inputAck) {
    if (!inputAck.has_character() || !inputAck.character().has_timer()) {
        log.WithField("inputAck", MessageText(inputAck)).Error("InputACK without character status or timer");
        return;
    }
    const SvMessages::CharacterStatus& status = inputAck.character();
    SyncTime(status.inputid(), status.timer().starttime(), status.timer().endtime());
}

void CharacterInput::FinInput(const SvMessages::InputFIN& inputFin) {
    const SvMessages::CharacterStatus* status =
        inputFin.has_state() ? GetCharacterStatus(inputFin.state(), inputFin.characterid()) : nullptr;
    if (status && status->has_timer()) {
        SyncTime(status->inputid(), status->timer().starttime(), status->timer().endtime());
    } else {
        log.WithField("characterID", std::int64_t(inputFin.characterid()))
            .WithField("inputFin", MessageText(inputFin))
            .Error("characterStatus is invalid");
    }
    // Runs even when the status was unusable: a missing timer costs only the time correction, not
    // the finish.
    inputQueue.ServerFinish(inputFin.inputid());
}

// Finished inputs stand first in the list, so the loop can stop at the first unfinished one. With
// 4, 5 and 6 finished, 7 pending and inputId 5, the devices of 5 and 6 are used again.
void CharacterInput::RepeatInput(std::uint32_t inputId) {
    // By index: a replayed use may change the queue.
    for (std::size_t i = 0; i < inputQueue.TotalCount(); ++i) {
        const QueueItem item = inputQueue.GetItemTotal(i);
        if (!item.ClientFinished) break;
        if (item.Id >= inputId && item.cell && item.cell->HasDevice())
            character.InteractWithDeviceImplicitly(*item.cell->device, item.EndTime);
    }
}

// Must keep the same conditions as RepeatInput, since it foretells what that call will do.
bool CharacterInput::HasUsesToRepeat(std::uint32_t inputId) const {
    for (std::size_t i = 0; i < inputQueue.TotalCount(); ++i) {
        const QueueItem& item = inputQueue.GetItemTotal(i);
        if (!item.ClientFinished) break;
        if (item.Id >= inputId && item.cell && item.cell->HasDevice()) return true;
    }
    return false;
}

void CharacterInput::SetQueue(const google::protobuf::RepeatedPtrField<SvMessages::PlayerInputItem>& serverQueue) {
    const std::uint32_t headId = inputQueue.Count() == 0 ? 0 : inputQueue.Item(0).Id;
    inputQueue.SetQueue(serverQueue);
    // A new head starts at the present level time, as no local walk has just ended to give a start
    // time.
    if (inputQueue.Count() != 0 && inputQueue.Item(0).Id != headId) TryProcessInput(now());
}

// Emptying the message too makes later comparisons start from an empty list.
void CharacterInput::ResetQueue(std::uint32_t finishedInputId) {
    inputQueue.ResetQueue(finishedInputId);
    ReturnSentItems();
}

void CharacterInput::ReturnSentItems() {
    auto& items = *playerInputMessage.mutable_playerinput()->mutable_inputitems();
    while (!items.empty()) inputItemPool.Return(std::unique_ptr<SvMessages::PlayerInputItem>(items.ReleaseLast()));
}

void CharacterInput::ClearQueue() {
    inputQueue.Clear();
    CheckForQueueChanges();
}

bool CharacterInput::IsInQueue(Coord coord) const {
    for (const QueueItem& item : inputQueue.Pending())
        if (item.cell && item.cell->coord == coord) return true;
    return false;
}

}  // namespace Zestory::Inputs
