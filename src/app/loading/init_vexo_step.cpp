/*
 * Starts the back-end client and follows it until start-up can go on. `Run` builds the transports
 * and the client, attaches the handlers and returns; the rest happens in callbacks. `OnReady`
 * fills the profile and analytics and requests the balance, then `OnConfigsLoaded` sets up what
 * reads the balance and fires the stored finish action. The failure handlers show a window or
 * report to analytics, and none of them finishes the step.
 */
#include "app/loading/init_vexo_step.h"

#include "app/app_environment.h"
#include "app/game_application.h"
#include "app/loading/loading_marks.h"
#include "base/log_manager.h"
#include "base/loop.h"
#include "configs/booster_configs.h"
#include "core/avatars_controller.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "core/time_manager.h"
#include "devtools/console/logger.h"
#include "engine/platform/device.h"
#include "meta/survey_controller.h"
#include "net/app_data.h"
#include "net/app_single_point.h"
#include "net/auth_service.h"
#include "net/network_factory.h"
#include "net/services/content_services.h"
#include "net/services/social_service.h"
#include "net/transport/address_resolver.h"
#include "net/vexo.h"
#include "profile/profile_facade.h"
#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/game_analytics.h"
#include "telemetry/app_telemetry.h"
#include "ui/core/ui_manager.h"
#include "ui/widgets/new_update_panel.h"
#include "ui/widgets/no_internet_connection_panel.h"
#include "ui/widgets/system_popups.h"

namespace Zestory::Core::Loading {

// The resolver is held by reference and the delegate by plain pointer, so both must outlive the
// step: a retry passes the delegate to the client again.
InitVexoLoadingStep::InitVexoLoadingStep(AddressResolver& resolver, ISocialServiceForceLinkDelegate* delegate,
                                         bool initial)
    : addressResolver(resolver), forceLinkDelegate(delegate), initial(initial) {}

void InitVexoLoadingStep::Run(Callback<> finish) {
    // Kept for `OnConfigsLoaded`, the one place that fires it; each early return on the way leaves
    // the chain waiting.
    finishAction = std::move(finish);
    MarkLoadingTime("InitVexoStart");
    AppEnvironment& env = *AppEnvironment::Current();
    try {
        AppDataEnvironment data;
        data.clock = &env.loop->GetClock();
        data.facts = DeviceFacts::Read();
        data.version = env.version;
        data.uniqueDeviceId = DeviceId(env.folders.data);
        data.advertisingId = env.advertisingId;
        auto appData = AbstractAppData::Create<ZsAppData>(std::move(data));
        // The address, host and IPs are read here, so the address step must have finished before
        // this one runs.
        CoreInitializer::Init(appData, NetworkServices{*env.loop, *env.asio, *env.curl, {}}, addressResolver.Address(),
                              addressResolver.Host(), addressResolver.IPs());
    } catch (const DeviceIdProvider::AndroidAdvertisingIdException& e) {
        // Nothing retries: start-up stops here with a popup that has no way on.
        if (auto* popup = Game::uiManager->GetWindow<ErrorPopup>()) {
            popup->Init(e.what(), "", {});
            Game::uiManager->ShowWindow<ErrorPopup>();
        }
        log.WithField("exception", std::string(e.what())).Error("CoreInitializer init error");
        // Returns without the finish action, so no later step starts. Other exception types are
        // not caught here and reach the caller of `Run`.
        return;
    }
    VexoHooks hooks;
    hooks.setLogOptions = &AppTelemetry::SetLogUploadOptions;
    // Telemetry is optional: without it the client gets null for attribution and for the social
    // network.
    hooks.attribution = env.telemetry ? env.telemetry->Attribution() : nullptr;
    hooks.gamesPlatform = env.gamesPlatform;
    hooks.socialNetwork = env.telemetry ? env.telemetry->SocialNetwork() : nullptr;
    auto vexo = std::make_shared<Vexo>(std::move(hooks));
    // Published before the client starts, because the handlers below look it up through
    // `Game::Vexo()`.
    Game::SetVexo(vexo);
    ISocialService& social = vexo->SocialService();
    for (ISocialDataProvider* provider : social.GetAvailableSocialDataProviders()) {
        // Removing first keeps a single registration if a provider is met twice; otherwise one
        // login would be reported twice.
        provider->OnAuthenticateEvent.Remove(*this, &InitVexoLoadingStep::OnSocialAuth);
        provider->OnAuthenticateEvent.Add(*this, &InitVexoLoadingStep::OnSocialAuth);
    }
    // Sign-in and registration differ only in their response type, so both lambdas drop everything
    // but the code and share one handler.
    vexo->AuthService().OnAuthenticateResult.Add(*this, [this](int code, const std::string&, const std::string&,
                                                               const ::auth::AuthResponse*) { OnAuthResult(code); });
    vexo->AuthService().OnRegisterResult.Add(*this, [this](int code, const std::string&, const std::string&,
                                                           const ::auth::RegisterResponse*) { OnAuthResult(code); });
    AppSinglePoint* bridge = AppSinglePoint::Instance();
    // An empty function leaves the bridge's own source in place.
    if (env.reachability) bridge->reachabilitySource = env.reachability;
    bridge->NeedUpdateEvent.Add(*this, &InitVexoLoadingStep::OnNeedUpdate);
    bridge->RequestErrorEvent.Add(*this, &InitVexoLoadingStep::OnRequestError);
    // A stored social type wins. Without one, a first launch clears the main provider, and a later
    // launch leaves the choice untouched.
    if (const std::string& type = vexo->SessionService().SocialType(); !type.empty())
        social.SetSocialDataProviderAsMain(type);
    else if (GameApplication::IsFirstLaunch())
        social.SetSocialDataProviderAsMain(std::nullopt);
    // Attached before `StartUp`, so a failure raised during that call is heard too.
    vexo->OnInitSessionFailed.Add(*this, &InitVexoLoadingStep::InitVexoSessionFailedHandler);
    vexo->StartUp(forceLinkDelegate);
    vexo->OnIsReady.Add(*this, &InitVexoLoadingStep::OnReady);
}

void InitVexoLoadingStep::OnSocialAuth(bool success, const std::string& message, std::int64_t durationMs,
                                       const std::string& socialType) {
    Game::Analytics().SocialAuth(success, message, durationMs, socialType);
}

void InitVexoLoadingStep::OnAuthResult(int code) {
    // Both ends count: 500, 503 and 599 go on to the popup, while 200, 499 and 600 return here.
    if (code < 500 || code > 599) return;
    UIManager* ui = Game::uiManager;
    // Sign-in and registration can both fail, or fail repeatedly; a popup already open is left as
    // it is.
    if (!ui || ui->IsOpenedWindow<ErrorPopup>()) return;
    auto* popup = ui->GetWindow<ErrorPopup>();
    if (!popup) return;
    // The environment is looked up when the button is pressed, not captured now, because the host
    // clears that pointer on its way out.
    popup->Init(ServerErrorText, ServerErrorButton, Callback<>(*popup, [] {
                    if (AppEnvironment* env = AppEnvironment::Current(); env && env->quit) env->quit();
                }));
    ui->ShowWindow<ErrorPopup>();
    popup->SetInProgress(false);
}

void InitVexoLoadingStep::InitVexoSessionFailedHandler(int code) {
    IVexo* vexo = Game::Vexo();
    // A 643 after the client has started is ignored here, as is any other code before it.
    if (code != NetworkNotReachable || !vexo || vexo->IsStarted()) return;
    auto* panel = Game::uiManager ? Game::uiManager->GetPanel<NoInternetConnectionPanel>() : nullptr;
    if (!panel) return;
    // The retry fetches the client again, since it may have gone or started while the panel was
    // up. The failure handler stays attached until `OnReady`, so another 643 brings the panel
    // back.
    panel->Show(true, Callback<>(*this, [this] {
                    IVexo* client = Game::Vexo();
                    if (client && !client->IsStarted()) client->StartUp(forceLinkDelegate);
                }));
}

void InitVexoLoadingStep::OnNeedUpdate() {
    auto* panel = Game::uiManager ? Game::uiManager->GetPanel<NewUpdatePanel>() : nullptr;
    if (!panel) return;
    // Covers the state the game is in now; the subscription below covers later changes.
    panel->TryShow(Game::State().CurrentGameState());
    // A repeated demand must not add a second subscription. The handler is registered on the
    // panel, not on this step.
    Game::State().StateChangedEvent.Remove(*panel, &NewUpdatePanel::TryShow);
    Game::State().StateChangedEvent.Add(*panel, &NewUpdatePanel::TryShow);
}

void InitVexoLoadingStep::OnRequestError(const std::string& requestId, std::int64_t code, const std::string& method,
                                         std::int64_t durationMs) {
    Game::Analytics().RequestError(GameApplication::IsFirstLaunch(), requestId, code, method, durationMs);
}

void InitVexoLoadingStep::OnReady() {
    IVexo* vexo = Game::Vexo();
    if (!vexo) return;
    // From here a lost connection no longer opens the retry panel of this step; the other handlers
    // stay attached.
    vexo->OnInitSessionFailed.Remove(*this, &InitVexoLoadingStep::InitVexoSessionFailedHandler);
    MarkLoadingTime("InitVexoFinish");
    if (TimeManager* time = TimeManager::Instance()) time->Init();
    // Must come before the reads of country and name below, which go through the profile.
    Game::Profile().Initialize();
    const std::string country = Game::Profile().SharedSettings().CountryCode();
    Console::Logger::country = country;
    Analytic::AnalyticManager::SetProperty("user_id", vexo->SessionService().UserID());
    if (AppSinglePoint* bridge = AppSinglePoint::Instance(); bridge && bridge->AppData)
        Analytic::AnalyticManager::SetProperty("device_id", bridge->AppData->DeviceId());
    Analytic::AnalyticManager::SetProperty("country", country);
    Analytic::AnalyticManager::SetProperty("nickname", Game::Profile().SharedSettings().FullName());
    MarkLoadingTime("ActualizeBalanceStart");
    // The balance arrives through a callback, so the step is still unfinished when this method
    // returns.
    Game::configs->ActualizeBalance(vexo->ConfigService(), Callback<>(*this, [this] { OnConfigsLoaded(); }));
}

void InitVexoLoadingStep::OnConfigsLoaded() {
    IVexo* vexo = Game::Vexo();
    // The client can be gone by the time the balance is in; the step then ends without its finish
    // action.
    if (!vexo) return;
    // Avatars are set up only when the balance holds their entity and the controller exists;
    // otherwise start-up goes on without them.
    if (const auto* avatars = Game::configs->Get<Configs::AvatarsConfigEntity>(); avatars && Game::avatarsController)
        Game::avatarsController->Initialize(*avatars);
    if (SurveyController* survey = GameApplication::GetSurveyController()) survey->Initialize();
    vexo->InitManagers();
    Game::Profile().InitializeClientFields(*Game::configs);
    MarkLoadingTime("ActualizeBalanceFinish");
    AppEnvironment* env = AppEnvironment::Current();
    // Added on the first start only: a reload would add a second appender and report each error
    // twice. With country "DE" the prefix is "DE | release | ".
    if (initial && env && env->telemetry)
        VexoLogManager::AddAppender(std::make_shared<CrashReportErrorAppender>(
            Game::Profile().SharedSettings().CountryCode() + " | release | ", env->telemetry->CrashReports()));
    // Comes last because the next start-up step runs from this call and may use anything set up
    // above.
    RunOnce(finishAction);
}

}  // namespace Zestory::Core::Loading
