#pragma once
// The play screen, the one the player sees first: the current event activity (name, difficulty,
// kitchen, a row of stars, a countdown for timed activities), the gold cap of the activity's
// phase, the activity's reward road, and the Play button. Play starts a level through the lobby
// controller, says what is missing, or sends the player to the event map.
//
// The lobby controller owns the data: it initialises the screen, pushes the event, the road and
// the cap, and receives every button press through `ILobbyControllerActions`.

#include <string>
#include <vector>

#include "base/event.h"
#include "meta/cap/cap_actions.h"
#include "meta/lobby/lobby_controller_actions.h"
#include "meta/lobby/progress_road_data.h"
#include "meta/map/event_data.h"
#include "ui/screens/lobby/lobby_screen.h"
#include "ui/screens/rewards/progress_road_widget.h"
#include "ui/screens/rewards/reward_box_view.h"
#include "ui/screens/rewards/rewards_window.h"
#include "ui/screens/social/match_invite_notification.h"

namespace Zestory {

class SeasonRewardsWidget;

// A star of the event's row, filled for the activities already played.
class EventStarItem : public Component, public IPoolableUIElement {
public:
    void MarkFilled(bool filled);
    bool IsFilled() const;
    int PreLoadSize() const override { return 2; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override { MarkFilled(false); }
    void OnReturnToPull() override {}
    void Describe(Fields& fields) override;

private:
    Ref<SceneObject> starObject;
};

// A reward point of the activity road: the reward's box, glowing when it can be taken.
class EventActivityRewardItem : public AbstractProgressRoadPointItem {
public:
    void Init(const ProgressRoadPoint& pointData, ProgressRoadItemState state) override;
    void UpdateView(bool withAnimation) override;
    TooltipLineFilter TooltipAnchorYLineFilter() override { return TooltipLineFilter::Top; }
    RewardBoxView* Box() const { return rewardBoxView.Get(); }
    void Describe(Fields& fields) override;

protected:
    // The box below becomes active only after this object's hooks ran: redraw in the next update.
    void Enabled() override { redrawPending = true; }
    void Update() override;

private:
    bool redrawPending = false;
    Ref<SceneObject> rewardBoxViewParentTransform;
    Effects availableEffects;
    // The threshold under the point, and the tick of a taken reward.
    Ref<Text> progressText;
    Ref<SceneObject> receivedMark;
    Ref<RewardBoxView> rewardBoxView;
};

// The activity's reward road on the play screen, with its "{0} / {1}" text.
class ActivityWidget : public Component {
public:
    void Init(GetRewardFromRoadDelegate getRewardAction);
    void SetData(const ProgressRoadData& road, SvConfigCommon::ActivityProgressRewardsPlacingType placing);
    void UpdateData(const ProgressRoadData& road);
    void UpdateProgressRoadData();
    // Takes the newer road without redrawing: the landing of the progress icons redraws it.
    void KeepData(const ProgressRoadData& road) { progressRoadData = road; }
    void UpdateProgressText();
    Transform* GetFirstRewardPointPosition() const { return progressRoad->GetFirstRewardPoint(); }
    Transform* FlyingProgressEndPoint() const { return flyingProgressEndPoint.Get(); }
    ProgressRoadWidget& Road() const { return *progressRoad; }
    void Describe(Fields& fields) override;

private:
    Ref<ProgressRoadWidget> progressRoad;
    Ref<SceneObject> textContainer;
    Ref<Transform> flyingProgressEndPoint;
    Ref<Text> progressText;
    ProgressRoadData progressRoadData;
};

class LobbyWindow : public LobbyScreen {
public:
    enum class EventState { Available = 0, NotAvailable = 1, Completed = 2, Finished = 3 };

    static constexpr const char* LobbyEventStarItemTemplateName = "LobbyEventStarItem";
    static constexpr const char* LobbyButtonPlayKey = "lobby_window_lobby_play";
    static constexpr const char* LobbyButtonChooseEventKey = "lobby_window_lobby_choose_event";
    static constexpr const char* EventTimerFinishedKey = "event_timer_finished";
    static constexpr const char* EventCapValue = "<color=#9DE002>{0}</color>/{1}";
    static constexpr const char* EventCapEmptyValue = "<color=#F04D66>{0}</color>/{1}";
    static constexpr const char* EventCapTooltipKey = "lobby_window_tooltip_event_cap";

    Event<> StartMatchEvent;
    Event<> OnLadderButtonClick;

    void Init(ILobbyControllerActions& actions, const ProgressRoadData& activityProgressRoadData,
              const EventData& eventData, ICapActions& capActions);
    // The window manager's initialisation.
    void Init() override;

    void SetActivityProgress(const ProgressRoadData& road, SvConfigCommon::ActivityProgressRewardsPlacingType placing);
    void UpdateActivityProgress(const ProgressRoadData& road);
    // From the shell on focus: redraws a pending road only when no progress is still to fly.
    void UpdateActivityProgress(std::uint32_t eventProgress);
    void UpdateActivityEventData(const EventData& eventData);
    void UpdatePlayButton();
    void UpdateCapInfo();
    EventState GetEventState() const;
    void UpdateOfferButton();
    void UpdateSeasonRewardsWidget();
    void UpdateNotificationBadge();
    // Presents newly unpacked kitchen devices one after another.
    void ShowDeviceRewardAnimation(std::vector<PackedDeviceBoxRewardAnimation::UnpackDeviceData> devicesToUnpack);
    PackedDeviceBoxRewardAnimation* DeviceRewardAnimation() const { return deviceRewardAnimation.Get(); }
    // The cap tooltip's text: "lobby_window_tooltip_event_cap" with the countdown to the reset.
    std::string GetCapTooltipText();

    // Buttons.
    void PlayButtonClick();
    void OpenLadder();
    void OpenMapWindow();
    void OpenKitchenUpgrade();
    void OpenOffers();
    void OpenSeasonRewards();
    void OpenSettings();
    void OpenCheats();
    // The friends window, and the picker of friends for a match of the current event.
    void OpenFriends();
    void PlayWithFriends();
    void OpenCheatSelectLevelWindowDebug() {}
    void ShowCapTooltip();
    void RewardClickHandler(std::int64_t rewardId, bool packInLootbox, RewardBoxType boxType);

    // Tutorial anchors.
    RectTransform* PlayButton() const { return playButton.Get(); }
    RectTransform* KitchenUpgradeRectAnchor() const { return kitchenUpgradeRectAnchor.Get(); }
    RectTransform* GetLeaderboardButtonRectTransform() const;
    Transform* GetFirstRewardPoint() const { return activityWidget->GetFirstRewardPointPosition(); }
    Transform* KitchenPreviewAnchor() const { return kitchenPreviewAnchor.Get(); }
    ActivityWidget& GetActivityWidget() const { return *activityWidget; }
    const std::vector<Ref<EventStarItem>>& Stars() const { return eventStageStars; }
    Text& CapText() const { return *capText; }
    SceneObject& CapContainer() const { return *capContainer; }
    Text& PlayButtonText() const { return *playButtonText; }
    MatchInviteNotification* MatchInvite() const { return matchInviteNotification.Get(); }
    SeasonRewardsWidget* SeasonWidget() const { return seasonRewardsWidget.Get(); }

    bool IsHidesOtherWindows() const override { return true; }
    void OnFocus() override;
    void OnUnfocus() override;
    void OnOpen() override;
    void OnOpenSilent() override { UpdateWindow(); }
    void OnClose() override;

    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    void StartMatch();
    void ReleaseStars();
    static std::int64_t Now();

    Ref<RectTransform> playButton;
    Ref<Text> playButtonText;
    Ref<UI::Image> playButtonImage;
    Ref<ActivityWidget> activityWidget;
    Ref<SceneObject> ladderButton, offerButton;
    Ref<SceneObject> playWithFriendsButton;
    Ref<MatchInviteNotification> matchInviteNotification;
    Ref<SeasonRewardsWidget> seasonRewardsWidget;
    Ref<Transform> kitchenPreviewAnchor;
    Ref<SceneObject> eventStageContainer, eventPhaseContainer, eventStarsContainer;
    Ref<Text> eventNameText, eventDifficultyText, eventTimerText;
    Ref<UI::Image> eventKitchenImage, eventRibbonImage;
    Ref<SceneObject> capContainer;
    Ref<Text> capText;
    Ref<RectTransform> capTooltipAnchor;
    Ref<RectTransform> kitchenUpgradeRectAnchor;
    Ref<PackedDeviceBoxRewardAnimation> deviceRewardAnimation;
    std::shared_ptr<const Sprite> eventStageRibboneSprite, eventPhaseRibboneSprite;
    Color eventStageFontOutline{0.42f, 0.24f, 0.09f, 1}, eventPhaseFontOutline{0.1f, 0.35f, 0.45f, 1};
    std::shared_ptr<const Sprite> playButtonEnableSprite, playButtonDisableSprite;
    Color playButtonEnableFontOutline{0.16f, 0.43f, 0.13f, 1}, playButtonDisableFontOutline{0.4f, 0.4f, 0.4f, 1};

    ILobbyControllerActions* lobbyControllerActions = nullptr;
    EventData activityEventData;
    ProgressRoadData activityProgressRoadData;
    bool needUpdateActivityWidget = false;
    bool isEventTimerFinished = false;
    ICapActions* capActions = nullptr;
    std::vector<Ref<EventStarItem>> eventStageStars;
};

}  // namespace Zestory
