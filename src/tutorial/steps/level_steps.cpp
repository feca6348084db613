/*
 * Runs scripted lessons as chains of callbacks over live level events. Execute passes the finish
 * callback to the base class, then a piece opens the device it needs, subscribes under the step's
 * Scope() and shows a line, often with a pointing hand. The piece's handler removes its
 * subscriptions and starts the next piece, and the order matters: neighbouring pieces often use
 * the same event and scope, so unsubscribing later would strip the new listener. Characters,
 * devices and tables found at the start are kept in members for the later pieces. A lesson ends
 * through FinishStep, while the trash-box hint either completes with a delay or is interrupted.
 */
#include "tutorial/steps/level_steps.h"

#include <algorithm>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "arena/hud/arena_window.h"
#include "arena/room/arena_level_presenter.h"
#include "arena/room/room.h"
#include "core/game.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/devices/simple_devices.h"
#include "kitchen/products/base_product.h"
#include "level/game_level.h"
#include "level/timers/timers_bucket.h"
#include "profile/local_profile.h"
#include "profile/profile_facade.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_trigger_util.h"
#include "ui/screens/tutorial/tutorial_panel.h"
#include "view/base/actors_view_presenter.h"
#include "view/base/kitchen_view_presenter.h"
#include "view/characters/character_fsm.h"
#include "view/characters/character_view.h"
#include "view/devices/device_view.h"

namespace Zestory::Tutorial {

namespace cc = config_common;

namespace {

BaseProduct* ProductOf(const TutorialManager& manager, std::int32_t uid) {
    return FindEntity<BaseProduct>(manager, uid);
}

// A uid that resolves to no product gives false, so handlers can pass an event's uid straight in
// and simply keep waiting when the answer is no.
bool IsProductType(const TutorialManager& manager, std::int32_t uid, cc::ProductTypeID type) {
    BaseProduct* product = ProductOf(manager, uid);
    return product && product->GetProductTypeID() == type;
}

bool IsDeviceOfType(const TutorialManager& manager, std::int32_t uid, cc::DeviceTypeID type) {
    BaseDevice* device = FindEntity<BaseDevice>(manager, uid);
    return device && device->Type() == type;
}

// The event is chosen by a pointer to member, so one loop serves both the product and the ware
// events of a device list. Only listeners registered under the given scope are named for removal.
template <class... Args>
void StopListening(const std::vector<BaseDevice*>& devices, Event<Args...> BaseDevice::*event, const Trackable& scope) {
    for (BaseDevice* device : devices) (device->*event).RemoveAll(scope);
}

// Without a UI manager this returns null before the room's presenter is asked for anything.
// Callers therefore treat the view as optional and let the lesson go on without the animation.
CharacterView* ViewOf(const BaseCharacter& character) {
    if (!Game::uiManager) return nullptr;
    ActorsViewPresenter* views = Game::GetRoom().Presenter().ActorsViews();
    return views ? views->GetCharacterView(character.Id()) : nullptr;
}

}  // namespace

// ---- the chef's head ----

void ChefHeadStep::Execute(Callback<> finish) {
    BaseArenaTutorialStep::Execute(std::move(finish));
    const ChefHeadData* data = manager->GetChefHeadData(type);
    if (!Level() || !data || data->MessagesData.empty()) {
        // Nothing to say here: the step must not hold the lesson.
        Log().WithField("step", std::int64_t(type)).Error("the chef's head has no level or no messages");
        FinishStep();
        return;
    }
    PauseGamePlay(true);
    ShowChiefMessage(data->MessagesData, [this] { OnEnd(); });
}

void ChefHeadStep::OnEnd() { FinishStep(); }

// ---- the first burger ----

void BurgerLevel1Step::Execute(Callback<> finish) {
    BaseArenaTutorialStep::Execute(std::move(finish));
    Prepare();
    Say("tutorial_burger_start", [this] { StartSubstep1(); });
}

// Has to run before the first line is shown, because the later pieces read these members from
// their callbacks. The device lists hold raw pointers while the characters are held through Ref,
// and StartFinishStep drops both.
void BurgerLevel1Step::Prepare() {
    BaseCharacter* player = Player();
    BaseCharacter* partner = Partner();
    playerCharacter = player ? Ref<BaseCharacter>(*player) : Ref<BaseCharacter>();
    opponentCharacter = partner ? Ref<BaseCharacter>(*partner) : Ref<BaseCharacter>();
    cookerDevices = PlayerDevices(*manager, cc::TutorialCookerNoWare);
    customerSeats = PlayerDevices(*manager, cc::CustomerSeat);
    // The hand waits one unit longer than the line is given: 3 + 1 = 4.
    handDelayTime = MessageTime + 1;
    if (partner) {
        if (CharacterView* view = ViewOf(*partner); view && view->Fsm()) {
            view->Fsm()->Reset();
            // Stays set through the whole cooking part and is taken back in
            // OnCharacterAppearFinish, once the partner has made an entrance.
            view->Fsm()->SetJumpBorder(true);
        }
    }
}

void BurgerLevel1Step::Say(const std::string& key, std::function<void()> then) {
    ShowBotLine(key, MessageTime, std::move(then));
}

void BurgerLevel1Step::HandOn(DeviceType deviceType) { ShowHandSingleTap(deviceType, handDelayTime, true, 0); }

void BurgerLevel1Step::StartSubstep1() {
    ReportStep("tutorial_burger_lvl1_start");
    manager->UnlockDevice(cc::MeatBox, true);
    if (BaseCharacter* player = playerCharacter.Get()) {
        // The event also reports an emptied hand as NoUid, and other products may be picked up, so
        // everything but meat leaves the piece waiting. The subscription goes before StartSubstep2
        // because StartSubstep3 listens to this same player event again, and an old handler would
        // answer the bread pickup as well.
        player->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t uid, std::int32_t) {
            if (uid == INetEntity::NoUid || !IsProductType(*manager, uid, cc::Meat)) return;
            playerCharacter->SetProductEvent.RemoveAll(Scope());
            manager->LockDevice(cc::MeatBox);
            ReportStep("tutorial_burger_lvl1_substep_1");
            HideHand();
            StartSubstep2();
        });
    }
    Say("tutorial_burger_substep_1");
    HandOn(cc::MeatBox);
}

void BurgerLevel1Step::StartSubstep2() {
    Say("tutorial_burger_substep_2");
    HandOn(cc::TutorialCookerNoWare);
    manager->UnlockDevice(cc::TutorialCookerNoWare, true);
    // The handler ignores its arguments: the first product change on one of the player's cookers
    // ends the piece. All cookers are then unsubscribed together, so a second cooker cannot start
    // substep 3 again.
    for (BaseDevice* cooker : cookerDevices) {
        cooker->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t) {
            ReportStep("tutorial_burger_lvl1_substep_2");
            HideHand();
            StopListeningCookers();
            StartSubstep3();
        });
    }
}

void BurgerLevel1Step::StartSubstep3() {
    Say("tutorial_burger_substep_3");
    HandOn(cc::BreadBox);
    manager->UnlockDevice(cc::BreadBox, true);
    if (BaseCharacter* player = playerCharacter.Get()) {
        // Two results end this piece. A product whose recipe is Burger means the assembly already
        // happened in the hands, so the flow jumps to OnCreateBurger; plain bread leads to substep
        // 4 and the cooker. The recipe has to be tested before the product type, otherwise a
        // finished burger would be ignored or treated as bread, depending on its type.
        player->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t uid, std::int32_t) {
            if (uid == INetEntity::NoUid) return;
            BaseProduct* product = ProductOf(*manager, uid);
            if (!product) return;
            if (product->GetRecipe() == cc::Burger) {
                // The burger was made in the hands: the cooker's piece is skipped.
                ReportStep("tutorial_burger_lvl1_substep_3");
                playerCharacter->SetProductEvent.RemoveAll(Scope());
                OnCreateBurger();
                return;
            }
            if (product->GetProductTypeID() != cc::Bread) return;
            playerCharacter->SetProductEvent.RemoveAll(Scope());
            ReportStep("tutorial_burger_lvl1_substep_3");
            HideHand();
            manager->LockDevice(cc::BreadBox);
            StartSubstep4();
        });
    }
}

void BurgerLevel1Step::StartSubstep4() {
    Say("tutorial_burger_lvl1_substep_4");
    HandOn(cc::TutorialCookerNoWare);
    for (BaseDevice* cooker : cookerDevices)
        cooker->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t) { OnCreateBurger(); });
}

// Reached from substep 4 when a cooker's product changes, or straight from substep 3 when the
// burger was made in the hands. On the direct path the cookers have no listeners left from substep
// 2, so stopping them changes nothing.
void BurgerLevel1Step::OnCreateBurger() {
    HideHand();
    ReportStep("tutorial_burger_lvl1_substep_4");
    StopListeningCookers();
    StartSubstep5();
}

void BurgerLevel1Step::StartSubstep5() {
    Say("tutorial_burger_lvl1_substep_5");
    HandOn(cc::CustomerSeat);
    // The seat's ware event is used twice in a row: the first change counts as the serving, and
    // the next one, armed in StartSubstep6, as the money being taken. The listeners must be
    // removed before StartSubstep6 is called, since removing them afterwards would also delete the
    // ones it has just added under the same scope.
    for (BaseDevice* seat : customerSeats) {
        seat->SetWareEvent.Add(Scope(), [this](std::int32_t, std::int32_t) {
            StopListeningSeats();
            StartSubstep6();
        });
    }
}

void BurgerLevel1Step::StartSubstep6() {
    for (BaseDevice* seat : customerSeats) {
        seat->SetWareEvent.Add(Scope(), [this](std::int32_t, std::int32_t) {
            StopListeningSeats();
            ReportStep("tutorial_burger_lvl1_substep_6");
            HideHand();
            UnlockAllDevices();
            StartShowOpponent();
        });
    }
    Say("tutorial_burger_lvl1_money");
    ReportStep("tutorial_burger_lvl1_substep_5");
    HideHand();
    // The hand goes to the first seat in the list, not necessarily the one just served, while a
    // ware change on another of these seats ends the piece too. Note the argument order: the
    // overload for a single device takes the delay last, the one for a device type takes it
    // second, and a swapped bool and float would still convert silently.
    if (!customerSeats.empty()) ShowHandSingleTap(*customerSeats.front(), true, handDelayTime);
}

void BurgerLevel1Step::StartShowOpponent() {
    if (BaseCharacter* opponent = opponentCharacter.Get()) {
        opponent->TransformIntoBot();
        if (CharacterView* view = ViewOf(*opponent)) view->Activate(true);
    }
    // Both delays start together under this pause. The greeting comes at 1.3 with a MessageTime of
    // 3, so it is due to end at 4.3, before OnCharacterAppearFinish lifts the pause at 5.2.
    // Changing one of the three values can make the greeting run into live play.
    PauseGamePlay(true);
    After(OpponentAppearAnimationDelay, [this] { OnCharacterAppearFinish(); });
    After(OpponentChiefBubbleDelay, [this] { Say(opponentBubbleKey); });
}

// The partner's seats and wallet are switched on only here, after the entrance, so the partner
// does not take part while the animation plays. A missing partner skips that part, but the pause
// is lifted and the step ends all the same.
void BurgerLevel1Step::OnCharacterAppearFinish() {
    if (BaseCharacter* opponent = opponentCharacter.Get()) {
        manager->LockCustomerSeats(opponent->Id(), false);
        if (ArenaWindow* window = Window()) window->SetActiveWallet(opponent->Id(), true);
        if (CharacterView* view = ViewOf(*opponent); view && view->Fsm()) view->Fsm()->SetJumpBorder(false);
    }
    PauseGamePlay(false);
    ReportStep("tutorial_burger_5.1");
    StartFinishStep();
}

// The references and raw device pointers are released before FinishStep, so the step holds on to
// nothing from the level when it gives control back.
void BurgerLevel1Step::StartFinishStep() {
    if (ArenaWindow* window = Window()) window->SetActiveExit(true);
    playerCharacter = {};
    opponentCharacter = {};
    cookerDevices.clear();
    customerSeats.clear();
    FinishStep();
}

void BurgerLevel1Step::StopListeningCookers() { StopListening(cookerDevices, &BaseDevice::SetProductEvent, Scope()); }

void BurgerLevel1Step::StopListeningSeats() { StopListening(customerSeats, &BaseDevice::SetWareEvent, Scope()); }

// ---- the second burger level ----

void BurgerLevel2BeginningCoopStep::Execute(Callback<> finish) {
    BaseArenaTutorialStep::Execute(std::move(finish));
    // The general lock comes first and the cola machine is opened last as the exception to it. The
    // order cannot be turned round without the lock being applied over the opened machine.
    manager->AutoLockDevices(true, {});
    if (IGameLevel* level = Level(); level && level->GetDeviceController()) {
        // Tables are locked one by one and without a check of whose side they are on, so the
        // partner's tables are included. The drinks lesson later opens the single table each of
        // its pieces needs.
        for (BaseDevice* table : level->GetDeviceController()->GetDevices(cc::EmptyTable)) manager->LockDevice(*table);
    }
    manager->UnlockDevice(cc::ColaMachine, true);
    FinishStep();
}

// Prepare fills the machine lists that FillDrinkMachines walks, and the drinks are made ready
// before the player is asked to take one.
void BurgerLevel2CoopStep::Execute(Callback<> finish) {
    BaseArenaTutorialStep::Execute(std::move(finish));
    Prepare();
    FillDrinkMachines();
    StartTakeColaStep();
}

void BurgerLevel2CoopStep::Prepare() {
    colaTable = {};
    juiceTable = {};
    IGameLevel* level = Level();
    if (level && level->GetDeviceController()) {
        // Only the player's tables on the centre side count. The first match becomes the cola
        // table and each later one overwrites the juice table, so matches A, B, C give cola A and
        // juice C. The roles thus depend on the order in which TableDevices() lists them.
        for (TableDevice* table : level->GetDeviceController()->TableDevices()) {
            if (!IsPlayerDevice(*manager, *table) || manager->DeviceSide(table->Uid()) != GridSide::Center) continue;
            if (!colaTable) {
                colaTable = Ref<TableDevice>(*table);
            } else {
                juiceTable = Ref<TableDevice>(*table);
            }
        }
    }
    BaseCharacter* player = Player();
    playerCharacter = player ? Ref<BaseCharacter>(*player) : Ref<BaseCharacter>();
    colaDevices = PlayerDevices(*manager, cc::ColaMachine);
    // Unlike the cola machines, these are taken from the whole level and not just from the
    // player's side, because it is the partner who brings the juice.
    juiceDevices = level && level->GetDeviceController() ? level->GetDeviceController()->GetDevices(cc::JuiceMachine)
                                                         : std::vector<BaseDevice*>{};
    handDelayTime = MessageTime + 1;
}

// Ends the running production of every listed machine by moving its timer's end to the present.
// With the level time at 12 and an end at 20, the end becomes 12. The timer is read into a local,
// so the change takes effect only through timers.Set. Machines with no product or no such timer
// are passed over.
void BurgerLevel2CoopStep::FillDrinkMachines() {
    IGameLevel* level = Level();
    if (!level) return;
    auto& timers = level->GetTimersBucket();
    const auto fill = [&](const std::vector<BaseDevice*>& machines) {
        for (BaseDevice* machine : machines) {
            BaseProduct* product = machine->Product();
            Timers::Timer timer;
            if (!product ||
                !timers.TryGetTimerByEntityID(product->Uid(), Timers::TimerType::ProductProgressNormal, timer))
                continue;
            timer.endTime = level->Time();
            timers.Set(timer);
        }
    };
    fill(colaDevices);
    fill(juiceDevices);
}

void BurgerLevel2CoopStep::Say(const std::string& key, std::function<void()> then) {
    ShowBotLine(key, MessageTime, std::move(then));
}

// The partner is held while the player takes and places the cola, released so that the juice can
// be brought, held again once it is on the table, and released for good in StartFinishStep. A
// piece added in between has to keep this sequence, or the juice never arrives.
void BurgerLevel2CoopStep::PauseBot(bool pause) {
    if (IGameLevel* level = Level(); level && level->GetCharacterController())
        level->GetCharacterController()->PauseBot(pause);
}

// EmptyTable is a device type and says nothing about whether something lies on the table. The uid
// is not compared with colaTable or juiceTable either, so it is the locks set by the running piece
// that decide which table the player can use.
bool BurgerLevel2CoopStep::IsEmptyTableUse(std::int32_t uid, bool success) const {
    if (uid == INetEntity::NoUid || !success) return false;
    auto* table = FindEntity<TableDevice>(*manager, uid);
    return table && table->Type() == cc::EmptyTable;
}

void BurgerLevel2CoopStep::StartTakeColaStep() {
    PauseBot(true);
    ShowHandSingleTap(cc::ColaMachine, handDelayTime, true, 0);
    Say("tutorial_burger_6_1");
    if (BaseCharacter* player = playerCharacter.Get()) {
        // Failed interactions and other devices are ignored and the subscription stays. After the
        // first successful use the machine is locked, so the player cannot go back for a second
        // cola during the table pieces.
        player->InteractWithDeviceEvent.Add(Scope(), [this](std::int32_t uid, bool success, std::uint32_t) {
            if (uid == INetEntity::NoUid || !success || !IsDeviceOfType(*manager, uid, cc::ColaMachine)) return;
            ReportStep("tutorial_burger_6_1");
            playerCharacter->InteractWithDeviceEvent.RemoveAll(Scope());
            HideHand();
            PauseBot(true);
            manager->LockDevice(cc::ColaMachine);
            StartPlaceColaToTableStep();
        });
    }
}

void BurgerLevel2CoopStep::StartPlaceColaToTableStep() {
    Say("tutorial_burger_6_2");
    if (TableDevice* table = colaTable.Get()) {
        ShowHandSingleTap(*table, true, handDelayTime);
        manager->UnlockDevice(*table, true);
    }
    // The character is used without a null check because this piece is started only from that
    // character's own event. The same holds for the later pieces that follow from the player's
    // actions or from the table.
    playerCharacter->InteractWithDeviceEvent.Add(Scope(), [this](std::int32_t uid, bool success, std::uint32_t) {
        if (!IsEmptyTableUse(uid, success)) return;
        playerCharacter->InteractWithDeviceEvent.RemoveAll(Scope());
        ReportStep("tutorial_burger_6_2");
        PauseBot(false);
        if (TableDevice* table = colaTable.Get()) manager->LockDevice(*table);
        HideHand();
        StartPlaceJuiceToTableStep();
    });
}

void BurgerLevel2CoopStep::StartPlaceJuiceToTableStep() {
    Say("tutorial_burger_6_3");
    TableDevice* table = juiceTable.Get();
    if (!table) return;
    manager->UnlockDevice(*table, true);
    // This piece waits for the partner, so it listens to the table and not to the player, and it
    // shows no hand. The event also fires with NoUid or with another product, which is why only
    // juice moves the lesson on.
    table->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t uid) {
        if (uid == INetEntity::NoUid || !IsProductType(*manager, uid, cc::Juice)) return;
        juiceTable->SetProductEvent.RemoveAll(Scope());
        ReportStep("tutorial_burger_6_3");
        PauseBot(true);
        manager->UnlockDevice(*juiceTable, true);
        StartTakeJuiceFromTableStep();
    });
}

void BurgerLevel2CoopStep::StartTakeJuiceFromTableStep() {
    Say("tutorial_burger_6_4");
    if (TableDevice* table = juiceTable.Get()) {
        ShowHandSingleTap(*table, true, handDelayTime);
        manager->UnlockDevice(*table, true);
    }
    playerCharacter->InteractWithDeviceEvent.Add(Scope(), [this](std::int32_t uid, bool success, std::uint32_t) {
        if (!IsEmptyTableUse(uid, success)) return;
        playerCharacter->InteractWithDeviceEvent.RemoveAll(Scope());
        ReportStep("tutorial_burger_6_4");
        HideHand();
        if (TableDevice* table = juiceTable.Get()) manager->LockDevice(*table);
        // The seat is looked up at this moment and not in Prepare, so the search sees the
        // customers and orders present when the player has the juice in hand.
        CustomerSeatDevice* seat = FindSeatWithDrink(cc::JuiceRecipe);
        seatWithJuiceOrder = seat ? Ref<CustomerSeatDevice>(*seat) : Ref<CustomerSeatDevice>();
        StartGiveJuiceToCustomerStep();
    });
}

// A seat without a customer is passed over before its recipes are requested, and the recipe list
// itself may be null. One matching entry is enough: a customer with two recipes, one of them
// JuiceRecipe, is found when JuiceRecipe is asked for.
CustomerSeatDevice* BurgerLevel2CoopStep::FindSeatWithDrink(cc::RecipeTypeID recipe) const {
    IGameLevel* level = Level();
    if (!level || !level->GetDeviceController()) return nullptr;
    for (CustomerSeatDevice* seat : level->GetDeviceController()->Seats()) {
        if (!IsPlayerDevice(*manager, *seat) || !seat->GetCustomer()) continue;
        const auto* recipes = seat->GetCustomerRecipes();
        if (recipes && std::ranges::any_of(*recipes, [&](const auto& r) { return r.typeid_() == recipe; })) return seat;
    }
    return nullptr;
}

void BurgerLevel2CoopStep::StartGiveJuiceToCustomerStep() {
    Say("tutorial_burger_6_5");
    // With nobody waiting for the juice there is nothing to point at: the serving still ends it.
    if (CustomerSeatDevice* seat = seatWithJuiceOrder.Get()) ShowHandSingleTap(*seat, true, handDelayTime);
    // The uid is checked only for being a customer seat and is not compared with
    // seatWithJuiceOrder, so a successful use of another seat also ends the piece.
    playerCharacter->InteractWithDeviceEvent.Add(Scope(), [this](std::int32_t uid, bool success, std::uint32_t) {
        if (uid == INetEntity::NoUid || !success || !IsDeviceOfType(*manager, uid, cc::CustomerSeat)) return;
        playerCharacter->InteractWithDeviceEvent.RemoveAll(Scope());
        ReportStep("tutorial_burger_6_5");
        HideHand();
        StartFinishStep();
    });
}

void BurgerLevel2CoopStep::StartFinishStep() {
    PauseBot(false);
    UnlockAllDevices();
    // The level kept every seat but the player's first closed for the juice; the lessons' other
    // last steps open them all, and here too the rest of the lesson needs guests on both sides.
    if (IGameLevel* level = Level(); level && level->GetDeviceController())
        manager->LockCustomerSeats(false, level->GetDeviceController()->Seats(), true);
    // The exit button, the clearing of the members and the finish all wait in the line's callback,
    // so the lesson stays active until the last line is over.
    Say("tutorial_burger_6_6", [this] {
        if (ArenaWindow* window = Window()) window->SetActiveExit(true);
        colaDevices.clear();
        juiceDevices.clear();
        colaTable = {};
        juiceTable = {};
        seatWithJuiceOrder = {};
        playerCharacter = {};
        ReportStep("tutorial_burger_6_6");
        FinishStep();
    });
}

// ---- the salad burger ----

void MixSaladLevelStep::Execute(Callback<> finish) {
    BaseArenaTutorialStep::Execute(std::move(finish));
    BaseCharacter* player = Player();
    playerCharacter = player ? Ref<BaseCharacter>(*player) : Ref<BaseCharacter>();
    slicingTables = PlayerDevices(*manager, cc::SlicingTable);
    handDelayTime = MessageTime + 1;
    StartSubstep1();
}

void MixSaladLevelStep::StartSubstep1() {
    if (IGameLevel* level = Level(); level && level->GetCharacterController())
        level->GetCharacterController()->PauseBot(true);
    manager->UnlockDevice(cc::SaladBox, true);
    if (BaseCharacter* player = playerCharacter.Get()) {
        // Subscribed before the hand and the line appear, so a quick pickup is not missed.
        // Products other than salad leave the piece waiting.
        player->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t uid, std::int32_t) {
            if (uid == INetEntity::NoUid || !IsProductType(*manager, uid, cc::Salad)) return;
            playerCharacter->SetProductEvent.RemoveAll(Scope());
            manager->LockDevice(cc::SaladBox);
            ReportStep("tutorial_salad_substep_1");
            HideHand();
            StartSubstep2();
        });
    }
    ShowHandSingleTap(cc::SaladBox, handDelayTime, true, 0);
    ShowBotLine("tutorial_salad_substep_1", MessageTime);
}

void MixSaladLevelStep::StartSubstep2() {
    ShowHandSingleTap(cc::SlicingTable, handDelayTime, true, 0);
    ShowBotLine("tutorial_salad_substep_2", MessageTime);
    manager->UnlockDevice(cc::SlicingTable, true);
    for (BaseDevice* table : slicingTables) {
        // The first product change on one of the player's slicing tables moves on. Every table is
        // unsubscribed at once, so StartSubstep3 runs a single time even when there are several
        // tables.
        table->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t) {
            manager->LockDevice(cc::SaladBox);
            ReportStep("tutorial_salad_substep_2");
            StopListening(slicingTables, &BaseDevice::SetProductEvent, Scope());
            HideHand();
            StartSubstep3();
        });
    }
}

void MixSaladLevelStep::StartSubstep3() {
    ShowHandSingleTap(cc::SlicingTable, handDelayTime, true, 0);
    ShowBotLine("tutorial_salad_substep_3", MessageTime);
    slicedProducts.clear();
    // Only products already lying on the tables at this moment are watched. They are kept through
    // Ref because a product can disappear before its slicing ends, and sliced.Get() is checked for
    // that before unsubscribing.
    for (BaseDevice* table : slicingTables) {
        BaseProduct* product = table->Product();
        if (!product) continue;
        slicedProducts.emplace_back(*product);
        product->ProgressEvent.Add(Scope(), [this](ProgressType progressType, float value) {
            // Progress counts as done from 1 upwards and only for the Numeric kind: a report of
            // 0.4 is ignored, one of 1.0 ends the piece. The listeners are removed from all
            // watched products before the list is cleared, since the list is the only way back to
            // them.
            if (progressType != ProgressType::Numeric || value < 1) return;
            for (auto& sliced : slicedProducts) {
                if (BaseProduct* p = sliced.Get()) p->ProgressEvent.RemoveAll(Scope());
            }
            slicedProducts.clear();
            ReportStep("tutorial_salad_substep_3");
            HideHand();
            StartSubstep4();
        });
    }
}

void MixSaladLevelStep::StartSubstep4() {
    IGameLevel* level = Level();
    if (level && level->GetCharacterController()) level->GetCharacterController()->PauseBot(false);
    UnlockAllDevices();
    if (level && level->GetDeviceController())
        manager->LockCustomerSeats(false, level->GetDeviceController()->Seats(), true);
    ShowBotLine("tutorial_salad_substep_4", MessageTime);
    BaseCharacter* player = playerCharacter.Get();
    if (!player) return;
    // The burger can reach the hands in two ways: as a new product, reported by uid, or by mixing
    // into the one already held, reported by pointer. Both lead to OnBurgerInHands, which also
    // copes with a uid that resolves to nothing.
    player->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t uid, std::int32_t) {
        if (uid != INetEntity::NoUid) OnBurgerInHands(ProductOf(*manager, uid));
    });
    player->MixProductEvent.Add(Scope(), [this](BaseCharacter&, BaseProduct* product) { OnBurgerInHands(product); });
}

// Any product other than a salad burger leaves both listeners in place, so the player may try
// again freely. On success both are removed before the closing line, so a burger reported by both
// events cannot start the ending twice.
void MixSaladLevelStep::OnBurgerInHands(BaseProduct* product) {
    if (!product || product->GetRecipe() != cc::BurgerSalad || !playerCharacter) return;
    playerCharacter->SetProductEvent.RemoveAll(Scope());
    playerCharacter->MixProductEvent.RemoveAll(Scope());
    ReportStep("tutorial_salad_substep_4");
    ShowBotLine("tutorial_salad_finish", MessageTime, [this] {
        if (ArenaWindow* window = Window()) window->SetActiveExit(true);
        ReportStep("tutorial_salad_finish");
        slicingTables.clear();
        playerCharacter = {};
        FinishStep();
    });
}

// ---- boosters ----

void BoosterCoinsPreIntroStep::Execute(Callback<> finish) {
    BaseArenaTutorialStep::Execute(std::move(finish));
    if (ArenaWindow* window = Window()) window->ActivateBoosterButtons(false);
    // The finish goes through a zero delay so that the callback does not run while the caller is
    // still inside Execute.
    After(0, [this] { FinishStep(); });
}

void BoosterInstantFryBeginningState::Execute(Callback<> finish) {
    BaseArenaTutorialStep::Execute(std::move(finish));
    if (ArenaWindow* window = Window()) window->ActivateBoosterButtons(false);
    for (BaseDevice* grill : PlayerDevices(*manager, cc::Grill)) {
        grill->SetWareProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t uid) {
            if (uid == INetEntity::NoUid || !IsProductType(*manager, uid, cc::Sausage)) return;
            // Drops the listeners of all grills together, so a second sausage cannot start the
            // line again while the first one's line is showing.
            ResetScope();
            ShowBotLine("tutorial_booster2_step1_slow", MessageTime, [this] {
                ReportStep("tutorial_booster2_step1");
                FinishStep();
            });
        });
    }
}

void BoosterInstantFryOutroState::Execute(Callback<> finish) {
    BaseArenaTutorialStep::Execute(std::move(finish));
    After(DelayTime, [this] {
        ShowBotLine("tutorial_booster2_step2_use_boosters", MessageTime, [this] {
            ReportStep("tutorial_booster2_step3");
            FinishStep();
        });
    });
}

void BoosterCoinsUsageStep::Execute(Callback<> finish) {
    BaseArenaTutorialStep::Execute(std::move(finish));
    ShowBotLine("tutorial_booster1_step1_wearegonnaberich", MessageTime, [this] {
        ShowBotLine("tutorial_boosters_step1_doublemoney", MessageTime, [this] { ShowBoosterButton(); });
    });
}

// The lesson waits here for a tap on a booster, so everything after the button check depends on
// that button existing. The window needs no check of its own there: a button can only have come
// from a window.
void BoosterCoinsUsageStep::ShowBoosterButton() {
    ReportStep("tutorial_booster1_step1");
    ArenaWindow* window = Window();
    RectTransform* button = window ? window->GetTutorialBoosterButton() : nullptr;
    // A player who took no booster into the level has no button to tap: the lesson would pause the
    // kitchen for a tap that can never come, so it only opens the seats and ends.
    if (!button) {
        OpenSeatsAndEnd(false);
        return;
    }
    PauseGamePlay(true);
    window->ActivateBoosterButtons(true);
    window->BoosterClickEvent.Add(Scope(), [this](std::uint32_t boosterId) { OnBoosterClick(boosterId); });
    ChefMessageData message;
    message.LocalizationKey = "tutorial_booster1_step2_charming";
    message.ShowDelay = 0.7f;
    message.HandTarget = Ref<RectTransform>(*button);
    ImageHoleData hole;
    hole.TargetTransform = Ref<RectTransform>(*button);
    hole.HoleType = ImageHoleType::Circle;
    hole.Size = {214, 235};
    hole.IsRaycastTarget = true;
    message.ImageHole = hole;
    // The message gets an empty callback, so its own end leads nowhere. Only the booster click
    // subscribed above lifts the pause and carries the lesson on.
    ShowChiefMessage({message}, {});
}

// The booster's id is ignored, so a tap on whichever booster counts. The subscription is removed
// at once, as a second tap would run the ending again.
void BoosterCoinsUsageStep::OnBoosterClick(std::uint32_t) {
    PauseGamePlay(false);
    ReportStep("tutorial_booster1_step2");
    if (ArenaWindow* window = Window()) window->BoosterClickEvent.RemoveAll(Scope());
    HideChiefMessage();
    OpenSeatsAndEnd(true);
}

void BoosterCoinsUsageStep::OpenSeatsAndEnd(bool boosterUsed) {
    if (IGameLevel* level = Level(); level && level->GetDeviceController())
        manager->LockCustomerSeats(false, level->GetDeviceController()->Seats(), true);
    auto end = [this] {
        if (ArenaWindow* window = Window()) window->SetActiveExit(true);
        ReportStep("tutorial_booster1_step3");
        FinishStep();
    };
    if (!boosterUsed) {
        end();
        return;
    }
    // The lambda takes a copy of end because the local is gone by the time the delay is over.
    // DelayTime serves both as the wait and as the line's time, so the line starts at 4 and is due
    // to end at 8.
    After(DelayTime, [this, end] { ShowBotLine("tutorial_booster1_step3_use_boosters", DelayTime, end); });
}

// ---- the trash box ----

void TrashBoxStep::Execute(Callback<> finish) {
    BaseArenaTutorialStep::Execute(std::move(finish));
    // Set before Subscribe, since Interrupt does nothing unless the step is running.
    running = true;
    BaseCharacter* player = Player();
    BaseCharacter* partner = Partner();
    playerCharacter = player ? Ref<BaseCharacter>(*player) : Ref<BaseCharacter>();
    opponentCharacter = partner ? Ref<BaseCharacter>(*partner) : Ref<BaseCharacter>();
    trashBoxDevices.clear();
    if (IGameLevel* level = Level(); level && level->GetDeviceController())
        trashBoxDevices = level->GetDeviceController()->GetDevices(cc::TrashBox);
    Subscribe();
    ReportStep("trashbox_start");
    ShowHandSingleTap(cc::TrashBox, 1, false, 0);
    // This showing is counted at its start, so the value Interrupt reads already includes it. A
    // stored 4 becomes 5 here, which reaches ShowCount and lets this showing complete the step.
    if (Game::Profile().HasLocal())
        Game::Profile().Local().AddCounter(Profile::CounterType::TrashBoxHelperShow, CounterId, 1, true);
}

void TrashBoxStep::DropLevel() {
    // Cleared before the base class drops the level, so an event raised during that teardown finds
    // Interrupt inactive and cannot end the step a second time.
    running = false;
    BaseArenaTutorialStep::DropLevel();
}

void TrashBoxStep::ListenCustomer(Customer& customer) {
    customer.MakeOrderEvent.Add(Scope(), [this](Customer& who) { OnCustomerMakeOrder(who); });
    customer.MoveOutEvent.Add(Scope(), [this](Customer& who) {
        who.MoveOutEvent.RemoveAll(Scope());
        Interrupt(false);
    });
}

void TrashBoxStep::Subscribe() {
    BaseCharacter* player = playerCharacter.Get();
    if (!player) return;
    // No argument is looked at: each change of the player's product ends the hint, an emptied hand
    // included, because the hint was about what was being held.
    player->SetProductEvent.Add(Scope(), [this](std::int32_t, std::int32_t, std::int32_t) { Interrupt(true); });
    player->InteractWithDeviceEvent.Add(Scope(), [this](std::int32_t uid, bool success, std::uint32_t) {
        if (success && IsDeviceOfType(*manager, uid, cc::TrashBox)) Interrupt(true);
    });
    for (BaseDevice* device : PlayerDevices(*manager, cc::CustomerSeat)) {
        auto* seat = dynamic_cast<CustomerSeatDevice*>(device);
        if (!seat) continue;
        // A customer already seated is followed directly, while an empty seat is watched until
        // someone sits down. An occupied seat needs no watch for its next customer, because the
        // present one leaving ends the showing anyway.
        if (Customer* customer = seat->GetCustomer()) {
            ListenCustomer(*customer);
        } else {
            seat->CustomerSettedEvent.Add(Scope(), [this](CustomerSeatDevice&, Customer* customer) {
                if (customer) ListenCustomer(*customer);
            });
        }
    }
    if (BaseCharacter* partner = opponentCharacter.Get()) {
        partner->InteractWithDeviceEvent.Add(Scope(), [this](std::int32_t uid, bool success, std::uint32_t) {
            auto* table = success ? FindEntity<BaseDevice>(*manager, uid) : nullptr;
            if (!table || table->Type() != cc::EmptyTable || !IsPlayerDevice(*manager, *table)) return;
            // The table is read at the moment of the partner's interaction. If it then carries
            // neither product nor ware, the player has a free place to put things and the hint
            // ends without a call to HideHand.
            if (!table->Product() && !table->Ware()) Interrupt(false);
        });
    }
}

// A new order can make the held product useful. If its components match one of the customer's
// recipes, throwing it away would be wrong advice and the hint is withdrawn. A product without a
// vertex or without components is not compared, and the hint stays.
void TrashBoxStep::OnCustomerMakeOrder(Customer& customer) {
    customer.MakeOrderEvent.RemoveAll(Scope());
    BaseCharacter* player = playerCharacter.Get();
    BaseProduct* held = player ? player->Product() : nullptr;
    const MixVertex* vertex = held ? held->Vertex() : nullptr;
    CustomerSeatDevice* seat = customer.Seat();
    const auto* recipes = seat ? seat->GetCustomerRecipes() : nullptr;
    if (!vertex || !recipes || !RecipeCheckerUtility::HasComponents(*vertex)) return;
    if (RecipeCheckerUtility::IsMatch(*vertex, *recipes)) Interrupt(true);
}

void TrashBoxStep::Unsubscribe() {
    // Every listener of this showing belongs to the scope.
    ResetScope();
}

// One action can raise several of the watched events, such as a trash-box use that also empties
// the hands; the running flag lets only the first one through. Without a local profile shown stays
// 0 and the step is interrupted. With one, a count of 4 interrupts and 5 completes, unless the
// step is already recorded as completed.
void TrashBoxStep::Interrupt(bool hideHand) {
    if (!running) return;
    running = false;
    if (hideHand) HideHand();
    std::int32_t shown = 0;
    if (Game::Profile().HasLocal())
        Game::Profile().Local().TryGetCounterValue(Profile::CounterType::TrashBoxHelperShow, CounterId, shown);
    Unsubscribe();
    if (shown >= ShowCount && !manager->IsStepCompleted(TutorialIDType::TrashBox)) {
        ReportStep("trashbox_finish");
        playerCharacter = {};
        opponentCharacter = {};
        trashBoxDevices.clear();
        CompleteStepWithDelay();
        return;
    }
    ReportStep("trashbox_interrupt");
    InterruptStep();
}

}  // namespace Zestory::Tutorial
