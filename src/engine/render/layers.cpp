/*
 * Translates between layer names and numbers through one small table, and turns layer lists from
 * content files into bit masks. A mask is written as one of two words or as a list of names; each
 * listed name goes through the table and sets the bit of its number.
 */
#include "engine/render/layers.h"

#include <array>
#include <string>

namespace Zestory {
namespace {

struct Named {
    std::string_view name;
    int layer;
};
constexpr std::array<Named, 6> Names = {{
    {"Default", Layers::Default},
    {"Ignore Raycast", Layers::IgnoreRaycast},
    {"UI", Layers::UI},
    {"GridCell", Layers::GridCell},
    {"Lootbox", Layers::Lootbox},
    {"Preview", Layers::Preview},
}};

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    for (const Named& n : Names)
        if (n.name == name) return n.layer;
    return -1;
}

std::string_view Layers::LayerToName(int layer) {
    for (const Named& n : Names)
        if (n.layer == layer) return n.name;
    return {};
}

LayerMask LayerMask::Of(std::initializer_list<int> layers) {
    LayerMask mask{0};
    // Numbers outside 0..31 are skipped, since a 32-bit shift by 32 or more is undefined. {0, 5}
    // gives 1 | 32 = 33.
    for (int l : layers)
        if (l >= 0 && l < 32) mask.bits |= 1u << l;
    return mask;
}

void FieldCodec<LayerMask>::Read(const DataNode& node, LayerMask& value, FieldReader&) {
    if (node.IsScalar()) {
        if (node.Text() == "Everything") return void(value = LayerMask::Everything());
        if (node.Text() == "Nothing") return void(value = LayerMask::Nothing());
        node.Fail("a layer mask is a list of layer names, Everything or Nothing");
    }
    if (!node.IsSequence()) node.Fail("a layer mask is a list of layer names, Everything or Nothing");
    // A default mask has every bit set, so it is emptied before names are added. [Default,
    // Lootbox] gives 1 | 512 = 513; an empty list sees nothing.
    value = LayerMask::Nothing();
    for (const DataNode& item : node.Items()) {
        const int layer = Layers::NameToLayer(item.Text());
        if (layer < 0) item.Fail("unknown layer '" + item.Text() + "'");
        value.bits |= 1u << layer;
    }
}

}  // namespace Zestory
