#pragma once
// The level's product factory: the one place where products are made and destroyed, where the
// price of a served dish is computed, and the glue that gives a product a new view whenever it
// reaches another place in the mix graphs. It owns every product it made; a destroyed product
// stays readable until the end of the frame (a seat still reads the dish it was served).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "config/game_config/config_kitchens_products_costs.pb.h"
#include "kitchen/products/base_product.h"

namespace Zestory {

class IDeviceController;
class IKitchenPresenter;
class Loop;
class NetEntityManager;
class WareController;
namespace Timers {
class TimersBucket;
}

// What one character's ingredients are worth in a level, by product type; by character id.
using ProductCosts = std::map<ProductTypeID, std::uint32_t>;
using CharactersProductsCosts = std::map<std::uint32_t, ProductCosts>;

class ProductController : public Trackable {
public:
    ProductController(const MixController& mix, NetEntityManager& entities, Timers::TimersBucket& timers, Loop& loop,
                      IKitchenPresenter& presenter, WareController& wareController,
                      const SvConfigGame::KitchensProductsCosts::CostCoefficientsConfig& costCoefficients,
                      CharactersProductsCosts charactersProductsCosts);
    ~ProductController() override;
    ProductController(const ProductController&) = delete;

    // A new product starting with `productCost` coins (a device's ProductCost), registered under
    // `netId` (−1: a new uid), at the server's vertices when `serverHistories` is given. A type
    // that no product kind plays or that the products graph lacks is logged and makes nothing.
    BaseProduct* CreateProduct(ProductTypeID type, std::uint32_t productCost, std::int32_t netId,
                               const HistoryList* serverHistories = nullptr);
    // A product from a match message: its cost and kind values from the product parameters
    // (absent ones read as zeros).
    BaseProduct* CreateProduct(ProductTypeID type, std::int32_t netId, const SvMessages::SpecificParams& specificParams,
                               const HistoryList& serverHistories);
    void SetProductSpecificParams(BaseProduct& product, const SvMessages::SpecificParams& specificParams);
    // Stops its timer, gives back its view and unregisters it; it is freed at the frame's end.
    void DestroyProduct(BaseProduct* product);

    // What a customer pays for the product served by that character: the components of the
    // recipe it is, at the character's costs, plus its additions, grown by K1Merge for every
    // component beyond the first and rounded up. Without a character, the additions alone.
    std::uint32_t GetProductCost(const BaseProduct& product, std::optional<std::uint32_t> characterId) const;

    // Mixes a transient product of the additive type (starting with the device's product cost)
    // into `product`; the transient one is never registered and has no view.
    bool TryMixWithAdditiveProduct(std::uint32_t deviceProductCost, BaseProduct& product, ProductTypeID additiveType);
    void AddProductCostAddition(BaseProduct& product, std::uint32_t additionalCost) {
        product.costAdditions += additionalCost;
    }

    // At the level's end: every product released and unregistered, its view given back.
    void Release();

    // Set while a server state is applied: progress jumps then raise no progress events.
    bool keepSilence = false;
    // Told when a product that lies on a device mixed or changed stage; set once the level's
    // devices exist.
    IDeviceController* devices = nullptr;

private:
    struct Entry {
        std::unique_ptr<BaseProduct> product;
        bool hasView = false;
    };

    Entry* Find(const BaseProduct& product);
    void CreateProductView(Entry& entry);
    void OnMixProducts(BaseProduct& one, BaseProduct& other);
    void OnSwitchVertex(BaseProduct& product, const DeviceProcessContainer& process);
    void ReplaceView(BaseProduct& product, bool moveCheckMark);
    std::uint32_t GetCharacterProductCost(std::uint32_t characterId, ProductTypeID type) const;

    Logger log{"ProductController"};
    const MixController& mix;
    NetEntityManager& entities;
    Timers::TimersBucket& timers;
    Loop& loop;
    IKitchenPresenter& presenter;
    WareController& wareController;
    SvConfigGame::KitchensProductsCosts::CostCoefficientsConfig costCoefficients;
    CharactersProductsCosts charactersProductsCosts;
    // In order of creation.
    std::vector<Entry> products;
};

}  // namespace Zestory
