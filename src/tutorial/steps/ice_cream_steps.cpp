/*
 * Walks the player through ice cream lessons as chains of stages. A stage usually shows a chef's
 * line and a pointing hand, unlocks the device it needs and listens for the game event that proves
 * the action was done; the handler then removes its listeners and starts the next stage. Listeners
 * are registered under the step's Scope(), and RemoveAll with that scope drops the step's
 * listeners on that event, so a handler has to clean up before the next stage subscribes. Execute
 * collects the player and the devices, and they are dropped before FinishStep. The cocktail lesson
 * runs a table of sub-steps by index instead.
 */
#include <algorithm>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "arena/hud/arena_window.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/products/base_product.h"
#include "level/game_level.h"
#include "tutorial/steps/level_steps.h"
#include "tutorial/tutorial_manager.h"

namespace Zestory::Tutorial {

namespace cc = config_common;

namespace {

// Handlers test for NoUid before calling this, because a product event with NoUid means the holder
// became empty and there is nothing to look up.
BaseProduct* ProductOf(const TutorialManager& manager, std::int32_t uid) {
    return FindEntity<BaseProduct>(manager, uid);
}

// The event is passed as a pointer to member, so one helper serves SetProductEvent and
// SetWareEvent alike. Only listeners registered under the given scope are removed; those of other
// owners stay.
template <class... Args>
void StopListening(const std::vector<BaseDevice*>& devices, Event<Args...> BaseDevice::*event, const Trackable& scope) {
    for (BaseDevice* device : devices) (device->*event).RemoveAll(scope);
}

// Keeps a missing player as an empty Ref, which later code tests with a plain boolean check.
Ref<BaseCharacter> RefOf(BaseCharacter* character) {
    return character ? Ref<BaseCharacter>(*character) : Ref<BaseCharacter>();
}

}  // namespace

// ---- the first cone ----

void IceCreamLevel1Step::Say(const std::string& key, std::function<void()> then) {
    ShowBotLine(key, MessageTime, std::move(then));
}

void IceCreamLevel1Step::Execute(Callback<> finish) {
    BaseArenaTutorialStep::Execute(std::move(finish));
    playerCharacter = RefOf(Player());
    waferCones = PlayerDevices(*manager, cc::WaferConeBox);
    customerSeats = PlayerDevices(*manager, cc::CustomerSeat);
    // One more than the time a chef's line is given, so the hand appears after the line has had
    // its time.
    handDelayTime = MessageTime + 1;
    Say("tutorial_icecream_step4_client", [this] { StartStep4Cone(); });
}

// Runs as the callback of the opening line, so the cone box is unlocked and watched only from this
// point on.
void IceCreamLevel1Step::StartStep4Cone() {
    ReportStep("tutorial_icecream_step17_1");
    Say("tutorial_icecream_step4_cone");
    ShowHandSingleTap(cc::WaferConeBox, handDelayTime, true, 0);
    manager->UnlockDevice(cc::WaferConeBox, true);
    for (BaseDevice* box : waferCones) {
        // The event's arguments are ignored: the first product change on any of the player's cone
        // boxes counts as a cone taken. The handler then unsubscribes from all the boxes, so a
        // second box cannot start the next stage again.
        box->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t) {
            StopListening(waferCones, &BaseDevice::SetProductEvent, Scope());
            manager->LockDevice(cc::WaferConeBox);
            ReportStep("tutorial_icecream_step17_2");
            HideHand();
            StartStep4IceCreamReady();
        });
    }
}

// Progress is read from the player's hands rather than from the ice cream box, so tapping the box
// without getting ice cream does not move the lesson on.
void IceCreamLevel1Step::StartStep4IceCreamReady() {
    Say("tutorial_icecream_step4_icecream_ready");
    ShowHandSingleTap(cc::VanillaIceCreamBox, handDelayTime, true, 0);
    manager->UnlockDevice(cc::VanillaIceCreamBox, true);
    if (!playerCharacter) return;
    playerCharacter->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t uid, std::int32_t) {
        BaseProduct* product = uid == INetEntity::NoUid ? nullptr : ProductOf(*manager, uid);
        // The event also comes when the hands are emptied or hold something else, such as the bare
        // cone. Those changes are ignored and the listener stays until vanilla ice cream is in
        // hand.
        if (!product || product->GetProductTypeID() != cc::VanillaIceCream) return;
        playerCharacter->SetProductEvent.RemoveAll(Scope());
        HideHand();
        ReportStep("tutorial_icecream_step17_3");
        manager->LockDevice(cc::VanillaIceCreamBox);
        // This step never unlocks the dispenser itself; the lock keeps the topping out of reach
        // while the plain cone is being passed.
        manager->LockDevice(cc::CaramelToppingDispenser);
        StartStep4IceCreamPass();
    });
}

// The hand points at the first seat only, but a ware change on any of the player's seats is
// accepted as the cone being served.
void IceCreamLevel1Step::StartStep4IceCreamPass() {
    Say("tutorial_icecream_step4_icecream_pass");
    if (!customerSeats.empty()) ShowHandSingleTap(*customerSeats.front(), true, handDelayTime);
    for (BaseDevice* seat : customerSeats) {
        seat->SetWareEvent.Add(Scope(), [this](std::int32_t, std::int32_t) {
            // Has to run before StartTakeMoneyStep, which subscribes to the same event under the
            // same scope. In the reverse order this call would remove the new listener on the
            // first seat and the lesson would never end.
            StopListening(customerSeats, &BaseDevice::SetWareEvent, Scope());
            ReportStep("tutorial_icecream_step17_4");
            HideHand();
            StartTakeMoneyStep();
        });
    }
}

// Serving already used up one ware change, so the next one on the first seat is taken as the money
// being collected. The event's arguments are not checked.
void IceCreamLevel1Step::StartTakeMoneyStep() {
    if (!customerSeats.empty()) {
        BaseDevice* seat = customerSeats.front();
        seat->SetWareEvent.Add(Scope(), [this, seat](std::int32_t, std::int32_t) {
            seat->SetWareEvent.RemoveAll(Scope());
            ReportStep("tutorial_icecream_step17_5");
            HideHand();
            // The device lists and the player are released before FinishStep, so the step holds no
            // level objects when it reports that it is done.
            waferCones.clear();
            customerSeats.clear();
            playerCharacter = {};
            FinishStep();
        });
        ShowHandSingleTap(*seat, true, handDelayTime);
    }
    Say("tutorial_icecream_step5_icecream_pass");
}

// ---- the first topping ----

void IceCreamLevel1ToppingStep::Say(const std::string& key, std::function<void()> then) {
    ShowBotLine(key, MessageTime, std::move(then));
}

void IceCreamLevel1ToppingStep::Execute(Callback<> finish) {
    BaseArenaTutorialStep::Execute(std::move(finish));
    handDelayTime = MessageTime + 1;
    // Cleared on each run because StartCharacterToppingStep sets the flag and nothing else resets
    // it; a leftover true would make that method return at once.
    started = false;
    playerCharacter = RefOf(Player());
    if (IGameLevel* level = Level(); level && level->GetDeviceController()) {
        // Seats are appended, not assigned, so the list has to be empty on entry;
        // FinishToppingStep leaves it that way. The cast keeps only real customer seats, since the
        // customer and recipe calls need that class.
        for (BaseDevice* seat : PlayerDevices(*manager, cc::CustomerSeat)) {
            if (auto* customerSeat = dynamic_cast<CustomerSeatDevice*>(seat)) customerSeats.push_back(customerSeat);
        }
    }
    waferCones = PlayerDevices(*manager, cc::WaferConeBox);
    toppingDispensers = PlayerDevices(*manager, cc::CaramelToppingDispenser);
    UnlockAllDevices();
    manager->AutoLockDevices(true, {});
    StartToppingStep();
}

// Also false when there is no player, so the topping lesson cannot begin without one.
bool IceCreamLevel1ToppingStep::HandsEmpty() const { return playerCharacter && !playerCharacter->Product(); }

// A seat without a recipe list counts as not wanting the topping. One matching recipe is enough,
// whatever else the customer ordered.
bool IceCreamLevel1ToppingStep::SeatWantsTopping(const CustomerSeatDevice& seat) const {
    const auto* recipes = seat.GetCustomerRecipes();
    return recipes && std::ranges::any_of(*recipes, [](const auto& recipe) {
               return recipe.typeid_() == cc::PistachioIceCreamWaferConeWithCaramel;
           });
}

// All conditions have to hold at the same moment: a customer who is waiting, an order with the
// caramel cone, and empty hands. The hands matter because the lesson starts with taking a new
// cone.
bool IceCreamLevel1ToppingStep::CanExecuteToppingStep() const {
    for (const CustomerSeatDevice* seat : customerSeats) {
        const Customer* customer = seat->GetCustomer();
        if (customer && customer->IsWaitingOrder() && SeatWantsTopping(*seat) && HandsEmpty()) return true;
    }
    return false;
}

// Starts the lesson at once if it can, otherwise waits for whichever condition comes last. For
// example, if the order is made while the player holds a dish, OnCustomerMakeOrder does nothing
// further, and the hands listener starts the lesson when the dish is put down.
void IceCreamLevel1ToppingStep::StartToppingStep() {
    if (CanExecuteToppingStep()) {
        StartCharacterToppingStep();
        return;
    }
    if (playerCharacter) {
        playerCharacter->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t uid, std::int32_t) {
            // Only emptied hands are of interest here. The full check is repeated because the
            // hands can become empty before anyone has ordered the caramel cone.
            if (uid == INetEntity::NoUid && CanExecuteToppingStep()) StartCharacterToppingStep();
        });
    }
    // A seated customer is watched directly. An empty seat is watched until somebody sits down,
    // and only then can that customer's order be followed.
    for (CustomerSeatDevice* seat : customerSeats) {
        if (Customer* customer = seat->GetCustomer()) {
            customer->MakeOrderEvent.Add(Scope(), [this](Customer& who) { OnCustomerMakeOrder(who); });
        } else {
            seat->CustomerSettedEvent.Add(Scope(), [this](CustomerSeatDevice&, Customer* customer) {
                // The event can carry a null customer, in which case there is no order to watch.
                if (customer)
                    customer->MakeOrderEvent.Add(Scope(), [this](Customer& who) { OnCustomerMakeOrder(who); });
            });
        }
    }
}

void IceCreamLevel1ToppingStep::OnCustomerMakeOrder(Customer& customer) {
    // One order per customer is enough: if the hands are full now, the retry comes from the
    // player's product listener and not from this event.
    customer.MakeOrderEvent.RemoveAll(Scope());
    const CustomerSeatDevice* seat = customer.Seat();
    if (seat && SeatWantsTopping(*seat) && HandsEmpty()) StartCharacterToppingStep();
}

// Can be reached from the first check, from the hands listener and from any customer's order. The
// flag lets only the first of them through, so the stage's listeners and reports are not doubled.
void IceCreamLevel1ToppingStep::StartCharacterToppingStep() {
    if (started) return;
    started = true;
    // Ends the waiting phase on every seat, both for those waiting for a customer and for those
    // waiting for an order.
    for (CustomerSeatDevice* seat : customerSeats) {
        seat->CustomerSettedEvent.RemoveAll(Scope());
        if (Customer* customer = seat->GetCustomer()) customer->MakeOrderEvent.RemoveAll(Scope());
    }
    // The same event is used again by the next stages to recognise products, so the waiting
    // listener goes first.
    if (playerCharacter) playerCharacter->SetProductEvent.RemoveAll(Scope());
    Say("tutorial_step17_client", [this] {
        HideHand();
        Say("tutorial_step17_cone");
        ShowHandSingleTap(cc::WaferConeBox, handDelayTime, true, 0);
    });
    manager->UnlockDevice(cc::WaferConeBox, true);
    ReportStep("tutorial_icecream_step18_1");
    for (BaseDevice* box : waferCones) {
        box->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t) {
            StopListening(waferCones, &BaseDevice::SetProductEvent, Scope());
            manager->LockDevice(cc::WaferConeBox);
            HideHand();
            StartIceCreamReadyStep();
        });
    }
}

void IceCreamLevel1ToppingStep::StartIceCreamReadyStep() {
    ReportStep("tutorial_icecream_step18_2");
    Say("tutorial_step17_icecream_ready");
    manager->UnlockDevice(cc::PistachioIceCreamBox, true);
    ShowHandSingleTap(cc::PistachioIceCreamBox, handDelayTime, true, 0);
    if (!playerCharacter) return;
    playerCharacter->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t uid, std::int32_t) {
        BaseProduct* product = uid == INetEntity::NoUid ? nullptr : ProductOf(*manager, uid);
        // The cone alone does not pass, nor do empty hands; the stage waits until the product in
        // hand is pistachio ice cream.
        if (!product || product->GetProductTypeID() != cc::PistachioIceCream) return;
        playerCharacter->SetProductEvent.RemoveAll(Scope());
        manager->LockDevice(cc::PistachioIceCreamBox);
        ReportStep("tutorial_icecream_step18_3");
        HideHand();
        StartCaramelUseStep();
    });
}

void IceCreamLevel1ToppingStep::StartCaramelUseStep() {
    Say("tutorial_step17_caramel_use");
    manager->UnlockDevice(cc::CaramelToppingDispenser, true);
    ShowHandSingleTap(cc::CaramelToppingDispenser, handDelayTime, true, 0);
    // The cone put under the pump is not served yet: the hand comes back to the pump once the
    // caramel has run (the hand's delay outlasts the pour), and the step ends with the cone in hand.
    for (BaseDevice* dispenser : toppingDispensers) {
        dispenser->SetProductEvent.Add(Scope(), [this, dispenser](std::int32_t, std::int32_t uid) {
            // A product leaving the dispenser raises the event too, with NoUid. Only a product put
            // in should bring the hand back to the pump.
            if (uid == INetEntity::NoUid) return;
            StopListening(toppingDispensers, &BaseDevice::SetProductEvent, Scope());
            HideHand();
            ShowHandSingleTap(*dispenser, true, handDelayTime);
        });
    }
    if (!playerCharacter) return;
    playerCharacter->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t uid, std::int32_t) {
        BaseProduct* product = uid == INetEntity::NoUid ? nullptr : ProductOf(*manager, uid);
        // Compares the whole recipe and not the product type: a pistachio cone taken back before
        // it has caramel is still pistachio ice cream, but it does not match and the stage goes
        // on.
        if (!product || product->GetRecipe() != cc::PistachioIceCreamWaferConeWithCaramel) return;
        playerCharacter->SetProductEvent.RemoveAll(Scope());
        // Normally the dispenser listeners are gone by now. Removing them again covers the case
        // where the finished cone reaches the hands without their having fired.
        StopListening(toppingDispensers, &BaseDevice::SetProductEvent, Scope());
        HideHand();
        FinishToppingStep();
    });
}

void IceCreamLevel1ToppingStep::FinishToppingStep() {
    if (ArenaWindow* window = Window()) window->SetActiveExit(true);
    UnlockAllDevices();
    // Frees all seats known to the device controller, not only the player's seats gathered in
    // Execute.
    if (IGameLevel* level = Level(); level && level->GetDeviceController())
        manager->LockCustomerSeats(false, level->GetDeviceController()->Seats(), true);
    ReportStep("tutorial_icecream_step18_4");
    Say("tutorial_step17_finish");
    ReportStep("tutorial_icecream_step18_5");
    customerSeats.clear();
    waferCones.clear();
    toppingDispensers.clear();
    playerCharacter = {};
    FinishStep();
}

// ---- two flavours in a bowl, then the dirty bowl ----

void IceCreamLevel2Step::Say(const std::string& key, std::function<void()> then) {
    ShowBotLine(key, MessageTime, std::move(then));
}

// With no such device in the level the chef's line still plays, just without a hand.
void IceCreamLevel2Step::HandOnFirst(const std::vector<BaseDevice*>& devices) {
    if (!devices.empty()) ShowHandSingleTap(*devices.front(), true, handDelayTime);
}

void IceCreamLevel2Step::Execute(Callback<> finish) {
    BaseArenaTutorialStep::Execute(std::move(finish));
    handDelayTime = MessageTime + 1;
    playerCharacter = RefOf(Player());
    bowlDevices = PlayerDevices(*manager, cc::BowlBox);
    pistachioBoxes = PlayerDevices(*manager, cc::PistachioIceCreamBox);
    vanillaBoxes = PlayerDevices(*manager, cc::VanillaIceCreamBox);
    customerSeats = PlayerDevices(*manager, cc::CustomerSeat);
    dirtyBowlTables = PlayerDevices(*manager, cc::DirtyBowlTable);
    dishwasherDevices = PlayerDevices(*manager, cc::DishWasher);
    manager->UnlockDevice(cc::DirtyBowlTable, true);
    Say("tutorial_icecream_step19_1", [this] { StartTakeBowlStep(); });
}

// Watches the interaction itself rather than the hands: a successful use of a bowl box completes
// the stage, while failed attempts and other devices are ignored.
void IceCreamLevel2Step::StartTakeBowlStep() {
    ReportStep("tutorial_icecream_step19_1");
    Say("tutorial_icecream_step19_2");
    manager->UnlockDevice(cc::BowlBox, true);
    HandOnFirst(bowlDevices);
    // Without a player the chain ends here. The later stages are reached only through this
    // listener, which is why they use playerCharacter without testing it.
    if (!playerCharacter) return;
    playerCharacter->InteractWithDeviceEvent.Add(Scope(), [this](std::int32_t uid, bool success, std::uint32_t) {
        auto* device = success ? FindEntity<BaseDevice>(*manager, uid) : nullptr;
        if (!device || device->Type() != cc::BowlBox) return;
        ReportStep("tutorial_icecream_step19_2");
        manager->LockDevice(cc::BowlBox);
        HideHand();
        playerCharacter->InteractWithDeviceEvent.RemoveAll(Scope());
        StartTakePistachioStep();
    });
}

void IceCreamLevel2Step::StartTakePistachioStep() {
    Say("tutorial_icecream_step19_3");
    manager->UnlockDevice(cc::PistachioIceCreamBox, true);
    HandOnFirst(pistachioBoxes);
    playerCharacter->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t uid, std::int32_t) {
        BaseProduct* product = uid == INetEntity::NoUid ? nullptr : ProductOf(*manager, uid);
        if (!product || product->GetProductTypeID() != cc::PistachioIceCream) return;
        manager->LockDevice(cc::PistachioIceCreamBox);
        HideHand();
        ReportStep("tutorial_icecream_step19_3");
        // Must come before StartTakeVanillaStep, which listens to the same event under the same
        // scope; afterwards it would remove the vanilla listener as well.
        playerCharacter->SetProductEvent.RemoveAll(Scope());
        StartTakeVanillaStep();
    });
}

void IceCreamLevel2Step::StartTakeVanillaStep() {
    Say("tutorial_icecream_step19_4");
    manager->UnlockDevice(cc::VanillaIceCreamBox, true);
    HandOnFirst(vanillaBoxes);
    playerCharacter->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t uid, std::int32_t) {
        BaseProduct* product = uid == INetEntity::NoUid ? nullptr : ProductOf(*manager, uid);
        // The recipe has to contain both flavours in the bowl. A bowl with pistachio only, as left
        // by the previous stage, does not match and keeps the stage waiting.
        if (!product || product->GetRecipe() != cc::VanillaPistachioIceMixInBowl) return;
        HideHand();
        ReportStep("tutorial_icecream_step19_4");
        playerCharacter->SetProductEvent.RemoveAll(Scope());
        manager->LockDevice(cc::VanillaIceCreamBox);
        StartGivePlateToCustomerStep();
    });
}

// Unlike the first cone, only the first seat is watched, the same one the hand points at. Its
// first ware change counts as the bowl being served.
void IceCreamLevel2Step::StartGivePlateToCustomerStep() {
    Say("tutorial_icecream_step19_5");
    if (customerSeats.empty()) return;
    BaseDevice* seat = customerSeats.front();
    ShowHandSingleTap(*seat, true, handDelayTime);
    seat->SetWareEvent.Add(Scope(), [this, seat](std::int32_t, std::int32_t) {
        seat->SetWareEvent.RemoveAll(Scope());
        ReportStep("tutorial_icecream_step19_5");
        HideHand();
        UnlockAllDevices();
        StartDirtyPlateWaiting();
    });
}

// Nothing is said or pointed at while the customer eats. The lesson resumes when a dirty bowl
// appears on one of the player's tables; other products and a table becoming empty are ignored.
void IceCreamLevel2Step::StartDirtyPlateWaiting() {
    manager->AutoLockDevices(true, {});
    for (BaseDevice* table : dirtyBowlTables) {
        table->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t uid) {
            BaseProduct* product = uid == INetEntity::NoUid ? nullptr : ProductOf(*manager, uid);
            if (!product || product->GetProductTypeID() != cc::IceCreamDirtyBowl) return;
            StopListening(dirtyBowlTables, &BaseDevice::SetProductEvent, Scope());
            StartDirtyBowlPickUpStep();
        });
    }
}

void IceCreamLevel2Step::StartDirtyBowlPickUpStep() {
    Say("tutorial_icecream_step20_1");
    manager->UnlockDevice(cc::DirtyBowlTable, true);
    HandOnFirst(dirtyBowlTables);
    playerCharacter->InteractWithDeviceEvent.Add(Scope(), [this](std::int32_t uid, bool success, std::uint32_t) {
        // The requested class is the filter: an interaction with a device of another kind finds no
        // dirty bowl table and is skipped.
        if (!success || !FindEntity<DirtyBowlTableDevice>(*manager, uid)) return;
        ReportStep("tutorial_icecream_step20_1");
        HideHand();
        playerCharacter->InteractWithDeviceEvent.RemoveAll(Scope());
        StartPutDirtyBowlInDishwasherStep();
    });
}

void IceCreamLevel2Step::StartPutDirtyBowlInDishwasherStep() {
    Say("tutorial_icecream_step20_2");
    manager->UnlockDevice(cc::DishWasher, true);
    HandOnFirst(dishwasherDevices);
    // Same event and scope as the pick-up stage, which removed its listener before coming here.
    // Only a successful use of a washer ends the lesson.
    playerCharacter->InteractWithDeviceEvent.Add(Scope(), [this](std::int32_t uid, bool success, std::uint32_t) {
        if (!success || !FindEntity<DirtyBowlWasherDevice>(*manager, uid)) return;
        ReportStep("tutorial_icecream_step20_2");
        HideHand();
        playerCharacter->InteractWithDeviceEvent.RemoveAll(Scope());
        UnlockAllDevices();
        if (IGameLevel* level = Level(); level && level->GetDeviceController())
            manager->LockCustomerSeats(false, level->GetDeviceController()->Seats(), true);
        EndStep();
    });
}

void IceCreamLevel2Step::EndStep() {
    if (ArenaWindow* window = Window()) window->SetActiveExit(true);
    playerCharacter = {};
    // The loop goes over pointers to the lists, so the members themselves are emptied and not
    // copies of them.
    for (auto* list :
         {&bowlDevices, &pistachioBoxes, &vanillaBoxes, &customerSeats, &dirtyBowlTables, &dishwasherDevices})
        list->clear();
    FinishStep();
}

// ---- the milk cocktail ----

void IceCreamLevel4Step::Execute(Callback<> finish) {
    BaseArenaTutorialStep::Execute(std::move(finish));
    subStepIndex = 0;
    GenerateSubsteps();
    substeps.front()->Execute();
}

void IceCreamLevel4Step::GenerateSubsteps() {
    // The optional fields keep "not given" apart from false: the fourth row passes an explicit
    // false for the seats, while the other rows pass no value.
    struct Row {
        std::optional<DeviceType> target;
        const char* key;
        float handDelay;
        bool unlockAll;
        bool lockAfter;
        std::optional<bool> seatsLocked;
        bool spawnNext;
        std::optional<bool> exitButton;
    };
    // Rows run from top to bottom. Row two leaves the blender unlocked because row four needs it
    // again, while the pistachio and milk boxes are locked after use. Row four also sets the
    // seats' lock to false and asks for the next spawn. The last row has no target device: it only
    // speaks, unlocks everything and turns the exit button on.
    const Row rows[] = {
        {cc::PistachioIceCreamBox, "tutorial_icecream_step22_1", 1, false, true, {}, false, {}},
        {cc::MilkIceCreamBlender, "tutorial_icecream_step22_2", 1, false, false, {}, false, {}},
        {cc::MilkBox, "tutorial_icecream_step22_3", 1, false, true, {}, false, {}},
        {cc::MilkIceCreamBlender, "tutorial_icecream_step22_4", 1, false, false, false, true, {}},
        {std::nullopt, "tutorial_icecream_step22_5", 0, true, false, {}, false, true},
    };
    substeps.clear();
    for (const Row& row : rows) {
        BaseTutorialSubStepData data;
        data.TargetDevice = row.target;
        // One key serves both the analytics report and the chef's text, so renaming it affects
        // both.
        data.AnalyticKey = row.key;
        data.LocalizationKey = row.key;
        data.ChefMessageTime = 3;
        data.HandDelayTime = row.handDelay;
        data.UnlockAllDevices = row.unlockAll;
        data.LockDeviceAfterSubStep = row.lockAfter;
        data.LockSeatsData = {row.seatsLocked, row.spawnNext};
        data.EnableArenaSettingButton = row.exitButton;
        data.LevelId = LevelId();
        // Each sub-step keeps a link to this step and the manager, so the list must not outlive
        // them.
        substeps.push_back(std::make_unique<BaseTutorialSubStep>(std::move(data), *this, *manager));
    }
}

// Advances first and compares afterwards: with five sub-steps, the call after the fifth makes the
// index 5, equal to the size, and the step finishes.
void IceCreamLevel4Step::InvokeNextSubStep() {
    ++subStepIndex;
    if (subStepIndex >= substeps.size()) {
        // The ending sub-step is still on the stack: its list goes after the step is complete.
        auto done = std::move(substeps);
        // The member is empty while FinishStep runs; the old sub-steps live in the local until
        // this method returns.
        substeps.clear();
        FinishStep();
        return;
    }
    substeps[subStepIndex]->Execute();
}

// Sub-steps are built for one level, so they are destroyed when it goes; the next Execute creates
// new ones.
void IceCreamLevel4Step::DropLevel() {
    BaseArenaTutorialStep::DropLevel();
    substeps.clear();
}

}  // namespace Zestory::Tutorial
