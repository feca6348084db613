/*
 * Gathers products in `products`, at most one unmixed product for each slot of interchangeable
 * types, and merges them into the first one when the timer ends. The front entry therefore decides
 * what TrySwap does: a mixed product there is ready to be taken, anything else means that the
 * device is still collecting. The device's ordinary product is only the one put down last, so the
 * list and that product must be changed together.
 */
#include "kitchen/devices/mix_device.h"

#include "kitchen/devices/device_user.h"
#include "kitchen/products/base_product.h"
#include "kitchen/products/product_controller.h"
#include "level/net/net_sync.h"

namespace Zestory::Devices {

// Each call adds one slot, and the number of slots is also the number of components that CanHold
// demands.
void MixDevice::AddMixVariantProducts(std::span<const ProductTypeID> types) {
    mixVariantProducts.emplace_back(types.begin(), types.end());
}

// Replaces the whole list. Null entries are kept, which is why the loops over `products` test each
// one.
void MixDevice::SyncProducts(std::span<BaseProduct* const> sequence) {
    products.clear();
    for (BaseProduct* product : sequence) products.emplace_back(product);
}

// The first slot that knows the type decides. With slots {A, B} and {C}, after A a B is refused
// while C is accepted.
bool MixDevice::AddProduct(BaseProduct& product) {
    const ProductTypeID type = product.GetProductTypeID();
    for (const auto& slot : mixVariantProducts) {
        if (!slot.contains(type)) continue;
        for (const auto& collected : products)
            if (collected && !IsMixedProduct(*collected) && slot.contains(collected->GetProductTypeID())) return false;
        products.emplace_back(product);
        return true;
    }
    return false;
}

// Every slot must use up one component of the dish. With slots {A, B} and {C}, a dish of A and C
// fits; one of A and B has the right size but leaves B over.
bool MixDevice::CanHold(const BaseProduct& product) const {
    const MixVertex* vertex = product.Vertex();
    if (!vertex) return false;
    // A copy, because the matched pieces are erased.
    std::set<ProductTypeID> pieces = vertex->components;
    if (pieces.size() != mixVariantProducts.size()) return false;
    for (const auto& slot : mixVariantProducts) {
        for (auto it = pieces.begin(); it != pieces.end(); ++it) {
            if (!slot.contains(*it)) continue;
            pieces.erase(it);
            break;
        }
    }
    return pieces.empty();
}

bool MixDevice::TrySwap(IDeviceUser& character, std::int64_t) {
    if (IsLockedSwap()) return false;
    BaseProduct* held = character.Product();
    BaseProduct* first = products.empty() ? nullptr : products.front().Get();
    if (first && IsMixedProduct(*first)) {
        if (held) {
            // Done first, so a refusal changes nothing. The new piece goes to the end, and erasing
            // the front then removes only the finished product.
            if (!AddProduct(*held)) return false;
            NetSync::SetProduct(*this, held);
            products.erase(products.begin());
            NetSync::SetProduct(character, first);
            return true;
        }
        NetSync::SetProduct(character, first);
        NetSync::SetProduct(*this, nullptr);
        products.clear();
        return true;
    }
    if (!held) return false;
    const MixRouter* router = held->GetMixRouter();
    const bool isDish = router && router->recipeTypeId != SvConfigCommon::RecipeNone;
    bool taken = false;
    if (isDish) {
        // A finished dish fills all slots at once, so it needs an empty list.
        taken = products.empty() && CanHold(*held);
        if (taken) products.emplace_back(*held);
    } else {
        taken = AddProduct(*held);
    }
    if (!taken) return false;
    NetSync::SetProduct(*this, held);
    NetSync::SetProduct(character, nullptr);
    return true;
}

void MixDevice::FinishTimer() {
    BaseDevice::FinishTimer();
    MixProducts();
}

// All products take their process step before any merge. For A, B, C, A takes in B and then C,
// both are destroyed, and only A stays.
void MixDevice::MixProducts() {
    for (const auto& collected : products) {
        if (!collected) continue;
        const DeviceProcessContainer* process = GetProcess(*collected, SvConfigCommon::WareNone);
        // The router alone moves: no switch event for the views.
        if (process && collected->GetMixRouter()) collected->GetMixRouter()->TrySwitchVertex(*process);
    }
    // Guards front() and also the resize below, which would add an empty entry to an empty list.
    if (products.empty()) return;
    BaseProduct* base = products.front().Get();
    std::vector<BaseProduct*> rest;
    for (std::size_t i = 1; i < products.size(); ++i)
        if (BaseProduct* later = products[i].Get()) rest.push_back(later);
    for (BaseProduct* later : rest)
        if (base && base->TryMixProduct(*later)) level.products.DestroyProduct(later);
    products.resize(1);
}

}  // namespace Zestory::Devices
