/*
 * Makes, shows and destroys wares, keeping each one in step with the owning list, the entity
 * registry and the presenter. Every creation goes through Create, which configures the ware, takes
 * ownership, registers it and asks for a view. Single removals go through Remove, which undoes
 * those steps, while Release empties the whole list at once. A ware may live without a view, and
 * withView records which wares have one.
 */
#include "kitchen/wares/ware_controller.h"

#include <algorithm>

#include "base/loop.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/kitchen_presenter.h"
#include "level/net/net_entity_manager.h"

namespace Zestory {

WareController::WareController(const Configs::WareConfigEntity& wareConfigs, NetEntityManager& entities,
                               const Timers::TimersBucket& timers, Loop& loop, IKitchenPresenter& presenter)
    : wareConfigs(wareConfigs), entities(entities), timers(timers), loop(loop), presenter(presenter) {}

WareController::~WareController() = default;

BaseWare* WareController::CreateWare(WareTypeID type, const IWareKeeper* keeper, std::int32_t netId,
                                     const SvMessages::SpecificParams& specificParams) {
    BaseWare* ware = Create(type, keeper, netId);
    if (ware) ware->SetSpecificParams(specificParams);
    return ware;
}

BaseWare* WareController::CreateWare(WareTypeID type, const IWareKeeper* keeper) {
    return Create(type, keeper, INetEntity::NoUid);
}

BaseWare* WareController::CreateWare(WareTypeID type, std::int32_t netId) { return Create(type, nullptr, netId); }

BaseWare* WareController::Create(WareTypeID type, const IWareKeeper* keeper, std::int32_t netId) {
    const auto config = wareConfigs.FindWare(type);
    // A missing configuration and a type that MakeWare does not know both end in the null branch;
    // the configured field of the log tells them apart.
    std::unique_ptr<BaseWare> ware = config ? MakeWare(config->id()) : nullptr;
    if (!ware) {
        log.WithField("wareTypeId", std::int64_t(type))
            .WithField("configured", config != nullptr)
            .Error("cannot create ware of this type");
        return nullptr;
    }
    ware->Init(*config);
    // The reference is to the heap object, so it stays valid when the vector grows.
    BaseWare& made = *wares.emplace_back(std::move(ware));
    entities.AddEntity(made, netId);
    CreateWareView(made, keeper);
    return &made;
}

std::unique_ptr<BaseWare> WareController::MakeWare(WareTypeID type) const {
    switch (type) {
        case SvConfigCommon::DrippingPan:
        case SvConfigCommon::GrillGrid: return std::make_unique<FryingWare>(timers, stats);
        case SvConfigCommon::Money: return std::make_unique<MoneyWare>();
        default: return nullptr;
    }
}

void WareController::CreateWareView(BaseWare& ware, const IWareKeeper* keeper) {
    // The controller listens first, the view after it.
    ware.SetProductEvent.Add(*this, [this, &ware](std::int32_t, std::int32_t) { RebuildWareView(ware); });
    // On failure the ware stays in the game with its listener, so the next product change tries
    // again through RebuildWareView.
    if (!presenter.CreateWareView(ware, keeper)) {
        log.WithField("ware", ware.ToString()).Error("cannot get view for ware");
        return;
    }
    withView.push_back(&ware);
}

void WareController::DestroyWareView(BaseWare& ware, const IWareKeeper* keeper) {
    // Before the search, since a ware without a view has a listener too.
    ware.SetProductEvent.RemoveAll(*this);
    auto found = std::find(withView.begin(), withView.end(), &ware);
    if (found == withView.end()) return;
    withView.erase(found);
    presenter.DestroyWareView(ware, keeper);
}

void WareController::RebuildWareView(BaseWare& ware) {
    auto found = std::find(withView.begin(), withView.end(), &ware);
    const bool had = found != withView.end();
    const bool shown = had ? presenter.ReplaceWareView(ware) : presenter.CreateWareView(ware, nullptr);
    // The list changes only when the outcome differs from before. The iterator is used after the
    // presenter call, so that call must not lead to a change of withView.
    if (had && !shown) withView.erase(found);
    if (!had && shown) withView.push_back(&ware);
    if (!shown) log.WithField("ware", ware.ToString()).Error("cannot get view for ware");
}

void WareController::OnProductUpdated(BaseWare& ware, BaseProduct*) { RebuildWareView(ware); }

void WareController::Remove(BaseWare& ware, const IWareKeeper* keeper) {
    auto found = std::find_if(wares.begin(), wares.end(), [&](const auto& w) { return w.get() == &ware; });
    if (found == wares.end()) return;
    // View and registration go while the ware is still owned here; then the loop takes ownership
    // and the emptied slot is erased.
    DestroyWareView(ware, keeper);
    entities.RemoveEntity(ware);
    loop.DestroyLater(std::move(*found));
    wares.erase(found);
}

void WareController::DestroyWare(BaseWare* ware) {
    if (ware) Remove(*ware, nullptr);
}

void WareController::SoftDestroyWare(const IWareKeeper& keeper) {
    if (BaseWare* ware = keeper.Ware()) Remove(*ware, &keeper);
}

void WareController::ReleaseUnusedWareViews() { presenter.ReleaseUnusedWareViews(); }

void WareController::Release() {
    for (auto& ware : wares) {
        DestroyWareView(*ware, nullptr);
        ware->Release();
    }
    presenter.ReleaseUnusedWareViews();
    // In a second pass, so every ware is released before the first is handed over.
    for (auto& ware : wares) loop.DestroyLater(std::move(ware));
    wares.clear();
}

}  // namespace Zestory
