#pragma once
// Controls: buttons, toggles, sliders and scrollbars.
//
// A control is interactable when its own flag is set and every canvas group above it allows
// interaction; otherwise it shows its disabled colour and ignores the pointer. Its target
// graphic is tinted by state (normal, highlighted under the mouse, pressed, disabled), fading
// over `fadeDuration` seconds of real time.
//
//     Button: {onClick: LobbyWindow.PlayButtonClick}
//     Toggle: {isOn: true, graphic: Checkmark, group: ..}

#include <string>
#include <vector>

#include "base/event.h"
#include "engine/input/pointer.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/ui/graphic.h"

namespace Zestory {

class Canvas;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
    void Describe(Fields& fields);
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    // Its own flag, its groups, and its being active.
    bool IsInteractable() const;
    State CurrentState() const { return state; }
    Graphic* TargetGraphic() const;

    ColorBlock colors;

    void OnPointerEnter(PointerEventData& event) override;
    void OnPointerExit(PointerEventData& event) override;
    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;

    void Describe(Fields& fields) override;

protected:
    void Enabled() override;
    void Disabled() override;
    void Update() override;
    // The pointer position in the local space of `rect`, for drags.
    bool PointerToLocal(const PointerEventData& event, RectTransform& rect, Vec2& local) const;

    bool interactable = true;
    Ref<Graphic> targetGraphic;

private:
    State Wanted() const;
    void ApplyState(bool instant);

    State state = State::Normal;
    bool hovered = false;
    bool pressed = false;
    Color fadeFrom{1, 1, 1, 1};
    Color fadeTo{1, 1, 1, 1};
    float fadeLeft = 0;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Binding onClick;
    Event<> Clicked;

    // As a click would: does nothing when not interactable.
    void Press();
    void OnPointerClick(PointerEventData& event) override;
    void Describe(Fields& fields) override;

protected:
    void Cloned(const Component& original, const CloneMap& map) override;
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool IsOn() const { return isOn; }
    // Raises ValueChanged when the value changes, also when set from code.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    ToggleGroup* Group() const { return group.Get(); }
    void SetGroup(ToggleGroup* value);

    Event<bool> ValueChanged;
    Binding onValueChanged;  // called with no argument after ValueChanged

    void OnPointerClick(PointerEventData& event) override;
    void Describe(Fields& fields) override;

protected:
    void Enabled() override;
    void Disabled() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowGraphic();

    bool isOn = false;
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
};

// At most one of its toggles is on; with `allowSwitchOff` off, exactly one once any is.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    bool AnyTogglesOn() const;
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);
    void Describe(Fields& fields) override;

private:
    friend class Toggle;
    void Add(Toggle& toggle);
    void Remove(Toggle& toggle);
    std::vector<Ref<Toggle>> toggles;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
// The axis a slider or scroll bar of that direction runs along (0 across, 1 up), and whether its
// value grows against that axis.
constexpr int SliderAxis(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}
constexpr bool SliderReversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;

    float Value() const { return value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0..1 between min and max.
    float NormalizedValue() const;
    // Stretched from the track's start to the value; moved to the value.
    void SetFillRect(RectTransform* rect);
    void SetHandleRect(RectTransform* rect);
    void SetNormalizedValue(float value);

    Event<float> ValueChanged;

    void OnPointerDown(PointerEventData& event) override;
    void OnInitializePotentialDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void Describe(Fields& fields) override;

protected:
    void Enabled() override;

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    void FollowPointer(const PointerEventData& event);
    int Axis() const { return SliderAxis(direction); }
    bool Reversed() const { return SliderReversed(direction); }

    float value = 0;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
};

class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
public:
    SliderDirection direction = SliderDirection::LeftToRight;
    // 0 for a smooth bar, else the number of positions it snaps to.
    int numberOfSteps = 0;

    float Value() const { return value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The handle's share of the bar, 0..1.
    float Size() const { return size; }
    void SetSize(float value);

    Event<float> ValueChanged;

    void OnInitializePotentialDrag(PointerEventData& event) override;
    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void Describe(Fields& fields) override;

protected:
    void Enabled() override;

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    int Axis() const { return SliderAxis(direction); }
    bool Reversed() const { return SliderReversed(direction); }

    float value = 0;
    float size = 0.2f;
    Ref<RectTransform> handleRect;
    Vec2 grabOffset{0, 0};
};

extern const EnumName SliderDirectionNames[4];

}  // namespace Zestory
