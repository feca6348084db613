#pragma once
// What the devices, products and wares of a level show. The rules call it at the very points
// where a view would be taken, changed or given back; `view/` implements it with pooled views
// and owns the look-ups from model to view. The kitchen's features add their operations here,
// each with a no-op in `NullKitchenPresenter`; the level hands it out as `ILevelPresenter::Kitchen()`.

namespace Zestory {

class BaseProduct;
class BaseWare;
class IWareKeeper;

class IKitchenPresenter {
public:
    virtual ~IKitchenPresenter() = default;

    // Products. A view is chosen by the buffer of the product's first candidate vertex in that
    // vertex's graph, and listens to the product's visibility and progress events (and, where it
    // shows them, the bowl count and the slicing cook).
    // Takes the pooled view for the product; false when the pools have none.
    virtual bool CreateProductView(const BaseProduct& product) = 0;
    virtual void DestroyProductView(const BaseProduct& product) = 0;
    // The product reached another buffer: its view goes back to the pools and the view of the new
    // buffer takes its place, held by the same holder; with `moveCheckMark` the HUD's check mark
    // over the old view moves to the new one. False when the pools have no view for the new buffer
    // (the old one is gone all the same).
    virtual bool ReplaceProductView(const BaseProduct& product, bool moveCheckMark) = 0;

    // Wares. An empty ware shows its configured template, a ware with a product the view of that
    // product's buffer in the ware.
    // Takes the view parked for `keeper` when there is one, else a pooled view; false when the
    // pools have none.
    virtual bool CreateWareView(const BaseWare& ware, const IWareKeeper* keeper) = 0;
    // With a keeper the view is parked for it (an online resynchronisation makes the ware again);
    // a keeper has one parked view, so parking another returns the first to the pools. Without a
    // keeper the view goes back to the pools.
    virtual void DestroyWareView(const BaseWare& ware, const IWareKeeper* keeper) = 0;
    // The ware's product changed: a new view, holding the product's view when it has a product,
    // in the same holder as the old. False when the pools have none.
    virtual bool ReplaceWareView(const BaseWare& ware) = 0;
    // Returns every parked view to the pools.
    virtual void ReleaseUnusedWareViews() = 0;
};

// Shows nothing; every view exists.
class NullKitchenPresenter : public IKitchenPresenter {
public:
    bool CreateProductView(const BaseProduct&) override { return true; }
    void DestroyProductView(const BaseProduct&) override {}
    bool ReplaceProductView(const BaseProduct&, bool) override { return true; }
    bool CreateWareView(const BaseWare&, const IWareKeeper*) override { return true; }
    void DestroyWareView(const BaseWare&, const IWareKeeper*) override {}
    bool ReplaceWareView(const BaseWare&) override { return true; }
    void ReleaseUnusedWareViews() override {}
};

}  // namespace Zestory
