#pragma once
// Content names of the configuration's enumerations, for `Fields::Enum`: a template says
// `product: Meat`, `stages: [Fried]`, `deviceType: Cooker`.

#include <google/protobuf/generated_enum_reflection.h>

#include "common/game_config/config_enums.pb.h"
#include "engine/scene/fields.h"
#include "kitchen/products/product_composition.h"
#include "schema/config_namespaces.h"

namespace Zestory {

template <class E, int N>
struct ProtoEnumNames {
    EnumName names[N];
    ProtoEnumNames() {
        const auto* d = google::protobuf::GetEnumDescriptor<E>();
        for (int i = 0; i < N; ++i) names[i] = {"", -1};
        for (int i = 0; i < d->value_count() && i < N; ++i) names[i] = {d->value(i)->name(), d->value(i)->number()};
    }
};

inline const auto& ProductTypeNames() {
    static const ProtoEnumNames<SvConfigCommon::ProductTypeID, SvConfigCommon::ProductTypeID_ARRAYSIZE> n;
    return n.names;
}
inline const auto& StageTypeNames() {
    static const ProtoEnumNames<SvConfigCommon::StageTypeID, SvConfigCommon::StageTypeID_ARRAYSIZE> n;
    return n.names;
}
inline const auto& DeviceTypeNames() {
    static const ProtoEnumNames<SvConfigCommon::DeviceTypeID, SvConfigCommon::DeviceTypeID_ARRAYSIZE> n;
    return n.names;
}
inline const auto& WareTypeNames() {
    static const ProtoEnumNames<SvConfigCommon::WareTypeID, SvConfigCommon::WareTypeID_ARRAYSIZE> n;
    return n.names;
}
inline const auto& RecipeTypeNames() {
    static const ProtoEnumNames<SvConfigCommon::RecipeTypeID, SvConfigCommon::RecipeTypeID_ARRAYSIZE> n;
    return n.names;
}

// One composition piece as content writes it: `{product: Meat, stages: [Fresh, Fried]}`.
struct ProductEntry {
    SvConfigCommon::ProductTypeID product = SvConfigCommon::ProductNone;
    std::vector<std::string> stages;
    void Describe(Fields& fields);
};
// The entries as compositions; a stage name that is not one is an error naming it.
std::vector<ProductTypeContainer> ToContainers(const std::vector<ProductEntry>& entries);

}  // namespace Zestory
