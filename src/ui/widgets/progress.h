#pragma once
// The interface of every progress widget, so that the HUD, the loading window and the animators
// can drive any bar alike, and the segmented bar of the loading window.

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "ui/core/ui_pool_manager.h"

namespace Zestory {

class IProgress {
public:
    virtual ~IProgress() = default;
    // The fraction shown, 0..1.
    virtual float Value() const = 0;
    virtual void SetValue(float value) = 0;
    // The whole the fraction is taken of (seconds of a timer, steps of a count).
    virtual float Scale() const = 0;
    virtual void SetScale(float scale) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetIsVisible(bool visible) = 0;
    // The widget's own rectangle, or null.
    virtual RectTransform* Rect() const = 0;
    virtual void SetTimeLeft(const std::string& text) = 0;
};

// A row of segments: the first floor(count x value) are shown, drawn again in the frame after
// the value changed.
class DiscreteProgressbar : public Component, public IProgress, public IPoolableUIElement {
public:
    float Value() const override { return value; }
    void SetValue(float v) override;
    float Scale() const override { return scale; }
    void SetScale(float s) override { scale = s; }
    bool IsVisible() const override { return Object().ActiveSelf(); }
    void SetIsVisible(bool visible) override { Object().SetActive(visible); }
    RectTransform* Rect() const override { return Object().GetRectTransform(); }
    void SetTimeLeft(const std::string& /*text*/) override {}

    int PreLoadSize() const override { return 1; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override;

    // Segments shown now.
    int ShownCount() const;
    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    void Redraw();

    std::vector<Ref<SceneObject>> fillerItems;
    float value = 0;
    float prevValue = -1;
    float scale = 0;
};

}  // namespace Zestory
