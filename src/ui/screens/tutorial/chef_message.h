#pragma once
// What the mentor chef says on the tutorial panel, one bubble at a time, and the hole it cuts into
// the darkened screen around the control the player is to use. The settings asset gives the texts
// and places; a step adds the targets, which only exist on screen.

#include <functional>
#include <string>
#include <vector>

#include "base/lifetime.h"
#include "engine/scene/fields.h"
#include "engine/scene/math.h"
#include "ui/widgets/image_hole.h"

namespace Zestory {

class RectTransform;

namespace Tutorial {

struct ChefMessageData {
    std::string LocalizationKey;
    // Reported when the player taps past the message; empty reports nothing.
    std::string AnalyticsKey;
    std::optional<ImageHoleData> ImageHole;
    // The control the hand points at; with one, the bubble waits for that control, not a tap.
    Ref<RectTransform> HandTarget;
    bool UseCustomChefPosition = false;
    Vec2 ChefAnchor{0, 0};
    Vec2 ChefPosition{0, 0};
    float ShowDelay = 0;  // seconds, before the bubble and the hand show
    bool IsBackgroundTapDisabled = false;
    bool IsTapToContinueTextDisabled = false;

    bool IsImageHoleActive() const;
    void Describe(Fields& fields);
};

struct ChefHeadData {
    std::vector<ChefMessageData> MessagesData;
    void Describe(Fields& fields);
};

}  // namespace Tutorial
}  // namespace Zestory
