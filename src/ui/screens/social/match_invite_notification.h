#pragma once
// A friend's invitation to a match, on the play screen: the friend's name, the event, Accept and
// Decline. The back end delivers an invitation as a notification of code 7 and its withdrawal as
// code 9; the panel also goes by itself when the invitation expires. Accepting confirms the
// notification and starts an invited match as the helper; declining tells the game logic.

#include <optional>
#include <string>

#include "base/event.h"
#include "base/routine.h"
#include "config/game_config/config_common_data_structs.pb.h"
#include "engine/text/text.h"
#include "meta/lobby/lobby_controller_actions.h"
#include "schema/config_namespaces.h"
#include "srv/notifications/notifications.pb.h"
#include "ui/core/ui_element.h"

namespace Zestory {

class ClipPlayer;
class SpecialCoopStars;

// An invitation read from its notification.
struct ClientNotification {
    std::string Id;
    std::string UserId;
    std::string Name;  // the display form
    std::uint32_t LevelId = 0;
    std::int32_t EventType = 0;
    std::int32_t CharacterSkinID = 0;
    ::notifications::Notification Original;

    // None for a payload that is not an invitation.
    static std::optional<ClientNotification> Parse(const ::notifications::Notification& notification);
};

// The look of a random match's invitation: the event's name.
class RandomNotificationState : public AbstractUiElementState<std::int32_t> {
public:
    void Init(const std::int32_t& eventType) override;
    void Describe(Fields& fields) override;

private:
    Ref<Text> randomMatchLabel;
};

// The look of an invitation to one level: the event and the level's number, with the stars the
// friend has reached there. The panel's template carries it; the panel shows the random look.
struct SpecifiedNotificationData {
    int LevelIndex = 0;
    std::uint32_t LevelProgress = 0;
    const SvConfigGame::LevelConfig* LevelConfig = nullptr;  // none: no stars
    std::int32_t EventType = 0;
};

class SpecifiedNotificationState : public AbstractUiElementState<SpecifiedNotificationData> {
public:
    static constexpr const char* ProgressKey = "match_invite_notification_specified_progress";
    static constexpr const char* LevelKey = "match_invite_notification_specified_level";

    void Init(const SpecifiedNotificationData& data) override;
    void Describe(Fields& fields) override;

protected:
    void Created() override;

private:
    Ref<Text> progressLabel, levelLabel;
    Ref<SpecialCoopStars> eventStars;
};

class MatchInviteNotificationPanel : public BaseUiElement {
public:
    static constexpr const char* ShowAnimationName = "ShowMathInviteNotification";
    static constexpr const char* HideAnimationName = "HideMathInviteNotification";

    Event<> CancelEvent;
    Event<> PlayEvent;
    ClientNotification Notification;
    bool IsActive = false;

    void Show(const ClientNotification& notification);
    void Show();
    void Hide(bool immediate);
    void OnHidden();
    // Buttons; the actions start the match.
    void Play();
    void Cancel();
    void SetActions(ILobbyControllerActions* actions) { lobbyActions = actions; }
    const Text& UserName() const { return *usernameLabel; }

    void Describe(Fields& fields) override;

protected:
    void Created() override;

private:
    Ref<ClipPlayer> animationPlayer;
    Ref<Text> acceptButtonLabel, declineButtonLabel, inviteLabel, usernameLabel;
    ILobbyControllerActions* lobbyActions = nullptr;
};

class MatchInviteNotification : public Component {
public:
    static constexpr std::int32_t SuggestMatchCode = 7;
    static constexpr std::int32_t RejectMatchCode = 9;

    Event<std::int32_t, const std::string&> ShowPartnerEvent;  // skin id, name
    Event<> HidePartnerEvent;

    void Init(ILobbyControllerActions& actions);
    void OnOpen();
    void OnClose();
    bool UpdateNotificationPanelState(const std::optional<ClientNotification>& notification, bool withAnimation);
    void OnFriendSuggestMatch(const ::notifications::Notification& notification);
    void OnFriendRejectMatch(const ::notifications::Notification& notification);
    const std::optional<ClientNotification>& Current() const { return currentNotification; }
    MatchInviteNotificationPanel& Panel() const { return *matchInviteNotificationPanel; }

    void Describe(Fields& fields) override;

private:
    // The friends-matchmaking analytics of the current invitation, if any.
    void SendAnalytics(std::string_view action) const;
    void CleanNotification();
    void StartHideRoutine(std::int64_t finishedAt);
    void StopHideRoutine();
    Routine HideNotificationRoutine(double seconds);

    Ref<MatchInviteNotificationPanel> matchInviteNotificationPanel;
    RoutineHandle hideNotificationRoutine;
    bool isOpen = false;
    bool listening = false;
    std::optional<ClientNotification> currentNotification;
};

}  // namespace Zestory
