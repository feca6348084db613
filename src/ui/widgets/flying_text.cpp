/*
 * Shows a short label that animates and then calls its owner back. FlyingText is a small two-phase
 * machine stepped by Update: a single timer measures the rise with its fade-in, then restarts for
 * the fade-out when disapear turns true. Fly arms it, and Clear, which StopFly and the return to
 * the pool both use, puts it at rest. FlyingTextFadeInOut leaves the motion to a clip and only
 * keeps the callback until FinishAnimation.
 */
#include "ui/widgets/flying_text.h"

#include "base/loop.h"
#include "engine/scene/scene_object.h"
#include "ui/core/function_type_names.h"

namespace Zestory {

ZESTORY_COMPONENT(FlyingText);
ZESTORY_COMPONENT(FlyingTextFadeInOut);
ZESTORY_DATA_ASSET(FlyingTextPreset);

void FlyingTextSettings::Describe(Fields& fields) {
    fields.Enum("flyingFunctionType", flyingFunctionType, FunctionTypeNames);
    fields.Enum("scalingFunctionType", scalingFunctionType, FunctionTypeNames);
    fields.Value("flyingTime", flyingTime);
    fields.Value("scalingTime", scalingTime);
    fields.Value("flyHeight", flyHeight);
    fields.Value("startScale", startScale);
    fields.Enum("disapearFunctionType", disapearFunctionType, FunctionTypeNames);
    fields.Value("disapearTime", disapearTime);
}

void FlyingText::Describe(Fields& fields) {
    Component::Describe(fields);
    settings.Describe(fields);
    fields.Optional("preset", preset);
}

void FlyingText::Created() {
    label = Object().GetComponent<Text>();
    timer = settings.flyingTime;
    ApplyPreset();
}

void FlyingText::ApplyPreset() {
    // Copies the values, so a later change to the shared preset reaches this text only through
    // another ApplyPreset.
    if (preset) settings = preset->settings;
}

void FlyingText::SetAlpha(float alpha) {
    if (Text* text = label.Get()) {
        Color color = text->GetColor();
        color.a = alpha;
        text->SetColor(color);
    }
}

void FlyingText::Fly(const Vec3& position, const std::string& text, Callback<> finish) {
    // The pool hands the text out at full alpha; hiding it here avoids a flash before the first
    // Update.
    SetAlpha(0);
    startPosition = position;
    const SceneObject* parent = Object().Parent();
    // The rise follows the label's own rotation and then the parent's transform. Under a parent
    // scaled by 0.01, a flyHeight of 100 becomes 1 world unit.
    const Vec3 rise = GetTransform().LocalRotation() * Vec3{0, settings.flyHeight, 0};
    endPosition = position + (parent ? parent->GetTransform().TransformVector(rise) : rise);
    GetTransform().SetPosition(startPosition);
    GetTransform().SetLocalScale(Vec3{1, 1, 1} * settings.startScale);
    finishAction = std::move(finish);
    if (Text* l = label.Get()) l->SetText(text);
    timer = 0;
    disapear = false;
    grownRedrawn = false;
}

void FlyingText::StopFly() {
    Clear();
    SetAlpha(0);
}

// With disapear set and the timer already at disapearTime, neither branch of Update runs and
// IsFlying is false.
void FlyingText::Clear() {
    disapear = true;
    finishAction = {};
    timer = settings.disapearTime;
}

void FlyingText::Update() {
    const float dt = GetLoop().Time().unscaledDeltaTime;
    if (!disapear && timer < settings.flyingTime) {
        timer += dt;
        const float flown = LerpFunction::Get(0, 1, timer / settings.flyingTime, settings.flyingFunctionType);
        GetTransform().SetPosition(startPosition + (endPosition - startPosition) * flown);
        const float grown = settings.scalingTime > 0
                                ? LerpFunction::Get(0, 1, timer / settings.scalingTime, settings.scalingFunctionType)
                                : 1.0f;
        // Interpolates from startScale to 1: a startScale of 0.5 with grown at 0.5 gives 0.75.
        const float scale = settings.startScale + (1 - settings.startScale) * grown;
        GetTransform().SetLocalScale({scale, scale, scale});
        SetAlpha(grown);
        // Text is drawn at the size it shows at when built: again once it has grown.
        if (!grownRedrawn && timer >= settings.scalingTime) {
            grownRedrawn = true;
            if (Text* l = label.Get()) l->SetVerticesDirty();
        }
        if (timer >= settings.flyingTime) {
            // The fade-out measures its own time from zero, starting with the next update.
            timer = 0;
            disapear = true;
        }
    } else if (disapear && timer < settings.disapearTime) {
        timer += dt;
        SetAlpha(1 - LerpFunction::Get(0, 1, timer / settings.disapearTime, settings.disapearFunctionType));
        // This is the one place that calls finishAction, so a disapearTime above 0 is needed for
        // the owner to hear of the end.
        if (timer >= settings.disapearTime && finishAction) {
            // The owner may release this text from inside the callback.
            Callback<> finish = std::move(finishAction);
            finishAction = {};
            finish();
        }
    }
}

void FlyingTextFadeInOut::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("label", label);
    fields.Required("animation", animation);
    fields.Operation("FinishAnimation", &FlyingTextFadeInOut::FinishAnimation);
}

void FlyingTextFadeInOut::Fly(const Vec3& position, const std::string& text, Callback<> finish) {
    GetTransform().SetPosition(position);
    label->SetText(text);
    // Stored before the clip starts, so the clip's end event finds the callback of this message
    // and not an earlier one.
    finishAction = std::move(finish);
    animation->Play();
}

// A repeated call finds the callback already emptied and only stops the clip again.
void FlyingTextFadeInOut::FinishAnimation() {
    animation->Stop();
    // The owner may release this text from inside the callback.
    Callback<> finish = std::move(finishAction);
    finishAction = {};
    if (finish) finish();
}

}  // namespace Zestory
