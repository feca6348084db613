/*
 * Gives products their progress, their place in the mix graphs and the events that announce
 * changes to either. Initialize must come first, as it creates the router that mixing, switching
 * and the process queries work on; without a router those answer false. A mix or switch changes
 * the router first and raises its event afterwards, so listeners see the new vertex. Derived
 * products extend TrySwitchVertex by calling the base version and adjusting progress only if it
 * succeeded. MakeProduct picks the class for a product type.
 */
#include "kitchen/products/base_product.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/format.h"
#include "kitchen/devices/device_process_container.h"
#include "kitchen/mix/mix_controller.h"

namespace Zestory {

namespace {

// The tolerance is a millionth of the larger value. The tiny floor is needed for zero: without it,
// 0 against 0 would test 0 < 0 and count as a change.
bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

}  // namespace

// Stores the addresses of mixController and silence, so both must outlive the product's use of
// them. The flag is read afresh in SetProgress, so later changes by its owner take effect. Server
// histories replace the entry vertices before PostInitialize runs.
void BaseProduct::Initialize(ProductTypeID type, const MixController& mixController, const bool& silence,
                             const HistoryList* serverHistories) {
    productTypeId = type;
    progress = 0;
    mix = &mixController;
    keepSilence = &silence;
    mixRouter = mixController.TryCreateRouter(type);
    if (mixRouter && serverHistories) mixRouter->UpdateHistories(*serverHistories);
    PostInitialize();
}

void BaseProduct::SetProgress(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    const float previous = progress;
    progress = value;
    // Silence and an unchanged value hold back only the event; the value is already stored.
    // Setting 1.5 stores 1, and setting 1 again raises nothing.
    if (!(keepSilence && *keepSilence) && !Approximately(previous, value)) ProgressEvent.Raise(progressType, value);
}

void BaseProduct::SetOverProgress(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    overCookProgress = value;
    // Shares ProgressEvent with SetProgress, so the type sent along is all that tells a listener
    // which progress it got. Unlike there, each call raises it.
    ProgressEvent.Raise(progressType, value);
}

void BaseProduct::SetProgressType(ProgressType type) {
    progressType = type;
    ProgressTypeChangedEvent.Raise(type);
}

void BaseProduct::SetProgressScale(float scale) {
    progressScale = scale;
    ProgressScaleEvent.Raise(progressType, scale);
}

void BaseProduct::SetVisible(bool value) {
    visible = value;
    VisibleEvent.Raise(value);
}

// Only this product moves; the other keeps its router and vertex, and what becomes of it is left
// to the caller.
bool BaseProduct::TryMixProduct(BaseProduct& other) {
    if (!mixRouter || !other.mixRouter || !mixRouter->TryMerge(*other.mixRouter)) return false;
    MixEvent.Raise(*this, other);
    return true;
}

bool BaseProduct::TrySwitchVertex(const DeviceProcessContainer& process) {
    if (!mixRouter || !mixRouter->TrySwitchVertex(process)) return false;
    SwitchVertexEvent.Raise(*this, process);
    return true;
}

template <class Test>
bool BaseProduct::AnyCandidate(Test test) const {
    if (!mixRouter) return false;
    for (const auto& graph : mixRouter->Routers()) {
        const auto g = std::size_t(graph->graph->GraphIndex());
        for (const auto& h : graph->histories)
            if (test(g, h.currentVertex->buffer)) return true;
    }
    return false;
}

// Needs an exact match, so extra pieces rule a product out. With input 0b001, added 0b010 and over
// 0b101, it accepts 0b001, 0b011 and 0b111 but not 0b1001.
bool BaseProduct::IsSwappable(const DeviceProcessContainer& process) const {
    return AnyCandidate([&](std::size_t g, std::uint64_t v) {
        const std::uint64_t input = process.inputBuffers[g];
        const std::uint64_t added = process.addedBuffers[g];
        if (input == 0) return false;
        if (added != 0 && (v == (process.overBuffers[g] | added) || v == (input | added))) return true;
        return v == input;
    });
}

bool BaseProduct::IsProcessEnd(const DeviceProcessContainer& process) const {
    return AnyCandidate([&](std::size_t g, std::uint64_t v) {
        const std::uint64_t added = process.addedBuffers[g];
        // Other pieces may be present: 0b011 has ended a process that adds 0b010. Without the zero
        // test, a process adding nothing in this graph would count as ended for any vertex.
        return added != 0 && (v | added) == v;
    });
}

// Every bit of the over result: a raw or cooked product never counts as burnt.
bool BaseProduct::IsProcessOver(const DeviceProcessContainer& process) const {
    return AnyCandidate([&](std::size_t g, std::uint64_t v) {
        const std::uint64_t over = process.overBuffers[g];
        // With over 0b110, vertex 0b011 shares only 0b010 and fails. A zero over buffer would
        // match everything, hence the first test.
        return over != 0 && (v & over) == over;
    });
}

bool BaseProduct::HasOvercooked() const {
    const MixVertex* vertex = Vertex();
    return vertex && mix->ContainsAnyOverBuffer(vertex->buffer, vertex->graph->GraphIndex());
}

// Stricter than MixVertex::isSimple: one product with two successive stages has two pieces and is
// not simple here.
bool BaseProduct::IsSimple() const {
    const MixVertex* vertex = Vertex();
    return vertex && vertex->products.size() == 1;
}

RecipeTypeID BaseProduct::GetRecipe() const { return mixRouter ? mixRouter->recipeTypeId : SvConfigCommon::RecipeNone; }

// Drops the listeners but leaves router and progress alone. Overrides call this and then clear the
// events they add.
void BaseProduct::Release() {
    MixEvent.Clear();
    SwitchVertexEvent.Clear();
    VisibleEvent.Clear();
    ProgressEvent.Clear();
    ProgressTypeChangedEvent.Clear();
    ProgressScaleEvent.Clear();
}

std::string BaseProduct::ToString() const {
    std::string chain;
    // Prints the last candidate of the last graph, whereas the router's own text shows the first,
    // so the two can differ.
    if (mixRouter && !mixRouter->Routers().empty() && !mixRouter->Routers().back()->histories.empty()) {
        for (const auto& piece : mixRouter->Routers().back()->histories.back().currentVertex->products)
            chain += Format("({0} {1})->", ProductName(piece.productTypeId), StageName(piece.stageTypeId));
        chain += " | ";
    }
    return Format("prod: {0}, uid: {1}", chain, Uid());
}

bool BaseSlicingProduct::TrySwitchVertex(const DeviceProcessContainer& process) {
    if (!BaseProduct::TrySwitchVertex(process)) return false;
    // SwitchVertexEvent has already gone out by now, so its listeners still see the earlier
    // progress.
    SetProgress(1);
    return true;
}

void BaseSlicingProduct::SetSpecificParams(const SvMessages::SpecificParams& params) {
    if (params.has_product()) tapsCount = params.product().taps();
}

void BaseSlicingProduct::Release() {
    BaseProduct::Release();
    SlicingProcessCharacterChangedEvent.Clear();
}

bool FilledProduct::TrySwitchVertex(const DeviceProcessContainer& process) {
    if (!BaseProduct::TrySwitchVertex(process)) return false;
    SetProgress(1);
    return true;
}

bool CookedProduct::TrySwitchVertex(const DeviceProcessContainer& process) {
    if (!BaseProduct::TrySwitchVertex(process)) return false;
    if (IsProcessEnd(process)) {
        // Progress goes before the type, so its event carries the old type rather than TimerOver.
        SetProgress(1);
        SetProgressType(ProgressType::TimerOver);
    } else if (IsProcessOver(process)) {
        SetOverProgress(1);
    }
    // Applies whichever branch ran, or neither. After the end branch it raises no second event,
    // because progress is already 1.
    if (completesEveryStep) SetProgress(1);
    return true;
}

std::string CookedProduct::ToString() const {
    return BaseProduct::ToString() + Format("_ProgressOver_{0}", OverCookProgress());
}

void IceCreamBowlProduct::SetSpecificParams(const SvMessages::SpecificParams& params) {
    if (params.has_product()) count = params.product().count();
}

// Raises the event even when the count is unchanged.
void IceCreamDirtyBowlProduct::SetCount(std::uint32_t value) {
    count = value;
    ProductCountEvent.Raise(value);
}

void IceCreamDirtyBowlProduct::SetSpecificParams(const SvMessages::SpecificParams& params) {
    if (params.has_product()) SetCount(params.product().count());
}

void IceCreamDirtyBowlProduct::Release() {
    BaseProduct::Release();
    ProductCountEvent.Clear();
}

// The caller owns the result and must still call Initialize on it. A type without a case here
// gives null, so a new product type needs an entry.
std::unique_ptr<BaseProduct> MakeProduct(ProductTypeID type) {
    using namespace SvConfigCommon;
    switch (type) {
        case Tomato:
        case Salad:
        case Cheese: return std::make_unique<BaseSlicingProduct>();
        case Cola:
        case Juice:
        case Creamsoda: return std::make_unique<FilledProduct>();
        case Meat: return std::make_unique<CookedProduct>(true);
        case Sausage: return std::make_unique<CookedProduct>(false);
        case IceCreamBowl: return std::make_unique<IceCreamBowlProduct>();
        case IceCreamDirtyBowl: return std::make_unique<IceCreamDirtyBowlProduct>();
        case Bread:
        case BreadHotdog:
        case Ketchup:
        case Mustard:
        case Chips:
        case Chocolate:
        case Lollypop:
        case VanillaIceCream:
        case BlueberryIceCream:
        case PistachioIceCream:
        case WaferCone:
        case Milk:
        case ChocolateTopping:
        case CaramelTopping:
        case IceCreamCocktail: return std::make_unique<BaseProduct>();
        default: return nullptr;
    }
}

}  // namespace Zestory
