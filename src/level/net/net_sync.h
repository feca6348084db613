#pragma once
// The level actions: the one place through which what the kitchen holds changes, offline and
// online alike: putting a product or ware into a keeper, destroying it, making products, mixing,
// moving a product along its mix graph, serving a dish and taking the money from a seat. Every
// such change runs the same rules and the same wallet counting.

#include <cstdint>
#include <span>

#include "base/log.h"
#include "schema/config_namespaces.h"
#include "schema/match_messages.h"

namespace Zestory {

class BaseProduct;
class BaseWare;
class MoneyWare;
class DeviceProcessContainer;
class IProductKeeper;
class IWareKeeper;
class ProductController;
class WareController;
class ILevelPresenter;
class LevelStats;
class Customer;

class NetSync {
public:
    // `stats` takes the wallet counts; null for a level without statistics.
    NetSync(ProductController& products, WareController& wares, ILevelPresenter& presenter, LevelStats* stats);

    // Puts the product (or none) into the keeper, unless it is a device whose product and ware
    // are locked.
    static void SetProduct(IProductKeeper& keeper, BaseProduct* product);
    static void SetWare(IWareKeeper& keeper, BaseWare* ware);
    static bool TryMix(BaseProduct& one, BaseProduct& other);
    static bool TrySwitchVertex(BaseProduct& product, const DeviceProcessContainer& process);

    // Destroys what the keeper holds and leaves it empty.
    void DestroyProduct(IProductKeeper& keeper);
    void DestroyWare(IWareKeeper& keeper);

    // The money a customer leaves on its seat for its order lines: the sum of their costs, the tips
    // of that percent, and as much again as a bonus when the customer is loyal.
    MoneyWare* CreateMoney(IWareKeeper& seat, std::span<const SvMessages::Recipe> orderLines, std::int32_t tipsPercent,
                           bool isLoyal);
    // A cook serves a dish to a seated customer: the dish is priced at the cook's costs and marked
    // on the order; a complete order leaves its money on the seat the customer sat on.
    void GiveRecipe(Customer& customer, const BaseProduct& product, std::uint32_t characterId);
    // A cook takes the money from a seat: it counts in the cook's wallet, its coins fly to the
    // HUD unless the take is a replay, and the money is destroyed.
    void TakeMoney(IWareKeeper& seat, const MoneyWare& money, std::uint32_t characterId, bool isImplicitly);

    // Tips of a percent of a cheque, in single precision and rounded up.
    static std::uint32_t Tips(std::int32_t tipsPercent, std::uint32_t cheque);

private:
    Logger log{"NetSync"};
    ProductController& products;
    WareController& wares;
    ILevelPresenter& presenter;
    LevelStats* stats;
};

}  // namespace Zestory
