#pragma once
// A chef in a level: the local player's, the partner's (the other player of a match, or a bot),
// or the tutorial's mentor chef. A chef carries at most one product and one ware, walks the board
// through its walker, and uses one device at a time: when a walk for a tapped device ends, the
// input makes that device the chef's target and asks the chef to use it. The device decides what
// the use does; the chef tries mix, then swap, then process, raises the events that the views,
// the tutorial, the bots and the statistics follow, and keeps the product timers right after the
// exchange: what it now carries stops cooking, what the device now holds starts.

#include <cstdint>
#include <memory>
#include <string>

#include "base/event.h"
#include "base/log.h"
#include "kitchen/devices/device_user.h"
#include "level/input/character_input.h"
#include "level/net/net_entity.h"
#include "level/paths/path_follower.h"
#include "schema/match_messages.h"

namespace Zestory {

class BaseDevice;
class BaseCharacter;
class GameInput;
class GameLevel;

// The bot that drives a chef; the bots' module implements it.
class ICharacterBot {
public:
    virtual ~ICharacterBot() = default;
    virtual void Pause(bool paused) = 0;
    // Unsubscribes and lets go of its world model and tasks.
    virtual void Release() = 0;
};

class BaseCharacter : public INetEntity, public IDeviceUser, public ICharacter {
public:
    // The mentor chef's character id.
    static constexpr std::uint32_t ChiefId = 999;

    // Joins the level's input, when the level has one.
    BaseCharacter(GameLevel& level, std::uint32_t id, std::uint32_t complexityId);
    ~BaseCharacter() override;
    BaseCharacter(const BaseCharacter&) = delete;

    // (character uid, new ware uid or -1).
    Event<std::int32_t, std::int32_t> SetWareEvent;
    // (character uid, new product uid or -1, the dropped product's uid when the hands were
    // emptied, else -1).
    Event<std::int32_t, std::int32_t, std::int32_t> SetProductEvent;
    // After a successful mix: the chef and the product in its hands.
    Event<BaseCharacter&, BaseProduct*> MixProductEvent;
    // After a successful swap: (character uid, product uid in the hands or -1, device uid).
    Event<std::int32_t, std::int32_t, std::int32_t> SwapProductEvent;
    // After a successful process on a slicing table: (device uid).
    Event<std::int32_t> CutEvent;
    // Once at the end of every use that had a target: (device uid, success, character id).
    Event<std::int32_t, bool, std::uint32_t> InteractWithDeviceEvent;
    Event<bool> IsPlayerChangedEvent;
    // At the start of every update, with the level time.
    Event<std::int64_t> UpdateEvent;

    // Hands.
    BaseProduct* Product() const override { return product.Get(); }
    void SetProduct(BaseProduct* value) override;
    BaseWare* Ware() const override { return ware.Get(); }
    void SetWare(BaseWare* value) override;
    void DestroyProduct() override;
    void DestroyWare() override;

    // ICharacter
    std::uint32_t Id() const override { return id; }
    std::int64_t EntityId() const override { return Uid(); }
    IPathFollower& GetPathFollower() override { return pathFollower; }
    bool InteractWithDevice(std::int64_t time) override;
    void InteractWithDeviceImplicitly(BaseDevice& device, std::int64_t time) override;
    BaseDevice* TargetDevice() const override { return targetDevice.Get(); }
    void SetTargetDevice(BaseDevice* device) override;

    bool IsPlayer() const override { return isPlayer; }
    void SetIsPlayer(bool value);
    PathFollower2& PathFollower() { return pathFollower; }
    const PathFollower2& PathFollower() const { return pathFollower; }

    // Online: the server's status puts the chef on its cell, facing its target. Both cells must
    // be on the board.
    void SetStatus(const SvMessages::CharacterStatus& status);

    bool IsControlledByBot() const { return BotModule != nullptr; }
    void TransformIntoBot();
    void TransformIntoPlayer();

    virtual void Update(std::int64_t time);
    virtual void Release();

    // "[4]Character_isPlayer_True"
    std::string ToString() const override;

    // The participant's record (skin, name, user id).
    SvMessages::GamePlayer GamePlayer;
    std::uint32_t ComplexityId = 0;
    std::unique_ptr<ICharacterBot> BotModule;

private:
    // The product now in the hands stops cooking; the one now in the device starts.
    void KeepTimers(BaseDevice& device, std::int64_t time);
    void ReleaseBot();

    Logger log{"BaseCharacter"};
    GameLevel& level;
    std::uint32_t id;
    Ref<BaseProduct> product;
    Ref<BaseWare> ware;
    Ref<BaseDevice> targetDevice;
    bool isPlayer = false;
    PathFollower2 pathFollower;
    GameInput* gameInput = nullptr;
};

// The tutorial's mentor chef: a chef that talks and turns dishes down.
class ChiefCharacter final : public BaseCharacter {
public:
    using BaseCharacter::BaseCharacter;
    bool IsTalking = false;
    bool IsRejecting = false;
};

}  // namespace Zestory
