#pragma once
// A second, self-contained mix model for the developers' mix-system stand; the game itself uses
// the graph engine of kitchen/mix. It names a product by counting: how many units of each
// product type it holds and, per type, how many of those units reached each stage. Known dishes
// are found by the text form of those counts, and the outcome of mixing two dishes is cached
// per unordered pair of their vertex ids.
//
//     MixSystem2::MixSystem mix(config);
//     Product cheese = *mix.CreateProduct(ProductTypeID::Cheese);
//     mix.TryAddStage(cheese, ProductTypeID::Cheese, StageTypeID::Sliced);
//     mix.TryMix(cheese, *mix.CreateProduct(ProductTypeID::BreadHotdog));
//
// Single-threaded. Counts are bytes and wrap at 256; counts of 10 or more write two digits, so two
// different count lists can share a text form.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/game_config/config_mix_system.pb.h"

namespace Zestory::MixSystem2 {

using config_common::ProductTypeID;
using config_common::StageTypeID;

struct ProductHash {
    std::string IngredientsHash;
    std::string StagesHash;

    ProductHash() = default;
    ProductHash(const std::vector<std::uint8_t>& ingredients,
                const std::map<ProductTypeID, std::vector<std::uint8_t>>& stagesMap);
    bool operator==(const ProductHash&) const = default;
    std::string ToString() const;
};

struct ProductHashHasher {
    std::size_t operator()(const ProductHash& hash) const;
};

// An unordered pair of dish vertex ids.
struct EdgeHash {
    std::uint32_t MaxVertex = 0;
    std::uint32_t MinVertex = 0;

    EdgeHash(std::uint32_t a, std::uint32_t b);
    std::string ToString() const;
};

struct EdgeHashEqualityComparer {
    bool operator()(const EdgeHash& a, const EdgeHash& b) const {
        return a.MaxVertex == b.MaxVertex && a.MinVertex == b.MinVertex;
    }
    // MaxVertex * 1000 + MinVertex * 10000, wrapping in 32 bits.
    std::size_t operator()(const EdgeHash& edge) const;
};

struct Product {
    std::uint32_t VertexId = 0;
    config_common::RecipeTypeID RecipeTypeId = config_common::RecipeNone;
    // One count per product type value.
    std::vector<std::uint8_t> Ingredients;
    // Per product type held: one count per stage value.
    std::map<ProductTypeID, std::vector<std::uint8_t>> StagesMap;
    ProductHash Hash;

    Product();
    explicit Product(const config_game::ConfigMixSystem::Dish& dish);
    // Takes the sample's identity; the counts stay.
    void SetSampleData(const Product& sample);
};

class MixSystem {
public:
    // The enumerations' values, which size the count arrays.
    static const std::vector<ProductTypeID>& AllProductTypeIds();
    static const std::vector<StageTypeID>& AllStageTypeIds();

    explicit MixSystem(config_game::ConfigMixSystem config);

    // A copy of the dish with that vertex id; none when there is no such dish.
    std::optional<Product> CreateProduct(std::uint32_t vertexId) const;
    // The registry's own one-fresh-unit dish of that type, not a copy; null when there is none.
    Product* CreateProduct(ProductTypeID type);
    bool TryCreateProduct(const ProductHash& hash, Product& product) const;

    // Mixes `other` into `my`, which changes only on success.
    bool TryMix(Product& my, const Product& other);
    static void MixProduct(Product& my, const Product& other);
    // Moves one unit of `type` to `stage`; on success `product` becomes a new product.
    bool TryAddStage(Product& product, ProductTypeID type, StageTypeID stage) const;

    std::size_t ForbiddenEdgeCount() const { return forbiddenEdges.size(); }
    std::size_t AllowedEdgeCount() const { return allowedEdges.size(); }

private:
    using EdgeSet = std::unordered_map<EdgeHash, bool, EdgeHashEqualityComparer, EdgeHashEqualityComparer>;
    using EdgeMap = std::unordered_map<EdgeHash, std::uint32_t, EdgeHashEqualityComparer, EdgeHashEqualityComparer>;

    const Product* Find(const ProductHash& hash) const;

    std::deque<Product> dishes;  // the registry's products; the maps point into it
    std::unordered_map<ProductHash, Product*, ProductHashHasher> hashToProductMap;
    std::unordered_map<std::uint32_t, Product*> vertexToProductMap;
    std::unordered_map<int, Product*> productTypeIdToProductMap;
    EdgeSet forbiddenEdges;
    EdgeMap allowedEdges;
    config_game::ConfigMixSystem configMixSystem;
};

}  // namespace Zestory::MixSystem2
