#pragma once
// A bot's world model: the kitchen cut into areas (one aggregator each), which areas overlap and
// which touch, the bot's own state per device, and its sample-product manager. A kitchen without
// configured areas is one area, mask 0, that covers everything. Only the start area's lists are
// taken at start; the trash box follows the bot into whatever area it walks to.
//
// The searches answer from the kitchen as it is now and change nothing; each looks the bot's
// current area up afresh. Nothing found is a null device, or NoAreaMask for a mask.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/event.h"
#include "base/lifetime.h"
#include "base/ordered_map.h"
#include "bots/samples/sample_products.h"
#include "bots/world/areas_device_aggregator.h"
#include "level/grid/grid.h"

namespace Zestory::Bots {

// What the world model needs of the bot that owns it.
class IBotAreaHost {
public:
    virtual ~IBotAreaHost() = default;
    // The area the bot is in now: one of the masks of a cell it stands on.
    virtual std::uint64_t AreaMask() const = 0;
    // The cell the controlled character stands on.
    virtual Coord Position() const = 0;
    // The controlled character's id.
    virtual std::uint32_t CharacterId() const = 0;
    // Raised with the new mask after the bot stored it.
    Event<std::uint64_t> AreaChangedEvent;
};

using AreaMap = OrderedMap<std::uint64_t, std::unique_ptr<AreasDeviceAggregator>>;

class IAvailableItemsController {
public:
    virtual ~IAvailableItemsController() = default;

    // Null once released.
    virtual IBotAreaHost* Bot() const = 0;
    // The start area's lists, empty before Start and after Dispose.
    virtual const std::vector<CustomerSeatDevice*>& CustomerSeats() const = 0;
    virtual const std::vector<BaseDevice*>& SlicingDevices() const = 0;
    virtual const std::vector<BaseDevice*>& EmptyTableDevices() const = 0;
    virtual const std::vector<BaseDevice*>& SharedTableDevices() const = 0;
    virtual const std::vector<BaseDevice*>& OwnTableDevices() const = 0;
    virtual const std::vector<BaseDevice*>& Devices() const = 0;
    virtual const std::vector<BaseDevice*>& ProductDevices() const = 0;
    // Never filled.
    virtual const std::vector<BaseDevice*>& Wares() const = 0;
    // The current area's trash box; null when it has none.
    virtual BaseDevice* TrashBox() const = 0;
    virtual ISampleProductManager& SampleProductManager() = 0;
    // In the order the masks were first met, cell by cell.
    virtual const AreaMap& Areas() const = 0;
    virtual DeviceRuntimeDataMap& DeviceRuntimeDatas() = 0;

    // Within the bot's area.
    virtual BaseDevice* FindMoneyDevice() = 0;
    // Null for no product.
    virtual BaseDevice* FindNearestBoxDevice(const BaseProduct* product) = 0;
    virtual BaseDevice* FindDeviceContainsRecipe(SvConfigCommon::RecipeTypeID recipeTypeId,
                                                 std::uint64_t transferAreaMask) = 0;
    virtual BaseDevice* FindDeviceContainsRecipeOnTable(SvConfigCommon::RecipeTypeID recipeTypeId,
                                                        std::uint64_t transferAreaMask) = 0;
    // How many more dishes of the recipe the seated customers of that area still wait for, less the
    // tables of the bot's area in that area that hold one. May be negative.
    virtual std::int32_t GetNecessaryRecipesCountInIntersectionArea(SvConfigCommon::RecipeTypeID recipeTypeId,
                                                                    std::uint64_t areaHash) = 0;
    virtual BaseDevice* FindSlicingProductDevice() = 0;
    virtual BaseDevice* FindEmptyInputProductDevice(const SampleProduct& sample) = 0;
    // A product of the bot's area that can be carried to an overlapping area and grown there.
    virtual BaseDevice* FindProductForDeviceOutsideArea(const SampleProduct& sample) = 0;
    virtual BaseDevice* FindProductForDevice(const SampleProduct& sample) = 0;
    virtual BaseDevice* FindDeviceForMix(const BaseProduct& product, const SampleProduct& sample) = 0;
    // The first overlapping area's device, outside the bot's area, to combine the product on.
    virtual BaseDevice* FindDeviceForMixInIntersectingArea(const BaseProduct& product, const SampleProduct& sample) = 0;
    // The overlapping area whose seats hold that customer; NoAreaMask when none does.
    virtual std::uint64_t FindCustomerAreaMaskInIntersectionArea(std::int32_t customerId) = 0;
    virtual BaseDevice* FindDeviceForSetProduct(const GraphRouterHistory& history, const SampleProduct& sample) = 0;
    // The table on which to leave the product for an overlapping area that can process it.
    virtual BaseDevice* FindDeviceForSetProductInIntersectingArea(const GraphRouterHistory& history,
                                                                  const SampleProduct& sample) = 0;
    virtual BaseDevice* FindProductToMix(const SampleProduct& sample) = 0;
    // The last device of the bot's area whose product is part of the sample and can be handed to an
    // overlapping area, with that area's mask (NoAreaMask when none).
    virtual BaseDevice* FindDeviceWithRequiredProduct(const SampleProduct& sample,
                                                      std::uint64_t& intersectingAreaHash) = 0;
    virtual BaseDevice* FindFirstEmptyTable() = 0;
    virtual BaseDevice* FindNearestEmptyTable() = 0;
    virtual BaseDevice* FindNearestOwnEmptyTable() = 0;
    virtual BaseDevice* FindNearestSharedEmptyTable() = 0;
    virtual BaseDevice* FindDeviceWithReadyProduct(float processProgress) = 0;
    // The first other area's device with a ready product.
    virtual BaseDevice* FindDeviceWithReadyProductOtherAreas(float processProgress) = 0;
    // A burnt product that the bot can throw away: in its area when that has a trash box, else
    // outside the first overlapping area that has one.
    virtual BaseDevice* FindBurntProduct() = 0;
    // The first empty table of the bot's area in the target area; distance and availability aside.
    virtual BaseDevice* FindIntersectingEmptyTable(std::uint64_t targetAreaHash) = 0;
    // The nearest empty table in the target area, else the nearest available one whatever it holds.
    virtual BaseDevice* FindBestIntersectionTable(std::uint64_t targetAreaHash) = 0;
    // The nearest empty table in the target area, else the nearest available one whose product
    // neither combines with the carried one nor stands at the same vertex.
    virtual BaseDevice* FindBestIntersectionTable(const GraphRouterHistory& productHistory,
                                                  std::uint64_t targetAreaHash) = 0;
    virtual BaseDevice* FindIntersectingNearestEmptyTable(std::uint64_t targetAreaHash) = 0;
    // Nothing for an absent device.
    virtual void SetInteractionTimeout(BaseDevice* device, float seconds) = 0;
    virtual void DisableInteractions(BaseDevice* device, bool disable) = 0;
    virtual BaseDevice* FindOutOfPlaceWare() = 0;
    virtual BaseDevice* FindNearestEmptyWareContainer(SvConfigCommon::WareTypeID wareTypeId) = 0;
    virtual BaseDevice* FindNearestDeviceWithDirtyBowl() = 0;
    virtual BaseDevice* FindNearestWasherDevice() = 0;

    // Takes the start area's lists and follows the bot's area changes.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // Advances every device timeout by the frame's length.
    virtual void Update(float frameSeconds) = 0;
    virtual void Dispose() = 0;
};

// What the model reads of the level.
struct WorldModelLevel {
    std::span<BaseDevice* const> devices;
    const Grid& grid;
    // Null without a board: every device is then unreachable.
    Paths::PathFinderServer* pathFinder = nullptr;
    const MixController& mixController;
    const SvConfigGame::ConfigRecipes& recipes;
    // Null: nothing is blocked for the bot.
    const Configs::BotRestrictionsConfigEntity* restrictions = nullptr;
};

class CharacterCoopAvailableItemsController final : public IAvailableItemsController, public Trackable {
public:
    CharacterCoopAvailableItemsController(const WorldModelLevel& level, IBotAreaHost& bot);
    ~CharacterCoopAvailableItemsController() override;
    CharacterCoopAvailableItemsController(const CharacterCoopAvailableItemsController&) = delete;

    IBotAreaHost* Bot() const override { return bot; }
    const std::vector<CustomerSeatDevice*>& CustomerSeats() const override;
    const std::vector<BaseDevice*>& SlicingDevices() const override { return Listed(slicingDevices); }
    const std::vector<BaseDevice*>& EmptyTableDevices() const override { return Listed(emptyTableDevices); }
    const std::vector<BaseDevice*>& SharedTableDevices() const override { return Listed(sharedTableDevices); }
    const std::vector<BaseDevice*>& OwnTableDevices() const override { return Listed(ownTableDevices); }
    const std::vector<BaseDevice*>& Devices() const override { return Listed(devices); }
    const std::vector<BaseDevice*>& ProductDevices() const override { return Listed(productDevices); }
    const std::vector<BaseDevice*>& Wares() const override { return noDevices; }
    BaseDevice* TrashBox() const override { return trashBox; }
    ISampleProductManager& SampleProductManager() override { return *sampleProductManager; }
    const AreaMap& Areas() const override { return areas; }
    DeviceRuntimeDataMap& DeviceRuntimeDatas() override { return deviceRuntimeDatas; }
    AreasDeviceAggregator& Area(std::uint64_t mask) const { return *areas.At(mask); }

    BaseDevice* FindMoneyDevice() override;
    BaseDevice* FindNearestBoxDevice(const BaseProduct* product) override;
    BaseDevice* FindDeviceContainsRecipe(SvConfigCommon::RecipeTypeID recipeTypeId,
                                         std::uint64_t transferAreaMask) override;
    BaseDevice* FindDeviceContainsRecipeOnTable(SvConfigCommon::RecipeTypeID recipeTypeId,
                                                std::uint64_t transferAreaMask) override;
    std::int32_t GetNecessaryRecipesCountInIntersectionArea(SvConfigCommon::RecipeTypeID recipeTypeId,
                                                            std::uint64_t areaHash) override;
    BaseDevice* FindSlicingProductDevice() override;
    BaseDevice* FindEmptyInputProductDevice(const SampleProduct& sample) override;
    BaseDevice* FindProductForDeviceOutsideArea(const SampleProduct& sample) override;
    BaseDevice* FindProductForDevice(const SampleProduct& sample) override;
    BaseDevice* FindDeviceForMix(const BaseProduct& product, const SampleProduct& sample) override;
    BaseDevice* FindDeviceForMixInIntersectingArea(const BaseProduct& product, const SampleProduct& sample) override;
    std::uint64_t FindCustomerAreaMaskInIntersectionArea(std::int32_t customerId) override;
    BaseDevice* FindDeviceForSetProduct(const GraphRouterHistory& history, const SampleProduct& sample) override;
    BaseDevice* FindDeviceForSetProductInIntersectingArea(const GraphRouterHistory& history,
                                                          const SampleProduct& sample) override;
    BaseDevice* FindProductToMix(const SampleProduct& sample) override;
    BaseDevice* FindDeviceWithRequiredProduct(const SampleProduct& sample,
                                              std::uint64_t& intersectingAreaHash) override;
    BaseDevice* FindFirstEmptyTable() override;
    BaseDevice* FindNearestEmptyTable() override;
    BaseDevice* FindNearestOwnEmptyTable() override;
    BaseDevice* FindNearestSharedEmptyTable() override;
    BaseDevice* FindDeviceWithReadyProduct(float processProgress) override;
    BaseDevice* FindDeviceWithReadyProductOtherAreas(float processProgress) override;
    BaseDevice* FindBurntProduct() override;
    BaseDevice* FindIntersectingEmptyTable(std::uint64_t targetAreaHash) override;
    BaseDevice* FindBestIntersectionTable(std::uint64_t targetAreaHash) override;
    BaseDevice* FindBestIntersectionTable(const GraphRouterHistory& productHistory,
                                          std::uint64_t targetAreaHash) override;
    BaseDevice* FindIntersectingNearestEmptyTable(std::uint64_t targetAreaHash) override;
    void SetInteractionTimeout(BaseDevice* device, float seconds) override;
    void DisableInteractions(BaseDevice* device, bool disable) override;
    BaseDevice* FindOutOfPlaceWare() override;
    BaseDevice* FindNearestEmptyWareContainer(SvConfigCommon::WareTypeID wareTypeId) override;
    BaseDevice* FindNearestDeviceWithDirtyBowl() override;
    BaseDevice* FindNearestWasherDevice() override;

    void Start() override;
    void Stop() override;
    void Update(float frameSeconds) override;
    void Dispose() override;

private:
    const std::vector<BaseDevice*>& Listed(const std::vector<BaseDevice*>* list) const {
        return list ? *list : noDevices;
    }
    // The bot's current area, looked up afresh.
    AreasDeviceAggregator& BotArea() const;
    // Every level device has one; a device of another level is a caller's error.
    DeviceRuntimeData& RuntimeDataOf(const BaseDevice& device);
    std::uint32_t CharacterId() const { return bot->CharacterId(); }
    Coord Position() const { return bot->Position(); }
    std::int32_t GetOrdersCountInArea(SvConfigCommon::RecipeTypeID recipeTypeId, std::uint64_t areaHash) const;
    void InitializeAreas(const Grid& grid, const AreaContext& context);
    void SetAdjacentAreas(const std::vector<std::uint64_t>& from, const std::vector<std::uint64_t>& to);
    void SetDevicesToAreas(std::span<BaseDevice* const> levelDevices);
    void OnBotAreaChanged(std::uint64_t areaMask);

    IBotAreaHost* bot;
    // The start area's own lists (none before Start).
    const std::vector<CustomerSeatDevice*>* customerSeats = nullptr;
    const std::vector<BaseDevice*>* slicingDevices = nullptr;
    const std::vector<BaseDevice*>* emptyTableDevices = nullptr;
    const std::vector<BaseDevice*>* sharedTableDevices = nullptr;
    const std::vector<BaseDevice*>* ownTableDevices = nullptr;
    const std::vector<BaseDevice*>* devices = nullptr;
    const std::vector<BaseDevice*>* productDevices = nullptr;
    BaseDevice* trashBox = nullptr;
    DeviceRuntimeDataMap deviceRuntimeDatas;
    std::unique_ptr<SampleProductsManager> sampleProductManager;
    AreaMap areas;
    const std::vector<BaseDevice*> noDevices;
    const std::vector<CustomerSeatDevice*> noSeats;
};

}  // namespace Zestory::Bots
