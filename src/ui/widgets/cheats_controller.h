#pragma once
// Hides the developer objects that it lists as soon as it is made: those of the first scene and
// those of a window's template (the lobby's cheats button). Nothing in the game shows them again;
// a developer run of the game keeps them shown.
//
//     CheatsController: {cheatsObjects: [Safe/Cheats]}

#include <vector>

#include "base/lifetime.h"
#include "engine/scene/component.h"

namespace Zestory {

class SceneObject;

class CheatsController : public Component {
public:
    // Set before the game's first scene is made; only the developers' tools set it.
    static inline bool developerRun = false;

    void Describe(Fields& fields) override;
    void SetObjectsActive(bool active);

protected:
    void Created() override { SetObjectsActive(developerRun); }

private:
    std::vector<Ref<SceneObject>> cheatsObjects;
};

}  // namespace Zestory
