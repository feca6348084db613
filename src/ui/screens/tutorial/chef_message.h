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

namespace Zestory {

class RectTransform;

enum class ImageHoleType : std::int32_t { Square = 0, Circle = 1 };

// The hole: its size in canvas units, placed on `TargetTransform` when there is one, else on
// `TargetPoint`, else at `Anchor` + `Position` of the canvas.
struct ImageHoleData {
    Vec2 Anchor{0.5f, 0.5f};
    Vec2 Position{0, 0};
    Vec2 Size{0, 0};
    ImageHoleType HoleType = ImageHoleType::Square;
    // Taps land only inside the hole; without it the whole screen takes them.
    bool IsRaycastTarget = false;
    // The screen is not darkened around the hole.
    bool IsTransparent = false;
    Ref<RectTransform> TargetTransform;
    // Without a target rectangle: a point of the interface to centre on, asked again at every
    // layout (a point of a 3D scene drawn into a picture moves with the screen); none: the anchor.
    std::function<std::optional<Vec3>()> TargetPoint;
    // Run once by the first tap inside the hole.
    std::function<void()> OnClickAction;
};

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
