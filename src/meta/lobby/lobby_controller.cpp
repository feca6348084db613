/*
 * Keeps the lobby in step with the activity selected on the map. UpdateActivityData sets the
 * activity id and rebuilds the progress road from the events config and the player's profile; the
 * other methods read those two fields, so it has to run before them whenever the selection
 * changes. Handlers subscribed in Init react to the map, profile, offers and previous ladders,
 * refresh that state and push it into LobbyWindow. The rest answers the windows' clicks by handing
 * them to partner controllers or the UI manager, mostly doing nothing when the target is absent.
 * Init comes first, since several partners are used without a null check.
 */
#include "meta/lobby/lobby_controller.h"

#include "configs/booster_configs.h"
#include "configs/config_container.h"
#include "configs/event_configs.h"
#include "configs/progression_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "devtools/cheats/cheat_select_level_window.h"
#include "devtools/cheats/cheats_window.h"
#include "devtools/developer_windows.h"
#include "meta/cap/cap_controller.h"
#include "meta/ladders/ladder_controller.h"
#include "meta/ladders/offline_ladder_controller.h"
#include "meta/ladders/previous_ladder_controller.h"
#include "meta/map/map_controller.h"
#include "meta/meta_services.h"
#include "meta/metagame.h"
#include "meta/rewards/rewards_controller.h"
#include "meta/social/social_services_controller.h"
#include "meta/start_level/start_level_controller.h"
#include "meta/survey_hooks.h"
#include "meta/timers/timer_manager.h"
#include "net/app_data.h"
#include "net/app_single_point.h"
#include "net/app_storage.h"
#include "profile/profile_facade.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/bank/bank_window.h"
#include "ui/screens/ladder/ladder_window.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/lobby/lobby_window_v2.h"
#include "ui/screens/lobby/resource_panel.h"
#include "ui/screens/map/map_window.h"
#include "ui/screens/matchmaking/matchmaking_window.h"
#include "ui/screens/profile/choose_avatar_window.h"
#include "ui/screens/profile/enter_name_window.h"
#include "ui/screens/settings/settings_window.h"
#include "ui/screens/social/pick_friend_window.h"
#include "ui/screens/social/social_window.h"
#include "ui/screens/wardrobe/wardrobe_window.h"
#include "view/catalogues/asset_configs.h"
#include "view/quality/quality_chooser.h"

namespace Zestory {

namespace {

using Meta::Timers::TimerType;

// The developer windows, loaded on first use.
constexpr const char* CheatsWindowTemplate = "ui/Windows/CheatsWindow";
constexpr const char* CheatSelectLevelWindowTemplate = "ui/Windows/CheatSelectLevelWindow";
constexpr const char* CheatSelectLevelItemTemplate = "ui/Pool/CheatSelectLevelItem";

// What a road point's box shows of its reward, with the pictures of the reward visuals. Without
// them (no scene has loaded them): one item per token, skin, booster and device grade, unpictured.
std::vector<RewardVisualData> VisualItemsOf(const SvConfigGame::Reward& reward) {
    if (MetaServices::RewardVisuals()) return MetaServices::RewardVisualItems(reward);
    std::vector<RewardVisualData> items;
    // The items come out in a fixed order: tokens, skins, active boosters, passive boosters,
    // device grades. A reward with two tokens and one skin gives three items, whatever the token
    // counts are.
    for (const auto& token : reward.tokens()) {
        RewardVisualData item{.Type = RewardVisualType::Token};
        item.TokenData.TokenTypeId = token.tokentypeid();
        item.DefaultData.Count = token.count();
        items.push_back(item);
    }
    // Skins carry no count of their own here, so each entry stands for one; device grades below
    // are treated the same way.
    for (const auto& skin : reward.skins()) {
        RewardVisualData item{.Type = RewardVisualType::Skin};
        item.SkinData.SkinId = std::uint32_t(skin.skinid());
        item.DefaultData.Count = 1;
        items.push_back(item);
    }
    // Active and passive boosters are separate lists in the reward but become the same kind of
    // item, told apart only by their booster id.
    auto booster = [&items](std::int32_t type, std::uint32_t count) {
        RewardVisualData item{.Type = RewardVisualType::Booster};
        item.BoosterData.BoosterType = type;
        item.DefaultData.Count = count;
        items.push_back(item);
    };
    for (const auto& b : reward.activeboosters()) booster(std::int32_t(b.boosterid()), b.count());
    for (const auto& b : reward.passiveboosters()) booster(std::int32_t(b.boosterid()), b.count());
    for (const auto& grade : reward.kitchendevicegrades()) {
        RewardVisualData item{.Type = RewardVisualType::Device};
        item.DeviceData.DeviceTypeId = std::uint32_t(grade.devicetypeid());
        item.DeviceData.GradeType = std::uint32_t(grade.gradetype());
        item.DefaultData.Count = 1;
        items.push_back(item);
    }
    return items;
}

}  // namespace

// Only the addresses of the partners are kept, so they must outlive this controller. Each profile,
// map, offers and ladder handler is removed just before it is added, so a repeated Init leaves one
// subscription and not two.
void LobbyController::Init(const Partners& partners) {
    timerManager = &partners.timerManager;
    rewardsController = &partners.rewardsController;
    bankController = &partners.bankController;
    seasonController = &partners.seasonController;
    kitchenController = &partners.kitchenController;
    playerController = &partners.playerController;
    kitchenPreviewController = &partners.kitchenPreviewController;
    mapController = &partners.mapController;
    capActions = &partners.capActions;
    ladderController = &partners.ladderController;
    offlineLadderController = &partners.offlineLadderController;
    previousLadderController = &partners.previousLadderController;
    startLevelController = &partners.startLevelController;
    collectRewardsController = &partners.collectRewardsController;
    socialServicesController = &partners.socialServicesController;

    // Must come before the windows are set up: it fills the activity id and the road that
    // LobbyWindow receives below, and InitCapData reads the same id.
    UpdateActivityData();
    InitCapData();
    if (UIManager* ui = Game::uiManager) {
        LobbyWindow* lobbyWindow = ui->GetWindow<LobbyWindow>();
        if (lobbyWindow)
            lobbyWindow->Init(*this, activityProgressRoadData, mapController->GetEventData(activityId), *capActions);
        if (auto* shell = ui->GetWindow<LobbyWindowV2>()) {
            shell->Init(*this, KitchenPreview(), ui->GetWindow<BankWindow>(), ui->GetWindow<WardrobeWindow>(),
                        lobbyWindow, ui->GetWindow<MapWindow>(), ui->GetPanel<ResourcePanel>());
            // The shell gets a function and not a number, so the progress is asked for at the
            // moment it is needed. It captures nothing and gives 0 while there is no metagame.
            shell->SetEventProgressSource([] {
                return Game::meta ? Game::meta->GetRewardingResources(RewardingResources::Type::EventProgress, true)
                                  : 0;
            });
        }
    }
    if (UIManager* ui = Game::uiManager)
        if (auto* matchmaking = ui->GetWindow<MatchmakingWindow>()) {
            // Without the avatars config the list stays empty, and the matchmaking window is still
            // initialised with it.
            std::vector<std::string> roulette;
            if (const auto* avatars =
                    Game::configs ? Game::configs->Container().GetConfig<Configs::AvatarsConfigEntity>() : nullptr)
                for (const auto& avatar : avatars->Avatars()) roulette.push_back(avatar.view());
            matchmaking->Init(std::move(roulette));
        }
    if (auto* preview = KitchenPreview()) {
        preview->Init(*this);
        // The preview is created inside an anchor owned by the lobby window, so without that
        // window only the preview's own Init runs and no kitchen is built.
        LobbyWindow* lobbyWindow = Game::uiManager ? Game::uiManager->GetWindow<LobbyWindow>() : nullptr;
        if (Transform* anchor = lobbyWindow ? lobbyWindow->KitchenPreviewAnchor() : nullptr)
            preview->CreateKitchenPreview(ActivityKitchenId(), *anchor);
    }

    // A member function can be unsubscribed by naming it, as here. The lambdas further down have
    // no such name, so they are dropped by owner with RemoveAll.
    mapController->EventIdChangedEvent.Remove(*this, &LobbyController::OnMapSelectionChanged);
    mapController->EventIdChangedEvent.Add(*this, &LobbyController::OnMapSelectionChanged);
    if (Game::meta) {
        auto& offers = Game::meta->GetOffersController().OffersChangedEvent;
        offers.Remove(*this, &LobbyController::OnOffersChanged);
        offers.Add(*this, &LobbyController::OnOffersChanged);
    }
    auto& profile = MetaServices::Profile();
    profile.Events().ValueChangedEvent.RemoveAll(*this);
    profile.Events().ValueChangedEvent.Add(*this, [this](const auto&, const auto&) { OnProfileEventsChanged(); });
    profile.RewardsCollection().ValueChangedEvent.RemoveAll(*this);
    // The whole new collection is scanned, not the difference from the old one. One stage or phase
    // reward anywhere in it is enough to rebuild the road, even if the change was about another
    // reward; a null collection rebuilds nothing.
    profile.RewardsCollection().ValueChangedEvent.Add(*this, [this](const auto& now, const auto&) {
        bool anyProgressReward = false;
        if (now) {
            for (const auto& reward : now->rewards()) {
                anyProgressReward |= reward.source() == SvConfigCommon::RewardSourceStageActivityProgress ||
                                     reward.source() == SvConfigCommon::RewardSourcePhaseActivityProgress;
            }
        }
        OnRewardsCollectionChanged(anyProgressReward);
    });
    // The account level unlocks events: the event block is drawn again.
    profile.Level().ValueChangedEvent.RemoveAll(*this);
    profile.Level().ValueChangedEvent.Add(*this, [this](std::uint32_t, std::uint32_t) {
        if (LobbyWindow* window = Game::uiManager ? Game::uiManager->GetWindow<LobbyWindow>() : nullptr) {
            // Only the event block is redrawn; the road does not depend on the account level, so
            // it is left alone.
            window->UpdateActivityEventData(mapController->GetEventData(activityId));
        }
    });
    InitProfileWindows();
    if (previousLadderController) {
        previousLadderController->PreviousLaddersChangedEvent.Remove(*this, &LobbyController::OnPreviousLaddersChanged);
        previousLadderController->PreviousLaddersChangedEvent.Add(*this, &LobbyController::OnPreviousLaddersChanged);
    }
    // Comes last because it passes on the activity id that UpdateActivityData has set above.
    UpdateOfflineLadder();
}

// Links the name entry window to its two consumers: an accepted name goes to the label in the
// settings window, and the sent one to the app storage. Either window may be missing; the name is
// still stored when there are no settings.
void LobbyController::InitProfileWindows() {
    UIManager* ui = Game::uiManager;
    if (!ui) return;
    auto* settings = ui->GetWindow<SettingsWindow>();
    if (settings && socialServicesController) {
        const AppSinglePoint* app = AppSinglePoint::Instance();
        settings->Init(*this, *socialServicesController, app && app->AppData ? app->AppData->Version() : "");
        settings->applyQuality = [](std::int32_t index) { QualityChooser::SetQualityIndex(index); };
    }
    if (auto* name = ui->GetWindow<EnterNameWindow>()) {
        name->OnNameChangedEvent.RemoveAll(*this);
        if (settings) {
            // The handler lives in another window's event, so it holds a Ref and tests it on each
            // call: the settings window may have been destroyed by then.
            Ref<SettingsWindow> label(*settings);
            name->OnNameChangedEvent.Add(*this, [label](const std::string& clean) {
                if (label) label->OnNameChangedHandler(clean);
            });
        }
        name->storeName = [](const std::string& sent) { AppStorage::Instance().Add("SvUserName", sent); };
    }
}

// Drops the handlers that would otherwise call into this object after it is gone. Partner pointers
// are tested first, unlike in most other methods.
void LobbyController::Release() {
    if (previousLadderController)
        previousLadderController->PreviousLaddersChangedEvent.Remove(*this, &LobbyController::OnPreviousLaddersChanged);
    // This subscription is not made in Init but in ShowKitchenPreview, and it exists only while
    // the preview is shown.
    if (auto* preview = KitchenPreview())
        preview->OnKitchenDevicesChanged.Remove(*this, &LobbyController::UpdateKitchenPreview);
    if (mapController) mapController->EventIdChangedEvent.Remove(*this, &LobbyController::OnMapSelectionChanged);
    if (Game::meta)
        Game::meta->GetOffersController().OffersChangedEvent.Remove(*this, &LobbyController::OnOffersChanged);
    auto& profile = MetaServices::Profile();
    profile.Events().ValueChangedEvent.RemoveAll(*this);
    profile.RewardsCollection().ValueChangedEvent.RemoveAll(*this);
    profile.Level().ValueChangedEvent.RemoveAll(*this);
}

// Kitchen activities pay by stage, all others by phase. The road's received check and both ways of
// taking a reward use this one answer; if they differed, a taken reward would still look open on
// the road.
std::uint32_t LobbyController::ProgressSource(const EventData& eventData) const {
    return eventData.EventVisualType() == SvConfigCommon::EventVisualTypeKitchen
               ? SvConfigCommon::RewardSourceStageActivityProgress
               : SvConfigCommon::RewardSourcePhaseActivityProgress;
}

// Rebuilds everything that depends on the selected activity: id, end timer and road points. It
// redraws nothing itself, so callers follow it with UpdateLobbyWindow.
void LobbyController::UpdateActivityData() {
    activityId = mapController->GetCurrentActivityId();
    const EventData eventData = mapController->GetEventData(activityId);

    // The old timer and road are dropped before the early returns below, so an activity that can't
    // be resolved shows an empty road and not the previous one's.
    timerManager->ResetTimer(TimerType::CurrentActivity, 0);
    activityProgressRoadData.Clear();
    // Without the map's record of the activity there is no road, no timer and nothing to collect.
    if (!eventData.IsResolved()) return;
    // A finish time of 0 means the activity has no end, and no timer is started. When the timer
    // runs out the windows are only redrawn; the road is not rebuilt.
    if (eventData.Activity.FinishTime != 0) {
        auto& timer = timerManager->Init(TimerType::CurrentActivity, 0, eventData.Activity.FinishTime);
        timer.EndTimeEvent.Add(*this, [this] { UpdateLobbyWindow(false); });
    }

    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();
    auto activity = events ? events->GetActivity(activityId) : nullptr;
    if (!activity) return;
    const auto source = SvConfigCommon::RewardSource(ProgressSource(eventData));
    // Progress and received rewards are both looked up under the sub-activity, so they must be
    // read with the same group as they are claimed with.
    const std::int64_t group = eventData.Activity.SubActivityId;
    const auto& steps = activity->progress().rewards();
    // The highest threshold is found in a pass of its own, over all steps, so the config need not
    // list them in order.
    std::uint32_t maxThreshold = 0;
    for (const auto& step : steps) maxThreshold = std::max(maxThreshold, step.threshold());

    auto& profile = MetaServices::Profile();
    std::size_t colour = 0;
    for (const auto& step : steps) {
        if (!step.has_manual()) continue;  // no point, and the colour does not move on
        // The final step gets the Stars box and the others take colours in turn. With manual
        // rewards at 10, 20 and 30, the first two get rewardBoxOrder[0] and [1] and the last gets
        // Stars.
        const RewardBoxType box = step.threshold() == maxThreshold ? RewardBoxType::Stars : rewardBoxOrder[colour];
        activityProgressRoadData.Points.push_back(ProgressRoadPoint{
            .TemplateName = ActivityRewardItemTemplateName,
            .Progress = step.threshold(),
            .RewardId = step.manual().id(),
            .IsRewardReceived = profile.RewardsCollection().IsRewardAlreadyReceived(step.manual().id(), group, source),
            .Reward = RewardContainer{.Items = VisualItemsOf(step.manual()), .BoxType = box},
        });
        // Wraps round to the first colour after the last, so the index stays in range on a road
        // with more points than colours.
        colour = (colour + 1) % std::size(rewardBoxOrder);
    }
    activityProgressRoadData.CurrentProgress = profile.Events().GetActivityProgress(activityId, group);
}

// Hands the cap the event data of the selected activity. Call it again after each change of
// activity or of the profile's events, or the cap keeps the old data.
void LobbyController::InitCapData() { capActions->Init(mapController->GetEventData(activityId)); }

// Pass true when another activity was selected: the road is then set anew together with its reward
// placing type. Pass false when the same road only has new values. The event block, play button
// and cap are refreshed in both cases.
void LobbyController::UpdateLobbyWindow(bool resetActivityProgressData) {
    LobbyWindow* window = Game::uiManager ? Game::uiManager->GetWindow<LobbyWindow>() : nullptr;
    if (!window) return;
    const EventData eventData = mapController->GetEventData(activityId);
    if (resetActivityProgressData)
        window->SetActivityProgress(activityProgressRoadData,
                                    eventData.Activity.Visual.VisualInfo.progressrewardsplacingtype());
    else
        window->UpdateActivityProgress(activityProgressRoadData);
    window->UpdateActivityEventData(eventData);
    window->UpdatePlayButton();
    window->UpdateCapInfo();
}

void LobbyController::OnMapSelectionChanged() {
    // The order matters: the three calls after this one all read the activity id it sets.
    UpdateActivityData();
    UpdateLobbyWindow(true);
    InitCapData();
    UpdateOfflineLadder();
}

void LobbyController::OnProfileEventsChanged() {
    const EventData eventData = mapController->GetEventData(activityId);
    // Only the progress number is read again, and the points are kept as they are. Received flags
    // are refreshed by OnRewardsCollectionChanged instead.
    activityProgressRoadData.CurrentProgress =
        eventData.IsResolved()
            ? MetaServices::Profile().Events().GetActivityProgress(activityId, eventData.Activity.SubActivityId)
            : 0;
    UpdateLobbyWindow(false);
    InitCapData();
    UpdateOfflineLadder();
    // UpdateLobbyWindow has already drawn the cap and the play button, but before InitCapData and
    // the offline ladder took the new data, so these two are drawn once more.
    if (LobbyWindow* window = Game::uiManager ? Game::uiManager->GetWindow<LobbyWindow>() : nullptr) {
        window->UpdatePlayButton();
        window->UpdateCapInfo();
    }
}

void LobbyController::OnRewardsCollectionChanged(bool anyProgressReward) {
    if (!anyProgressReward) return;
    // The received flag of each point is worked out while the road is built, so a full rebuild is
    // needed. The activity is the same, hence the lighter redraw with false.
    UpdateActivityData();
    UpdateLobbyWindow(false);
}

void LobbyController::OpenLobbyWindow(bool openPlayerWindowIfNeeded) {
    // Road rewards that no level-up will offer: the player window opens as soon as the lobby has
    // the focus and no lesson runs.
    if (openPlayerWindowIfNeeded && playerController && !playerController->HasLevelsToShow() &&
        playerController->GetAvailableRewardsCount() > 0)
        playerController->SetPlayerWindowToAutoOpen(false);
    // The cap is given its data before the shell shows the lobby, so the first picture is already
    // current.
    InitCapData();
    if (UIManager* ui = Game::uiManager)
        if (auto* shell = ui->ShowWindow<LobbyWindowV2>()) shell->ShowLobbyWindow();
    UpdateLobbyWindow(false);
    // Runs after the shell is shown, because it may open the ladder window, which belongs above
    // the lobby.
    CheckOfflineLadderProgress();
}

void LobbyController::CheckOfflineLadderProgress() {
    if (offlineLadderController && offlineLadderController->IsLadderRewardAvailable()) OpenLadderWindow();
}

void LobbyController::UpdateOfflineLadder() {
    if (offlineLadderController)
        offlineLadderController->TryUpdateOfflineLadder(mapController->GetCurrentEventId(), activityId);
}

// Offers the beginners' previous ladder by itself, but only if its reward is still to be taken and
// the current event is a beginners' one. Ladders of other events are left for the player to open.
void LobbyController::OnPreviousLaddersChanged() {
    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();
    const auto beginners = events ? events->GetBeginnersEvent() : nullptr;
    if (!beginners || !previousLadderController->HasAvailableRewardForPreviousLadder(beginners->id())) return;
    const EventData current = mapController->GetCurrentEventData();
    if (!current.IsResolved() || current.EventVisualType() != SvConfigCommon::EventVisualTypeBeginner) return;
    UIManager* ui = Game::uiManager;
    if (!ui) return;
    const std::uint32_t eventId = beginners->id();
    // The window may open much later than this call, so the callback keeps a Ref to the controller
    // and its own copy of the event id.
    Ref<LobbyController> self(*this);
    ui->AddAutoOpeningWindowCandidate<LadderWindow>(
        [] {
            // Evaluated when the UI considers opening the window, so it looks up the UI and the
            // lesson afresh and captures nothing.
            UIManager* ui = Game::uiManager;
            const bool lessonRunning = Game::meta && Game::meta->GetTutorialManager().CurrentTutorialStep();
            if (!ui || lessonRunning || !ui->IsFocusedWindow<LobbyWindowV2>()) return false;
            // The play and map screens are never on the stack themselves: each has the focus while
            // the shell does and shows it.
            const LobbyWindow* play = ui->GetWindow<LobbyWindow>();
            const MapWindow* map = ui->GetWindow<MapWindow>();
            return (play && play->IsFocused()) || (map && map->IsFocused());
        },
        Callback<>(*this,
                   [self, eventId] {
                       if (self) self->previousLadderController->OpenPreviousLadderWindow(eventId);
                   }),
        true);
}

void LobbyController::TryOpenStartLevelWindow() {
    // Goes through the play button's own click, so the outcome is the same as if the player had
    // pressed it.
    if (LobbyWindow* window = Game::uiManager ? Game::uiManager->GetWindow<LobbyWindow>() : nullptr)
        window->PlayButtonClick();
}

// ---- Starting a level ---------------------------------------------------------------------------

void LobbyController::StartMatch(MatchmakerInfo info) {
    // Level 0 means the caller chose none. In a consequent activity it becomes the first level not
    // completed, in config order: with levels 11, 12, 13 and 11 completed, 12 is started. If all
    // are completed, or the activity is of another kind, it stays 0.
    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();
    if (info.LevelId == 0 && events && events->IsConsequentActivity(activityId)) {
        if (auto activity = events->GetActivity(activityId)) {
            const auto& profileEvents = MetaServices::Profile().Events();
            for (std::uint32_t level : activity->levels().levels()) {
                if (!profileEvents.IsLevelCompleted(activityId, level)) {
                    info.LevelId = level;
                    break;
                }
            }
        }
    }
    OpenStartLevelWindow(info);
}

// Skips the level search of StartMatch: the given level is used as it is, against a bot.
void LobbyController::StartOfflineMatch(std::uint32_t levelId) {
    OpenStartLevelWindow(MatchmakerInfo{
        .LevelId = levelId, .PlayWithBot = true, .IsOffline = true, .LoadingType = MatchLoadingType::LoadingScreen});
}

void LobbyController::OpenStartLevelWindow(const MatchmakerInfo& info) {
    // Whether a level is a tutorial depends on the activity and level together, so this has to be
    // asked after StartMatch has filled in the level.
    const auto* tutorials = MetaServices::Config<Configs::TutorialConfigEntity>();
    startLevelController->OpenStartLevelWindow(StartLevelData{
        .IsTutorialLevel = tutorials && tutorials->IsTutorialLevel(activityId, info.LevelId),
        .LevelId = info.LevelId,
        .Event = mapController->GetEventData(activityId),
        .Matchmaker = info,
    });
}

// ---- Rewards of the road ------------------------------------------------------------------------

void LobbyController::GetActivityReward(std::int64_t rewardId, bool packInLootbox, RewardBoxType boxType) {
    // Source and group must be those UpdateActivityData checks with, so that the point shows as
    // received once the profile changes.
    const EventData eventData = mapController->GetEventData(activityId);
    rewardsController->TakeReward(
        rewardId, RewardSource(ProgressSource(eventData)), eventData.Activity.SubActivityId, packInLootbox, boxType,
        CurrencySourceAnalyticInfo{.RewardId = rewardId, .EventId = eventData.EventId, .ActivityId = activityId});
}

// The callback is passed on in every case: called at once if the activity still runs, otherwise
// handed to the collect window. Callers can chain their next step on it without asking which case
// applied.
void LobbyController::TryCollectRewardsFromFinishedActivity(std::function<void()> onRewardsCollected) {
    const EventData eventData = mapController->GetEventData(activityId);
    const bool isKitchen = eventData.EventVisualType() == SvConfigCommon::EventVisualTypeKitchen;
    const ProgressRoadData& road = activityProgressRoadData;
    // A kitchen ends by progress, when the road is full; any other activity ends by time. The
    // comparison is strict: with a finish time of 1000 it still runs at 1000 and is finished at
    // 1001.
    const bool finished = eventData.IsResolved() && (isKitchen ? road.CurrentProgress == road.GetMaxProgress()
                                                               : eventData.Activity.FinishTime < MetaServices::Now());
    if (!finished) {
        if (onRewardsCollected) onRewardsCollected();
        return;
    }
    const RewardSource source = RewardSource(ProgressSource(eventData));
    std::vector<TakeRewardData> rewards;
    RewardBoxType lastBox = RewardBoxType::Blue;
    for (const auto& point : road.Points) {
        // A point whose threshold equals the progress counts as reached. With progress 20 and
        // points at 10 (received), 20 and 30, only the one at 20 is collected.
        if (point.IsRewardReceived || point.Progress > road.CurrentProgress) continue;
        rewards.push_back(TakeRewardData{
            .RewardId = point.RewardId,
            .Source = source,
            .GroupId = eventData.Activity.SubActivityId,
            .PackInLootbox = true,
            .BoxType = point.Reward.BoxType,
            .AnalyticInfo = {.RewardId = point.RewardId, .EventId = eventData.EventId, .ActivityId = activityId},
        });
        lastBox = point.Reward.BoxType;
    }
    // Must be worked out before the list is moved into the call below, as a moved-from list no
    // longer tells whether there were rewards. A kitchen with nothing left to collect is also
    // shown as an event.
    const bool isEvent = rewards.empty() || !isKitchen;
    collectRewardsController->OpenCollectRewardsWindow(std::move(rewards), std::move(onRewardsCollected), isEvent,
                                                       lastBox);
}

// ---- The other screens --------------------------------------------------------------------------

std::shared_ptr<const Sprite> LobbyController::GetKitchenIcon(std::uint32_t activity) {
    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();
    const Configs::KitchenConfig* visuals = MetaServices::KitchenVisuals();
    return events && visuals ? visuals->GetKitchenLobbyIcon(events->GetKitchenId(activity)) : nullptr;
}

bool LobbyController::IsCurrentActivityCompleted() {
    // Asks the profile about completion, which is a different question from the finished test in
    // TryCollectRewardsFromFinishedActivity.
    return MetaServices::Profile().Events().IsActivityCompleted(activityId);
}

void LobbyController::OpenSettingWindow() {
    if (Game::uiManager) Game::uiManager->ShowWindow<SettingsWindow>();
}
void LobbyController::OpenSocialWindow() {
    if (Game::uiManager) Game::uiManager->ShowWindow<SocialWindowV2>();
}
void LobbyController::OpenPickFriendWindow(std::uint32_t levelId) {
    if (!Game::uiManager) return;
    if (auto* picker = Game::uiManager->GetWindow<PickFriendWindow>()) {
        // The picker must know the level before it is shown, so Init comes ahead of ShowWindow.
        picker->Init(StartGameState::SpecialCooperative, levelId, this);
        Game::uiManager->ShowWindow<PickFriendWindow>();
    }
}
void LobbyController::OpenLadderWindow() {
    // The offline ladder wins when it belongs to the selected activity. The test against 0 keeps
    // two unset ids from matching, in which case the ordinary ladder opens.
    if (offlineLadderController && offlineLadderController->CurrentLadderActivityId() == activityId && activityId != 0)
        offlineLadderController->OpenLadderWindow(mapController->GetCurrentEventId(), activityId);
    else if (ladderController)
        ladderController->OpenLadderWindow();
}
void LobbyController::OpenSeasonRewardWindow() {
    if (seasonController) seasonController->OpenSeasonRewardWindow(0);
}
const Meta::Season::SeasonModel* LobbyController::GetSeasonModel() {
    // The model stays owned by the season controller, and the result is null without one, so
    // callers have to test it.
    return seasonController ? &seasonController->Model() : nullptr;
}
std::uint32_t LobbyController::TakeNewSeasonTokens() {
    return Game::meta ? Game::meta->GetRewardingResources(RewardingResources::Type::SeasonToken, true) : 0;
}
void LobbyController::OpenKitchenUpgradeWindow() {
    if (kitchenController) kitchenController->OpenKitchenUpgradeWindow(ActivityKitchenId());
}
void LobbyController::OpenPlayerWindow() {
    if (playerController) playerController->OpenPlayerWindow();
}
void LobbyController::OpenCheatsWindow() {
    UIManager* ui = Game::uiManager;
    auto* cheats = ui ? DeveloperWindows::Get<CheatsWindow>(*ui, {CheatsWindowTemplate}) : nullptr;
    if (!cheats) return;
    // The services are set again on each opening, so the window works with the current ones even
    // though it is loaded only once.
    cheats->tavo = MetaServices::Tavo();
    cheats->socialLinks = Game::meta ? Game::meta->GetSocialLinkService() : nullptr;
    cheats->reloadBackEnd = Game::meta ? Game::meta->GetSocialServicesController().reloadBackEnd : nullptr;
    ui->ShowWindow<CheatsWindow>();
}
void LobbyController::OpenCheatSelectLevelWindow() {
    // The developers' level picker, for the activity selected in the lobby; loaded on first use.
    UIManager* ui = Game::uiManager;
    auto* picker = ui ? DeveloperWindows::Get<UI::Cheat::CheatSelectLevelWindow>(
                            *ui, {CheatSelectLevelItemTemplate, CheatSelectLevelWindowTemplate})
                      : nullptr;
    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();
    const auto activity = events ? events->GetActivity(activityId) : nullptr;
    if (!picker || !activity) return;
    picker->lobbyControllerActions = this;
    picker->tavo = MetaServices::Tavo();
    // Runs after a level was completed from the picker: the survey hears of the finish and the
    // offers are marked for a refresh. The globals are read at that moment, not when the picker
    // opens.
    picker->levelCompleteAnswered = [] {
        if (Game::survey) Game::survey->ProcessLevelFinish();
        if (Game::meta) Game::meta->GetOffersController().MarkForActualizeOffers();
    };
    ui->ShowWindow<UI::Cheat::CheatSelectLevelWindow>(*activity);
}
void LobbyController::OpenChooseAvatarWindow() {
    if (Game::uiManager)
        Game::uiManager->ShowWindow<ChooseAvatarWindow>(
            ChooseAvatarWindowData{MetaServices::Profile().SharedSettings().SocialNetworkAvatarURL()});
}
void LobbyController::OpenEnterNameWindow(const std::string& playerName, EnterNamePopupState state) {
    if (Game::uiManager)
        Game::uiManager->ShowWindow<EnterNameWindow>(
            EnterNameWindowData{.PlayerName = playerName, .State = state, .IsExitButtonEnabled = true});
}
void LobbyController::FocusBankWindow() {
    if (bankController) bankController->FocusBankWindow();
}
void LobbyController::FocusMapWindow() {
    mapController->FocusMapWindow();
    // The ladder candidate from OnPreviousLaddersChanged accepts only a focused play or map
    // screen, so it is tried again here, after the map has been given the focus.
    if (Game::uiManager) Game::uiManager->TryShowAutoOpeningWindow<LadderWindow>();
}
void LobbyController::UnfocusMapWindow() { mapController->UnfocusMapWindow(); }
void LobbyController::OpenChest(std::uint32_t chestSourceId, std::uint32_t chestType) {
    rewardsController->OpenChest(chestSourceId, chestType);
}
namespace {
// Null when the UI or the shell window is absent; the navigation methods below then do nothing.
LobbyWindowV2* Shell() { return Game::uiManager ? Game::uiManager->GetWindow<LobbyWindowV2>() : nullptr; }
}  // namespace

void LobbyController::OpenMapWindow() {
    if (LobbyWindowV2* shell = Shell()) shell->SelectMapWindow();
}
void LobbyController::OpenBankWindow() {
    if (LobbyWindowV2* shell = Shell()) {
        shell->ShowBankWindow();
        // The bank is part of the shell, so windows stacked above the shell are closed or they
        // would cover it. The UI manager needs no test here, as Shell has just found the window
        // through it.
        Game::uiManager->CloseTopWindowsToWindow<LobbyWindowV2>();
    }
}
void LobbyController::OpenBankWindow(const std::string& tokenTypeId) {
    if (LobbyWindowV2* shell = Shell()) {
        // As above, with the token type passed on to the bank.
        shell->ShowBankWindow(tokenTypeId);
        Game::uiManager->CloseTopWindowsToWindow<LobbyWindowV2>();
    }
}
void LobbyController::OpenWardrobe() {
    if (LobbyWindowV2* shell = Shell()) shell->SelectWardrobeWindow();
}
std::uint32_t LobbyController::ActivityKitchenId() const {
    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();
    // The config entity can exist without its config, so both are tested. The answer is 0 when
    // either is missing.
    return events && events->Config() ? events->GetKitchenId(activityId) : 0;
}

void LobbyController::ShowKitchenPreview(bool show) {
    auto* preview = KitchenPreview();
    if (!preview) return;
    // Removed first even when showing, so calling this twice with true leaves one subscription.
    // With false the removal alone stands, and a hidden preview is no longer updated on device
    // changes.
    preview->OnKitchenDevicesChanged.Remove(*this, &LobbyController::UpdateKitchenPreview);
    if (show) preview->OnKitchenDevicesChanged.Add(*this, &LobbyController::UpdateKitchenPreview);
    preview->ShowPreview(show);
}
void LobbyController::UpdateKitchenPreview() {
    // The kitchen id is looked up on each update, so the preview follows the activity selected now
    // and not the one it was created for.
    if (auto* preview = KitchenPreview()) preview->UpdatePreview(ActivityKitchenId());
}
void LobbyController::LockKitchenPreviewClicks(bool isLock) {
    if (auto* preview = KitchenPreview()) preview->IsClicksLock = isLock;
}
void LobbyController::UnfocusKitchenPreview() {
    if (auto* preview = KitchenPreview()) preview->OnUnfocus();
}

bool LobbyController::IsOffersAvailable() {
    return Game::meta && Game::meta->GetOffersController().IsOffersAvailable();
}
void LobbyController::OpenOffersWindow() {
    if (Game::meta) Game::meta->GetOffersController().OpenOffersWindow();
}
void LobbyController::ActualizeOffers() {
    if (Game::meta) Game::meta->GetOffersController().ActualizeOffers();
}
void LobbyController::OnOffersChanged() {
    LobbyWindow* lobbyWindow = Game::uiManager ? Game::uiManager->GetWindow<LobbyWindow>() : nullptr;
    // Only a focused lobby window is touched; a change that arrives while another screen has the
    // focus is not drawn from here.
    if (lobbyWindow && lobbyWindow->IsFocused()) lobbyWindow->UpdateOfferButton();
}

}  // namespace Zestory
