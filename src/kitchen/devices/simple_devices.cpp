/*
 * Implements devices that hand over, stack or destroy what a cook brings, without running a timer.
 * A box keeps one hidden product in its slot and refills the slot each time that product leaves,
 * so a swap or mix hands out the current product first and creates its successor afterwards. The
 * table adds only the stacking of dirty bowls to the base swap. The trash box empties or destroys
 * what is held, counts thrown food in the level's stats, and may give an ice cream bowl back to a
 * bowl box.
 */
#include "kitchen/devices/simple_devices.h"

#include "actors/characters/character_controller.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/device_user.h"
#include "kitchen/products/base_product.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/base_ware.h"
#include "level/grid/cell.h"
#include "level/net/net_sync.h"
#include "level/stats/level_stats.h"

namespace Zestory {

namespace {

// A null ware is not a frying ware: the cast of null gives null and Product() is not reached.
bool IsEmptyFryingWare(const BaseWare* ware) { return dynamic_cast<const FryingWare*>(ware) && !ware->Product(); }

// A meat or a sausage that is part of a combination: it does not go into a pan.
bool IsCombinedCookedProduct(const BaseProduct* product) {
    return dynamic_cast<const CookedProduct*>(product) && !product->IsSimple();
}

}  // namespace

void BoxDevice::PostInitialize(const SvConfigGame::DeviceConfig&, Cell&) {
    // The box reads its ingredient and price from its timer process, though it runs no timer.
    // Without one, productId stays ProductNone and TrySwap refuses; with several, the first is
    // used and the rest are only logged.
    const auto* timed = Processes(SvConfigCommon::TimerProcess);
    if (!timed || timed->empty()) {
        log.Error("Not found time processes!");
        return;
    }
    if (timed->size() > 1) log.Error("timerProcesses > 1!");
    const DeviceProcessContainer& process = timed->front();
    productId = process.AddedProduct().productid();
    ProductCost = process.productCostAddition.Value();
}

void BoxDevice::SetProduct(BaseProduct* value) {
    BaseDevice::SetProduct(value);
    if (value) value->SetVisible(false);
}

BaseProduct* BoxDevice::CreateProduct() {
    // SetProduct is virtual, so the new product passes through the box's override and is hidden at
    // once.
    SetProduct(level.products.CreateProduct(productId, ProductCost, NoUid));
    return Product();
}

bool BoxDevice::TrySwap(IDeviceUser& character, std::int64_t) {
    if (IsLockedSwap()) return false;
    BaseProduct* own = Product();
    if (!own) log.Error("Product is null");
    // A box without its process hands out nothing.
    if (productId == SvConfigCommon::ProductNone) return false;
    if (IsHandsFree(character)) {
        // The product must leave before CreateProduct runs, because that call overwrites the box's
        // slot.
        NetSync::SetProduct(character, own);
        CreateProduct();
        return true;
    }
    if (BaseWare* held = character.Ware(); IsEmptyFryingWare(held)) {
        // Each pan takes one raw ingredient: a dripping pan takes meat, a grill grid takes
        // sausage. Any other pairing counts as WrongPan and falls through to the product check.
        const bool fits = (held->Type() == SvConfigCommon::DrippingPan && productId == SvConfigCommon::Meat) ||
                          (held->Type() == SvConfigCommon::GrillGrid && productId == SvConfigCommon::Sausage);
        if (fits) {
            if (!own) return false;
            NetSync::SetProduct(*held, own);
            CreateProduct();
            return true;
        }
        if (level.stats) level.stats->AddWalletValue(character.Id(), CharacterWalletField::WrongPan, 1);
    }
    BaseProduct* inHands = character.Product();
    if (!inHands || !own) return false;
    // Equal mix routers mean the cook holds the same thing the box gives out. The held one is then
    // destroyed and the box keeps its own, so nothing is created.
    const MixRouter* mine = own->GetMixRouter();
    const MixRouter* theirs = inHands->GetMixRouter();
    // The cook puts the ingredient back.
    if (mine && theirs && mine->IsEquals(*theirs)) {
        character.DestroyProduct();
        return true;
    }
    return false;
}

bool BoxDevice::TryMix(IDeviceUser& character, std::int64_t) {
    if (IsLockedMix()) return false;
    BaseProduct* own = Product();
    if (BaseProduct* inHands = character.Product(); inHands && own) {
        // The box's product is the one that absorbs the other. The cook's old product is destroyed
        // to free the hands, the merged one is handed over, and the box is refilled.
        if (NetSync::TryMix(*own, *inHands)) {
            level.net.DestroyProduct(character);
            NetSync::SetProduct(character, own);
            CreateProduct();
            return true;
        }
        // A failed mix does not end the call; the ware checks below still run.
        CountWrongMix(character);
    }
    if (!own) return false;
    const BaseWare* held = character.Ware();
    if (!held || !held->Product()) return false;
    // Nothing is mixed on this path. It only records that the cook brought a ware holding a
    // combined meat or sausage, and the result is false either way.
    if (IsCombinedCookedProduct(held->Product())) {
        if (level.stats) level.stats->AddWalletValue(character.Id(), CharacterWalletField::WrongPan, 1);
    }
    return false;
}

bool TableDevice::TrySwap(IDeviceUser& character, std::int64_t time) {
    auto* carried = dynamic_cast<IceCreamDirtyBowlProduct*>(character.Product());
    auto* stacked = dynamic_cast<IceCreamDirtyBowlProduct*>(Product());
    // Only two stacks of dirty bowls are merged here; every other case, an empty table or empty
    // hands included, is left to the base swap.
    if (!carried || !stacked) return BaseDevice::TrySwap(character, time);
    // The count is read before the table's stack is destroyed. Carrying 2 bowls to a table with 3
    // leaves 5 in the cook's hands and the table empty.
    const std::uint32_t taken = stacked->Count();
    level.net.DestroyProduct(*this);
    carried->SetCount(carried->Count() + taken);
    return true;
}

bool TrashBoxDevice::SwapWare(IDeviceUser& character) {
    BaseWare* held = character.Ware();
    if (!held) return false;
    const bool isPan = held->Type() == SvConfigCommon::DrippingPan || held->Type() == SvConfigCommon::GrillGrid;
    // An empty pan has nothing to throw away, so the action is refused. An empty ware of another
    // type is destroyed, without counting as thrown food.
    if (isPan && !held->Product()) return false;
    if (held->Product()) {
        character.DestroyProduct();
        if (level.stats) level.stats->AddWalletValue(character.Id(), CharacterWalletField::FoodThrown, 1);
    }
    // A pan stays in the cook's hands, emptied.
    if (!isPan) character.DestroyWare();
    return true;
}

bool TrashBoxDevice::SwapProduct(IDeviceUser& character) {
    BaseProduct* held = character.Product();
    if (IsLockedMix() || !held) return false;
    // The bowl check and the event both read the product, so they must come before DestroyProduct.
    TryReturnIceCreamBowlToBox(*held, character);
    DestroyProductEvent.Raise(*held, character);
    character.DestroyProduct();
    if (level.stats) level.stats->AddWalletValue(character.Id(), CharacterWalletField::FoodThrown, 1);
    return true;
}

void TrashBoxDevice::TryReturnIceCreamBowlToBox(const BaseProduct& product, const IDeviceUser& character) {
    // Only a product whose vertex contains the ice cream bowl component gives a bowl back.
    const MixVertex* vertex = product.Vertex();
    if (!vertex || !vertex->HasComponent(SvConfigCommon::IceCreamBowl) || !level.devices) return;
    for (BaseDevice* device : *level.devices) {
        auto* box = dynamic_cast<BowlBoxDevice*>(device);
        if (!box || !box->GetCell()) continue;
        // Boxes the cook cannot reach are skipped; without a character controller every box on a
        // cell counts as reachable.
        if (level.characters && !level.characters->IsCellAvailable(character.Id(), *box->GetCell())) continue;
        // The search ends at the first box that accepts, so a full or refusing box passes the bowl
        // on to the next one.
        if (box->TryRespawnIceCreamBowl()) return;
    }
}

}  // namespace Zestory
