#pragma once
// A way to the feedback popup from any screen, even one that hangs: two fingers held on opposite
// corners of the screen for three seconds open it, with the device id in its text. Held on, it
// opens again every three seconds.

#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace Zestory {

class EmergencyDealer : public Component {
public:
    static constexpr double HoldSeconds = 3.0;
    // Touches in screen fractions, origin at the bottom left: one in a corner region (below 0.2
    // or above 0.8 on both axes) and the other in the opposite one.
    static bool IsGesture(Vec2 first, Vec2 second);

protected:
    void Update() override;

private:
    void ShowPopup();

    double popupShowTime = 0;  // monotonic seconds when the held gesture opens the popup; 0: not armed
};

}  // namespace Zestory
