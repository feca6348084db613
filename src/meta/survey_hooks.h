#pragma once
// What the level, the room, the tutorial and the lobby window tell the application's survey
// controller (meta/survey_controller.h), which lives as long as the application and is
// reached as Game::survey.

namespace Zestory {

class ISurveyHooks {
public:
    virtual ~ISurveyHooks() = default;
    // Once for every finished level: offline, online, or completed from the developers' picker.
    virtual void ProcessLevelFinish() = 0;
    // The lobby window gained the focus.
    virtual void TryShowSurveyRequest() = 0;
    // While locked no survey request is offered (a tutorial step runs).
    virtual void LockSurvey(bool locked) = 0;
};

}  // namespace Zestory
