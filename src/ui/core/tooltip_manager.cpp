/*
 * Takes one pooled tooltip at a time, places it against a target and gives it back once it has
 * closed. `TakeTooltip` releases the previous tooltip; the new one is then shown, and its
 * `UpdatePosition` picks an anchor, moves the pivot there and puts that pivot on the target.
 * `Update` watches for presses and starts `WaitForClose`, which leads through `HideCurrent` and
 * the tooltip's `Close` to `ReleaseCurrent`. `shownCount` and `shownFrame` keep late callbacks and
 * the opening tap from closing the wrong tooltip.
 */
#include "ui/core/tooltip_manager.h"

#include <algorithm>
#include <array>

#include "core/game.h"
#include "engine/animation/clip_player.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(TooltipAnchor);
ZESTORY_COMPONENT(BaseTooltip);
ZESTORY_COMPONENT(TooltipManager);
ZESTORY_COMPONENT(TooltipButton);

namespace {

using AnchorType = TooltipAnchor::AnchorType;
using Filter = TooltipAnchor::AnchorYLineFilter;

const EnumName AnchorTypeNames[] = {
    {"LeftTop", 0},         {"LeftMiddle", 1},         {"LeftBottom", 2},     {"RightTop", 3},
    {"RightMiddle", 4},     {"RightBottom", 5},        {"TopLeft", 6},        {"TopMiddle", 7},
    {"TopRight", 8},        {"BottomLeft", 9},         {"BottomMiddle", 10},  {"BottomRight", 11},
    {"RightTopCorner", 12}, {"RightBottomCorner", 13}, {"LeftTopCorner", 14}, {"LeftBottomCorner", 15}};

struct Cell {
    AnchorType type;
    int x, y;
};
// Both lookups search this table, one by type and one by cell, so a type or a cell must not occur
// twice. Inner cells such as (2, 2) have no entry.
constexpr std::array<Cell, 16> AnchorCells{{
    {AnchorType::LeftTopCorner, 0, 4},
    {AnchorType::TopLeft, 1, 4},
    {AnchorType::TopMiddle, 2, 4},
    {AnchorType::TopRight, 3, 4},
    {AnchorType::RightTopCorner, 4, 4},
    {AnchorType::LeftTop, 0, 3},
    {AnchorType::RightTop, 4, 3},
    {AnchorType::LeftMiddle, 0, 2},
    {AnchorType::RightMiddle, 4, 2},
    {AnchorType::LeftBottom, 0, 1},
    {AnchorType::RightBottom, 4, 1},
    {AnchorType::LeftBottomCorner, 0, 0},
    {AnchorType::BottomLeft, 1, 0},
    {AnchorType::BottomMiddle, 2, 0},
    {AnchorType::BottomRight, 3, 0},
    {AnchorType::RightBottomCorner, 4, 0},
}};

}  // namespace

// ---- TooltipAnchor

void TooltipAnchor::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Enum("anchorType", anchorType, AnchorTypeNames);
}

RectTransform& TooltipAnchor::Rect() const { return *Object().GetRectTransform(); }

std::pair<int, int> TooltipAnchor::GetAnchorCoord(AnchorType type) {
    for (const Cell& cell : AnchorCells)
        if (cell.type == type) return {cell.x, cell.y};
    return {0, 0};
}

TooltipAnchor::AnchorType TooltipAnchor::GetAnchorTypeByIndex(int x, int y) {
    for (const Cell& cell : AnchorCells)
        if (cell.x == x && cell.y == y) return cell.type;
    return AnchorType::LeftTop;
}

const std::vector<int>& TooltipAnchor::GetXIndexes() {
    // The order is the preference: the centre column, its neighbours, then the two sides.
    static const std::vector<int> order{2, 1, 3, 0, 4};
    return order;
}

const std::vector<int>& TooltipAnchor::GetAllYIndexes(AnchorYLineFilter filter) {
    static const std::vector<int> any{1, 2, 3, 0, 4}, middle{2}, top{3, 4}, bottom{1, 0};
    switch (filter) {
        case Filter::Middle: return middle;
        case Filter::Top: return top;
        case Filter::Bottom: return bottom;
        case Filter::Any: break;
    }
    return any;
}

const std::vector<int>& TooltipAnchor::GetOuterYIndexes(AnchorYLineFilter filter) {
    // There is no middle among the outer rows, so `Middle` gets both of them, as `Any` does.
    static const std::vector<int> both{0, 4}, top{4}, bottom{0};
    switch (filter) {
        case Filter::Top: return top;
        case Filter::Bottom: return bottom;
        case Filter::Any:
        case Filter::Middle: break;
    }
    return both;
}

// ---- BaseTooltip

void BaseTooltip::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("tooltipAnchors", tooltipAnchors);
    fields.Optional("arrow", arrow);
    fields.Value("disableOnDownClick", disableOnDownClick);
    fields.Value("tapIgnores", tapIgnores);
}

RectTransform& BaseTooltip::Rect() const { return *Object().GetRectTransform(); }

const std::vector<Ref<TooltipAnchor>>& BaseTooltip::Anchors() {
    // A template that lists no anchors in its fields has them collected from its children here,
    // and the result is kept for later calls.
    if (tooltipAnchors.empty())
        for (TooltipAnchor* a : Object().GetComponentsInChildren<TooltipAnchor>(true)) tooltipAnchors.emplace_back(a);
    return tooltipAnchors;
}

void BaseTooltip::Show(RectTransform& target, RectTransform& inContainer, std::optional<AnchorType> type,
                       AnchorYLineFilter filter) {
    // The whole request is stored, not just used, so that `UpdatePosition` can be run again later
    // without arguments.
    targetTransform = Ref<RectTransform>(target);
    container = Ref<RectTransform>(inContainer);
    anchorType = type;
    anchorYLineFilter = filter;
    UpdatePosition();
}

void BaseTooltip::Close(Callback<> closed) {
    if (closed) closed();
}

void BaseTooltip::UpdatePosition() {
    // If the target or the container is gone, the tooltip stays where it was last placed.
    if (!targetTransform || !container) return;
    RectTransform& rect = Rect();
    const Vec2 size = rect.Size();
    const Vec3 p = container->InverseTransformPoint(targetTransform->Position());
    const AnchorType type = anchorType ? *anchorType : GetAnchorType(size, {p.x, p.y}, container->Size());
    // Cleared before the search: when the template has no anchor of the wanted type,
    // `ChosenAnchor` returns null and the tooltip is not moved.
    anchor.Reset();
    for (const auto& a : Anchors())
        if (a && a->Type() == type) {
            anchor = a;
            break;
        }
    if (!anchor) return;
    const Vec3 at = anchor->GetTransform().LocalPosition();
    // The anchor's offset from the tooltip's centre becomes a pivot fraction. For a 200 x 100
    // tooltip with its anchor at (0, -50) the pivot is (0.5, 0), so the bubble stands on top of
    // the target. A zero size would divide by zero and keeps the old pivot.
    if (size.x > 0 && size.y > 0) rect.SetPivot({(at.x + size.x / 2) / size.x, (at.y + size.y / 2) / size.y});
    rect.SetAnchoredPosition({p.x, p.y});
    // The anchored position carries only x and y, so the target's depth is set separately, keeping
    // the x and y that resulted.
    const Vec3 local = rect.LocalPosition();
    rect.SetLocalPosition({local.x, local.y, p.z});
    if (RectTransform* a = arrow.Get()) {
        // As a child of the chosen anchor with a neutral pose and scale, the arrow takes its place
        // and direction from that anchor.
        a->Object().SetParent(&anchor->Object(), false);
        a->SetLocalPose({0, 0, 0}, IdentityRotation);
        a->SetLocalScale({1, 1, 1});
    }
}

BaseTooltip::AnchorType BaseTooltip::GetAnchorType(const Vec2& size, const Vec2& position, const Vec2& containerSize) {
    const float w = size.x, h = size.y;
    const auto& anchors = Anchors();
    // The first anchor found in a column or row stands for all of it in the tests below, which
    // therefore rely on its anchors sharing that coordinate.
    const auto first = [&](auto matches) -> TooltipAnchor* {
        for (const auto& a : anchors)
            if (a && matches(TooltipAnchor::GetAnchorCoord(a->Type()))) return a.Get();
        return nullptr;
    };
    // Column 0 is also the result when no column fits.
    int x = 0;
    for (int candidate : TooltipAnchor::GetXIndexes()) {
        TooltipAnchor* a = first([candidate](std::pair<int, int> c) { return c.first == candidate; });
        if (!a) continue;
        // Distance from the tooltip's left edge to the anchor. Take a width of 200, a container
        // 800 wide and a target at x 350: an anchor at 0 gives 100, and the right edge would reach
        // 450, past 400. An anchor at 60 gives 160, so the tooltip spans 190 to 390 and fits.
        const float left = w / 2 + a->GetTransform().LocalPosition().x;
        if (position.x + (w - left) < containerSize.x / 2 && position.x - left > -containerSize.x / 2) {
            x = candidate;
            break;
        }
    }
    // In the side columns only the corner rows are tried, so column 0 ends in `LeftTopCorner` or
    // `LeftBottomCorner`.
    const auto& rows = (x == 0 || x == 4) ? TooltipAnchor::GetOuterYIndexes(anchorYLineFilter)
                                          : TooltipAnchor::GetAllYIndexes(anchorYLineFilter);
    int y = 0;
    for (int candidate : rows) {
        TooltipAnchor* a = first([candidate](std::pair<int, int> c) { return c.second == candidate; });
        if (!a) continue;
        const float bottom = h / 2 + a->GetTransform().LocalPosition().y;
        if (position.y + (h - bottom) < containerSize.y / 2 && position.y - bottom > -containerSize.y / 2) {
            y = candidate;
            break;
        }
    }
    return TooltipAnchor::GetAnchorTypeByIndex(x, y);
}

// ---- AnimatedTooltipBase

void AnimatedTooltipBase::Describe(Fields& fields) {
    fields.Optional("animationPlayer", animationPlayer);
    fields.Value("openAnimation", openAnimation);
    fields.Value("closeAnimation", closeAnimation);
}

void AnimatedTooltipBase::OpenAnimated(BaseTooltip& tooltip) {
    if (ClipPlayer* player = animationPlayer.Get()) player->Play(openAnimation);
    TooltipAnchor* chosen = tooltip.ChosenAnchor();
    // The tooltip is pooled and its last showing left the other anchors inactive, so the chosen
    // one must be switched on as well as the rest off. This needs the placement to be done first;
    // with no chosen anchor, all go off.
    for (TooltipAnchor* a : tooltip.Object().GetComponentsInChildren<TooltipAnchor>(true))
        a->Object().SetActive(a == chosen);
}

void AnimatedTooltipBase::CloseAnimated(BaseTooltip&, Callback<> closed) {
    ClipPlayer* player = animationPlayer.Get();
    // When the clip cannot play, nothing else would report its end, so `closed` is called here.
    // Otherwise the tooltip would stay out of the pool until another one is taken.
    if (!player || !player->Object().ActiveInHierarchy() || !player->Play(closeAnimation, closed)) {
        if (closed) closed();
    }
}

// ---- TooltipManager

const Logger& TooltipManager::Log() {
    static const Logger log("TooltipManager");
    return log;
}

TooltipManager* TooltipManager::Instance() {
    return Game::uiManager ? Game::uiManager->GetPanel<TooltipManager>() : nullptr;
}

void TooltipManager::Describe(Fields& fields) { BasePanel::Describe(fields); }

RectTransform& TooltipManager::Rect() const { return *Object().GetRectTransform(); }

BaseTooltip* TooltipManager::TakeTooltip(const std::string& poolName, RectTransform& into, bool update) {
    updatePosition = update;
    // A wait begun for the previous tooltip ends in `HideCurrent`, which would close the new one.
    waitRoutine.Stop();
    ReleaseCurrent();
    UiPoolManager* pool = Game::uiManager ? Game::uiManager->UIPool() : nullptr;
    BaseTooltip* tooltip = pool ? pool->GetElement<BaseTooltip>(poolName, &into.Object(), false, true) : nullptr;
    if (!tooltip) return nullptr;
    currentTooltip = Ref<BaseTooltip>(tooltip);
    ++shownCount;
    shownFrame = GetLoop().Frame();
    return tooltip;
}

void TooltipManager::ReleaseCurrent() {
    BaseTooltip* tooltip = currentTooltip.Get();
    // Cleared before the release, because going back to the pool raises `onClosedEvent`. A
    // listener may show another tooltip there, which must neither release this one twice nor be
    // forgotten afterwards.
    currentTooltip.Reset();
    if (!tooltip) return;
    if (UiPoolManager* pool = Game::uiManager ? Game::uiManager->UIPool() : nullptr) pool->ReleaseElement(*tooltip);
}

void TooltipManager::HideCurrent() {
    BaseTooltip* tooltip = currentTooltip.Get();
    if (!tooltip) return;
    // The callback may come after another tooltip (or this same pooled one, shown again) took
    // over: it then does nothing.
    const std::uint64_t shown = shownCount;
    // A plain tooltip calls back inside `Close`; an animated one stays current until its clip
    // ends, so `Current` still returns it meanwhile.
    tooltip->Close(Callback<>(*this, [this, shown] {
        if (shown == shownCount) ReleaseCurrent();
    }));
}

void TooltipManager::LateUpdate() {
    if (updatePosition)
        if (BaseTooltip* tooltip = currentTooltip.Get()) tooltip->UpdatePosition();
}

bool TooltipManager::PressedInsideIgnores(const Vec2& screen) const {
    // Not tested for null, so callers must make sure that there is a current tooltip, as `Update`
    // does.
    BaseTooltip* tooltip = currentTooltip.Get();
    for (const auto& rect : tooltip->TapIgnores())
        if (rect && rect->Object().ActiveInHierarchy() &&
            RectangleContainsScreenPoint(*rect, screen, CanvasOf(rect->Object())))
            return true;
    return false;
}

void TooltipManager::Update() {
    // Blocking only prevents new waits: one that is already running still closes the tooltip, and
    // so does a direct `HideCurrent`.
    if (isBlocked || !currentTooltip) return;
    // A quick click presses and releases within one frame: a press of the frame that opened the
    // tooltip is the tap that opened it, not one outside it.
    if (shownFrame == GetLoop().Frame()) return;
    const EventSystem* events = EventSystem::Of(GetScene());
    if (!events || !events->PointerPressedThisFrame(0)) return;
    const auto position = events->PointerPosition(0);
    if (position && PressedInsideIgnores(*position)) return;
    waitRoutine.Stop();
    // With `DisableOnDownClick` the press just seen already satisfies the routine's first test;
    // otherwise the tooltip stays until the release.
    waitRoutine = StartRoutine(WaitForClose(currentTooltip->DisableOnDownClick()));
}

Routine TooltipManager::WaitForClose(bool onPress) {
    for (;;) {
        // Tested before the first wait, since a press and its release can fall in one frame and
        // waiting first would miss that release.
        const EventSystem* events = EventSystem::Of(GetScene());
        if (events && (onPress ? events->PointerPressedThisFrame(0) : events->PointerReleasedThisFrame(0))) break;
        co_await NextFrame();
    }
    HideCurrent();
}

// ---- TooltipButton

void TooltipButton::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("ignoreList", ignoreList);
}

void TooltipButton::Update() {
    const EventSystem* events = EventSystem::Of(GetScene());
    if (!events || !events->PointerPressedThisFrame(0)) return;
    const auto position = events->PointerPosition(0);
    const PointerEventData* data = events->LastEvent(0);
    if (!position || !data) return;
    // A press inside an active ignored rectangle raises neither trigger, even if it is also inside
    // the button.
    for (const auto& rect : ignoreList)
        if (rect && rect->Object().ActiveInHierarchy() &&
            RectangleContainsScreenPoint(*rect, *position, CanvasOf(rect->Object())))
            return;
    RectTransform& own = *Object().GetRectTransform();
    // The test is purely geometric, so a press counts as a hit even where another element covers
    // this rectangle.
    if (RectangleContainsScreenPoint(own, *position, CanvasOf(Object())))
        hitTrigger.Raise(*data);
    else
        looseTrigger.Raise(*data);
}

}  // namespace Zestory
