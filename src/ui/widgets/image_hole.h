#pragma once
// The tutorial's highlight: the whole screen darkened except one rectangle (or circle) around the
// element the player must touch next. A hole image sits over that element and four fillers
// cover everything around it, all in a canvas group that fades in. The hole follows a target, or
// stands at an anchor and an offset of the overlay canvas. A one-time action runs on the first
// click on the darkened overlay or tap inside the hole; without one, a tap inside the hole
// reaches the element below it.
//
//     ImageHoleData hole;
//     hole.TargetTransform = Ref<RectTransform>(playButton);
//     hole.Size = {450, 200};
//     hole.IsRaycastTarget = true;   // the overlay takes the taps outside the hole
//     imageHole.Set(hole);

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/lifetime.h"
#include "engine/assets/resources.h"
#include "engine/input/pointer.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/math.h"

namespace Zestory {

class CanvasGroup;
class RectTransform;
class Sprite;
namespace UI {
class Image;
}

enum class ImageHoleType : std::int32_t { Square = 0, Circle = 1 };

// The hole, in canvas units: on `TargetTransform` when there is one, else `Position` away from
// the normalised point `Anchor` of the overlay canvas.
struct ImageHoleData {
    Vec2 Anchor{0.5f, 0.5f};
    Vec2 Position{0, 0};
    Vec2 Size{0, 0};
    // The overlay blocks the taps outside the hole and receives the click.
    bool IsRaycastTarget = false;
    // The overlay is not darkened.
    bool IsTransparent = false;
    // Run once, by the first click on the overlay or tap inside the hole.
    std::function<void()> OnClickAction;
    ImageHoleType HoleType = ImageHoleType::Square;
    Ref<RectTransform> TargetTransform;
    // Without a target rectangle: a point of the interface to centre on, asked again at every
    // layout (a point of a 3D scene drawn into a picture moves with the screen); none: the anchor.
    std::function<std::optional<Vec3>()> TargetPoint;
    // The hole spans the whole canvas width, plus `WidthOffset`.
    bool UseRectWidth = false;
    float WidthOffset = 0;
};

class ImageHoleConfig : public DataAsset {
public:
    struct ImageHoleTypeData {
        ImageHoleType HoleType = ImageHoleType::Square;
        std::shared_ptr<const Sprite> HoleSprite;
        void Describe(Fields& fields);
    };

    float targetAlpha = 0.7f;
    float animationTime = 0.25f;  // seconds
    std::vector<ImageHoleTypeData> HoleImages;

    // The sprite of the first entry of that type; null when there is none.
    std::shared_ptr<const Sprite> GetSprite(ImageHoleType holeType) const;
    void Describe(Fields& fields) override;
};

// One part of the overlay, filling exactly the part of its parent that its anchors name.
class ImageHoleElement : public Component {
public:
    void SetAnchors(const Vec2& min, const Vec2& max);
    void SetImage(std::shared_ptr<const Sprite> sprite);
    void SetRaycastTarget(bool isTarget);
    RectTransform& Rect() const;
    UI::Image& GetImage() const { return *image; }
    void Describe(Fields& fields) override;

private:
    Ref<UI::Image> image;
};

namespace ImageHoleUtils {
// (anchor, position) of the hole's centre: on a target (rectangle or point), the canvas's centre
// and the target's centre measured from it; otherwise the data's own.
std::pair<Vec2, Vec2> GetHolePosition(const ImageHoleData& data, const RectTransform& canvasRect);
}  // namespace ImageHoleUtils

class ImageHole : public Component, public IPointerClickHandler {
public:
    // Lays the hole and the fillers out and fades the overlay in from nothing.
    void Set(const ImageHoleData& data);
    // Alpha 0.
    void SetDefault();
    void AnimateAlpha(float target, float time);
    void Show(bool show);
    bool IsShown() const;
    // The click on the overlay, and the tap inside the hole: the one-time action.
    void OnPointerClick(PointerEventData& event) override;
    void OnHoleTap();

    RectTransform& CanvasRectTransform() const { return *canvasRectTransform; }
    // The hole's centre from the canvas's centre, and its size, in canvas units.
    Vec2 HolePosition() const { return holeCenter; }
    Vec2 HoleSize() const { return holeSize; }
    const ImageHoleData& Data() const { return data; }
    float Alpha() const;

    void Describe(Fields& fields) override;

protected:
    // A hole on a target follows it.
    void LateUpdate() override;

private:
    void Layout();
    void RunClickAction();

    Ref<RectTransform> canvasRectTransform;
    Ref<ImageHoleElement> holeElement;
    Ref<CanvasGroup> canvasGroup;
    // Bottom, right, top, left.
    std::vector<Ref<ImageHoleElement>> elements;
    std::shared_ptr<const ImageHoleConfig> config;
    // Over the hole, taking its taps while a one-time action waits.
    Ref<ImageHoleElement> tapArea;
    ImageHoleData data;
    Vec2 holeCenter{0, 0};
    Vec2 holeSize{0, 0};
};

}  // namespace Zestory
