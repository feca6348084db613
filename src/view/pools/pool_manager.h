#pragma once
// The pools of a level's views: one per template, filled before play so that nothing is made
// while the level runs.
//
// The room hands the pools of the level's template list (view/pools/gameplay_templates.h) to
// `AddPoolItems` and `Populate`s them over frames (at most about 10 ms of instance creation a
// frame). Controllers then take instances by template name, product and ware views also by the
// mix buffer of the product they show, and give them back with `Release`; a pool whose
// instances are all in use makes one more, which stays. Leaving the room destroys everything
// with `DestroyIfHasInstance`.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "core/singleton.h"
#include "engine/assets/async_loading.h"
#include "kitchen/products/product_composition.h"
#include "view/base/view_pools.h"

namespace Zestory {

class Template;
class Transform;

// The set-up that every new instance of a pool gets once, before it is first handed out.
using ProcessPoolItem = std::function<void(SceneObject&)>;

// One pool to build: the template's resource path, how many instances to make, the set-up.
struct PoolItemPath {
    PoolItemPath(std::string path, ProcessPoolItem process, int count)
        : path(std::move(path)), count(count), ProcessItemDelegate(std::move(process)) {}
    PoolItemPath(std::string path, int count) : path(std::move(path)), count(count) {}

    std::string path;
    int count = 0;
    ProcessPoolItem ProcessItemDelegate;
};

// One pool: every instance it ever made, free and used, in creation order.
struct PoolItem {
    // What the pool instantiates.
    std::shared_ptr<Zestory::Template> source;
    int InitialCount = 0;
    ProcessPoolItem ProcessItemDelegate;
    // An instance destroyed from outside the pool is skipped, never handed out again.
    struct Instance {
        IPoolableObject* object = nullptr;
        Ref<SceneObject> alive;
    };
    std::vector<Instance> Objects;

    // The key by which callers ask for instances: the template's own name.
    const std::string& GetTemplateName() const;

private:
    mutable std::string templateName;
};

class PoolManager : public SceneSingleton<PoolManager>, public IViewPools {
public:
    PoolManager();
    ~PoolManager() override;

    void Describe(Fields& fields) override;

    void AddPoolItems(std::vector<PoolItem> items);
    // Makes `InitialCount` instances of every pool over frames; the first step runs now, so
    // with nothing to make `done` runs before this returns.
    std::shared_ptr<AsyncInstantiate> Populate(Callback<> done = {});

    // A free instance of that template, or a new one; marked used. Null, logged, when no pool
    // holds the template.
    IPoolableObject* GetItem(const std::string& templateName, std::int32_t uid = 0);
    // The product or ware view registered for that buffer of that graph.
    IPoolableObject* GetProductView(std::uint64_t buffer, std::int32_t graphIndex, std::int32_t uid);
    IPoolableObject* GetWareView(std::uint64_t buffer, std::int32_t graphIndex);
    // Back under the container, at its origin, unscaled and unrotated in the world.
    void Release(IPoolableObject& instance);

    // IViewPools, for the views of devices, products, wares, cooks and customers.
    IPoolableObject* Take(std::string_view assetName) override;
    View* TakeProductView(std::uint32_t graphIndex, std::uint64_t buffer, std::int32_t uid) override;
    View* TakeWareView(std::uint32_t graphIndex, std::uint64_t buffer) override;
    void Return(IPoolableObject& object) override { Release(object); }
    bool Has(std::string_view assetName) const override;

    // When a manager exists: destroys every instance and the manager ("Unloaded {0} objects in 1
    // frame"). The next access makes a fresh one.
    static void DestroyIfHasInstance();

    std::size_t PoolCount() const { return pools.size(); }
    const std::vector<PoolItem>& Pools() const { return pools; }

private:
    using BufferKeys = std::vector<std::unordered_map<std::uint64_t, std::string>>;

    IPoolableObject* GetItemFromPool(PoolItem& pool, std::int32_t uid);
    IPoolableObject* CreateObject(PoolItem& pool);
    static void ProcessPoolItem(IPoolableObject& instance, const Zestory::ProcessPoolItem& callback);
    Routine CreatePools(Callback<> done);
    void PrepareGraphsViews(PoolItem& pool);
    void PrepareGraphView(const std::string& name, std::span<const ProductTypeContainer> products, BufferKeys& keys);
    IPoolableObject* GetByBuffer(const BufferKeys& keys, std::uint64_t buffer, std::int32_t graphIndex,
                                 std::int32_t uid);
    // Destroys every instance now; returns how many there were.
    int DestroyInstances();

    Logger log{"PoolManager"};
    Ref<Transform> containerTransform;
    std::vector<PoolItem> pools;
    std::shared_ptr<AsyncInstantiate> populateAsync = std::make_shared<AsyncInstantiate>();
    BufferKeys viewProductsKeys;
    BufferKeys wareProductsKeys;
};

// Places an instance outside the pool's container: under `parent` (null: the scene root),
// keeping its world pose, then at local position zero, identity rotation and unit scale.
void SetParentAndReset(IPoolableObject& poolable, SceneObject* parent);

}  // namespace Zestory
