#pragma once
// Four devices with no timed process of their own. The box is an endless source of one
// ingredient, shown by the box itself; the stand takes part in nothing; on the table anything can
// be put down and picked up, and dirty bowls stack; the trash box destroys what is thrown into it.

#include "kitchen/devices/base_device.h"

namespace Zestory {

class BoxDevice : public BaseDevice {
public:
    using BaseDevice::BaseDevice;

    // The product inside a box is never shown.
    void SetProduct(BaseProduct* value) override;
    bool TryMix(IDeviceUser& character, std::int64_t time) override;
    bool TrySwap(IDeviceUser& character, std::int64_t time) override;

    // A fresh product of the box's kind, put into the box under a new uid.
    BaseProduct* CreateProduct();
    ProductTypeID ProductId() const { return productId; }

protected:
    void PostInitialize(const SvConfigGame::DeviceConfig& config, Cell& cell) override;

    ProductTypeID productId = SvConfigCommon::ProductNone;
    Logger log{"BoxDevice"};
};

class StandDevice : public BaseDevice {
public:
    using BaseDevice::BaseDevice;
    bool TryMix(IDeviceUser&, std::int64_t) override { return false; }
    bool TrySwap(IDeviceUser&, std::int64_t) override { return false; }
};

class TableDevice : public BaseDevice {
public:
    using BaseDevice::BaseDevice;
    // A stack of dirty bowls joins the one on the table.
    bool TrySwap(IDeviceUser& character, std::int64_t time) override;
};

class TrashBoxDevice : public BaseDevice {
public:
    using BaseDevice::BaseDevice;

    // Raised just before a product thrown in by hand is destroyed; the product generators listen.
    Event<BaseProduct&, IDeviceUser&> DestroyProductEvent;

    bool TryMix(IDeviceUser&, std::int64_t) override { return false; }
    // A pan or grill grid is emptied; any other ware is thrown away with what it holds.
    bool SwapWare(IDeviceUser& character) override;
    bool SwapProduct(IDeviceUser& character) override;

    // A dish served in a bowl gives the bowl back to the first bowl box the cook can reach that
    // takes it; at most one bowl per product.
    void TryReturnIceCreamBowlToBox(const BaseProduct& product, const IDeviceUser& character);
};

}  // namespace Zestory
