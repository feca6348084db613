#pragma once
// The input of one level: one queue of taps per cook.
//
// A tap on a cell (the floor or a device, for the player's cook; a bot's choice for a bot's)
// goes to that cook's input. The level switches the inputs on when play starts and off at the
// finish, the teleport for its duration. Every change of a cook's queue goes to the match
// server; the server's messages go back to the cook they name. The player's sent changes count
// as clicks, their clearings and every cook's unreachable taps count too, and the devices that
// the player's queue will use show their selection.
//
// Reading the pointer (a press clicks the cell under it, a drag swipes each new cell it passes)
// belongs to the level's views, which call `OnInput`.

#include <cstdint>
#include <memory>

#include "base/event.h"
#include "base/log.h"
#include "base/ordered_map.h"
#include "level/grid/coord.h"
#include "level/input/character_input.h"
#include "schema/match_messages.h"

namespace Zestory {

class GameLevel;
namespace Timers {
struct Timer;
}

class GameInput : public Trackable {
public:
    // The queue limit comes from the arena settings.
    GameInput(GameLevel& level, std::uint32_t playerCharacterId, bool isOnline);
    ~GameInput() override = default;
    GameInput(const GameInput&) = delete;

    // (character id, input): a cook's walk has started, and a cook has finished an input after
    // using the device at its end. The bots wait for these.
    Event<std::uint32_t, const Inputs::QueueItem&> InputStartedEvent;
    Event<std::uint32_t, const Inputs::QueueItem&> InputFinishedEvent;

    // The cook that this device's player steers.
    const std::uint32_t PlayerCharacterId;
    // Held from a press to its release; the level's pointer half sets it.
    bool IsDownClick = false;

    // A cook joins the level; it replaces an earlier input of the same id.
    void AddCharacter(ICharacter& character);
    // A tap on `to` for that cook, at the level time.
    virtual void OnInput(Coord to, std::uint32_t characterId);
    bool IsActive(std::uint32_t characterId) const;
    void SetActive(bool value);
    void ClearQueue(std::uint32_t characterId);
    void ClearAllInput();
    void ResetQueue(std::uint32_t characterId, std::uint32_t finishedInputId);

    // The match server's messages. One naming a cook without input is logged and skipped.
    void PlayerInput(const SvMessages::PlayerInput& playerInput, std::int64_t time);
    void AckInput(const SvMessages::InputACK& inputAck);
    void FinInput(const SvMessages::InputFIN& inputFin);
    void RepeatInput(const google::protobuf::RepeatedPtrField<SvMessages::CharacterStatus>& characterStatuses);
    // Whether `RepeatInput` would use a device again for any of these cooks: the snapshot does not
    // yet hold every use that the client has carried out.
    bool HasUsesToRepeat(
        const google::protobuf::RepeatedPtrField<SvMessages::CharacterStatus>& characterStatuses) const;

    // A cook's walk has ended (the walking timer's logic, after the walker finished it).
    void ProcessFinishMoving(ICharacter& character, const Timers::Timer& timer);
    // The devices the player's queue will use show their selection; the others hide it.
    void UpdateDeviceSelection();
    void ShowInputVisual(Cell& cell, const Paths::CoordinatePath& path);

    // Null for a cook without input.
    Inputs::CharacterInput* GetCharacterInput(std::uint32_t characterId) const;
    std::uint32_t MaxQueueSize() const { return maxQueueSize; }

private:
    // Null, with the error, for a cook without input.
    Inputs::CharacterInput* Find(std::uint32_t characterId, const char* what) const;

    Logger log{"GameInput"};
    GameLevel& level;
    bool isOnline;
    std::uint32_t maxQueueSize = 0;
    OrderedMap<std::uint32_t, std::unique_ptr<Inputs::CharacterInput>> characterInputs;
};

}  // namespace Zestory
