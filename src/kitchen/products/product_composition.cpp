/*
 * Copies configured product stages into plain lists of pieces, compares such a list with
 * configuration entries, and gives single states a hash and a text form. Nothing keeps a pointer
 * into the message, so a composition may outlive it. The comparison ignores the order of pieces
 * and stages, while a state's hash depends on it.
 */
#include "kitchen/products/product_composition.h"

#include <algorithm>

#include "base/format.h"
#include "kitchen/mix/bit_masks.h"
#include "kitchen/mix/mix_graph.h"

namespace Zestory {

ProductComposition::ProductComposition(const google::protobuf::RepeatedPtrField<SvConfigGame::ProductStages>& list) {
    for (const auto& entry : list) {
        ProductTypeContainer& container = products.emplace_back();
        container.productTypeId = entry.producttypeid();
        for (int stage : entry.stages()) container.stageTypeIds.push_back(SvConfigCommon::StageTypeID(stage));
    }
}

bool ProductComposition::IsSame(const google::protobuf::RepeatedPtrField<SvConfigGame::ProductStages>& list) const {
    // The search below runs only from containers to entries, so an extra entry would go unnoticed
    // without this check. Two empty lists are the same.
    if (products.size() != std::size_t(list.size())) return false;
    return std::all_of(products.begin(), products.end(), [&](const ProductTypeContainer& container) {
        return std::any_of(list.begin(), list.end(), [&](const SvConfigGame::ProductStages& entry) {
            if (entry.producttypeid() != container.productTypeId) return false;
            if (std::size_t(entry.stages_size()) != container.stageTypeIds.size()) return false;
            return std::all_of(container.stageTypeIds.begin(), container.stageTypeIds.end(), [&](auto stage) {
                return std::find(entry.stages().begin(), entry.stages().end(), int(stage)) != entry.stages().end();
            });
        });
    });
}

std::string ProductComposition::ToString() const {
    std::string text;
    for (const auto& container : products) {
        std::string stages;
        for (auto stage : container.stageTypeIds) stages = Format("{0} {1}", stages, StageName(stage));
        text = Format("{0} ({1}: [{2}])", text, ProductName(container.productTypeId), stages);
    }
    return "(" + text + ")";
}

// Stage order counts, as it does in operator==: with a product type of 0, stages 1, 2 hash to 33
// and stages 2, 1 to 63.
std::size_t ProductState::Hash() const {
    std::size_t hash = std::size_t(productType) * 397;
    for (auto stage : processStages) hash = hash * 31 + std::size_t(stage);
    return hash;
}

std::string ProductState::ToString() const {
    std::string text = ProductName(productType) + "(";
    for (auto stage : processStages) text += "+" + StageName(stage);
    return text + ")";
}

}  // namespace Zestory
