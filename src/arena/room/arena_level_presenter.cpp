/*
 * Routes what a level asks for to its views, the HUD, the game's windows, the tutorial and
 * analytics; where a receiver is absent, the call goes to the null presenter or does nothing. The
 * kitchen and actors interfaces handed to the level are forwarders, whose targets AttachViews sets
 * and DetachViews clears, so a reference taken earlier stays usable. Completions for windows,
 * finish animations and the tutorial's verdict pass through Guarded, which ties them to one
 * replaceable token, and CancelWaits drops them together by swapping it. Camera, teleport rig and
 * unpacking calls have an effect only between AttachViews and DetachViews.
 */
#include "arena/room/arena_level_presenter.h"
#include "tutorial/tutorial_level_hooks.h"

#include "arena/start/start_windows.h"
#include "base/loop.h"
#include "core/game.h"
#include "level/result/level_result.h"
#include "meta/survey_hooks.h"
#include "profile/profile_facade.h"
#include "profile/session_profile.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/teleport_popup.h"
#include "view/base/actors_view_presenter.h"
#include "view/base/kitchen_view_presenter.h"
#include "view/customers/queue_view.h"
#include "view/level/game_level_view.h"
#include "view/level/level_show_animators.h"
#include "view/level/level_view_presenter.h"

namespace Zestory {

// The forwarders and the HUD overlay are made by their member initialisers from `fallback`, `loop`
// and `hud`, so those three must stay declared ahead of them in the class.
ArenaLevelPresenter::ArenaLevelPresenter(Loop& loop)
    : loop(loop), fallback(loop), waits(std::make_unique<Trackable>()) {
    // The tutorial hears of each order, as it hears of the level's start and end.
    actorsForward.customerOrdered = [](const Customer& customer) {
        // The tutorial is looked up at the moment of the order, so one created after this
        // presenter is still told.
        if (Game::tutorial) Game::tutorial->OnCustomerMakeOrder(customer);
    };
}

// Detaching in the body runs while the HUD and the forwarders are still whole; left to the member
// destructors, the views would go without being released to the pools.
ArenaLevelPresenter::~ArenaLevelPresenter() { DetachViews(); }

// Earlier views are detached first, even when the new level view then turns out to lack a kitchen
// or a queue. In that case nothing is attached and the forwarders stay on the fallback. The HUD is
// given the address of `pools`, which therefore has to live until DetachViews.
void ArenaLevelPresenter::AttachViews(GameLevelViewV2& levelView, IViewPools& pools, const MixController& mix,
                                      std::int32_t kitchenForm) {
    DetachViews();
    KitchenView* kitchen = levelView.GetKitchenView();
    Customers::QueueView* queue = levelView.QueueView();
    if (!kitchen || !queue) {
        log.Error("the level view has no kitchen room or no customers' queue");
        return;
    }
    // The three presenters form a chain: the actors' one takes the kitchen's by reference, and the
    // level view's one takes the actors'. They have to be made in this order and destroyed in the
    // reverse one.
    kitchenViews = std::make_unique<KitchenViewPresenter>(pools, kitchen->GetTransform(), mix, fallback.Kitchen());
    kitchenViews->SetLevelView(levelView);
    actorsViews =
        std::make_unique<ActorsViewPresenter>(loop, pools, kitchen->GetTransform(), *kitchenViews, hudOverlay);
    actorsViews->SetQueue(queue);
    levelViews = std::make_unique<LevelViewPresenter>(*actorsViews);
    levelViews->Bind(levelView, kitchenForm, nullptr);
    // The forwarders switch over only after Bind, when the whole chain exists, so a level's call
    // cannot reach views that are half set up.
    kitchenForward.SetTarget(kitchenViews.get());
    actorsForward.SetTarget(actorsViews.get());
    hud.SetViews(kitchenViews.get(), actorsViews.get(), &pools);
    // The cast gives null both for a missing animator and for one of another type; the level view
    // then simply runs without this link.
    if (auto* show = dynamic_cast<Core::Views::BaseLevelViewAnimator*>(levelView.LevelViewAnimator()))
        show->SetViews(actorsViews.get(), kitchenViews.get());
}

// Has to follow AttachViews: the pointer is not remembered here, so views attached later would get
// no input.
void ArenaLevelPresenter::AttachInput(GameInput* input) {
    if (levelViews) levelViews->SetInput(input);
    if (kitchenViews) kitchenViews->SetInput(input);
}

// May run with nothing attached, as it does at the head of the first AttachViews.
void ArenaLevelPresenter::DetachViews() {
    // Outside pointers are cleared first, so that a call made while the views are being released
    // lands on the fallback and not on a presenter about to be deleted.
    kitchenForward.SetTarget(nullptr);
    actorsForward.SetTarget(nullptr);
    hud.SetViews(nullptr, nullptr, nullptr);
    if (levelViews) levelViews->Unbind();
    if (actorsViews) actorsViews->ReleaseAll();
    if (kitchenViews) kitchenViews->ReleaseAll();
    // Reverse of the order in AttachViews, because each of the first two holds a reference to the
    // next.
    levelViews.reset();
    actorsViews.reset();
    kitchenViews.reset();
}

// Callbacks bound to the old token stop with its destruction. A new one takes its place at once,
// since Guarded dereferences `waits` without a check.
void ArenaLevelPresenter::CancelWaits() { waits = std::make_unique<Trackable>(); }

// The outer callback is bound to the token and the lambda only calls `fn`, so `fn` is dropped with
// the token whatever object it is bound to itself. If the level is left while the goal window is
// open, closing that window later continues nothing.
Callback<> ArenaLevelPresenter::Guarded(Callback<> fn) {
    return Callback<>(*waits, [fn = std::move(fn)] { fn(); });
}

IKitchenPresenter& ArenaLevelPresenter::Kitchen() { return kitchenForward; }
IActorsPresenter& ArenaLevelPresenter::Actors() { return actorsForward; }

void ArenaLevelPresenter::CreateExtraDevicePlaceholder(Coord cell) {
    if (levelViews) levelViews->CreateExtraDevicePlaceholder(cell);
}
void ArenaLevelPresenter::PlayExtraDevicesUnpack() {
    if (levelViews) levelViews->PlayExtraDevicesUnpack();
}
void ArenaLevelPresenter::UnpackExtraDevicesImmediately() {
    if (levelViews) levelViews->UnpackExtraDevicesImmediately();
}
void ArenaLevelPresenter::PlaceChiefView() {
    if (levelViews) levelViews->PlaceChiefView();
}

void ArenaLevelPresenter::ForceCameraToGame(std::int32_t kitchenForm) {
    if (levelViews) levelViews->ForceCameraToGame(kitchenForm);
}
void ArenaLevelPresenter::MoveCameraToGame(std::int32_t kitchenForm) {
    if (levelViews) levelViews->MoveCameraToGame(kitchenForm);
}
void ArenaLevelPresenter::ForceCameraToPreStart(std::int32_t kitchenForm, std::uint32_t playerCharacterId) {
    if (levelViews) levelViews->ForceCameraToPreStart(kitchenForm, playerCharacterId);
}

namespace {
template <class W>
W* Window() {
    // Null both before the UI manager exists and when it has no such window; callers treat the two
    // alike.
    return Game::uiManager ? Game::uiManager->GetWindow<W>() : nullptr;
}
}  // namespace

// Chooses by the same window test as ShowStartCountdown, so the duration reported belongs to the
// countdown that will be shown.
std::int64_t ArenaLevelPresenter::StartCountdownDurationMs() const {
    if (auto* countdown = Window<LevelStartCountdownWindow>()) return countdown->GetMaxAnimationDurationInMs();
    return fallback.StartCountdownDurationMs();
}

// Without the window the fallback takes the callback, guarded like the window's own, so the level
// goes on in either case.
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
    // A plain cast: the level's goal values have to match those of this enum.
    goal.GoalType = SvConfigCommon::GoalType(data.goalType);
    Game::uiManager->ShowWindow<LevelStartGoalWindow>(std::move(goal));
}

// The two callbacks are guarded one by one: a level left between them gets the first and not the
// second.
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

void ArenaLevelPresenter::ShowDeviceSelection(std::int32_t deviceUid, bool selected) {
    hud.ShowDeviceSelection(deviceUid, selected);
}
void ArenaLevelPresenter::ShowDeviceInteraction(std::int32_t deviceUid, bool isCharacterNearDevice) {
    hud.ShowDeviceInteraction(deviceUid, isCharacterNearDevice);
}
// The callback is guarded on both paths, so a level left during the animation is not carried on by
// its end.
void ArenaLevelPresenter::PlayCharacterFinish(std::uint32_t characterId, bool won, Callback<> done) {
    if (actorsViews)
        actorsViews->PlayCharacterFinish(characterId, won, Guarded(std::move(done)));
    else
        fallback.PlayCharacterFinish(characterId, won, Guarded(std::move(done)));
}

// Stores a copy, so the caller's result may go away afterwards. Without an arena session there is
// nowhere to keep it and it is dropped.
void ArenaLevelPresenter::KeepResult(const LevelResult& result) {
    auto& arena = Game::Profile().Session().Arena;
    if (arena) arena->Result = std::make_shared<const LevelResult>(result);
}

// False without views, which tells the caller that there is no rig to use.
bool ArenaLevelPresenter::CreateTeleportRig() { return levelViews && levelViews->CreateTeleportRig(); }
void ArenaLevelPresenter::ReleaseTeleportRig() {
    if (levelViews) levelViews->ReleaseTeleportRig();
}
void ArenaLevelPresenter::ShowTeleportArms(float seconds) {
    if (levelViews) levelViews->ShowTeleportArms(seconds);
}
void ArenaLevelPresenter::RunTeleportSwitch(std::span<const TeleportMove> moves, float seconds) {
    if (levelViews) levelViews->RunTeleportSwitch(moves, seconds);
}
void ArenaLevelPresenter::ShowTeleportPopup(std::int64_t prepareEnd) {
    auto* popup = Window<TeleportPopup>();
    if (!popup) {
        fallback.ShowTeleportPopup(prepareEnd);
        return;
    }
    // The popup gets its end time and clock before it is shown, so it does not open without them.
    popup->DoPrepare(prepareEnd, levelTime);
    Game::uiManager->ShowWindow<TeleportPopup>();
}
void ArenaLevelPresenter::StartTeleportPopup() {
    if (auto* popup = Window<TeleportPopup>()) popup->DoStart();
}
// The top window, when it is the teleport's own popup: another window on top stays open.
void ArenaLevelPresenter::CloseTeleportPopup() {
    // A popup that was found implies a UI manager, so the second use needs no check of its own.
    auto* popup = Window<TeleportPopup>();
    if (popup && Game::uiManager->TopWindow() == popup) Game::uiManager->CloseTopWindow();
}
void ArenaLevelPresenter::PlaceCharacterView(std::uint32_t characterId, Coord cell) {
    if (levelViews) levelViews->PlaceCharacterView(characterId, cell);
}

void ArenaLevelPresenter::ReportSpentCurrency(const CurrencyReport& report) {
    Game::Analytics().SpendVirtualCurrency(report);
}

// The tutorial's level hooks; without a tutorial (no meta game yet) a level runs as the null
// presenter runs it.
void ArenaLevelPresenter::TutorialLevelPreStart(IGameLevel& level) {
    if (Game::tutorial) Game::tutorial->OnGameLevelPreStart(level);
}
void ArenaLevelPresenter::TutorialLevelStarted(IGameLevel& level) {
    if (Game::tutorial) Game::tutorial->OnGameLevelStarted(level);
}
void ArenaLevelPresenter::TutorialLevelReleasing(IGameLevel& level) {
    if (Game::tutorial) Game::tutorial->OnGameLevelReleasing(level);
}
void ArenaLevelPresenter::TutorialLevelFinished(bool won, Callback<> done) {
    if (!Game::tutorial) {
        fallback.TutorialLevelFinished(won, Guarded(std::move(done)));
        return;
    }
    // The verdict's actions may end inside the call; the level goes on a frame later either way.
    const auto trigger = won ? Tutorial::TutorialTriggerType::WinLevel : Tutorial::TutorialTriggerType::LoseLevel;
    // The guarded callback is what gets posted, so a CancelWaits between the trigger's answer and
    // the posted call still stops it.
    Game::tutorial->InvokeTrigger(trigger, [this, done = Guarded(std::move(done))] { loop.Post(done); });
}
void ArenaLevelPresenter::OfflineLevelEnded() {
    if (Game::survey) Game::survey->ProcessLevelFinish();
    if (Game::tutorial) Game::tutorial->OnGameLevelEnded();
}

// Zero until the room has set the function, which it does in its constructor.
double ArenaLevelPresenter::SecondsSinceLoadingStart() const {
    return secondsSinceLoadingStart ? secondsSinceLoadingStart() : 0;
}

}  // namespace Zestory
