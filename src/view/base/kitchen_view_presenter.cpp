/*
 * Gives the kitchen's products, wares and devices pooled views, and keeps each model and its view
 * together in maps keyed by uid. Creating a view takes it from the pools, puts it under the
 * kitchen and, for products and wares, subscribes it to the model's events; devices are subscribed
 * by a separate call after their view exists. Holding calls look both sides up by uid and do
 * nothing when either view is missing. A product's view has to be made before its ware's for the
 * binding of the ware to place it inside.
 */
#include "view/base/kitchen_view_presenter.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/devices/heater_device.h"
#include "kitchen/mix/mix_controller.h"
#include "kitchen/mix/mix_graph.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "level/grid/cell.h"
#include "level/input/game_input.h"
#include "view/base/view_pools.h"
#include "view/devices/generator_view.h"
#include "view/level/game_level_view.h"
#include "view/products/product_view.h"
#include "view/wares/ware_view.h"

namespace Zestory {

namespace {
// The view is chosen by the first candidate vertex of the product's router.
const MixVertex* FirstVertex(const BaseProduct& product) {
    // Null, for want of a router or of a candidate vertex, means that no view can be chosen, and
    // the callers pass that on as a failure.
    const MixRouter* router = product.GetMixRouter();
    return router ? router->GetOtherRouterVertex() : nullptr;
}
}  // namespace

KitchenViewPresenter::KitchenViewPresenter(IViewPools& pools, Transform& kitchen, const MixController& mix,
                                           IKitchenPresenter& overlay)
    : pools(pools), kitchen(kitchen), mix(mix), overlay(overlay) {}

KitchenViewPresenter::~KitchenViewPresenter() = default;

void KitchenViewPresenter::ReleaseAll() {
    // Copied out first, because Unbind erases from the maps that would otherwise be walked. The
    // models must still exist at this point, since unsubscribing reaches into them.
    std::vector<const BaseProduct*> leftProducts;
    for (auto& [uid, entry] : products) leftProducts.push_back(entry.product);
    std::vector<std::pair<const BaseWare*, WareViewAbstract*>> leftWares;
    for (auto& [uid, entry] : wares) leftWares.emplace_back(entry.ware, entry.view);
    for (auto& [ware, view] : leftWares) {
        // This overload only unsubscribes and forgets the ware, so its view is returned by hand;
        // the product overload below returns the view itself.
        Unbind(*ware);
        Give(*view);
    }
    for (const BaseProduct* product : leftProducts) Unbind(*product);
    ReleaseUnusedWareViews();
    ReleaseDeviceViews();
}

DeviceViewAbstract* KitchenViewPresenter::GetDeviceView(std::int32_t uid) const {
    auto it = devices.find(uid);
    return it == devices.end() ? nullptr : it->second.view;
}
ProductViewAbstract* KitchenViewPresenter::GetProductView(std::int32_t uid) const {
    auto it = products.find(uid);
    return it == products.end() ? nullptr : it->second.view;
}
WareViewAbstract* KitchenViewPresenter::GetWareView(std::int32_t uid) const {
    auto it = wares.find(uid);
    return it == wares.end() ? nullptr : it->second.view;
}
const BaseDevice* KitchenViewPresenter::GetDevice(std::int32_t uid) const {
    auto it = devices.find(uid);
    return it == devices.end() ? nullptr : it->second.device;
}
const BaseWare* KitchenViewPresenter::GetWare(std::int32_t uid) const {
    auto it = wares.find(uid);
    return it == wares.end() ? nullptr : it->second.ware;
}

// What can be picked up from the device: the ware's view comes first, as a product may lie inside
// it. The device's own product is the answer when there is no ware or the ware has no view.
View* KitchenViewPresenter::GetDeviceHoldable(std::int32_t deviceUid) const {
    const BaseDevice* d = GetDevice(deviceUid);
    if (!d) return nullptr;
    if (d->Ware())
        if (View* v = GetWareView(d->Ware()->Uid())) return v;
    return d->Product() ? GetProductView(d->Product()->Uid()) : nullptr;
}

void KitchenViewPresenter::Give(View& view) { pools.Return(view); }

// Devices that already have views are connected again here, and later ones when their view is
// created, so the input may be set before or after them. Null disconnects them.
void KitchenViewPresenter::SetInput(GameInput* value) {
    input = value;
    for (auto& [uid, entry] : devices) Listen(*entry.view);
}

void KitchenViewPresenter::Listen(DeviceViewAbstract& view) {
    // Removing first keeps a repeated call from doubling the handler, which would send one tap
    // twice. The handler reads the input and its player's character id when the event comes, so a
    // later change of either takes effect without listening again.
    view.DeviceInputEvent.RemoveAll(*this);
    if (!input) return;
    view.DeviceInputEvent.Add(*this, [this](Coord cell, std::uint32_t) {
        if (input) input->OnInput(cell, input->PlayerCharacterId);
    });
}

// ---- products ----

ProductViewAbstract* KitchenViewPresenter::TakeProductView(const BaseProduct& product) {
    const MixVertex* v = FirstVertex(product);
    if (!v) return nullptr;
    View* view = pools.TakeProductView(std::uint32_t(v->graph->GraphIndex()), v->buffer, product.Uid());
    auto* pv = dynamic_cast<ProductViewAbstract*>(view);
    // A view of an unexpected type goes straight back, or it would stay taken from the pool with
    // nobody holding it.
    if (view && !pv) pools.Return(*view);
    return pv;
}

// The view is initialised before it is subscribed, so no event reaches it half set up. Each
// subscription is owned by the view, and Unbind removes them by that owner: an event added here
// needs its removal there. The const_cast is there to reach the event lists.
void KitchenViewPresenter::Bind(const BaseProduct& product, ProductViewAbstract& view) {
    view.Uid = product.Uid();
    view.Init(product);
    auto& p = const_cast<BaseProduct&>(product);
    p.VisibleEvent.Add(view, [&view](bool v) { view.OnVisibleChanged(v); });
    p.ProgressTypeChangedEvent.Add(view, [&view](ProgressType t) { view.OnProgressTypeChanged(t); });
    p.ProgressScaleEvent.Add(view, [&view](ProgressType t, float s) { view.OnProgressScaleChanged(t, s); });
    p.ProgressEvent.Add(view, [&view](ProgressType t, float v) { view.OnProgressChanged(t, v); });
    auto* bowls = dynamic_cast<IceCreamDirtyBowlProduct*>(&p);
    if (auto* bowl = dynamic_cast<IceCreamDirtyBowlView*>(&view); bowl && bowls)
        bowls->ProductCountEvent.Add(view, [bowl](std::uint32_t n) { bowl->OnProductCountChanged(n); });
    auto* sliced = dynamic_cast<BaseSlicingProduct*>(&p);
    if (auto* slicing = dynamic_cast<SlicingProductViewAbstract*>(&view); slicing && sliced)
        sliced->SlicingProcessCharacterChangedEvent.Add(
            view, [slicing](bool b) { slicing->OnSlicingProcessCharacterChanged(b); });
    products[product.Uid()] = {&product, &view};
}

// Also returns the view to the pool, unlike the overload for wares. A product without an entry is
// ignored, so a second call does nothing.
void KitchenViewPresenter::Unbind(const BaseProduct& product) {
    auto it = products.find(product.Uid());
    if (it == products.end()) return;
    // Read before the erase below, which makes the iterator invalid. The subscriptions go before
    // the view is given back, or a view reused for another product would still follow this one.
    ProductViewAbstract* view = it->second.view;
    auto& p = const_cast<BaseProduct&>(product);
    p.VisibleEvent.RemoveAll(*view);
    p.ProgressTypeChangedEvent.RemoveAll(*view);
    p.ProgressScaleEvent.RemoveAll(*view);
    p.ProgressEvent.RemoveAll(*view);
    if (auto* bowls = dynamic_cast<IceCreamDirtyBowlProduct*>(&p)) bowls->ProductCountEvent.RemoveAll(*view);
    if (auto* sliced = dynamic_cast<BaseSlicingProduct*>(&p))
        sliced->SlicingProcessCharacterChangedEvent.RemoveAll(*view);
    products.erase(it);
    Give(*view);
}

bool KitchenViewPresenter::CreateProductView(const BaseProduct& product) {
    ProductViewAbstract* view = TakeProductView(product);
    if (!view) return false;
    view->Object().SetParent(&kitchen.Object(), false);
    Bind(product, *view);
    return true;
}

void KitchenViewPresenter::DestroyProductView(const BaseProduct& product) { Unbind(product); }

// Swaps in the view that fits the product's present composition and puts it where the old one was
// held. On false the old view is already gone and the product has none.
bool KitchenViewPresenter::ReplaceProductView(const BaseProduct& product, bool moveCheckMark) {
    View* holder = nullptr;
    ProductViewAbstract* old = GetProductView(product.Uid());
    // The holder has to be asked for now, as Unbind returns the old view to the pool.
    if (old) holder = old->CurrentHolder();
    // The old view stays alive until the end of the frame, so the mark can still move off it.
    Ref<ProductViewAbstract> oldView(old);
    Unbind(product);
    ProductViewAbstract* view = TakeProductView(product);
    if (!view) return false;
    view->Object().SetParent(&kitchen.Object(), false);
    Bind(product, *view);
    if (moveCheckMark && oldView && ProductViewAbstract::progressHud)
        ProductViewAbstract::progressHud->MoveCheckMark(*oldView, *view);
    if (holder) {
        // A generator has several places to hold things, so the anchor is chosen for this view and
        // View's own Hold is called by its qualified name, whatever GeneratorView declares under
        // that name.
        if (auto* generator = dynamic_cast<GeneratorView*>(holder))
            generator->View::Hold(*view, generator->GetHolderAnchor(view), false);
        else
            holder->Hold(*view);
    }
    return true;
}

// ---- wares ----

WareViewAbstract* KitchenViewPresenter::TakeWareView(const BaseWare& ware) {
    View* view = nullptr;
    if (const BaseProduct* p = ware.Product())
        if (const MixVertex* v = FirstVertex(*p))
            view = pools.TakeWareView(std::uint32_t(v->graph->GraphIndex()), v->buffer);
    // The template named after the ware's type serves empty wares only. A ware whose product leads
    // to no view gives null rather than being shown as empty.
    if (!view && !ware.Product()) {
        IPoolableObject* o = pools.Take(WareTypeName(ware));
        view = o ? dynamic_cast<View*>(o) : nullptr;
        if (o && !view) pools.Return(*o);
    }
    auto* wv = dynamic_cast<WareViewAbstract*>(view);
    if (view && !wv) pools.Return(*view);
    return wv;
}

std::string KitchenViewPresenter::WareTypeName(const BaseWare& ware) {
    return SvConfigCommon::WareTypeID_Name(ware.Type());
}

void KitchenViewPresenter::Bind(const BaseWare& ware, WareViewAbstract& view) {
    view.Init(ware);
    // A state the ware has had (a money ware's) wins; a frying ware never sets one, and its
    // view keeps the look of its template: a pan with a raw patty frying, a fried one ready.
    if (ware.State() != 0) view.OnStateChanged(ware.State());
    auto& w = const_cast<BaseWare&>(ware);
    w.StateChangedEvent.Add(view, [&view](std::int32_t s) { view.OnStateChanged(s); });
    w.RunProcessEvent.Add(view, [&view](bool r) { view.OnRunProcess(r); });
    w.SetProductEvent.Add(view, [&view](std::int32_t a, std::int32_t b) { view.OnSetProduct(a, b); });
    // The handler looks the device up by uid when the event comes. An unknown uid gives null,
    // which the cast turns into "not on a heater", so taking a pan off is covered too.
    w.SetDeviceEvent.Add(view, [this, &view](std::int32_t a, std::int32_t deviceUid) {
        view.OnSetDevice(a, deviceUid);
        if (auto* frying = dynamic_cast<FryingWareView*>(&view))
            frying->SetOnHeater(dynamic_cast<const HeaterDevice*>(GetDevice(deviceUid)) != nullptr);
    });
    w.ProductProgressChangedEvent.Add(
        view, [&view](ProgressType t, float p, float s) { view.OnProductProgressChanged(t, p, s); });
    // The event above tells only of later changes, so a ware that already stands on a device is
    // checked once here.
    if (auto* frying = dynamic_cast<FryingWareView*>(&view))
        frying->SetOnHeater(dynamic_cast<const HeaterDevice*>(ware.Device()) != nullptr);
    // The ware's product shows inside it.
    if (const BaseProduct* p = ware.Product())
        if (ProductViewAbstract* pv = GetProductView(p->Uid())) view.Hold(*pv);
    wares[ware.Uid()] = {&ware, &view};
}

// Leaves the view with the caller, who may park it, return it or be replacing it. The caller has
// to fetch the view beforehand, since the entry that leads to it is erased.
void KitchenViewPresenter::Unbind(const BaseWare& ware) {
    auto it = wares.find(ware.Uid());
    if (it == wares.end()) return;
    WareViewAbstract* view = it->second.view;
    auto& w = const_cast<BaseWare&>(ware);
    w.StateChangedEvent.RemoveAll(*view);
    w.RunProcessEvent.RemoveAll(*view);
    w.SetProductEvent.RemoveAll(*view);
    w.SetDeviceEvent.RemoveAll(*view);
    w.ProductProgressChangedEvent.RemoveAll(*view);
    wares.erase(it);
}

bool KitchenViewPresenter::CreateWareView(const BaseWare& ware, const IWareKeeper* keeper) {
    WareViewAbstract* view = nullptr;
    // A view parked by the same keeper is used again before the pools are asked, and leaves the
    // parked list so that it has one user. With a null keeper nothing is looked for there.
    if (auto it = parked.find(keeper); keeper && it != parked.end()) {
        view = it->second;
        parked.erase(it);
    }
    if (!view) view = TakeWareView(ware);
    if (!view) return false;
    view->Object().SetParent(&kitchen.Object(), false);
    Bind(ware, *view);
    return true;
}

void KitchenViewPresenter::DestroyWareView(const BaseWare& ware, const IWareKeeper* keeper) {
    // Fetched before Unbind, after which the uid no longer leads to it.
    WareViewAbstract* view = GetWareView(ware.Uid());
    Unbind(ware);
    if (!view) return;
    // A product view held by the ware goes back with its own product, not with the ware.
    if (const BaseProduct* p = ware.Product())
        if (ProductViewAbstract* pv = GetProductView(p->Uid())) pv->Object().SetParent(&kitchen.Object(), false);
    // A keeper has one parked view at most: an earlier one goes back to the pool before its place
    // is taken. The new one waits for this keeper's next CreateWareView or for
    // ReleaseUnusedWareViews.
    if (keeper) {
        if (auto it = parked.find(keeper); it != parked.end()) Give(*it->second);
        parked[keeper] = view;
        return;
    }
    Give(*view);
}

// Chooses the ware's view anew, for example after its product changed. The old one goes to the
// pool without being parked, and the new one takes its place in the same holder. Without an old
// view this simply creates one that nobody holds; on false the ware is left without a view.
bool KitchenViewPresenter::ReplaceWareView(const BaseWare& ware) {
    WareViewAbstract* old = GetWareView(ware.Uid());
    View* holder = old ? old->CurrentHolder() : nullptr;
    if (old) {
        // The product's view is moved out first so that it does not go to the pool inside the old
        // ware; Bind then puts it into the new one.
        if (const BaseProduct* p = ware.Product())
            if (ProductViewAbstract* pv = GetProductView(p->Uid())) pv->Object().SetParent(&kitchen.Object(), false);
        Unbind(ware);
        Give(*old);
    }
    WareViewAbstract* view = TakeWareView(ware);
    if (!view) return false;
    view->Object().SetParent(&kitchen.Object(), false);
    Bind(ware, *view);
    if (holder) holder->Hold(*view);
    return true;
}

void KitchenViewPresenter::ReleaseUnusedWareViews() {
    for (auto& [keeper, view] : parked) Give(*view);
    parked.clear();
}

// ---- devices ----

void KitchenViewPresenter::CreateDeviceView(const BaseDevice& device, const Devices::DeviceInfo& info) {
    // A device without a grade configuration uses the template of grade 0.
    std::uint32_t grade = info.GradeConfig ? info.GradeConfig->gradelevel() : 0;
    std::string name = DeviceViewAbstract::GetTemplateName(info.Config.devicetypeid(), grade);
    IPoolableObject* o = pools.Take(name);
    auto* view = o ? dynamic_cast<DeviceViewAbstract*>(o) : nullptr;
    if (!view) {
        if (o) pools.Return(*o);
        // The device gets no entry, so the later calls for it find no view and leave its looks
        // alone.
        log.WithField("template", name).Error("cannot get view for device");
        return;
    }
    view->Object().SetParent(&kitchen.Object(), false);
    if (const Cell* cell = device.GetCell()) view->GetTransform().SetPosition(cell->position);
    view->GetTransform().SetLocalRotation(Quat(1, 0, 0, 0));
    view->Init(info, device.GetCell());
    view->playerCharacterId = playerCharacterId;
    if (DeviceProductView* pv = view->GetDeviceProductView()) pv->Init(mix);
    // Stored before the first visual update, so that lookups by uid already find the view if
    // anything asks for it during that update.
    devices[device.Uid()] = {&device, view};
    Listen(*view);
    view->UpdateVisualState(device, 0);
}

void KitchenViewPresenter::SetLevelView(GameLevelView& view) { levelView = Ref<GameLevelView>(view); }

void KitchenViewPresenter::PlayExtraDeviceUnpack(const BaseDevice& device) {
    // The device's visual stays hidden under the effect until the start plays it.
    DeviceViewAbstract* view = GetDeviceView(device.Uid());
    // The effect needs the level view, the device's view and a cell. The overlay is told in either
    // case, since its part does not depend on them.
    if (GameLevelView* level = levelView.Get(); level && view && device.GetCell())
        level->CreateExtraDeviceUnpackEffects(device.GetCell()->coord, view->ViewTransform());
    overlay.PlayExtraDeviceUnpack(device);
}

void KitchenViewPresenter::AddDeviceProgress(const BaseDevice& device) {
    DeviceViewAbstract* view = GetDeviceView(device.Uid());
    // A device whose view shows no progress ends here, and the overlay is not told of it either.
    if (!view || !view->HasUIProgress()) return;
    // The check keeps a Ref and not a plain pointer, because the HUD may still ask after the view
    // is gone; the answer is then false and the bar hides.
    if (IProductProgressHud* hud = ProductViewAbstract::progressHud) {
        // Asked every frame: a seat's bar shows only while the other cook holds its money.
        std::function<bool()> visible = [shown = Ref<DeviceViewAbstract>(view)] {
            return shown && shown->IsUIProgressActiveChecking() && shown->Object().ActiveInHierarchy();
        };
        hud->AddDeviceProgress(device.Uid(), view->GetTransform(), device.GetTimerType(),
                               view->HasUIProgressCheckMark(), std::move(visible));
    }
    overlay.AddDeviceProgress(device);
}

// Needs the device's view to exist already. Call it once for each view, as earlier handlers are
// not removed first. Product and ware views are looked up when the event comes, since they are
// made and replaced during play; one that is missing reaches the view as null.
void KitchenViewPresenter::ListenToDevice(BaseDevice& device) {
    DeviceViewAbstract* view = GetDeviceView(device.Uid());
    if (!view) return;
    device.SetProductEvent.Add(
        *view, [this, view](std::int32_t d, std::int32_t p) { view->OnSetProduct(d, p, GetProductView(p)); });
    device.SetWareProductEvent.Add(*view, [view](std::int32_t d, std::int32_t p) { view->OnSetWareProduct(d, p); });
    device.SetWareEvent.Add(*view,
                            [this, view](std::int32_t d, std::int32_t w) { view->OnSetWare(d, w, GetWareView(w)); });
    device.RunProcessEvent.Add(*view, [view](bool run, bool silent) { view->OnRunProcess(run, silent); });
}

void KitchenViewPresenter::InitGeneratorView(const GeneratorDevice& generator, std::int64_t generationTime) {
    if (auto* view = dynamic_cast<GeneratorView*>(GetDeviceView(generator.Uid()))) view->InitGenerator(generationTime);
}

void KitchenViewPresenter::HoldWare(const BaseDevice& device, const BaseWare& ware, bool showOverProgress) {
    DeviceViewAbstract* dv = GetDeviceView(device.Uid());
    WareViewAbstract* wv = GetWareView(ware.Uid());
    if (!dv || !wv) return;
    dv->Hold(*wv);
    // The flag belongs to the product's view, so for a ware it is set on what lies inside; an
    // empty ware has nothing to set.
    if (const BaseProduct* p = ware.Product())
        if (ProductViewAbstract* pv = GetProductView(p->Uid())) pv->ShowOverProgress(showOverProgress);
}

void KitchenViewPresenter::HoldProduct(const BaseDevice& device, const BaseProduct& product, bool showOverProgress) {
    DeviceViewAbstract* dv = GetDeviceView(device.Uid());
    ProductViewAbstract* pv = GetProductView(product.Uid());
    if (!dv || !pv) return;
    // The same choice of anchor as in ReplaceProductView, so a replaced product returns to the
    // kind of place it was given here.
    if (auto* generator = dynamic_cast<GeneratorView*>(dv))
        generator->View::Hold(*pv, generator->GetHolderAnchor(pv), false);
    else
        dv->Hold(*pv);
    pv->ShowOverProgress(showOverProgress);
}

void KitchenViewPresenter::HoldNextProduct(const GeneratorDevice& generator, const BaseProduct& product) {
    auto* dv = dynamic_cast<GeneratorView*>(GetDeviceView(generator.Uid()));
    ProductViewAbstract* pv = GetProductView(product.Uid());
    if (dv && pv) dv->HoldNext(*pv);
}

void KitchenViewPresenter::ShowDeviceProductState(const BaseDevice& device, std::uint32_t graphId,
                                                  std::uint64_t buffer) {
    DeviceViewAbstract* view = GetDeviceView(device.Uid());
    // SetState takes the buffer first and the graph second, the reverse of this method's
    // parameters. Both are integers, so a swap would compile silently.
    if (DeviceProductView* pv = view ? view->GetDeviceProductView() : nullptr) pv->SetState(buffer, graphId);
}

void KitchenViewPresenter::UpdateDeviceVisualState(const BaseDevice& device, std::int64_t time) {
    if (DeviceViewAbstract* view = GetDeviceView(device.Uid())) view->UpdateVisualState(device, time);
}

void KitchenViewPresenter::UpdateDeviceAnimation(const BaseDevice& device, std::int64_t time) {
    if (DeviceViewAbstract* view = GetDeviceView(device.Uid())) view->UpdateAnimation(time);
}

// Undoes the four subscriptions of ListenToDevice before each view is returned, so the devices
// must still be alive. The map is cleared after the walk, and from then on lookups by uid give
// null.
void KitchenViewPresenter::ReleaseDeviceViews() {
    for (auto& [uid, entry] : devices) {
        auto& d = const_cast<BaseDevice&>(*entry.device);
        d.SetProductEvent.RemoveAll(*entry.view);
        d.SetWareProductEvent.RemoveAll(*entry.view);
        d.SetWareEvent.RemoveAll(*entry.view);
        d.RunProcessEvent.RemoveAll(*entry.view);
        Give(*entry.view);
    }
    devices.clear();
}

}  // namespace Zestory
