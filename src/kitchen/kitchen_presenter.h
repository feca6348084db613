#pragma once
// What the devices, products and wares of a level show. The rules call it at the very points
// where a view would be taken, changed or given back; `view/` implements it with pooled views
// and owns the look-ups from model to view. The kitchen's features add their operations here,
// each with a no-op in `NullKitchenPresenter`; the level hands it out as `ILevelPresenter::Kitchen()`.

#include <cstdint>

namespace Zestory {

class BaseDevice;
class BaseProduct;
class BaseWare;
class GeneratorDevice;
class IWareKeeper;
namespace Devices {
struct DeviceInfo;
}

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

    // Devices. A device's view is taken from the pools by the device's type and grade, stands on
    // its cell and is found by the device's uid.
    virtual void CreateDeviceView(const BaseDevice& device, const Devices::DeviceInfo& info) = 0;
    // An extra device, bought for this level, unpacks.
    virtual void PlayExtraDeviceUnpack(const BaseDevice& device) = 0;
    // When the view has a progress bar: the HUD's bar over it follows the device's timer.
    virtual void AddDeviceProgress(const BaseDevice& device) = 0;
    // The view starts listening to the device's product, ware-product, ware and run-process
    // events, after the device controller's own handlers.
    virtual void ListenToDevice(BaseDevice& device) = 0;
    virtual void InitGeneratorView(const GeneratorDevice& generator, std::int64_t generationTime) = 0;
    // The device's view holds the ware's or product's view; the product's over-cooking bar shows
    // only on a heater.
    virtual void HoldWare(const BaseDevice& device, const BaseWare& ware, bool showOverProgress) = 0;
    virtual void HoldProduct(const BaseDevice& device, const BaseProduct& product, bool showOverProgress) = 0;
    // The generator's waiting product, behind the offered one.
    virtual void HoldNextProduct(const GeneratorDevice& generator, const BaseProduct& product) = 0;
    // The device's display of its product's state shows that buffer of that graph; 0 shows nothing.
    virtual void ShowDeviceProductState(const BaseDevice& device, std::uint32_t mixGraphId, std::uint64_t buffer) = 0;
    // The device's state changed since the view last showed it.
    virtual void UpdateDeviceVisualState(const BaseDevice& device, std::int64_t time) = 0;
    // Every frame.
    virtual void UpdateDeviceAnimation(const BaseDevice& device, std::int64_t time) = 0;
    // Every device view goes back to the pools.
    virtual void ReleaseDeviceViews() = 0;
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
    void CreateDeviceView(const BaseDevice&, const Devices::DeviceInfo&) override {}
    void PlayExtraDeviceUnpack(const BaseDevice&) override {}
    void AddDeviceProgress(const BaseDevice&) override {}
    void ListenToDevice(BaseDevice&) override {}
    void InitGeneratorView(const GeneratorDevice&, std::int64_t) override {}
    void HoldWare(const BaseDevice&, const BaseWare&, bool) override {}
    void HoldProduct(const BaseDevice&, const BaseProduct&, bool) override {}
    void HoldNextProduct(const GeneratorDevice&, const BaseProduct&) override {}
    void ShowDeviceProductState(const BaseDevice&, std::uint32_t, std::uint64_t) override {}
    void UpdateDeviceVisualState(const BaseDevice&, std::int64_t) override {}
    void UpdateDeviceAnimation(const BaseDevice&, std::int64_t) override {}
    void ReleaseDeviceViews() override {}
};

}  // namespace Zestory
