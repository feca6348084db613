#pragma once
// The level's wares: it makes them (pans and grill grids as a device's first content or from the
// server, money for a served order), gives them views, rebuilds a ware's view when its product
// changes, and destroys them. It owns every ware it made; a destroyed ware stays readable until
// the end of the frame, and online snapshots compare wares by identity.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "kitchen/wares/base_ware.h"

namespace Zestory {

namespace Configs {
class WareConfigEntity;
}
class IKitchenPresenter;
class Loop;
class NetEntityManager;
class LevelStats;

class WareController : public Trackable {
public:
    WareController(const Configs::WareConfigEntity& wareConfigs, NetEntityManager& entities,
                   const Timers::TimersBucket& timers, Loop& loop, IKitchenPresenter& presenter);
    ~WareController() override;
    WareController(const WareController&) = delete;

    // A ware from the server, with its values. `keeper` may be null; its parked view is reused.
    // A type without configuration or ware kind is logged and makes nothing.
    BaseWare* CreateWare(WareTypeID type, const IWareKeeper* keeper, std::int32_t netId,
                         const SvMessages::SpecificParams& specificParams);
    // A new ware under a new uid, for that keeper (the money of a served order).
    BaseWare* CreateWare(WareTypeID type, const IWareKeeper* keeper);
    // A device's first content: no keeper.
    BaseWare* CreateWare(WareTypeID type, std::int32_t netId);

    // Gives its view back to the pools and unregisters it; it is freed at the frame's end.
    void DestroyWare(BaseWare* ware);
    // The same for the keeper's ware, but its view is parked for the keeper, for the ware that an
    // online resynchronisation makes next. The caller then empties the keeper.
    void SoftDestroyWare(const IWareKeeper& keeper);
    // Returns every parked view to the pools (the end of a resynchronisation).
    void ReleaseUnusedWareViews();
    // At the level's end: every ware released, every view given back.
    void Release();

    // The product inside the ware changed its place in the graphs.
    void OnProductUpdated(BaseWare& ware, BaseProduct* product);

    const std::vector<std::unique_ptr<BaseWare>>& Wares() const { return wares; }

    // Where food burnt in a frying ware is counted; null for a level without statistics.
    LevelStats* stats = nullptr;

private:
    BaseWare* Create(WareTypeID type, const IWareKeeper* keeper, std::int32_t netId);
    std::unique_ptr<BaseWare> MakeWare(WareTypeID type) const;
    void CreateWareView(BaseWare& ware, const IWareKeeper* keeper);
    void DestroyWareView(BaseWare& ware, const IWareKeeper* keeper);
    // Every change of the ware's product: its view depends on the product.
    void RebuildWareView(BaseWare& ware);
    void Remove(BaseWare& ware, const IWareKeeper* keeper);

    Logger log{"WareController"};
    const Configs::WareConfigEntity& wareConfigs;
    NetEntityManager& entities;
    const Timers::TimersBucket& timers;
    Loop& loop;
    IKitchenPresenter& presenter;
    // In order of creation.
    std::vector<std::unique_ptr<BaseWare>> wares;
    // The wares that have a view.
    std::vector<const BaseWare*> withView;
};

}  // namespace Zestory
