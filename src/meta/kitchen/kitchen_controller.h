#pragma once
// Keeps the kitchen upgrade model current, follows the kitchen that the event map's selection is
// about, buys upgrades with game currency and takes a kitchen's full-upgrade reward. It tells the
// lobby, the notification badges and the level start whether an upgrade can be bought.

#include <cstdint>
#include <vector>

#include "base/event.h"
#include "base/lifetime.h"
#include "base/log.h"
#include "config/game_config/config_shop.pb.h"
#include "meta/kitchen/kitchen_actions.h"
#include "meta/kitchen/kitchen_data.h"

namespace Zestory {

class MapController;
class RewardsController;
namespace Meta::CurrencyConversion {
class CurrencyConversionController;
}

namespace Meta::Kitchen {

class KitchenController : public IKitchenActions, public Trackable {
public:
    // After each purchase that the server accepted.
    Event<> OnBuyUpgrade;

    void Init(MapController& mapController, RewardsController& rewardsController,
              CurrencyConversion::CurrencyConversionController& currencyConversionController);
    void Release();

    const std::vector<KitchenData>& KitchensData() const { return kitchens; }
    std::int32_t KitchenIndex() const { return kitchenIndex; }
    // The first kitchen with that id, or null.
    const KitchenData* GetKitchenData(std::uint32_t kitchenId) const;
    void OpenKitchenUpgradeWindow(std::uint32_t kitchenId);
    // Some affordable device or product upgrade of the selected kitchen from grade 0 whose
    // requirements are met; extra devices do not count.
    bool IsFirstUpgradeAvailable() const;
    // The same from any grade.
    bool IsAnyUpgradeAvailable() const;

    // IKitchenActions
    void UpgradeDeviceThroughConversion(std::uint32_t kitchenId, const KitchenUpgradeDeviceData& data) override;
    void BuyAdditionalDeviceThroughConversion(std::uint32_t kitchenId,
                                              const KitchenAdditionalDeviceData& data) override;
    void UpgradeProductThroughConversion(std::uint32_t kitchenId, const KitchenProductData& data) override;
    bool IsEnoughResources(const SvConfigGame::Price& price) override;
    void TakeReward(std::int64_t rewardId, std::uint32_t kitchenId) override;

    void UpgradeDevice(std::uint32_t kitchenId, const KitchenUpgradeDeviceData& data);
    void BuyAdditionalDevice(std::uint32_t kitchenId, const KitchenAdditionalDeviceData& data);
    void UpgradeProduct(std::uint32_t kitchenId, const KitchenProductData& data);

private:
    enum class Bought { Device, AdditionalDevice, Product };

    void Buy(const std::shared_ptr<const SvConfigGame::LotType>& lot, Bought kind);
    void RebuildKitchens();
    void OnKitchensChanged();
    void OnRewardsCollectionChanged();
    void SelectCurrentActivityKitchen();
    std::int32_t IndexOf(std::uint32_t kitchenId) const;
    const KitchenData* Selected() const;
    bool IsAvailable(bool fromGradeZeroOnly) const;
    void OnWindowClosed();

    Logger log{"KitchenController"};
    MapController* mapController = nullptr;
    RewardsController* rewardsController = nullptr;
    CurrencyConversion::CurrencyConversionController* currencyConversionController = nullptr;
    bool windowShown = false;
    bool purchaseInFlight = false;
    std::vector<KitchenData> kitchens;
    std::int32_t kitchenIndex = 0;
};

}  // namespace Meta::Kitchen
}  // namespace Zestory
