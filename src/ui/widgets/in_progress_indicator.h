#pragma once
// A busy spinner shown while a request runs: while its object is shown, its image turns a
// twelfth of a turn every 0.1 s.

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

class InProgressIndicator : public Component {
public:
    bool IsActive() const { return Object().ActiveSelf(); }
    void SetIsActive(bool active) { Object().SetActive(active); }

    void Describe(Fields& fields) override;

protected:
    void Enabled() override;

private:
    Routine Spin();

    Ref<SceneObject> sendingObject;
};

}  // namespace Zestory
