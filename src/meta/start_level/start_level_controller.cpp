/*
 * Fills one shared window record from the configuration and the profile, shows it, and turns Play
 * into an offline match or a matchmaking request. Init creates the booster entries, and each
 * opening refreshes only the fields that depend on the player and the level, so Init has to run
 * before the first opening. The start data copied at opening is what the later steps read,
 * including a matchmaking start that waits for a server answer. The flag windowShown gates these
 * steps rather than the window handle, because without an interface there is no handle to test.
 */
#include "meta/start_level/start_level_controller.h"

#include "core/game.h"
#include "meta/economy/booster_buy_controller.h"
#include "meta/kitchen/kitchen_controller.h"
#include "meta/matchmaking/matchmaker.h"
#include "profile/profile_fields.h"
#include "tutorial/tutorial_level_hooks.h"
#include "ui/screens/matchmaking/matchmaking_window.h"

#include "arena/offline/offline_match.h"
#include "arena/start/start_level_window.h"
#include "configs/booster_configs.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/progression_configs.h"
#include "core/localization_manager.h"
#include "level/result/level_utils.h"
#include "meta/lobby/lobby_controller.h"
#include "meta/meta_services.h"
#include "net/services/tavo_service.h"
#include "profile/profile_facade.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/text_utils.h"
#include "view/catalogues/asset_configs.h"

namespace Zestory {

namespace {

// The owned count and the selection sent to the server both use this rank, so they speak of the
// same boosters.
constexpr std::uint32_t GradeRankZero = 0;

// Null while the configuration or its content is absent. The pointer leads into the loaded
// configuration and is not owned, so callers fetch it anew and do not keep it.
const SvConfigGame::PassiveBoosters* PassiveBoostersConfig() {
    const auto* boosters = MetaServices::Config<Configs::BoostersConfigEntity>();
    return boosters && boosters->Config() ? &boosters->Config()->passive() : nullptr;
}

// Without configurations the answer is false, and the level is presented as a solo one.
bool IsCoop(std::uint32_t activityId, std::uint32_t levelId) {
    return Game::configs && LevelUtils::IsCoopLevel(Game::configs->Container(), activityId, levelId);
}

}  // namespace

// The record exists from construction on, so the code below dereferences it without a null check.
StartLevelController::StartLevelController() : startLevelWindowData(std::make_shared<StartLevelWindowData>()) {}

// May run again: each listener is removed before it is added, so one event does not reach the
// controller twice.
void StartLevelController::Init(LobbyController& lobby, Meta::Kitchen::KitchenController* kitchen,
                                Meta::Boosters::BoosterBuyController* boosterBuy) {
    lobbyController = &lobby;
    kitchenController = kitchen;
    boosterBuyController = boosterBuy;
    if (const auto* passive = PassiveBoostersConfig()) {
        const Configs::BoostersConfig* visuals = MetaServices::BoosterVisuals();
        for (const auto& item : passive->items()) {
            const auto* visual =
                visuals ? visuals->GetVisual(item.id(), Configs::BoostersConfig::BoosterType::Passive) : nullptr;
            // A booster is dropped only when there is a catalogue that does not know it. With no
            // catalogue at all, every configured booster stays on offer, just without icons.
            if (visuals && !visual) {
                log.WithField("boosterId", std::int64_t(item.id()))
                    .Warn("There is an unknown booster in config, which is not linked with any visual");
                continue;
            }
            PassiveBoosterSelectionData data{.BoosterId = item.id()};
            if (visual) {
                data.Icon = visual->BoosterIcon;
                // A booster drawn the same when it cannot be taken: the window greys it.
                data.DisabledIcon = visual->BoosterIconDisabled ? visual->BoosterIconDisabled : visual->BoosterIcon;
            }
            startLevelWindowData->PassiveBoosters.Set(item.id(), data);
        }
        startLevelWindowData->AvailableSlots = passive->availableslots();
    }
    auto& boosters = MetaServices::Profile().Boosters();
    boosters.ValueChangedEvent.RemoveAll(*this);
    boosters.ValueChangedEvent.Add(*this, [this](const auto&, const auto&) {
        // A closed window needs no refresh, since the next opening rebuilds the same data.
        if (!windowShown) return;
        // A purchase or a new grant clears the choices made; the items show it at once.
        UpdatePassiveBoostersData();
        if (startLevelWindow) startLevelWindow->UpdateBoostersView();
    });
    if (Game::uiManager) {
        if (auto* window = Game::uiManager->GetWindow<StartLevelWindow>()) window->Init(*this);
        // The listener lowers windowShown when the window is closed without Play; otherwise
        // OpenStartLevelWindow would keep returning early.
        Game::uiManager->RemoveCloseListener<StartLevelWindow>(*this, &StartLevelController::OnStartLevelWindowClosed);
        Game::uiManager->AddCloseListener<StartLevelWindow>(*this, &StartLevelController::OnStartLevelWindowClosed);
    }
}

// Undoes the subscriptions only; the record, the start data and the controller pointers stay as
// they are.
void StartLevelController::Release() {
    MetaServices::Profile().Boosters().ValueChangedEvent.RemoveAll(*this);
    if (Game::uiManager) {
        Game::uiManager->RemoveCloseListener<StartLevelWindow>(*this, &StartLevelController::OnStartLevelWindowClosed);
    }
}

void StartLevelController::OpenStartLevelWindow(const StartLevelData& startData) {
    if (windowShown) return;
    // Copied, because StartLevel and the booster refresh read it after the caller's argument may
    // be gone.
    startLevelData = startData;
    StartLevelWindowData& data = *startLevelWindowData;
    const std::uint32_t activityId = startData.Event.Activity.ActivityId;
    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();

    // The record still holds the previous opening. Without these defaults, a level that has no
    // configuration would show the goal and time of the level before it.
    data.GoalType = SvConfigCommon::GoalTypeEarnMaxMoney;
    data.LevelGoal = 0;
    data.TimeInSec = 0;
    // The goal and time of the level that will be played, in every kind of event, so that the
    // window asks what the HUD will count. Level 0 (a free-order or fully completed activity) has
    // no configuration: shown as earning together, and the level id stays 0.
    const auto* levels = MetaServices::Config<Configs::LevelsConfigEntity>();
    if (auto level = levels && startData.LevelId != 0 ? levels->GetLevelConfig(startData.LevelId) : nullptr) {
        data.GoalType = level->goaltype();
        // The count that wins the level, as the HUD and the finish screen show it.
        data.LevelGoal = level->goalssteps().empty() ? 0 : level->goalssteps(0);
        // Whole seconds, cut off and not rounded: 90500 ms is shown as 90.
        data.TimeInSec = level->timerms() / 1000;
    }
    // A kitchen event names the level by the player's current number in the activity, taken from
    // the profile and not from LevelId. Other events use the activity's own sub name.
    if (startData.Event.EventVisualType() != SvConfigCommon::EventVisualTypeKitchen) {
        data.LevelNameLocalized = startData.Event.Activity.GetSubName();
    } else {
        const std::uint32_t number = MetaServices::Profile().Events().GetCurrentLevelNumber(activityId);
        data.LevelNameLocalized = MetaServices::Text("level_number", {std::to_string(number)});
    }
    data.LevelSubNameLocalized = startData.Event.Activity.GetName();
    data.KitchenId = events ? events->GetKitchenId(activityId) : 0;
    const Configs::KitchenConfig* kitchenVisuals = MetaServices::KitchenVisuals();
    data.KitchenIcon = kitchenVisuals ? kitchenVisuals->GetKitchenIcon(data.KitchenId) : nullptr;
    data.IsCoop = IsCoop(activityId, startData.LevelId);
    // Has to follow the assignment of KitchenId, because the text for an unavailable booster names
    // that kitchen, and has to precede showing the window.
    UpdatePassiveBoostersData();
    if (Game::uiManager) {
        startLevelWindow = Game::uiManager->ShowWindow<StartLevelWindow>(startLevelWindowData);
        // If the window could not be shown the flag stays false, and the next opening is not
        // refused.
        windowShown = bool(startLevelWindow);
    } else {
        windowShown = true;  // without an interface the record stands in for the window
    }
}

// Refreshes every entry and settles on one reason text per booster. The order of the checks ranks
// the reasons: the tutorial text replaces a missing token's text, while a missing token's text is
// kept ahead of the kitchen's. So a locked booster in a tutorial level shows the tutorial text,
// though IsUnlocked is still false.
void StartLevelController::UpdatePassiveBoostersData() {
    const auto* passive = PassiveBoostersConfig();
    if (!passive) return;
    const std::uint32_t activityId = startLevelData.Event.Activity.ActivityId;
    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();
    const auto* tokenTypes = MetaServices::Config<Configs::SimpleTokenTypesConfigEntity>();
    const auto* kitchens = MetaServices::Config<Configs::KitchenConfigEntity>();
    const LocalizationManager* loc = Game::Loc();
    auto& profile = MetaServices::Profile();

    for (const auto& item : passive->items()) {
        PassiveBoosterSelectionData* d = startLevelWindowData->PassiveBoosters.Find(item.id());
        // Boosters that Init left out for lack of a visual have no entry to refresh.
        if (!d) continue;
        d->Count = profile.Boosters().GetPassiveBoosterCount(item.id(), GradeRankZero);
        // Each refresh begins with nothing selected, so a choice does not carry over to the next
        // opening.
        d->IsSelected = false;
        d->IsUnlocked = true;
        d->BoosterUnavailableReasonLocalized.reset();
        // The first missing token in configuration order gives the reason: if the first and the
        // third are missing, the text speaks of the first. Without the configurations or the
        // localization, the raw token is shown in place of its description.
        for (const auto& token : item.requiredsimpletokens()) {
            if (profile.SimpleTokens().Contains(token)) continue;
            d->IsUnlocked = false;
            d->BoosterUnavailableReasonLocalized =
                tokenTypes && events && loc
                    ? SimpleTokenUtil::GetSimpleTokenDescription(*tokenTypes, *events, *loc, token, {}, false)
                    : token;
            break;
        }
        if (startLevelData.IsTutorialLevel) {
            d->IsAvailableOnKitchen = false;
            d->BoosterUnavailableReasonLocalized = MetaServices::Text(DisabledInTutorialBoosterLocKey);
            continue;
        }
        // Without the events configuration no booster counts as available.
        d->IsAvailableOnKitchen = events && events->IsPassiveBoosterAvailable(activityId, item.id());
        // A reason already set by a missing token is kept. If the kitchen has no configuration,
        // the text is built with an empty name.
        if (!d->IsAvailableOnKitchen && !d->BoosterUnavailableReasonLocalized) {
            std::string kitchenName;
            if (auto kitchen = kitchens ? kitchens->GetKitchenConfig(startLevelWindowData->KitchenId) : nullptr) {
                kitchenName = MetaServices::Text(kitchen->visual().locnamekey());
            }
            d->BoosterUnavailableReasonLocalized = MetaServices::Text(DisabledInKitchenBoosterLocKey, {kitchenName});
        }
    }
}

// Touches the counts alone, unlike UpdatePassiveBoostersData, so this call keeps the selection and
// the reasons.
void StartLevelController::UpdatePassiveBoostersCount() {
    if (!windowShown) return;
    for (auto& [id, d] : startLevelWindowData->PassiveBoosters) {
        d.Count = MetaServices::Profile().Boosters().GetPassiveBoosterCount(id, GradeRankZero);
    }
    if (startLevelWindow) startLevelWindow->UpdateBoostersView();
}

void StartLevelController::StartLevel() {
    if (!windowShown) {
        log.Error("startLevelWindow == null");
        return;
    }
    // The close handler changes only the flag and the handle, so the selection can still be read
    // from the record further down.
    if (startLevelWindow) startLevelWindow->Close();
    // Cleared here as well as in the close handler, because without an interface no handler runs
    // and the next opening would be refused.
    windowShown = false;
    startLevelWindow = nullptr;
    // Either flag is enough to stay on the device. This path ends before the matchmaking window
    // and the booster request.
    if (startLevelData.IsTutorialLevel || startLevelData.Matchmaker.IsOffline) {
        StartOfflineMatch();
        return;
    }
    // Shown before the booster request goes out, so that the wait for the answer is already
    // covered by this window.
    if (UIManager* ui = Game::uiManager; ui && ui->GetWindow<MatchmakingWindow>()) {
        Profile::ProfileFacade& profile = MetaServices::Profile();
        MatchmakingWindow::Data data;
        data.ShowCancelButton = false;
        data.Player.Name = profile.SharedSettings().PlayerName();
        data.Player.Avatar = profile.Avatars().PreferredAvatar();
        data.IsCoop = IsCoop(startLevelData.Event.Activity.ActivityId, startLevelData.LevelId);
        // Captures nothing and looks the matchmaker up when called, so it does not depend on this
        // controller still existing.
        data.Cancel = [] {
            if (Game::matchmaker) Game::matchmaker->Cancel(true);
        };
        ui->ShowWindow<MatchmakingWindow>(std::move(data));
    }
    ITavoService* tavo = MetaServices::Tavo();
    if (tavo && IsSelectedBoostersChanged()) {
        // The answer may arrive after this controller is gone; the handle then tests false and no
        // match is started.
        Ref<StartLevelController> self(*this);
        // Matchmaking starts whatever the answer: the server then keeps its earlier choice.
        tavo->SelectPassiveBoosters(GetSelectedBoosters(), [self](int, const ::tavo::SelectPassiveBoostersResponse*) {
            if (self) self->StartMatchmaking();
        });
        return;
    }
    StartMatchmaking();
}

void StartLevelController::StartMatchmaking() {
    // Checked here and not at Play, since this may run later, from the server's answer.
    if (!Game::matchmaker) {
        log.Warn("no matchmaker to start the match");
        return;
    }
    Game::matchmaker->StartNew(startLevelData.Event.Activity.ActivityId, startLevelData.LevelId,
                               startLevelData.Matchmaker);
}

// Although const, it is no plain getter: each call asks the offline match to draw a level seed, so
// build the record once per start.
OfflineLevelData StartLevelController::BuildOfflineLevelData() const {
    const std::uint32_t activityId = startLevelData.Event.Activity.ActivityId;
    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();
    const auto* tutorials = MetaServices::Config<Configs::TutorialConfigEntity>();
    OfflineLevelData data;
    data.levelId = startLevelData.LevelId;
    data.activityId = activityId;
    data.randomSeed = Game::GetOfflineMatch().DrawLevelSeed();
    // An activity that is not consequent gets level number 0, and so does any activity when the
    // events configuration is absent.
    data.levelNumber = events && events->IsConsequentActivity(activityId)
                           ? MetaServices::Profile().Events().GetCurrentLevelNumber(activityId)
                           : 0;
    // Looked up for every offline level, not just for those started with IsTutorialLevel.
    data.tutorialLevelConfig = tutorials ? tutorials->GetTutorialConfigForLevel(activityId, data.levelId) : nullptr;
    data.arenaElementsState.IsEmojiEnabled = false;
    data.arenaElementsState.IsBoosterInfinite = Game::tutorial && Game::tutorial->IsBoosterInfinite(data.levelId);
    return data;
}

void StartLevelController::StartOfflineMatch() {
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, BuildOfflineLevelData());
}

// Refills a member and returns a reference to it. The next call, also the one inside
// IsSelectedBoostersChanged, overwrites what an earlier caller still holds, so copy the list to
// keep it.
const std::vector<std::pair<std::uint32_t, std::uint32_t>>& StartLevelController::GetSelectedBoosters() {
    selectedBoostersCache.clear();
    for (const auto& [id, d] : startLevelWindowData->PassiveBoosters) {
        if (d.IsSelected) selectedBoostersCache.emplace_back(d.BoosterId, GradeRankZero);
    }
    return selectedBoostersCache;
}

// Compares the two selections as sets, whatever their order. Chosen 3 and 5 against held 5 and 3
// gives false; against held 5 and 7 the sizes match, but 3 is not found and the result is true.
bool StartLevelController::IsSelectedBoostersChanged() {
    const auto& selection = GetSelectedBoosters();
    const auto& boosters = MetaServices::Profile().Boosters();
    const auto& held = boosters.GetValue();
    // No booster data in the profile counts as an empty selection, so choosing nothing is then no
    // change.
    const int heldCount = held ? held->passive().selection_size() : 0;
    // Catches a booster that is held but no longer chosen, which the loop below cannot see: chosen
    // 3 against held 3 and 5.
    if (int(selection.size()) != heldCount) return true;
    for (const auto& [id, rank] : selection) {
        if (!boosters.IsBoosterSelected(id, rank)) return true;
    }
    return false;
}

void StartLevelController::OpenBoosterBuyWindow(std::uint32_t boosterId) {
    if (boosterBuyController) boosterBuyController->OpenBoosterBuyWindow(boosterId);
}

// Requires Init: the lobby pointer is null before it, and unlike the kitchen and the booster
// purchase it is not optional.
void StartLevelController::OpenKitchenUpgradeWindow() { lobbyController->OpenKitchenUpgradeWindow(); }

bool StartLevelController::IsFirstUpgradeAvailable() {
    return kitchenController && kitchenController->IsFirstUpgradeAvailable();
}

}  // namespace Zestory
