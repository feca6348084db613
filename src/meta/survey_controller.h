#pragma once
// Offers the player a survey of the game settings once enough levels were played, and sends the
// player to its web page with the player's code, last level and country. It lives as long as the
// application; its state ("not visible", "attractive", "passed") is kept in the local profile.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/event.h"
#include "base/lifetime.h"
#include "base/log.h"
#include "config/game_config/config_game_settings.pb.h"
#include "meta/survey_hooks.h"
#include "schema/config_namespaces.h"

namespace Zestory {

class SurveyController : public Trackable, public ISurveyHooks {
public:
    enum class SurveyState { NotVisible = 0, Attractive = 1, Passed = 2 };
    static constexpr std::int32_t CounterId = 1;

    Event<> OnSurveyStateChanged;
    // The system's browser; tests replace it. Only http and https links reach it.
    std::function<bool(const std::string&)> openLink;

    SurveyController();

    void Initialize() { UpdateSurveyState(); }
    // Once for every finished level.
    void ProcessLevelFinish() override;
    // The lobby window gained the focus.
    void TryShowSurveyRequest() override;
    // The passed window, or the request for the survey available now (none: nothing is shown).
    void ShowSurveyWindow();
    void LockSurvey(bool locked) override { isLocked = locked; }
    bool IsLocked() const { return isLocked; }

    SurveyState ButtonState() const;
    bool IsPassed() const { return ButtonState() == SurveyState::Passed; }
    bool IsButtonAttractive() const { return ButtonState() == SurveyState::Attractive; }
    bool IsButtonVisible() const { return ButtonState() != SurveyState::NotVisible; }

    // The first survey, in configuration order, that enough played levels unlock, that was not
    // requested before, once the lobby tutorial is done; none otherwise.
    std::optional<SvConfigGame::SurveyData> GetSurveyData() const;
    // The survey's address with the three values percent-encoded; none unless it is an absolute
    // http or https address.
    static std::optional<std::string> BuildSurveyUrl(std::string_view surveyUrl, std::string_view inviteCode,
                                                     std::uint32_t currentLevel, std::string_view country);
    void GoSurvey(const std::string& surveyUrl);

private:
    void UpdateSurveyState();
    void SetSurveyState(SurveyState state);
    const SvConfigGame::ConfigGameSettings* GameSettings() const;
    void ShowRequest(const SvConfigGame::SurveyData& survey);

    Logger log{"SurveyController"};
    bool isLocked = false;
};

}  // namespace Zestory
