#pragma once
// The "coming soon" marker: a tap wiggles it, replaying its clip from the start.

#include "engine/input/pointer.h"
#include "engine/scene/component.h"

namespace Zestory {

class ClipPlayer;

class CommingSoon : public Component, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData& event) override;
    // A marker is never selected.
    void SetSelected() {}
    bool IsPlaying() const;

protected:
    void Created() override;

private:
    Ref<ClipPlayer> animation;
};

}  // namespace Zestory
