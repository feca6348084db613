/*
 * Builds products, registers them as net entities, gives them views and takes all of this back
 * when they go. Every registered product reports its mixes and stage changes here through its
 * events; the handlers carry costs over, replace the view and then tell the ware and device
 * involved. Prices are computed on request from the router's components and the coins gathered on
 * the product. Registration comes before the view and unregistration after it, because views are
 * found by the product's id.
 */
#include "kitchen/products/product_controller.h"

#include <algorithm>
#include <cmath>

#include "base/loop.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/keepers.h"
#include "kitchen/kitchen_presenter.h"
#include "kitchen/mix/mix_controller.h"
#include "kitchen/wares/ware_controller.h"
#include "level/net/net_entity_manager.h"
#include "level/timers/timers_bucket.h"

namespace Zestory {

// The coefficients are copied and the cost table is moved in; the other arguments are kept as
// references and must outlive the controller.
ProductController::ProductController(
    const MixController& mix, NetEntityManager& entities, Timers::TimersBucket& timers, Loop& loop,
    IKitchenPresenter& presenter, WareController& wareController,
    const SvConfigGame::KitchensProductsCosts::CostCoefficientsConfig& costCoefficients,
    CharactersProductsCosts charactersProductsCosts)
    : mix(mix),
      entities(entities),
      timers(timers),
      loop(loop),
      presenter(presenter),
      wareController(wareController),
      costCoefficients(costCoefficients),
      charactersProductsCosts(std::move(charactersProductsCosts)) {}

ProductController::~ProductController() = default;

BaseProduct* ProductController::CreateProduct(ProductTypeID type, std::uint32_t productCost, std::int32_t netId,
                                              const HistoryList* serverHistories) {
    std::unique_ptr<BaseProduct> product = MakeProduct(type);
    if (!product) {
        log.WithField("productTypeId", std::int64_t(type)).Error("no product kind for the product type");
        return nullptr;
    }
    product->Initialize(type, mix, keepSilence, serverHistories);
    // Without a place in any graph it could take part in no rule; the mix controller said why.
    if (!product->GetMixRouter()) return nullptr;
    // Set before registration, view and listeners, so none of them meets the product with a zero
    // cost.
    product->costAdditions = productCost;
    entities.AddEntity(*product, netId);
    // Attached whether or not a view is found: a merged cost must never be lost.
    product->MixEvent.Add(*this, &ProductController::OnMixProducts);
    product->SwitchVertexEvent.Add(*this, &ProductController::OnSwitchVertex);
    Entry& entry = products.emplace_back(Entry{std::move(product)});
    CreateProductView(entry);
    // The pointer is to the heap object, so it stays valid when the vector grows; the Entry
    // reference does not.
    return entry.product.get();
}

BaseProduct* ProductController::CreateProduct(ProductTypeID type, std::int32_t netId,
                                              const SvMessages::SpecificParams& specificParams,
                                              const HistoryList& serverHistories) {
    BaseProduct* product = CreateProduct(type, specificParams.product().costadditions(), netId, &serverHistories);
    // Applied after the view was requested, so an event raised by these values can already reach
    // it.
    if (product) product->SetSpecificParams(specificParams);
    return product;
}

void ProductController::SetProductSpecificParams(BaseProduct& product,
                                                 const SvMessages::SpecificParams& specificParams) {
    product.costAdditions = specificParams.product().costadditions();
    product.SetSpecificParams(specificParams);
}

void ProductController::CreateProductView(Entry& entry) {
    entry.hasView = presenter.CreateProductView(*entry.product);
    if (!entry.hasView) log.WithField("product", entry.product->ToString()).Error("cannot get view for product");
}

// A product whose earlier view request failed gets a fresh attempt here, so it can regain a view
// at its next mix or stage change. There is no old view then, and moveCheckMark plays no part.
// Products not in the list, such as transient additives, are ignored.
void ProductController::ReplaceView(BaseProduct& product, bool moveCheckMark) {
    Entry* entry = Find(product);
    if (!entry) return;
    if (!entry->hasView) {
        CreateProductView(*entry);
        return;
    }
    entry->hasView = presenter.ReplaceProductView(product, moveCheckMark);
    if (!entry->hasView) log.WithField("product", product.ToString()).Error("cannot get view for product");
}

// Null and products no longer in the list are ignored, so a repeated call within the frame does
// nothing.
void ProductController::DestroyProduct(BaseProduct* product) {
    if (!product) return;
    auto found =
        std::find_if(products.begin(), products.end(), [&](const Entry& e) { return e.product.get() == product; });
    if (found == products.end()) return;
    // Timers are keyed by uid, so this must run before RemoveEntity takes the id back.
    timers.Stop(product->Uid());
    if (found->hasView) presenter.DestroyProductView(*product);
    product->MixEvent.RemoveAll(*this);
    product->SwitchVertexEvent.RemoveAll(*this);
    entities.RemoveEntity(*product);
    // Ownership moves to the loop before the entry is erased; erasing first would free the object
    // at once, while others may still read it this frame.
    loop.DestroyLater(std::move(found->product));
    products.erase(found);
}

// Here one absorbs other: additions of 3 and 2 leave 5 on one. The other product is neither
// changed nor destroyed. For a carried product Device() is null, and the device controller is
// called with that null.
void ProductController::OnMixProducts(BaseProduct& one, BaseProduct& other) {
    one.costAdditions += other.costAdditions;
    ReplaceView(one, false);
    if (devices) devices->OnProductUpdated(one.Device(), &one);
}

// The view is replaced first, so the ware and the device are told when the product already has its
// new look. A carried product has no device entity; the cast then gives null and the ware step is
// skipped.
void ProductController::OnSwitchVertex(BaseProduct& product, const DeviceProcessContainer&) {
    ReplaceView(product, true);
    // A ware's view shows its product's buffer.
    if (auto* keeper = dynamic_cast<IWareKeeper*>(product.DeviceEntity()))
        if (BaseWare* ware = keeper->Ware()) wareController.OnProductUpdated(*ware, &product);
    if (devices) devices->OnProductUpdated(product.Device(), &product);
}

std::uint32_t ProductController::GetProductCost(const BaseProduct& product,
                                                std::optional<std::uint32_t> characterId) const {
    if (!characterId) return product.costAdditions;
    const MixRouter* router = product.GetMixRouter();
    if (!router) return product.costAdditions;
    const std::vector<ProductTypeID>& components = router->Components();
    std::uint32_t characterCost = 0;
    for (ProductTypeID type : components) characterCost += GetCharacterProductCost(*characterId, type);
    // The size becomes an int before the subtraction, because an unsigned 0 - 1 would wrap. An
    // empty component list thus gives a factor of 1.
    const double merge = 1 + costCoefficients.k1merge() * double(std::max<int>(int(components.size()) - 1, 0));
    const std::uint32_t sum = characterCost + product.costAdditions;
    return std::uint32_t(std::ceil(merge * double(sum)));
}

// An unknown character or an unlisted product type counts as 0 coins, so a gap in the table lowers
// the price instead of failing.
std::uint32_t ProductController::GetCharacterProductCost(std::uint32_t characterId, ProductTypeID type) const {
    auto costs = charactersProductsCosts.find(characterId);
    if (costs == charactersProductsCosts.end()) return 0;
    auto cost = costs->second.find(type);
    return cost == costs->second.end() ? 0 : cost->second;
}

bool ProductController::TryMixWithAdditiveProduct(std::uint32_t deviceProductCost, BaseProduct& product,
                                                  ProductTypeID additiveType) {
    std::unique_ptr<BaseProduct> additive = MakeProduct(additiveType);
    if (!additive) {
        log.WithField("productTypeId", std::int64_t(additiveType)).Error("no product kind for the product type");
        return false;
    }
    additive->Initialize(additiveType, mix, keepSilence);
    // Must be set before the mix: the target's MixEvent handler reads it from the additive to add
    // it to the target's cost. The additive itself dies when this method returns.
    additive->costAdditions = deviceProductCost;
    return product.TryMixProduct(*additive);
}

void ProductController::Release() {
    for (Entry& entry : products) {
        // The view is found by the product's id, which the entity manager takes back: the view
        // goes first, or it stays held by a pooled device view into the next level.
        if (entry.hasView) presenter.DestroyProductView(*entry.product);
        entry.hasView = false;
        entry.product->Release();
        entities.RemoveEntity(*entry.product);
    }
    // Objects are handed over only after the loop above has released and unregistered every
    // product, so during that loop all entries still hold theirs.
    for (Entry& entry : products) loop.DestroyLater(std::move(entry.product));
    products.clear();
}

ProductController::Entry* ProductController::Find(const BaseProduct& product) {
    auto found =
        std::find_if(products.begin(), products.end(), [&](const Entry& e) { return e.product.get() == &product; });
    return found == products.end() ? nullptr : &*found;
}

}  // namespace Zestory
