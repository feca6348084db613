/*
 * Watches the level for the situations that hints wait for, one class per trigger type, made by
 * CreateHintTrigger. A trigger's Start calls the base first, then subscribes to events of
 * customers, devices, wares or products, and many also start a timer; when the situation arises
 * they call InvokeTrigger. Listeners and timers are owned by the watch object, which the base Stop
 * replaces, so derived Stops only clear their own records. Several kinds remember what has
 * happened or whose time has run out, while PutProductToDrippingPanTrigger answers CanExecute by
 * looking at the level afresh.
 */
#include "tutorial/hints/hint_triggers.h"

#include <algorithm>
#include <limits>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "bots/brain/bot_control_player_module.h"
#include "bots/world/areas_device_aggregator.h"
#include "core/game.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/devices/simple_devices.h"
#include "kitchen/mix/mix_controller.h"
#include "kitchen/mix/mix_graph.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "level/game_level.h"
#include "tutorial/steps/step_bases.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_trigger_util.h"

namespace Zestory::Tutorial {

namespace {

using Kind = TutorialTriggerDefaultStateType;

// The callback is a by-value parameter, so the coroutine's frame keeps it alive until the wait is
// over.
Routine Delayed(float seconds, std::function<void()> done) {
    co_await WaitSeconds(seconds);
    if (done) done();
}

// The logger is a function static, built at the first call, so it does not depend on the order in
// which globals are set up.
const Logger& TriggerLog() {
    static const Logger log("DefaultTutorialTrigger");
    return log;
}

}  // namespace

// ---- the base ----

bool BaseDefaultTutorialTrigger::Start() {
    // The result tells a derived Start whether to go on. A second Start returns false before
    // anything is subscribed, so no listener is added twice.
    if (isStarted) return false;
    isStarted = true;
    return true;
}

bool BaseDefaultTutorialTrigger::Stop() {
    // Derived classes clear their own state only when this returns true. The watch is replaced
    // rather than just dropped, because the next Start needs an owner for its listeners.
    if (!isStarted) return false;
    isStarted = false;
    // Every listener and timer of this watch goes with it.
    watch = std::make_unique<Trackable>();
    return true;
}

IGameLevel* BaseDefaultTutorialTrigger::Level() const { return manager.Level(); }

// Null without a level or a character controller, so callers check the result.
BaseCharacter* BaseDefaultTutorialTrigger::Player() const {
    IGameLevel* level = Level();
    return level && level->GetCharacterController() ? level->GetCharacterController()->GetPlayer() : nullptr;
}

BaseCharacter* BaseDefaultTutorialTrigger::Bot() const {
    IGameLevel* level = Level();
    if (!level || !level->GetCharacterController()) return nullptr;
    // The first bot-controlled character in the controller's order is taken; with several bots the
    // others are not looked at.
    for (const auto& [id, character] : level->GetCharacterController()->Characters()) {
        if (character->IsControlledByBot()) return character;
    }
    return nullptr;
}

bool BaseDefaultTutorialTrigger::IsPlayerCustomer(const Customer& customer) const {
    IGameLevel* level = Level();
    return level && TutorialTriggerUtil::IsPlayerCustomer(*level, customer);
}

bool BaseDefaultTutorialTrigger::IsCharacterDevice(std::uint32_t characterId, const BaseDevice& device) const {
    IGameLevel* level = Level();
    return level && TutorialTriggerUtil::IsCharacterDevice(*level, characterId, device);
}

bool BaseDefaultTutorialTrigger::IsPlayerDevice(const BaseDevice& device) const {
    IGameLevel* level = Level();
    return level && TutorialTriggerUtil::IsPlayerDevice(*level, device);
}

RoutineHandle BaseDefaultTutorialTrigger::StartTimer(float seconds, std::function<void()> done) {
    // Without the routine runner the callback is not run and the caller stores an empty handle.
    if (!Game::routines) return {};
    return Game::routines->Start(*watch, Delayed(seconds, std::move(done)));
}

// Parts of the order already done do not count. If recipe A is done and B is still open, a list
// with only A gives false and a list with B gives true. An empty list matches no customer.
bool BaseDefaultTutorialTrigger::WantsOneOf(const Customer& customer,
                                            const std::vector<config_common::RecipeTypeID>& recipes) {
    return std::ranges::any_of(customer.RecipeStates(), [&](const auto& recipe) {
        return !recipe.isdone() && std::ranges::find(recipes, recipe.typeid_()) != recipes.end();
    });
}

// The masks are worked out once, when the trigger is built, and grouped by mix graph so that
// Matches can pick them by graph index.
ProductMaskTest::ProductMaskTest(const std::vector<ProductPart>& parts)
    : masks(TutorialSettingsConfig::GetProductMasks(Game::GetMixController(), parts)) {}

// A product matches when its buffer already has every bit of at least one mask of its graph; extra
// bits do no harm. Buffer 1101 matches mask 0101, since OR leaves 1101, but not mask 0010, which
// would make it 1111. No product, no vertex, no graph or an index past the table gives false.
bool ProductMaskTest::Matches(const BaseProduct* product) const {
    const MixVertex* vertex = product ? product->Vertex() : nullptr;
    if (!vertex || !vertex->graph) return false;
    const auto index = std::size_t(vertex->graph->GraphIndex());
    if (index >= masks.size()) return false;
    return std::ranges::any_of(masks[index],
                               [&](std::uint64_t mask) { return (vertex->buffer | mask) == vertex->buffer; });
}

// ---- orders left waiting ----

bool ActiveOrdersTutorialTrigger::Start() {
    if (!BaseDefaultTutorialTrigger::Start()) return false;
    // Only orders made from now on start a wait. Without a level or customer controller the
    // trigger still counts as started, so Stop works as usual.
    if (IGameLevel* level = Level(); level && level->GetCustomerController())
        level->GetCustomerController()->CustomerMakeOrderEvent.Add(Watch(), [this](Customer& c) { OnMakeOrder(c); });
    return true;
}

// Each listed order of a player's customer gets its own timer, kept by the customer's uid. When
// the time is up the customer moves from timers to finished, which CanExecute reads; leaving takes
// the customer out of both.
void ActiveOrdersTutorialTrigger::OnMakeOrder(Customer& customer) {
    if (!WantsOneOf(customer, config.ActiveOrders.Recipes) || !IsPlayerCustomer(customer)) return;
    const std::int32_t uid = customer.Uid();
    customer.MoveOutEvent.Add(Watch(), [this, uid](Customer& who) {
        who.MoveOutEvent.RemoveAll(Watch());
        if (auto timer = timers.find(uid); timer != timers.end()) {
            timer->second.Stop();
            timers.erase(timer);
        }
        finished.erase(uid);
    });
    // A second order of the same customer starts the wait again; the earlier one ends.
    if (auto earlier = timers.find(uid); earlier != timers.end()) earlier->second.Stop();
    // The timer may outlast the customer, so the callback holds a Ref and tests it before use.
    Ref<Customer> who(customer);
    timers[uid] = StartTimer(config.ActiveOrders.ExecuteTriggerTime, [this, uid, who] {
        timers.erase(uid);
        if (!who) return;
        finished[uid] = who;
        // The dish may have been served during the wait, so the order is looked at again before
        // firing.
        if (WantsOneOf(*who, config.ActiveOrders.Recipes)) InvokeTrigger();
    });
}

bool ActiveOrdersTutorialTrigger::CanExecute() const {
    // Being in finished is not enough: the customer must still exist and still want a listed
    // recipe, so an order served after its timer ran out no longer holds.
    return std::ranges::any_of(finished, [&](const auto& entry) {
        return entry.second && WantsOneOf(*entry.second, config.ActiveOrders.Recipes);
    });
}

bool ActiveOrdersTutorialTrigger::Stop() {
    if (!BaseDefaultTutorialTrigger::Stop()) return false;
    // The timers' routines belong to the watch that the base has just replaced; this only forgets
    // the handles.
    timers.clear();
    finished.clear();
    return true;
}

// ---- customer events ----

bool CustomerEventTrigger::Start() {
    if (!BaseDefaultTutorialTrigger::Start()) return false;
    IGameLevel* level = Level();
    if (!level || !level->GetCustomerController()) return true;
    (level->GetCustomerController()->*which).Add(Watch(), [this](Customer& customer) {
        // The event comes for customers of the whole level, so others than the player's are
        // dropped. A null or empty groups list lets each group through.
        if (!IsPlayerCustomer(customer)) return;
        if (groups && !groups->empty() && std::ranges::find(*groups, customer.Group) == groups->end()) return;
        // Recorded before firing and kept until Stop, so the event still counts after the moment
        // has passed.
        happened = true;
        InvokeTrigger();
    });
    return true;
}

bool CustomerEventTrigger::Stop() {
    if (!BaseDefaultTutorialTrigger::Stop()) return false;
    happened = false;
    return true;
}

// ---- a dish going cold ----

bool RecipeOnTableOrCharacterTrigger::IsListed(std::int32_t productUid) const {
    // The uid is looked up at each call; a product that cannot be found counts as not listed.
    auto* product = FindEntity<BaseProduct>(manager, productUid);
    const auto& recipes = config.RecipeOnTableOrCharacter.Recipes;
    return product && std::ranges::find(recipes, product->GetRecipe()) != recipes.end();
}

void RecipeOnTableOrCharacterTrigger::RestartCharacterTimer(std::int32_t productUid) {
    // Any change of the held product ends the old wait and its result, even when the new one is
    // not listed. Putting a dish down and taking it again therefore starts the full time over.
    characterTimer.Stop();
    characterTimerFinished = false;
    if (productUid == INetEntity::NoUid || !IsListed(productUid)) return;
    characterTimer = StartTimer(config.RecipeOnTableOrCharacter.ExecuteTriggerTime, [this] {
        characterTimer = {};
        // Set before InvokeTrigger, so listeners that run inside the call already see the finished
        // state.
        characterTimerFinished = true;
        InvokeTrigger();
    });
}

void RecipeOnTableOrCharacterTrigger::OnTableProduct(std::int32_t tableUid, std::int32_t productUid) {
    // An emptied table loses both its running timer and its finished mark. finishedTables is a
    // plain list that may hold a uid twice; std::erase removes every copy.
    if (productUid == INetEntity::NoUid) {
        if (auto timer = tableTimers.find(tableUid); timer != tableTimers.end()) {
            timer->second.Stop();
            tableTimers.erase(timer);
        }
        std::erase(finishedTables, tableUid);
        return;
    }
    if (!IsListed(productUid)) return;
    // The earlier routine is stopped before its handle is overwritten, otherwise both would run
    // and the old one would fire too early.
    if (auto earlier = tableTimers.find(tableUid); earlier != tableTimers.end()) earlier->second.Stop();
    tableTimers[tableUid] = StartTimer(config.RecipeOnTableOrCharacter.ExecuteTriggerTime, [this, tableUid] {
        tableTimers.erase(tableUid);
        finishedTables.push_back(tableUid);
        InvokeTrigger();
    });
}

bool RecipeOnTableOrCharacterTrigger::Start() {
    if (!BaseDefaultTutorialTrigger::Start()) return false;
    if (BaseCharacter* player = Player()) {
        player->SetProductEvent.Add(
            Watch(), [this](std::int32_t, std::int32_t uid, std::int32_t) { RestartCharacterTimer(uid); });
        // A dish already in hand sends no event, so its wait is started here and counts from
        // Start, not from when it was picked up.
        if (BaseProduct* held = player->Product()) RestartCharacterTimer(held->Uid());
    }
    IGameLevel* level = Level();
    if (!level || !level->GetDeviceController()) return true;
    BaseCharacter* player = Player();
    for (TableDevice* table : level->GetDeviceController()->TableDevices()) {
        // Only tables belonging to the player's character are watched; with no player none are.
        if (!player || !IsCharacterDevice(player->Id(), *table)) continue;
        table->SetProductEvent.Add(
            Watch(), [this](std::int32_t uid, std::int32_t productUid) { OnTableProduct(uid, productUid); });
        // Dishes already lying on a table go through the same path as newly placed ones.
        if (BaseProduct* lying = table->Product()) OnTableProduct(table->Uid(), lying->Uid());
    }
    return true;
}

bool RecipeOnTableOrCharacterTrigger::Stop() {
    if (!BaseDefaultTutorialTrigger::Stop()) return false;
    characterTimer = {};
    characterTimerFinished = false;
    tableTimers.clear();
    finishedTables.clear();
    return true;
}

// ---- money on a seat ----

void MoneyOnStandTrigger::AddSeatTimer(BaseDevice& seat) {
    // Ownership is checked here, when a ware appears, because Start listens to all seats.
    if (!IsPlayerDevice(seat)) return;
    const std::int32_t uid = seat.Uid();
    if (auto earlier = seatTimers.find(uid); earlier != seatTimers.end()) earlier->second.Stop();
    seatTimers[uid] = StartTimer(config.MoneyOnStand.ExecuteTriggerTime, [this, uid] {
        seatTimers.erase(uid);
        // From here the seat counts as finished until its ware is taken away or the trigger stops.
        finishedSeats.push_back(uid);
        InvokeTrigger();
    });
}

void MoneyOnStandTrigger::OnSeatWare(BaseDevice& seat, std::int32_t wareUid) {
    // A ware put on the seat starts the wait, whatever its type. The seat losing its ware cancels
    // the wait and takes back a finished mark.
    if (wareUid != INetEntity::NoUid) {
        AddSeatTimer(seat);
        return;
    }
    if (auto timer = seatTimers.find(seat.Uid()); timer != seatTimers.end()) {
        timer->second.Stop();
        seatTimers.erase(timer);
    }
    std::erase(finishedSeats, seat.Uid());
}

bool MoneyOnStandTrigger::Start() {
    if (!BaseDefaultTutorialTrigger::Start()) return false;
    IGameLevel* level = Level();
    if (!level || !level->GetDeviceController()) return true;
    for (CustomerSeatDevice* seat : level->GetDeviceController()->Seats()) {
        seat->SetWareEvent.Add(Watch(),
                               [this, seat](std::int32_t, std::int32_t wareUid) { OnSeatWare(*seat, wareUid); });
        // A ware left on the seat before Start sends no event, so its full wait begins now.
        if (seat->Ware()) AddSeatTimer(*seat);
    }
    return true;
}

bool MoneyOnStandTrigger::Stop() {
    if (!BaseDefaultTutorialTrigger::Stop()) return false;
    seatTimers.clear();
    finishedSeats.clear();
    return true;
}

// ---- slicing ----

StartSliceProductProcessTrigger::StartSliceProductProcessTrigger(const TutorialTriggerDefaultStateContainer& config,
                                                                 const TutorialManager& manager)
    : BaseDefaultTutorialTrigger(config, manager), test(config.StartSliceProductProcess.ProductParts) {}

// Takes only products not yet cut: the limit is the smallest normal positive float, so 0 passes
// and 0.01 is turned away. A product already in progress could not show the start of slicing.
void StartSliceProductProcessTrigger::TryWaitProduct(std::int32_t tableUid, BaseProduct* product) {
    if (!product || !test.Matches(product) || std::abs(product->Progress()) >= std::numeric_limits<float>::min())
        return;
    // One entry per table keeps a second listener from being added while the first product is
    // still there.
    if (waited.contains(tableUid)) return;
    waited.emplace(tableUid, Ref<BaseProduct>(*product));
    product->ProgressEvent.Add(Watch(), [this](ProgressType, float value) {
        // Only a positive value means slicing has begun. The first one, on any waited table,
        // removes the listeners from all waited products, so further progress of the same products
        // does not fire again.
        if (value <= 0) return;
        for (auto& [uid, each] : waited) {
            if (BaseProduct* p = each.Get()) p->ProgressEvent.RemoveAll(Watch());
        }
        productSlices = true;
        InvokeTrigger();
    });
}

bool StartSliceProductProcessTrigger::Start() {
    if (!BaseDefaultTutorialTrigger::Start()) return false;
    IGameLevel* level = Level();
    if (!level || !level->GetDeviceController()) return true;
    for (BaseDevice* table : level->GetDeviceController()->GetDevices(config_common::SlicingTable)) {
        if (!IsPlayerDevice(*table)) continue;
        table->SetProductEvent.Add(Watch(), [this](std::int32_t uid, std::int32_t productUid) {
            if (productUid != INetEntity::NoUid) {
                TryWaitProduct(uid, FindEntity<BaseProduct>(manager, productUid));
                return;
            }
            // Once the product leaves the table its listener goes too, so progress made elsewhere
            // is not taken for slicing here. Dropping the entry lets the next product be waited
            // for.
            if (auto found = waited.find(uid); found != waited.end()) {
                if (BaseProduct* p = found->second.Get()) p->ProgressEvent.RemoveAll(Watch());
                waited.erase(found);
            }
        });
        // A product already on the table is considered as well; a null one is ignored by
        // TryWaitProduct.
        TryWaitProduct(table->Uid(), table->Product());
    }
    return true;
}

bool StartSliceProductProcessTrigger::Stop() {
    if (!BaseDefaultTutorialTrigger::Stop()) return false;
    waited.clear();
    productSlices = false;
    return true;
}

// ---- the partner's zone ----

std::vector<BaseDevice*> BotZoneDevices(IGameLevel& level, const BaseCharacter& bot) {
    // Boxes are left out of the zone on both paths, so supplies in them do not count as products
    // in the zone.
    std::vector<BaseDevice*> zone;
    if (!level.GetDeviceController()) return zone;
    // The area the bot works in, as its own model of the kitchen holds it.
    if (const auto* host = dynamic_cast<const Characters::BotControlPlayerModule*>(bot.BotModule.get());
        host && !host->IsReleased()) {
        // When the area is not found, or the module is released or of another type, control goes
        // on to the reachable devices below. An area that is found but holds no usable device
        // gives an empty zone instead.
        if (const auto* area = host->AvailableItems().Areas().Find(host->AreaMask()); area && *area) {
            for (BaseDevice* device : (*area)->Devices)
                if (device->Role() != config_common::Box) zone.push_back(device);
            return zone;
        }
    }
    // A cook without a bot: the devices it can reach.
    for (BaseDevice* device : level.GetDeviceController()->Devices()) {
        if (device->Role() == config_common::Box) continue;
        if (TutorialTriggerUtil::IsCharacterDevice(level, bot.Id(), *device)) zone.push_back(device);
    }
    return zone;
}

PutProductToDrippingPanTrigger::PutProductToDrippingPanTrigger(const TutorialTriggerDefaultStateContainer& config,
                                                               const TutorialManager& manager)
    : BaseDefaultTutorialTrigger(config, manager), test(config.PutProductToDrippingPan.ProductParts) {}

// Looks through the wares in the bot's zone each time and keeps no record, so the answer turns
// false as soon as the matching product is gone.
bool PutProductToDrippingPanTrigger::CanExecute() const {
    BaseCharacter* bot = Bot();
    IGameLevel* level = Level();
    if (!bot || !level) return false;
    for (BaseDevice* device : BotZoneDevices(*level, *bot)) {
        BaseWare* ware = device->Ware();
        if (ware && test.Matches(ware->Product())) return true;
    }
    return false;
}

bool PutProductToDrippingPanTrigger::Start() {
    if (!BaseDefaultTutorialTrigger::Start()) return false;
    BaseCharacter* bot = Bot();
    IGameLevel* level = Level();
    if (!bot || !level || !level->GetDeviceController()) return true;
    for (BaseDevice* device : level->GetDeviceController()->Devices()) {
        BaseWare* ware = device->Ware();
        // Listens to wares standing on the bot's devices at Start; money is skipped. The listener
        // sits on the ware, not on the device.
        if (!ware || ware->Type() == config_common::Money || !IsCharacterDevice(bot->Id(), *device)) continue;
        ware->SetProductEvent.Add(Watch(), [this](std::int32_t, std::int32_t productUid) {
            // An emptied ware sends NoUid and is ignored; a product that cannot be found fails the
            // mask test.
            if (productUid != INetEntity::NoUid && test.Matches(FindEntity<BaseProduct>(manager, productUid)))
                InvokeTrigger();
        });
    }
    return true;
}

bool PutProductToDrippingPanTrigger::Stop() { return BaseDefaultTutorialTrigger::Stop(); }

NoInTheZoneTrigger::NoInTheZoneTrigger(const TutorialTriggerDefaultStateContainer& config,
                                       const TutorialManager& manager)
    : BaseDefaultTutorialTrigger(config, manager), test(config.NoInTheZone.ProductParts) {}

// True when at least one device in the bot's zone holds a matching product. Without a bot or a
// level it is false, which Start reads as nothing in the zone.
bool NoInTheZoneTrigger::IsInZone() const {
    BaseCharacter* bot = Bot();
    IGameLevel* level = Level();
    if (!bot || !level) return false;
    const auto zone = BotZoneDevices(*level, *bot);
    return std::ranges::any_of(zone, [&](BaseDevice* device) { return test.Matches(device->ProductEntry()); });
}

bool NoInTheZoneTrigger::Start() {
    if (!BaseDefaultTutorialTrigger::Start()) return false;
    // The zone is checked once per Start, with no listener for later changes. The hint's cooldown
    // ends in a new Start, which repeats the check. Firing happens inside Start, so whoever
    // listens must have subscribed beforehand.
    if (!IsInZone()) InvokeTrigger();
    return true;
}

// ---- a wrong order ----

bool PlayerGiveWrongOrderTrigger::Start() {
    if (!BaseDefaultTutorialTrigger::Start()) return false;
    BaseCharacter* character = Player();
    if (!character) return true;
    player = Ref<BaseCharacter>(*character);
    character->InteractWithDeviceEvent.Add(Watch(), [this](std::int32_t uid, bool success, std::uint32_t) {
        // A failed interaction counts only with a customer seat; for another kind of device the
        // typed lookup is expected to give null.
        if (!success && FindEntity<CustomerSeatDevice>(manager, uid)) InvokeTrigger();
    });
    return true;
}

bool PlayerGiveWrongOrderTrigger::Stop() {
    if (!BaseDefaultTutorialTrigger::Stop()) return false;
    // Read before the Ref is cleared. The result is false when Start found no player, even though
    // the watch itself was stopped.
    const bool had = bool(player);
    player = {};
    return had;
}

// ---- the kinds ----

std::unique_ptr<IDefaultTutorialTrigger> CreateHintTrigger(const TutorialTriggerDefaultStateContainer& config,
                                                           const TutorialManager& manager) {
    // There is no default case, so an unlisted value falls out of the switch to the error and
    // null, and the hint's constructor skips it. A new trigger type needs its own case here.
    switch (config.TriggerType) {
        case Kind::ActiveOrders: return std::make_unique<ActiveOrdersTutorialTrigger>(config, manager);
        case Kind::ServedCustomerGroup: return std::make_unique<ServedCustomerGroupTrigger>(config, manager);
        case Kind::RecipeOnTableOrCharacter: return std::make_unique<RecipeOnTableOrCharacterTrigger>(config, manager);
        case Kind::EnterNewCustomerGroup: return std::make_unique<EnterNewCustomerGroupTrigger>(config, manager);
        case Kind::MoneyOnStand: return std::make_unique<MoneyOnStandTrigger>(config, manager);
        case Kind::StartSliceProductProcess: return std::make_unique<StartSliceProductProcessTrigger>(config, manager);
        case Kind::PutProductToDrippingPan: return std::make_unique<PutProductToDrippingPanTrigger>(config, manager);
        case Kind::ServedLastCustomer: return std::make_unique<ServedLastCustomerTrigger>(config, manager);
        case Kind::PlayerGiveWrongOrder: return std::make_unique<PlayerGiveWrongOrderTrigger>(config, manager);
        case Kind::NoInTheZone: return std::make_unique<NoInTheZoneTrigger>(config, manager);
    }
    TriggerLog().Error(Logger::SafeFormat("Not found trigger type: {0}", static_cast<int>(config.TriggerType)));
    return nullptr;
}

}  // namespace Zestory::Tutorial
