/*
 * Takes one level's result from the arena to the finish or restart window. ProcessFinishData is
 * the entry: an offline loss goes straight to the restart window, and other results wait behind a
 * spinner until the profile is updated, unless it already is or the result was shown before. The
 * windows then read the result back through the getters, which work from finishGameData and cope
 * with its absence. Closing the finish window calls Release, which drops the data and the profile
 * listener, so Init is needed again before the next level.
 */
#include "meta/finish_game/finish_game_controller.h"
#include "core/game.h"
#include "tutorial/tutorial_level_hooks.h"

#include "arena/arena_controller.h"
#include "arena/finish/finish_game_data.h"
#include "arena/finish/finish_game_window.h"
#include "arena/finish/restart_level_window.h"
#include "arena/hud/emoji_panel.h"
#include "arena/offline/offline_match.h"
#include "base/loop.h"
#include "configs/event_configs.h"
#include "configs/progression_configs.h"
#include "meta/cap/cap_actions.h"
#include "meta/meta_services.h"
#include "meta/metagame.h"
#include "net/services/tavo_service.h"
#include "profile/profile_facade.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

// Its profile listener goes with it; the wait, and the spinner the wait holds up, must end too.
FinishGameController::~FinishGameController() { StopWaiting(); }

// The spinner is hidden only while the routine runs, because a routine that reached its end has
// hidden it itself. Calling it with nothing running does no harm.
void FinishGameController::StopWaiting() {
    if (profileUpdateWaitingRoutine.IsRunning()) {
        profileUpdateWaitingRoutine.Stop();
        if (Game::meta) Game::meta->HideLoadingSpinner();
    }
    profileUpdateWaitingRoutine = RoutineHandle();
}

void FinishGameController::Init(ICapActions& cap) {
    capController = &cap;
    if (UIManager* ui = Game::uiManager) {
        if (auto* finish = ui->GetWindow<FinishGameWindow>()) finish->Init(*this);
        if (auto* restart = ui->GetWindow<RestartLevelWindow>()) restart->Init(*this);
    }
    // Cleared when the flow is set up, so that a profile update from before does not pass for the
    // one that follows this level.
    profileUpdated = false;
    hintAfterLoseSettings.reset();
    if (const auto* settings = MetaServices::Config<Configs::GameSettingConfigEntity>()) {
        if (settings->Config() && settings->Config()->has_hintafterlose()) {
            hintAfterLoseSettings = settings->Config()->hintafterlose();
        }
    }
    auto& profile = MetaServices::Profile();
    // Removing first keeps a single registration when Init is called again without a Release.
    profile.ProfileDataUpdateEvent.Remove(*this, &FinishGameController::OnProfileUpdated);
    profile.ProfileDataUpdateEvent.Add(*this, &FinishGameController::OnProfileUpdated);
}

void FinishGameController::Release() {
    finishGameData.reset();
    profileUpdated = false;
    MetaServices::Profile().ProfileDataUpdateEvent.Remove(*this, &FinishGameController::OnProfileUpdated);
    StopWaiting();
}

void FinishGameController::ProcessFinishData(std::shared_ptr<const FinishGameData> data) {
    finishGameData = std::move(data);
    if (!finishGameData) return;
    const LevelResult& result = finishGameData->levelResult;
    // Decided before any window opens, so that IsNeedToShowHintAfterLose has its answer by then.
    CheckIfHintRequired();
    // Time has passed during the level, and a new cap phase may have begun.
    if (capController) capController->ReInit();
    if (result.MyState == LevelResultState::Unknown) log.Error("It's bug. Check!");
    if (Game::Mode() == GameMode::Offline && result.MyState == LevelResultState::Lose) {
        ShowRestartLevelWindow();
        return;
    }
    if (profileUpdated || result.IsResultAlreadyShowed) {
        ShowFinishGameWindow(result.IsResultAlreadyShowed);
        return;
    }
    // A second result may arrive while the first still waits; ending that wait keeps two routines
    // from each opening the window.
    StopWaiting();
    if (Game::routines) profileUpdateWaitingRoutine = Game::routines->Start(*this, WaitForProfile());
}

Routine FinishGameController::WaitForProfile() {
    if (Game::meta) Game::meta->ShowLoadingSpinner(true, nullptr);
    // Asks for the profile right away instead of relying on an update to arrive unprompted. The
    // request is repeated below at intervals of ProfileRequestRepeatSeconds for as long as none
    // comes.
    if (ITavoService* tavo = MetaServices::Tavo()) tavo->GetProfiles();
    double lastRequest = Game::routines->Time().realTime;
    while (!profileUpdated) {
        co_await NextFrame();
        const double now = Game::routines->Time().realTime;
        // The flag is tested again because it may have been set during the frame just waited for.
        if (!profileUpdated && now - lastRequest >= ProfileRequestRepeatSeconds) {
            // An answer that failed or never came must not leave the player behind the spinner.
            if (ITavoService* tavo = MetaServices::Tavo()) tavo->GetProfiles();
            lastRequest = now;
        }
    }
    // Hidden here and not by StopWaiting, since the wait ends by itself on this path.
    if (Game::meta) Game::meta->HideLoadingSpinner();
    ShowFinishGameWindow(false);
}

void FinishGameController::ShowFinishGameWindow(bool isResultAlreadyShowed) {
    // A result shown once before has already had its analytics sent; sending them again would
    // count the level twice.
    if (!isResultAlreadyShowed) {
        if (finishGameData) finishGameData->levelResult.SendFinishAnalytic(Game::Analytics());
    }
    if (Game::uiManager) Game::uiManager->CloseAllWindows();
    shownWindow = ShownWindow::Finish;
    if (Game::uiManager) Game::uiManager->ShowWindow<FinishGameWindow>(finishGameData);
    if (EmojiPanel* emoji = Game::uiManager ? Game::uiManager->GetPanel<EmojiPanel>() : nullptr) {
        emoji->IsPanelVisible = finishGameData && finishGameData->arenaElementsState.IsEmojiEnabled;
        emoji->Show(true);
        emoji->Object().SetAsLastSibling();
        emoji->SetState(EmojiPanel::State::FinishGame);
    }
}

void FinishGameController::ShowRestartLevelWindow() {
    shownWindow = ShownWindow::Restart;
    UIManager* ui = Game::uiManager;
    auto* restart = ui ? ui->GetWindow<RestartLevelWindow>() : nullptr;
    if (!restart) return;
    // finishGameData is used unchecked: ProcessFinishData, which calls this, has already returned
    // if it is null.
    restart->UpdateReturnButton(finishGameData->arenaElementsState.IsExitEnabled);
    ui->ShowWindow<RestartLevelWindow>();
}

void FinishGameController::OnCloseFinishGameWindow() {
    if (EmojiPanel* emoji = Game::uiManager ? Game::uiManager->GetPanel<EmojiPanel>() : nullptr)
        emoji->IsPanelVisible = false;
    shownWindow = ShownWindow::None;
    // From here the getters answer with their empty values, as the result is dropped.
    Release();
}

// Counts the losses and picks those that show the hint. With showsmaxcount 2 and losesbetweenshows
// 2, the first loss only creates the counter, the third and sixth show the hint, and from the
// seventh on the limit of 2 + 2 * 2 = 6 is passed.
void FinishGameController::CheckIfHintRequired() {
    isNeedToShowHintAfterLose = false;
    const LevelResult& result = finishGameData->levelResult;
    if (result.MyState != LevelResultState::Lose || result.IsResultAlreadyShowed || !hintAfterLoseSettings) return;
    const auto& settings = *hintAfterLoseSettings;
    auto& profile = MetaServices::Profile();
    // Returns before the counter is touched, so losses above this level are not counted.
    if (profile.Level().GetValue() > settings.showsmaxlevel()) return;
    Profile::LocalProfile& local = profile.Local();
    std::int32_t counter = 0;
    if (!local.TryGetCounterValue(Profile::CounterType::TriesToShowHintAfterLose, 0, counter)) {
        local.AddCounter(Profile::CounterType::TriesToShowHintAfterLose, 0, 1, true);  // the first loss never shows it
        return;
    }
    // The stored counter holds the earlier losses; adding one gives the number of this loss.
    const std::uint32_t tries = std::uint32_t(counter) + 1;
    local.AddCounter(Profile::CounterType::TriesToShowHintAfterLose, 0, 1, true);
    const std::uint32_t maxCount = settings.showsmaxcount();
    const std::uint32_t between = settings.losesbetweenshows();
    if (tries > maxCount + between * maxCount) return;
    // Every (between + 1)-th loss shows the hint. With between 0 the divisor is 1, so each loss
    // from the second up to the limit does.
    if (tries % (between + 1) == 0) isNeedToShowHintAfterLose = true;
}

LevelVisualData FinishGameController::GetLevelVisualData() {
    LevelVisualData visual;
    if (!finishGameData) return visual;
    const LevelResult& result = finishGameData->levelResult;
    const auto* events = MetaServices::Config<Configs::EventsConfigEntity>();
    if (!events) return visual;
    // For other activities LevelNumber keeps its 0, which marks levels played in any order.
    if (events->IsConsequentActivity(result.ActivityId)) {
        visual.LevelNumber =
            std::int32_t(MetaServices::Profile().Events().GetLevelNumber(result.ActivityId, result.LevelId));
    }
    if (auto activity = events->GetActivity(result.ActivityId); activity && activity->has_visual()) {
        visual.NameLocKey = activity->visual().name();
        visual.SubNameLocKey = activity->visual().subname();
    }
    return visual;
}

std::uint32_t FinishGameController::GetExtraRewardPercentage() {
    const auto* seasons = MetaServices::Config<Configs::SeasonsConfigEntity>();
    return seasons && seasons->Config() ? seasons->Config()->extrarewardpercentage() : 0;
}

std::pair<bool, bool> FinishGameController::GetWinState() {
    if (!finishGameData) return {false, false};
    const LevelResult& result = finishGameData->levelResult;
    return {result.MyState == LevelResultState::Win, result.PartnerState == LevelResultState::Win};
}

bool FinishGameController::IsNeedShowSeasonBonus() {
    // The bonus needs both the unlocked pass and an amount other than 0 in this result.
    return Game::meta && finishGameData && Game::meta->SeasonModel().StarPassUnlocked() &&
           finishGameData->levelResult.SeasonPassMoney() != 0;
}

void FinishGameController::ShowAnimatedEmoji(std::uint32_t characterId, std::int32_t emojiId) {
    UIManager* ui = Game::uiManager;
    EmojiPanel* emoji = ui ? ui->GetPanel<EmojiPanel>() : nullptr;
    auto* window = ui ? ui->GetWindow<FinishGameWindow>() : nullptr;
    if (!emoji || !window || !finishGameData) return;
    // The character id decides the side: the player's own emoji appears at the first anchor, any
    // other at the partner's. A missing anchor shows nothing.
    const bool own = characterId == finishGameData->levelResult.PlayerCharacterId;
    const auto [playerAnchor, partnerAnchor] = window->GetEmojiAnchors();
    RectTransform* anchor = own ? playerAnchor : partnerAnchor;
    if (anchor) emoji->ShowAnimatingEmoji(characterId, emojiId, *anchor, !own);
}

void FinishGameController::Exit() {
    Game::Arena().FinishGame();
    if (Game::tutorial) Game::tutorial->InvokeTrigger(Tutorial::TutorialTriggerType::PressFinishLevel, {});
    // A level may have changed what the shop offers: fetch the offers again at the next look.
    if (Game::meta) Game::meta->GetOffersController().MarkForActualizeOffers();
}

void FinishGameController::RestartLevel() {
    // Does nothing in other modes, since only the offline match can replay its last level here.
    if (Game::Mode() == GameMode::Offline) Game::GetOfflineMatch().RestartLast();
}

void FinishGameController::OnCapClick() {
    auto* window = Game::uiManager ? Game::uiManager->GetWindow<FinishGameWindow>() : nullptr;
    // Passes a function instead of finished text, so that the tooltip can ask for the countdown
    // anew.
    if (window) window->ShowCapTooltip([this] { return GetEventCapTooltipText(); });
}

std::string FinishGameController::GetEventCapTooltipText() {
    // When the phase has just ended, this call also recomputes the cap data and raises
    // OnCapUpdate. Without a cap controller the countdown is built from 0.
    const std::int64_t left = capController ? capController->GetTimeLeft() : 0;
    return MetaServices::Text(EventCapTooltipKey, {MetaServices::Countdown(left)});
}

}  // namespace Zestory
