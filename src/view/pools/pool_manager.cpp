/*
 * Keeps pools of reusable view instances and finds them by template name or by product buffer.
 * `AddPoolItems` brings in the templates, then `Populate` starts `CreatePools`, which makes the
 * initial instances over several frames and fills the key tables that map a buffer to a template
 * name for each mix graph. Lookups by buffer depend on those tables and end in the same lookup by
 * name. An instance is marked used when taken and free again in `Release`, and a pool with no free
 * instance grows by one.
 */
#include "view/pools/pool_manager.h"

#include "core/game.h"
#include "engine/assets/template.h"
#include "engine/scene/fields.h"
#include "kitchen/mix/mix_controller.h"
#include "view/base/view.h"
#include "view/pools/pooled_component.h"
#include "view/products/product_view.h"
#include "view/wares/ware_view.h"

namespace Zestory {

namespace {

// Instance creation a frame may spend before the filling waits for the next frame.
constexpr double PopulateSliceMillis = 10;

const MixController* Mix() { return &Game::GetMixController(); }

}  // namespace

// The local pose and scale are reset after the parent changes, so the object ends exactly on its
// new parent whatever its transform was before.
void SetParentAndReset(IPoolableObject& poolable, SceneObject* parent) {
    SceneObject& object = poolable.PoolObject();
    object.SetParent(parent, true);
    Transform& transform = object.GetTransform();
    transform.SetLocalPose(Vec3(0), IdentityRotation);
    transform.SetLocalScale(Vec3(1));
}

const std::string& PoolItem::GetTemplateName() const {
    // Reads the root's name on the first call and keeps it. While there is no source or root the
    // name stays empty, and the next call tries again.
    if (templateName.empty() && source)
        if (const SceneObject* root = source->Root()) templateName = root->Name();
    return templateName;
}

PoolManager::PoolManager() = default;
PoolManager::~PoolManager() = default;

void PoolManager::Describe(Fields& fields) {
    SceneSingleton::Describe(fields);
    fields.Optional("containerTransform", containerTransform);
}

void PoolManager::AddPoolItems(std::vector<PoolItem> items) {
    for (auto& item : items) pools.push_back(std::move(item));
}

std::shared_ptr<AsyncInstantiate> PoolManager::Populate(Callback<> done) {
    populateAsync->isDone = false;
    // Starts at 1, so the total is not zero even without pools. Initial counts of 3 and 2 give 6
    // while 5 instances are made, so `isDone` tells the end, not a comparison of the counts.
    int total = 1;
    // A negative count adds nothing here, just as the creation loop makes nothing for it.
    for (const auto& pool : pools) total += std::max(0, pool.InitialCount);
    populateAsync->totalCount = total;
    auto progress = populateAsync;
    progress->routine = StartRoutine(CreatePools(std::move(done)));
    return progress;
}

Routine PoolManager::CreatePools(Callback<> done) {
    const std::size_t graphs = Mix()->Graphs().size();
    // The tables start afresh with one map per graph before the pools register their keys.
    viewProductsKeys.assign(graphs, {});
    wareProductsKeys.assign(graphs, {});
    const Clock& clock = GetLoop().GetClock();
    int frames = 0;
    double spentMillis = 0;
    // By index: a later AddPoolItems may grow the list while this waits.
    for (std::size_t p = 0; p < pools.size(); ++p) {
        for (int i = 0; i < pools[p].InitialCount; ++i) {
            const std::int64_t start = clock.MonotonicNanos();
            if (IPoolableObject* made = CreateObject(pools[p])) {
                // Marked free so that `GetItemFromPool` can hand it out.
                made->SetUsed(false);
                ProcessPoolItem(*made, pools[p].ProcessItemDelegate);
            }
            // The keys are registered from inside the instance loop, so a pool with an initial
            // count of 0 cannot be found by buffer. Repeats change nothing, because the first name
            // for a key stays.
            PrepareGraphsViews(pools[p]);
            // A failed creation counts too, so progress keeps moving.
            ++populateAsync->loadedCount;
            spentMillis += double(clock.MonotonicNanos() - start) / 1e6;
            // Only the creation work is summed, not the waiting. At 4 ms each, three instances
            // reach 12 and the routine waits after the third.
            if (spentMillis > PopulateSliceMillis) {
                spentMillis = 0;
                ++frames;
                co_await NextFrame();
            }
        }
    }
    log.InfoFormat("Loaded {0} objects in {1} frames", populateAsync->loadedCount, frames);
    populateAsync->isDone = true;
    populateAsync->routine = {};
    if (done) done();
}

void PoolManager::PrepareGraphsViews(PoolItem& pool) {
    // The products are read from the template itself, so no instance is needed to learn the keys.
    if (!pool.source) return;
    if (const auto* product = pool.source->GetComponent<ProductViewAbstract>())
        PrepareGraphView(pool.GetTemplateName(), product->Products(), viewProductsKeys);
    if (const auto* ware = pool.source->GetComponent<WareViewAbstract>())
        PrepareGraphView(pool.GetTemplateName(), ware->Products(), wareProductsKeys);
}

void PoolManager::PrepareGraphView(const std::string& name, std::span<const ProductTypeContainer> products,
                                   BufferKeys& keys) {
    const MixController& mix = *Mix();
    for (const auto& graph : mix.Graphs()) {
        const auto index = std::size_t(graph->GraphIndex());
        // Covers a graph whose index lies beyond the number of graphs the table was sized for.
        if (index >= keys.size()) keys.resize(index + 1);
        const std::uint64_t buffer = mix.GetProductBuffer(*graph, products);
        // A zero buffer registers no key. When two templates yield the same buffer, the one
        // registered first keeps it.
        if (buffer != 0) keys[index].try_emplace(buffer, name);
    }
}

IPoolableObject* PoolManager::GetItem(const std::string& templateName, std::int32_t uid) {
    for (auto& pool : pools)
        if (pool.GetTemplateName() == templateName) return GetItemFromPool(pool, uid);
    log.WithField("templateName", templateName).Error("no pool holds the template");
    return nullptr;
}

IPoolableObject* PoolManager::GetItemFromPool(PoolItem& pool, std::int32_t uid) {
    IPoolableObject* found = nullptr;
    for (auto& instance : pool.Objects)
        if (instance.alive && !instance.object->IsUsed()) {
            found = instance.object;
            break;
        }
    if (!found) {
        found = CreateObject(pool);
        if (!found) return nullptr;
        // Only a newly made instance is set up; a reused one had this done when it was created.
        ProcessPoolItem(*found, pool.ProcessItemDelegate);
    }
    // The uid is set before `OnGetFromPool`, so the view can already rely on it there.
    if (auto* product = dynamic_cast<ProductViewAbstract*>(found)) product->Uid = uid;
    found->SetUsed(true);
    found->OnGetFromPool();
    return found;
}

IPoolableObject* PoolManager::CreateObject(PoolItem& pool) {
    if (!pool.source) return nullptr;
    SceneObject* container = containerTransform ? &containerTransform->Object() : nullptr;
    SceneObject* made = GetScene().Instantiate(*pool.source, container);
    if (!made) return nullptr;
    made->GetTransform().SetLocalPosition(Vec3(0));
    made->GetTransform().SetLocalScale(Vec3(1));
    auto* poolable = made->GetComponent<IPoolableObject>();
    if (!poolable) {
        log.WithField("template", pool.GetTemplateName()).Error("template has no poolable component");
        // Without a poolable component the pool could not track the object, so it is destroyed
        // rather than left in the scene.
        made->Destroy();
        return nullptr;
    }
    // Keeps the interface pointer for quick use and the `Ref` to tell whether the object still
    // exists.
    pool.Objects.push_back({poolable, Ref<SceneObject>(*made)});
    return poolable;
}

void PoolManager::ProcessPoolItem(IPoolableObject& instance, const Zestory::ProcessPoolItem& callback) {
    if (callback) callback(instance.PoolObject());
}

IPoolableObject* PoolManager::GetByBuffer(const BufferKeys& keys, std::uint64_t buffer, std::int32_t graphIndex,
                                          std::int32_t uid) {
    std::string name;
    // A graph index out of range or an unknown buffer leaves the name empty; `GetItem` still runs
    // and reports a name that no pool has.
    if (graphIndex >= 0 && std::size_t(graphIndex) < keys.size()) {
        const auto& map = keys[std::size_t(graphIndex)];
        if (auto it = map.find(buffer); it != map.end()) name = it->second;
    }
    return GetItem(name, uid);
}

IPoolableObject* PoolManager::GetProductView(std::uint64_t buffer, std::int32_t graphIndex, std::int32_t uid) {
    return GetByBuffer(viewProductsKeys, buffer, graphIndex, uid);
}

IPoolableObject* PoolManager::GetWareView(std::uint64_t buffer, std::int32_t graphIndex) {
    return GetByBuffer(wareProductsKeys, buffer, graphIndex, 0);
}

void PoolManager::Release(IPoolableObject& instance) {
    // The view is told first, while it still hangs under its holder and counts as used.
    instance.OnReturnToPull();
    instance.SetUsed(false);
    SceneObject* container = containerTransform ? &containerTransform->Object() : nullptr;
    SceneObject& object = instance.PoolObject();
    object.SetParent(container, true);
    Transform& transform = object.GetTransform();
    // The pose is cleared after the move to the container, so the values are relative to the new
    // parent.
    transform.SetLocalPosition(Vec3(0));
    transform.SetLocalScale(Vec3(1));
    transform.SetRotation(IdentityRotation);
}

int PoolManager::DestroyInstances() {
    // An instance may still hang under another (a product view held by a device view): it goes
    // with its holder, so every live one is counted before any is destroyed.
    std::vector<SceneObject*> live;
    for (auto& pool : pools)
        for (auto& instance : pool.Objects)
            if (SceneObject* object = instance.alive.Get()) live.push_back(object);
    for (SceneObject* object : live) object->Destroy();
    // Drops the templates as well, so the manager needs new pool items before it can hand out
    // anything again.
    pools.clear();
    return int(live.size());
}

bool PoolManager::Has(std::string_view assetName) const {
    for (const auto& pool : pools)
        if (pool.GetTemplateName() == assetName) return true;
    return false;
}

IPoolableObject* PoolManager::Take(std::string_view assetName) { return GetItem(std::string(assetName)); }

View* PoolManager::TakeProductView(std::uint32_t graphIndex, std::uint64_t buffer, std::int32_t uid) {
    // A failed lookup passes through as null, since casting a null pointer gives null.
    return dynamic_cast<View*>(GetProductView(buffer, std::int32_t(graphIndex), uid));
}

View* PoolManager::TakeWareView(std::uint32_t graphIndex, std::uint64_t buffer) {
    return dynamic_cast<View*>(GetWareView(buffer, std::int32_t(graphIndex)));
}

void PoolManager::DestroyIfHasInstance() {
    if (HasInstance()) {
        PoolManager& manager = *Instance();
        // The instances go before the manager does, because its pools are the record of what to
        // destroy.
        const int count = manager.DestroyInstances();
        manager.log.InfoFormat("Unloaded {0} objects in 1 frame", count);
    }
    SceneSingleton::DestroyIfHasInstance();
}

ZESTORY_COMPONENT(PoolManager);
ZESTORY_COMPONENT(PooledObject);

}  // namespace Zestory
