/*
 * Watches a running level for moments when the player needs a hint. TutorialHelperController pairs
 * a condition with a helper and starts the helper when the condition holds; the coins helper then
 * follows the wares on the player's seats and moves the tapping hand. TrashBoxTutorialController
 * works apart from it: it listens to the player's device use and to customers' orders, and raises
 * a trigger once the held product has no use. Both listen to objects of the level, so Dispose and
 * Release are what end that listening.
 */
#include "tutorial/tutorial_helpers.h"

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "arena/hud/arena_panel.h"
#include "arena/hud/arena_window.h"
#include "arena/room/arena_level_presenter.h"
#include "arena/room/room.h"
#include "configs/event_configs.h"
#include "configs/progression_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/devices/simple_devices.h"
#include "kitchen/mix/mix_graph.h"
#include "kitchen/products/base_product.h"
#include "level/game_level.h"
#include "profile/local_profile.h"
#include "profile/profile_facade.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_trigger_util.h"
#include "view/base/kitchen_view_presenter.h"
#include "view/devices/device_view.h"

namespace Zestory::Tutorial {

namespace {

// A profile without local data counts as 0, as if nothing had been played or shown yet.
std::int32_t LocalCounter(Profile::CounterType type, std::int32_t id) {
    std::int32_t value = 0;
    if (Game::Profile().HasLocal()) Game::Profile().Local().TryGetCounterValue(type, id, value);
    return value;
}

}  // namespace

// IsActive is what the controller checks before Dispose. It is set here, before a derived Start
// can return early, so a helper that found no devices is still disposed.
void BaseTutorialHelper::Start(TutorialManager& manager, IGameLevel& gameLevel) {
    tutorialManager = &manager;
    level = &gameLevel;
    IsActive = true;
}

// ---- the coins helper ----

bool TutorialCoinsHelperCondition::CanExecute() const {
    IGameLevel* level = manager.Level();
    if (!level || !Game::configs) return false;
    const auto* events = Game::configs->Get<Configs::EventsConfigEntity>();
    const auto* tutorial = Game::configs->Get<Configs::TutorialConfigEntity>();
    if (!events) return false;
    const std::uint32_t activity = level->ActivityId();
    const auto event = events->GetEvent(events->GetEventId(activity));
    const std::uint32_t kitchen = events->GetKitchenId(activity);
    // Both ways in need the right kitchen: either the event has the beginner visual, or the
    // activity is the fixed one. An event without a visual can still pass by its activity.
    const bool beginner = kitchen == KitchenId && event && event->has_visual() &&
                          event->visual().eventvisualtype() == config_common::EventVisualTypeBeginner;
    const bool fixed = kitchen == KitchenId && activity == ActivityId;
    const auto played = float(LocalCounter(Profile::CounterType::EventPlayedLevels, CounterId));
    // The coins hint yields to a level that has the chef. A missing tutorial config doesn't count
    // as a chef.
    if (tutorial && tutorial->IsChefExistOnLevel(activity, level->LevelId())) return false;
    // The limit is inclusive: with a limit of 3, a counter of 3 still passes and 4 doesn't.
    return LevelsPlayedCount >= played && (fixed || beginner);
}

void TutorialCoinsTutorialHelper::Start(TutorialManager& manager, IGameLevel& gameLevel) {
    BaseTutorialHelper::Start(manager, gameLevel);
    if (!gameLevel.GetDeviceController()) return;
    for (CustomerSeatDevice* seat : gameLevel.GetDeviceController()->Seats()) {
        // A seat already in the map is skipped, so its ware event is never subscribed twice.
        if (!TutorialTriggerUtil::IsPlayerDevice(gameLevel, *seat) || playerSeats.contains(seat->Uid())) continue;
        seat->SetWareEvent.Add(*this, &TutorialCoinsTutorialHelper::OnSetMoneyToSeat);
        playerSeats.emplace(seat->Uid(), Ref<CustomerSeatDevice>(*seat));
    }
}

// One seat at a time owns the hand. If seat 4 gets a ware and then seat 7 does, the hand stays at
// 4, and clearing 7 changes nothing. Clearing 4 hides the hand and frees the slot, but 7 is not
// looked at again until its next ware event.
void TutorialCoinsTutorialHelper::OnSetMoneyToSeat(std::int32_t deviceId, std::int32_t wareId) {
    ArenaWindow* window = tutorialManager ? tutorialManager->Window() : nullptr;
    ArenaPanel* panel = window ? window->Panel() : nullptr;
    // An id below 1 means that the seat's ware is gone.
    if (wareId < 1) {
        if (deviceId != currentDeviceId) return;
        if (panel) panel->HideHandTap();
        currentDeviceId = -1;
        return;
    }
    if (currentDeviceId != -1 || !playerSeats.contains(deviceId)) return;
    // The seat is taken before the panel is looked for, so it holds the slot until it is cleared
    // even if no hand could be shown.
    currentDeviceId = deviceId;
    if (!panel || !Game::uiManager) return;
    if (KitchenViewPresenter* views = Game::GetRoom().Presenter().KitchenViews()) {
        if (auto* view = views->GetDeviceView(deviceId)) panel->ShowHandTap(ShowHandTimer, *view);
    }
}

// The hand is hidden while currentDeviceId still tells that one may be showing, and listeners are
// removed before the map is cleared, since the map is the only record of the subscribed seats.
void TutorialCoinsTutorialHelper::Dispose() {
    if (currentDeviceId != -1 && tutorialManager) {
        if (ArenaWindow* window = tutorialManager->Window(); window && window->Panel()) window->Panel()->HideHandTap();
    }
    for (auto& [uid, seat] : playerSeats) {
        // A seat may have gone before the helper; its reference then gives null and there is
        // nothing to remove.
        if (CustomerSeatDevice* device = seat.Get())
            device->SetWareEvent.Remove(*this, &TutorialCoinsTutorialHelper::OnSetMoneyToSeat);
    }
    playerSeats.clear();
    IsActive = false;
    currentDeviceId = -1;
}

TutorialHelperController::TutorialHelperController(TutorialManager& manager) : tutorialManager(manager) {
    helpers[TutorialHelperType::Coins] = {std::make_unique<TutorialCoinsHelperCondition>(manager),
                                          std::make_unique<TutorialCoinsTutorialHelper>()};
}

// An active helper is disposed before it starts again, so it drops the seats of the level before.
// The condition is asked first: where it fails, the helper is left as it was, and DisposeHelpers
// is what stops it.
void TutorialHelperController::StartTutorialHelpers(IGameLevel& level) {
    for (auto& [type, data] : helpers) {
        if (!data.Condition->CanExecute()) continue;
        if (data.Helper->IsActive) data.Helper->Dispose();
        data.Helper->Start(tutorialManager, level);
    }
}

void TutorialHelperController::DisposeHelpers() {
    for (auto& [type, data] : helpers) {
        if (data.Helper->IsActive) data.Helper->Dispose();
    }
}

// The controller keeps ownership; null means that no helper of that type is registered.
BaseTutorialHelper* TutorialHelperController::Helper(TutorialHelperType type) const {
    const auto found = helpers.find(type);
    return found == helpers.end() ? nullptr : found->second.Helper.get();
}

// ---- the trash-box watcher ----

void TrashBoxTutorialController::Init(IGameLevel& level, TutorialManager& manager) {
    gameLevel = &level;
    tutorialManager = &manager;
    BaseCharacter* player = level.GetCharacterController() ? level.GetCharacterController()->GetPlayer() : nullptr;
    // Without a player the reference stays empty: Subscribe then adds nothing and the check below
    // fails.
    character = player ? Ref<BaseCharacter>(*player) : Ref<BaseCharacter>();
    Subscribe();
    // The player may already hold a useless product, which no later event would announce.
    if (CanExecuteTutorialStep()) StartTrashBoxStep();
}

void TrashBoxTutorialController::Subscribe() {
    BaseCharacter* player = character.Get();
    if (!player || !gameLevel || !gameLevel->GetDeviceController()) return;
    player->InteractWithDeviceEvent.Add(*scope, [this](std::int32_t, bool success, std::uint32_t) {
        if (success && CanExecuteTutorialStep()) StartTrashBoxStep();
    });
    for (CustomerSeatDevice* seat : gameLevel->GetDeviceController()->Seats()) {
        if (!TutorialTriggerUtil::IsPlayerDevice(*gameLevel, *seat)) continue;
        // An occupied seat is watched through its present customer. An empty one waits for a
        // customer first and then hooks that customer's order.
        if (Customer* customer = seat->GetCustomer()) {
            customer->MakeOrderEvent.Add(*scope, [this](Customer& who) { OnCustomerMakeOrder(who); });
        } else {
            seat->CustomerSettedEvent.Add(*scope, [this](CustomerSeatDevice&, Customer* customer) {
                if (customer) customer->MakeOrderEvent.Add(*scope, [this](Customer& who) { OnCustomerMakeOrder(who); });
            });
        }
    }
}

// Dropping the old owner silences every listener added with it, on the player, seats and customers
// alike; the new one is ready for the next Subscribe.
void TrashBoxTutorialController::Unsubscribe() { scope = std::make_unique<Trackable>(); }

void TrashBoxTutorialController::OnCustomerMakeOrder(Customer& customer) {
    // One order per customer is enough, so the listener goes before the check.
    customer.MakeOrderEvent.RemoveAll(*scope);
    if (CanExecuteTutorialStep()) StartTrashBoxStep();
}

// Listening stops before the trigger is raised, so the hint isn't triggered again by these
// listeners while it runs. ReInit starts the watch anew.
void TrashBoxTutorialController::StartTrashBoxStep() {
    TutorialManager* manager = tutorialManager;
    Unsubscribe();
    if (manager) manager->InvokeTrigger(TutorialTriggerType::TrashBoxAction, {});
}

void TrashBoxTutorialController::ReInit() {
    Unsubscribe();
    Subscribe();
    if (CanExecuteTutorialStep()) StartTrashBoxStep();
}

void TrashBoxTutorialController::Release() {
    Unsubscribe();
    tutorialManager = nullptr;
    character = {};
    gameLevel = nullptr;
}

bool TrashBoxTutorialController::IsHaveEmptyTable() const {
    if (!gameLevel || !gameLevel->GetDeviceController()) return false;
    for (TableDevice* table : gameLevel->GetDeviceController()->TableDevices()) {
        if (TutorialTriggerUtil::IsPlayerDevice(*gameLevel, *table) && !table->Product() && !table->Ware()) return true;
    }
    return false;
}

// True when the held product is burned, or when no player table is free and no waiting order can
// be served. It is more than a query: once the hint has been shown often enough it releases the
// watcher. Callers must therefore not rely on the level or manager after a false result.
bool TrashBoxTutorialController::CanExecuteTutorialStep() {
    BaseCharacter* player = character.Get();
    BaseProduct* held = player ? player->Product() : nullptr;
    if (!held || !tutorialManager || !gameLevel) return false;
    // With a ShowCount of 3, a counter of 3 still allows the hint and 4 ends it.
    if (LocalCounter(Profile::CounterType::TrashBoxHelperShow, CounterId) > ShowCount) {
        // Completing the hint may free this watcher at once: it lets go first and touches nothing after.
        TutorialManager* manager = tutorialManager;
        Release();
        if (!manager->IsStepCompleted(TutorialIDType::TrashBox))
            manager->CompleteStepWithDelay(TutorialIDType::TrashBox, {});
        return false;
    }
    const MixVertex* vertex = held->Vertex();
    if (!vertex) return false;
    // One burned part is enough, and this comes before the table and order tests: such a product
    // counts even with free tables and no customers.
    for (const auto& part : vertex->products) {
        if (part.stageTypeId == config_common::Burned) return true;
    }
    // With a free table the player can put the product down, so no hint is due.
    if (IsHaveEmptyTable() || vertex->components.empty()) return false;
    // Tells "no waiting order fits" from "nobody is waiting".
    bool visited = false;
    for (CustomerSeatDevice* seat : gameLevel->GetDeviceController()->Seats()) {
        if (!TutorialTriggerUtil::IsPlayerDevice(*gameLevel, *seat)) continue;
        const Customer* customer = seat->GetCustomer();
        const auto* recipes = seat->GetCustomerRecipes();
        if (!customer || !customer->IsWaitingOrder() || !recipes || recipes->empty()) continue;
        visited = true;
        if (RecipeCheckerUtility::IsMatch(*vertex, *recipes)) return false;
        // A product on one of the player's tables that passes the buffer match for this order also
        // rules the hint out, whatever the other seats want.
        for (TableDevice* table : gameLevel->GetDeviceController()->TableDevices()) {
            if (!TutorialTriggerUtil::IsPlayerDevice(*gameLevel, *table)) continue;
            const BaseProduct* onTable = table->Product();
            if (onTable && onTable->Vertex() && RecipeCheckerUtility::IsBufferMatch(*onTable->Vertex(), *recipes))
                return false;
        }
    }
    // Two waiting customers with no match give true; no waiting customer gives false, as an order
    // to come may still fit.
    return visited;
}

}  // namespace Zestory::Tutorial
