/*
 * Drives a run of tutorial steps: the intro clip, chef and nickname, first road reward, kitchen
 * purchases, a booster inside a level, the Play button, the leaderboard and the event map. A
 * step's Execute hands the finish callback to the base class, clears the scope, then usually shows
 * a chef message with a hole and a hand on the control to tap, and subscribes to window events
 * under Scope(). The handlers drop their subscription, report progress to analytics and either set
 * up the next stage or call FinishStep. Windows are looked up afresh in each handler and checked
 * for null, since a step spans many frames and the interface may be absent. What a step switches
 * off on its way, such as the resource panel or scrolling, it has to switch back on before or
 * after it finishes.
 */
#include "tutorial/steps/lobby_steps.h"

#include <algorithm>

#include "arena/hud/arena_window.h"
#include "arena/start/start_level_window.h"
#include "configs/economy_configs.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/progression_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "level/game_level.h"
#include "meta/kitchen/kitchen_preview_controller.h"
#include "meta/metagame.h"
#include "meta/survey_hooks.h"
#include "meta/timers/timer_manager.h"
#include "net/services/tavo_service.h"
#include "profile/profile_facade.h"
#include "profile/profile_fields.h"
#include "schema/player_kitchens.h"
#include "telemetry/analytics/game_analytics.h"
#include "tutorial/tutorial_manager.h"
#include "ui/core/tooltip_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/kitchen/kitchen_upgrade_window.h"
#include "ui/screens/ladder/ladder_window.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/lobby/lobby_window_v2.h"
#include "ui/screens/lobby/resource_panel.h"
#include "ui/screens/map/map_items.h"
#include "ui/screens/map/map_window.h"
#include "ui/screens/profile/enter_name_window.h"
#include "ui/screens/rewards/rewards_window.h"
#include "ui/widgets/preview_picture.h"
#include "ui/widgets/tooltips.h"

namespace Zestory::Tutorial {

namespace {

// The logger is a function-local static, so it is built on first use and does not depend on the
// order in which globals of other files are constructed.
const Logger& StepLog() {
    static const Logger log("LobbyTutorialStep");
    return log;
}

// Gives null when there is no UI manager, so callers cover that case and a null from GetWindow
// itself with one check.
template <class T>
T* Window() {
    return Game::uiManager ? Game::uiManager->GetWindow<T>() : nullptr;
}

template <class T>
T* Panel() {
    return Game::uiManager ? Game::uiManager->GetPanel<T>() : nullptr;
}

ChefMessageData Message(std::string key, float showDelay) {
    ChefMessageData message;
    message.LocalizationKey = std::move(key);
    message.ShowDelay = showDelay;
    return message;
}

// A null target is allowed: size and type are still set, and the place is left to the hole's
// defaults or to the caller. LobbyPlayStep relies on this when it passes null and fills in
// TargetPoint instead.
ImageHoleData HoleOn(RectTransform* target, Vec2 size, ImageHoleType type, bool transparent = false) {
    ImageHoleData hole;
    if (target) hole.TargetTransform = Ref<RectTransform>(*target);
    hole.Size = size;
    hole.HoleType = type;
    hole.IsRaycastTarget = true;
    hole.IsTransparent = transparent;
    return hole;
}

// A hole placed on the canvas by anchor and position, which lets taps through.
ImageHoleData HoleAt(Vec2 anchor, Vec2 position, Vec2 size, ImageHoleType type, bool transparent) {
    ImageHoleData hole;
    hole.Anchor = anchor;
    hole.Position = position;
    hole.Size = size;
    hole.HoleType = type;
    hole.IsRaycastTarget = true;
    hole.IsTransparent = transparent;
    return hole;
}

// While blocked, presses outside the tooltip on screen do not close it: the purchase may open a
// conversion window first.
void BlockTooltips(bool block) {
    // Unblocking also hides the upgrade tooltip, because presses outside it did not close it while
    // the block was on. Each call with true therefore needs a later call with false, which
    // KitchenPurchaseStep makes once the purchase event arrives.
    if (TooltipManager* tooltips = TooltipManager::Instance()) {
        tooltips->BlockTooltipLogic(block);
        if (!block) tooltips->Hide<KitchenUpgradeTooltip>();
    }
}

}  // namespace

// ---- the intro clip ----

void VideoIntroStep::Execute(Callback<> finish) {
    // The base call comes first because the early exit below already calls FinishStep, and by then
    // the callback must have been handed over.
    BaseMetaTutorialStep::Execute(std::move(finish));
    ResetScope();
    if (!Game::meta) {
        FinishStep();
        return;
    }
    VideoController& video = Game::meta->GetVideoController();
    // Subscribed before the window opens, so an end event raised while it is opening is still
    // heard.
    video.OnEnd.Add(Scope(), [this](const VideoEndData& data) { OnEnd(data); });
    video.OpenVideoWindow(VideoName);
}

void VideoIntroStep::OnEnd(const VideoEndData& data) {
    // Dropping the subscription first keeps a second end event from reporting and finishing the
    // step again.
    if (Game::meta) Game::meta->GetVideoController().OnEnd.RemoveAll(Scope());
    Game::Analytics().FinishTutorialVideo(data.NormalizedFinishTime);
    ReportStep("tutorial_intro_trailer_step1");
    FinishStep();
}

// ---- the chef and the nickname ----

void SelectCharacterAndNameStep::Execute(Callback<> finish) {
    BaseMetaTutorialStep::Execute(std::move(finish));
    ResetScope();
    selectCharacterController.Init({std::begin(Skins), std::end(Skins)});
    selectCharacterController.OpenWindow();
    // Owning any skin counts as having chosen a chef. Such a player skips both the greeting and
    // the claim, so a step that starts again after the claim resumes at the nickname.
    const auto& skins = Game::Profile().Skins().GetValue();
    if (skins && !skins->collection().empty()) {
        // A chef was chosen before: show it and go on to the name.
        selectCharacterController.RotateToCharacter(Game::Profile().Skins().SelectedSkin());
        selectCharacterController.ActivateCharacterSwipe(false);
        ShowNameEntry();
        return;
    }
    selectCharacterController.OnSelectCharacter.RemoveAll(Scope());
    selectCharacterController.OnSelectCharacter.Add(Scope(),
                                                    [this](config_common::SkinID skin) { OnSelectCharacter(skin); });
    ChefMessageData greeting = Message("tutorial_step1_greetings", 0.4f);
    greeting.UseCustomChefPosition = true;
    greeting.ChefAnchor = {0.5f, 0};
    greeting.ChefPosition = {0, 250};
    // The choice opens in the message's callback: the default chef is selected and swiping is
    // turned on there, not while the greeting is being set up.
    ShowChefMessage({greeting}, [this] {
        ReportStep("tutorial_select_character_step2_1");
        selectCharacterController.SelectDefaultCharacter();
        selectCharacterController.ActivateCharacterSwipe(true);
        // Without the choice window (no interface), the first chef is the choice.
        if (selectCharacterController.Characters().empty()) OnSelectCharacter(Skins[0]);
    });
}

// The listener goes before the claim starts, because the claim waits for the server and a second
// selection in the meantime would send another request.
void SelectCharacterAndNameStep::OnSelectCharacter(config_common::SkinID skin) {
    selectCharacterController.OnSelectCharacter.RemoveAll(Scope());
    ClaimSkin(skin, [this] {
        ReportStep("tutorial_select_character_step2_2");
        selectCharacterController.ActivateCharacterSwipe(false);
        ShowNameEntry();
    });
}

// Walks the one-time free reward groups in config order and returns the first reward that gives
// the skin, as reward id and then group id. If group 3 holds reward 7 and that reward gives the
// skin, the result is {7, 3}. A missing config or no match gives {0, 0}, and ClaimSkin sends its
// request with those zeros all the same.
std::pair<std::int64_t, std::int64_t> SelectCharacterAndNameStep::FindSkinReward(config_common::SkinID skin) {
    const auto* settings = Game::configs ? Game::configs->Get<Configs::GameSettingConfigEntity>() : nullptr;
    if (!settings || !settings->Config()) return {0, 0};
    for (const auto& group : settings->Config()->onetimefreerewardgroups()) {
        for (const auto& reward : group.rewardsselection()) {
            for (const auto& given : reward.skins()) {
                if (given.skinid() == skin) return {reward.id(), group.groupid()};
            }
        }
    }
    return {0, 0};
}

// Claims in two requests: take the reward that gives the skin, then select the skin if the profile
// does not show it as selected yet. The answer codes are ignored, so a refusal also leads to done.
// Without a service done runs at once, before this method returns.
void SelectCharacterAndNameStep::ClaimSkin(config_common::SkinID skin, std::function<void()> done) {
    ITavoService* tavo = manager ? manager->TavoService() : nullptr;
    if (!tavo) {
        done();
        return;
    }
    const auto [rewardId, groupId] = FindSkinReward(skin);
    // The answers may come after the step has been destroyed, and done captures the step. Both
    // lambdas therefore hold this token and test it before they touch anything else, including the
    // raw manager pointer.
    const LifeToken life(*this);
    // Whatever the answers say, the step goes on: the profile shows what the server did.
    TutorialManager* owner = manager;
    tavo->TakeReward(rewardId, std::uint32_t(config_common::RewardSourceOneTimeFreeReward), groupId,
                     [life, owner, skin, done](int, const ::tavo::TakeRewardResponse*) {
                         if (!life.Alive()) return;
                         // Asked for again instead of captured from the request, so a service that
                         // went away in between ends the claim through done.
                         ITavoService* service = owner->TavoService();
                         // When the profile already shows the skin as selected, the second request
                         // is not needed.
                         if (!service || Game::Profile().Skins().SelectedSkin() == skin) {
                             done();
                             return;
                         }
                         service->SetSkinID(std::uint32_t(skin), [life, done](int, const ::tavo::SelectSkinResponse*) {
                             if (life.Alive()) done();
                         });
                     });
}

void SelectCharacterAndNameStep::ShowNameEntry() {
    auto* window = Window<EnterNameWindow>();
    if (!window) {
        // Without a name window the account keeps its name.
        FinishStep();
        return;
    }
    // The handler ignores the string it receives: the step needs to know only that a name was set.
    // It is attached before the window is shown, so an early event is not lost.
    window->OnNameChangedEvent.Add(Scope(), [this](const std::string&) { OnNameEntered(); });
    Game::uiManager->ShowWindow<EnterNameWindow>(
        EnterNameWindowData{.PlayerName = Game::Profile().SharedSettings().PlayerName(),
                            .State = EnterNamePopupState::Settings,
                            .IsExitButtonEnabled = false});
    // A chef must have a name: the window stays until one is accepted.
    window->DeactivateClose();
}

// Removing the listener first means that a further name change in the same window cannot finish
// the step twice.
void SelectCharacterAndNameStep::OnNameEntered() {
    if (auto* window = Window<EnterNameWindow>()) window->OnNameChangedEvent.RemoveAll(Scope());
    ReportStep("tutorial_choose_nickname_step2_3");
    FinishStep();
}

// ---- the first reward of the road ----

bool CollectProgressRewardStep::CanExecute() const {
    if (!Game::meta) return false;
    const ProgressRoadData& road = Game::meta->GetProgressRoadData();
    // The empty test has to stay first, as front() on an empty list is undefined. With the first
    // point at 20, a progress of 20 or 35 passes while the reward is unclaimed, and a progress of
    // 19 does not.
    return !road.Points.empty() && road.CurrentProgress >= road.Points.front().Progress &&
           !road.Points.front().IsRewardReceived;
}

// Asks the profile about the first manual reward of the current activity, and does not use the
// road data that CanExecute reads. When the activity, its rewards or the manual part are missing
// the answer is false, meaning not completed.
bool CollectProgressRewardStep::AlreadyCompleted() const {
    if (!Game::meta || !Game::configs) return false;
    const std::uint32_t activityId = Game::meta->GetCurrentActivityId();
    const EventData event = Game::meta->GetEventData(activityId);
    const auto* events = Game::configs->Get<Configs::EventsConfigEntity>();
    const auto activity = events ? events->GetActivity(activityId) : nullptr;
    if (!activity || activity->progress().rewards().empty() || !activity->progress().rewards(0).has_manual())
        return false;
    // The reward source is part of the lookup and depends on the event's visual type: a kitchen
    // event uses the stage source, every other type the phase source. The wrong one would make a
    // claimed reward look unclaimed.
    const bool phased = event.EventVisual.eventvisualtype() != config_common::EventVisualTypeKitchen;
    const auto source =
        phased ? config_common::RewardSourcePhaseActivityProgress : config_common::RewardSourceStageActivityProgress;
    return Game::Profile().RewardsCollection().IsRewardAlreadyReceived(activity->progress().rewards(0).manual().id(),
                                                                       event.Activity.SubActivityId, source);
}

void CollectProgressRewardStep::SetResourcePanelActive(bool active) {
    if (auto* panel = Panel<ResourcePanel>()) panel->SetActivePanel(active);
}

void CollectProgressRewardStep::Execute(Callback<> finish) {
    BaseMetaTutorialStep::Execute(std::move(finish));
    ResetScope();
    ChefMessageData message = Message("tutorial_burger_lobby_get_final_reward", 0.25f);
    // Starts as a hole at a fixed place on the canvas. If the lobby has a first reward point, the
    // hole and the hand both get that transform below, so they mark the same spot. Otherwise the
    // fixed place stays and there is no hand target.
    ImageHoleData hole = HoleAt({0.5f, 1}, {380, -440}, {150, 150}, ImageHoleType::Circle, false);
    if (auto* lobby = Window<LobbyWindow>()) {
        if (Transform* point = lobby->GetFirstRewardPoint(); point && point->AsRect()) {
            message.HandTarget = Ref<RectTransform>(*point->AsRect());
            hole.TargetTransform = message.HandTarget;
        }
    }
    message.ImageHole = hole;
    ShowChefMessage({message}, {});
    if (auto* rewards = Window<RewardsWindow>()) rewards->OpenEvent.Add(Scope(), [this] { OnOpenRewardsWindow(); });
    // The panel is hidden while the player is led to the reward, and OnOpenRewardsWindow shows it
    // again.
    SetResourcePanelActive(false);
}

void CollectProgressRewardStep::OnOpenRewardsWindow() {
    // The close listener is registered only once the window has opened, so the step finishes on
    // the close that follows. The returned handle is kept because OnCloseRewardsWindow removes the
    // listener by it, not by scope.
    if (Game::uiManager)
        rewardsClose = Game::uiManager->AddCloseListener<RewardsWindow>(Scope(), [this] { OnCloseRewardsWindow(); });
    if (auto* rewards = Window<RewardsWindow>()) rewards->OpenEvent.RemoveAll(Scope());
    HideChiefMessage();
    SetResourcePanelActive(true);
}

// The step ends when the rewards window closes, not when the reward is taken, so the next step
// does not start underneath that window.
void CollectProgressRewardStep::OnCloseRewardsWindow() {
    if (Game::uiManager) Game::uiManager->RemoveCloseListener<RewardsWindow>(rewardsClose);
    ReportStep("tutorial_burger_final_reward");
    FinishStep();
}

// ---- purchases in the kitchen upgrade window ----

void KitchenPurchaseStep::SetResourcePanelActive(bool active) {
    if (auto* panel = Panel<ResourcePanel>()) panel->SetActivePanel(active);
}

// Shared flow of both purchase steps: lobby message, then OnWindowOpen, OnPressUpgrade, the
// purchase event and OnBought. The script supplies the message key, analytics keys and hole sizes.
// Derived classes supply the row to select, the event that means bought and what happens
// afterwards.
void KitchenPurchaseStep::Execute(Callback<> finish) {
    BaseMetaTutorialStep::Execute(std::move(finish));
    ResetScope();
    ChefMessageData message = Message(script.lobbyLineKey, 0.4f);
    RectTransform* button = nullptr;
    if (auto* lobby = Window<LobbyWindow>()) button = lobby->KitchenUpgradeRectAnchor();
    if (button) message.HandTarget = Ref<RectTransform>(*button);
    message.ImageHole = HoleOn(button, script.lobbyHoleSize, ImageHoleType::Circle);
    ShowChefMessage({message}, {});
    if (auto* window = Window<KitchenUpgradeWindow>()) window->OnWindowOpen.Add(Scope(), [this] { OnWindowOpen(); });
    // Nothing in this class turns the panel back on. Each derived step does so when the player
    // leaves the upgrade window.
    SetResourcePanelActive(false);
}

void KitchenPurchaseStep::OnWindowOpen() {
    auto* window = Window<KitchenUpgradeWindow>();
    if (!window) return;
    // One-shot: opening the window again must not select the row again or add a second press
    // handler.
    window->OnWindowOpen.RemoveAll(Scope());
    HideHand();
    HideChiefMessage();
    ReportStep(script.windowOpenKey);
    // The row is selected before the hole and hand are placed, because the upgrade button they
    // point at has to belong to that row.
    SelectItem(*window);
    window->OnPressUpgrade.Add(Scope(), [this] { OnPressUpgrade(); });
    // The hole lies on the button the hand points at: this screen's layout is its own.
    ShowImageHole(HoleOn(&window->GetUpgradeTutorialAnchor(), script.buttonHoleSize, ImageHoleType::Square, true));
    ShowHand(window->GetUpgradeTutorialAnchor(), true, 0);
}

// A press is not yet a purchase, as a conversion window may come in between. This handler
// therefore only prepares for the purchase, and the step moves on when the purchase event is
// raised, however long that takes.
void KitchenPurchaseStep::OnPressUpgrade() {
    auto* window = Window<KitchenUpgradeWindow>();
    if (!window) return;
    // Further presses are ignored from here on. Otherwise each one would add another purchase
    // handler, and OnBought would run several times.
    window->OnPressUpgrade.RemoveAll(Scope());
    BlockTooltips(true);
    HideHand();
    ReportStep(script.pressKey);
    // The hand goes back to the same button after BoughtHandDelay. The hole from OnWindowOpen is
    // left in place and goes away only after the purchase.
    ShowHand(window->GetUpgradeTutorialAnchor(), false, BoughtHandDelay);
    PurchaseEvent(*window).Add(Scope(), [this] {
        auto* bought = Window<KitchenUpgradeWindow>();
        if (!bought) return;
        // This removes the handler that is running at this moment, so it relies on Event accepting
        // removal during its own call. Several handlers below do the same.
        PurchaseEvent(*bought).RemoveAll(Scope());
        BlockTooltips(false);
        HideHand();
        HideImageHole();
        OnBought(*bought);
    });
}

// ---- the first kitchen upgrade ----

UpgradeDeviceStep::UpgradeDeviceStep()
    : KitchenPurchaseStep({"tutorial_burger_lobby_upgrade",
                           {300, 300},
                           "tutorial_burger_lobby_upgrade_start",
                           "tutorial_burger_lobby_upgrade_substep_1",
                           {340, 180}}) {}

// An empty result means the kitchen cannot be determined, because the meta game or a config is not
// there. Both callers then answer false, so the step is neither offered nor counted as completed.
std::optional<std::uint32_t> UpgradeDeviceStep::CurrentKitchenId() {
    if (!Game::meta || !Game::configs) return std::nullopt;
    const auto* events = Game::configs->Get<Configs::EventsConfigEntity>();
    if (!events) return std::nullopt;
    return events->GetKitchenId(Game::meta->GetCurrentActivityId());
}

bool UpgradeDeviceStep::CanExecute() const {
    // A kitchen without a cooker (the ice-cream parlour) would leave the window with no cooker's
    // row to select: the hand would sit on another row's purchase, whose event this step never
    // hears, and its hole would hold the player in the window. The step waits for a kitchen with one.
    const auto kitchenId = CurrentKitchenId();
    const auto* kitchens = Game::configs ? Game::configs->Get<Configs::KitchenConfigEntity>() : nullptr;
    if (!kitchenId || !kitchens || !kitchens->GetDevice(*kitchenId, TargetDeviceId)) return false;
    return !AlreadyCompleted();
}

// Owning the device is not enough: it must have been upgraded. A device at quality level 0 leaves
// the step open, while level 1 or higher completes it. A device missing from the profile also
// counts as not completed.
bool UpgradeDeviceStep::AlreadyCompleted() const {
    const auto kitchenId = CurrentKitchenId();
    if (!kitchenId) return false;
    const pdata::KitchenDevice* device = Game::Profile().Kitchens().GetDevice(*kitchenId, TargetDeviceId);
    return device && QualityLevel(*device) != 0;
}

void UpgradeDeviceStep::SelectItem(KitchenUpgradeWindow& window) { window.SelectDeviceItem(TargetDeviceId); }

// Must be the event that a purchase on the row chosen in SelectItem raises. The cooker is a device
// row and uses this one, while the table is an additional item with an event of its own. With a
// mismatch the base class would wait without end.
Event<>& UpgradeDeviceStep::PurchaseEvent(KitchenUpgradeWindow& window) { return window.OnBuyUpgrade; }

// The purchase does not finish this step. The hole and hand move to the back button, and
// OnLeaveWindow finishes once the player has gone out.
void UpgradeDeviceStep::OnBought(KitchenUpgradeWindow& window) {
    window.OnLeaveWindow.Add(Scope(), [this] { OnLeaveWindow(); });
    ShowImageHole(HoleOn(&window.BackButtonAnchor(), {185, 185}, ImageHoleType::Square));
    ShowHand(window.BackButtonAnchor(), false, 0);
}

void UpgradeDeviceStep::OnLeaveWindow() {
    ReportStep("tutorial_burger_lobby_upgrade_screen_exit");
    SetResourcePanelActive(true);
    HideImageHole();
    HideHand();
    if (auto* window = Window<KitchenUpgradeWindow>()) window->OnLeaveWindow.RemoveAll(Scope());
    if (Game::survey) Game::survey->LockSurvey(false);
    FinishStep();
}

// ---- the ice-cream parlour's first table ----

BuyIceCreamTableStep::BuyIceCreamTableStep()
    : KitchenPurchaseStep({"tutorial_icecream_lobby_buy_table",
                           {280, 280},
                           "forcing_buy_first_table_start",
                           "forcing_buy_first_table_substep_1",
                           {265, 115}}) {}

// Owning the table at all is enough here, unlike the cooker's step, which looks at the quality
// level.
bool BuyIceCreamTableStep::AlreadyCompleted() const {
    return Game::Profile().Kitchens().GetDevice(KitchenId, TargetDeviceId) != nullptr;
}

bool BuyIceCreamTableStep::CanExecute() const {
    if (!Game::configs) return false;
    const auto* kitchens = Game::configs->Get<Configs::KitchenConfigEntity>();
    const auto* shop = Game::configs->Get<Configs::ShopConfigEntity>();
    const auto device = kitchens ? kitchens->GetDevice(KitchenId, TargetDeviceId) : nullptr;
    // The first amount grade must exist in the kitchen config, as that grade is what the shop lot
    // looked up below sells.
    if (!shop || !device || !GetGrade(*device, 1, config_common::GradeTypeAmount)) return false;
    const auto lot = shop->GetDeviceGradeLotType(KitchenId, TargetDeviceId, config_common::GradeTypeAmount, 1);
    // The price is checked up front because the hole keeps the player at the purchase button.
    // Someone who cannot pay would have no way on, so the step waits until the resources are there
    // and the required level is completed.
    return lot && Game::Profile().IsEnoughResources(lot->price()) &&
           Game::Profile().Events().IsLevelCompleted(ActivityId, LevelId) && !AlreadyCompleted();
}

void BuyIceCreamTableStep::SelectItem(KitchenUpgradeWindow& window) {
    // Selecting the row does not replace scrolling to it: the second call brings the table into
    // view, where the hand will point.
    window.SelectAdditionalItem(TargetDeviceId);
    window.ScrollToAdditionalDevice(TargetDeviceId);
}

Event<>& BuyIceCreamTableStep::PurchaseEvent(KitchenUpgradeWindow& window) { return window.OnBuyAdditionalDevice; }

void BuyIceCreamTableStep::OnBought(KitchenUpgradeWindow& window) {
    ReportStep("forcing_buy_first_table_finish");
    // The table is bought: the step is done, and only the resource bar waits for the window's end.
    window.OnLeaveWindow.Add(Scope(), [this] {
        SetResourcePanelActive(true);
        if (auto* left = Window<KitchenUpgradeWindow>()) left->OnLeaveWindow.RemoveAll(Scope());
    });
    FinishStep();
    if (Game::survey) Game::survey->LockSurvey(false);
}

// ---- the instant-fry booster ----

void BoosterInstantFryUsageStep::PauseLevel(bool pause) {
    // Does nothing when there is no manager or no running level, so callers need not check for
    // either.
    if (IGameLevel* level = manager ? manager->Level() : nullptr) level->Pause(pause, PauseSource::Tutorial);
}

void BoosterInstantFryUsageStep::Execute(Callback<> finish) {
    BaseMetaTutorialStep::Execute(std::move(finish));
    ResetScope();
    // The level stays paused while the player looks for the booster, and OnBoosterClick resumes
    // it.
    PauseLevel(true);
    ArenaWindow* arena = Window<ArenaWindow>();
    if (arena) {
        arena->ActivateBoosterButtons(true);
        // The booster's id is dropped, so a click on any booster that raises this event ends the
        // step.
        arena->BoosterClickEvent.Add(Scope(), [this](std::uint32_t) { OnBoosterClick(); });
    }
    ChefMessageData message = Message("tutorial_booster2_step2_heatup", 0.7f);
    if (RectTransform* button = arena ? arena->GetTutorialBoosterButton() : nullptr)
        message.HandTarget = Ref<RectTransform>(*button);
    // With a button, the hole follows it. Without one, a hole of the same 234 by 255 size goes to
    // a fixed place on the canvas, and the message has no hand target.
    message.ImageHole = message.HandTarget ? HoleOn(message.HandTarget.Get(), {234, 255}, ImageHoleType::Circle)
                                           : HoleAt({0.5f, 0}, {0, 125}, {234, 255}, ImageHoleType::Circle, false);
    ShowChefMessage({message}, {});
}

void BoosterInstantFryUsageStep::OnBoosterClick() {
    PauseLevel(false);
    ReportStep("tutorial_booster2_step2");
    if (ArenaWindow* arena = Window<ArenaWindow>()) arena->BoosterClickEvent.RemoveAll(Scope());
    HideChiefMessage();
    FinishStep();
}

// ---- Play ----

void LobbyPlayStep::SetResourcePanelActive(bool active) {
    if (auto* panel = Panel<ResourcePanel>()) panel->SetActivePanel(active);
}

bool LobbyPlayStep::CanExecute() const {
    const auto* lobby = Window<LobbyWindow>();
    return lobby && lobby->GetEventState() == LobbyWindow::EventState::Available;
}

// Has two routes. If the target device still waits in its box, the player opens the box first, and
// OnCompleteUnpack leads on to StartLobbyPlay. Otherwise StartLobbyPlay runs at once. Both routes
// then wait for the lobby's StartMatchEvent, which leads to OnSelectionWindowOpen.
void LobbyPlayStep::Execute(Callback<> finish) {
    BaseMetaTutorialStep::Execute(std::move(finish));
    ResetScope();
    // Cleared for each run, so that ReportPlayStart sends its event once per run and not once per
    // step object.
    isTrackedPlayEvent = false;
    auto* lobby = Window<LobbyWindow>();
    // Attached before the early returns, as every route below depends on this event to go on.
    if (lobby) lobby->StartMatchEvent.Add(Scope(), [this] { OnSelectionWindowOpen(); });
    SetResourcePanelActive(false);
    if (!Game::meta) {
        StartLobbyPlay();
        return;
    }
    Meta::Kitchen::KitchenPreviewController& preview = Game::meta->GetKitchenPreviewController();
    Transform* anchor = preview.GetDeviceAnchor(TargetDevice);
    if (!anchor || preview.IsAllUnpacked()) {
        StartLobbyPlay();
        return;
    }
    // The new device waits in its box: the hand points at it, and a tap there opens it. The hole
    // lies over the box, where the hand is: our lobby's Play button is far from the kitchen's
    // devices, and a hole there would leave the hand over a place that takes no tap.
    Transform* pictureHolder = lobby ? lobby->KitchenPreviewAnchor() : nullptr;
    PreviewPicture* picture = pictureHolder ? pictureHolder->Object().GetComponent<PreviewPicture>() : nullptr;
    RectTransform* play = lobby ? lobby->PlayButton() : nullptr;
    // With a picture the target stays null and TargetPoint below gives the place. Without one the
    // hole falls back to the Play button.
    ImageHoleData hole = HoleOn(picture ? nullptr : play, {450, 200}, ImageHoleType::Square, true);
    if (picture) {
        // The place is computed when asked for, so it can follow a box or picture that moves. The
        // box's position is converted to a point on the picture that shows the kitchen. Both are
        // held as Ref and tested, and if either is gone there is no point to give.
        hole.TargetPoint = [picture = Ref<PreviewPicture>(*picture), box = Ref<Transform>(*anchor)] {
            return picture && box ? picture->PictureWorldPoint(box->Position()) : std::nullopt;
        };
    }
    const LifeToken life(*this);
    // The hole belongs to the interface and may outlive the step, so the action tests the token
    // before it uses this.
    hole.OnClickAction = [this, life] {
        if (life.Alive()) StartUnpackDevice();
    };
    ShowImageHole(hole);
    preview.OnStartUnpack.Add(Scope(), [this] { OnStartUnpack(); });
    ShowHand(anchor->Position(), picture, 0);
}

// Only requests the unpacking. The step moves on when the preview raises OnStartUnpack, which also
// covers a start that did not come from this hole.
void LobbyPlayStep::StartUnpackDevice() {
    if (Game::meta) Game::meta->GetKitchenPreviewController().UnpackDevices();
}

void LobbyPlayStep::OnStartUnpack() {
    HideHand();
    ReportPlayStart();
    if (Game::meta) Game::meta->GetKitchenPreviewController().OnStartUnpack.RemoveAll(Scope());
    auto* lobby = Window<LobbyWindow>();
    PackedDeviceBoxRewardAnimation* animation = lobby ? lobby->DeviceRewardAnimation() : nullptr;
    // Without the animation nothing would raise OnComplete, so the unpacking counts as done
    // straight away.
    if (!animation) {
        OnCompleteUnpack();
        return;
    }
    animation->OnComplete.Add(Scope(), [this] { OnCompleteUnpack(); });
}

void LobbyPlayStep::OnCompleteUnpack() {
    StopListeningToUnpack();
    ReportStep("tutorial_burger_lobby_play_substep_1");
    StartLobbyPlay();
}

// Called when unpacking completes and again when the selection window opens. The second call
// matters when the player reaches that window with the box unopened or still opening: without it a
// late unpack event would bring the Play message back.
void LobbyPlayStep::StopListeningToUnpack() {
    auto* lobby = Window<LobbyWindow>();
    if (PackedDeviceBoxRewardAnimation* animation = lobby ? lobby->DeviceRewardAnimation() : nullptr)
        animation->OnComplete.RemoveAll(Scope());
    if (Game::meta) Game::meta->GetKitchenPreviewController().OnStartUnpack.RemoveAll(Scope());
}

void LobbyPlayStep::StartLobbyPlay() {
    HideHand();
    ChefMessageData message = Message("tutorial_burger_lobby_play_go_battle", 0.5f);
    RectTransform* play = nullptr;
    if (auto* lobby = Window<LobbyWindow>()) play = lobby->PlayButton();
    if (play) message.HandTarget = Ref<RectTransform>(*play);
    message.ImageHole = HoleOn(play, {450, 200}, ImageHoleType::Square);
    ShowChefMessage({message}, {});
}

// Both the start of unpacking and the opening of the selection window call this, and the first one
// wins. After a box was opened the second call does nothing, and when there was no box it is the
// second that reports.
void LobbyPlayStep::ReportPlayStart() {
    if (isTrackedPlayEvent) return;
    isTrackedPlayEvent = true;
    ReportStep("tutorial_burger_lobby_play_start");
}

void LobbyPlayStep::OnSelectionWindowOpen() {
    HideImageHole();
    ReportPlayStart();
    ReportStep("tutorial_burger_lobby_play_substep_2");
    HideChiefMessage();
    HideHand();
    if (auto* lobby = Window<LobbyWindow>()) lobby->StartMatchEvent.RemoveAll(Scope());
    StopListeningToUnpack();
    auto* start = Window<StartLevelWindow>();
    // With no start window there is no selection to wait for, so the step completes at once and
    // still restores the resource panel.
    if (!start) {
        OnCompleteSelection();
        return;
    }
    if (RectTransform* anchor = start->PlayButtonTutorialAnchor()) ShowHand(*anchor, true, 0);
    start->LockExit(false);
    start->OnCompleteSelection.Add(Scope(), [this] { OnCompleteSelection(); });
}

void LobbyPlayStep::OnCompleteSelection() {
    if (auto* start = Window<StartLevelWindow>()) {
        start->LockExit(true);
        start->OnCompleteSelection.RemoveAll(Scope());
    }
    SetResourcePanelActive(true);
    ReportStep("tutorial_burger_lobby_play_finish");
    FinishStep();
}

// ---- the leaderboard ----

bool NoviceEventLeaderboardStep::CanExecute() const {
    if (!Game::meta) return false;
    // The remaining tests need a beginner event in which the player has played a level during the
    // current run and has a previous best result above zero, so that there is a place on the board
    // to show.
    const EventData event = Game::meta->GetCurrentEventData();
    const auto& events = Game::Profile().Events();
    const std::uint32_t activity = event.Activity.ActivityId;
    const std::int64_t run = event.Activity.SubActivityId;
    if (!events.IsPlayedAnyLevel(activity, run) || events.GetPreviousBestResult(activity, run) <= 0 ||
        event.EventVisualType() != config_common::EventVisualTypeBeginner)
        return false;
    auto* lobby = Window<LobbyWindow>();
    const auto state = lobby ? lobby->GetEventState() : LobbyWindow::EventState::NotAvailable;
    if (state == LobbyWindow::EventState::Completed || state == LobbyWindow::EventState::Finished) {
        // This query has a side effect: if the event is already over and the step is not yet
        // completed, it ends the step here. Reporting 14.1 first and then 14.2 through EndStep
        // keeps the same order of analytics keys as a step that was really shown. The method still
        // answers false, as nothing is left to run.
        if (manager && !manager->IsStepCompleted(type)) {
            ReportStep("tutorial_leaderboard_14.1");
            // Nothing to show any more: the step counts as seen.
            const_cast<NoviceEventLeaderboardStep*>(this)->EndStep();
        }
        return false;
    }
    return state == LobbyWindow::EventState::Available;
}

// The stages run from the ladder button to the board update, the end of the window's animations, a
// short delay and the message on the player's own row. The activity's timer can cut this short at
// any stage through EndStep.
void NoviceEventLeaderboardStep::Execute(Callback<> finish) {
    BaseMetaTutorialStep::Execute(std::move(finish));
    ResetScope();
    // EndStep may have set the flag in an earlier run or from CanExecute, and left set it would
    // make every later EndStep return at once.
    finishing = false;
    if (Meta::Timers::Timer* timer = Game::meta ? Game::meta->GetCurrentActivityTimer() : nullptr) {
        timer->EndTimeEvent.Add(Scope(), [this] {
            ReportStep("tutorial_leaderboard_14.1");
            EndStep();
        });
    }
    auto* lobby = Window<LobbyWindow>();
    RectTransform* button = lobby ? lobby->GetLeaderboardButtonRectTransform() : nullptr;
    ChefMessageData message = Message("tutorial_leaderboard_start", 0.7f);
    if (button) message.HandTarget = Ref<RectTransform>(*button);
    message.ImageHole = HoleOn(button, {320, 320}, ImageHoleType::Circle);
    ShowChefMessage({message}, {});
    if (auto* ladder = Window<LadderWindow>()) ladder->OnWindowBoardUpdated.Add(Scope(), [this] { OnBoardUpdated(); });
    if (lobby) lobby->OnLadderButtonClick.Add(Scope(), [this] { OnLadderButtonClick(); });
}

void NoviceEventLeaderboardStep::OnLadderButtonClick() {
    HideChiefMessage();
    HideHand();
    if (auto* lobby = Window<LobbyWindow>()) lobby->OnLadderButtonClick.RemoveAll(Scope());
    // A hole with no target or size of its own, shown while the ladder window loads and animates.
    // ShowOwnRow takes it away before it places the real one.
    ImageHoleData hole;
    hole.IsTransparent = true;
    hole.IsRaycastTarget = true;
    ShowImageHole(hole);
}

void NoviceEventLeaderboardStep::OnBoardUpdated() {
    auto* ladder = Window<LadderWindow>();
    if (!ladder) return;
    // Only the first update counts: a later one would add the animation handler again and schedule
    // the row message twice.
    ladder->OnWindowBoardUpdated.RemoveAll(Scope());
    ladder->LadderWindowAnimationsComplete.Add(Scope(), [this] { OnAnimationsComplete(); });
}

void NoviceEventLeaderboardStep::OnAnimationsComplete() {
    ReportStep("tutorial_leaderboard_14.1");
    if (auto* ladder = Window<LadderWindow>()) ladder->LadderWindowAnimationsComplete.RemoveAll(Scope());
    HideHand();
    // Belongs to the step's scope: finishing first (the activity ended) cancels it.
    rowMessage = After(RowMessageDelay, [this] { ShowOwnRow(); });
}

void NoviceEventLeaderboardStep::ShowOwnRow() {
    HideImageHole();
    auto* ladder = Window<LadderWindow>();
    if (!ladder) {
        EndStep();
        return;
    }
    // Scrolling is off so the player's row cannot slide out from under the hole. EndStep turns it
    // on again.
    ladder->EnableScroll(false);
    ChefMessageData message = Message("tutorial_leaderboard_14", 0);
    message.IsTapToContinueTextDisabled = true;
    message.ImageHole = HoleOn(ladder->PlayerRating().ItemAnchor(), {1000, 200}, ImageHoleType::Square);
    ShowChefMessage({message}, [this] { EndStep(); });
}

// Reached from the activity timer, the row message, a missing ladder window and CanExecute. The
// flag lets the first caller through and turns the others away, so the step finishes once.
void NoviceEventLeaderboardStep::EndStep() {
    if (finishing) return;
    finishing = true;
    // Stops the pending delay, so the row message cannot appear after the step is over.
    rowMessage.Stop();
    if (auto* ladder = Window<LadderWindow>()) ladder->EnableScroll(true);
    ReportStep("tutorial_leaderboard_14.2");
    HideChiefMessage();
    HideImageHole();
    HideHand();
    // Drops what is still subscribed, above all the timer, which could otherwise report 14.1 for a
    // finished step.
    ResetScope();
    FinishStep();
}

// ---- the event map ----

void MapEventTransitionStep::Execute(Callback<> finish) {
    BaseMetaTutorialStep::Execute(std::move(finish));
    ResetScope();
    auto* shell = Window<LobbyWindowV2>();
    RectTransform* anchor = shell ? shell->GetEventButtonRectTransform() : nullptr;
    ChefMessageData message = Message(mapButtonKey, 0.7f);
    if (anchor) message.HandTarget = Ref<RectTransform>(*anchor);
    message.ImageHole = HoleOn(anchor, {200, 200}, ImageHoleType::Square);
    ShowChefMessage({message}, {});
    if (auto* map = Window<MapWindow>()) map->OnFinishOpenMap.Add(Scope(), [this] { OnMapWindowOpen(); });
    if (LobbyButton* button = shell ? shell->GetMapEventButton() : nullptr)
        button->ClickedEvent.Add(Scope(), [this](UiClickableElement&) { OnMapButtonClick(); });
}

// The click only takes the message away. The step goes on when the map reports that it has
// finished opening, because its items cannot be pointed at before that.
void MapEventTransitionStep::OnMapButtonClick() {
    if (auto* shell = Window<LobbyWindowV2>(); shell && shell->GetMapEventButton())
        shell->GetMapEventButton()->ClickedEvent.RemoveAll(Scope());
    HideChiefMessage();
}

void MapEventTransitionStep::OnMapWindowOpen() {
    auto* map = Window<MapWindow>();
    if (!map) return;
    // Layout is brought up to date before scrolling, so ScrollTo works with real positions, and
    // once more afterwards, so the hole and hand are placed where the item ended up.
    CanvasSystem::ForceUpdateCanvases(map->GetScene());
    map->OnFinishOpenMap.RemoveAll(Scope());
    MapPhaseItem* item = map->GetNoviceEventItem();
    if (!item) {
        // No beginner event to point at: the map stays usable and the step ends.
        StepLog().Error("the event map has no beginner event to show");
        FinishWithoutEvent();
        return;
    }
    // The map may open scrolled to the selected kitchen, the event above the view (a short screen).
    map->ScrollTo(*item);
    CanvasSystem::ForceUpdateCanvases(map->GetScene());
    // Locked only after the scroll above, so that the event stays under the hole. Both ways out of
    // the step unlock it.
    map->EnableScroll(false);
    ReportStep("tutorial_event_map_13.1");
    HideChiefMessage();
    // Kept as a Ref because the item may disappear while the message is up. The later handlers
    // then get null from Get() and skip it.
    eventItem = Ref<MapPhaseItem>(*item);
    ShowEventMessage();
}

void MapEventTransitionStep::ShowEventMessage() {
    MapPhaseItem* item = eventItem.Get();
    if (!item) return;
    RectTransform* anchor = item->GetEventItemAnchor();
    ChefMessageData message = Message(eventKey, 0.7f);
    message.ChefAnchor = {0.5f, 0.5f};
    message.UseCustomChefPosition = true;
    message.ChefPosition = {0, -75};
    if (anchor) message.HandTarget = Ref<RectTransform>(*anchor);
    message.ImageHole = HoleOn(anchor, {935, 485}, ImageHoleType::Square);
    ShowChefMessage({message}, {});
    item->ClickedEvent.Add(Scope(), [this](UiClickableElement&) { OnEventClick(); });
}

// The click that ends the step is the one on the event itself. Scrolling, the item's listener and
// the message are cleaned up before FinishStep, and the badge lock is lifted after it.
void MapEventTransitionStep::OnEventClick() {
    if (auto* map = Window<MapWindow>()) map->EnableScroll(true);
    ReportStep("tutorial_event_map_13.2");
    if (MapPhaseItem* item = eventItem.Get()) item->ClickedEvent.RemoveAll(Scope());
    eventItem = {};
    HideChiefMessage();
    FinishStep();
    if (Game::meta) Game::meta->GetNotificationBadges().LockBadges(false);
}

// Same clean-up as OnEventClick but without the 13.2 report, since no event was clicked.
void MapEventTransitionStep::FinishWithoutEvent() {
    if (auto* map = Window<MapWindow>()) map->EnableScroll(true);
    HideChiefMessage();
    FinishStep();
    if (Game::meta) Game::meta->GetNotificationBadges().LockBadges(false);
}

// ---- the Default event ----

bool BasePVPEventStep::CanExecute() const {
    // The reference is set while the step runs, so the step is not offered a second time until
    // EndStep clears it.
    if (defaultEventItem) return false;
    auto* map = Window<MapWindow>();
    MapPhaseItem* item = map ? map->GetDefaultEventItem() : nullptr;
    return item && item->Data.IsFullyAvailable();
}

void BasePVPEventStep::Execute(Callback<> finish) {
    BaseMetaTutorialStep::Execute(std::move(finish));
    ResetScope();
    // Left over from an earlier run, the flag would block EndStep and the step could not finish.
    finishing = false;
    auto* map = Window<MapWindow>();
    MapPhaseItem* item = map ? map->GetDefaultEventItem() : nullptr;
    if (!item) {
        StepLog().Error("the event map has no Default event to show");
        FinishStep();
        return;
    }
    CanvasSystem::ForceUpdateCanvases(map->GetScene());
    // The hole and the hand point at the event: it is scrolled into view first.
    map->ScrollTo(*item);
    CanvasSystem::ForceUpdateCanvases(map->GetScene());
    map->EnableScroll(false);
    defaultEventItem = Ref<MapPhaseItem>(*item);
    ChefMessageData message = Message("tutorial_pvp_tips_16.1", 0);
    message.ChefAnchor = {0.5f, 0.5f};
    message.UseCustomChefPosition = true;
    message.ChefPosition = {0, -75};
    message.IsBackgroundTapDisabled = true;
    ImageHoleData hole = HoleOn(item->GetEventItemAnchor(), {935, 485}, ImageHoleType::Square);
    const LifeToken life(*this);
    // A tap through the hole can raise this action as well as the item's own click event below.
    // Both lead to EndStep, whose flag lets only the first through.
    hole.OnClickAction = [this, life] {
        if (life.Alive()) EndStep();
    };
    message.ImageHole = hole;
    ShowChefMessage({message}, {});
    item->ClickedEvent.Add(Scope(), [this](UiClickableElement&) { EndStep(); });
    item->PreviousLadderClickedEvent.Add(Scope(), [this](MapPhaseItem&) { EndStep(); });
    // The map may create events while the message is up. One that is not fully available, or whose
    // visual type is not Default, ends the step. A fully available Default event leaves it
    // running.
    map->OnEventCreate.Add(Scope(), [this](const EventData& event) {
        if (!event.IsFullyAvailable() || event.EventVisualType() != config_common::EventVisualTypeDefault) EndStep();
    });
}

// Common exit for the hole's action, both item events and the map's event creation. It restores
// scrolling, then drops the listeners and the item reference before FinishStep, so CanExecute can
// offer the step again.
void BasePVPEventStep::EndStep() {
    if (finishing) return;
    finishing = true;
    ReportStep("tutorial_pvp_tips_16.1");
    if (auto* map = Window<MapWindow>()) map->EnableScroll(true);
    HideChiefMessage();
    ResetScope();
    defaultEventItem = {};
    FinishStep();
}

}  // namespace Zestory::Tutorial
