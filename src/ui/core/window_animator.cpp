/*
 * Scales a popup's content in while its background fades in, then holds the content at the scale
 * that fits its parent. The stored sequence decides who is in charge: while it is set, LateUpdate
 * leaves scale and alpha alone, and once it completes or is killed LateUpdate takes over. Both
 * take the final scale from RestScale, so the opening ends where LateUpdate expects the content.
 * Closing plays nothing and calls back at once. FooterWindowPanel is independent and resizes a
 * footer's background at start.
 */
#include "ui/core/window_animator.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "engine/scene/scene.h"
#include "engine/tween/tweens.h"
#include "ui/core/base_window.h"
#include "ui/core/ui_configs.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

namespace {

// A popup of the stack with another popup over it: it then shows only through that one's dim,
// so that one ribbon and one close button are seen at a time.
bool IsCoveredByPopup(const SceneObject& popup) {
    const UIManager* ui = Game::uiManager;
    const BaseWindow* top = ui ? ui->TopWindow() : nullptr;
    // The top window counts as a cover only if it carries a PopupWindowAnimator itself; a window
    // without one leaves the popup below visible.
    if (!top || &top->Object() == &popup || !top->Object().GetComponent<PopupWindowAnimator>()) return false;
    const std::vector<BaseWindow*> opened = ui->OpenedWindows();
    return std::any_of(opened.begin(), opened.end(), [&](const BaseWindow* w) { return w && &w->Object() == &popup; });
}

}  // namespace

ZESTORY_COMPONENT(PopupWindowAnimator);
ZESTORY_COMPONENT(WindowsBackground);
ZESTORY_COMPONENT(FooterWindowPanel);

void PopupWindowAnimator::Describe(Fields& fields) {
    WindowAnimator::Describe(fields);
    fields.Required("contentCanvasGroup", contentCanvasGroup);
    fields.Required("backgroundImage", backgroundImage);
    fields.Value("fitMargin", fitMargin);
}

void PopupWindowAnimator::Created() {
    // Without a configuration the member defaults stay in force.
    if (auto config = UiConfigs::Windows(GetScene().GetResources())) {
        openOvershoot = config->PopupAnimator.OpenOvershoot;
        openDuration = config->PopupAnimator.OpenDuration;
    }
    if (auto* group = contentCanvasGroup.Get()) contentTransform = group->GetTransform();
    // The laid-out colour is taken before an animation touches it, as its alpha is the fade's
    // target. Read at opening time, it could be a half-faded value left by an interrupted run.
    if (auto* background = backgroundImage.Get()) backgroundImageColor = background->GetColor();
}

void PopupWindowAnimator::KillAnimationSequence() {
    if (auto* sequence = animationSequence.Get()) sequence->Kill();
    // Clearing the reference hands scale and alpha back to LateUpdate.
    animationSequence.Reset();
}

void PopupWindowAnimator::OpenAnimation() {
    KillAnimationSequence();
    Transform* content = contentTransform.Get();
    Graphic* background = backgroundImage.Get();
    if (!content || !background) return;
    content->SetLocalScale({0, 0, 0});
    // LateUpdate may have left the alpha at 0 while another popup covered this one.
    contentCanvasGroup->SetAlpha(1);
    Color hidden = backgroundImageColor;
    hidden.a = 0;
    background->SetColor(hidden);

    Sequence& sequence = Tweens::MakeSequence(*this);
    // The rest scale is read at each step: the window's rectangle may be laid out only once it shows.
    openProgress = 0;
    // The tween drives a fraction from 0 to 1 instead of the scale itself. OutBack carries it past
    // 1 before it settles: at a rest scale of 0.8, a progress of 1.05 shows the content at 0.84.
    sequence.Append(Tweens::To<float>(
                        *this, [this] { return openProgress; },
                        [this](const float& progress) {
                            openProgress = progress;
                            if (Transform* shown = contentTransform.Get())
                                shown->SetLocalScale(Vec3(progress * RestScale()));
                        },
                        1.0f, openDuration)
                        .SetEase(Ease::OutBack, openOvershoot));
    // The callbacks hold a reference they test at each step, so the fade does nothing once the
    // image is gone.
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
    // The reference is dropped so that IsAnimating turns false and LateUpdate resumes; the redraw
    // then builds the text at its final size.
    sequence.OnComplete(Callback<>(*this, [this] {
        animationSequence.Reset();
        RedrawContent();
    }));
    animationSequence = Ref<Sequence>(sequence);
}

float PopupWindowAnimator::FitScale(const RectTransform& content, float margin) {
    const SceneObject* above = content.Object().Parent();
    const RectTransform* parent = above ? above->GetRectTransform() : nullptr;
    if (!parent) return 1;
    // The content's extent about its pivot, unscaled, in its own space.
    RectTransform::Rect own = content.GetRect();
    Vec2 low = own.min, high = own.Max();
    const SceneObject& object = content.Object();
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        const SceneObject& child = object.GetChild(i);
        const RectTransform* rect = child.GetRectTransform();
        if (!child.ActiveSelf() || !rect) continue;
        const Vec3 at = rect->LocalPosition();
        const Vec3 scale = rect->LocalScale();
        const RectTransform::Rect r = rect->GetRect();
        const Vec2 a{at.x + r.min.x * scale.x, at.y + r.min.y * scale.y};
        const Vec2 b{at.x + r.Max().x * scale.x, at.y + r.Max().y * scale.y};
        // Both corners go into the minimum and the maximum because a negative scale swaps them.
        low = glm::min(low, glm::min(a, b));
        high = glm::max(high, glm::max(a, b));
    }
    // The room about the content's pivot inside the parent's rectangle.
    const RectTransform::Rect room = parent->GetRect();
    const Vec2 pivot{content.LocalPosition().x, content.LocalPosition().y};
    // Room is measured on each side of the pivot, since scaling spreads the content from there and
    // the pivot need not be central. With a parent from -200 to 200, the pivot at 0 and a margin
    // of 24, each side has 176; content reaching 220 to either side then gets 176 / 220 = 0.8.
    const Vec2 roomLow = pivot - room.min - Vec2{margin, margin};
    const Vec2 roomHigh = room.Max() - pivot - Vec2{margin, margin};
    float scale = 1;
    const auto limit = [&scale](float available, float extent) {
        // An extent of zero or less does not reach beyond the pivot on that side, so it sets no
        // limit and is never divided by. Negative room counts as zero.
        if (extent > 0) scale = std::min(scale, std::max(available, 0.0f) / extent);
    };
    limit(roomLow.x, -low.x);
    limit(roomLow.y, -low.y);
    limit(roomHigh.x, high.x);
    limit(roomHigh.y, high.y);
    // A canvas too small for anything is no reason to vanish.
    return std::max(scale, 0.1f);
}

float PopupWindowAnimator::RestScale() const {
    const Transform* content = contentTransform.Get();
    const RectTransform* rect = content ? content->AsRect() : nullptr;
    return rect ? FitScale(*rect, fitMargin) : 1.0f;
}

void PopupWindowAnimator::LateUpdate() {
    if (animationSequence) return;
    if (CanvasGroup* group = contentCanvasGroup.Get()) {
        const float alpha = IsCoveredByPopup(Object()) ? 0.0f : 1.0f;
        if (group->Alpha() != alpha) group->SetAlpha(alpha);
    }
    Transform* content = contentTransform.Get();
    if (!content) return;
    // Worked out again on each call, which is how the popup follows a canvas that changes size.
    const float rest = RestScale();
    // The tolerance avoids marking all the content's graphics for rebuilding when the scale is
    // practically unchanged.
    if (std::abs(content->LocalScale().x - rest) < 1e-4f) return;
    content->SetLocalScale({rest, rest, rest});
    RedrawContent();
}

void PopupWindowAnimator::RedrawContent() {
    if (CanvasGroup* group = contentCanvasGroup.Get())
        for (Graphic* graphic : group->Object().GetComponentsInChildren<Graphic>()) graphic->SetVerticesDirty();
}

void PopupWindowAnimator::CloseAnimation(Callback<> endAnimationCallback) {
    // The opening is stopped before the callback, so none of its steps writes to the content
    // afterwards. The scale stays where it was; the next OpenAnimation starts from 0 again.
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
    // A background 200 high with the content at y 34 becomes 234 high; a negative y makes it
    // shorter. The result builds on the current height, so a second run would add the offset
    // again.
    const float height = background.Size().y + contentRect->LocalPosition().y;
    background.SetSizeWithCurrentAnchors(RectTransform::Axis2::Vertical, height);
}

}  // namespace Zestory
