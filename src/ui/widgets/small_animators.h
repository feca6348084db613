#pragma once
// Small motions that a view places on one object and then only starts and stops: a scale pulse
// (`PingPongScalerAnimator`) and a shared alpha for a set of pictures and labels
// (`TransparencyAnimator`). None changes game state or reports its end.
//
// The pulse grows the object from its current scale to `scaleValue` in `lerpTime` seconds and
// returns it to the scale it had when first shown in another `lerpTime`, again and again when
// looped. It may be driven before its object was first shown: `Run` and `Stop` take the initial
// scale then. Hiding the object snaps it back.

#include <vector>

#include "base/lerp_function.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace Zestory {

class Text;
namespace UI {
class Image;
}

class PingPongScalerAnimator : public Component {
public:
    void Run();
    void Stop();
    bool IsRunning() const { return isInitialized && timer < LerpTime; }

    float LerpTime = 0.5f;
    float ScaleValue = 1.8f;
    FunctionType FunctionTypeIn = FunctionType::linear;
    FunctionType FunctionTypeOut = FunctionType::linear;
    bool IsLooped = false;

    void Describe(Fields& fields) override;

protected:
    void Created() override { Initialize(); }
    void Update() override;
    void Disabled() override;

private:
    void Initialize();

    float timer = 0;
    Vec3 startLerpValue{0, 0, 0};
    Vec3 endLerpValue{0, 0, 0};
    Vec3 initialScale{0, 0, 0};
    bool lerpForward = false;
    bool isInitialized = false;
};

// The alpha of every listed picture and label. Writing `Transparency` t shows them at 1 - t;
// reading gives back the alpha (1 - the value written), as the star row expects.
class TransparencyAnimator : public Component {
public:
    float GetTransparency() const { return transparency; }
    void SetTransparency(float value);
    void SetImages(std::vector<Ref<UI::Image>> list) { images = std::move(list); }
    void SetTexts(std::vector<Ref<Text>> list) { texts = std::move(list); }
    // Adds an image that is not listed yet.
    void AddImage(UI::Image& image);
    // The stored alpha again, on the images only.
    void UpdateImages();

    void Describe(Fields& fields) override;

private:
    std::vector<Ref<UI::Image>> images;
    std::vector<Ref<Text>> texts;
    float transparency = 1;
};

}  // namespace Zestory
