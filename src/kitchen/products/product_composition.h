#pragma once
// A product named by its pieces: each piece a product type with the stages it has passed. Views,
// pools and bots describe a product so (a recipe's components, a template's products) and the mix
// controller turns such a description into a buffer.

#include <string>
#include <vector>

#include "common/game_config/config_enums.pb.h"
#include "config/game_config/config_common_data_structs.pb.h"
#include "schema/config_namespaces.h"

namespace Zestory {

struct ProductTypeContainer {
    SvConfigCommon::ProductTypeID productTypeId = SvConfigCommon::ProductNone;
    std::vector<SvConfigCommon::StageTypeID> stageTypeIds;
};

class ProductComposition {
public:
    ProductComposition() = default;
    // One container per entry, in order, with the entry's stages in order.
    explicit ProductComposition(const google::protobuf::RepeatedPtrField<SvConfigGame::ProductStages>& list);

    // Same count, and every container matches some entry: equal product, equal stage count, each
    // of its stages somewhere among the entry's (one entry may match several containers).
    bool IsSame(const google::protobuf::RepeatedPtrField<SvConfigGame::ProductStages>& list) const;
    std::string ToString() const;

    std::vector<ProductTypeContainer> products;
};

// A product type with its stages, as a value: equality, hash and text form only.
struct ProductState {
    SvConfigCommon::ProductTypeID productType = SvConfigCommon::ProductNone;
    std::vector<SvConfigCommon::StageTypeID> processStages;

    bool operator==(const ProductState& other) const = default;
    std::size_t Hash() const;
    // "Meat(+Fresh+Fried)".
    std::string ToString() const;
};

}  // namespace Zestory
