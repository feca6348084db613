#pragma once
// A device that collects several products, one per ingredient slot, and merges them into one when
// its timer ends. Whether a collected product is the finished mix is for a concrete device to say;
// the level has none yet, and the device factory makes none.

#include <set>
#include <span>
#include <vector>

#include "kitchen/devices/base_device.h"

namespace Zestory::Devices {

class MixDevice : public BaseDevice {
public:
    using BaseDevice::BaseDevice;

    bool TryMix(IDeviceUser&, std::int64_t) override { return false; }
    bool TrySwap(IDeviceUser& character, std::int64_t time) override;
    // Merges what was collected.
    void FinishTimer() override;
    virtual bool IsMixedProduct(const BaseProduct& product) const = 0;
    // Fills the first slot that takes the product's type, unless an unmixed product holds it.
    virtual bool AddProduct(BaseProduct& product);

    // A new slot, filled by any of these types.
    void AddMixVariantProducts(std::span<const ProductTypeID> types);
    // Takes the collected products from a server state.
    void SyncProducts(std::span<BaseProduct* const> sequence);
    // The product's pieces fill every slot, one each.
    bool CanHold(const BaseProduct& product) const;
    void MixProducts();

    bool IsReadyToMix() const { return products.size() == mixVariantProducts.size(); }
    // In arrival order.
    const std::vector<Ref<BaseProduct>>& Products() const { return products; }

private:
    std::vector<std::set<ProductTypeID>> mixVariantProducts;
    std::vector<Ref<BaseProduct>> products;
};

}  // namespace Zestory::Devices
