/*
 * Shared ground for ladder controllers: it points the player at their own reward, builds the
 * ladder's rows and handles the avatar subscription, place analytics and friend balloons. The hint
 * runs in stages: PointAtOwnRewardOnceShown waits for the window's animations, a routine then
 * waits a moment and shows the hand or the chef, and StopPointingAtOwnReward takes it all back.
 * The stages share rewardHintIsLesson, rewardHintAsked and the routine handle, and find the window
 * through ladderWindow. SetInitialObjects and Release pair up around the avatar subscription.
 */
#include "meta/ladders/abstract_ladder_controller.h"

#include "configs/event_configs.h"
#include "core/avatars_controller.h"
#include "core/game.h"
#include "meta/meta_services.h"
#include "net/services/friends_manager.h"
#include "profile/profile_facade.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/ladder/ladder_window.h"
#include "ui/screens/lobby/resource_panel.h"
#include "ui/screens/social/friend_dialogs.h"
#include "ui/screens/tutorial/tutorial_panel.h"

namespace Zestory {

namespace {

// In seconds, counted from the end of the window's animations.
constexpr double RewardHintDelay = 0.5;

ResourcePanel* Wallets() { return Game::uiManager ? Game::uiManager->GetPanel<ResourcePanel>() : nullptr; }
TutorialPanel* Hints() { return Game::uiManager ? Game::uiManager->GetPanel<TutorialPanel>() : nullptr; }

}  // namespace

// Removing the handler before adding it lets this run again without a second subscription.
void AbstractLadderController::SetInitialObjects(RewardsController& rewards) {
    rewardsController = &rewards;
    eventsConfigEntity = MetaServices::Config<Configs::EventsConfigEntity>();
    auto& avatars = MetaServices::Profile().Avatars();
    avatars.PreferredAvatarChangedEvent.Remove(*this, &AbstractLadderController::OnPlayerAvatarChanged);
    avatars.PreferredAvatarChangedEvent.Add(*this, &AbstractLadderController::OnPlayerAvatarChanged);
}

// Stops a hint that is still waiting, but does not hide one already on screen;
// StopPointingAtOwnReward does that.
void AbstractLadderController::Release() {
    MetaServices::Profile().Avatars().PreferredAvatarChangedEvent.Remove(
        *this, &AbstractLadderController::OnPlayerAvatarChanged);
    rewardHintRoutine.Stop();
}

// The lesson flag is kept in a member because the event passes no arguments. The later stages use
// ladderWindow, not this parameter, so ladderWindow must refer to the same window by the time the
// event fires.
void AbstractLadderController::PointAtOwnRewardOnceShown(LadderWindow& window, bool lesson) {
    rewardHintIsLesson = lesson;
    rewardHintAsked = true;
    window.LadderWindowAnimationsComplete.Remove(*this, &AbstractLadderController::OnLadderWindowAnimationsComplete);
    window.LadderWindowAnimationsComplete.Add(*this, &AbstractLadderController::OnLadderWindowAnimationsComplete);
}

void AbstractLadderController::OnLadderWindowAnimationsComplete() {
    LadderWindow* window = ladderWindow.Get();
    if (!window) return;
    // The hint is wanted once per request, so the handler removes itself at the first call.
    window->LadderWindowAnimationsComplete.Remove(*this, &AbstractLadderController::OnLadderWindowAnimationsComplete);
    rewardHintRoutine.Stop();
    // A lesson hides the wallets and locks scrolling before the delay starts, so the reward cannot
    // be scrolled away meanwhile. StopPointingAtOwnReward must be called with lesson true to undo
    // both.
    if (rewardHintIsLesson) {
        if (ResourcePanel* panel = Wallets()) panel->SetActivePanel(false);
        window->EnableScroll(false);
    }
    if (Game::routines) rewardHintRoutine = Game::routines->Routines().Start(*this, ShowRewardHintLater());
}

// Ends in one of three hints: the hand alone outside a lesson, the chef's message in a lesson not
// yet passed, or a transparent hole with the hand in a lesson passed before.
Routine AbstractLadderController::ShowRewardHintLater() {
    co_await WaitSeconds(RewardHintDelay);
    // Looked up only after the wait, since the window or the panel may have gone in the meantime.
    LadderWindow* window = ladderWindow.Get();
    TutorialPanel* panel = Hints();
    if (!window || !panel) co_return;
    // May be null; the hints are then shown without a hand, and the hole has no target.
    RectTransform* lootBox = window->PlayerRating().LootBoxAnchor();
    if (!rewardHintIsLesson) {
        panel->Show();
        if (lootBox) panel->ShowHand(*lootBox, 0, true, 0);
        co_return;
    }
    ImageHoleData hole;
    if (lootBox) hole.TargetTransform = Ref<RectTransform>(*lootBox);
    hole.Size = {160, 160};
    hole.HoleType = ImageHoleType::Circle;
    hole.IsRaycastTarget = true;
    // The chef explains the reward once; later the hand alone points at it.
    if (!MetaServices::Profile().Local().IsSingletimeHappened(Profile::SingleTimeType::ChefLadderRewardPassed, 0u, 0)) {
        Tutorial::ChefMessageData message;
        message.LocalizationKey = TutorialMessageKey;
        message.ImageHole = hole;
        if (lootBox) message.HandTarget = Ref<RectTransform>(*lootBox);
        panel->ShowChefMessage({message});
        panel->Show();
        co_return;
    }
    hole.IsTransparent = true;
    panel->Show();
    panel->ShowImageHole(hole);
    if (lootBox) panel->ShowHand(*lootBox, 0, true, 0);
}

// Returns true only when this call marks the lesson as passed for the first time. A call outside a
// lesson, or for a lesson passed earlier, returns false.
bool AbstractLadderController::StopPointingAtOwnReward(bool lesson) {
    rewardHintRoutine.Stop();
    // The hints panel is left alone when this ladder did not ask for it: another lesson may use it.
    if (rewardHintAsked || lesson)
        if (TutorialPanel* panel = Hints()) panel->Hide();
    rewardHintAsked = false;
    if (!lesson) return false;
    if (ResourcePanel* panel = Wallets()) panel->SetActivePanel(true);
    if (LadderWindow* window = ladderWindow.Get()) window->EnableScroll(true);
    auto& local = MetaServices::Profile().Local();
    if (local.IsSingletimeHappened(Profile::SingleTimeType::ChefLadderRewardPassed, 0u, 0)) return false;
    // Recorded when the hint is taken down, not when it is shown, so a lesson that never gets here
    // brings the chef's message again next time.
    local.AddSingletime(Profile::SingleTimeType::ChefLadderRewardPassed, true);
    return true;
}

LadderWindow* AbstractLadderController::Window() {
    return Game::uiManager ? Game::uiManager->GetWindow<LadderWindow>() : nullptr;
}

LadderPlayer AbstractLadderController::CreateLadderPlayer(const BoardRecord& record) {
    LadderPlayer player;
    player.Name = Profile::ProfileFacade::GetCleanName(record.name());
    if (Game::avatarsController) {
        // An empty address is passed on as no address at all, not as an empty string.
        const std::optional<std::string> url =
            record.avatarurl().empty() ? std::nullopt : std::optional<std::string>(record.avatarurl());
        player.Avatar =
            Game::avatarsController->GetAvatarBuiltinKeyOrURL(record.extendedinfo(), url, true).value_or("");
    }
    player.Score = std::uint32_t(record.rating());
    player.UserId = record.userid();
    // The check for an empty id keeps a record without one from matching a player whose own id is
    // still empty.
    player.IsPlayer = !record.userid().empty() && record.userid() == MetaServices::Profile().SharedSettings().UserId();
    player.Place = record.place();
    return player;
}

// Name and avatar come from the player's own profile, not from the board's record. Without a
// record the player has score 0 and place 0.
LadderPlayer AbstractLadderController::CreateLadderMyPlayer(const BoardRecord* record) {
    auto& settings = MetaServices::Profile().SharedSettings();
    LadderPlayer player;
    player.Name = settings.PlayerName();
    player.Avatar = GetPlayerAvatar();
    player.Score = record ? std::uint32_t(record->rating()) : 0;
    player.UserId = settings.UserId();
    player.IsPlayer = true;
    player.Place = record ? record->place() : 0;
    return player;
}

// The social avatar needs both the preference and an address; otherwise the selected built-in one
// is used. The result is empty when there is no avatars controller or it finds no key.
std::string AbstractLadderController::GetPlayerAvatar() {
    auto& avatars = MetaServices::Profile().Avatars();
    if (avatars.IsSocialAvatarPreferred() && !avatars.SocialNetworkAvatarURL().empty())
        return avatars.SocialNetworkAvatarURL();
    if (!Game::avatarsController) return {};
    return Game::avatarsController->GetAvatarBuiltinKey(avatars.SelectedBuiltinAvatarId(), true).value_or("");
}

// The player's row is appended only if the board has a record for them that the list lacks: 50
// records without the player become 51 rows. With no record of their own, no row is added, though
// MyPlayer is still filled.
LadderData AbstractLadderController::SetLadderPlayers(LadderData data, const std::vector<BoardRecord>* records,
                                                      const BoardRecord* me) const {
    LadderPlayer own = CreateLadderMyPlayer(me);
    std::vector<LadderPlayer> rows;
    if (records) {
        rows.reserve(records->size() + 1);
        for (const auto& record : *records) rows.push_back(CreateLadderPlayer(record));
    }
    const bool ownListed = std::any_of(rows.begin(), rows.end(), [](const LadderPlayer& p) { return p.IsPlayer; });
    if (me && !ownListed) {
        // Set before the copy below, so the added row and MyPlayer both carry the mark.
        own.IsPlaceUndefined = true;
        rows.push_back(own);
    }
    data.MyPlayer = own;
    data.SetLadderPlayers(std::move(rows), ladderComparer, eventsConfigEntity);
    return data;
}

// Reports a board's place once, when results are final and the player has scored. The board is
// marked in the local profile before sending, so later calls for the same BoardId stop at the
// check.
void AbstractLadderController::TrySendAnalytics(const LadderData& data) {
    if (data.Status != LadderStatus::FinalResults || data.MyPlayer.Score == 0) return;
    auto& local = MetaServices::Profile().Local();
    if (local.IsLadderCompleted(data.BoardId)) return;
    local.MarkLadderCompleted(data.BoardId);
    Game::Analytics().LadderPlace(data.EventId, data.ActivityId, data.SubActivityId, data.ReportedPlace());
}

void AbstractLadderController::ShowFriendTooltip(const std::string& userId, RectTransform& anchor) {
    if (userId.empty() || userId == MetaServices::Profile().SharedSettings().UserId()) return;
    IFriendsManager* friends = MetaServices::Friends();
    if (!friends) return;
    const auto list = friends->Friends();
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const ::friends::Friend& f) { return f.userid() == userId; });
    const bool isFriend = found != list.end() && found->state() == std::uint32_t(::friends::FriendStateFriend);
    // Someone absent from the friends list or merely invited gets the balloon for adding a friend.
    // Any other state apart from friend shows nothing.
    const bool canAdd = found == list.end() || found->state() == std::uint32_t(::friends::FriendStateInvited);
    if (isFriend)
        FriendWindows::ShowFriendBalloon(*found, anchor, nullptr);
    else if (canAdd)
        FriendWindows::ShowAddFriendBalloon(userId, anchor, nullptr);
}

// Fills only what the balance knows. Without the events config nothing changes, and an activity
// without a visual leaves both text keys as they were.
void AbstractLadderController::FillFromBalance(LadderData& data, std::uint32_t eventId, std::uint32_t activityId) {
    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();
    if (!events) return;
    if (const auto activity = events->GetActivity(activityId); activity && activity->has_visual()) {
        data.TitleKey = activity->visual().name();
        data.SubtitleKey = activity->visual().subname();
    }
    if (const auto event = events->GetEvent(eventId)) {
        data.EventVisualType = event->visual().eventvisualtype();
        data.IsDebugEvent = event->isdebug();
    } else {
        // An unknown event gets the default look, while IsDebugEvent keeps the value it came with.
        data.EventVisualType = SvConfigCommon::EventVisualTypeDefault;
    }
}

// A player without a reward has taken none, so the collection is asked only when there is a reward
// whose id can be read.
bool AbstractLadderController::IsRewardTaken(const LadderData& data, RewardSource source, std::int64_t groupId) {
    return data.MyPlayer.Reward && MetaServices::Profile().RewardsCollection().IsRewardAlreadyReceived(
                                       data.MyPlayer.Reward->id(), groupId, config_common::RewardSource(source));
}

}  // namespace Zestory
