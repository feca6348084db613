#pragma once
// The level's cooks, as the level and its neighbours reach them: a registry by character id in
// creation order, the factory of the cooks and of the tutorial's mentor chef, and the reach of
// each cook over the kitchen.

#include <cstdint>

#include "base/ordered_map.h"
#include "level/controller.h"
#include "schema/match_messages.h"

namespace Zestory {

struct Cell;
class BaseCharacter;
class IGameLevel;

namespace Characters {

struct CreateCharacterInfo {
    std::uint32_t ID = 0;
    IGameLevel* Level = nullptr;
    // The participant; null for a cook without one.
    const SvMessages::GamePlayer* PlayerInfo = nullptr;
    Cell* StartCell = nullptr;
    // -1 takes the next free uid.
    std::int32_t NetID = -1;
};

}  // namespace Characters

class ICharacterController : public IController {
public:
    // By character id, in creation order; the mentor chef is not among them.
    virtual const OrderedMap<std::uint32_t, BaseCharacter*>& Characters() const = 0;
    virtual BaseCharacter* GetCharacter(std::uint32_t id) const = 0;
    // The local player's cook, and the other one; null when absent.
    virtual BaseCharacter* GetPlayer() const = 0;
    virtual BaseCharacter* GetPartner() const = 0;
    virtual BaseCharacter* CreateCharacter(const Characters::CreateCharacterInfo& info) = 0;
    // The mentor chef of a tutorial level: registered under -2, not one of `Characters`.
    virtual BaseCharacter* CreateChief(IGameLevel& level, Cell& cell) = 0;
    virtual bool IsCellAvailable(std::uint32_t characterId, const Cell& cell) const = 0;
    // Once every cook exists: which cells of the room each cook can reach.
    virtual void InitCharacters(const SvMessages::Env& env) = 0;
    virtual void SetStatus(const SvMessages::CharacterStatus& status) = 0;
    // The bot difficulty to use when a bot drives that cook; given before the cooks are made.
    virtual void AddCharacterComplexity(std::uint32_t characterId, std::uint32_t complexityId) = 0;
    virtual void PauseBot(bool pause) = 0;
    virtual void AllLookAtCamera() = 0;
    virtual void AllWaveHands() = 0;
};

}  // namespace Zestory
