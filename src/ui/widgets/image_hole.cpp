/*
 * Lays out a dark overlay with a hole in it, expressing every part as anchors, that is, as shares
 * of the canvas. ImageHole::Set stores the data, drops the alpha to 0, runs Layout, sets the
 * blocking of taps and starts the fade. LateUpdate repeats Layout while there is a target to
 * follow. A click on the overlay and a tap in the hole both end in RunClickAction, which uses up
 * the stored action.
 */
#include "ui/widgets/image_hole.h"

#include <cmath>

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "ui/widgets/safe_area.h"

namespace Zestory {

ZESTORY_DATA_ASSET(ImageHoleConfig);
ZESTORY_COMPONENT(ImageHoleElement);
ZESTORY_COMPONENT(ImageHole);

namespace {

const EnumName HoleTypeNames[] = {{"Square", 0}, {"Circle", 1}};

// The order of `elements` and of the anchor table in Layout; all three have to agree.
enum Filler : std::size_t { Bottom, Right, Top, Left, FillerCount };

Vec3 WorldCenter(const RectTransform& rect) {
    const auto corners = rect.WorldCorners();
    // Corners 0 and 2 are opposite ones, so their midpoint is the centre wherever the pivot lies.
    return (corners[0] + corners[2]) * 0.5f;
}

// A world point (of the interface's world) measured from the centre of `rect`, in its units.
Vec2 FromCenter(const RectTransform& rect, const Vec3& world) {
    const auto corners = rect.WorldCorners();
    const Vec2 bottomLeft{corners[0].x, corners[0].y};
    const Vec2 span = Vec2{corners[2].x, corners[2].y} - bottomLeft;
    // A rectangle without extent has no scale to convert by; its centre is returned instead of
    // dividing by zero.
    if (span.x == 0 || span.y == 0) return {0, 0};
    const Vec2 fraction = (Vec2{world.x, world.y} - bottomLeft) / span;
    // For a rect 1000 wide, a point three quarters of the way across has the fraction 0.75 and
    // lands at 250.
    return (fraction - Vec2{0.5f, 0.5f}) * rect.Size();
}

// The size in pixels of the part of the screen that nothing covers.
Vec2 SafeScreenSize(Scene& scene) {
    // Without a controller, or while its area is still empty, the full screen size is used.
    if (SafeAreaController::HasInstance()) {
        const ScreenRect safe = SafeAreaController::Instance()->GetSafeArea();
        if (safe.width > 0 && safe.height > 0) return {safe.width, safe.height};
    }
    return CanvasSystem::Of(scene).ScreenSize();
}

}  // namespace

// ---- ImageHoleConfig ----

void ImageHoleConfig::ImageHoleTypeData::Describe(Fields& fields) {
    fields.Enum("HoleType", HoleType, HoleTypeNames);
    fields.Optional("HoleSprite", HoleSprite);
}

void ImageHoleConfig::Describe(Fields& fields) {
    DataAsset::Describe(fields);
    fields.Value("targetAlpha", targetAlpha);
    fields.Value("animationTime", animationTime);
    fields.Value("HoleImages", HoleImages);
}

std::shared_ptr<const Sprite> ImageHoleConfig::GetSprite(ImageHoleType holeType) const {
    for (const auto& entry : HoleImages)
        if (entry.HoleType == holeType) return entry.HoleSprite;
    return nullptr;
}

// ---- ImageHoleElement ----

void ImageHoleElement::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("image", image);
}

RectTransform& ImageHoleElement::Rect() const { return *Object().GetRectTransform(); }

void ImageHoleElement::SetAnchors(const Vec2& min, const Vec2& max) {
    RectTransform& rect = Rect();
    rect.SetAnchors(min, max);
    // With no size delta and no offset the rectangle is exactly what its anchors span; values left
    // from before would be added to it.
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
}

void ImageHoleElement::SetImage(std::shared_ptr<const Sprite> sprite) { image->SetSprite(std::move(sprite)); }

void ImageHoleElement::SetRaycastTarget(bool isTarget) { image->raycastTarget = isTarget; }

// ---- ImageHoleUtils ----

std::pair<Vec2, Vec2> ImageHoleUtils::GetHolePosition(const ImageHoleData& data, const RectTransform& canvasRect) {
    // A target rectangle wins over a target point, and a point function that returns nothing falls
    // through to the anchor. Both targets are measured from the canvas's centre, hence the anchor
    // 0.5, 0.5.
    if (const RectTransform* target = data.TargetTransform.Get())
        return {{0.5f, 0.5f}, FromCenter(canvasRect, WorldCenter(*target))};
    if (const auto point = data.TargetPoint ? data.TargetPoint() : std::nullopt)
        return {{0.5f, 0.5f}, FromCenter(canvasRect, *point)};
    return {data.Anchor, data.Position};
}

// ---- ImageHole ----

void ImageHole::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("canvasRectTransform", canvasRectTransform);
    fields.Required("holeElement", holeElement);
    fields.Required("canvasGroup", canvasGroup);
    fields.Value("elements", elements);
    fields.Required("config", config);
    fields.Optional("tapArea", tapArea);
    fields.Operation("OnHoleTap", &ImageHole::OnHoleTap);
}

void ImageHole::Set(const ImageHoleData& value) {
    data = value;
    // Ends a fade still running from an earlier Set, so the new one starts from 0.
    SetDefault();
    Layout();
    const bool blocks = data.IsRaycastTarget;
    for (const auto& element : elements)
        if (element) element->SetRaycastTarget(blocks);
    canvasGroup->blocksRaycasts = blocks;
    // The canvas reads the group's blocking when it makes its draw list.
    if (Canvas* canvas = canvasGroup->Object().GetComponentInParent<Canvas>()) canvas->DrawRoot().SetStructureDirty();
    // A transparent overlay is still laid out and still blocks taps if asked to; only its alpha
    // stays 0.
    if (data.IsTransparent)
        AnimateAlpha(0, 0);
    else
        AnimateAlpha(config->targetAlpha, config->animationTime);
    holeElement->SetImage(config->GetSprite(data.HoleType));
    // The tap area is active only while an action waits, since it would otherwise take the taps
    // meant for the element below.
    if (ImageHoleElement* area = tapArea.Get()) area->Object().SetActive(bool(data.OnClickAction));
}

void ImageHole::Layout() {
    const RectTransform& canvas = *canvasRectTransform;
    const Vec2 k = canvas.Size();
    // The shares below divide by the canvas size, so a canvas without one leaves the previous
    // layout in place.
    if (k.x <= 0 || k.y <= 0) return;
    // The unit square of the canvas, widened by the share of the screen that lies outside it.
    const Vec2 m = glm::abs((k - SafeScreenSize(GetScene())) / k);
    // With a canvas 1000 wide and a safe width of 900 the margin is 0.1, and the area runs from
    // -0.1 to 1.1.
    const Vec2 areaMin = -m;
    const Vec2 areaMax = Vec2{1, 1} + m;

    const auto [anchor, position] = ImageHoleUtils::GetHolePosition(data, canvas);
    holeSize = data.UseRectWidth ? Vec2{k.x + data.WidthOffset, data.Size.y} : data.Size;
    holeCenter = position + (anchor - Vec2{0.5f, 0.5f}) * k;
    // On a 1000 x 500 canvas, a 100 x 100 hole at anchor 0.5, 0.5 and position 200, 0 runs from
    // 0.65, 0.4 to 0.75, 0.6.
    const Vec2 holeMin = (position - holeSize * 0.5f) / k + anchor;
    const Vec2 holeMax = holeMin + holeSize / k;
    holeElement->SetAnchors(holeMin, holeMax);
    if (ImageHoleElement* area = tapArea.Get()) area->SetAnchors(holeMin, holeMax);

    if (elements.size() != FillerCount) return;
    // The four fillers are laid like a pinwheel, each running along one side of the hole and past
    // one of its corners. They meet without overlapping, so the translucent dark is nowhere
    // doubled.
    const std::pair<Vec2, Vec2> fillers[FillerCount] = {
        {{areaMin.x, areaMin.y}, {holeMax.x, holeMin.y}},
        {{holeMax.x, areaMin.y}, {areaMax.x, holeMax.y}},
        {{holeMin.x, holeMax.y}, {areaMax.x, areaMax.y}},
        {{areaMin.x, holeMin.y}, {holeMin.x, areaMax.y}},
    };
    for (std::size_t i = 0; i < FillerCount; ++i)
        if (ImageHoleElement* filler = elements[i].Get()) filler->SetAnchors(fillers[i].first, fillers[i].second);
}

void ImageHole::LateUpdate() {
    // Runs after the frame's updates, so the hole uses the place the target has moved to. Without
    // a target the layout from Set stands.
    if (data.TargetTransform || data.TargetPoint) Layout();
}

void ImageHole::SetDefault() {
    Tweens::Kill(*this);
    canvasGroup->SetAlpha(0);
}

void ImageHole::AnimateAlpha(float target, float time) {
    // Fades are registered under this component, so one kill leaves a single writer of the alpha.
    Tweens::Kill(*this);
    if (time <= 0) {
        canvasGroup->SetAlpha(target);
        return;
    }
    Ref<CanvasGroup> group = canvasGroup;
    // The callbacks hold a Ref to the group and test it, so they do nothing once the group is
    // gone. Unscaled time lets the fade run while game time is paused.
    Tweens::To<float>(
        *this, [group] { return group ? group->Alpha() : 0.0f; },
        [group](const float& alpha) {
            if (group) group->SetAlpha(alpha);
        },
        target, time)
        .SetUnscaledTime(true);
}

float ImageHole::Alpha() const { return canvasGroup->Alpha(); }

void ImageHole::Show(bool show) { Object().SetActive(show); }

bool ImageHole::IsShown() const { return Object().ActiveInHierarchy(); }

void ImageHole::OnPointerClick(PointerEventData&) { RunClickAction(); }

void ImageHole::OnHoleTap() { RunClickAction(); }

void ImageHole::RunClickAction() {
    if (!data.OnClickAction) return;
    // The action is taken out and cleared before it runs: it may call Set with a new action, which
    // clearing afterwards would erase. The tap area is hidden first for the same reason, as Set
    // may show it again.
    auto action = std::move(data.OnClickAction);
    data.OnClickAction = nullptr;
    if (ImageHoleElement* area = tapArea.Get()) area->Object().SetActive(false);
    action();
}

}  // namespace Zestory
