#pragma once
// A component that the pools hand out and take back, with nothing of its own to do on either:
// the base of the level's small pooled objects (path dots, the teleport rig, the extra-device
// placeholder and effect, the level view).

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "view/base/view_pools.h"

namespace Zestory {

class PooledComponent : public Component, public IPoolableObject {
public:
    bool IsUsed() const override { return used; }
    void SetUsed(bool value) override { used = value; }
    SceneObject& PoolObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override {}

private:
    bool used = false;
};

// A pooled object with no behaviour of its own: an effect or a prop that only shows.
class PooledObject : public PooledComponent {};

}  // namespace Zestory
