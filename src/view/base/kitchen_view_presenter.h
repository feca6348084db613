#pragma once
// Shows a level's devices, products and wares with pooled views. The composite level presenter
// holds one per level; it finds the views of the models by their uids, for the cooks' hands,
// the HUD and the camera. What the views do not show themselves (the device progress bars of the
// HUD) goes on to `overlay`.

#include <cstdint>
#include <map>
#include <string>

#include "base/lifetime.h"
#include "base/log.h"
#include "kitchen/kitchen_presenter.h"

namespace Zestory {

class IViewPools;
class Transform;
class DeviceViewAbstract;
class ProductViewAbstract;
class WareViewAbstract;
class MixController;
class View;
class GameInput;
class GameLevelView;

class KitchenViewPresenter : public IKitchenPresenter, public Trackable {
public:
    // `kitchen` is the level kitchen's transform, which device views hang under.
    KitchenViewPresenter(IViewPools& pools, Transform& kitchen, const MixController& mix, IKitchenPresenter& overlay);
    ~KitchenViewPresenter() override;
    // The level view whose cells hold the extra devices' unpack effects.
    void SetLevelView(GameLevelView& view);

    DeviceViewAbstract* GetDeviceView(std::int32_t deviceUid) const;
    ProductViewAbstract* GetProductView(std::int32_t productUid) const;
    WareViewAbstract* GetWareView(std::int32_t wareUid) const;
    const BaseDevice* GetDevice(std::int32_t deviceUid) const;
    const BaseWare* GetWare(std::int32_t wareUid) const;
    // The view of the ware, else of the product, that the device holds.
    View* GetDeviceHoldable(std::int32_t deviceUid) const;
    // Every view still held goes back to the pools, with its model's events dropped; for a level
    // that is left while some of its views are out.
    void ReleaseAll();
    // A tap or swipe on a device view becomes the player's input; null stops that.
    void SetInput(GameInput* input);
    // The player's cook, for the device views' taps.
    std::uint32_t playerCharacterId = 0;

    bool CreateProductView(const BaseProduct& product) override;
    void DestroyProductView(const BaseProduct& product) override;
    bool ReplaceProductView(const BaseProduct& product, bool moveCheckMark) override;
    bool CreateWareView(const BaseWare& ware, const IWareKeeper* keeper) override;
    void DestroyWareView(const BaseWare& ware, const IWareKeeper* keeper) override;
    bool ReplaceWareView(const BaseWare& ware) override;
    void ReleaseUnusedWareViews() override;
    void CreateDeviceView(const BaseDevice& device, const Devices::DeviceInfo& info) override;
    void PlayExtraDeviceUnpack(const BaseDevice& device) override;
    void AddDeviceProgress(const BaseDevice& device) override;
    void ListenToDevice(BaseDevice& device) override;
    void InitGeneratorView(const GeneratorDevice& generator, std::int64_t generationTime) override;
    void HoldWare(const BaseDevice& device, const BaseWare& ware, bool showOverProgress) override;
    void HoldProduct(const BaseDevice& device, const BaseProduct& product, bool showOverProgress) override;
    void HoldNextProduct(const GeneratorDevice& generator, const BaseProduct& product) override;
    void ShowDeviceProductState(const BaseDevice& device, std::uint32_t mixGraphId, std::uint64_t buffer) override;
    void UpdateDeviceVisualState(const BaseDevice& device, std::int64_t time) override;
    void UpdateDeviceAnimation(const BaseDevice& device, std::int64_t time) override;
    void ReleaseDeviceViews() override;

private:
    struct ProductEntry {
        const BaseProduct* product = nullptr;
        ProductViewAbstract* view = nullptr;
    };
    struct WareEntry {
        const BaseWare* ware = nullptr;
        WareViewAbstract* view = nullptr;
    };
    struct DeviceEntry {
        const BaseDevice* device = nullptr;
        DeviceViewAbstract* view = nullptr;
    };

    ProductViewAbstract* TakeProductView(const BaseProduct& product);
    WareViewAbstract* TakeWareView(const BaseWare& ware);
    void Bind(const BaseProduct& product, ProductViewAbstract& view);
    void Unbind(const BaseProduct& product);
    void Bind(const BaseWare& ware, WareViewAbstract& view);
    void Unbind(const BaseWare& ware);
    void Give(View& view);
    void Listen(DeviceViewAbstract& view);
    static std::string WareTypeName(const BaseWare& ware);

    IViewPools& pools;
    Transform& kitchen;
    const MixController& mix;
    IKitchenPresenter& overlay;
    Ref<GameLevelView> levelView;
    std::map<std::int32_t, ProductEntry> products;
    std::map<std::int32_t, WareEntry> wares;
    std::map<std::int32_t, DeviceEntry> devices;
    // Ware views kept for their keepers while an online resynchronisation makes the wares again.
    std::map<const IWareKeeper*, WareViewAbstract*> parked;
    GameInput* input = nullptr;
    Logger log{"KitchenViewPresenter"};
};

}  // namespace Zestory
