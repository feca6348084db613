/*
 * Turns composition pieces read from template data into the kitchen's product containers, keeping
 * the order of the entries and of their stages.
 */
#include "view/base/enum_names.h"

#include "engine/assets/data_node.h"

namespace Zestory {

void ProductEntry::Describe(Fields& fields) {
    fields.Enum("product", product, ProductTypeNames());
    fields.Value("stages", stages);
}

std::vector<ProductTypeContainer> ToContainers(const std::vector<ProductEntry>& entries) {
    std::vector<ProductTypeContainer> out;
    out.reserve(entries.size());
    for (const ProductEntry& e : entries) {
        ProductTypeContainer c;
        c.productTypeId = e.product;
        for (const std::string& s : e.stages) {
            // The generated parser knows only the enumeration's own value names, so one misspelt
            // stage ends the whole conversion.
            SvConfigCommon::StageTypeID stage{};
            if (!SvConfigCommon::StageTypeID_Parse(s, &stage)) throw std::runtime_error("unknown stage '" + s + "'");
            c.stageTypeIds.push_back(stage);
        }
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace Zestory
