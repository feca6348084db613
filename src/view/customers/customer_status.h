#pragma once
// What the HUD shows over a seated customer: its order bubble (`CustomerStatus`) with one icon
// per ordered dish (`CustomerOrder`), a patience bar that shrinks and turns from green to yellow
// to red (pulsing in the red) and the double-money mark of a loyal customer; and the verdict of
// a customer who leaves (`CustomerSmile`). All three are pooled interface elements; the arena
// panel takes, places and returns them.
//
// A tap on the bubble, or a finger dragged onto it while pressed, serves the customer: the
// bubble raises `CustomerInputEvent` with the seat, which the panel turns into a tap on the seat.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actors/customers/customer.h"
#include "base/event.h"
#include "base/log.h"
#include "engine/input/pointer.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "level/grid/coord.h"
#include "ui/core/ui_pool_manager.h"

namespace Zestory {

class ClipPlayer;
class PingPongScalerAnimator;
class RectTransform;
class Sprite;
namespace UI {
class Image;
}

// One ordered dish in a bubble: its picture, faded and ticked once served.
class CustomerOrder : public Component, public IPoolableUIElement {
public:
    void Init(RecipeTypeID recipeType);
    void SetDone(bool done);
    bool IsDone() const;
    RecipeTypeID Recipe() const { return recipe; }

    int PreLoadSize() const override { return 8; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override;
    void OnReturnToPull() override;
    void Describe(Fields& fields) override;

private:
    void SetOrderAlpha(float alpha);

    Ref<PingPongScalerAnimator> animator;
    Ref<UI::Image> statusDone;
    Ref<UI::Image> order;
    float doneAlpha = 0.5f;
    RecipeTypeID recipe = SvConfigCommon::RecipeNone;
};

class CustomerStatus : public Component, public IPoolableUIElement, public IPointerEnterHandler {
public:
    enum class StateType : std::int32_t { Thinking = 0, Waiting = 1 };
    struct ColorStatus {
        WaitStatus Status = WaitStatus::Green;
        Color Tint{1, 1, 1, 1};
        void Describe(Fields& fields);
    };
    // The bar never gets shorter than this share of its height.
    static constexpr float MinOrderProgress = 0.05f;

    // (seat uid, the seat's cell): the bubble was tapped.
    Event<std::int32_t, Coord> CustomerInputEvent;
    // Whether the level's pointer is held down; a finger dragged onto the bubble then taps it.
    std::function<bool()> isPointerDown;

    void Init(const Customer& customer);
    void UpdateLoyalState();
    void UpdateGotRecipe();
    void SetState(StateType state);
    void OnClick();
    void ShowClick();
    Color GetColorByWaitStatus(WaitStatus status) const;

    // For tests and the panel.
    const Customer* Owner() const { return owner.Get(); }
    const std::vector<Ref<CustomerOrder>>& Orders() const { return orders; }
    float BarHeight() const;
    Color BarColor() const;
    bool IsPulsing() const;
    bool IsDoubleMoneyShown() const;
    StateType ShownState() const { return shownState; }

    int PreLoadSize() const override { return 4; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override;
    void OnReturnToPull() override;
    void OnPointerEnter(PointerEventData& event) override;
    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    void Refresh();
    static const Logger& Log();

    std::vector<Ref<SceneObject>> states;
    Ref<PingPongScalerAnimator> scaleAnimator;
    Ref<ClipPlayer> clickAnimation;
    Ref<SceneObject> doubleMoneyContainer;
    Ref<SceneObject> ordersSeparator;
    Ref<RectTransform> progressRect;
    Ref<UI::Image> progressImage;
    std::vector<ColorStatus> colorStatuses;
    Ref<SceneObject> customerOrderContainer;
    float initialHeight = 0;
    WaitStatus prevStatus = WaitStatus::Green;
    Ref<const Customer> owner;
    bool isInitialized = false;
    std::vector<Ref<CustomerOrder>> orders;
    StateType shownState = StateType::Thinking;
};

// The verdict of a customer: a face by its `Smile`, nothing for `None`.
class CustomerSmile : public Component, public IPoolableUIElement {
public:
    void Init(const Customer& customer);
    void UpdateSmile();
    const Customer* GetCustomer() const { return customer.Get(); }
    RectTransform& Rect() const;
    bool IsShown() const;

    int PreLoadSize() const override { return 4; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override;
    void OnReturnToPull() override;
    void Describe(Fields& fields) override;

protected:
    void Created() override;

private:
    Ref<UI::Image> smileImage;
    // By `SmileType` value.
    std::vector<std::shared_ptr<const Sprite>> smileSprites;
    Ref<const Customer> customer;
};

}  // namespace Zestory
