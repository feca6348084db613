/*
 * Drives a chef's figure through two separate channels: animator triggers for turns, dress-up, win
 * and lose, and material properties for tint and fade. The animator and the renderers are looked
 * up on first use and then kept, so no set-up call is needed. Each tint goes through SetColor,
 * which remembers it, and a tweened tint starts from the remembered one. One tint sequence is
 * tracked at a time, while fades run untracked and write a different property.
 */
#include "view/characters/character_preview.h"

#include "engine/animation/animator.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tweens.h"
#include "view/base/enum_names.h"

namespace Zestory {

namespace {
const int ColorProp = PropertyId("_Color");
const int AlphaProp = PropertyId("_Alpha");

const auto& SkinNames() {
    static const ProtoEnumNames<SvConfigCommon::SkinID, SvConfigCommon::SkinID_ARRAYSIZE> n;
    return n.names;
}
}  // namespace

void CharacterPreview::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("comingSoon", comingSoon);
    fields.Value("seasonReward", seasonReward);
    fields.Enum("characterSkinID", characterSkinID, SkinNames());
    fields.Optional("bodyCenterPoint", bodyCenterPoint);
    fields.Optional("aboveHeadPoint", aboveHeadPoint);
    fields.Value("renderers", renderers);
    fields.Value("winAnimationVariant", winAnimationVariant);
    fields.Value("transparentShader", transparentShader);
}

// While nothing is found the lookup is repeated on later calls, so an animator added later is
// still picked up. Until then callers get null and skip their animation.
Animator* CharacterPreview::GetAnimator() {
    if (!animator)
        if (auto* a = Object().GetComponentInChildren<Animator>(true)) animator = *a;
    return animator.Get();
}

void CharacterPreview::Trigger(const char* name) {
    if (Animator* a = GetAnimator()) a->SetTrigger(name);
}

void CharacterPreview::TurnLeft() { Trigger("TurnLeft"); }
void CharacterPreview::TurnRight() { Trigger("TurnRight"); }
void CharacterPreview::CharacterDress() { Trigger("Dress"); }
void CharacterPreview::PreviewDress() {
    if (Animator* a = GetAnimator()) a->Play("Dress", 0, 0);
}
void CharacterPreview::PlayWin(int variant) {
    // The variant goes in before the trigger, so the number is already there when the graph
    // reacts.
    if (Animator* a = GetAnimator()) a->SetInteger("WinVariant", variant);
    Trigger("Win");
}
void CharacterPreview::PlayLose(int variant) {
    if (Animator* a = GetAnimator()) a->SetInteger("LoseVariant", variant);
    Trigger("Lose");
}
void CharacterPreview::PlayReward() { Trigger("Reward"); }
void CharacterPreview::PlaySelectAnimation(bool isSelect) {
    if (isSelect)
        PlayWin(0);
    else
        PlayLose(0);
}

const std::vector<MeshRenderer*>& CharacterPreview::Renderers() {
    // The flag, not the size of the list, marks the work as done, so a figure without renderers is
    // not searched again.
    if (!rendererListTaken) {
        rendererListTaken = true;
        for (auto& r : renderers)
            if (r) taken.push_back(r.Get());
        if (taken.empty()) taken = Object().GetComponentsInChildren<MeshRenderer>(true);
        // Entry i belongs to taken[i]. The colours must be read before SetColor first writes to
        // the materials, or a tint would pass for the part's own colour.
        for (MeshRenderer* r : taken) baseColors.push_back(r->GetMaterial().GetColor(ColorProp));
    }
    return taken;
}

// A tint multiplies each part's own colour: white shows the figure as it is made.
void CharacterPreview::SetColor(const Color& color) {
    tint = color;
    const auto& parts = Renderers();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Starting from the stored base keeps repeated tints from piling up: a red of 0.8 tinted
        // twice by 0.5 is 0.4 both times, not 0.2.
        const Color& base = baseColors[i];
        parts[i]->GetMaterial().SetColor(ColorProp,
                                         {base.r * color.r, base.g * color.g, base.b * color.b, base.a * color.a});
    }
}

void CharacterPreview::PlayColorAnimation(const Color& target, Ease ease, float time) {
    // Must come before `from` is read: the kill callback snaps the tint to the old target, and the
    // new tween starts there.
    StopColorAnimation();
    colorTarget = target;
    Sequence& sequence = Tweens::MakeSequence(*this);
    const Color from = tint;
    auto& tween = Tweens::To<Color>(
        *this, [from] { return from; }, [this](const Color& c) { SetColor(c); }, target, time);
    tween.SetEase(ease);
    sequence.Join(tween);
    sequence.OnKill(Callback<>(*this, [this, target] {
        selectionSequence = nullptr;
        SetColor(target);
    }));
    sequence.OnComplete(Callback<>(*this, [this, target] { SetColor(target); }));
    selectionSequence = &sequence;
}

void CharacterPreview::StopColorAnimation() {
    if (!selectionSequence) return;
    Sequence* running = selectionSequence;
    // Cleared before the kill, whose callback clears it too, so a nested stop finds nothing to
    // kill.
    selectionSequence = nullptr;
    running->Kill(false);
}

void CharacterPreview::Select(bool isSelect, const Color& color) {
    // A repeated call is dropped together with its colour, and so is a first Select(false), as a
    // figure starts unselected.
    if (isSelect == isSelected) return;
    isSelected = isSelect;
    PlayColorAnimation(color, Ease::Linear, 0.2f);
    PlaySelectAnimation(isSelect);
}

void CharacterPreview::SetTransparent() {
    if (transparentShader.empty()) return;
    const Shader* shader = Shader::Find(transparentShader);
    if (!shader) return;
    for (MeshRenderer* r : Renderers()) r->GetMaterial().SetShader(shader);
}

void CharacterPreview::PlayFadeAnimation(float time, float targetAlpha, Ease ease) {
    for (MeshRenderer* r : Renderers()) {
        // The tween holds a Ref, so a renderer destroyed in mid-fade is skipped. A material
        // without _Alpha counts as opaque and starts from 1.
        Ref<MeshRenderer> renderer(*r);
        float from = r->GetMaterial().HasProperty(AlphaProp) ? r->GetMaterial().GetFloat(AlphaProp) : 1.f;
        Tweens::To<float>(
            *this, [from] { return from; },
            [renderer](const float& a) {
                if (renderer) renderer->GetMaterial().SetFloat(AlphaProp, a);
            },
            targetAlpha, time)
            .SetEase(ease);
    }
}

ZESTORY_COMPONENT(CharacterPreview);

}  // namespace Zestory
