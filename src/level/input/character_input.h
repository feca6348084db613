#pragma once
// One cook's input: taps become queued walks, each walk starts where the previous one ended, and
// at its end the cook uses the device of the cell.
//
// Online the match server runs the same queue. Whenever the client's list changes, the whole of
// it (finished but unconfirmed inputs first, then the pending ones) goes to the server as one
// `PlayerInput` message; the server's acknowledgements, finishes and snapshots move the times of
// the local inputs and of the running walk, and replay device uses after a snapshot.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/event.h"
#include "base/log.h"
#include "base/small_utils.h"
#include "level/grid/coord.h"
#include "level/input/input_queue.h"
#include "level/paths/path_finder.h"
#include "schema/match_messages.h"

namespace Zestory {

struct Cell;
class Grid;
class BaseDevice;
class IPathFollower;
namespace Timers {
class TimersBucket;
}

// What the input queue needs of a chef.
class ICharacter {
public:
    virtual ~ICharacter() = default;
    virtual std::uint32_t Id() const = 0;
    // The uid widened; -1 while unregistered.
    virtual std::int64_t EntityId() const = 0;
    virtual IPathFollower& GetPathFollower() = 0;
    // Uses the target device at the level time the walk ended; false when refused or none.
    virtual bool InteractWithDevice(std::int64_t time) = 0;
    // Replays a use after a resynchronisation with the server: no events, no count.
    virtual void InteractWithDeviceImplicitly(BaseDevice& device, std::int64_t time) = 0;
    virtual BaseDevice* TargetDevice() const = 0;
    virtual void SetTargetDevice(BaseDevice* device) = 0;
};

namespace Inputs {

class ICharacterInput {
public:
    virtual ~ICharacterInput() = default;
    // Starts the input's walk at `time`; its end time, 0 when it cannot start.
    virtual std::int64_t ProcessInput(const QueueItem& queueItem, std::int64_t time) = 0;
};

class CharacterInput final : public ICharacterInput, public Trackable {
public:
    // `timers` may be null: the running walk then never follows the server's times. `now` reads
    // the level time.
    CharacterInput(std::uint32_t maxQueueSize, ICharacter& character, Paths::PathFinderServer& pathFinder, Grid& grid,
                   Timers::TimersBucket* timers, std::function<std::int64_t()> now);
    CharacterInput(const CharacterInput&) = delete;

    // Taps are ignored while false.
    bool IsActive = false;
    // The message to send; the same object every time, refilled before each raise.
    Event<const SvMessages::GameMessage&> InputChangedEvent;
    Event<> QueueClearedEvent;
    Event<> PathNotFoundEvent;
    // A reachable tap, before it is queued: its cell and the path found to it.
    Event<Cell&, const Paths::CoordinatePath&> BeforeInputAddEvent;
    // An input's walk has started; the item carries its times.
    Event<const QueueItem&> InputStartedEvent;
    // The client has finished an input, after the cook used the device at its end.
    Event<const QueueItem&> InputFinishedEvent;

    bool IsAutoServerFinish() const { return inputQueue.IsAutoServerFinish; }
    void SetAutoServerFinish(bool value) { inputQueue.IsAutoServerFinish = value; }

    void AddInput(Coord coord, std::int64_t time);
    // The cook's walk has ended.
    void ClientFinishInput();
    void AckInput(const SvMessages::InputACK& inputAck);
    void FinInput(const SvMessages::InputFIN& inputFin);
    // After a server snapshot: the finished inputs from that id on use their devices again.
    void RepeatInput(std::uint32_t inputId);
    // Whether `RepeatInput` with that id would use a device again.
    bool HasUsesToRepeat(std::uint32_t inputId) const;
    void SetQueue(const google::protobuf::RepeatedPtrField<SvMessages::PlayerInputItem>& serverQueue);
    // At a match's start, with the server's last finished input: nothing is sent.
    void ResetQueue(std::uint32_t finishedInputId);
    // Drops the pending inputs and sends what is left.
    void ClearQueue();
    bool IsInQueue(Coord coord) const;
    std::int64_t ProcessInput(const QueueItem& queueItem, std::int64_t time) override;
    void SetNetworkLatency(std::int64_t latency) { inputQueue.SetNetworkLatency(latency); }

    const InputQueue& Queue() const { return inputQueue; }
    ICharacter& Character() const { return character; }
    const SvMessages::GameMessage& Message() const { return playerInputMessage; }

private:
    void AddItem(Cell& cell, std::int64_t time);
    void TryProcessInput(std::int64_t startTime);
    // Stands the cook where the walk of an input from its cell ends, without walking it.
    void PlaceWhereWalkEnds(const QueueItem& queueItem);
    void CheckForQueueChanges();
    bool IsSameAsMessage() const;
    void SyncTime(std::uint32_t inputId, std::int64_t startTime, std::int64_t endTime);
    std::optional<Coord> CurrentCoord() const;
    // The message's items go back to the pool and its list is left empty.
    void ReturnSentItems();

    Logger log{"CharacterInput"};
    InputQueue inputQueue;
    // The message's items, reused from send to send: as many as the queue holds wait at the start.
    SimplePool<std::unique_ptr<SvMessages::PlayerInputItem>> inputItemPool;
    SvMessages::GameMessage playerInputMessage;
    ICharacter& character;
    Paths::PathFinderServer& pathFinder;
    Grid& grid;
    Timers::TimersBucket* timersBucket;
    std::function<std::int64_t()> now;
};

}  // namespace Inputs
}  // namespace Zestory
