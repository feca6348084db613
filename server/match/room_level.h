#pragma once
// The kitchen of one match room: the level of its room description, built from the balance with
// the shared rules and the null presenter, and stepped on the match server's clock.
//
// The room is the referee. Its customers come and go by the level's own rules; the cooks move only
// by the inputs that the room hands in, which run on the server's times. Every walk that starts and
// every input that ends is reported, the end with a snapshot taken at the end of that frame, after
// the cook's use of the device and what the kitchen did next (a walk over the floor and a refused
// use end too). A customer who arrives or starts to
// leave asks for a snapshot at the end of the frame. The level is over by the offline rules: time
// up, nobody left to come, or a goal reached.
//
// A level with teleports swaps the cooks' places when its goal counter, summed over both cooks,
// reaches each teleport's value in turn: announced, started after the configured delay, ended after
// the switch; never in the level's last seconds, nor sooner after the previous one than the
// cool-down. The customers then get the configured time more: the running timer of each seated
// customer, thinking or waiting, moves on by it. The clients take those timers from the snapshot
// that follows and reckon the green zone, the tips and the departure from them as this kitchen
// does (they do not read the increase themselves).
//
// Entities get their ids in the order the clients number theirs, so a client's prediction keeps
// its ids. Customers, who come on this clock and reach a client a trip later, take theirs from a
// block kept for them before anything else is numbered, so they never take one that a client has
// meanwhile given to a thing of its own. Customers that have left stay in every snapshot, gone
// from their seat, so that a client which still shows one lets it leave as it left here.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/lifetime.h"
#include "base/log.h"
#include "base/ordered_map.h"
#include "level/level_context.h"
#include "level/net/kitchen_snapshot.h"
#include "schema/match_messages.h"

namespace Zestory {
class GameLevel;
class Loop;
class MixController;
class NullLevelPresenter;
class OfflineLevelController;
class Customer;
namespace Inputs {
struct QueueItem;
}
}  // namespace Zestory

namespace Zestory::Server {

// What every room's kitchen shares: the balance and its recipe graphs, the match server's loop and
// its clock.
struct RoomRules {
    const Configs::ProtobuffConfigContainer& balance;
    const MixController& mix;
    Loop& loop;
    const ILevelClock& clock;
};

// What the kitchen reports to its room, inside the level's frame.
class IRoomLevelEvents {
public:
    virtual ~IRoomLevelEvents() = default;
    virtual void InputStarted(const SvMessages::InputACK& ack) = 0;
    virtual void InputFinished(const SvMessages::InputFIN& fin) = 0;
    // A customer arrived or started to leave.
    virtual void CustomersChanged() = 0;
    // A phase of a teleport: announced, started, ended.
    virtual void Teleported(const SvMessages::TeleportEvent& event) = 0;
};

class RoomLevel final : public Trackable {
public:
    // Null, logged, when the balance cannot build the room.
    static std::unique_ptr<RoomLevel> Build(const RoomRules& rules, const SvMessages::LoadRoom& room,
                                            std::uint64_t seed, IRoomLevelEvents& events);
    ~RoomLevel() override;
    RoomLevel(const RoomLevel&) = delete;

    GameLevel& Level() { return *level; }
    bool IsStarted() const;
    // Play begins at `startTime`.
    void Start(std::int64_t startTime);
    // One frame of the level at the level time.
    void Update();
    // Whether the level is over by its rules.
    bool IsOver() const;
    // Play is over: the money left on the seats goes to the cooks who served it, and the kitchen
    // stands still from now on.
    void Finish();
    // Stops the level for good; nothing is reported any more.
    void Release();

    // The cook's queue becomes the items, on the server's times: the times the client wrote are
    // not taken. Nothing for a cook the level does not have, or before the start.
    void ApplyInput(const SvMessages::PlayerInput& input);
    // The cook's queue as the server runs it, for the other player's client.
    SvMessages::PlayerInput Queue(std::uint32_t characterId) const;
    // The highest input id the cook's queue has seen, which a client that comes back counts on from.
    std::uint32_t LastInputId(std::uint32_t characterId) const;
    // Fires the cook's booster as the client does: the walk stops, the queue empties, a use is
    // spent. False, with nothing done, while the cook's power is not ready or it has no such booster.
    bool ActivateBooster(std::uint32_t characterId, std::uint32_t boosterId);

    // The uses of the cook's active boosters spent so far, of those it brought.
    std::vector<SvMessages::ActiveBoosterInfo> SpentBoosters(std::uint32_t characterId,
                                                             const SvMessages::BoostersOverview& brought) const;

    // The whole state. At a start the cooks are placed, never walking.
    SvMessages::StateData State(bool forStart);
    // The last entity id handed out.
    std::uint32_t LastEntityId() const;

private:
    RoomLevel(const RoomRules& rules, std::uint64_t seed, IRoomLevelEvents& events);
    void Subscribe();
    void OnInputStarted(std::uint32_t characterId, const Inputs::QueueItem& item);
    void OnInputFinished(std::uint32_t characterId, const Inputs::QueueItem& item);
    void ReportFinishedInputs();
    void OnCustomerCreated(Customer& customer);
    void OnCustomerRemoved(Customer& customer);
    CharacterProgress ProgressOf(std::uint32_t characterId) const;
    SvMessages::Timer WalkOf(std::uint32_t characterId, std::int64_t start, std::int64_t end) const;
    SvMessages::CustomerStatus Describe(const Customer& customer) const;
    void RunTeleports(std::int64_t now);
    void Teleport(SvMessages::TeleportEvent::EventType phase, std::int64_t now);
    void GiveSeatedCustomersTime(std::int64_t ms);

    Logger log{"Server.RoomLevel"};
    IRoomLevelEvents& events;
    std::unique_ptr<NullLevelPresenter> presenter;
    std::unique_ptr<LevelContext> context;
    std::unique_ptr<GameLevel> level;
    std::unique_ptr<OfflineLevelController> referee;
    // Every customer's uid in creation order, and the last status of those who have left.
    std::vector<std::int32_t> customerOrder;
    OrderedMap<std::int32_t, SvMessages::CustomerStatus> departed;
    // The inputs finished in this frame, reported with the kitchen as the frame leaves it.
    struct FinishedInput {
        SvMessages::InputFIN fin;
        SvMessages::Timer walk;
    };
    std::vector<FinishedInput> finishedInputs;
    // By character: whether its last use of a device was accepted.
    OrderedMap<std::uint32_t, bool> lastUse;
    // The teleport under way: its number from 1 and the moment of its next phase.
    int teleportsDone = 0;
    std::optional<SvMessages::TeleportEvent> teleport;
    std::int64_t nextPhaseAt = 0;
    std::int64_t lastTeleportEnd = 0;
    bool customersChanged = false;
    bool finished = false;
    bool released = false;
};

}  // namespace Zestory::Server
