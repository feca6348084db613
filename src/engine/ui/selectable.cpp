/*
 * Turns pointer events into the state, tint and value of the UI controls. Selectable keeps the
 * hover and press flags, derives one state from them and fades its graphic's tint in Update; the
 * other controls build on it, and their Enabled and Disabled overrides call the Selectable
 * versions. Toggle, Slider and Scrollbar route their setters through a private Set, which drops
 * unchanged values, refreshes the visuals and only then raises ValueChanged if asked. Toggles and
 * their ToggleGroup call each other to keep one toggle on, while sliders and scrollbars show their
 * value by moving the anchors of child rects.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "base/loop.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"

namespace Zestory {

ZESTORY_COMPONENT(Selectable);
ZESTORY_COMPONENT(Button);
ZESTORY_COMPONENT(Toggle);
ZESTORY_COMPONENT(ToggleGroup);
ZESTORY_COMPONENT(Slider);
ZESTORY_COMPONENT(Scrollbar);

// The numbers are the positions of the SliderDirection enumerators, so reordering that enum means
// changing this table too. Slider and Scrollbar share it.
const EnumName SliderDirectionNames[4] = {
    {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}};

namespace {

// Alpha is scaled along with the colour: a disabled alpha of 0.5 under a multiplier of 2 becomes
// 1, fully opaque.
Color Scaled(const Color& c, float by) { return {c.r * by, c.g * by, c.b * by, c.a * by}; }

}  // namespace

void ColorBlock::Describe(Fields& fields) {
    fields.Value("normalColor", normalColor);
    fields.Value("highlightedColor", highlightedColor);
    fields.Value("pressedColor", pressedColor);
    fields.Value("disabledColor", disabledColor);
    fields.Value("colorMultiplier", colorMultiplier);
    fields.Value("fadeDuration", fadeDuration);
}

// ---- Selectable ----

void Selectable::SetInteractable(bool value) {
    if (interactable == value) return;
    interactable = value;
    // Forgets a press in progress, so that turning the control back on before the pointer is
    // released does not show it as pressed.
    if (!value) pressed = false;
    ApplyState(false);
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(Object()); }

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return Object().GetComponent<Graphic>();
}

// The order is the priority: disabled beats pressed, and pressed beats hovered. A control held
// down while the pointer slides off it therefore stays Pressed until the release.
Selectable::State Selectable::Wanted() const {
    if (!IsInteractable()) return State::Disabled;
    if (pressed) return State::Pressed;
    if (hovered) return State::Highlighted;
    return State::Normal;
}

void Selectable::ApplyState(bool instant) {
    const State wanted = Wanted();
    // `instant` gets past this test so that Enabled can repaint even when the state is unchanged.
    if (wanted == state && !instant) return;
    state = wanted;
    Graphic* graphic = TargetGraphic();
    if (!graphic) return;
    const Color* target = &colors.normalColor;
    if (state == State::Highlighted) target = &colors.highlightedColor;
    if (state == State::Pressed) target = &colors.pressedColor;
    if (state == State::Disabled) target = &colors.disabledColor;
    fadeTo = Scaled(*target, colors.colorMultiplier);
    // Starts from the tint on screen rather than the old state's colour, so a change in the middle
    // of a fade carries on without a jump.
    fadeFrom = graphic->Tint();
    fadeLeft = instant || !Object().GetScene() ? 0.0f : colors.fadeDuration;
    if (fadeLeft <= 0) graphic->SetTint(fadeTo);
}

void Selectable::Update() {
    // Canvas groups are asked afresh by Wanted, and nothing here is told when one changes, so the
    // state is compared every update.
    if (Wanted() != state) ApplyState(false);
    if (fadeLeft <= 0) return;
    fadeLeft -= float(GetLoop().Time().unscaledDeltaTime);
    Graphic* graphic = TargetGraphic();
    if (!graphic) return;
    // With a duration of 0.1 and 0.025 left, t is 0.75. Flooring the remainder at 0 makes the last
    // step land exactly on `fadeTo`; the duration is tested again because `colors` is public and
    // may change during a fade.
    const float t = colors.fadeDuration > 0 ? 1 - std::max(0.0f, fadeLeft) / colors.fadeDuration : 1;
    graphic->SetTint(Lerp(fadeFrom, fadeTo, t));
}

void Selectable::Enabled() {
    hovered = pressed = false;
    ApplyState(true);
}

void Selectable::Disabled() {
    hovered = pressed = false;
    // Sets the tint directly and leaves `state` as it was; the instant ApplyState in Enabled
    // brings the two back in step.
    if (Graphic* graphic = TargetGraphic()) graphic->SetTint(Scaled(colors.normalColor, colors.colorMultiplier));
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered = true;
    ApplyState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered = false;
    ApplyState(false);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed = true;
    ApplyState(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Not guarded by IsInteractable, unlike the press, so a release is still noticed if the
    // control was blocked in between.
    pressed = false;
    ApplyState(false);
}

bool Selectable::PointerToLocal(const PointerEventData& event, RectTransform& rect, Vec2& local) const {
    return ScreenPointToLocalPointInRectangle(rect, event.position, CanvasOf(Object()), local);
}

void Selectable::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("interactable", interactable);
    fields.Optional("targetGraphic", targetGraphic);
    fields.Value("colors", colors);
}

// ---- Button ----

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    // Clicked listeners run before the `onClick` binding.
    Clicked.Raise();
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Cloned(const Component& original, const CloneMap& map) { Selectable::Cloned(original, map); }

void Button::Describe(Fields& fields) {
    Selectable::Describe(fields);
    fields.Value("onClick", onClick);
    fields.Operation("Press", &Button::Press);
}

// ---- Toggle ----

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    if (isOn == value) return;
    ToggleGroup* g = group.Get();
    // The last toggle of a group that may not be all off stays on.
    if (!value && g && IsActiveAndEnabled() && !g->allowSwitchOff && g->ActiveToggle() == this) return;
    // Stored before the group is told, so listeners of the toggle being switched off already find
    // this one on. Their events come before this toggle's own.
    isOn = value;
    // An inactive toggle can be turned on without touching the others; Enabled settles the group
    // later.
    if (isOn && g && IsActiveAndEnabled()) g->NotifyToggleOn(*this, notify);
    ShowGraphic();
    if (notify) {
        ValueChanged.Raise(isOn);
        onValueChanged.Invoke();
    }
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void Toggle::SetGroup(ToggleGroup* value) {
    if (ToggleGroup* old = group.Get()) old->Remove(*this);
    group = Ref<ToggleGroup>(value);
    // An inactive toggle only remembers its group and joins it in Enabled. Joining here while on
    // raises events on the toggles it turns off, whereas Enabled does so silently.
    if (value && IsActiveAndEnabled()) {
        value->Add(*this);
        if (isOn) value->NotifyToggleOn(*this);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn);
}

void Toggle::Enabled() {
    Selectable::Enabled();
    if (ToggleGroup* g = group.Get()) {
        g->Add(*this);
        // If several toggles of a group start on, each one enabled turns off those before it, so
        // the last one enabled stays on.
        if (isOn) g->NotifyToggleOn(*this, false);
    }
    ShowGraphic();
}

void Toggle::Disabled() {
    // A disabled toggle keeps `isOn` but no longer counts as the group's active one.
    if (ToggleGroup* g = group.Get()) g->Remove(*this);
    Selectable::Disabled();
}

void Toggle::Describe(Fields& fields) {
    Selectable::Describe(fields);
    fields.Value("isOn", isOn);
    fields.Optional("graphic", graphic);
    fields.Optional("group", group);
    fields.Value("onValueChanged", onValueChanged);
}

void ToggleGroup::Add(Toggle& toggle) {
    // Dead references are dropped here and in Remove; the loops elsewhere skip them.
    std::erase_if(toggles, [](const Ref<Toggle>& t) { return !t; });
    for (const auto& t : toggles)
        if (t.Is(&toggle)) return;
    toggles.emplace_back(toggle);
}

void ToggleGroup::Remove(Toggle& toggle) {
    std::erase_if(toggles, [&](const Ref<Toggle>& t) { return !t || t.Is(&toggle); });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // Works on a copy, because a listener may enable, disable or regroup toggles and so change
    // `toggles` during the loop.
    const std::vector<Ref<Toggle>> now = toggles;
    for (const auto& t : now)
        if (Toggle* other = t.Get(); other && other != &toggle && other->IsOn()) {
            // Written directly rather than through Set, which could refuse: with `allowSwitchOff`
            // off, the earlier toggle may still be the first one on in the list, and so the
            // ActiveToggle.
            other->isOn = false;
            other->ShowGraphic();
            if (notify) {
                other->ValueChanged.Raise(false);
                other->onValueChanged.Invoke();
            }
        }
}

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
    for (const auto& t : toggles)
        if (Toggle* toggle = t.Get(); toggle && toggle->IsOn()) return toggle;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allow = allowSwitchOff;
    // Lifted for the loop, since Set would otherwise keep the last toggle on. Listeners called
    // meanwhile see it as true.
    allowSwitchOff = true;
    const std::vector<Ref<Toggle>> now = toggles;
    for (const auto& t : now)
        if (Toggle* toggle = t.Get()) toggle->Set(false, notify);
    allowSwitchOff = allow;
}

void ToggleGroup::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("allowSwitchOff", allowSwitchOff);
}

// ---- Slider ----

float Slider::NormalizedValue() const {
    // Equal ends would divide by zero below.
    if (Approximately(minValue, maxValue)) return 0;
    // Also works with the ends swapped: from 10 to 0, a value of 7 gives -3 / -10 = 0.3.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) { SetValue(minValue + (maxValue - minValue) * normalized); }

void Slider::SetFillRect(RectTransform* rect) {
    fillRect = Ref<RectTransform>(rect);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    handleRect = Ref<RectTransform>(rect);
    UpdateVisuals();
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    // Sorted because std::clamp needs its low bound not to exceed the high one, while `minValue`
    // may be the larger.
    const float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
    v = std::clamp(v, low, high);
    if (wholeNumbers) v = std::round(v);
    // Stopping here also ends the loop when a listener sets the same value again.
    if (v == value) return;
    value = v;
    UpdateVisuals();
    if (notify) ValueChanged.Raise(value);
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 anchorMin = fill->AnchorMin(), anchorMax = fill->AnchorMax();
        if (Reversed()) {
            anchorMin[axis] = 1 - n;
            anchorMax[axis] = 1;
        } else {
            anchorMin[axis] = 0;
            anchorMax[axis] = n;
        }
        fill->SetAnchors(anchorMin, anchorMax);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 anchorMin = handle->AnchorMin(), anchorMax = handle->AnchorMax();
        anchorMin[axis] = anchorMax[axis] = Reversed() ? 1 - n : n;
        handle->SetAnchors(anchorMin, anchorMax);
    }
}

// The track is the parent of the handle, or of the fill when there is no parented handle. On a
// track from -100 with size 200, a pointer at 50 gives 150 / 200 = 0.75, or 0.25 when reversed.
void Slider::FollowPointer(const PointerEventData& event) {
    RectTransform* track = nullptr;
    if (RectTransform* handle = handleRect.Get(); handle && handle->Object().Parent())
        track = handle->Object().Parent()->GetRectTransform();
    else if (RectTransform* fill = fillRect.Get(); fill && fill->Object().Parent())
        track = fill->Object().Parent()->GetRectTransform();
    if (!track) return;
    Vec2 local;
    if (!PointerToLocal(event, *track, local)) return;
    const RectTransform::Rect r = track->GetRect();
    const int axis = Axis();
    if (r.size[axis] <= 0) return;
    const float n = std::clamp((local[axis] - r.min[axis]) / r.size[axis], 0.0f, 1.0f);
    SetNormalizedValue(Reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& event) {
    Selectable::OnPointerDown(event);
    // Moves the value to the pointer on the press itself, without waiting for a drag.
    if (IsInteractable()) FollowPointer(event);
}

void Slider::OnInitializePotentialDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& event) {
    if (IsActiveAndEnabled() && IsInteractable()) FollowPointer(event);
}

void Slider::Enabled() {
    Selectable::Enabled();
    // The range fields are public and change without a clamp, so the value is fitted to them here.
    // Set returns early when nothing changes, hence the separate UpdateVisuals.
    Set(value, false);
    UpdateVisuals();
}

void Slider::Describe(Fields& fields) {
    Selectable::Describe(fields);
    fields.Value("minValue", minValue);
    fields.Value("maxValue", maxValue);
    fields.Value("wholeNumbers", wholeNumbers);
    fields.Enum("direction", direction, SliderDirectionNames);
    fields.Value("value", value);
    fields.Optional("fillRect", fillRect);
    fields.Optional("handleRect", handleRect);
}

// ---- Scrollbar ----

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::Set(float v, bool notify) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Five steps give 0, 0.25, 0.5, 0.75 and 1: an input of 0.6 becomes 2.4, rounds to 2 and
    // yields 0.5. A count of 1 would divide by zero and is treated as smooth.
    if (numberOfSteps > 1) v = std::round(v * float(numberOfSteps - 1)) / float(numberOfSteps - 1);
    if (v == value) return;
    value = v;
    UpdateVisuals();
    if (notify) ValueChanged.Raise(value);
}

// Changes only how the handle is drawn: the value stays and no event is raised.
void Scrollbar::SetSize(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == size) return;
    size = v;
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.Get();
    if (!handle) return;
    const int axis = Axis();
    // The handle's start can travel only the part of the bar it does not cover. With value 0.25
    // and size 0.2 the movement is 0.2, so the handle spans 0.2 to 0.4, or 0.6 to 0.8 when
    // reversed.
    const float movement = value * (1 - size);
    Vec2 anchorMin = handle->AnchorMin(), anchorMax = handle->AnchorMax();
    if (Reversed()) {
        anchorMin[axis] = 1 - movement - size;
        anchorMax[axis] = 1 - movement;
    } else {
        anchorMin[axis] = movement;
        anchorMax[axis] = movement + size;
    }
    handle->SetAnchors(anchorMin, anchorMax);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData&) {}

void Scrollbar::OnBeginDrag(PointerEventData& event) {
    grabOffset = Vec2{0, 0};
    RectTransform* handle = handleRect.Get();
    if (!handle || !IsInteractable()) return;
    Vec2 local;
    // Remembers where on the handle it was grabbed, measured from its centre, so the first drag
    // does not make it jump. If the conversion fails the offset stays zero and the handle centres
    // on the pointer.
    if (PointerToLocal(event, *handle, local)) grabOffset = local - handle->GetRect().Center();
}

void Scrollbar::OnDrag(PointerEventData& event) {
    RectTransform* handle = handleRect.Get();
    if (!handle || !IsActiveAndEnabled() || !IsInteractable() || !handle->Object().Parent()) return;
    RectTransform* track = handle->Object().Parent()->GetRectTransform();
    Vec2 local;
    if (!track || !PointerToLocal(event, *track, local)) return;
    const int axis = Axis();
    const RectTransform::Rect r = track->GetRect();
    const float travel = r.size[axis] * (1 - size);
    // A handle of size 1 fills the bar and has nowhere to go; this also guards the division below.
    if (travel <= 0) return;
    // Goes from the pointer to the handle's centre, then to its near edge, counted from the
    // track's start. On a track from -100 with size 200 and a handle of 0.2, a pointer at 0 with
    // no grab offset gives 0 - 20 + 100 = 80; over a travel of 160 that is 0.5.
    const float handleStart = local[axis] - grabOffset[axis] - r.size[axis] * size * 0.5f - r.min[axis];
    const float n = std::clamp(handleStart / travel, 0.0f, 1.0f);
    SetValue(Reversed() ? 1 - n : n);
}

void Scrollbar::Enabled() {
    Selectable::Enabled();
    UpdateVisuals();
}

void Scrollbar::Describe(Fields& fields) {
    Selectable::Describe(fields);
    fields.Enum("direction", direction, SliderDirectionNames);
    fields.Value("numberOfSteps", numberOfSteps);
    fields.Value("value", value);
    fields.Value("size", size);
    fields.Optional("handleRect", handleRect);
}

}  // namespace Zestory
