/*
 * Turns a cook's use of the seat into one of two actions, chosen by whether a customer sits there:
 * judging the offered dish, or collecting the money left behind. SetCustomer fills
 * recipeComponents from the order, Serve removes what a right dish covered, and CountCoincidences
 * measures a wrong dish against the rest. Completing an order on a lockable seat can start a timer
 * whose existence is the lock; CanInterrupt enforces it, and taking the money ends it early.
 */
#include "kitchen/devices/customer_seat_device.h"

#include <algorithm>

#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/device_user.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "level/net/net_sync.h"
#include "level/stats/level_stats.h"
#include "level/timers/timers_bucket.h"

namespace Zestory {

using Timers::TimerType;

namespace {
const SvConfigGame::Recipe* FindRecipe(const SvConfigGame::ConfigRecipes& recipes, SvConfigCommon::RecipeTypeID type) {
    for (const SvConfigGame::Recipe& recipe : recipes.recipes())
        if (recipe.recipetypeid() == type) return &recipe;
    return nullptr;
}
}  // namespace

std::unique_ptr<Devices::BaseDeviceState> CustomerSeatDevice::MakeState() const {
    return std::make_unique<Devices::CustomerSeatDeviceState>();
}

void CustomerSeatDevice::SetCustomer(Customer* value) {
    // The ingredients are rebuilt only when the customer changes, so assigning the same one again
    // does not bring back what Serve has already removed. The event is raised on either path.
    if (value != customer.Get()) {
        recipeComponents.clear();
        if (value)
            for (const SvMessages::Recipe& line : value->RecipeStates())
                if (const SvConfigGame::Recipe* recipe = FindRecipe(level.mix.RecipesConfig(), line.typeid_()))
                    for (const SvConfigGame::ProductStages& component : recipe->components())
                        recipeComponents.insert(component.producttypeid());
        if (!value) {
            customer.Reset();
            CustomerSettedEvent.Raise(*this, nullptr);
            return;
        }
    }
    customer = Ref<Customer>(value);
    if (value && makeCustomersLoyal) value->SetLoyal(true);
    CustomerSettedEvent.Raise(*this, value);
}

const std::vector<SvMessages::Recipe>* CustomerSeatDevice::GetCustomerRecipes() const {
    const Customer* seated = GetCustomer();
    return seated ? &seated->RecipeStates() : nullptr;
}

bool CustomerSeatDevice::CanInterrupt(std::uint32_t characterId) {
    if (!BaseDevice::CanInterrupt(characterId)) return false;
    // The cook's id matters only while the timer exists, so an old LockedByCharacterId has no
    // effect afterwards. Reserved for cook 7, the seat refuses cook 8 until the timer is gone.
    return !(IsLockable() && IsMoneyLocked()) || characterId == LockedByCharacterId;
}

void CustomerSeatDevice::Serve(Customer& seated, BaseProduct& offered, IDeviceUser& character, std::int64_t time) {
    // Counted before the dish is given, while its own line is still open: exactly 1 open line
    // means that this dish completes the order. With two open lines the count is 2 and the flag is
    // false.
    seated.IsReadyToMoveOut = std::count_if(seated.RecipeStates().begin(), seated.RecipeStates().end(),
                                            [](const SvMessages::Recipe& line) { return !line.isdone(); }) == 1;
    level.net.GiveRecipe(seated, offered, character.Id());
    // The product is destroyed here and still read below: it is freed at the frame's end.
    character.DestroyProduct();
    character.DestroyWare();
    if (seated.IsAllRecipesDone()) {
        OrderGiverId = character.Id();
        // A lock time of 0 leaves the money open to whoever comes first.
        if (IsLockable() && MoneyLockTime > 0) {
            LockedByCharacterId = character.Id();
            level.timers.Add(Uid(), TimerType::CustomerSeatLocked, time, time + MoneyLockTime, 0);
        }
    }
    if (const MixVertex* vertex = offered.Vertex())
        for (const auto& piece : vertex->products) recipeComponents.erase(piece.productTypeId);
}

int CustomerSeatDevice::CountCoincidences(const BaseProduct& product, int limit) const {
    const MixVertex* vertex = product.Vertex();
    if (!vertex) return 0;
    int count = 0;
    // Stops at the limit, since the caller only needs to know whether the maximum is exceeded.
    // With a limit of 2, a dish of A, B and C against an order waiting for A and B returns 2
    // without looking at C, which is a wrong product; sharing A alone returns 1, a wrong order.
    for (const ProductTypeID ingredient : vertex->components) {
        if (!recipeComponents.contains(ingredient)) continue;
        if (++count >= limit) break;
    }
    return count;
}

bool CustomerSeatDevice::TrySwap(IDeviceUser& character, bool isImplicitly, std::int64_t time) {
    if (!CanInterrupt(character.Id()) || IsLockedSwap()) return false;
    if (Customer* seated = GetCustomer()) {
        BaseProduct* offered = character.Product();
        // A product in the hands goes first; the one in a ware is offered only when the hands hold
        // none.
        if (!offered && character.Ware()) offered = character.Ware()->Product();
        if (!offered) return false;
        if (seated->IsWaitingOrder() && seated->CheckRecipe(offered->GetRecipe(), character.Id())) {
            Serve(*seated, *offered, character, time);
            return true;
        }
        const int shared = CountCoincidences(*offered, MaxProductCoincidencesCount + 1);
        if (shared > MaxProductCoincidencesCount) {
            if (level.stats) level.stats->AddWalletValue(character.Id(), CharacterWalletField::WrongProduct, 1);
        } else {
            if (level.stats) level.stats->AddWalletValue(character.Id(), CharacterWalletField::WrongOrder, 1);
        }
        return false;
    }
    if (!TryTakeMoney(character.Id(), isImplicitly)) return false;
    if (level.customers) level.customers->TrySpawnNextCustomer();
    // The lock must not outlive the money, or it would keep other cooks from serving the next
    // customer here.
    if (IsLockable()) level.timers.Stop(Uid(), TimerType::CustomerSeatLocked);
    return true;
}

bool CustomerSeatDevice::TryTakeMoney(std::uint32_t characterId, bool isImplicitly) {
    auto* money = dynamic_cast<MoneyWare*>(Ware());
    if (!money) return false;
    level.net.TakeMoney(*this, *money, characterId, isImplicitly);
    return true;
}

void CustomerSeatDevice::MakeIncomingCustomersLoyal(bool flag) {
    makeCustomersLoyal = flag;
    // Covers the customer already seated. Clearing the flag affects later customers only.
    if (flag && GetCustomer()) GetCustomer()->SetLoyal(true);
}

void CustomerSeatDevice::ReturnDirtyBowls(std::uint32_t count) {
    // Added, not assigned, because several returns can fall between two updates of the table: 1
    // and 2 make 3. Without a linked table the bowls are dropped.
    if (Devices::DirtyBowlTableDevice* table = LinkedDirtyBowlTableDevice.Get()) table->NewDirtyBowlsCount += count;
}

void CustomerSeatDevice::SetSpecificParams(const SvMessages::DeviceSpecificParams& params) {
    if (IsLockable()) LockedByCharacterId = params.customerseatlockable().lockedbycharacterid();
}

namespace Devices {

bool CustomerSeatDeviceState::Equals(const BaseDeviceState& other) const {
    const auto* same = dynamic_cast<const CustomerSeatDeviceState*>(&other);
    return same && BaseDeviceState::Equals(other) && isMoneyLocked == same->isMoneyLocked;
}

void CustomerSeatDeviceState::Update(const BaseDevice& device) {
    BaseDeviceState::Update(device);
    const auto* seat = dynamic_cast<const CustomerSeatDevice*>(&device);
    isMoneyLocked = seat && seat->IsMoneyLocked();
}

}  // namespace Devices
}  // namespace Zestory
