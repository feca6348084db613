/*
 * Changes what keepers hold and counts the results in the cooks' wallets. A served dish runs
 * through GiveRecipe, which on a complete order puts money on the seat through CreateMoney;
 * TakeMoney later credits that money to a cook and destroys it. The wallet counts are skipped when
 * there are no statistics, while the kitchen changes happen all the same.
 */
#include "level/net/net_sync.h"

#include <cmath>

#include "actors/customers/customer.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/keepers.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/ware_controller.h"
#include "level/level_presenter.h"
#include "level/stats/level_stats.h"

namespace Zestory {

namespace {

// Only devices lock; cooks and wares take what they are given.
template <class Keeper>
bool IsLockedDevice(const Keeper& keeper) {
    const auto* device = dynamic_cast<const BaseDevice*>(&keeper);
    return device && device->IsLockedProductAndWare();
}

}  // namespace

NetSync::NetSync(ProductController& products, WareController& wares, ILevelPresenter& presenter, LevelStats* stats)
    : products(products), wares(wares), presenter(presenter), stats(stats) {}

void NetSync::SetProduct(IProductKeeper& keeper, BaseProduct* product) {
    if (IsLockedDevice(keeper)) return;
    keeper.SetProduct(product);
}

void NetSync::SetWare(IWareKeeper& keeper, BaseWare* ware) {
    if (IsLockedDevice(keeper)) return;
    keeper.SetWare(ware);
}

bool NetSync::TryMix(BaseProduct& one, BaseProduct& other) { return one.TryMixProduct(other); }

bool NetSync::TrySwitchVertex(BaseProduct& product, const DeviceProcessContainer& process) {
    return product.TrySwitchVertex(process);
}

void NetSync::DestroyProduct(IProductKeeper& keeper) {
    // Destroyed through the keeper's pointer first, then the pointer is cleared. The keeper is set
    // directly, without the lock check of NetSync::SetProduct.
    products.DestroyProduct(keeper.Product());
    keeper.SetProduct(nullptr);
}

void NetSync::DestroyWare(IWareKeeper& keeper) {
    wares.DestroyWare(keeper.Ware());
    keeper.SetWare(nullptr);
}

void NetSync::GiveRecipe(Customer& customer, const BaseProduct& product, std::uint32_t characterId) {
    // The seat first: a complete order takes the customer off it.
    CustomerSeatDevice* seat = customer.Seat();
    customer.GiveRecipe(product.GetRecipe(), products.GetProductCost(product, characterId));
    if (stats) stats->AddWalletValue(characterId, CharacterWalletField::SoldRecipes, 1);
    // An unfinished order ends here with just the dish counted.
    if (!customer.IsAllRecipesDone() || !seat) return;
    const MoneyWare* money = CreateMoney(*seat, customer.RecipeStates(), customer.GetTipsPercent(), customer.IsLoyal);
    if (!stats) return;
    // A happy customer is one who left tips; the served customer below counts with or without
    // them.
    if (money && money->tips > 0) stats->AddWalletValue(characterId, CharacterWalletField::HappyCustomers, 1);
    stats->AddWalletValue(characterId, CharacterWalletField::ServedCustomers, 1);
}

std::uint32_t NetSync::Tips(std::int32_t tipsPercent, std::uint32_t cheque) {
    // 15 percent of 50 is 7.5 and gives 8. The float arithmetic decides the result near whole
    // numbers, so another precision or order of factors could change it by one.
    return std::uint32_t(std::ceil(float(tipsPercent) * 0.01f * float(cheque)));
}

MoneyWare* NetSync::CreateMoney(IWareKeeper& seat, std::span<const SvMessages::Recipe> orderLines,
                                std::int32_t tipsPercent, bool isLoyal) {
    auto* money = dynamic_cast<MoneyWare*>(wares.CreateWare(SvConfigCommon::Money, &seat));
    if (!money) return nullptr;  // logged by the ware controller
    for (const SvMessages::Recipe& line : orderLines) money->cheque += line.cost();
    // Needs the finished sum. Lines of 30 and 20 at 15 percent give a cheque of 50, tips of 8 and,
    // for a loyal customer, a bonus of 50.
    money->tips = Tips(tipsPercent, money->cheque);
    money->bonus = isLoyal ? money->cheque : 0;
    money->UpdateState();
    seat.SetWare(money);
    return money;
}

void NetSync::TakeMoney(IWareKeeper& seat, const MoneyWare& money, std::uint32_t characterId, bool isImplicitly) {
    const std::uint32_t total = money.tips + money.cheque + money.bonus;
    // Counted before the check: the seat calls this only when it holds the money.
    if (stats) {
        // The cheque counter takes the whole total, 108 in the example of CreateMoney, and the
        // tips are counted once more on their own.
        stats->AddWalletValue(characterId, CharacterWalletField::Cheque, total);
        stats->AddWalletValue(characterId, CharacterWalletField::Tips, money.tips);
    }
    if (!seat.Ware()) {
        log.Error("MONEY_NOT_EXIST");
        return;
    }
    // Must come before DestroyWare, since it reads the uid of the money.
    if (!isImplicitly) presenter.CollectCoins(characterId, seat.Ware()->Uid(), total);
    DestroyWare(seat);
}

}  // namespace Zestory
