/*
 * Drives the lobby's play screen: the event's name, stars and countdown, the play button, the
 * daily cap line, the season widget and the road of activity rewards. Controllers hand in their
 * action interfaces through the window's `Init` and then push event and road data; clicks travel
 * back out through those interfaces. The play button, its click, the cap line and playing with
 * friends all derive from one computed event state, so they agree on whether a match can start.
 * New road progress is stored first and drawn by a second call, which leaves room for a progress
 * animation in between. Focus and open refresh what may have changed while the screen was away,
 * and unfocus and close undo the matching parts.
 */
#include "ui/screens/lobby/lobby_window.h"

#include "base/format.h"
#include "base/time_data.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/scene/scene_object.h"
#include "meta/metagame.h"
#include "meta/season/season_model.h"
#include "meta/survey_hooks.h"
#include "profile/profile_facade.h"
#include "tutorial/tutorial_level_hooks.h"
#include "ui/core/tooltip_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/season/season_rewards_widget.h"
#include "ui/widgets/message_manager.h"
#include "ui/widgets/notification_badge.h"
#include "ui/widgets/text_utils.h"
#include "ui/widgets/tooltips.h"

namespace Zestory {

ZESTORY_COMPONENT(EventStarItem);
ZESTORY_COMPONENT(EventActivityRewardItem);
ZESTORY_COMPONENT(ActivityWidget);
ZESTORY_COMPONENT(LobbyWindow);

namespace {

// Null while there is no UI manager, so callers test the result before taking or releasing
// elements.
UiPoolManager* Pool() { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }
// Dereferences the instance without a test, so the localization manager must exist before any text
// here is set.
const LocalizationManager& Loc() { return *LocalizationManager::Instance(); }

// The record's own operations belong to the meta game's library, which builds on this one; the
// screen reads the same facts from the profile and the text table itself.
std::string FirstMissingToken(const std::vector<std::string>& tokens) {
    // An empty result means that nothing is missing, which is also the answer for an empty
    // requirement list. Otherwise the first token not held, in list order, is returned: with A and
    // B required and only A held, the result is B.
    if (tokens.empty()) return {};
    const auto& held = Game::Profile().SimpleTokens();
    for (const auto& token : tokens)
        if (!held.Contains(token)) return token;
    return {};
}
// Relies on the empty result of `FirstMissingToken` standing for "none missing". The check for an
// empty list comes first and spares the call.
bool HoldsAll(const std::vector<std::string>& tokens) { return tokens.empty() || FirstMissingToken(tokens).empty(); }

}  // namespace

// ---- stars ----

void EventStarItem::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("starObject", starObject);
}

void EventStarItem::MarkFilled(bool filled) { starObject->SetActive(filled); }
bool EventStarItem::IsFilled() const { return starObject->ActiveSelf(); }

// ---- the road's reward point ----

void EventActivityRewardItem::Describe(Fields& fields) {
    // The base describes its own fields first; the ones below are added to them. The two optional
    // fields are tested before each use, as a prefab may leave them out.
    AbstractProgressRoadPointItem::Describe(fields);
    fields.Required("rewardBoxViewParentTransform", rewardBoxViewParentTransform);
    fields.Value("availableEffects", availableEffects);
    fields.Optional("progressText", progressText);
    fields.Optional("receivedMark", receivedMark);
}

void EventActivityRewardItem::Init(const ProgressRoadPoint& pointData, ProgressRoadItemState state) {
    // The item can be initialised again with other data, so effects left from the previous state
    // are stopped before the new state is applied.
    StopEffects(availableEffects);
    // An existing box is kept only if the point is still unclaimed and the box type is the same. A
    // claimed point loses its box for good, and a changed type needs another template.
    if (rewardBoxView && (pointData.IsRewardReceived || rewardBoxView->Type() != pointData.Reward.BoxType)) {
        rewardBoxView->Object().Destroy();
        // Clearing the reference right after destroying the object is what lets the creation step
        // below see that there is no box.
        rewardBoxView = {};
    }
    // Reached with a box still in place when nothing relevant changed, and then no second one is
    // made. If the template or the instance can't be had, the item simply stays without a box and
    // `UpdateView` returns early.
    if (!pointData.IsRewardReceived && !rewardBoxView)
        if (auto source = GetRewardBoxViewTemplate(GetScene().GetResources(), pointData.Reward.BoxType))
            if (SceneObject* box = GetScene().Instantiate(*source, rewardBoxViewParentTransform.Get())) {
                rewardBoxView = Ref<RewardBoxView>(box->GetComponent<RewardBoxView>());
                if (rewardBoxView) rewardBoxView->Init();
            }
    if (Text* text = progressText.Get()) text->SetText(std::to_string(pointData.Progress));
    if (SceneObject* mark = receivedMark.Get()) mark->SetActive(pointData.IsRewardReceived);
    // Comes last so that the box already matches the point's data when the base takes over the
    // state.
    AbstractProgressRoadPointItem::Init(pointData, state);
}

// Turns a pending redraw request into one `UpdateView` call. The flag is cleared before the call,
// so a request made during the redraw is kept for the next update.
void EventActivityRewardItem::Update() {
    if (!redrawPending) return;
    redrawPending = false;
    UpdateView(false);
}

// Acts on two states only: an available reward plays its effects and box animation, one not yet
// reached goes idle with the effects stopped. In other states nothing is touched, and a received
// point normally has no box, so it leaves at the first check.
void EventActivityRewardItem::UpdateView(bool /*withAnimation*/) {
    RewardBoxView* box = rewardBoxView.Get();
    if (!box) return;
    if (State == ProgressRoadItemState::Available) {
        PlayEffects(availableEffects);
        box->PlayLobbyRewardAvailableAnimation();
    } else if (State == ProgressRoadItemState::NotAvailable) {
        StopEffects(availableEffects);
        box->PlayLobbyIdleAnimation(true);
    }
}

// ---- the activity widget ----

void ActivityWidget::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("progressRoad", progressRoad);
    fields.Required("textContainer", textContainer);
    fields.Required("flyingProgressEndPoint", flyingProgressEndPoint);
    fields.Required("progressText", progressText);
}

void ActivityWidget::Init(GetRewardFromRoadDelegate getRewardAction) { progressRoad->Init(std::move(getRewardAction)); }

// Sets up the road from scratch, including how its points are spaced. `UpdateData` takes no
// placing, so a change of spacing has to come through here.
void ActivityWidget::SetData(const ProgressRoadData& road, SvConfigCommon::ActivityProgressRewardsPlacingType placing) {
    // The copy is kept because the progress text and a later `UpdateProgressRoadData` read it, not
    // the argument.
    progressRoadData = road;
    // Only Evenly spaces the points evenly; a newer server's value falls back to the proportional road.
    progressRoad->SetData(road, placing == SvConfigCommon::ActivityProgressRewardsPlacingTypeEvenly
                                    ? ProgressRoadPointsPlacingType::ConstantDistance
                                    : ProgressRoadPointsPlacingType::ProportionalToProgress);
    textContainer->SetActive(IsAllRewardsReceived(road));
    UpdateProgressText();
}

// Replaces the values on a road that `SetData` has already laid out, and redraws the road, the
// all-received note and the text together.
void ActivityWidget::UpdateData(const ProgressRoadData& road) {
    progressRoadData = road;
    progressRoad->UpdateData(road, true);
    textContainer->SetActive(IsAllRewardsReceived(road));
    UpdateProgressText();
}

// Redraws from the stored copy, which lets a caller store a new road early and show it later. With
// no points there is no road to redraw, and the text is left alone too.
void ActivityWidget::UpdateProgressRoadData() {
    if (progressRoadData.Points.empty()) return;
    progressRoad->UpdateData(progressRoadData, true);
    UpdateProgressText();
}

void ActivityWidget::UpdateProgressText() {
    // With a current progress of 30 and a road that ends at 100 the text reads "30 / 100".
    progressText->SetText(Format("{0} / {1}", progressRoadData.CurrentProgress, progressRoadData.GetMaxProgress()));
}

// ---- the play screen ----

void LobbyWindow::Describe(Fields& fields) {
    // Required fields are dereferenced without a test in the methods below, while optional ones
    // are checked at each use. Moving a field from required to optional therefore means adding a
    // check wherever it is used.
    LobbyScreen::Describe(fields);
    fields.Required("playButton", playButton);
    fields.Required("playButtonText", playButtonText);
    fields.Required("playButtonImage", playButtonImage);
    fields.Required("activityWidget", activityWidget);
    fields.Optional("ladderButton", ladderButton);
    fields.Optional("playWithFriendsButton", playWithFriendsButton);
    fields.Optional("matchInviteNotification", matchInviteNotification);
    fields.Optional("offerButton", offerButton);
    fields.Optional("kitchenPreviewAnchor", kitchenPreviewAnchor);
    fields.Optional("seasonRewardsWidget", seasonRewardsWidget);
    fields.Required("eventStageContainer", eventStageContainer);
    fields.Required("eventPhaseContainer", eventPhaseContainer);
    fields.Required("eventStarsContainer", eventStarsContainer);
    fields.Required("eventNameText", eventNameText);
    fields.Required("eventDifficultyText", eventDifficultyText);
    fields.Required("eventTimerText", eventTimerText);
    fields.Optional("eventKitchenImage", eventKitchenImage);
    fields.Optional("eventRibbonImage", eventRibbonImage);
    fields.Required("capContainer", capContainer);
    fields.Required("capText", capText);
    fields.Optional("capTooltipAnchor", capTooltipAnchor);
    fields.Optional("kitchenUpgradeRectAnchor", kitchenUpgradeRectAnchor);
    fields.Optional("deviceRewardAnimation", deviceRewardAnimation);
    fields.Optional("eventStageRibboneSprite", eventStageRibboneSprite);
    fields.Optional("eventPhaseRibboneSprite", eventPhaseRibboneSprite);
    fields.Value("eventStageFontOutline", eventStageFontOutline);
    fields.Value("eventPhaseFontOutline", eventPhaseFontOutline);
    fields.Optional("playButtonEnableSprite", playButtonEnableSprite);
    fields.Optional("playButtonDisableSprite", playButtonDisableSprite);
    fields.Value("playButtonEnableFontOutline", playButtonEnableFontOutline);
    fields.Value("playButtonDisableFontOutline", playButtonDisableFontOutline);
    // The click handlers are exposed by name here. Most of them test `lobbyControllerActions`
    // themselves, since a click can arrive before the `Init` that supplies it.
    fields.Operation("PlayButtonClick", &LobbyWindow::PlayButtonClick);
    fields.Operation("OpenLadder", &LobbyWindow::OpenLadder);
    fields.Operation("OpenMapWindow", &LobbyWindow::OpenMapWindow);
    fields.Operation("OpenKitchenUpgrade", &LobbyWindow::OpenKitchenUpgrade);
    fields.Operation("OpenOffers", &LobbyWindow::OpenOffers);
    fields.Operation("OpenSeasonRewards", &LobbyWindow::OpenSeasonRewards);
    fields.Operation("OpenSettings", &LobbyWindow::OpenSettings);
    fields.Operation("OpenCheats", &LobbyWindow::OpenCheats);
    fields.Operation("OpenFriends", &LobbyWindow::OpenFriends);
    fields.Operation("PlayWithFriends", &LobbyWindow::PlayWithFriends);
    fields.Operation("OpenCheatSelectLevelWindowDebug", &LobbyWindow::OpenCheatSelectLevelWindowDebug);
    fields.Operation("ShowCapTooltip", &LobbyWindow::ShowCapTooltip);
}

std::int64_t LobbyWindow::Now() { return TimeData::ServerUnixTimeNowMs(); }

void LobbyWindow::Init() { LobbyScreen::Init(); }

// Both interfaces are kept as plain pointers, so they must outlive the window or be replaced by
// another `Init`. The event data is only stored here; names, stars and ribbons are drawn by
// `UpdateActivityEventData`.
void LobbyWindow::Init(ILobbyControllerActions& actions, const ProgressRoadData& road, const EventData& eventData,
                       ICapActions& cap) {
    lobbyControllerActions = &actions;
    if (MatchInviteNotification* invite = matchInviteNotification.Get()) invite->Init(actions);
    activityEventData = eventData;
    capActions = &cap;
    // The callback holds a `Ref` and tests it before use, so a reward click with no window behind
    // it does nothing.
    Ref<LobbyWindow> self(this);
    activityWidget->Init([self](std::int64_t rewardId, bool packInLootbox, RewardBoxType boxType) {
        if (self) self->RewardClickHandler(rewardId, packInLootbox, boxType);
    });
    if (Game::meta) {
        auto& changed = Game::meta->GetNotificationBadges().ChangedEvent;
        // Removing before adding keeps a single subscription when `Init` runs more than once;
        // otherwise each badge change would be handled several times.
        changed.Remove(*this, &LobbyWindow::UpdateNotificationBadge);
        changed.Add(*this, &LobbyWindow::UpdateNotificationBadge);
    }
    // Must follow `activityWidget->Init`, which gives the road its click callback before any
    // points are set.
    SetActivityProgress(road, eventData.Activity.Visual.VisualInfo.progressrewardsplacingtype());
}

// Draws the road at once. Clearing the pending flag drops an update that was waiting, since this
// data replaces it.
void LobbyWindow::SetActivityProgress(const ProgressRoadData& road,
                                      SvConfigCommon::ActivityProgressRewardsPlacingType placing) {
    needUpdateActivityWidget = false;
    activityProgressRoadData = road;
    activityWidget->SetData(road, placing);
    activityWidget->Object().SetActive(!road.Points.empty());
}

// First half of a two-step update: the road is stored and marked pending, but not drawn. The
// overload that takes the event progress finishes the job, so the two must be called in this
// order. Visibility is the exception and changes immediately.
void LobbyWindow::UpdateActivityProgress(const ProgressRoadData& road) {
    activityProgressRoadData = road;
    needUpdateActivityWidget = true;
    activityWidget->Object().SetActive(!road.Points.empty());
}

// Second half of the update. A progress of 0 draws the pending road now, while 25, say, only hands
// it to the widget for a later redraw. Without a pending road the call changes nothing, so
// repeating it does no harm.
void LobbyWindow::UpdateActivityProgress(std::uint32_t eventProgress) {
    if (needUpdateActivityWidget) {
        // With progress still to fly, the icons' landing redraws the road, which must be the new one.
        if (eventProgress == 0)
            activityWidget->UpdateData(activityProgressRoadData);
        else
            activityWidget->KeepData(activityProgressRoadData);
    }
    needUpdateActivityWidget = false;
}

// The two kinds of event follow different rules. A kitchen event depends on completion and
// required tokens, and completion is tested first, so a completed one never reports missing
// tokens. Any other event depends on the clock alone.
LobbyWindow::EventState LobbyWindow::GetEventState() const {
    const ActivityData& activity = activityEventData.Activity;
    if (activityEventData.EventVisualType() == SvConfigCommon::EventVisualTypeKitchen) {
        if (activity.IsCompleted) return EventState::Completed;
        return HoldsAll(activity.ActivityRequiredSimpleTokens) ? EventState::Available : EventState::NotAvailable;
    }
    // A finish time of 0 means that the event has no end; without this check the comparison below
    // would report it as finished.
    if (activity.FinishTime == 0) return EventState::Available;
    // The end is exclusive: with a finish time of 1000 the event is available at 999 and finished
    // at 1000.
    return Now() >= activity.FinishTime ? EventState::Finished : EventState::Available;
}

// Reads the state when called and does not track it, so it has to be called again after the event
// data, the tokens or the clock change the result.
void LobbyWindow::UpdatePlayButton() {
    const EventState state = GetEventState();
    // Only the look depends on this. The button stays clickable when not available, because the
    // click then tells the player which token is missing.
    const bool enabled = state != EventState::NotAvailable;
    if (const auto& sprite = enabled ? playButtonEnableSprite : playButtonDisableSprite)
        playButtonImage->SetSprite(sprite);
    playButtonText->outlineColor = enabled ? playButtonEnableFontOutline : playButtonDisableFontOutline;
    // The outline colour is written straight into the field, so the text has to be told to rebuild
    // its vertices.
    playButtonText->SetVerticesDirty();
    const bool chooseEvent = state == EventState::Completed || state == EventState::Finished;
    playButtonText->SetText(Loc().Get(chooseEvent ? LobbyButtonChooseEventKey : LobbyButtonPlayKey));
}

// Computes the state anew instead of trusting what the button last showed, so an event that ended
// in the meantime opens the map and starts no match.
void LobbyWindow::PlayButtonClick() {
    if (!lobbyControllerActions) return;
    switch (GetEventState()) {
        case EventState::Completed:
        case EventState::Finished: lobbyControllerActions->OpenMapWindow(); break;
        case EventState::NotAvailable: {
            // Only the first missing token is named; a player who lacks several sees the next one
            // after getting this one.
            const std::string token = FirstMissingToken(activityEventData.Activity.ActivityRequiredSimpleTokens);
            if (MessageManager* messages = MessageManager::Instance())
                messages->ShowMessageUnique(SimpleTokenUtil::GetSimpleTokenDescription(token, "", false),
                                            MessageManager::DefaultPreset);
            break;
        }
        case EventState::Available: StartMatch(); break;
    }
}

// Uses the actions without a null check, which `PlayButtonClick` has already made.
// `StartMatchEvent` is raised after the request, so its listeners run once the match start has
// been asked for.
void LobbyWindow::StartMatch() {
    lobbyControllerActions->StartMatch(MatchmakerInfo{});
    StartMatchEvent.Raise();
}

void LobbyWindow::UpdateCapInfo() {
    if (!capActions) return;
    const CapData cap = capActions->GetCapData();
    // Taking the larger value keeps the unsigned subtraction below from wrapping. At 30 of 100 the
    // maximum is 100 and 70 remain; at 120 of 100 the maximum is 120 and 0 remain.
    const std::uint32_t max = std::max(cap.CurrentValue, cap.Threshold);
    const std::uint32_t remaining = max - cap.CurrentValue;
    capText->SetText(Format(remaining == 0 ? EventCapEmptyValue : EventCapValue,
                            LocalizationManager::FormatNumericValue(remaining),
                            LocalizationManager::FormatNumericValue(cap.Threshold)));
    // A threshold of 0 stands for no cap. The line is also hidden in any state other than
    // available, so it needs refreshing whenever the event state may have changed.
    capContainer->SetActive(cap.Threshold != 0 && GetEventState() == EventState::Available);
}

std::string LobbyWindow::GetCapTooltipText() {
    // Without cap actions the countdown is built from 0 instead of failing.
    const std::int64_t left = capActions ? capActions->GetTimeLeft() : 0;
    return Loc().Get(EventCapTooltipKey, {Loc().GetCommonCountdown(left)});
}

void LobbyWindow::ShowCapTooltip() {
    TooltipManager* tooltips = TooltipManager::Instance();
    if (!tooltips || !capTooltipAnchor) return;
    // Passes a function instead of a finished string, so the time left is read when the tooltip
    // asks for the text, not fixed at the moment of the click.
    tooltips->Show<TimeTooltip>([self = Ref<LobbyWindow>(*this)] { return self ? self->GetCapTooltipText() : ""; },
                                *capTooltipAnchor);
}

// Stars come from the shared pool and go back to it instead of being destroyed. The list is
// emptied even when the pool is gone, so no reference to a returned star is kept.
void LobbyWindow::ReleaseStars() {
    UiPoolManager* pool = Pool();
    for (auto& star : eventStageStars)
        if (star && pool) pool->ReleaseElement(*star);
    eventStageStars.clear();
}

void LobbyWindow::UpdateActivityEventData(const EventData& eventData) {
    activityEventData = eventData;
    const ActivityData& activity = eventData.Activity;
    // An event without a finish time is shown as a stage, with `name` and the stage styling; one
    // with a finish time is shown as a phase, with `subname` and a running countdown.
    const bool stage = activity.FinishTime <= 0;
    const auto& visual = activity.Visual.VisualInfo;
    eventNameText->SetText(Loc().Get(stage ? visual.name() : visual.subname()));
    eventNameText->outlineColor = stage ? eventStageFontOutline : eventPhaseFontOutline;
    eventNameText->SetVerticesDirty();
    if (UI::Image* ribbon = eventRibbonImage.Get())
        if (const auto& sprite = stage ? eventStageRibboneSprite : eventPhaseRibboneSprite) ribbon->SetSprite(sprite);
    eventStageContainer->SetActive(stage);
    eventPhaseContainer->SetActive(!stage);
    eventDifficultyText->SetText(Loc().Get(visual.difficultyname()));
    // When no icon is returned the image keeps its present sprite.
    if (UI::Image* kitchen = eventKitchenImage.Get(); kitchen && lobbyControllerActions)
        if (auto icon = lobbyControllerActions->GetKitchenIcon(activity.ActivityId)) kitchen->SetSprite(icon);
    // Has to come before new stars are taken, or each data push would add another set to the
    // container.
    ReleaseStars();
    if (UiPoolManager* pool = Pool())
        for (int i = 0; i < activity.Visual.ActivityCount; ++i)
            if (auto* star =
                    pool->GetElement<EventStarItem>(LobbyEventStarItemTemplateName, eventStarsContainer.Get())) {
                // The first `ActivityNumber` stars are filled. With a count of 5 and a number of
                // 2, indexes 0 and 1 are filled and 2 to 4 stay empty.
                star->MarkFilled(i < activity.Visual.ActivityNumber);
                eventStageStars.emplace_back(star);
            }
    if (ladderButton) ladderButton->SetActive(eventData.EventVisualType() != SvConfigCommon::EventVisualTypeKitchen);
    // Friends cook together in the online events, as in any other match of them.
    if (playWithFriendsButton)
        playWithFriendsButton->SetActive(eventData.EventVisualType() != SvConfigCommon::EventVisualTypeKitchen);
}

void LobbyWindow::Update() {
    // The phase container doubles as the sign that the event has a finish time, so a stage never
    // gets a countdown.
    if (!eventPhaseContainer->ActiveSelf()) return;
    const std::int64_t finish = activityEventData.Activity.FinishTime;
    const std::int64_t now = Now();
    if (now > finish) {
        // The flag makes the finished text be set once instead of on every update. The other
        // branch resets it, so a later event with a new finish time can show its own ending.
        if (!isEventTimerFinished) eventTimerText->SetText(Loc().Get(EventTimerFinishedKey));
        isEventTimerFinished = true;
    } else {
        eventTimerText->SetText(Loc().GetCommonCountdown(finish - now));
        isEventTimerFinished = false;
    }
}

void LobbyWindow::UpdateOfferButton() {
    if (offerButton) offerButton->SetActive(lobbyControllerActions && lobbyControllerActions->IsOffersAvailable());
}

// Runs on focus and on each change of the season profile value while the screen is open.
void LobbyWindow::UpdateSeasonRewardsWidget() {
    if (!seasonRewardsWidget) return;
    const Meta::Season::SeasonModel* season =
        lobbyControllerActions ? lobbyControllerActions->GetSeasonModel() : nullptr;
    // A season that is no longer active stays visible as long as a reward can still be collected,
    // and disappears after that.
    const bool shown = season && season->Available() && (season->Active() || season->IsAnyRewardAvailable());
    seasonRewardsWidget->Object().SetActive(shown);
    // `TakeNewSeasonTokens` is called only when the widget is shown. `shown` also implies a
    // non-null season, which in turn implies non-null actions, so both can be used here.
    if (shown) seasonRewardsWidget->UpdateWidget(*season, lobbyControllerActions->TakeNewSeasonTokens());
}

void LobbyWindow::UpdateNotificationBadge() { UpdateNotificationBadges(Object()); }

RectTransform* LobbyWindow::GetLeaderboardButtonRectTransform() const {
    return ladderButton ? ladderButton->GetRectTransform() : nullptr;
}

void LobbyWindow::OpenLadder() {
    // Raised before the window is requested, and even when there are no actions, so listeners hear
    // each click.
    OnLadderButtonClick.Raise();
    if (lobbyControllerActions) lobbyControllerActions->OpenLadderWindow();
}
void LobbyWindow::OpenMapWindow() {
    if (lobbyControllerActions) lobbyControllerActions->OpenMapWindow();
}
void LobbyWindow::OpenKitchenUpgrade() {
    if (lobbyControllerActions) lobbyControllerActions->OpenKitchenUpgradeWindow();
}
void LobbyWindow::OpenOffers() {
    if (lobbyControllerActions) lobbyControllerActions->OpenOffersWindow();
}
void LobbyWindow::OpenSeasonRewards() {
    if (lobbyControllerActions) lobbyControllerActions->OpenSeasonRewardWindow();
}
void LobbyWindow::OpenSettings() {
    if (lobbyControllerActions) lobbyControllerActions->OpenSettingWindow();
}
void LobbyWindow::OpenFriends() {
    if (lobbyControllerActions) lobbyControllerActions->OpenSocialWindow();
}
void LobbyWindow::PlayWithFriends() {
    // Shares the state check with the play button, so friends can't be invited to an event that
    // has finished.
    if (lobbyControllerActions && GetEventState() == EventState::Available)
        lobbyControllerActions->OpenPickFriendWindow(0);
}
void LobbyWindow::OpenCheats() {
    if (lobbyControllerActions) lobbyControllerActions->OpenCheatsWindow();
}

void LobbyWindow::RewardClickHandler(std::int64_t rewardId, bool /*packInLootbox*/, RewardBoxType boxType) {
    // The lobby always asks for the reward packed in its box.
    if (lobbyControllerActions) lobbyControllerActions->GetActivityReward(rewardId, true, boxType);
}

// Refreshes what may have changed while another lobby screen was in front. The tutorial, the
// survey and the auto-opening window come after the widgets and badges have been updated, so
// anything they put on top finds the screen current.
void LobbyWindow::OnFocus() {
    LobbyScreen::OnFocus();
    if (lobbyControllerActions) {
        lobbyControllerActions->UpdateKitchenPreview();
        lobbyControllerActions->ShowKitchenPreview(true);
    }
    UpdateSeasonRewardsWidget();
    UpdateNotificationBadge();
    if (MatchInviteNotification* invite = matchInviteNotification.Get()) invite->OnOpen();
    if (Game::tutorial) Game::tutorial->InvokeTrigger(Tutorial::TutorialTriggerType::ShowLobbyWindow, {});
    if (Game::survey) Game::survey->TryShowSurveyRequest();
    UpdateOfferButton();
    if (lobbyControllerActions) lobbyControllerActions->ActualizeOffers();
    if (Game::uiManager) Game::uiManager->TryShowAutoOpeningWindow();
}

void LobbyWindow::ShowDeviceRewardAnimation(
    std::vector<PackedDeviceBoxRewardAnimation::UnpackDeviceData> devicesToUnpack) {
    if (PackedDeviceBoxRewardAnimation* animation = deviceRewardAnimation.Get())
        animation->Show(std::move(devicesToUnpack));
}

// Stops a running unpacking animation so that it does not go on behind another screen. The preview
// is only unfocused here; hiding it is left to `OnClose`.
void LobbyWindow::OnUnfocus() {
    LobbyScreen::OnUnfocus();
    if (PackedDeviceBoxRewardAnimation* animation = deviceRewardAnimation.Get()) animation->Stop();
    if (lobbyControllerActions) lobbyControllerActions->UnfocusKitchenPreview();
}

void LobbyWindow::OnOpen() {
    LobbyScreen::OnOpen();
    UpdateWindow();
    auto& season = Game::Profile().Season();
    // Earlier subscriptions are dropped first, so opening twice without a close still leaves one
    // handler. The handler captures the window directly, which is why `OnClose` has to remove it.
    season.ValueChangedEvent.RemoveAll(*this);
    season.ValueChangedEvent.Add(*this, [this](const auto&, const auto&) { UpdateSeasonRewardsWidget(); });
}

// The season handler goes first, so no season change can refresh the widget once it is being
// closed. The base version has an empty body and is not called.
void LobbyWindow::OnClose() {
    Game::Profile().Season().ValueChangedEvent.RemoveAll(*this);
    if (seasonRewardsWidget) seasonRewardsWidget->OnClose();
    if (MatchInviteNotification* invite = matchInviteNotification.Get()) invite->OnClose();
    if (lobbyControllerActions) lobbyControllerActions->ShowKitchenPreview(false);
}

}  // namespace Zestory
