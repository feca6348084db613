/*
 * Two small effects: a scale pulse that goes out and back, and a shared alpha for a set of images
 * and texts. The pulse is driven by its timer: below `LerpTime` it runs, otherwise it rests, and
 * `lerpForward` tells which half is playing. The alpha effect has no update step and changes
 * colours only when called.
 */
#include "ui/widgets/small_animators.h"

#include <algorithm>

#include "base/loop.h"
#include "engine/scene/fields.h"
#include "engine/scene/transform.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "ui/core/function_type_names.h"

namespace Zestory {

ZESTORY_COMPONENT(PingPongScalerAnimator);
ZESTORY_COMPONENT(TransparencyAnimator);

void PingPongScalerAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("lerpTime", LerpTime);
    fields.Value("scaleValue", ScaleValue);
    fields.Enum("functionTypeIn", FunctionTypeIn, FunctionTypeNames);
    fields.Enum("functionTypeOut", FunctionTypeOut, FunctionTypeNames);
    fields.Value("looped", IsLooped);
}

// The resting scale is captured once, so a later `Run` in mid-pulse cannot mistake an enlarged
// scale for it.
void PingPongScalerAnimator::Initialize() {
    if (isInitialized) return;
    initialScale = GetTransform().LocalScale();
    timer = LerpTime;
    isInitialized = true;
}

void PingPongScalerAnimator::Run() {
    Initialize();
    timer = 0;
    startLerpValue = GetTransform().LocalScale();
    // The target is an absolute uniform scale, not a multiple of the resting one.
    endLerpValue = Vec3(1, 1, 1) * ScaleValue;
    lerpForward = true;
}

void PingPongScalerAnimator::Stop() {
    Initialize();
    GetTransform().SetLocalScale(initialScale);
    timer = LerpTime;
}

// An object that never ran has no captured scale to restore.
void PingPongScalerAnimator::Disabled() {
    if (isInitialized) Stop();
}

void PingPongScalerAnimator::Update() {
    // With a `LerpTime` of 0 this returns at once, so `Run` then leaves the scale alone.
    if (!isInitialized || timer >= LerpTime) return;
    timer += GetLoop().Time().deltaTime;
    const float progress = LerpTime > 0 ? timer / LerpTime : 1;
    Transform& transform = GetTransform();
    if (lerpForward) {
        transform.SetLocalScale(Lerp(startLerpValue, endLerpValue, LerpFunction::Get(0, 1, progress, FunctionTypeIn)));
        if (timer >= LerpTime) {
            lerpForward = false;
            timer = 0;
            // The way back starts from the scale actually reached, which avoids a jump.
            startLerpValue = transform.LocalScale();
            endLerpValue = initialScale;
        }
        return;
    }
    transform.SetLocalScale(Lerp(startLerpValue, endLerpValue, LerpFunction::Get(0, 1, progress, FunctionTypeOut)));
    if (timer >= LerpTime && IsLooped) Run();
}

void TransparencyAnimator::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("images", images);
    fields.Value("texts", texts);
}

void TransparencyAnimator::SetTransparency(float value) {
    // The field holds the resulting alpha: a value of 0.3 stores 0.7, and 1 makes everything
    // invisible.
    transparency = 1 - std::clamp(value, 0.0f, 1.0f);
    UpdateImages();
    for (auto& text : texts)
        if (text) {
            Color c = text->GetColor();
            c.a = transparency;
            text->SetColor(c);
        }
}

// Adding an image does not touch its colour; it takes the stored alpha at the next `UpdateImages`.
void TransparencyAnimator::AddImage(UI::Image& image) {
    for (const auto& listed : images)
        if (listed.Get() == &image) return;
    images.emplace_back(image);
}

void TransparencyAnimator::UpdateImages() {
    for (auto& image : images)
        if (image) {
            Color c = image->GetColor();
            c.a = transparency;
            image->SetColor(c);
        }
}

}  // namespace Zestory
