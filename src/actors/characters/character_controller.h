#pragma once
// The level's chefs: their registry by character id in creation order, the factory of the chefs
// and of the tutorial's mentor chef, the reach of each chef over the kitchen, and the wiring of a
// chef's events to its view, the statistics and the HUD. It updates the chefs once per level frame
// and releases them with the level.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "base/lifetime.h"
#include "base/log.h"
#include "base/ordered_map.h"
#include "level/controller.h"
#include "schema/match_messages.h"

namespace Zestory {

struct Cell;
class BaseCharacter;
class GameLevel;
class IGameLevel;
class IActorsPresenter;

namespace Characters {

struct CreateCharacterInfo {
    std::uint32_t ID = 0;
    IGameLevel* Level = nullptr;
    // The participant; null for a chef without one.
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
    // While off (an online reconciliation), hand changes reach no view until `UpdateVisual`.
    virtual bool SyncVisual() const = 0;
    virtual void SetSyncVisual(bool sync) = 0;
    virtual BaseCharacter* GetCharacter(std::uint32_t id) const = 0;
    // The local player's chef, and another one; null when absent.
    virtual BaseCharacter* GetPlayer() const = 0;
    virtual BaseCharacter* GetPartner() const = 0;
    virtual BaseCharacter* CreateCharacter(const Characters::CreateCharacterInfo& info) = 0;
    // The mentor chef of a tutorial level: registered under -2, not one of `Characters`.
    virtual BaseCharacter* CreateChief(IGameLevel& level, Cell& cell) = 0;
    // The first chef in creation order with that character id.
    virtual BaseCharacter* FindCharacter(std::uint32_t id) const = 0;
    virtual bool IsCellAvailable(std::uint32_t characterId, const Cell& cell) const = 0;
    // Once every chef exists: which cells of the room each chef can reach.
    virtual void InitCharacters(const SvMessages::Env& env) = 0;
    virtual void SetStatus(const SvMessages::CharacterStatus& status) = 0;
    // The bot difficulty to use when a bot drives that chef; given before the chefs are made.
    virtual void AddCharacterComplexity(std::uint32_t characterId, std::uint32_t complexityId) = 0;
    // Shows every chef's hands as they are.
    virtual void UpdateVisual() = 0;
    virtual void PauseBot(bool pause) = 0;
    virtual void AllLookAtCamera() = 0;
    virtual void AllWaveHands() = 0;
};

class CharacterController final : public ICharacterController, public Trackable {
public:
    explicit CharacterController(GameLevel& level);
    ~CharacterController() override;
    CharacterController(const CharacterController&) = delete;

    const OrderedMap<std::uint32_t, BaseCharacter*>& Characters() const override { return characters; }
    bool SyncVisual() const override { return syncVisual; }
    void SetSyncVisual(bool sync) override { syncVisual = sync; }
    BaseCharacter* GetCharacter(std::uint32_t id) const override;
    BaseCharacter* GetPlayer() const override;
    BaseCharacter* GetPartner() const override;
    BaseCharacter* CreateCharacter(const Characters::CreateCharacterInfo& info) override;
    BaseCharacter* CreateChief(IGameLevel& level, Cell& cell) override;
    BaseCharacter* FindCharacter(std::uint32_t id) const override { return GetCharacter(id); }
    bool IsCellAvailable(std::uint32_t characterId, const Cell& cell) const override;
    void InitCharacters(const SvMessages::Env& env) override;
    // A status of an unknown chef, or with a cell off the board, is logged and ignored.
    void SetStatus(const SvMessages::CharacterStatus& status) override;
    void AddCharacterComplexity(std::uint32_t characterId, std::uint32_t complexityId) override;
    void UpdateVisual() override;
    void PauseBot(bool pause) override;
    void AllLookAtCamera() override;
    void AllWaveHands() override;
    void Release() override;
    void Update(std::int64_t time) override;

private:
    void OnSetWare(std::uint32_t characterId, std::int32_t wareUid);
    void OnSetProduct(std::uint32_t characterId, std::int32_t productUid);
    void InteractWithDeviceHandler(std::int32_t deviceUid, bool success, std::uint32_t characterId);
    void Subscribe(BaseCharacter& character);

    Logger log{"CharacterController"};
    GameLevel& level;
    IActorsPresenter& presenter;
    OrderedMap<std::uint32_t, BaseCharacter*> characters;
    std::vector<std::unique_ptr<BaseCharacter>> owned;
    std::unique_ptr<BaseCharacter> chief;
    bool syncVisual = true;
    std::map<std::uint32_t, std::set<const Cell*>> characterAvailableCells;
    std::map<std::uint32_t, std::uint32_t> characterComplexities;
};

}  // namespace Zestory
