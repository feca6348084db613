/*
 * Models dishes as counts of units and stages and decides which mixes and stage steps lead to a
 * known dish. The constructor builds the registry from the configuration and indexes it by
 * composition, by vertex id and, for single fresh units, by product type. A mix not yet cached and
 * a stage step both work on a copy, recompute its text hash and look that up; a hit gives the copy
 * the dish's identity. TryMix remembers each new outcome per pair of vertex ids, and TryAddStage
 * reads the forbidden pairs too.
 */
#include "devtools/mix_system2/mix_system.h"

#include "base/format.h"
#include "base/log.h"

namespace Zestory::MixSystem2 {
namespace {

const Logger& ClassLog() {
    static const Logger log("MixSystem2");
    return log;
}

// The count arrays are indexed by enum number but sized by how many values the enum has, so a
// value numbered at or above that size is not Known and is not counted.
std::size_t ProductSlots() { return MixSystem::AllProductTypeIds().size(); }
std::size_t StageSlots() { return MixSystem::AllStageTypeIds().size(); }

// Enums from the configuration are open: only values inside the count arrays are used.
bool Known(ProductTypeID type) { return type >= 0 && std::size_t(type) < ProductSlots(); }
bool Known(StageTypeID stage) { return stage >= 0 && std::size_t(stage) < StageSlots(); }

// The hash does not follow the counts by itself: call this after changing them and before a
// lookup.
void HashNow(Product& product) { product.Hash = ProductHash(product.Ingredients, product.StagesMap); }

}  // namespace

// ---- hashes ----

ProductHash::ProductHash(const std::vector<std::uint8_t>& ingredients,
                         const std::map<ProductTypeID, std::vector<std::uint8_t>>& stagesMap) {
    // Ingredients {0, 2, 1} with stages {1, 1} for type 1 and {1, 0} for type 2 give "021" and
    // "1:11;2:10".
    std::string builder;
    builder.reserve(512);
    for (const std::uint8_t count : ingredients) builder += std::to_string(count);
    IngredientsHash = builder;
    builder.clear();
    for (std::size_t type = 0; type < ingredients.size(); ++type) {
        // Types without units are left out of the stage text, even if the map has an entry for
        // them.
        if (ingredients[type] == 0) continue;
        builder += std::to_string(type) + ":";
        if (const auto stages = stagesMap.find(ProductTypeID(type)); stages != stagesMap.end())
            for (const std::uint8_t count : stages->second) builder += std::to_string(count);
        builder += ";";
    }
    // Drops the last ";". With no units at all the text is empty, and pop_back on an empty string
    // is undefined.
    if (!builder.empty()) builder.pop_back();
    StagesHash = builder;
}

std::string ProductHash::ToString() const {
    return "ProductHash (IngredientsHash: " + IngredientsHash + ", StagesHash: " + StagesHash + ")";
}

std::size_t ProductHashHasher::operator()(const ProductHash& hash) const {
    // Different products may share this number; the map still tells them apart by comparing both
    // strings.
    return std::hash<std::string>()(hash.IngredientsHash) * 31 + std::hash<std::string>()(hash.StagesHash);
}

// Sorting the ids makes (3, 7) and (7, 3) the same key, so a cached outcome holds for both mixing
// orders.
EdgeHash::EdgeHash(std::uint32_t a, std::uint32_t b) : MaxVertex(std::max(a, b)), MinVertex(std::min(a, b)) {}

std::string EdgeHash::ToString() const {
    return Format("EdgeHash (MaxVertex: {0}, MinVertex: {1})", MaxVertex, MinVertex);
}

std::size_t EdgeHashEqualityComparer::operator()(const EdgeHash& edge) const {
    // Pairs (20, 1) and (10, 2) both give 30000; the equality operator, which compares both ids,
    // keeps them apart.
    return std::size_t(std::int32_t(edge.MaxVertex * 1000u + edge.MinVertex * 10000u));
}

// ---- products ----

Product::Product() : Ingredients(ProductSlots(), 0) {}

Product::Product(const config_game::ConfigMixSystem::Dish& dish)
    : VertexId(dish.vertexid()), RecipeTypeId(dish.recipetypeid()), Ingredients(ProductSlots(), 0) {
    for (const auto& ingredient : dish.ingredients()) {
        const ProductTypeID type = ingredient.producttypeid();
        const StageTypeID stage = ingredient.stage();
        // An entry with an unknown type or stage is left out of both counts, so the dish's hash is
        // made from the other entries alone.
        if (!Known(type) || !Known(stage)) continue;
        ++Ingredients[std::size_t(type)];
        auto [stages, added] = StagesMap.try_emplace(type, std::vector<std::uint8_t>(StageSlots(), 0));
        // A unit that reached a stage passed through Fresh first.
        if (added && stage != config_common::Fresh) stages->second[config_common::Fresh] = 1;
        // A single Sliced unit thus ends with Fresh 1 and Sliced 1, the same counts TryAddStage
        // reaches from a fresh unit, so the two hashes agree.
        ++stages->second[std::size_t(stage)];
    }
    HashNow(*this);
}

void Product::SetSampleData(const Product& sample) {
    VertexId = sample.VertexId;
    RecipeTypeId = sample.RecipeTypeId;
    Hash = sample.Hash;
}

// ---- the system ----

const std::vector<ProductTypeID>& MixSystem::AllProductTypeIds() {
    // Built once, on first use, from the protobuf descriptor, in the order the enum declares its
    // values.
    static const std::vector<ProductTypeID> values = [] {
        std::vector<ProductTypeID> all;
        const auto* descriptor = config_common::ProductTypeID_descriptor();
        all.reserve(std::size_t(descriptor->value_count()));
        for (int i = 0; i < descriptor->value_count(); ++i)
            all.push_back(ProductTypeID(descriptor->value(i)->number()));
        return all;
    }();
    return values;
}

const std::vector<StageTypeID>& MixSystem::AllStageTypeIds() {
    static const std::vector<StageTypeID> values = [] {
        std::vector<StageTypeID> all;
        const auto* descriptor = config_common::StageTypeID_descriptor();
        all.reserve(std::size_t(descriptor->value_count()));
        for (int i = 0; i < descriptor->value_count(); ++i) all.push_back(StageTypeID(descriptor->value(i)->number()));
        return all;
    }();
    return values;
}

MixSystem::MixSystem(config_game::ConfigMixSystem config) : configMixSystem(std::move(config)) {
    for (const auto& dish : configMixSystem.dishes()) {
        // A deque does not move its elements when it grows at the end, so the pointers stored in
        // the maps below stay valid.
        Product& product = dishes.emplace_back(dish);
        // Two dishes of one composition or one vertex id: the first one counts.
        if (!hashToProductMap.try_emplace(product.Hash, &product).second)
            ClassLog().Warn("two dishes share " + product.Hash.ToString() + "; vertex " +
                            std::to_string(product.VertexId) + " is ignored");
        if (!vertexToProductMap.try_emplace(product.VertexId, &product).second)
            ClassLog().Warn("two dishes share the vertex id " + std::to_string(product.VertexId));
        // Plain assignment: if two dishes are one fresh unit of the same type, the later one is
        // kept, unlike in the two maps above.
        if (dish.ingredients_size() == 1 && dish.ingredients(0).stage() == config_common::Fresh &&
            Known(dish.ingredients(0).producttypeid()))
            productTypeIdToProductMap[dish.ingredients(0).producttypeid()] = &product;
    }
    for (const auto& edge : configMixSystem.forbiddenedges()) {
        if (edge.vertexids_size() < 2) {
            ClassLog().Warn("a forbidden edge needs two vertex ids");
            continue;
        }
        // Only the first two ids count; their order does not matter.
        forbiddenEdges[EdgeHash(edge.vertexids(0), edge.vertexids(1))] = true;
    }
}

const Product* MixSystem::Find(const ProductHash& hash) const {
    const auto found = hashToProductMap.find(hash);
    return found == hashToProductMap.end() ? nullptr : found->second;
}

std::optional<Product> MixSystem::CreateProduct(std::uint32_t vertexId) const {
    const auto found = vertexToProductMap.find(vertexId);
    if (found == vertexToProductMap.end()) return std::nullopt;
    // Returned by value, so the caller can mix and stage it without touching the registry.
    return *found->second;
}

// Changes made through the returned pointer reach the registered dish itself, while the map keys
// stay as they were. Copy it before mixing or staging.
Product* MixSystem::CreateProduct(ProductTypeID type) {
    const auto found = productTypeIdToProductMap.find(type);
    return found == productTypeIdToProductMap.end() ? nullptr : found->second;
}

bool MixSystem::TryCreateProduct(const ProductHash& hash, Product& product) const {
    const Product* dish = Find(hash);
    // On a miss `product` is left as it was.
    if (!dish) return false;
    product = *dish;
    return true;
}

// Adds up the counts only; identity and hash stay those of `my` until the caller updates them.
// Sums are cut to a byte, so 200 + 100 gives 44.
void MixSystem::MixProduct(Product& my, const Product& other) {
    for (std::size_t i = 0; i < my.Ingredients.size() && i < other.Ingredients.size(); ++i)
        my.Ingredients[i] = std::uint8_t(my.Ingredients[i] + other.Ingredients[i]);
    for (const auto& [type, counts] : other.StagesMap) {
        auto mine = my.StagesMap.find(type);
        if (mine == my.StagesMap.end()) {
            // A type that `my` lacks is taken over with all its stage counts.
            my.StagesMap.emplace(type, counts);
            continue;
        }
        for (std::size_t i = 0; i < mine->second.size() && i < counts.size(); ++i)
            mine->second[i] = std::uint8_t(mine->second[i] + counts[i]);
    }
}

bool MixSystem::TryMix(Product& my, const Product& other) {
    // Taken before `my` changes: on success its vertex id becomes the dish's, and the outcome must
    // be stored under the old pair.
    const EdgeHash edge(my.VertexId, other.VertexId);
    // Checked first, so a forbidden pair fails without any counting, whether it came from the
    // configuration or from an earlier failed mix.
    if (forbiddenEdges.contains(edge)) return false;
    // If vertices 3 and 5 once made dish 9, the pair is stored with 9, and mixing 5 into 3 or 3
    // into 5 needs no new hash.
    if (const auto allowed = allowedEdges.find(edge); allowed != allowedEdges.end()) {
        MixProduct(my, other);
        if (const auto dish = vertexToProductMap.find(allowed->second); dish != vertexToProductMap.end())
            my.SetSampleData(*dish->second);
        return true;
    }
    // Works on a copy, so a mix that matches no dish leaves `my` untouched.
    Product combined = my;
    MixProduct(combined, other);
    HashNow(combined);
    const Product* dish = Find(combined.Hash);
    if (!dish) {
        // The failure is remembered. It counts in ForbiddenEdgeCount and also blocks a stage step
        // between the same two vertex ids.
        forbiddenEdges[edge] = true;
        return false;
    }
    combined.SetSampleData(*dish);
    my = std::move(combined);
    allowedEdges[edge] = dish->VertexId;
    return true;
}

bool MixSystem::TryAddStage(Product& product, ProductTypeID type, StageTypeID stage) const {
    if (!Known(type) || !Known(stage)) return false;
    const std::uint8_t count = product.Ingredients[std::size_t(type)];
    // A stage can only be given to a unit the product holds.
    if (count == 0) {
        ClassLog().Warn("productIngredientCount == 0");
        return false;
    }
    Product copy = product;
    auto& stages = copy.StagesMap.try_emplace(type, std::vector<std::uint8_t>(StageSlots(), 0)).first->second;
    // No more units can be at a stage than there are units: with two of a type, a third step to
    // the same stage is refused.
    if (stages[std::size_t(stage)] >= count) {
        ClassLog().Warn("stagesCount >= productIngredientCount");
        return false;
    }
    ++stages[std::size_t(stage)];
    // The copy still carries the old hash, which would find the dish it started from.
    HashNow(copy);
    const Product* sample = Find(copy.Hash);
    if (!sample) {
        ClassLog().Warn("hashToProductMap.TryGetValue(hash, out var sampleProduct) == false");
        return false;
    }
    // The step counts as an edge from the current dish to the resulting one, so a forbidden pair
    // rules it out even though the result is a known dish.
    if (forbiddenEdges.contains(EdgeHash(product.VertexId, sample->VertexId))) {
        ClassLog().Warn("forbiddenEdges.ContainsKey(edgeHash)");
        return false;
    }
    // Reached only after all checks have passed; every earlier return leaves `product` unchanged.
    copy.SetSampleData(*sample);
    product = std::move(copy);
    return true;
}

}  // namespace Zestory::MixSystem2
