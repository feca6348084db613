/*
 * Keeps the pooled views of cooks and customers in step with the game model. A Create call takes a
 * view from the pools and files it under the cook's id or the customer's uid; later calls look it
 * up there, and a Destroy call or ReleaseAll returns it. Views of wares, products and devices come
 * from KitchenViewPresenter, while orders, smiles and recipes go on to the overlay. Callbacks for
 * finishes and walk-outs wait for the view; where there is no view to wait for, they are posted to
 * the loop.
 */
#include "view/base/actors_view_presenter.h"

#include "actors/characters/base_character.h"
#include "actors/customers/customer.h"
#include "base/loop.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/slicing_table_device.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "level/grid/cell.h"
#include "view/base/kitchen_view_presenter.h"
#include "view/base/view_pools.h"
#include "view/characters/character_view.h"
#include "view/customers/customer_view.h"
#include "view/customers/queue_view.h"
#include "view/devices/simple_device_views.h"
#include "view/devices/slicing_table_view.h"
#include "view/products/product_view.h"
#include "view/wares/ware_view.h"

namespace Zestory {

namespace {
constexpr const char* ChiefTemplateName = "Chef";
constexpr const char* DonutTemplateName = "BoosterMoneyMultiplierCustomerDonut";
constexpr std::uint32_t ChiefId = BaseCharacter::ChiefId;
}  // namespace

ActorsViewPresenter::ActorsViewPresenter(Loop& loop, IViewPools& pools, Transform& kitchen,
                                         KitchenViewPresenter& kitchenViews, IActorsPresenter& overlay)
    : loop(loop), pools(pools), kitchen(kitchen), kitchenViews(kitchenViews), overlay(overlay) {}

ActorsViewPresenter::~ActorsViewPresenter() = default;

// Null for an unknown id. The methods below then return quietly, so a call may come before the
// view is made or after it is gone.
CharacterView* ActorsViewPresenter::GetCharacterView(std::uint32_t id) const {
    auto it = characters.find(id);
    return it == characters.end() ? nullptr : it->second;
}

CustomerView* ActorsViewPresenter::GetCustomerView(std::int32_t uid) const {
    auto it = customers.find(uid);
    return it == customers.end() ? nullptr : it->second.view;
}

// ---- cooks ----

Transform* ActorsViewPresenter::CookView(std::uint32_t id) {
    CharacterView* view = GetCharacterView(id);
    return view ? &view->GetTransform() : nullptr;
}

Transform* ActorsViewPresenter::ChiefView() { return CookView(ChiefId); }

CharacterView* ActorsViewPresenter::TakeCharacterView(const BaseCharacter& character, std::string_view templateName) {
    // A skin without a figure of its own (none chosen yet) wears the fallback, without an error.
    IPoolableObject* o = pools.Has(templateName) ? pools.Take(templateName) : nullptr;
    // The name check keeps the fallback from being requested twice.
    if (!o && templateName != CharacterView::FallbackCharacterTemplateName)
        o = pools.Take(CharacterView::FallbackCharacterTemplateName);
    auto* view = o ? dynamic_cast<CharacterView*>(o) : nullptr;
    if (o && !view) pools.Return(*o);
    if (!view)
        log.WithField("template", std::string(templateName))
            .WithField("character", character.Id())
            .Error("cannot get view for character");
    return view;
}

void ActorsViewPresenter::CreateCharacterView(const BaseCharacter& character, std::string_view templateName,
                                              const Cell& startCell) {
    CharacterView* view = TakeCharacterView(character, templateName);
    if (!view) return;
    view->Init(character, startCell, kitchen, cookTurnSpeeds);
    view->SetMovementTracker(movementTracker);
    view->GetTransform().SetRotation(LookRotation(-Axis::Forward));
    view->OnIsPlayerChanged(character.IsPlayer());
    // Filed last, so that a failed take leaves no entry and lookups find only a view that is set
    // up.
    characters[character.Id()] = view;
}

namespace {
// The cook's finish action must run even when its view goes first.
void FlushFinish(Loop& loop, const Trackable& owner, CharacterView& view) {
    CharacterFSM* fsm = view.Fsm();
    if (!fsm || !fsm->Data().finishAction) return;
    Callback<> done = std::move(fsm->MutableData().finishAction);
    // A moved-from callback is not sure to be empty; clearing it keeps the action from running a
    // second time.
    fsm->MutableData().finishAction = {};
    // Posted instead of called, so the action does not run in the middle of DestroyCharacterView,
    // before the view is back in its pool.
    loop.Post(Callback<>(owner, [done = std::move(done)] { done(); }));
}
}  // namespace

void ActorsViewPresenter::DestroyCharacterView(std::uint32_t id) {
    auto it = characters.find(id);
    if (it == characters.end()) return;
    CharacterView* view = it->second;
    // Out of the map first, so no lookup can reach a view that is on its way back. FlushFinish
    // must precede Return, as it still reads the view's state machine.
    characters.erase(it);
    FlushFinish(loop, *this, *view);
    pools.Return(*view);
}

void ActorsViewPresenter::CreateChiefView(const BaseCharacter& chief, const Cell& cell) {
    CreateCharacterView(chief, ChiefTemplateName, cell);
}

// Goes by the fixed ChiefId, while CreateChiefView files the view under chief.Id(); the two have
// to be equal for the view to be found.
void ActorsViewPresenter::DestroyChiefView() { DestroyCharacterView(ChiefId); }

// Reports through the loop on both paths, so done does not run inside this call. Without a view or
// state machine it is posted at once, and a caller waiting for the finish still goes on.
void ActorsViewPresenter::PlayCharacterFinish(std::uint32_t id, bool won, Callback<> done) {
    CharacterView* view = GetCharacterView(id);
    if (!view || !view->Fsm()) {
        loop.Post(Callback<>(*this, [done = std::move(done)] { done(); }));
        return;
    }
    view->ReturnKnife();
    // A cook hidden by the teleport shows again, or its animator would never end the finish.
    view->Activate(true);
    view->Fsm()->Finish(won, Callback<>(*this, [this, done = std::move(done)]() mutable {
                            loop.Post(Callback<>(*this, [done = std::move(done)] { done(); }));
                        }));
}

// A wareUid of -1 means empty hands. The view is told through OnSetWare even then, and also when
// the ware has no view; only after that does the method stop.
void ActorsViewPresenter::ShowCharacterWare(std::uint32_t id, std::int32_t wareUid) {
    CharacterView* view = GetCharacterView(id);
    if (!view) return;
    WareViewAbstract* ware = wareUid == -1 ? nullptr : kitchenViews.GetWareView(wareUid);
    view->OnSetWare(wareUid, ware);
    if (!ware) return;
    view->Hold(*ware);
    // A product lying on the carried ware loses its progress display and check mark, just as one
    // carried directly does in ShowCharacterProduct.
    if (const BaseWare* model = kitchenViews.GetWare(wareUid))
        if (model->Product())
            if (ProductViewAbstract* product = kitchenViews.GetProductView(model->Product()->Uid())) {
                product->ShowOverProgress(false);
                if (ProductViewAbstract::progressHud) ProductViewAbstract::progressHud->RemoveCheckMark(*product);
            }
}

// Works like ShowCharacterWare, with -1 for no product, but the knife goes back first, even when
// the hands become empty.
void ActorsViewPresenter::ShowCharacterProduct(std::uint32_t id, std::int32_t productUid) {
    CharacterView* view = GetCharacterView(id);
    if (!view) return;
    ProductViewAbstract* product = productUid == -1 ? nullptr : kitchenViews.GetProductView(productUid);
    view->ReturnKnife();
    view->OnSetProduct(productUid, product);
    if (!product) return;
    view->Hold(*product);
    product->ShowOverProgress(false);
    if (ProductViewAbstract::progressHud) ProductViewAbstract::progressHud->RemoveCheckMark(*product);
}

void ActorsViewPresenter::CharacterCut(std::uint32_t id, std::int32_t deviceUid) {
    CharacterView* view = GetCharacterView(id);
    if (!view) return;
    const BaseDevice* device = kitchenViews.GetDevice(deviceUid);
    auto* table = dynamic_cast<SlicingTableView*>(kitchenViews.GetDeviceView(deviceUid));
    view->OnCut(device ? int(device->GradeId) : 0, table ? table->KnifeMaterial() : nullptr);
}

void ActorsViewPresenter::CharacterSwappedProduct(std::uint32_t id, std::int32_t, std::int32_t deviceUid) {
    if (CharacterView* view = GetCharacterView(id))
        view->OnSwapProduct(dynamic_cast<const SlicingTableDevice*>(kitchenViews.GetDevice(deviceUid)) != nullptr);
}

void ActorsViewPresenter::CharacterIsPlayerChanged(std::uint32_t id, bool isPlayer) {
    if (CharacterView* view = GetCharacterView(id)) view->OnIsPlayerChanged(isPlayer);
    // Set even when the cook has no view, and left alone on false. When control passes from cook 1
    // to cook 2, the result is 2 whichever of the two calls comes first.
    if (isPlayer) kitchenViews.playerCharacterId = id;
}

// Only a failed use is handled. It is shown for the player's cook, except at a seat that has
// neither customer nor ware, or whose customer is moving or ready to leave. A seat with a ware but
// no customer still shows it.
void ActorsViewPresenter::CharacterUsedDevice(std::uint32_t id, std::int32_t deviceUid, bool success) {
    CharacterView* view = GetCharacterView(id);
    if (!view || success) return;
    bool shown = view->IsPlayer();
    if (auto* seat = dynamic_cast<const CustomerSeatDevice*>(kitchenViews.GetDevice(deviceUid))) {
        const Customer* c = seat->GetCustomer();
        if (!c && !seat->Ware()) shown = false;
        if (c && (c->IsMoving() || c->IsReadyToMoveOut)) shown = false;
    }
    view->OnInteractWithDevice(false, shown);
    if (shown)
        if (Camera* camera = Camera::Main(view->GetScene())) view->TurnTo(camera->GetTransform().Position());
}

void ActorsViewPresenter::TurnDeviceHolderToCharacter(std::int32_t deviceUid, std::uint32_t id) {
    CharacterView* view = GetCharacterView(id);
    DeviceViewAbstract* device = kitchenViews.GetDeviceView(deviceUid);
    View* holdable = kitchenViews.GetDeviceHoldable(deviceUid);
    if (!view || !device || !holdable) return;
    Vec3 p = view->GetTransform().Position();
    // The point takes the cook's x and z but height 0, so the cook's own height has no part in the
    // turn.
    device->SetHolderRotation(*holdable, {p.x, 0, p.z});
}

void ActorsViewPresenter::CharacterSetPath(std::uint32_t id, const std::vector<Cell*>& cells) {
    if (CharacterView* view = GetCharacterView(id)) view->SetPath(cells);
}

void ActorsViewPresenter::CharacterCellChanged(std::uint32_t id, Cell* cell) {
    if (CharacterView* view = GetCharacterView(id)) view->CellChanged(cell);
}

void ActorsViewPresenter::PlaceCharacterAtCell(std::uint32_t id, const Cell& cell) {
    if (CharacterView* view = GetCharacterView(id)) {
        view->CellChanged(const_cast<Cell*>(&cell));
        view->PlaceAt(cell.position);
    }
}

void ActorsViewPresenter::CharacterLookAtCamera(std::uint32_t id) {
    CharacterView* view = GetCharacterView(id);
    if (!view) return;
    if (Camera* camera = Camera::Main(view->GetScene())) view->TurnTo(camera->GetTransform().Position());
}

void ActorsViewPresenter::CharacterLookAt(std::uint32_t id, const Vec3& point) {
    if (CharacterView* view = GetCharacterView(id)) view->TurnTo(point);
}

void ActorsViewPresenter::CharacterWaveHand(std::uint32_t id) {
    if (CharacterView* view = GetCharacterView(id))
        if (view->Fsm()) view->Fsm()->WaveHand();
}

// ---- customers ----

void ActorsViewPresenter::CreateCustomerView(const Customer& customer, std::string_view templateName) {
    // Init needs the queue, so it has to be set before the first customer comes. Checking it
    // before the pool is asked means this way out has nothing to give back.
    if (!queue) {
        log.WithField("customer", customer.Uid()).Error("no queue geometry for the customers");
        return;
    }
    IPoolableObject* o = pools.Take(templateName);
    auto* view = o ? dynamic_cast<CustomerView*>(o) : nullptr;
    if (!view) {
        if (o) pools.Return(*o);
        log.WithField("template", std::string(templateName)).Error("cannot get view for customer");
        return;
    }
    // Parented first, so that the world position and rotation set below are not shifted by the
    // kitchen's transform.
    view->Object().SetParent(&kitchen.Object(), false);
    view->Init(customer, *queue);
    view->GetTransform().SetPosition(queue->GetSpawnPosition());
    view->GetTransform().SetRotation(LookRotation(Axis::Right));
    // The entry points to the customer itself, so the customer should live until the entry is
    // gone.
    customers[customer.Uid()] = {&customer, view, {}};
}

bool ActorsViewPresenter::DestroyCustomerView(const Customer& customer) {
    auto it = customers.find(customer.Uid());
    if (it == customers.end()) return false;
    CustomerView* view = it->second.view;
    customers.erase(it);
    pools.Return(*view);
    return true;
}

void ActorsViewPresenter::RestoreCustomerView(const Customer& customer) {
    CustomerView* view = GetCustomerView(customer.Uid());
    if (!view) return;
    view->SetState(customer);
    // Customers in these two states are put straight on the seat; in other states they get
    // SetState only.
    if (customer.State == SvMessages::CustomerStateOrderThinking ||
        customer.State == SvMessages::CustomerStateOrderWaiting)
        view->PlaceAtSeat(customer);
}

void ActorsViewPresenter::UpdateCustomerVisualState(const Customer& customer, std::int64_t time) {
    CustomerView* view = GetCustomerView(customer.Uid());
    if (!view) return;
    view->UpdateVisualState(customer, time);
    // The loyal customer's donut waits on the seat until its clip hands it over.
    if (customer.IsLoyal && !view->HasLoyalVisual() && customer.Seat() && view->Fsm() && !view->Fsm()->IsLoyal() &&
        customer.State != SvMessages::CustomerStateSeatExitMoving) {
        // HasLoyalVisual keeps a later call from taking a second donut. If the pool gives none,
        // the next call tries again.
        if (IPoolableObject* donut = pools.Take(DonutTemplateName)) {
            auto* seat = dynamic_cast<CustomerSeatView*>(kitchenViews.GetDeviceView(customer.Seat()->Uid()));
            // The view receives the donut together with the callback that returns it to the pool.
            // The holder is null when the seat's view is not a CustomerSeatView.
            view->SetLoyalVisual(donut, seat ? seat->BoosterHolder() : nullptr,
                                 Callback<IPoolableObject&>(*this, [this](IPoolableObject& d) { pools.Return(d); }));
        }
    }
}

void ActorsViewPresenter::UpdateCustomerView(const Customer& customer, std::int64_t time) {
    auto it = customers.find(customer.Uid());
    if (it == customers.end()) return;
    CustomerEntry& entry = it->second;
    entry.view->UpdateView(customer, time);
    // Leaving starts the view's grace time even when no state change has reached it yet.
    if (entry.walkedOut && !entry.view->SawLeaving()) entry.view->UpdateVisualState(customer, time);
    if (entry.walkedOut && !entry.view->IsMovingOut(time)) {
        Callback<> done = std::move(entry.walkedOut);
        entry.walkedOut = {};
        // Has to be the last step: the callback may call DestroyCustomerView, which erases the
        // entry in use here. That is also why it was moved out of the entry first.
        done();
    }
}

void ActorsViewPresenter::StartCustomerEntryWalk(const Customer& customer, Timers::TimerType timerType) {
    if (CustomerView* view = GetCustomerView(customer.Uid())) view->StartEntryWalk(customer, timerType);
}

void ActorsViewPresenter::FinishCustomerWalk(const Customer& customer) {
    if (CustomerView* view = GetCustomerView(customer.Uid())) view->FinishWalk();
}

void ActorsViewPresenter::PlaceCustomerAtSeat(const Customer& customer) {
    if (CustomerView* view = GetCustomerView(customer.Uid())) view->PlaceAtSeat(customer);
}

// Starts no walk itself. It stores the callback, and UpdateCustomerView runs it in the first
// update in which the view no longer reports moving out; a second call replaces a callback still
// waiting. Without a view it is posted at once.
void ActorsViewPresenter::WalkCustomerOut(const Customer& customer, Callback<> walkedOut) {
    auto it = customers.find(customer.Uid());
    if (it == customers.end()) {
        loop.Post(Callback<>(*this, [walkedOut = std::move(walkedOut)] { walkedOut(); }));
        return;
    }
    it->second.walkedOut = std::move(walkedOut);
}

void ActorsViewPresenter::PlayCustomerFinish(const Customer& customer) {
    if (CustomerView* view = GetCustomerView(customer.Uid())) view->FinishLevel();
}

// This class keeps no state for orders, smiles and recipes; these methods pass the customer on
// unchanged.
void ActorsViewPresenter::AddCustomerOrder(const Customer& c) { overlay.AddCustomerOrder(c); }
void ActorsViewPresenter::SetCustomerOrderWaiting(const Customer& c) { overlay.SetCustomerOrderWaiting(c); }
void ActorsViewPresenter::RemoveCustomerOrder(const Customer& c) { overlay.RemoveCustomerOrder(c); }
void ActorsViewPresenter::AddCustomerSmile(const Customer& c) { overlay.AddCustomerSmile(c); }
void ActorsViewPresenter::RemoveCustomerSmile(const Customer& c) { overlay.RemoveCustomerSmile(c); }
void ActorsViewPresenter::UpdateCustomerRecipes(const Customer& c) { overlay.UpdateCustomerRecipes(c); }
void ActorsViewPresenter::TutorialCustomerMadeOrder(const Customer& c) { overlay.TutorialCustomerMadeOrder(c); }

void ActorsViewPresenter::ReleaseAll() {
    std::vector<std::uint32_t> ids;
    // The ids are copied first because DestroyCharacterView erases from the map, which would break
    // a loop running over it.
    for (auto& [id, view] : characters) ids.push_back(id);
    for (std::uint32_t id : ids) DestroyCharacterView(id);
    for (auto& [uid, entry] : customers) {
        if (entry.walkedOut) {
            Callback<> done = std::move(entry.walkedOut);
            // Posted, since a callback that calls DestroyCustomerView would erase from the map
            // under this loop. Whoever waits for the walk-out is still told.
            loop.Post(Callback<>(*this, [done = std::move(done)] { done(); }));
        }
        pools.Return(*entry.view);
    }
    customers.clear();
}

}  // namespace Zestory
