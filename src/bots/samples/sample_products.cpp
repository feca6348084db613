/*
 * Turns recipe configuration into samples, each a buffer in one mix graph, and turns a bot's
 * active plans into the list of samples it should work towards. The manager builds the recipe
 * samples in its constructor and further ones on request, and hands out the same object for the
 * same buffer and graph, so the rest of the code can compare samples by address. Plans are stored
 * per rules group: a group has to be added before plans go into it, and it has to be the current
 * one for a recount to read it. Adding a plan or switching the group does not recount by itself,
 * whereas removing a plan does. The recount sorts the current group's plans, refills the available
 * list and raises the start and stop events through the plans. At the end, the excluded
 * compositions of a recipe's task set are translated into buffers for each graph.
 */
#include "bots/samples/sample_products.h"

#include <algorithm>
#include <stdexcept>

#include "actors/customers/customer.h"

namespace Zestory::Bots {

namespace {
int Sign(int value) { return (value > 0) - (value < 0); }
}  // namespace

// Graph is kept as a reference, so the mix graph must outlive the sample.
SampleProduct::SampleProduct(const MixGraph& graph, std::uint64_t buffer, SvConfigCommon::RecipeTypeID recipeTypeId)
    : Graph(graph), Vertex(graph.GetVertex(buffer)), Buffer(buffer), RecipeTypeId(recipeTypeId) {
    if (!Vertex)
        Logger("SampleProduct")
            .WithField("recipeTypeId", std::int64_t(recipeTypeId))
            .WithField("buffer", std::to_string(buffer))
            .WithField("mixGraphID", std::int64_t(graph.MixGraphID()))
            .Error("can't find vertex for buffer");
}

int SampleProduct::CompareTo(const SampleProduct& other) const {
    return Sign(int(RecipeTypeId) - int(other.RecipeTypeId));
}

std::string SampleProduct::ToString() const {
    return "SampleProduct (RecipeTypeId: " + std::to_string(int(RecipeTypeId)) + ")";
}

SampleProductContainer::SampleProductContainer(const SampleProduct& sampleProduct, SampleType sampleType)
    : UID(GetNextId()), Sample(sampleProduct), Type(sampleType) {}

std::int32_t SampleProductContainer::GetNextId() {
    // Shared by every bot of the process; the bots run on the main thread only.
    static std::int32_t lastId = 0;
    // Post-increment, so the first plan of the process gets UID 0.
    return lastId++;
}

void SampleProductContainer::Start() {
    if (isStarted) return;
    // The flag changes before the event is raised, so a listener that calls Start again returns at
    // once instead of raising it a second time. Stop works the same way.
    isStarted = true;
    StartEvent.Raise(*this);
}

void SampleProductContainer::Stop() {
    if (!isStarted) return;
    isStarted = false;
    StopEvent.Raise(*this);
}

// StopEvent is not raised here even for a started plan; a listener that has to know about the end
// of a plan must use ReleaseAction.
void SampleProductContainer::Release() {
    if (ReleaseAction.Count() > 0) ReleaseAction.Raise(*this);
    ReleaseAction.Clear();
    StopEvent.Clear();
    StartEvent.Clear();
}

SampleProductsManager::SampleProductsManager(const MixController& mixController,
                                             const SvConfigGame::ConfigRecipes& recipes)
    : mixController(mixController) {
    for (const SvConfigGame::Recipe& recipe : recipes.recipes())
        GetSampleProduct(recipe.components(), recipe.recipetypeid());
}

const SampleProduct* SampleProductsManager::GetSampleProduct(const ProductStagesList& productSamples,
                                                             SvConfigCommon::RecipeTypeID recipeTypeId) {
    const MixGraph* graph = mixController.GetGraphIndex(recipeTypeId);
    return graph ? GetSampleProduct(*graph, productSamples, recipeTypeId) : nullptr;
}

const SampleProduct* SampleProductsManager::GetSampleProduct(const MixGraph& mixGraph,
                                                             const ProductStagesList& productSamples,
                                                             SvConfigCommon::RecipeTypeID recipeTypeId) {
    // Equal component lists share one composition object, so repeated requests do not build new
    // ones.
    const ProductComposition& composition = GetProductComposition(productSamples);
    const std::uint64_t buffer = mixController.GetProductBuffer(mixGraph, composition.products);
    if (buffer == 0) return nullptr;
    auto& slots = samples[buffer];
    // Sized once, on the first sample for this buffer, with one empty slot per graph. A graph
    // index beyond that size makes at() throw.
    if (slots.empty()) slots.resize(mixController.Graphs().size());
    auto& slot = slots.at(std::size_t(mixGraph.GraphIndex()));
    // The first request fixes the sample's recipe type. A later request with another type for the
    // same buffer and graph gets the existing sample, and its own type is not entered in
    // recipeIdToSample.
    if (slot) return slot.get();
    slot = std::make_unique<SampleProduct>(mixGraph, buffer, recipeTypeId);
    // Intermediate products carry RecipeNone and stay out of the lookup by recipe, since many of
    // them would compete for that one key.
    if (recipeTypeId != SvConfigCommon::RecipeNone) recipeIdToSample.Set(recipeTypeId, slot.get());
    return slot.get();
}

const SampleProduct* SampleProductsManager::GetSampleProduct(SvConfigCommon::RecipeTypeID recipeTypeId) const {
    const SampleProduct* const* found = recipeIdToSample.Find(recipeTypeId);
    return found ? *found : nullptr;
}

const ProductComposition& SampleProductsManager::GetProductComposition(const ProductStagesList& productSamples) {
    for (const auto& composition : productCompositions)
        if (composition->IsSame(productSamples)) return *composition;
    // Held by pointer, so references returned earlier stay valid when the vector grows.
    productCompositions.push_back(std::make_unique<ProductComposition>(productSamples));
    return *productCompositions.back();
}

ContainerPtr SampleProductsManager::AddSampleProductContainer(const SampleProduct& sampleProduct, SampleType sampleType,
                                                              std::uint32_t complexityRulesGroupId) {
    const auto* slots = samples.Find(sampleProduct.Buffer);
    if (!slots) {
        log.Error("Can't find sample product by buffer");
        return nullptr;
    }
    const auto index = std::size_t(sampleProduct.Graph.GraphIndex());
    if (index >= slots->size() || !(*slots)[index]) {
        log.Error("Can't find sample product by graphIndex");
        return nullptr;
    }
    // The plan refers to the manager's own sample from the slot, not to the argument.
    // UpdateAvailableSamples relies on this when it compares sample addresses.
    auto container = std::make_shared<SampleProductContainer>(*(*slots)[index], sampleType);
    std::vector<ContainerPtr>* group = sampleContainers.Find(complexityRulesGroupId);
    if (!group) throw std::out_of_range("rules group " + std::to_string(complexityRulesGroupId) + " was not added");
    group->push_back(container);
    return container;
}

ContainerPtr SampleProductsManager::GetContainer(std::int32_t sampleUid) const {
    for (const auto& [group, list] : sampleContainers)
        for (const auto& container : list)
            if (container->UID == sampleUid) return container;
    return nullptr;
}

bool SampleProductsManager::TryRemoveSampleProductContainer(std::int32_t sampleUid) {
    // This shared pointer keeps the plan alive after it is erased from its list, until Release has
    // run its listeners.
    ContainerPtr container = GetContainer(sampleUid);
    if (container) {
        // Out of whichever group holds it, so that no other group counts a released plan.
        for (auto& [group, list] : sampleContainers) std::erase(list, container);
        container->Release();
    }
    // Runs for an unknown id too, so the current group must have been added in either case.
    UpdateAvailableSamples();
    return container != nullptr;
}

void SampleProductsManager::ClearActiveSamples() {
    for (auto& [group, list] : sampleContainers) list.clear();
}

void SampleProductsManager::AddComplexity(std::uint32_t complexityRulesGroupId) {
    // AddSampleProductContainer and UpdateAvailableSamples throw for a group that was not added
    // here first.
    sampleContainers.Set(complexityRulesGroupId, {});
}

int SampleProductsManager::ComparisonSamples(const SampleProductContainer& x, const SampleProductContainer& y) {
    // The doubled recipe sign outweighs the type sign, which is at most 1. Recipe 3 Level against
    // recipe 5 Customer gives 1 - 2 = -1, so recipe 3 comes first; with equal recipes only the
    // type decides, and Customer against Level gives -1.
    return Sign(int(x.Type) - int(y.Type)) + 2 * x.Sample.CompareTo(y.Sample);
}

void SampleProductsManager::UpdateAvailableSamples() {
    availableSamples.clear();
    std::vector<ContainerPtr>* current = sampleContainers.Find(currentGroupId);
    if (!current) throw std::out_of_range("rules group " + std::to_string(currentGroupId) + " was not added");
    auto& list = *current;
    // Stable, so among equal plans the one added earlier stays in front.
    std::stable_sort(list.begin(), list.end(),
                     [](const ContainerPtr& x, const ContainerPtr& y) { return ComparisonSamples(*x, *y) < 0; });
    // Start and Stop may call into the rules, which may add plans: walk a copy.
    const std::vector<ContainerPtr> sorted = list;
    SampleProductContainer* head = nullptr;
    int customers = 0;
    int levels = 0;
    for (const ContainerPtr& container : sorted) {
        // A new run begins where the sample's address changes; its first plan becomes the head,
        // and both counters start again.
        if (!head || &head->Sample != &container->Sample) {
            head = container.get();
            customers = 0;
            levels = 0;
        }
        if (container->Type == SampleType::Customer) {
            availableSamples.push_back(&head->Sample);
            head->Start();
            // Customer plans sort before level plans of the same recipe, so this count is complete
            // before the first level plan of the run is weighed against it.
            ++customers;
        } else if (++levels > customers) {
            availableSamples.push_back(&head->Sample);
            head->Start();
        } else {
            head->Stop();
        }
    }
}

}  // namespace Zestory::Bots

namespace Zestory::Bots::Tasks {

void SampleDataContainer::PrepareGraphObjects(const MixController& mixController) {
    // Starts from empty lists, so a repeated call rebuilds them instead of appending.
    ExcludedMixBuffers.assign(mixController.Graphs().size(), {});
    for (std::size_t i = 0; i < mixController.Graphs().size(); ++i)
        for (const SvConfigGame::SampleContainer& entry : CommonRulesParams.mixoutsideareaexcludedlist())
            if (std::uint64_t buffer = GetBuffer(mixController, entry.components(), *mixController.Graphs()[i]))
                ExcludedMixBuffers[i].push_back({buffer, std::int32_t(entry.count())});
}

std::uint64_t SampleDataContainer::GetBuffer(const MixController& mixController, const ProductStagesList& components,
                                             const MixGraph& mixGraph) {
    std::uint64_t buffer = 0;
    for (const SvConfigGame::ProductStages& entry : components)
        for (int stage : entry.stages()) {
            const std::uint64_t mask =
                mixController.GetMask(entry.producttypeid(), SvConfigCommon::StageTypeID(stage), mixGraph);
            // A partial buffer would describe a different composition, so one missing stage voids
            // the whole result. Masks 1 and 4 combine to 5, but masks 1 and 0 give 0.
            if (mask == 0) return 0;
            buffer |= mask;
        }
    return buffer;
}

}  // namespace Zestory::Bots::Tasks
