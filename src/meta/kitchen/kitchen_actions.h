#pragma once
// What the kitchen upgrade screen asks of the kitchen controller.

#include <cstdint>

#include "meta/kitchen/kitchen_data.h"

namespace Zestory::Meta::Kitchen {

class IKitchenActions {
public:
    virtual ~IKitchenActions() = default;
    // Each pays the next step's price, through a gems-to-gold conversion when only gold is short.
    virtual void UpgradeDeviceThroughConversion(std::uint32_t kitchenId, const KitchenUpgradeDeviceData& data) = 0;
    virtual void BuyAdditionalDeviceThroughConversion(std::uint32_t kitchenId,
                                                      const KitchenAdditionalDeviceData& data) = 0;
    virtual void UpgradeProductThroughConversion(std::uint32_t kitchenId, const KitchenProductData& data) = 0;
    virtual bool IsEnoughResources(const SvConfigGame::Price& price) = 0;
    // The full-upgrade reward.
    virtual void TakeReward(std::int64_t rewardId, std::uint32_t kitchenId) = 0;
};

}  // namespace Zestory::Meta::Kitchen
