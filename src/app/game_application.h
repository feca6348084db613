#pragma once
// The application object: made with the first scene, it fills the `Game` locator, runs the
// start-up chain up to the lobby (or a match still running on the server), drives the back-end
// client, the room and the meta game every frame, answers pause, resume and quit, and reloads the
// back-end client when the player's account changes.
//
// The chain, each step handing on to the next:
//   quality -> { interface templates (on the side) | server address } -> privacy -> back end
//   -> mix system -> scene (waits for the templates) -> meta game -> wipe compensation -> entry.

#include <memory>
#include <optional>
#include <string>

#include "base/log.h"
#include "base/routine.h"
#include "core/singleton.h"

namespace Zestory {

class AddressResolver;
class AvatarsController;
class IRewardVisuals;
class Matchmaker;
class ConfigManager;
class HttpClient;
class Metagame;
class Mailer;
class MailSender;
class SurveyController;
class SceneObject;
class UIManager;

namespace Core::Loading {
class IGameLoadingStep;
class SocialServiceLinkCollisionResolver;
}  // namespace Core::Loading

class GameApplication : public SceneSingleton<GameApplication> {
public:
    GameApplication();
    ~GameApplication() override;

    static bool IsFirstLaunch();
    static bool ResourcesLoaded();
    // True while a level of the room has started.
    static bool IsArenaStarted();
    // Flags a reload of the back-end client for the next frame; several make one.
    static void ReloadVexo();
    static Core::Loading::SocialServiceLinkCollisionResolver& SocialServiceForceLinkDelegate();
    static SurveyController* GetSurveyController();

    // "{protocol}://{host}:{port}" of the server's address record.
    std::string RawServerAddress() const;
    bool IsPaused() const { return isPaused; }
    void SetActiveUiInputBlocker(bool active);
    // Runs the back-end step; `initial` false for a reload.
    void LoadVexo(bool initial);
    void EnterGame();
    void InitMixSystem();
    void StartVexoReloading();

    bool GameInitialized() const { return gameInitialized; }
    bool ReloadPending() const { return needToReloadVexo; }

    void Describe(Fields& fields) override;

protected:
    void AwakeInternal() override;
    void Start() override;
    void Update() override;
    void ApplicationPause(bool paused) override;
    void Quit() override;
    void OnDestroyInternal() override;

private:
    Routine LoadRoutine();
    void AfterQuality();
    void AfterAddress();
    void AfterVexo();
    // "init_game" and "network_info": at start-up and on a resume that begins a new session.
    void ReportSession();
    void AfterScene();
    // The feedback popups mail through the developers' mail sender.
    void WireFeedbackMail();
    // Drops a step that has finished, at the end of the frame.
    void Retire(std::unique_ptr<Core::Loading::IGameLoadingStep>& step);

    Logger log{"GameApplication"};
    Ref<UIManager> uiManager;
    Ref<SceneObject> uiInputBlocker;
    std::string privacyPolicyUrl;
    std::unique_ptr<AddressResolver> addressResolver;
    std::unique_ptr<ConfigManager> configManager;
    std::unique_ptr<Metagame> metagame;
    std::unique_ptr<Matchmaker> matchmaker;
    std::unique_ptr<HttpClient> avatarHttp;
    std::unique_ptr<AvatarsController> avatarsController;
    std::unique_ptr<IRewardVisuals> rewardVisuals;
    std::unique_ptr<SurveyController> surveyController;
    Ref<Mailer> mailer;
    std::unique_ptr<MailSender> mailSender;

    std::unique_ptr<Core::Loading::IGameLoadingStep> qualityStep;
    std::unique_ptr<Core::Loading::IGameLoadingStep> resourcesStep;
    std::unique_ptr<Core::Loading::IGameLoadingStep> addressStep;
    std::unique_ptr<Core::Loading::IGameLoadingStep> gdprStep;
    std::unique_ptr<Core::Loading::IGameLoadingStep> vexoStep;
    std::unique_ptr<Core::Loading::IGameLoadingStep> sceneStep;
    std::unique_ptr<Core::Loading::IGameLoadingStep> wipeStep;

    bool resourcesLoaded = false;
    bool isFirstLaunch = false;
    std::optional<std::int64_t> sessionStart;  // local wall milliseconds
    bool gameInitialized = false;
    bool needToReloadVexo = false;
    bool isPaused = false;
};

}  // namespace Zestory
