#pragma once
// Render layers by name. A scene object's `layer` is a number 0..31; cameras and ray casts see
// the layers in their mask. Content writes masks as lists of names:
//     cullingMask: [Default, Lootbox]      # or `Everything`, or `Nothing`

#include <cstdint>
#include <string_view>

#include "engine/scene/fields.h"

namespace Zestory {

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int UI = 5;
inline constexpr int GridCell = 8;
inline constexpr int Lootbox = 9;
inline constexpr int Preview = 10;
// -1 for a name that is no layer.
int NameToLayer(std::string_view name);
// Empty for an unnamed layer.
std::string_view LayerToName(int layer);
}  // namespace Layers

struct LayerMask {
    std::uint32_t bits = ~0u;

    static LayerMask Everything() { return {~0u}; }
    static LayerMask Nothing() { return {0}; }
    static LayerMask Of(std::initializer_list<int> layers);
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer & 1u) != 0; }
    bool operator==(const LayerMask&) const = default;
};

template <>
struct FieldCodec<LayerMask> {
    static void Read(const DataNode& node, LayerMask& value, FieldReader& reader);
};

}  // namespace Zestory
