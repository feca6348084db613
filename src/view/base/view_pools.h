#pragma once
// What the level's views ask of the object pools: a view by its asset name, a product view by
// the buffer of a vertex in its mix graph, and giving a view back. The pools instantiate every
// template before play, so taking never builds anything; a miss answers null.

#include <cstdint>
#include <string_view>

namespace Zestory {

class SceneObject;
class View;

// A pooled object: the pools call the two hooks as they hand it out and take it back.
class IPoolableObject {
public:
    virtual ~IPoolableObject() = default;
    virtual bool IsUsed() const = 0;
    virtual void SetUsed(bool used) = 0;
    virtual SceneObject& PoolObject() = 0;
    virtual void OnGetFromPool() = 0;
    virtual void OnReturnToPull() = 0;
};

class IViewPools {
public:
    virtual ~IViewPools() = default;
    // An object of the template of that asset name ("Cooker_1", "Money", "Chef"), active,
    // its `OnGetFromPool` run; null when the pools have none.
    virtual IPoolableObject* Take(std::string_view assetName) = 0;
    // Whether a pool holds that template, for a caller with a fallback of its own.
    virtual bool Has(std::string_view /*assetName*/) const { return true; }
    // The product view whose template shows that buffer of the mix graph at `graphIndex`, with
    // its `Uid` set before `OnGetFromPool`; null when no template declares it.
    virtual View* TakeProductView(std::uint32_t graphIndex, std::uint64_t buffer, std::int32_t uid) = 0;
    // The ware view of a ware holding a product of that buffer; null when none declares it.
    virtual View* TakeWareView(std::uint32_t graphIndex, std::uint64_t buffer) = 0;
    // Runs `OnReturnToPull`, hides the object and parks it under the pools.
    virtual void Return(IPoolableObject& object) = 0;
};

}  // namespace Zestory
