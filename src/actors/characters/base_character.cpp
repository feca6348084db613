/*
 * Carries out a chef's use of its target device, holds what is in its hands and switches a bot on
 * or off for it. A use takes the first exchange the device accepts, then corrects the cooking
 * timers from what both sides hold afterwards, and reports the result last. Changes to the hands
 * are reported as they happen, so those made during a use are heard before its closing event.
 * Release stops the walker and the bot before it drops the subscribers.
 */
#include "actors/characters/base_character.h"

#include "base/loop.h"
#include "bots/brain/bot_control_player_module.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "level/game_level.h"
#include "level/input/game_input.h"
#include "level/net/net_sync.h"
#include "schema/message_text.h"

namespace Zestory {

namespace {
std::int32_t UidOf(const INetEntity* entity) { return entity ? entity->Uid() : INetEntity::NoUid; }

// The product a keeper holds: its ware's, when the ware holds one, else its own.
template <class Keeper>
BaseProduct* HeldProduct(const Keeper& keeper) {
    // A ware without a product does not hide a product held directly: the search falls through to
    // the keeper's own.
    if (BaseWare* ware = keeper.Ware(); ware && ware->Product()) return ware->Product();
    return keeper.Product();
}
}  // namespace

BaseCharacter::BaseCharacter(GameLevel& level, std::uint32_t id, std::uint32_t complexityId)
    : ComplexityId(complexityId), level(level), id(id), gameInput(level.GetGameInput()) {
    if (gameInput) gameInput->AddCharacter(*this);
}

BaseCharacter::~BaseCharacter() = default;

void BaseCharacter::SetProduct(BaseProduct* value) {
    // Read before the assignment below replaces the old product. Emptying hands that held uid 7
    // reports -1 and 7; replacing 7 with 9 reports 9 and -1, so a replacement names no dropped
    // product.
    const std::int32_t dropped = !value ? UidOf(product.Get()) : INetEntity::NoUid;
    product = Ref<BaseProduct>(value);
    SetProductEvent.Raise(Uid(), UidOf(value), dropped);
    if (BaseProduct* held = product.Get()) held->SetVisible(true);
}

void BaseCharacter::SetWare(BaseWare* value) {
    ware = Ref<BaseWare>(value);
    SetWareEvent.Raise(Uid(), UidOf(value));
}

// Destruction goes through the level's net sync; without one the hands stay as they are. The
// product in the hands and the one in the ware are separate requests.
void BaseCharacter::DestroyProduct() {
    NetSync* net = level.GetNetSync();
    if (!net) return;
    if (Product()) net->DestroyProduct(*this);
    if (BaseWare* held = Ware(); held && held->Product()) net->DestroyProduct(*held);
}

void BaseCharacter::DestroyWare() {
    NetSync* net = level.GetNetSync();
    if (net && Ware()) net->DestroyWare(*this);
}

void BaseCharacter::SetTargetDevice(BaseDevice* device) { targetDevice = Ref<BaseDevice>(device); }

// The event is raised even when the value stays the same, so a subscriber also hears a first call
// with false.
void BaseCharacter::SetIsPlayer(bool value) {
    isPlayer = value;
    IsPlayerChangedEvent.Raise(value);
}

bool BaseCharacter::InteractWithDevice(std::int64_t time) {
    BaseDevice* device = TargetDevice();
    if (!device) return false;
    bool success = true;
    // Each attempt may already change the hands and the device, so the order decides the outcome
    // and a later one runs only after the earlier ones refused.
    if (device->TryMix(*this, time)) {
        MixProductEvent.Raise(*this, Product());
    } else if (device->TrySwap(*this, time)) {
        SwapProductEvent.Raise(Uid(), UidOf(Product()), device->Uid());
    } else if (device->TryProcess(*this)) {
        if (device->Config().devicetypeid() == SvConfigCommon::SlicingTable) CutEvent.Raise(device->Uid());
    } else {
        success = false;
    }
    if (success) {
        // The timers are settled before the closing event, so its listeners find them matching the
        // new contents.
        KeepTimers(*device, time);
        device->RegisterInteraction();
    }
    InteractWithDeviceEvent.Raise(device->Uid(), success, id);
    return success;
}

// The implicit form raises none of the interaction events itself and reports no result; only the
// timers follow a success.
void BaseCharacter::InteractWithDeviceImplicitly(BaseDevice& device, std::int64_t time) {
    if (device.TryMixImplicitly(*this, time) || device.TrySwapImplicitly(*this, time) ||
        device.TryProcessImplicitly(*this))
        KeepTimers(device, time);
}

void BaseCharacter::KeepTimers(BaseDevice& device, std::int64_t time) {
    if (BaseProduct* carried = HeldProduct(*this)) device.PauseTimer(*carried, time);
    BaseProduct* cooking = HeldProduct(device);
    // A device with no active process starts nothing, even when it holds a product.
    if (cooking && device.ActiveProcess()) device.RunTimer(*cooking, *device.ActiveProcess(), time);
}

void BaseCharacter::SetStatus(const SvMessages::CharacterStatus& status) {
    const SvMessages::Position& end = status.endposition();
    const SvMessages::Position& start = status.startposition();
    // Only logged: a status with a timer, from (2,3) to (2,4), still puts the chef on (2,4) at
    // once.
    if (status.has_timer() && (end.x() != start.x() || end.y() != start.y()))
        log.WithField("characterStatus", MessageText(status)).Error("character is moving");
    pathFollower.Stop();
    pathFollower.SetCurrentCell(end.x(), end.y());
    pathFollower.SetTargetCell(status.targetposition().x(), status.targetposition().y());
}

void BaseCharacter::TransformIntoBot() {
    ReleaseBot();
    auto bot = std::make_unique<Characters::BotControlPlayerModule>(level, *this);
    Characters::BotControlPlayerModule& started = *bot;
    // Stored before it starts, so the chef already counts as bot-controlled while the bot's start
    // runs.
    BotModule = std::move(bot);
    started.Start();
}

void BaseCharacter::TransformIntoPlayer() { ReleaseBot(); }

void BaseCharacter::ReleaseBot() {
    if (!BotModule) return;
    BotModule->Release();
    // The bot may be released from inside its own step (a task whose tap ends the level): it is
    // freed at the end of the frame, not under its own call stack.
    level.Context().loop.DestroyLater(std::move(BotModule));
}

void BaseCharacter::Update(std::int64_t time) {
    UpdateEvent.Raise(time);
    pathFollower.Update(time);
}

void BaseCharacter::Release() {
    pathFollower.Release();
    ReleaseBot();
    UpdateEvent.Clear();
    SetWareEvent.Clear();
    SetProductEvent.Clear();
    MixProductEvent.Clear();
    SwapProductEvent.Clear();
    CutEvent.Clear();
    InteractWithDeviceEvent.Clear();
    IsPlayerChangedEvent.Clear();
}

std::string BaseCharacter::ToString() const {
    return "[" + std::to_string(Uid()) + "]Character_isPlayer_" + (isPlayer ? "True" : "False");
}

}  // namespace Zestory
