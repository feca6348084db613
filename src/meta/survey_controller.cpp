/*
 * Counts finished levels in the local profile, picks a survey whose conditions are met and leads
 * the player through a request window to its page. A finished level can turn the button
 * attractive, while focus on the lobby only queues the request. Showing a queued request marks its
 * survey as requested, and from then on GetSurveyData passes over it. GoSurvey ends the path by
 * setting the passed state, which UpdateSurveyState does not overwrite. No survey is cached: each
 * step chooses again from the profile and the settings.
 */
#include "meta/survey_controller.h"
#include "core/game.h"
#include "tutorial/tutorial_level_hooks.h"

#include <cctype>
#include "configs/progression_configs.h"
#include "engine/platform/url_opener.h"
#include "meta/meta_services.h"
#include "pdata/invites/invites.pb.h"
#include "profile/profile_facade.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/widgets/system_popups.h"

namespace Zestory {

namespace {

// The lobby tutorial's Play step.
constexpr std::uint32_t LobbyPlayStepId = 1299;

// Works byte by byte and keeps only letters, digits and the four marks tested below, so a
// character of several UTF-8 bytes becomes several escapes: é turns into %C3%A9.
std::string PercentEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned on purpose: isalnum must not be given a negative value, and the shift below has to
    // yield an index from 0 to 15.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            // High half first, then the low half: '&' is 0x26, which gives 2 and 6, written as
            // %26.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Without a tutorial object the step counts as not completed, which holds every survey back.
bool IsLobbyPlayCompleted() {
    return Game::tutorial && Game::tutorial->IsStepCompleted(Tutorial::TutorialIDType(LobbyPlayStepId));
}

}  // namespace

SurveyController::SurveyController() {
    openLink = [](const std::string& url) { return UrlOpener().Open(url); };
}

// Null while the settings are not loaded. The result is borrowed from the configuration and is not
// kept by the callers.
const SvConfigGame::ConfigGameSettings* SurveyController::GameSettings() const {
    const auto* entity = MetaServices::Config<Configs::GameSettingConfigEntity>();
    return entity && entity->Config() ? entity->Config().get() : nullptr;
}

// The profile stores the plain number, so the values of SurveyState must keep their meaning for
// existing players.
SurveyController::SurveyState SurveyController::ButtonState() const {
    return SurveyState(MetaServices::Profile().Local().SurveyButtonState());
}

void SurveyController::ProcessLevelFinish() {
    auto& local = MetaServices::Profile().Local();
    // Counted before the state is updated, so the level just finished already matters: a survey
    // that asks for 5 games can appear after the fifth.
    local.AddCounter(Profile::CounterType::EventPlayedLevels, CounterId, 1, true);
    UpdateSurveyState();
}

std::optional<SvConfigGame::SurveyData> SurveyController::GetSurveyData() const {
    const auto* settings = GameSettings();
    if (!settings) return std::nullopt;
    const auto& local = MetaServices::Profile().Local();
    std::int32_t played = 0;
    local.TryGetCounterValue(Profile::CounterType::EventPlayedLevels, CounterId, played);
    for (const auto& survey : settings->surveydata()) {
        // A negative count is raised to 0 before the conversion, since -1 as unsigned would be
        // 4294967295 and pass every threshold. With 3 levels played, a survey asking for 3 passes
        // and one asking for 4 is skipped.
        if (survey.gamescount() > std::uint32_t(std::max(played, 0))) continue;
        if (local.IsSingletimeHappened(Profile::SingleTimeType::SurveyRequestRequested, survey.id(), 0)) continue;
        if (!IsLobbyPlayCompleted()) continue;
        // Returned as a copy, so a queued request can hold it independently of the settings.
        return survey;
    }
    return std::nullopt;
}

// Moves the state only towards attractive: it neither hides the button again nor leaves the passed
// state. The event is raised even when nothing changed, so listeners must accept repeats.
void SurveyController::UpdateSurveyState() {
    if (ButtonState() != SurveyState::Passed && GetSurveyData()) {
        MetaServices::Profile().Local().SetSurveyButtonState(std::int32_t(SurveyState::Attractive));
    }
    OnSurveyStateChanged.Raise();
}

void SurveyController::SetSurveyState(SurveyState state) {
    if (state != ButtonState()) MetaServices::Profile().Local().SetSurveyButtonState(std::int32_t(state));
    OnSurveyStateChanged.Raise();
}

void SurveyController::TryShowSurveyRequest() {
    if (isLocked) return;
    if (!GameSettings()) {
        log.Error("cannot get gameSettings");
        return;
    }
    const auto survey = GetSurveyData();
    if (!survey || !Game::uiManager) return;
    Ref<SurveyController> self(*this);
    Game::uiManager->AddAutoOpeningWindowCandidate<SurveyRequestWindow>(
        [self] {
            // Lobby focus and the lock are tested here again, because both can change between
            // queueing the request and opening it.
            const LobbyWindow* lobby = Game::uiManager ? Game::uiManager->GetWindow<LobbyWindow>() : nullptr;
            return self && !self->isLocked && lobby && lobby->IsFocused();
        },
        Callback<>(*this,
                   [this, survey = *survey] {
                       // Recorded when the request opens and not when it is queued, so a request
                       // that never got its turn can be offered again.
                       MetaServices::Profile().Local().AddSingletime(Profile::SingleTimeType::SurveyRequestRequested,
                                                                     survey.id(), 0, true);
                       ShowRequest(survey);
                   }),
        false);
}

void SurveyController::ShowSurveyWindow() {
    if (!Game::uiManager) return;
    if (IsPassed()) {
        Game::uiManager->ShowWindow<SurveyPassedWindow>();
        return;
    }
    // A survey may have left the settings since the button turned attractive: then nothing opens.
    if (const auto survey = GetSurveyData()) ShowRequest(*survey);
}

void SurveyController::ShowRequest(const SvConfigGame::SurveyData& survey) {
    if (!Game::uiManager) return;
    const std::string& url = survey.url();
    // The button's callback captures its own copy of the link, so it does not rely on the survey
    // record outliving this call.
    Game::uiManager->ShowWindow<SurveyRequestWindow>(SurveyWindowData{
        .LocalizedTitle = MetaServices::Text(survey.headerlockey()),
        .LocalizedDescription = MetaServices::Text(survey.descriptionlockey()),
        .OnClickAction = Callback<>(*this, [this, url] { GoSurvey(url); }),
    });
}

// Appends its own question mark, so the configured link must not carry a query already. Code "A
// 1", level 12 and country "FR" add ?user_code=A%201&current_lvl=12&country=FR.
std::optional<std::string> SurveyController::BuildSurveyUrl(std::string_view surveyUrl, std::string_view inviteCode,
                                                            std::uint32_t currentLevel, std::string_view country) {
    if (!UrlOpener::IsOpenable(surveyUrl)) return std::nullopt;
    return std::string(surveyUrl) + "?user_code=" + PercentEncode(inviteCode) +
           "&current_lvl=" + PercentEncode(std::to_string(currentLevel)) + "&country=" + PercentEncode(country);
}

void SurveyController::GoSurvey(const std::string& surveyUrl) {
    const ::pdata::Invites* invites = MetaServices::Invites();
    // This check and the next return before the state changes, so the button keeps its state and
    // the player can try again.
    if (!invites) {
        log.Error("Game.Vexo.FriendsManager.Invites == null so we can't get invite code (aka short user id)");
        return;
    }
    if (!GameSettings()) {
        log.Error("cannot get gameSettings");
        return;
    }
    auto& profile = MetaServices::Profile();
    const std::uint32_t level = profile.Events().GetLastPlayedLevel(profile.Local().CurrentActivityId());
    const auto url = BuildSurveyUrl(surveyUrl, invites->invitecode(), level, profile.SharedSettings().CountryCode());
    // Set before the link is examined, so the passed state applies to a refused link too.
    SetSurveyState(SurveyState::Passed);
    if (!url) {
        log.WithField("url", surveyUrl).Warn("survey link refused: only http and https are opened");
        return;
    }
    openLink(*url);
}

}  // namespace Zestory
