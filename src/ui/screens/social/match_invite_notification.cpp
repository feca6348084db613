/*
 * Turns invitation notifications into a timed panel and the player's answer into a match or a
 * refusal. A notification is parsed, stored in currentNotification and, while the screen is open,
 * passed to the panel, which keeps its own copy for its buttons. The panel's CancelEvent and
 * PlayEvent come back to handlers set in Init, which send analytics and drop the stored
 * invitation. Server time against finishedat decides whether an invitation may be shown and for
 * how long, and the hide routine ends it.
 */
#include "ui/screens/social/match_invite_notification.h"

#include <nlohmann/json.hpp>

#include "base/global_constants.h"
#include "base/log.h"
#include "base/time_data.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/animation/clip_player.h"
#include "engine/scene/scene_object.h"
#include "meta/start_level/matchmaker_info.h"
#include "net/services/notifications_manager.h"
#include "net/services/tavo_service.h"
#include "net/vexo.h"
#include "profile/profile_facade.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/widgets/goal_stars.h"

namespace Zestory {

ZESTORY_COMPONENT(RandomNotificationState);
ZESTORY_COMPONENT(SpecifiedNotificationState);
ZESTORY_COMPONENT(MatchInviteNotificationPanel);
ZESTORY_COMPONENT(MatchInviteNotification);

namespace {

const Logger& InviteLog() {
    static const Logger log{"MatchInviteNotification"};
    return log;
}

const LocalizationManager& Loc() { return *LocalizationManager::Instance(); }

INotificationsManager* Inbox() { return Game::Vexo() ? Game::Vexo()->NotificationsBox() : nullptr; }

}  // namespace

// ---- parsing ----

std::optional<ClientNotification> ClientNotification::Parse(const ::notifications::Notification& notification) {
    // Another player's bytes: anything but the expected object is no invitation.
    const auto payload = nlohmann::json::parse(notification.content().description(), nullptr, false);
    // With exceptions turned off, broken JSON parses to a discarded value, which is not an object,
    // so it ends here together with arrays, strings and numbers.
    if (!payload.is_object()) return std::nullopt;
    // This lookup and the next return a pointer into payload, or null when the key is missing or
    // has another type; the pointers hold only while payload lives.
    auto text = [&](const char* key) -> const nlohmann::json* {
        auto it = payload.find(key);
        return it != payload.end() && it->is_string() ? &*it : nullptr;
    };
    auto number = [&](const char* key) -> const nlohmann::json* {
        auto it = payload.find(key);
        return it != payload.end() && it->is_number_integer() ? &*it : nullptr;
    };
    const auto* userId = text("UserID");
    const auto* name = text("Name");
    const auto* eventType = number("EventType");
    const auto* skin = number("CharacterSkinID");
    if (!userId || !name || !eventType || !skin) return std::nullopt;
    ClientNotification parsed;
    // LevelID may be absent, which leaves LevelId at 0, but a present one must be an integer: a
    // LevelID of "5" in quotes makes the whole invitation invalid.
    if (payload.contains("LevelID")) {
        const auto* level = number("LevelID");
        if (!level) return std::nullopt;
        parsed.LevelId = level->get<std::uint32_t>();
    }
    parsed.Id = notification.notificationid();
    parsed.UserId = userId->get<std::string>();
    parsed.Name = Profile::ProfileFacade::GetCleanName(name->get<std::string>());
    parsed.EventType = eventType->get<std::int32_t>();
    parsed.CharacterSkinID = skin->get<std::int32_t>();
    // The whole message is kept because the widget later reads finishedat from it.
    parsed.Original = notification;
    return parsed;
}

// ---- the panel ----

void RandomNotificationState::Describe(Fields& fields) {
    AbstractUiElementState::Describe(fields);
    fields.Required("randomMatchLabel", randomMatchLabel);
}

void RandomNotificationState::Init(const std::int32_t& eventType) {
    randomMatchLabel->SetText(Loc().Get(GlobalConstants::Events::GetKey(eventType)));
}

void SpecifiedNotificationState::Describe(Fields& fields) {
    AbstractUiElementState::Describe(fields);
    fields.Required("progressLabel", progressLabel);
    fields.Required("levelLabel", levelLabel);
    fields.Required("eventStars", eventStars);
}

void SpecifiedNotificationState::Created() {
    AbstractUiElementState::Created();
    progressLabel->SetText(Loc().Get(ProgressKey));
}

void SpecifiedNotificationState::Init(const SpecifiedNotificationData& data) {
    // LevelIndex counts from zero: index 4 is shown as level 5.
    levelLabel->SetText(Loc().Get(
        LevelKey, {Loc().Get(GlobalConstants::Events::GetKey(data.EventType)), std::to_string(data.LevelIndex + 1)}));
    if (data.LevelConfig) {
        const auto& steps = data.LevelConfig->goalssteps();
        eventStars->Show(int(data.LevelProgress), {steps.begin(), steps.end()}, true, false);
    } else {
        // Without a config there are no goal steps to draw, so stars left from earlier data are
        // reset.
        eventStars->Reset();
    }
}

void MatchInviteNotificationPanel::Describe(Fields& fields) {
    BaseUiElement::Describe(fields);
    fields.Required("animationPlayer", animationPlayer);
    fields.Required("acceptButtonLabel", acceptButtonLabel);
    fields.Required("declineButtonLabel", declineButtonLabel);
    fields.Required("inviteLabel", inviteLabel);
    fields.Required("usernameLabel", usernameLabel);
    fields.Operation("Play", &MatchInviteNotificationPanel::Play);
    fields.Operation("Cancel", &MatchInviteNotificationPanel::Cancel);
}

void MatchInviteNotificationPanel::Created() {
    BaseUiElement::Created();
    acceptButtonLabel->SetText(Loc().Get("match_invite_notification_accept"));
    declineButtonLabel->SetText(Loc().Get("match_invite_notification_decline"));
    inviteLabel->SetText(Loc().Get("match_invite_notification_invite"));
    // A friend's name is shown as typed.
    usernameLabel->richText = false;
}

void MatchInviteNotificationPanel::Show(const ClientNotification& notification) {
    // Play and Cancel read this copy, so they still have the id and the friend after the caller's
    // object is gone.
    Notification = notification;
    usernameLabel->SetText(notification.Name);
    // A second invitation while the panel is up swaps the look in place: the old state is closed,
    // the new one set, and the show clip is not played again.
    if (IsActive) CloseCurrentState();
    SetState<RandomNotificationState, std::int32_t>(notification.EventType);
    if (!IsActive) Show();
}

void MatchInviteNotificationPanel::Show() {
    IsActive = true;
    Object().SetActive(true);
    animationPlayer->Play(ShowAnimationName);
}

void MatchInviteNotificationPanel::Hide(bool immediate) {
    // Cleared at once, before the clip ends, so that OnHidden can tell a finished hide from one
    // overtaken by a new Show.
    IsActive = false;
    if (immediate) {
        OnHidden();
        return;
    }
    // When Play reports that the clip did not start, the panel is taken down directly instead of
    // waiting for the clip's callback.
    if (!animationPlayer->Play(HideAnimationName, Callback<>(*this, [this] { OnHidden(); }))) OnHidden();
}

void MatchInviteNotificationPanel::OnHidden() {
    if (IsActive) return;  // shown again while the clip played
    CloseCurrentState();
    Object().SetActive(false);
}

void MatchInviteNotificationPanel::Cancel() {
    Hide(false);
    if (IVexo* vexo = Game::Vexo())
        vexo->TavoService().DeclineInvite(Notification.Id, ::tavo::DeclineInviteRequest::UserWish,
                                          [](int, const ::tavo::DeclineInviteResponse*) {});
    CancelEvent.Raise();
}

void MatchInviteNotificationPanel::Play() {
    if (INotificationsManager* inbox = Inbox()) inbox->ConfirmNotification(Notification.Id, false);
    // Hidden without the clip, so the state is closed and the object inactive before the match
    // starts.
    Hide(true);
    if (lobbyActions) {
        MatchmakerInfo info;
        info.IsInvited = true;
        info.LevelId = Notification.LevelId;
        info.Mode = GameMode::Helper;
        info.FriendIds = {Notification.UserId};
        lobbyActions->StartMatch(info);
    }
    PlayEvent.Raise();
}

// ---- the widget ----

void MatchInviteNotification::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("matchInviteNotificationPanel", matchInviteNotificationPanel);
}

// May run again: the inbox is subscribed once, guarded by listening, which stays false when there
// is no inbox yet so that a later call tries again. The panel's events are removed and added anew.
// The panel keeps the address of actions, so that object must outlive its use there.
void MatchInviteNotification::Init(ILobbyControllerActions& actions) {
    MatchInviteNotificationPanel& panel = *matchInviteNotificationPanel;
    panel.SetActions(&actions);
    if (panel.IsActive) panel.Hide(false);
    if (INotificationsManager* inbox = Inbox(); inbox && !listening) {
        inbox->NotificationListeners(SuggestMatchCode).Add(*this, &MatchInviteNotification::OnFriendSuggestMatch);
        inbox->NotificationListeners(RejectMatchCode).Add(*this, &MatchInviteNotification::OnFriendRejectMatch);
        listening = true;
    }
    panel.CancelEvent.RemoveAll(*this);
    panel.CancelEvent.Add(*this, [this] {
        HidePartnerEvent.Raise();
        // Sent before the reset, because SendAnalytics reads currentNotification and sends nothing
        // once it is empty.
        SendAnalytics("in_arena_request_declined");
        currentNotification.reset();
    });
    panel.PlayEvent.RemoveAll(*this);
    panel.PlayEvent.Add(*this, [this] {
        SendAnalytics("in_arena_request_confirmed");
        currentNotification.reset();
    });
}

// Returns whether the panel is up afterwards. With finishedat 1000, a server time of 940 shows the
// panel and starts a 60 second timer, while 1000 already counts as expired and takes the other
// path, as an empty notification does.
bool MatchInviteNotification::UpdateNotificationPanelState(const std::optional<ClientNotification>& notification,
                                                           bool withAnimation) {
    MatchInviteNotificationPanel& panel = *matchInviteNotificationPanel;
    if (notification && notification->Original.finishedat() > std::int64_t(TimeData::ServerUnixTimeNow())) {
        panel.Show(*notification);
        if (panel.IsActive) {
            ShowPartnerEvent.Raise(notification->CharacterSkinID, notification->Name);
            StartHideRoutine(notification->Original.finishedat());
        }
        return panel.IsActive;
    }
    // OnOpen passes false, so a leftover panel vanishes at once; a withdrawal passes true and
    // plays the hide clip.
    if (panel.IsActive) panel.Hide(!withAnimation);
    HidePartnerEvent.Raise();
    return panel.IsActive;
}

void MatchInviteNotification::OnFriendSuggestMatch(const ::notifications::Notification& notification) {
    auto parsed = ClientNotification::Parse(notification);
    if (!parsed) {
        InviteLog().WithField("notificationId", notification.notificationid()).Warn("not a match invitation");
        return;
    }
    // Stored even when the screen is closed, so OnOpen can show it later; a newer invitation
    // replaces an older one.
    currentNotification = std::move(parsed);
    if (isOpen) UpdateNotificationPanelState(currentNotification, true);
    SendAnalytics("in_arena_request");
}

void MatchInviteNotification::OnFriendRejectMatch(const ::notifications::Notification&) {
    SendAnalytics("in_arena_request_cancel");
    currentNotification.reset();
    if (isOpen) {
        UpdateNotificationPanelState(std::nullopt, true);
        CleanNotification();
    }
}

void MatchInviteNotification::OnOpen() {
    isOpen = true;
    // One that expired while the lobby was away is dropped.
    if (!UpdateNotificationPanelState(currentNotification, false)) currentNotification.reset();
}

// currentNotification is kept: the next OnOpen judges it again by finishedat. With the timer
// stopped, no timeout is reported while the screen is closed.
void MatchInviteNotification::OnClose() {
    isOpen = false;
    // Raised whether or not a partner is shown, so listeners must accept it at any time.
    HidePartnerEvent.Raise();
    StopHideRoutine();
}

void MatchInviteNotification::SendAnalytics(std::string_view action) const {
    if (currentNotification)
        Analytic::ZsAnalytic::FriendsMatchmaking(action, currentNotification->LevelId,
                                                 std::uint32_t(currentNotification->EventType),
                                                 currentNotification->UserId);
}

void MatchInviteNotification::CleanNotification() {
    currentNotification.reset();
    HidePartnerEvent.Raise();
}

void MatchInviteNotification::StartHideRoutine(std::int64_t finishedAt) {
    // The timer of an earlier invitation would otherwise hide the newer one when it ran out.
    StopHideRoutine();
    const double seconds = double(finishedAt - std::int64_t(TimeData::ServerUnixTimeNow()));
    hideNotificationRoutine = GetLoop().Routines().Start(*this, HideNotificationRoutine(seconds));
}

void MatchInviteNotification::StopHideRoutine() {
    hideNotificationRoutine.Stop();
    hideNotificationRoutine = {};
}

Routine MatchInviteNotification::HideNotificationRoutine(double seconds) {
    co_await WaitRealSeconds(seconds);
    // An answered invitation has already hidden the panel, so no timeout is reported for it.
    if (matchInviteNotificationPanel->IsActive) {
        // The analytics go before CleanNotification, which empties what they read.
        SendAnalytics("in_arena_request_timeout");
        matchInviteNotificationPanel->Hide(false);
    }
    hideNotificationRoutine = {};
    CleanNotification();
}

}  // namespace Zestory
