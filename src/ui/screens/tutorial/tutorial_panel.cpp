/*
 * Runs the tutorial overlay: a list of chef messages, the hole and hand that point at a control,
 * and a timed tooltip over a level target. TutorialPanel gives the list to TutorialChiefHead,
 * which shows one message at a time in the bubble and calls back to the panel for the hole and
 * hand, so the head needs its panel before the list starts. A background tap first completes what
 * is still appearing and only then advances; after the last message the head's EndEvent reaches
 * the panel, which raises its own. Waits are routines kept by handle, stopped before a newer one
 * starts.
 */
#include "ui/screens/tutorial/tutorial_panel.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/animation/clip_player.h"
#include "engine/render/camera.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/core/ui_manager.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/widgets/preview_picture.h"
#include "ui/widgets/screen_utils.h"
#include "ui/widgets/tooltips.h"

namespace Zestory {

ZESTORY_COMPONENT(ChiefHeadInfoPanel);
ZESTORY_COMPONENT(TutorialChiefHead);
ZESTORY_COMPONENT(ChiefCharacterInfoPanel);
ZESTORY_COMPONENT(TutorialPanel);

namespace {

// The action is taken by value, so the coroutine keeps its own copy through the wait.
Routine Delay(float seconds, std::function<void()> action) {
    co_await WaitSeconds(seconds);
    action();
}

// A point of the world (for an interface object: its canvas's world) in `rect`'s own space.
Vec2 ToLocal(const RectTransform& rect, const Vec3& world) {
    // Corner 0 is the bottom left and corner 2 the top right. The point becomes a fraction of that
    // span, then the same fraction of the local rect. With world corners (0, 0) and (540, 960) and
    // a local rect from (-540, -960) sized 1080 by 1920, the point (270, 240) is the fraction
    // (0.5, 0.25) and gives (0, -480).
    const auto corners = rect.WorldCorners();
    const Vec2 bottomLeft{corners[0].x, corners[0].y};
    const Vec2 topRight{corners[2].x, corners[2].y};
    const Vec2 span = topRight - bottomLeft;
    const auto local = rect.GetRect();
    // A rect with no extent in the world would divide by zero below.
    if (span.x == 0 || span.y == 0) return local.Center();
    const Vec2 fraction = (Vec2{world.x, world.y} - bottomLeft) / span;
    return local.min + fraction * local.size;
}

Vec3 WorldCenter(const RectTransform& rect) {
    const auto corners = rect.WorldCorners();
    return (corners[0] + corners[2]) * 0.5f;
}

// Reached in two ways: when the head's darkening delay runs out, or at once when a tap cuts the
// appearance short.
constexpr float DarkAlpha = 0.72f;

}  // namespace

// ---- the bubble ----

void ChiefHeadInfoPanel::Describe(Fields& fields) {
    fields.Required("headText", headText);
    fields.Required("rect", rect);
    fields.Optional("animationPlayer", animationPlayer);
    fields.Value("faceOverhang", faceOverhang);
}

void ChiefHeadInfoPanel::Show(const std::string& text, float startDelayHead, Callback<> endAction) {
    // Stays true through the delay and the animation, until FinishAnimation() or End(). The head
    // reads it to tell a tap that completes the bubble from one that moves on.
    isStarted = true;
    message = text;
    headText->SetText(text);
    Object().SetActive(false);
    onEndAction = std::move(endAction);
    // A delay left from an earlier Show() would otherwise bring the bubble up ahead of this one's
    // time.
    delayedShow.Stop();
    if (startDelayHead > 0 && Game::routines) {
        delayedShow = Game::routines->Start(*this, DelayedShow(startDelayHead));
    } else {
        ShowHead();
    }
}

Routine ChiefHeadInfoPanel::DelayedShow(float delay) {
    co_await WaitSeconds(delay);
    ShowHead();
}

void ChiefHeadInfoPanel::ShowHead() {
    Object().SetActive(true);
    if (ClipPlayer* player = animationPlayer.Get()) {
        player->Stop();
        // When a clip plays, its end calls FinishAnimation(). Without a player, or when Play()
        // returns false, the bubble counts as shown at once, so the end action runs either way.
        if (player->Play(Callback<>(*this, [this] { FinishAnimation(); }))) return;
    }
    FinishAnimation();
}

void ChiefHeadInfoPanel::FinishAnimation() {
    isStarted = false;
    if (onEndAction) onEndAction();
}

void ChiefHeadInfoPanel::End(bool invokeActions) {
    // Stopping the appearance completes it as its natural end would.
    if (ClipPlayer* player = animationPlayer.Get(); player && player->IsPlaying()) player->Stop();
    Object().SetActive(true);
    isStarted = false;
    delayedShow.Stop();
    // The action is moved out and the member emptied before the call, so an action that calls
    // Show() again can store a new one without it being wiped here.
    auto action = std::move(onEndAction);
    onEndAction.Reset();
    if (invokeActions && action) action();
}

void ChiefHeadInfoPanel::Hide() {
    End(false);
    Object().SetActive(false);
}

// The text is not measured: the height is the rect's present one, whatever the message.
float ChiefHeadInfoPanel::CalculateHeight(const std::string&) { return rect->Size().y; }

void ChiefHeadInfoPanel::SetPosition(const Vec2& position, const Vec2& anchor) {
    // The pivot equals the anchor, so with a centred anchor `position` is where the middle of the
    // bubble goes.
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(anchor);
    // On a screen narrower than the bubble (a tall phone) the bubble narrows to the screen, its
    // face, which stands out to the left, kept on it.
    if (designWidth <= 0) designWidth = rect->Size().x;
    Vec2 at = position;
    float width = designWidth;
    if (RectTransform* parent = Object().Parent() ? Object().Parent()->GetRectTransform() : nullptr) {
        // Example: a parent 700 wide, a bubble designed 640 wide and an overhang of 80 leave 700 -
        // 32 - 80 = 588. The bubble becomes 588 wide and moves 40 right. If centred, it then spans
        // -254 to 334, with the face out to -334, which leaves 16 free on both sides of a half
        // width of 350.
        const float room = parent->Size().x - 2 * ScreenMargin - faceOverhang;
        if (room > 0 && room < designWidth) {
            width = room;
            at.x += faceOverhang / 2;
        }
    }
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis2::Horizontal, width);
    rect->SetAnchoredPosition(at);
}

// ---- the head ----

void TutorialChiefHead::Describe(Fields& fields) {
    fields.Required("chiefHeadInfoPanel", chiefHeadInfoPanel);
    fields.Required("tapToContinueObject", tapToContinueObject);
    fields.Required("windowsBackground", windowsBackground);
    fields.Required("alphaBackground", alphaBackground);
    fields.Required("panelRect", panelRect);
    fields.Value("delayZoomCameraTime", delayZoomCameraTime);
    fields.Value("delayAlphaBackTime", delayAlphaBackTime);
    fields.Value("offset", offset);
    fields.Operation("OnBackgroundTap", &TutorialChiefHead::OnBackgroundTap);
}

void TutorialChiefHead::Initialize(std::vector<Tutorial::ChefMessageData> messages) {
    tapToContinueObject->SetActive(false);
    // Only the alpha is zeroed, the colour is kept: the screen starts clear and Show() darkens it
    // after its delay.
    alphaBackground->SetColor(
        Color{alphaBackground->GetColor().r, alphaBackground->GetColor().g, alphaBackground->GetColor().b, 0});
    activeMessages = std::move(messages);
    activeMessageIndex = 0;
}

void TutorialChiefHead::Show() {
    // The sum of the delays still to run. Both run side by side and each takes its own share off
    // when it ends, so with 1 s each it goes from 2 to 0 after one second. While it is not near
    // zero, a tap completes the appearance instead of advancing.
    summDelay = delayZoomCameraTime + delayAlphaBackTime;
    // An old delay still running would take its share off the new sum.
    StopDelays();
    if (Game::routines) {
        zoomDelay =
            Game::routines->Start(*this, Delay(delayZoomCameraTime, [this] { summDelay -= delayZoomCameraTime; }));
        alphaDelay = Game::routines->Start(*this, Delay(delayAlphaBackTime, [this] {
            summDelay -= delayAlphaBackTime;
            Color c = alphaBackground->GetColor();
            c.a = DarkAlpha;
            alphaBackground->SetColor(c);
        }));
    } else {
        summDelay = 0;
    }
    if (activeMessages.empty()) {
        log.Error("message can't be null!");
        return;
    }
    ShowNextMessage();
}

bool TutorialChiefHead::ShowNextMessage() {
    // The index is that of the next message to show. It grows once a message is up, so the one on
    // screen is at index - 1, and false means that the list is used up.
    if (activeMessageIndex >= int(activeMessages.size())) return false;
    const Tutorial::ChefMessageData& message = activeMessages[std::size_t(activeMessageIndex)];
    // A message with a hand target turns off both the sign and the background tap, whatever its
    // own two flags say; such a message does not move on through OnBackgroundTap().
    const bool hasHand = bool(message.HandTarget);
    isTapToContinueTextEnabled = !hasHand && !message.IsTapToContinueTextDisabled;
    isBackgroundTapEnabled = !hasHand && !message.IsBackgroundTapDisabled;
    // With no localization manager the key itself is shown.
    const std::string text = Game::Loc() ? Game::Loc()->Get(message.LocalizationKey) : message.LocalizationKey;
    // Must come before the position is worked out, which uses this height to choose between above
    // and below.
    rectHeight = chiefHeadInfoPanel->CalculateHeight(text);
    const bool hole = message.IsImageHoleActive();
    if (hole) {
        InitializeImageHole(message);
    } else if (panel && panel->Hole()) {
        panel->Hole()->Show(false);
    }
    // The plain dark image and the hole are never meant to show together: a message with a hole
    // turns the image off, one without turns it on again.
    alphaBackground->Object().SetActive(!hole);
    windowsBackground->SetActive(isBackgroundTapEnabled);
    const auto [anchor, position] = GetChefAnchorAndPosition(message);
    chiefHeadInfoPanel->SetPosition(position, anchor);
    chiefHeadInfoPanel->Show(text, message.ShowDelay, Callback<>(*this, [this] { OnEndChiefHead(); }));
    ++activeMessageIndex;
    return true;
}

void TutorialChiefHead::OnEndChiefHead() { tapToContinueObject->SetActive(isTapToContinueTextEnabled); }

void TutorialChiefHead::InitializeImageHole(const Tutorial::ChefMessageData& message) {
    if (!panel || !panel->Hole()) return;
    ActiveDefault(false);
    panel->Hole()->Set(*message.ImageHole);
    panel->Hole()->Show(true);
    // The hand waits as long as the bubble does, follows its target, and stays, since a hide delay
    // of 0 means no hiding.
    if (RectTransform* target = message.HandTarget.Get()) panel->ShowHand(*target, message.ShowDelay, true, 0);
}

std::pair<Vec2, Vec2> TutorialChiefHead::GetChefAnchorAndPosition(const Tutorial::ChefMessageData& message) const {
    const Vec2 centre{0.5f, 0.5f};
    // The pair is anchor, then position. A custom place wins over the hand target, the hand target
    // over the hole, and with none of them the bubble sits in the middle.
    if (message.UseCustomChefPosition) return {message.ChefAnchor, message.ChefPosition};
    if (RectTransform* target = message.HandTarget.Get())
        return {centre, GetChefHeadAroundPosition(ToLocal(*panelRect, WorldCenter(*target)))};
    if (message.IsImageHoleActive() && panel && panel->Hole())
        return {centre, GetChefHeadAroundPosition(panel->Hole()->HolePosition())};
    return {centre, {0, 0}};
}

// Above the point when the bubble fits there, else below it.
Vec2 TutorialChiefHead::GetChefHeadAroundPosition(const Vec2& point) const {
    // Heights count from the panel's middle. With a panel 1920 high, an offset of 150 and a bubble
    // 200 high, a point at 100 needs 100 + 150 + 200 = 450, under 960, so the bubble's centre goes
    // to 100 + 250 = 350. A point at 700 needs 1050, which does not fit, and the centre goes to
    // 450. Either way the bubble's near edge is 150 from the point.
    const float half = panelRect->Size().y / 2;
    const float distance = offset + rectHeight / 2;
    const float y = point.y;
    if (y + offset + rectHeight < half) return {0, y + distance};
    if (y + offset + rectHeight > half) return {0, y - distance};
    return {0, 0};
}

bool TutorialChiefHead::IsWaitingForTap() const {
    return !activeMessages.empty() && windowsBackground->ActiveSelf() && isBackgroundTapEnabled;
}

const Tutorial::ChefMessageData* TutorialChiefHead::CurrentMessage() const {
    // Null before the first message and after the list is released. The pointer leads into the
    // list, so it must not be kept past Initialize(), End() or Disable().
    if (activeMessageIndex <= 0 || activeMessageIndex > int(activeMessages.size())) return nullptr;
    return &activeMessages[std::size_t(activeMessageIndex - 1)];
}

void TutorialChiefHead::StopDelays() {
    zoomDelay.Stop();
    alphaDelay.Stop();
}

void TutorialChiefHead::OnBackgroundTap() {
    if (activeMessages.empty()) {
        End();
        return;
    }
    // Something is still appearing: this tap only brings the bubble, the darkness and the sign to
    // their final state. The tolerance absorbs float error left by the subtractions.
    if (chiefHeadInfoPanel->IsStarted() || std::abs(summDelay) > 0.01f) {
        StopDelays();
        chiefHeadInfoPanel->End(true);
        Color c = alphaBackground->GetColor();
        c.a = DarkAlpha;
        alphaBackground->SetColor(c);
        summDelay = 0;
        tapToContinueObject->SetActive(isTapToContinueTextEnabled);
        return;
    }
    // Reported before ShowNextMessage() moves the index, while CurrentMessage() is still the
    // message the player has just read.
    if (const auto* shown = CurrentMessage(); shown && !shown->AnalyticsKey.empty() && Game::routines)
        Game::Analytics().CompleteTutorialStep(shown->AnalyticsKey);
    if (ShowNextMessage()) {
        tapToContinueObject->SetActive(false);
        return;
    }
    End();
}

void TutorialChiefHead::End() {
    windowsBackground->SetActive(false);
    StopDelays();
    // The list is emptied before the event is raised, and nothing follows the event, so a listener
    // may start a new list from it without losing it.
    Release();
    chiefHeadInfoPanel->Hide();
    EndEvent.Raise();
}

void TutorialChiefHead::Release() {
    activeMessages.clear();
    activeMessageIndex = 0;
}

void TutorialChiefHead::Disable() {
    Release();
    StopDelays();
    windowsBackground->SetActive(false);
    // Hiding a bubble that is still coming up completes it, which shows the sign: it goes after.
    chiefHeadInfoPanel->Hide();
    // No tap is awaited any more: a panel shown again for a hand alone must not ask for one.
    tapToContinueObject->SetActive(false);
}

void TutorialChiefHead::ActiveDefault(bool isActive) {
    // Turning the defaults on does not force the sign: the setting of the last shown message still
    // decides.
    tapToContinueObject->SetActive(isActive && isTapToContinueTextEnabled);
    alphaBackground->Object().SetActive(isActive);
}

// ---- the in-level tooltip ----

ChiefCharacterInfoPanel::TargetData ChiefCharacterInfoPanel::TargetData::Create(Transform* target,
                                                                                std::optional<int> orientation,
                                                                                bool needUpdate,
                                                                                bool isPlayerOnRightSide) {
    TargetData data;
    data.NeedUpdate = needUpdate;
    if (target) data.Target = Ref<Transform>(*target);
    // Orientation 1 lifts the tooltip point 0.8 above the target and uses a top anchor; other
    // given values lift it 2.4 and use a bottom anchor. With no orientation the offset stays zero,
    // also with a bottom anchor.
    const bool below = orientation && *orientation == 1;
    if (orientation) data.Offset = Vec3{0, below ? 0.8f : 2.4f, 0};
    if (below) {
        data.TooltipAnchorType = isPlayerOnRightSide ? AnchorType::TopRight : AnchorType::TopLeft;
    } else {
        data.TooltipAnchorType = isPlayerOnRightSide ? AnchorType::BottomRight : AnchorType::BottomLeft;
    }
    return data;
}

void ChiefCharacterInfoPanel::Describe(Fields& fields) {
    fields.Required("rect", rect);
    fields.Required("tooltipAnchor", tooltipAnchor);
}

ChefHintTooltip* ChiefCharacterInfoPanel::HintTooltip() {
    if (ChefHintTooltip* hint = hintTooltip.Get()) return hint;
    UiPoolManager* pool = Game::uiManager ? Game::uiManager->UIPool() : nullptr;
    // Without a UI manager this is null and nothing is stored, so the next call tries the pool
    // again.
    ChefHintTooltip* hint = pool ? pool->GetElement<ChefHintTooltip>(&rect->Object(), false, false) : nullptr;
    if (hint) hintTooltip = Ref<ChefHintTooltip>(*hint);
    return hint;
}

void ChiefCharacterInfoPanel::Show(const TargetData& target, Priority priority, const std::string& text, float showTime,
                                   Callback<> endAction) {
    if (showTime <= 0 || (IsVisible() && priority == Priority::Low)) {
        if (endAction) endAction();
        return;
    }
    showEndAction = std::move(endAction);
    // Must precede HideAfterTime(), which on an inactive object cleans up immediately and would
    // end the tooltip before it was seen.
    Object().SetActive(true);
    targetData = target;
    shownText = text;
    if (ChefHintTooltip* hint = HintTooltip()) {
        hint->Object().SetActive(true);
        hint->SetData(text);
        PlaceAnchor();
        // The anchor type is carried over by number, so the values of the two enums have to agree.
        hint->Show(*tooltipAnchor, *rect, static_cast<TooltipAnchor::AnchorType>(targetData->TooltipAnchorType),
                   TooltipAnchor::AnchorYLineFilter::Any);
        KeepOnScreen(hint->Rect());
    }
    HideAfterTime(showTime);
}

void ChiefCharacterInfoPanel::PlaceAnchor() {
    if (!targetData || !targetData->Target) return;
    Scene* scene = Object().GetScene();
    Camera* camera = scene ? Camera::Main(*scene) : nullptr;
    if (!camera) return;
    ScreenUtils::SetPosition(*camera, targetData->Target->Position() + targetData->Offset, *rect, *tooltipAnchor);
}

void ChiefCharacterInfoPanel::KeepOnScreen(RectTransform& tooltip) {
    // A target near an edge pushes the bubble inwards. Positions are from the panel's centre,
    // where the bubble is anchored.
    constexpr float Margin = 16;
    const Vec2 half = rect->Size() * 0.5f;
    const Vec2 size = tooltip.Size();
    const Vec2 pivot = tooltip.Pivot();
    Vec2 position = tooltip.AnchoredPosition();
    // The lowest and highest pivot positions that keep the whole tooltip inside. With a panel 1080
    // wide, a tooltip 400 wide and a pivot x of 0, they are -524 and 124: a tooltip at 300 moves
    // to 124 and ends at 524, 16 short of the edge.
    const Vec2 low = -half + size * pivot + Vec2{Margin, Margin};
    const Vec2 high = half - size * (Vec2{1, 1} - pivot) - Vec2{Margin, Margin};
    // A tooltip too big for the panel gives low above high, for which std::clamp is undefined;
    // that axis is then left as it was.
    if (low.x <= high.x) position.x = std::clamp(position.x, low.x, high.x);
    if (low.y <= high.y) position.y = std::clamp(position.y, low.y, high.y);
    tooltip.SetAnchoredPosition(position);
}

void ChiefCharacterInfoPanel::HideAfterTime(float delay) {
    // A newer time replaces the old one, so a replaced tooltip's timer cannot close its successor.
    hideRoutine.Stop();
    if (!Object().ActiveInHierarchy() || !Game::routines) {
        HideAndClean();
        return;
    }
    hideRoutine = Game::routines->Start(*this, HideRoutine(delay));
}

Routine ChiefCharacterInfoPanel::HideRoutine(float delay) {
    if (delay > 0) {
        co_await WaitSeconds(delay);
    }
    // The tooltip gets 0.2 s after Close() before the whole panel is switched off. Until then
    // IsVisible() stays true, even after Hide(), and a Low priority text is still turned away.
    if (ChefHintTooltip* hint = hintTooltip.Get()) hint->Close({});
    co_await WaitSeconds(0.2);
    HideAndClean();
}

void ChiefCharacterInfoPanel::HideAndClean() {
    // Cleared before the object goes off, because Disabled() cleans up whenever target data is
    // still set and would enter here a second time.
    targetData.reset();
    shownText.clear();
    Object().SetActive(false);
    // Run last and from a local copy, so the action can show the next text at once: by then the
    // panel counts as free.
    auto action = std::move(showEndAction);
    showEndAction.Reset();
    if (action) action();
}

void ChiefCharacterInfoPanel::LateUpdate() {
    if (!targetData || !targetData->NeedUpdate) return;
    ChefHintTooltip* hint = hintTooltip.Get();
    if (!hint) return;
    // The order matters: the anchor moves to the target, the tooltip follows the anchor, and only
    // then is it pushed back inside the panel.
    PlaceAnchor();
    hint->UpdatePosition();
    KeepOnScreen(hint->Rect());
}

void ChiefCharacterInfoPanel::Disabled() {
    hideRoutine.Stop();
    // If the panel is switched off in mid-show, the end action still runs, so whoever waits for
    // the tooltip is not left waiting.
    if (targetData) HideAndClean();
}

// ---- the panel ----

void TutorialPanel::Describe(Fields& fields) {
    BasePanel::Describe(fields);
    fields.Required("container", container);
    fields.Required("chiefHead", chiefHead);
    fields.Required("imageHole", imageHole);
    fields.Required("rectTransform", rectTransform);
    fields.Required("hand", hand);
    fields.Optional("handAnimator", handAnimator);
    fields.Required("characterInfo", characterInfo);
}

// Visibility is that of the container, not of this object: ShowChefMessage() wakes the object, but
// only Show() turns the container on.
bool TutorialPanel::IsVisible() const { return container->ActiveSelf(); }

void TutorialPanel::SetDefault() {
    imageHole->Show(false);
    chiefHead->SetPanel(*this);
    chiefHead->ActiveDefault(true);
}

void TutorialPanel::ShowChefMessage(std::vector<Tutorial::ChefMessageData> messages) {
    if (!Object().ActiveSelf()) Object().SetActive(true);
    SetDefault();
    chiefHead->Object().SetActive(true);
    // Comes after SetDefault(), which may bring back the sign by the previous message's setting;
    // Initialize() hides it again.
    chiefHead->Initialize(std::move(messages));
    chiefHead->Show();
    // Removed before it is added, so that repeated calls leave one subscription and the end is
    // passed on once.
    chiefHead->EndEvent.Remove(*this, &TutorialPanel::OnEndAction);
    chiefHead->EndEvent.Add(*this, &TutorialPanel::OnEndAction);
}

void TutorialPanel::Show() {
    if (!Object().ActiveSelf()) Object().SetActive(true);
    if (!container->ActiveSelf()) container->SetActive(true);
}

void TutorialPanel::Show(bool show) {
    if (!show && IsVisible()) return;
    BasePanel::Show(show);
}

void TutorialPanel::Hide() {
    if (!IsVisible()) return;
    // Disable() drops the list without an event, so hiding the panel does not raise EndEvent.
    chiefHead->Disable();
    // The hole goes too: a later hint that shows only the hand must not bring back a darkened
    // screen that lets taps through elsewhere.
    imageHole->Show(false);
    container->SetActive(false);
    HideHand();
    chiefHead->EndEvent.Remove(*this, &TutorialPanel::OnEndAction);
}

void TutorialPanel::ShowImageHole(const ImageHoleData& data) {
    chiefHead->Disable();
    chiefHead->ActiveDefault(false);
    imageHole->Set(data);
    imageHole->Show(true);
}

void TutorialPanel::ShowHand(RectTransform& target, float showDelay, bool needToUpdate, float hideDelay) {
    handTarget = Ref<RectTransform>(target);
    // With no world point stored, a target that goes away leaves the hand where it last was.
    handWorld.reset();
    handFollows = needToUpdate;
    PlaceHand();
    handRoutine.Stop();
    hand->Object().SetActive(false);
    if (Game::routines) handRoutine = Game::routines->Start(*this, HandRoutine(showDelay, hideDelay));
}

void TutorialPanel::ShowHand(const Vec3& worldPosition, PreviewPicture& through, float showDelay, float hideDelay) {
    // This call has to come first, as it clears the picture and the following that the next lines
    // set.
    ShowHand(worldPosition, showDelay, hideDelay);
    handPicture = Ref<PreviewPicture>(through);
    handFollows = true;
    PlaceHand();
}

void TutorialPanel::ShowHand(const Vec3& worldPosition, float showDelay, float hideDelay) {
    handTarget = {};
    handPicture = {};
    handWorld = worldPosition;
    handFollows = false;
    PlaceHand();
    handRoutine.Stop();
    hand->Object().SetActive(false);
    if (Game::routines) handRoutine = Game::routines->Start(*this, HandRoutine(showDelay, hideDelay));
}

Routine TutorialPanel::HandRoutine(float showDelay, float hideDelay) {
    if (showDelay > 0) {
        co_await WaitSeconds(showDelay);
    }
    // Placed again, since the target may have moved during the delay and LateUpdate() follows only
    // while the hand is active.
    PlaceHand();
    hand->Object().SetActive(true);
    if (ClipPlayer* animator = handAnimator.Get()) animator->Play();
    if (hideDelay <= 0) co_return;
    co_await WaitSeconds(hideDelay);
    hand->Object().SetActive(false);
}

void TutorialPanel::PlaceHand() {
    // A control wins over a world point, and a point seen through a picture is mapped by that
    // picture, not by the main camera. If the picture gives no point, the hand stays put.
    if (RectTransform* target = handTarget.Get()) {
        hand->SetAnchoredPosition(ToLocal(*rectTransform, WorldCenter(*target)));
        return;
    }
    if (!handWorld) return;
    if (PreviewPicture* picture = handPicture.Get()) {
        if (const auto point = picture->PictureWorldPoint(*handWorld))
            hand->SetAnchoredPosition(ToLocal(*rectTransform, *point));
        return;
    }
    Scene* scene = Object().GetScene();
    if (Camera* camera = scene ? Camera::Main(*scene) : nullptr)
        ScreenUtils::SetPosition(*camera, *handWorld, *rectTransform, *hand);
}

void TutorialPanel::HideHand() {
    // Stopped first, or a hand still waiting out its show delay would appear after being hidden.
    handRoutine.Stop();
    hand->Object().SetActive(false);
    handTarget = {};
    handWorld.reset();
    handPicture = {};
}

bool TutorialPanel::IsHandShown() const { return hand->Object().ActiveInHierarchy(); }

void TutorialPanel::OnEndAction() {
    // Unsubscribed before raising, so a listener that calls ShowChefMessage() from EndEvent adds a
    // fresh subscription that is not removed afterwards.
    chiefHead->EndEvent.Remove(*this, &TutorialPanel::OnEndAction);
    EndEvent.Raise();
}

void TutorialPanel::LateUpdate() {
    if (handFollows && hand->Object().ActiveSelf()) PlaceHand();
}

std::optional<Vec2> TutorialPanel::TapTarget() const {
    const auto pixel = [](const RectTransform& rect) -> std::optional<Vec2> {
        Canvas* canvas = rect.GetComponentInParent<Canvas>();
        if (!canvas) return std::nullopt;
        return WorldToScreenPoint(*canvas, WorldCenter(rect));
    };
    // The hand is asked before the panel's own visibility. A hand over a control gives the
    // control's centre, one over a world point gives its own. Without a hand, a head that waits
    // for a tap gives the panel's centre; a rect with no canvas above it gives nothing.
    if (IsHandShown()) {
        if (RectTransform* target = handTarget.Get()) return pixel(*target);
        return pixel(*hand);
    }
    if (!IsVisible()) return std::nullopt;
    if (chiefHead->IsWaitingForTap()) return pixel(*rectTransform);
    return std::nullopt;
}

}  // namespace Zestory
