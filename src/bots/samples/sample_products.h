#pragma once
// What a bot cooks towards. A sample product is one vertex of a mix graph that the bot wants to
// exist: a recipe's dish, or an intermediate product that a level asks for. Each bot's world model
// owns one manager, which makes one canonical sample per (buffer, graph), keeps the active plans
// (containers) per rules group, and derives from the current group's plans the list of samples
// that the area searches measure devices against.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/lifetime.h"
#include "base/log.h"
#include "base/ordered_map.h"
#include "config/game_config/config_bot_levels.pb.h"
#include "config/game_config/config_recipes.pb.h"
#include "kitchen/mix/mix_controller.h"
#include "kitchen/products/product_composition.h"
#include "schema/config_namespaces.h"

namespace Zestory {
class Customer;
}

namespace Zestory::Bots {

enum class SampleType { Customer = 0, Level = 1 };

using ProductStagesList = google::protobuf::RepeatedPtrField<SvConfigGame::ProductStages>;

class SampleProduct {
public:
    // Logs "can't find vertex for buffer" when the graph has no vertex with that buffer; the
    // sample then exists without a vertex.
    SampleProduct(const MixGraph& graph, std::uint64_t buffer, SvConfigCommon::RecipeTypeID recipeTypeId);

    // By recipe number: -1, 0 or +1.
    int CompareTo(const SampleProduct& other) const;
    // "SampleProduct (RecipeTypeId: 3)"
    std::string ToString() const;

    const MixGraph& Graph;
    const MixVertex* Vertex = nullptr;
    std::uint64_t Buffer = 0;
    SvConfigCommon::RecipeTypeID RecipeTypeId = SvConfigCommon::RecipeNone;
};

// One active plan. Created inactive; only the manager's recount starts and stops it.
class SampleProductContainer : public Trackable {
public:
    SampleProductContainer(const SampleProduct& sampleProduct, SampleType sampleType);
    SampleProductContainer(const SampleProductContainer&) = delete;

    void Start();
    void Stop();
    // Raises ReleaseAction once, then drops every listener of the three events.
    void Release();
    bool IsStarted() const { return isStarted; }

    // Unique within the process, rising across bots and levels.
    const std::int32_t UID;
    const SampleProduct& Sample;
    const SampleType Type;
    Event<SampleProductContainer&> ReleaseAction;
    Event<SampleProductContainer&> StopEvent;
    Event<SampleProductContainer&> StartEvent;

private:
    static std::int32_t GetNextId();

    bool isStarted = false;
};

using ContainerPtr = std::shared_ptr<SampleProductContainer>;

class ISampleProductManager {
public:
    virtual ~ISampleProductManager() = default;
    virtual const std::vector<const SampleProduct*>& AvailableSamples() const = 0;
    virtual const SampleProduct* GetSampleProduct(const MixGraph& mixGraph, const ProductStagesList& productSamples,
                                                  SvConfigCommon::RecipeTypeID recipeTypeId) = 0;
    virtual const SampleProduct* GetSampleProduct(SvConfigCommon::RecipeTypeID recipeTypeId) const = 0;
    virtual ContainerPtr AddSampleProductContainer(const SampleProduct& sampleProduct, SampleType sampleType,
                                                   std::uint32_t complexityRulesGroupId) = 0;
    virtual bool TryRemoveSampleProductContainer(std::int32_t sampleUid) = 0;
    virtual void ClearActiveSamples() = 0;
    virtual ContainerPtr GetContainer(std::int32_t sampleUid) const = 0;
    virtual void UpdateAvailableSamples() = 0;
    virtual void AddComplexity(std::uint32_t complexityRulesGroupId) = 0;
    virtual void ChangeComplexity(std::uint32_t complexityRulesGroupId) = 0;
};

class SampleProductsManager final : public ISampleProductManager {
public:
    // Registers a sample for every recipe, in configuration order; a recipe whose components
    // have no buffer in its graph gets none.
    SampleProductsManager(const MixController& mixController, const SvConfigGame::ConfigRecipes& recipes);

    const std::vector<const SampleProduct*>& AvailableSamples() const override { return availableSamples; }
    // The canonical sample of those components in that graph; null when they have no buffer there.
    // A sample already made for the same buffer and graph is returned as it is.
    const SampleProduct* GetSampleProduct(const MixGraph& mixGraph, const ProductStagesList& productSamples,
                                          SvConfigCommon::RecipeTypeID recipeTypeId) override;
    // The same in the recipe's own graph.
    const SampleProduct* GetSampleProduct(const ProductStagesList& productSamples,
                                          SvConfigCommon::RecipeTypeID recipeTypeId);
    const SampleProduct* GetSampleProduct(SvConfigCommon::RecipeTypeID recipeTypeId) const override;
    // Null, logged, for a sample that this manager did not make. The group must have been added.
    ContainerPtr AddSampleProductContainer(const SampleProduct& sampleProduct, SampleType sampleType,
                                           std::uint32_t complexityRulesGroupId) override;
    // Takes the plan out of whichever group holds it, releases it and recounts.
    bool TryRemoveSampleProductContainer(std::int32_t sampleUid) override;
    // Empties every group's list without releasing; the available samples stay.
    void ClearActiveSamples() override;
    ContainerPtr GetContainer(std::int32_t sampleUid) const override;
    // One entry per customer plan of the current group, plus one per level plan beyond the
    // customer plans of the same sample. Starts or stops the first plan of each run.
    void UpdateAvailableSamples() override;
    void AddComplexity(std::uint32_t complexityRulesGroupId) override;
    void ChangeComplexity(std::uint32_t complexityRulesGroupId) override { currentGroupId = complexityRulesGroupId; }

    const ProductComposition& GetProductComposition(const ProductStagesList& productSamples);
    // Orders by recipe number, then Customer before Level.
    static int ComparisonSamples(const SampleProductContainer& x, const SampleProductContainer& y);

private:
    Logger log{"SampleProductsManager"};
    const MixController& mixController;
    std::vector<const SampleProduct*> availableSamples;
    // One slot per mix graph, by graph index.
    OrderedMap<std::uint64_t, std::vector<std::unique_ptr<SampleProduct>>> samples;
    std::vector<std::unique_ptr<ProductComposition>> productCompositions;
    OrderedMap<SvConfigCommon::RecipeTypeID, const SampleProduct*> recipeIdToSample;
    OrderedMap<std::uint32_t, std::vector<ContainerPtr>> sampleContainers;
    std::uint32_t currentGroupId = 0;
};

}  // namespace Zestory::Bots

namespace Zestory::Bots::Tasks {

struct ExcludedBuffer {
    std::uint64_t Buffer = 0;
    std::int32_t Count = 0;
};

// The data that one recipe's task set shares, filled by the recipe rules.
struct SampleDataContainer {
    // The compositions that must not be mixed outside the bot's area, per graph index; an entry
    // missing from a graph is left out of that graph's list.
    void PrepareGraphObjects(const MixController& mixController);
    // Every stage of every component OR'ed; 0 as soon as one is not in the graph, and for none.
    static std::uint64_t GetBuffer(const MixController& mixController, const ProductStagesList& components,
                                   const MixGraph& mixGraph);

    SvConfigGame::CommonRulesParams CommonRulesParams;
    ContainerPtr Container;
    Ref<::Zestory::Customer> Customer;
    SvConfigCommon::RecipeTypeID RecipeTypeId = SvConfigCommon::RecipeNone;
    std::uint32_t AddCustomerTasksWeightInRedZone = 0;
    std::uint32_t RemoveSharedCustomerTasksWeight = 0;
    bool IsSharedCustomer = false;
    std::vector<std::vector<ExcludedBuffer>> ExcludedMixBuffers;
};

}  // namespace Zestory::Bots::Tasks
