#pragma once
// A bot's view of one area of the kitchen: its devices indexed by role, type, ware and product,
// kept current from the devices' own events, and the neighbouring areas that the world model links
// to it. The searches that pick the device to walk to next read these lists; nothing here changes
// the kitchen.
//
// Shared rules of the searches:
// - Nearest: candidates in list order; the first reachable one is best, a later one replaces it
//   only when reachable and strictly nearer. Unreachable devices are never chosen by it.
// - Exclude mask: all ones excludes nothing; else a device whose cell hash meets it is skipped.
// - Include mask: all ones keeps everything; else only devices whose cell hash meets it.
// - Transfer mask: all ones keeps everything; else devices whose cell lists that mask are skipped.
// - Available: the bot's runtime data of the device has no timeout running and is not disabled.
// - Interruptible: the device lets the bot's character take what it holds.
// - A vertex "can lead to" a buffer when further steps of its graph can still make it that one;
//   its product count (the number of pieces) tells how far along it is.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/lifetime.h"
#include "base/ordered_map.h"
#include "common/game_config/config_enums.pb.h"
#include "level/grid/coord.h"
#include "schema/config_namespaces.h"

namespace Zestory {
class BaseDevice;
class BaseProduct;
class CustomerSeatDevice;
class GeneratorDevice;
class MixVertex;
struct GraphRouterHistory;
namespace Paths {
class PathFinderServer;
}
namespace Configs {
class BotRestrictionsConfigEntity;
}
}  // namespace Zestory

namespace Zestory::Bots {

class ISampleProductManager;
class SampleProduct;

// A product's candidates per mix graph joined, as its router keeps them.
using MixRouterList = std::vector<std::unique_ptr<GraphRouterHistory>>;

// All bits set: the mask of no area. As an argument it restricts nothing; as a result it means
// none found. A cell built without masks carries it.
inline constexpr std::uint64_t NoAreaMask = ~std::uint64_t{0};

// The bot's own state for one device.
class DeviceRuntimeData {
public:
    explicit DeviceRuntimeData(BaseDevice& device) : device(&device) {}

    // No timeout running and not disabled. A timeout that ended slightly below 0 counts as over.
    bool IsFullyAvailable() const { return interactionTimeout <= 0 && !isDisabled; }
    bool IsDisabled() const { return isDisabled; }
    void SetInteractionTimeout(float seconds) { interactionTimeout = seconds; }
    void DisableInteractions(bool disable) { isDisabled = disable; }
    void ResetInteractionTimeOut() { interactionTimeout = 0; }
    void Update(float frameSeconds) {
        if (interactionTimeout > 0) interactionTimeout -= frameSeconds;
    }
    BaseDevice& Device() const { return *device; }

private:
    BaseDevice* device;
    // Seconds during which the bot leaves the device alone.
    float interactionTimeout = 0;
    bool isDisabled = false;
};

using DeviceRuntimeDataMap = OrderedMap<std::int32_t, DeviceRuntimeData>;

// What an area needs of the world model that owns it.
struct AreaContext {
    DeviceRuntimeDataMap& deviceRuntimeDatas;
    // The plans whose samples the mixing searches measure devices against.
    const ISampleProductManager& samples;
    // Null without a level board: every device is then unreachable.
    Paths::PathFinderServer* pathFinder = nullptr;
    // Null: no mix and no process is blocked for the bot.
    const Configs::BotRestrictionsConfigEntity* restrictions = nullptr;
};

class AreasDeviceAggregator : public Trackable {
public:
    explicit AreasDeviceAggregator(const AreaContext& context);
    ~AreasDeviceAggregator() override;
    AreasDeviceAggregator(const AreasDeviceAggregator&) = delete;

    // Files the device in every list it belongs to and follows its product and ware from now on.
    void AddDevice(BaseDevice& levelDevice);
    // Steps from the coordinate to the device's cell (its nearest free neighbour); -1 when unreachable.
    std::int32_t GetNearestPathLength(const BaseDevice& device, Coord currentCoord) const;
    // One step of the nearest rule: the compared device replaces the current one only when it is
    // reachable and strictly nearer; `nearestLength` follows the winner.
    BaseDevice* GetNearestDevice(BaseDevice* currentDevice, BaseDevice& comparedDevice, Coord position,
                                 std::int32_t& nearestLength) const;
    bool IsAvailable(const BaseDevice& device) const;
    // Empties the lists and stops following the devices. OwnTables, SharedTables and TrashBox stay.
    void Dispose();

    // Money, boxes, wares.
    // The first seat in list order with money the character may take; distance plays no part.
    BaseDevice* FindMoneyDevice(std::uint32_t characterId);
    // The nearest box whose first timer process that makes something in the product's graph makes
    // exactly that product.
    BaseDevice* FindNearestBoxDevice(std::uint32_t characterId, Coord current, const BaseProduct& product);
    // The nearest empty device that makes a component of the sample out of nothing.
    BaseDevice* FindEmptyInputProductDevice(std::uint32_t characterId, Coord current, const SampleProduct& sample);
    // The nearest device holding a ware it is no place for, unless the ware's product overcooks.
    BaseDevice* FindOutOfPlaceWare(Coord current);
    BaseDevice* FindNearestEmptyWareContainer(Coord current, SvConfigCommon::WareTypeID wareTypeId);
    bool HasEmptyWareContainer(SvConfigCommon::WareTypeID wareTypeId) const;

    // Tables. Empty means holding neither a product nor a ware.
    // Availability is not tested.
    BaseDevice* FindFirstEmptyTable() const;
    BaseDevice* FindNearestEmptyTable(Coord current, std::uint64_t includeAreaHash) const;
    BaseDevice* FindNearestEmptyTable(std::span<BaseDevice* const> tables, Coord current,
                                      std::uint64_t includeAreaHash) const;
    BaseDevice* FindNearestOwnEmptyTable(Coord current) const;
    BaseDevice* FindNearestSharedEmptyTable(Coord current) const;
    // A table in that area for the held product: the nearest available empty one, else the first
    // occupied one whose product cannot combine with the held one in either direction.
    BaseDevice* FindBestIntersectingTable(Coord current, std::uint64_t areaHash,
                                          const BaseProduct& activeProduct) const;

    // Products being processed.
    // The first device whose running process has added its component and whose product has
    // overcooked beyond `processProgress`, but is not over-processed yet.
    BaseDevice* FindDeviceWithReadyProduct(float processProgress) const;
    // The nearest device with a burnt product, skipping cells that list `targetArea`.
    BaseDevice* FindBurntProduct(Coord current, std::uint64_t targetArea) const;
    // The nearest slicing table whose product still needs taps.
    BaseDevice* FindSlicingProductDevice(Coord current) const;

    // Recipes: the nearest product device holding the recipe, else the nearest generator offering it.
    BaseDevice* FindDeviceContainsRecipe(std::uint32_t characterId, Coord current,
                                         SvConfigCommon::RecipeTypeID recipeTypeId, std::uint64_t transferAreaMask);
    BaseDevice* FindDeviceContainsRecipeOnTable(std::uint32_t characterId, Coord current,
                                                SvConfigCommon::RecipeTypeID recipeTypeId,
                                                std::uint64_t transferAreaMask);

    // Dirty bowls.
    BaseDevice* FindNearestDeviceWithDirtyBowl(Coord currentPos) const;
    BaseDevice* FindNearestWasherDevice(Coord currentPos) const;

    // Sample counting. The wanted samples are the sample manager's available samples.
    // 0, or the number of wanted samples with that buffer when the vertex can become it.
    std::int32_t GetIncludingVertexToSamplesCount(const MixVertex& vertex, std::uint64_t sampleBuffer) const;
    // How many wanted samples that the vertex can become are not yet covered by products lying on
    // devices (boxes never cover). Below 1 means none remain. `exceptDeviceId` -1 for none.
    std::int32_t GetRemainingSamplesCount(const MixVertex& productVertex, std::int32_t exceptDeviceId);
    // Whether one more product like this is wanted: fewer of them lie on devices than samples use them.
    bool CanPickProductFromBox(const BaseProduct& product) const;

    // Mixing.
    BaseDevice* FindSampleContainerDevice(int graphIndex, std::uint64_t sampleBuffer,
                                          std::uint64_t excludeAreaMask) const;
    std::int32_t FindSampleContainerDeviceCount(std::uint32_t characterId, int graphIndex, std::uint64_t sampleBuffer,
                                                std::uint64_t excludeAreaMask) const;
    // False when either is absent; only the first product's graph is consulted.
    bool IsMixBlocked(const BaseProduct* product1, const BaseProduct* product2) const;
    // The first graph index that both lists share; -1 for none.
    static int GetEqualsGraphIndex(const MixRouterList& firstHistories, const MixRouterList& secondHistories);
    // Some partner lying in the area takes the product one step towards a vertex that more samples
    // want than there are products at it already.
    bool HasDeviceForMix(std::uint32_t characterId, const BaseProduct& product, const SampleProduct& sample,
                         std::uint64_t excludeAreaMask) const;
    // Which lying product to pick up to be combined; generators only when no device qualifies.
    // The first accepted candidate stays chosen even without a path.
    BaseDevice* FindProductToMix(std::uint32_t characterId, Coord current, const SampleProduct& sample,
                                 std::uint64_t excludeAreaMask);
    BaseDevice* FindProductToMixInGeneratorDevice(std::uint32_t characterId, Coord current, const SampleProduct& sample,
                                                  std::uint64_t excludeAreaMask);
    // Where to combine the product in hand.
    BaseDevice* FindDeviceForMix(std::uint32_t characterId, Coord current, const BaseProduct& product,
                                 const SampleProduct& sample, std::uint64_t excludeAreaMask);

    // Processing.
    // Which lying product some device of the area can process towards a wanted vertex; generators
    // (by their next product) only when no device qualifies.
    BaseDevice* FindProductForDevice(std::uint32_t characterId, Coord current, const SampleProduct& sample);
    BaseDevice* FindProductInGeneratorDeviceForDevice(std::uint32_t characterId, Coord current,
                                                      const SampleProduct& sample);
    // Whether the candidate replaces the incumbent (which may be absent): always one of the two.
    // With `useNextProduct` the incumbent is a generator and its next product counts.
    BaseDevice* FindGreatestProductDevice(std::uint32_t characterId, Coord current, BaseDevice& productDevice,
                                          const SampleProduct& sample, const GraphRouterHistory& history,
                                          BaseDevice* currentProductDevice, bool useNextProduct,
                                          std::uint64_t excludeAreaMask);
    // The richest lying product that the vertex could still be combined with towards the sample.
    BaseDevice* FindBestPossibleProductToMix(std::uint32_t characterId, const SampleProduct& sample,
                                             const MixVertex& curVertex);
    // Where to put the held product for processing: a free device beats any occupied one.
    BaseDevice* FindDeviceForSetProduct(std::uint32_t characterId, Coord current, const GraphRouterHistory& history,
                                        const SampleProduct& sample, std::uint64_t excludeAreaMask);

    std::vector<CustomerSeatDevice*> CustomerSeats;
    std::vector<BaseDevice*> SlicingDevices;
    std::vector<BaseDevice*> TableDevices;
    // Tables whose cell lies in two or more areas: where products change hands.
    std::vector<BaseDevice*> SharedTables;
    std::vector<BaseDevice*> OwnTables;
    std::vector<BaseDevice*> Devices;
    // The last trash box added; null when the area has none.
    BaseDevice* TrashBox = nullptr;
    std::vector<BaseDevice*> BoxDevices;
    OrderedMap<std::uint64_t, AreasDeviceAggregator*> IntersectingAreas;
    OrderedMap<std::uint64_t, AreasDeviceAggregator*> AdjacentAreas;
    // Devices holding a product of their own, not one inside a ware.
    std::vector<BaseDevice*> ProductDevices;
    // Devices that are no place for wares but hold one.
    std::vector<BaseDevice*> OutOfPlaceWares;
    // Ware places that held a ware when added; not kept current.
    std::vector<BaseDevice*> WareContainers;
    std::vector<BaseDevice*> EmptyWareContainers;
    std::vector<GeneratorDevice*> GeneratorDevices;

private:
    void OnDeviceSetProduct(BaseDevice& device, std::int32_t productId);
    void OnDeviceSetWare(BaseDevice& device, std::int32_t wareId);
    const std::vector<const SampleProduct*>& WantedSamples() const;
    // The device may receive a product for processing: not excluded, no empty ware place, no ware
    // holding a product, and not holding a product that mixes with `held` either way.
    bool IsFreeForProcessing(BaseDevice& device, const MixVertex& held, const GraphRouterHistory& heldHistory,
                             std::uint64_t excludeAreaMask) const;
    // Each process of the device that takes the vertex into one that wanted samples still need.
    template <class Visit>
    void ForEachProcessingOption(BaseDevice& device, const MixVertex* const& vertex, int graphIndex,
                                 std::int32_t exceptDeviceId, Visit visit);

    std::vector<BaseDevice*> wareDevices;
    std::vector<Ref<BaseDevice>> followed;
    // Scratch of GetRemainingSamplesCount: grown, never shrunk.
    std::vector<const SampleProduct*> tempSampleProducts = std::vector<const SampleProduct*>(2);
    DeviceRuntimeDataMap* deviceRuntimeDatas;
    const ISampleProductManager* samples;
    Paths::PathFinderServer* pathFinder;
    const Configs::BotRestrictionsConfigEntity* restrictionsConfig;
};

}  // namespace Zestory::Bots
