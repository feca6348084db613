#pragma once
// Hides the scene's developer objects as soon as the scene is made; nothing in the game shows
// them again.

#include <vector>

#include "base/lifetime.h"
#include "engine/scene/component.h"

namespace Zestory {

class SceneObject;

class CheatsController : public Component {
public:
    void Describe(Fields& fields) override;
    void SetObjectsActive(bool active);

protected:
    void Created() override { SetObjectsActive(false); }

private:
    std::vector<Ref<SceneObject>> cheatsObjects;
};

}  // namespace Zestory
