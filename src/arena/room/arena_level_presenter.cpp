#include "arena/room/arena_level_presenter.h"

#include "arena/start/start_windows.h"
#include "base/loop.h"
#include "core/game.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

ArenaLevelPresenter::ArenaLevelPresenter(Loop& loop)
    : loop(loop), fallback(loop), waits(std::make_unique<Trackable>()) {}

ArenaLevelPresenter::~ArenaLevelPresenter() = default;

void ArenaLevelPresenter::CancelWaits() { waits = std::make_unique<Trackable>(); }

Callback<> ArenaLevelPresenter::Guarded(Callback<> fn) {
    return Callback<>(*waits, [fn = std::move(fn)] { fn(); });
}

// PENDING(view): the device, product and ware presenter of the kitchen views.
IKitchenPresenter& ArenaLevelPresenter::Kitchen() { return fallback.Kitchen(); }
// PENDING(view): the chef and customer presenter of the character views.
IActorsPresenter& ArenaLevelPresenter::Actors() { return fallback.Actors(); }

// PENDING(view): the level view's extra-device placeholders and their unpacking.
void ArenaLevelPresenter::CreateExtraDevicePlaceholder(Coord cell) { fallback.CreateExtraDevicePlaceholder(cell); }
void ArenaLevelPresenter::PlayExtraDevicesUnpack() { fallback.PlayExtraDevicesUnpack(); }
void ArenaLevelPresenter::UnpackExtraDevicesImmediately() { fallback.UnpackExtraDevicesImmediately(); }
// PENDING(view): the mentor chef's view faces the players.
void ArenaLevelPresenter::PlaceChiefView() { fallback.PlaceChiefView(); }

// PENDING(view): GameCameraManager's main camera: SetStateForce / SetState to Game (2) and PreStartGame (8).
void ArenaLevelPresenter::ForceCameraToGame(std::int32_t kitchenForm) { fallback.ForceCameraToGame(kitchenForm); }
void ArenaLevelPresenter::MoveCameraToGame(std::int32_t kitchenForm) { fallback.MoveCameraToGame(kitchenForm); }
void ArenaLevelPresenter::ForceCameraToPreStart(std::int32_t kitchenForm, std::uint32_t playerCharacterId) {
    fallback.ForceCameraToPreStart(kitchenForm, playerCharacterId);
}

namespace {
template <class W>
W* Window() {
    return Game::uiManager ? Game::uiManager->GetWindow<W>() : nullptr;
}
}  // namespace

std::int64_t ArenaLevelPresenter::StartCountdownDurationMs() const {
    if (auto* countdown = Window<LevelStartCountdownWindow>()) return countdown->GetMaxAnimationDurationInMs();
    return fallback.StartCountdownDurationMs();
}

void ArenaLevelPresenter::ShowGoalWindow(const GoalWindowData& data, Callback<> closed) {
    if (!Window<LevelStartGoalWindow>()) {
        fallback.ShowGoalWindow(data, Guarded(std::move(closed)));
        return;
    }
    LevelStartGoalData goal;
    goal.FinishAction = Guarded(std::move(closed));
    goal.ShowDuration = data.showDurationMs;
    goal.LevelGoal = data.levelGoal;
    goal.TimeMs = data.timeMs;
    goal.GoalType = SvConfigCommon::GoalType(data.goalType);
    Game::uiManager->ShowWindow<LevelStartGoalWindow>(std::move(goal));
}

void ArenaLevelPresenter::ShowStartCountdown(Callback<> beforeFinish, Callback<> finished) {
    if (!Window<LevelStartCountdownWindow>()) {
        fallback.ShowStartCountdown(Guarded(std::move(beforeFinish)), Guarded(std::move(finished)));
        return;
    }
    LevelStartCountdownData countdown;
    countdown.CountdownFinishAction = Guarded(std::move(finished));
    countdown.BeforeCountdownFinishAction = Guarded(std::move(beforeFinish));
    Game::uiManager->ShowWindow<LevelStartCountdownWindow>(std::move(countdown));
}

void ArenaLevelPresenter::AddCharacterName(std::uint32_t characterId, bool showArrow) {
    hud.AddCharacterName(characterId, showArrow);
}
void ArenaLevelPresenter::ShowHud() { hud.ShowHud(); }
void ArenaLevelPresenter::UpdateWallets(const LevelStats& stats) { hud.UpdateWallets(stats); }
void ArenaLevelPresenter::UpdateBoosters(std::uint32_t characterId, std::int64_t time) {
    hud.UpdateBoosters(characterId, time);
}
void ArenaLevelPresenter::CollectCoins(std::uint32_t characterId, std::int32_t moneyWareUid, std::uint32_t total) {
    hud.CollectCoins(characterId, moneyWareUid, total);
}
void ArenaLevelPresenter::ShowFinishMessage(const FinishMessageData& data) { hud.ShowFinishMessage(data); }

// PENDING(view): hud.SetViews(kitchen views, actors views, pools) once this presenter holds the level's views.
void ArenaLevelPresenter::ShowDeviceSelection(std::int32_t deviceUid, bool selected) {
    hud.ShowDeviceSelection(deviceUid, selected);
}
void ArenaLevelPresenter::ShowDeviceInteraction(std::int32_t deviceUid, bool isCharacterNearDevice) {
    hud.ShowDeviceInteraction(deviceUid, isCharacterNearDevice);
}
// PENDING(view): the cook's view puts its knife back and plays its win or lose animation.
void ArenaLevelPresenter::PlayCharacterFinish(std::uint32_t characterId, bool won, Callback<> done) {
    fallback.PlayCharacterFinish(characterId, won, Guarded(std::move(done)));
}

// PENDING(profile): Game::Profile().Session().ArenaData.Result = result.
void ArenaLevelPresenter::KeepResult(const LevelResult& result) { fallback.KeepResult(result); }

// PENDING(view): the teleport rig over the kitchen and its arms and switch.
bool ArenaLevelPresenter::CreateTeleportRig() { return fallback.CreateTeleportRig(); }
void ArenaLevelPresenter::ReleaseTeleportRig() { fallback.ReleaseTeleportRig(); }
void ArenaLevelPresenter::ShowTeleportArms(float seconds) { fallback.ShowTeleportArms(seconds); }
void ArenaLevelPresenter::RunTeleportSwitch(std::span<const TeleportMove> moves, float seconds) {
    fallback.RunTeleportSwitch(moves, seconds);
}
// PENDING(view): the teleport popup of ui/widgets, opened and closed through the window manager.
void ArenaLevelPresenter::ShowTeleportPopup(std::int64_t prepareEnd) { fallback.ShowTeleportPopup(prepareEnd); }
void ArenaLevelPresenter::StartTeleportPopup() { fallback.StartTeleportPopup(); }
void ArenaLevelPresenter::CloseTeleportPopup() { fallback.CloseTeleportPopup(); }
// PENDING(view): the cook's view stands on the cell at once.
void ArenaLevelPresenter::PlaceCharacterView(std::uint32_t characterId, Coord cell) {
    fallback.PlaceCharacterView(characterId, cell);
}

void ArenaLevelPresenter::ReportSpentCurrency(const CurrencyReport& report) {
    Game::Analytics().SpendVirtualCurrency(report);
}

// PENDING(tutorial): TutorialManager's level hooks (pre-start, started, releasing) and its verdict.
void ArenaLevelPresenter::TutorialLevelPreStart(IGameLevel& level) { fallback.TutorialLevelPreStart(level); }
void ArenaLevelPresenter::TutorialLevelStarted(IGameLevel& level) { fallback.TutorialLevelStarted(level); }
void ArenaLevelPresenter::TutorialLevelReleasing(IGameLevel& level) { fallback.TutorialLevelReleasing(level); }
void ArenaLevelPresenter::TutorialLevelFinished(bool won, Callback<> done) {
    fallback.TutorialLevelFinished(won, Guarded(std::move(done)));
}
// PENDING(tutorial): the tutorial counts the offline level; PENDING(meta): the survey controller counts it.
void ArenaLevelPresenter::OfflineLevelEnded() { fallback.OfflineLevelEnded(); }

double ArenaLevelPresenter::SecondsSinceLoadingStart() const {
    return secondsSinceLoadingStart ? secondsSinceLoadingStart() : 0;
}

}  // namespace Zestory
