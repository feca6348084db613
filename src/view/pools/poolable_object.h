#pragma once
// An instance that a pool of the level hands out and takes back.
//
// Every pooled template carries one component implementing it (the level views do so through
// their base view). The pool sets `IsUsed`; what an instance shows and hides when it is handed
// out or comes back is its own business. Product and ware views also say which products they
// show, so that the pools can find them by the mix buffer of a product.

#include <cstdint>
#include <span>

#include "kitchen/products/product_composition.h"

namespace Zestory {

class Component;
class SceneObject;
class Transform;

enum class PooledViewKind { Other, Product, Ware };

class IPoolableObject {
public:
    virtual ~IPoolableObject() = default;

    // True while the instance is handed out.
    bool IsUsed = false;

    // The component that implements this; its object is the instance.
    virtual Component& PoolComponent() = 0;
    SceneObject& GetSceneObject();

    virtual void OnGetFromPool() {}
    virtual void OnReturnToPull() {}

    // Product and ware views answer their kind and the products they show (read on the
    // template, before any instance exists).
    virtual PooledViewKind PoolViewKind() const { return PooledViewKind::Other; }
    virtual std::span<const ProductTypeContainer> PoolProducts() const { return {}; }
    // A product view takes the uid of the product it is handed out for.
    virtual void SetPoolUid(std::int32_t /*uid*/) {}
};

// Places an instance outside the pool's container: under `parent` (null: the scene root),
// keeping its world pose, then at local position zero, identity rotation and unit scale.
void SetParentAndReset(IPoolableObject& poolable, SceneObject* parent);

}  // namespace Zestory
