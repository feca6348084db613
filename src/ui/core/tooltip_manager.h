#pragma once
// Tooltips: small pooled bubbles whose arrow points at an interface element.
//
// `TooltipManager` is a global panel that owns at most one tooltip at a time. It takes the
// tooltip from the interface pool by name, fills it, places it beside its target inside a
// container so that it stays inside, and closes it when the player presses outside it. The
// window manager hides the current tooltip whenever the window stack changes.
//
//     TooltipManager::Instance()->Show<TextAnimatedTooltip>(text, anchorRect, nullptr,
//                                                          AnchorType::BottomMiddle);
//
// A tooltip template offers its arrow positions as `TooltipAnchor` children. Placement tries
// the columns middle first, then the rows that the filter allows, and takes the first anchor
// whose tooltip lies strictly inside the container; the arrow's tip lands on the target's pivot.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "engine/input/pointer.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "ui/core/base_window.h"
#include "ui/core/type_names.h"
#include "ui/core/ui_pool_manager.h"

namespace Zestory {

class ClipPlayer;
class RectTransform;

class TooltipAnchor : public Component {
public:
    enum class AnchorType : std::int32_t {
        LeftTop = 0,
        LeftMiddle = 1,
        LeftBottom = 2,
        RightTop = 3,
        RightMiddle = 4,
        RightBottom = 5,
        TopLeft = 6,
        TopMiddle = 7,
        TopRight = 8,
        BottomLeft = 9,
        BottomMiddle = 10,
        BottomRight = 11,
        RightTopCorner = 12,
        RightBottomCorner = 13,
        LeftTopCorner = 14,
        LeftBottomCorner = 15,
    };
    enum class AnchorYLineFilter : std::int32_t { Any = 0, Middle = 1, Top = 2, Bottom = 3 };

    // The anchor's cell on the border of a 5 x 5 grid: x 0 (left) to 4, y 0 (bottom) to 4.
    static std::pair<int, int> GetAnchorCoord(AnchorType type);
    // The type of that cell; `LeftTop` for a cell that has none.
    static AnchorType GetAnchorTypeByIndex(int x, int y);
    static const std::vector<int>& GetXIndexes();
    static const std::vector<int>& GetAllYIndexes(AnchorYLineFilter filter);
    static const std::vector<int>& GetOuterYIndexes(AnchorYLineFilter filter);

    AnchorType Type() const { return anchorType; }
    RectTransform& Rect() const;
    void Describe(Fields& fields) override;

private:
    AnchorType anchorType = AnchorType::LeftTop;
};

// Every tooltip's base: a pooled element that places itself beside its target.
class BaseTooltip : public Component, public IPoolableUIElement {
public:
    using AnchorType = TooltipAnchor::AnchorType;
    using AnchorYLineFilter = TooltipAnchor::AnchorYLineFilter;

    // Raised when the tooltip goes back to the pool.
    Event<> onClosedEvent;

    virtual void Show(RectTransform& target, RectTransform& inContainer, std::optional<AnchorType> type,
                      AnchorYLineFilter filter);
    // Calls `closed` once the tooltip may go back to the pool; at once here.
    virtual void Close(Callback<> closed);
    // Places the tooltip against its target again.
    void UpdatePosition();
    // The anchor type that fits a tooltip of `size` whose target is at `position` in a container
    // of `containerSize` centred on its origin.
    AnchorType GetAnchorType(const Vec2& size, const Vec2& position, const Vec2& containerSize);

    // Presses inside one of these (when active) do not close the tooltip.
    const std::vector<Ref<RectTransform>>& TapIgnores() const { return tapIgnores; }
    bool DisableOnDownClick() const { return disableOnDownClick; }
    // The anchor of the last placement, or null.
    TooltipAnchor* ChosenAnchor() const { return anchor.Get(); }
    RectTransform& Rect() const;

    int PreLoadSize() const override { return 1; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override { onClosedEvent.Raise(); }
    void Describe(Fields& fields) override;

protected:
    const std::vector<Ref<TooltipAnchor>>& Anchors();

private:
    std::vector<Ref<TooltipAnchor>> tooltipAnchors;
    Ref<RectTransform> arrow;
    bool disableOnDownClick = true;
    Ref<TooltipAnchor> anchor;
    Ref<RectTransform> targetTransform;
    std::optional<AnchorType> anchorType;
    Ref<RectTransform> container;
    AnchorYLineFilter anchorYLineFilter = AnchorYLineFilter::Any;
    std::vector<Ref<RectTransform>> tapIgnores;
};

template <class T>
class BaseDataTooltip : public BaseTooltip {
public:
    using Data = T;
    virtual void SetData(T data) = 0;
};

// A tooltip that opens and closes with clips and shows only the arrow it was placed by.
class AnimatedTooltipBase {
public:
    void Describe(Fields& fields);
    void OpenAnimated(BaseTooltip& tooltip);
    void CloseAnimated(BaseTooltip& tooltip, Callback<> closed);

private:
    Ref<ClipPlayer> animationPlayer;
    std::string openAnimation = "TooltipOpenAnimation";
    std::string closeAnimation = "TooltipCloseAnimation";
};

template <class T>
class AnimatedTooltip : public BaseDataTooltip<T>, public AnimatedTooltipBase {
public:
    using AnchorType = BaseTooltip::AnchorType;
    using AnchorYLineFilter = BaseTooltip::AnchorYLineFilter;

    void Show(RectTransform& target, RectTransform& inContainer, std::optional<AnchorType> type,
              AnchorYLineFilter filter) override {
        BaseTooltip::Show(target, inContainer, type, filter);
        OpenAnimated(*this);
    }
    void Close(Callback<> closed) override { CloseAnimated(*this, std::move(closed)); }
    void Describe(Fields& fields) override {
        BaseTooltip::Describe(fields);
        AnimatedTooltipBase::Describe(fields);
    }
};

class TooltipManager : public BasePanel {
public:
    using AnchorType = TooltipAnchor::AnchorType;
    using AnchorYLineFilter = TooltipAnchor::AnchorYLineFilter;

    // The window manager's tooltip panel, or null.
    static TooltipManager* Instance();

    // A tooltip of class T filled with `data`; its pool name is T's own name. Null when the pool
    // has none. Without a container it stays inside the manager's rectangle.
    template <class T>
    T* Show(typename T::Data data, RectTransform& anchorRect, RectTransform* inContainer = nullptr,
            std::optional<AnchorType> type = std::nullopt, AnchorYLineFilter filter = AnchorYLineFilter::Any,
            bool updatePosition = false) {
        return ShowNamed<T>(PoolName<T>(), std::move(data), anchorRect, inContainer, type, filter, updatePosition);
    }
    // The same from a pool name of its own (templates that share one class).
    template <class T>
    T* ShowNamed(const std::string& poolName, typename T::Data data, RectTransform& anchorRect,
                 RectTransform* inContainer = nullptr, std::optional<AnchorType> type = std::nullopt,
                 AnchorYLineFilter filter = AnchorYLineFilter::Any, bool updatePosition = false) {
        RectTransform& into = inContainer ? *inContainer : Rect();
        T* tooltip = InitTooltip<T>(poolName, into, updatePosition);
        if (!tooltip) return nullptr;
        tooltip->SetData(std::move(data));
        tooltip->Show(anchorRect, into, type, filter);
        return tooltip;
    }
    // A tooltip without data.
    template <class T>
    T* Show(RectTransform& anchorRect, RectTransform* inContainer = nullptr,
            std::optional<AnchorType> type = std::nullopt, AnchorYLineFilter filter = AnchorYLineFilter::Any,
            bool updatePosition = false) {
        RectTransform& into = inContainer ? *inContainer : Rect();
        T* tooltip = InitTooltip<T>(PoolName<T>(), into, updatePosition);
        if (tooltip) tooltip->Show(anchorRect, into, type, filter);
        return tooltip;
    }
    // Releases the current tooltip at once and takes a new one of that pool name.
    template <class T>
    T* InitTooltip(const std::string& poolName, RectTransform& into, bool updatePosition) {
        return dynamic_cast<T*>(TakeTooltip(poolName, into, updatePosition));
    }

    template <class T>
    void Hide() {
        if (dynamic_cast<T*>(currentTooltip.Get())) HideCurrent();
    }
    void HideCurrent();
    // While blocked, presses outside do not close the tooltip.
    void BlockTooltipLogic(bool isBlock) { isBlocked = isBlock; }
    BaseTooltip* Current() const { return currentTooltip.Get(); }

    void Describe(Fields& fields) override;

protected:
    void Update() override;
    void LateUpdate() override;

private:
    template <class T>
    static std::string PoolName() {
        return TypeShortName(typeid(T));
    }
    BaseTooltip* TakeTooltip(const std::string& poolName, RectTransform& into, bool updatePosition);
    RectTransform& Rect() const;
    void ReleaseCurrent();
    Routine WaitForClose(bool onPress);
    bool PressedInsideIgnores(const Vec2& screen) const;
    static const Logger& Log();

    bool updatePosition = true;
    Ref<BaseTooltip> currentTooltip;
    // Counts the tooltips handed out, so that a late close callback knows whether its tooltip
    // is still the one shown.
    std::uint64_t shownCount = 0;
    // The frame in which the current tooltip was taken.
    std::uint64_t shownFrame = std::numeric_limits<std::uint64_t>::max();
    bool isBlocked = false;
    RoutineHandle waitRoutine;
};

// Reports presses inside and outside its rectangle, less those inside an active ignored one.
class TooltipButton : public Component {
public:
    Event<const PointerEventData&> hitTrigger;
    Event<const PointerEventData&> looseTrigger;
    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    std::vector<Ref<RectTransform>> ignoreList;
};

}  // namespace Zestory
