#include "ui/core/window_animator.h"

#include "engine/scene/scene.h"
#include "engine/tween/tweens.h"
#include "ui/core/ui_configs.h"

namespace Zestory {

ZESTORY_COMPONENT(PopupWindowAnimator);
ZESTORY_COMPONENT(WindowsBackground);
ZESTORY_COMPONENT(FooterWindowPanel);

void PopupWindowAnimator::Describe(Fields& fields) {
    WindowAnimator::Describe(fields);
    fields.Required("contentCanvasGroup", contentCanvasGroup);
    fields.Required("backgroundImage", backgroundImage);
}

void PopupWindowAnimator::Created() {
    if (auto config = UiConfigs::Windows(GetScene().GetResources())) {
        openOvershoot = config->PopupAnimator.OpenOvershoot;
        openDuration = config->PopupAnimator.OpenDuration;
    }
    if (auto* group = contentCanvasGroup.Get()) contentTransform = group->GetTransform();
    if (auto* background = backgroundImage.Get()) backgroundImageColor = background->GetColor();
}

void PopupWindowAnimator::KillAnimationSequence() {
    if (auto* sequence = animationSequence.Get()) sequence->Kill();
    animationSequence.Reset();
}

void PopupWindowAnimator::OpenAnimation() {
    KillAnimationSequence();
    Transform* content = contentTransform.Get();
    Graphic* background = backgroundImage.Get();
    if (!content || !background) return;
    content->SetLocalScale({0, 0, 0});
    contentCanvasGroup->SetAlpha(1);
    Color hidden = backgroundImageColor;
    hidden.a = 0;
    background->SetColor(hidden);

    Sequence& sequence = Tweens::MakeSequence(*this);
    sequence.Append(Tweens::Scale(*content, 1.0f, openDuration).SetEase(Ease::OutBack, openOvershoot));
    Ref<Graphic> target(background);
    const Color shown = backgroundImageColor;
    sequence.Join(Tweens::To<float>(
                      *this, [target] { return target ? target->GetColor().a : 0.0f; },
                      [target, shown](const float& alpha) {
                          if (!target) return;
                          Color c = shown;
                          c.a = alpha;
                          target->SetColor(c);
                      },
                      shown.a, openDuration)
                      .SetEase(Ease::OutQuart));
    // Text is drawn at the size it shows at when its mesh is built: build it again once the
    // content is near its size, and at its end.
    sequence.InsertCallback(openDuration * 0.5f, *this, [this] { RedrawContent(); });
    // A window may open while the game is paused.
    sequence.SetUnscaledTime(true);
    sequence.OnComplete(Callback<>(*this, [this] {
        animationSequence.Reset();
        RedrawContent();
    }));
    animationSequence = Ref<Sequence>(sequence);
}

void PopupWindowAnimator::RedrawContent() {
    if (CanvasGroup* group = contentCanvasGroup.Get())
        for (Graphic* graphic : group->Object().GetComponentsInChildren<Graphic>()) graphic->SetVerticesDirty();
}

void PopupWindowAnimator::CloseAnimation(Callback<> endAnimationCallback) {
    KillAnimationSequence();
    endAnimationCallback();
}

void FooterWindowPanel::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("backgroundRect", backgroundRect);
    fields.Required("contentRect", contentRect);
}

void FooterWindowPanel::Start() {
    RectTransform& background = *backgroundRect;
    const float height = background.Size().y + contentRect->LocalPosition().y;
    background.SetSizeWithCurrentAnchors(RectTransform::Axis2::Vertical, height);
}

}  // namespace Zestory
