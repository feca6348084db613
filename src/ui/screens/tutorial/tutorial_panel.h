#pragma once
// The tutorial's overlay: the mentor chef's head with speech bubbles that the player taps
// through, a darkened screen with a hole around the control to use, a tapping hand, and, inside
// a level, the chef's small tooltip over the chef or the partner. Steps talk to the player only
// through it.
//
//     panel.ShowChefMessage(messages);       // the head starts on the list
//     panel.EndEvent.Add(*this, &Step::OnEnd);
//     panel.Show();                          // ... the player taps through; EndEvent; Hide()

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/log.h"
#include "base/routine.h"
#include "engine/scene/component.h"
#include "ui/core/base_window.h"
#include "ui/screens/tutorial/chef_message.h"
#include "ui/widgets/image_hole.h"

namespace Zestory {

class Text;
class ClipPlayer;
class ChefHintTooltip;
namespace UI {
class Image;
}
class Camera;
class PreviewPicture;

// The chef's head with one speech bubble; also shown alone by the finish window.
class ChiefHeadInfoPanel : public Component {
public:
    // After `startDelayHead` seconds the bubble appears with the text; `onEndAction` runs once it
    // has appeared (or when it is finished early).
    void Show(const std::string& message, float startDelayHead, Callback<> onEndAction);
    // Shows the whole bubble at once; the end action runs when `invokeActions`.
    void End(bool invokeActions);
    void Hide();
    bool IsStarted() const { return isStarted; }
    float CalculateHeight(const std::string& message);
    void SetPosition(const Vec2& position, const Vec2& anchor);
    const std::string& Message() const { return message; }

    void Describe(Fields& fields) override;

private:
    Routine DelayedShow(float delay);
    void ShowHead();
    void FinishAnimation();

    Ref<Text> headText;
    Ref<RectTransform> rect;
    Ref<ClipPlayer> animationPlayer;
    // How far the chef's face stands out beyond the bubble's left edge.
    float faceOverhang = 80;
    static constexpr float ScreenMargin = 16;
    float designWidth = 0;
    RoutineHandle delayedShow;
    bool isStarted = false;
    std::string message;
    Callback<> onEndAction;
};

class TutorialPanel;

// Walks the player through a list of chef messages: each tap finishes an appearing bubble or
// goes to the next; the tap after the last raises EndEvent.
class TutorialChiefHead : public Component {
public:
    Event<> EndEvent;
    Event<> OnClick;

    void Initialize(std::vector<Tutorial::ChefMessageData> messages);
    void Show();
    bool ShowNextMessage();
    void End();
    // Forgets the list without EndEvent.
    void Disable();
    void ActiveDefault(bool isActive);
    // A tap on the dark background.
    void OnBackgroundTap();
    bool IsWaitingForTap() const;
    int ShownMessageCount() const { return activeMessageIndex; }
    const Tutorial::ChefMessageData* CurrentMessage() const;
    void SetPanel(TutorialPanel& owner) { panel = &owner; }

    void Describe(Fields& fields) override;

private:
    void Release();
    void OnEndChiefHead();
    void StopDelays();
    void InitializeImageHole(const Tutorial::ChefMessageData& message);
    std::pair<Vec2, Vec2> GetChefAnchorAndPosition(const Tutorial::ChefMessageData& message) const;
    Vec2 GetChefHeadAroundPosition(const Vec2& point) const;

    Logger log{"TutorialChiefHead"};
    Ref<ChiefHeadInfoPanel> chiefHeadInfoPanel;
    Ref<SceneObject> tapToContinueObject;
    Ref<SceneObject> windowsBackground;
    Ref<UI::Image> alphaBackground;
    Ref<RectTransform> panelRect;
    float delayZoomCameraTime = 1;
    float delayAlphaBackTime = 1;
    float offset = 150;
    TutorialPanel* panel = nullptr;
    RoutineHandle zoomDelay;
    RoutineHandle alphaDelay;
    std::vector<Tutorial::ChefMessageData> activeMessages;
    int activeMessageIndex = 0;
    float rectHeight = 0;
    float summDelay = 0;
    bool isTapToContinueTextEnabled = true;
    bool isBackgroundTapEnabled = false;
};

// The chef's tooltip inside a level: hangs over a moving 3D target for a while.
class ChiefCharacterInfoPanel : public Component {
public:
    enum class Priority : std::int32_t { Low = 0, High = 1 };
    enum class AnchorType : std::int32_t { TopLeft = 6, TopRight = 8, BottomLeft = 9, BottomRight = 11 };
    struct TargetData {
        bool NeedUpdate = false;
        Ref<Transform> Target;
        Vec3 Offset{0, 0, 0};
        AnchorType TooltipAnchorType = AnchorType::BottomLeft;
        // `orientation` 0 above, 1 below; none: no per-level record.
        static TargetData Create(Transform* target, std::optional<int> orientation, bool needUpdate,
                                 bool isPlayerOnRightSide);
    };

    // Shows `text` for `showTime` s, then runs `showEndAction`. Nothing shows (and the action
    // runs at once) for a time of 0 or less, or at Low priority while a tooltip is up; High
    // replaces it, and the replaced one's action is dropped.
    void Show(const TargetData& target, Priority priority, const std::string& text, float showTime,
              Callback<> showEndAction);
    void Hide() { HideAfterTime(0); }
    void HideAfterTime(float delay);
    bool IsVisible() const { return targetData.has_value(); }
    const std::string& Text() const { return shownText; }

    void Describe(Fields& fields) override;

protected:
    void LateUpdate() override;
    void Disabled() override;

private:
    Routine HideRoutine(float delay);
    void HideAndClean();
    void PlaceAnchor();
    void KeepOnScreen(RectTransform& tooltip);

    // The pooled hint bubble, taken into `rect` on first use and kept.
    ChefHintTooltip* HintTooltip();

    Ref<RectTransform> rect;
    Ref<RectTransform> tooltipAnchor;
    Ref<ChefHintTooltip> hintTooltip;
    std::optional<TargetData> targetData;
    Callback<> showEndAction;
    RoutineHandle hideRoutine;
    std::string shownText;
};

class TutorialPanel : public BasePanel {
public:
    Event<> EndEvent;

    bool IsVisible() const;
    void ShowChefMessage(std::vector<Tutorial::ChefMessageData> messages);
    void Show();
    void Hide();
    // The window stack hides each panel that no open window claims whenever a window opens or
    // closes; this one stays while it shows something, since a step's message may outlast the
    // window it began over (the finish window closing behind the lobby's first message).
    void Show(bool show) override;
    void SetDefault();
    void ShowImageHole(const ImageHoleData& data);
    // The hand over a control after `showDelay` s, following it when asked; hidden after
    // `hideDelay` s (0 stays).
    void ShowHand(RectTransform& target, float showDelay, bool needToUpdate, float hideDelay);
    // The hand over a point of the 3D world.
    void ShowHand(const Vec3& worldPosition, float showDelay, float hideDelay);
    // The hand over a point of a 3D scene that a camera draws into that picture; it follows the
    // picture as the screen moves.
    void ShowHand(const Vec3& worldPosition, PreviewPicture& through, float showDelay, float hideDelay);
    void HideHand();
    void ReleaseHand() { HideHand(); }
    void OnEndAction();

    // Where the player is asked to tap, in screen pixels: the hand when it shows, the hole when
    // the hole takes the taps, else anywhere on the head's background when it advances on a tap.
    std::optional<Vec2> TapTarget() const;
    bool IsHandShown() const;
    TutorialChiefHead* ChiefHead() const { return chiefHead.Get(); }
    ImageHole* Hole() const { return imageHole.Get(); }
    ChiefCharacterInfoPanel* CharacterInfo() const { return characterInfo.Get(); }

    void Describe(Fields& fields) override;

protected:
    void LateUpdate() override;

private:
    Routine HandRoutine(float showDelay, float hideDelay);
    void PlaceHand();

    Ref<SceneObject> container;
    Ref<TutorialChiefHead> chiefHead;
    Ref<ImageHole> imageHole;
    Ref<RectTransform> rectTransform;
    Ref<RectTransform> hand;
    Ref<ClipPlayer> handAnimator;
    Ref<ChiefCharacterInfoPanel> characterInfo;
    Ref<RectTransform> handTarget;
    std::optional<Vec3> handWorld;
    Ref<PreviewPicture> handPicture;
    bool handFollows = false;
    RoutineHandle handRoutine;
};

}  // namespace Zestory
