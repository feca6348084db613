/*
 * Starts the game, runs its frame and takes it down again. AwakeInternal builds the long-lived
 * controllers and publishes them as raw pointers in Game; this object owns them and withdraws
 * several of those pointers when it is destroyed. Start then runs a chain of loading steps, each
 * of which continues in the callback of the one before: quality, address, GDPR, back end, scene,
 * meta, wipe check, and then the lobby or a match that still runs. A back-end reload enters the
 * same chain again at LoadVexo.
 */
#include "app/game_application.h"

#include "app/app_environment.h"
#include "app/loading/init_vexo_step.h"
#include "app/loading/link_collision_resolver.h"
#include "app/loading/loading_marks.h"
#include "app/loading/start_steps.h"
#include "app/loading/wipe_compensation_step.h"
#include "arena/arena_controller.h"
#include "arena/room/room.h"
#include "base/log_manager.h"
#include "base/loop.h"
#include "configs/kitchen_content_configs.h"
#include "core/avatars_controller.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "devtools/mail/mail_sender.h"
#include "devtools/mail/mailer.h"
#include "engine/platform/code_pages.h"
#include "engine/platform/http_client.h"
#include "engine/render/runtime_texture_loader.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "kitchen/mix/mix_controller.h"
#include "meta/matchmaking/matchmaker.h"
#include "meta/metagame.h"
#include "meta/survey_controller.h"
#include "net/app_storage.h"
#include "net/transport/address_resolver.h"
#include "net/vexo.h"
#include "profile/profile_facade.h"
#include "profile/profile_manager.h"
#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/core/ui_manager.h"
#include "ui/core/ui_sort_order_config.h"
#include "ui/widgets/feedback_popup.h"
#include "ui/widgets/loading_window.h"
#include "ui/widgets/system_popups.h"
#include "view/catalogues/reward_visuals.h"
#include "view/catalogues/visual_catalogues.h"
#include "view/quality/quality_chooser.h"

namespace Zestory {

ZESTORY_COMPONENT(GameApplication);

using namespace Core::Loading;

namespace {

// Ten minutes, 600000 ms.
constexpr std::int64_t SessionRenewMillis = std::int64_t{10} * 60 * 1000;

// The host must set the environment before this component wakes; otherwise start-up stops here
// with an exception.
AppEnvironment& Env() {
    AppEnvironment* env = AppEnvironment::Current();
    if (!env) throw std::logic_error("the game was started without its host's environment");
    return *env;
}

}  // namespace

GameApplication::GameApplication() : surveyController(std::make_unique<SurveyController>()) {
    Game::survey = surveyController.get();
}
GameApplication::~GameApplication() {
    // Cleared only if it is still this object's controller, so that one installed by another
    // object stays.
    if (Game::survey == surveyController.get()) Game::survey = nullptr;
}

// uiManager is used without a null test throughout, hence required. The optional references are
// tested before each use.
void GameApplication::Describe(Fields& fields) {
    SceneSingleton::Describe(fields);
    fields.Required("uiManager", uiManager);
    fields.Optional("uiInputBlocker", uiInputBlocker);
    fields.Value("privacyPolicyUrl", privacyPolicyUrl);
    fields.Optional("mailer", mailer);
}

SocialServiceLinkCollisionResolver& GameApplication::SocialServiceForceLinkDelegate() {
    // A function-local static: the first load and later reloads share one resolver, and its
    // address stays valid for as long as the program runs.
    static SocialServiceLinkCollisionResolver resolver;
    return resolver;
}

SurveyController* GameApplication::GetSurveyController() {
    GameApplication* app = HasInstance() ? Instance() : nullptr;
    return app ? app->surveyController.get() : nullptr;
}

bool GameApplication::IsFirstLaunch() {
    const GameApplication* app = HasInstance() ? Instance() : nullptr;
    return app && app->isFirstLaunch;
}

bool GameApplication::ResourcesLoaded() {
    const GameApplication* app = HasInstance() ? Instance() : nullptr;
    return app && app->resourcesLoaded;
}

bool GameApplication::IsArenaStarted() { return Game::GetRoom().IsGameStarted(); }

// Only sets a flag. Update does the work, so the caller's own stack is not torn down beneath it,
// and several requests before the next check lead to one reload.
void GameApplication::ReloadVexo() {
    if (GameApplication* app = HasInstance() ? Instance() : nullptr) app->needToReloadVexo = true;
}

std::string GameApplication::RawServerAddress() const {
    return addressResolver ? addressResolver->RawAddress() : std::string();
}

void GameApplication::SetActiveUiInputBlocker(bool active) {
    if (uiInputBlocker) uiInputBlocker->SetActive(active);
}

// The order matters: the environment and address are checked first, so a bad address throws before
// any of the Game pointers below are replaced, and each controller exists before its pointer is
// published.
void GameApplication::AwakeInternal() {
    SceneSingleton::AwakeInternal();
    AppEnvironment& env = Env();
    std::string error;
    auto resolver = AddressResolver::FromUrl(env.serverUrl, error);
    if (!resolver) throw std::invalid_argument("the server address " + env.serverUrl + " cannot be used: " + error);
    addressResolver = std::make_unique<AddressResolver>(std::move(*resolver));

    Game::Reset();
    Game::uiManager = uiManager.Get();
    Game::routines = &GetLoop();
    // Game keeps this function, so it holds a reference that it tests before use instead of a
    // plain pointer.
    Game::setActiveUiInputBlocker = [app = Ref<GameApplication>(*this)](bool active) {
        if (app) app->SetActiveUiInputBlocker(active);
    };
    configManager = std::make_unique<ConfigManager>(env.folders.data, GetLoop());
    Game::configs = configManager.get();
    // The lists' sort orders are prepared again each time the balance is asked for.
    if (auto sortOrders = GetScene().GetResources().Load<UiSortOrderConfig>(UiSortOrderConfig::Path))
        configManager->onFullConfigSent = [sortOrders] { sortOrders->PrepareElements(); };
    metagame = std::make_unique<Metagame>();
    Game::meta = metagame.get();
    // A social login that belongs to another player continues on that player's account.
    metagame->GetSocialServicesController().reloadBackEnd = [] { GameApplication::ReloadVexo(); };
    matchmaker = std::make_unique<Matchmaker>();
    Game::matchmaker = matchmaker.get();
    // The built-in avatars: "avatar_back", and V and V + "_arena" of every configured view.
    const auto avatarSprites = GetScene().GetResources().Load<Configs::SpriteAtlases::AvatarSpritesConfig>(
        Configs::SpriteAtlases::AvatarSpritesConfig::Path);
    configManager->AvatarSpritesConfig = avatarSprites;
    avatarHttp = std::make_unique<HttpClient>(*env.curl, GetLoop());
    // Without the sprite configuration the controller gets a null atlas. The fetcher uses
    // avatarHttp, which is therefore made first.
    avatarsController = std::make_unique<AvatarsController>(avatarSprites ? avatarSprites->Atlas() : nullptr,
                                                            HttpTextureFetch(*avatarHttp, *this));
    Game::avatarsController = avatarsController.get();
    rewardVisuals = std::make_unique<CatalogueRewardVisuals>();
    IRewardVisuals::installed = rewardVisuals.get();
    // Without a mailer there is no mail sender, and a feedback report ends with "no mail sender".
    if (mailer) {
        mailer->UseSmtp(*env.curl);
        // The address is passed as a function, so it is read when it is asked for and not fixed at
        // this point.
        MailSender::Environment mailEnvironment{
            [app = Ref<GameApplication>(this)] { return app ? app->RawServerAddress() : std::string(); }, env.version};
        mailSender = std::make_unique<MailSender>(MailSettings::Load(env.folders.data), *mailer, mailEnvironment);
        Game::mailSender = mailSender.get();
    }
    Game::Analytics().Initialize(Game::State(), GetLoop());

    // A profile that cannot be read does not stop the start; the launch then counts as a later
    // one.
    try {
        auto device = ProfileManager::Instance()->GetDeviceProfile();
        isFirstLaunch = device->IsFirstLaunch();
        if (isFirstLaunch) {
            // Recorded before the storage is cleared, so that the next launch takes the other
            // branch.
            device->SetIsFirstLaunch(false);
            // The keys of an earlier installation, the back end's session among them, go.
            AppStorage::Clear();
        } else {
            // The tier chosen at the first launch draws the loading window too: a low-tier device
            // never makes the multisampled frame (16 MiB at 540 x 960) for its first frames.
            QualityChooser::SetQualityIndex(device->QualityIndex());
        }
    } catch (const std::exception& e) {
        log.WithField("exception", std::string(e.what())).Error("Failed to get local profile");
        isFirstLaunch = false;
    }
}

void GameApplication::Start() { StartRoutine(LoadRoutine()); }

// A coroutine: it gives up two frames after showing the loading window, before the first loading
// step runs. From the quality step on, callbacks carry the start further.
Routine GameApplication::LoadRoutine() {
    resourcesLoaded = false;
    Analytic::AnalyticManager::SetProperty("server_address", addressResolver->Host());
    uiManager->PreLoad();
    SetLoadingProgress(0.05f);
    uiManager->ShowWindow<LoadingWindow>();
    co_await NextFrame();
    co_await NextFrame();
    // The first steps of start-up are done (the back end started, the first scene and frames
    // made): the code pages they ran go, as the window's did (see code_pages.h); what runs again
    // comes back then.
    ReleaseCodePages();
    MarkLoadingTime("ChooseQualityStart");
    qualityStep = std::make_unique<ChooseQualityLoadingStep>();
    Callback<> next(*this, [this] { AfterQuality(); });
    qualityStep->Run(std::move(next));
    // Lifted as soon as Run returns, without waiting for the step's callback.
    SetActiveUiInputBlocker(false);
}

// Starts two steps side by side. Only the address step leads on to the next one; the resources may
// finish earlier or later, and ResourcesLoaded tells when they have.
void GameApplication::AfterQuality() {
    Retire(qualityStep);
    const auto quality = ProfileManager::Instance()->GetDeviceProfile()->QualityIndex();
    MarkLoadingTime("ChooseQualityFinish", quality == 1 ? "High" : "Low");

    MarkLoadingTime("LoadResourcesStart");
    resourcesStep = std::make_unique<UIResourcesLoadingStep>(*uiManager, *Env().resources);
    resourcesStep->Run(Callback<>(*this, [this] {
        MarkLoadingTime("LoadResourcesFinish");
        resourcesLoaded = true;
        // Done here because the popups are looked up among the UI manager's windows, after the
        // resources step has finished.
        WireFeedbackMail();
        Retire(resourcesStep);
    }));

    MarkLoadingTime("ResolveAddressStart");
    addressStep = std::make_unique<ResolveAddressLoadingStep>(*addressResolver, *Env().dns);
    addressStep->Run(Callback<>(*this, [this] { AfterAddress(); }));
}

void GameApplication::AfterAddress() {
    Retire(addressStep);
    MarkLoadingTime("ResolveAddressFinish");
    MarkLoadingTime("ShowGDPRStart");
    gdprStep = std::make_unique<ShowGDPRLoadingStep>(privacyPolicyUrl);
    gdprStep->Run(Callback<>(*this, [this] {
        Retire(gdprStep);
        MarkLoadingTime("ShowGDPRFinish");
        LoadVexo(true);
    }));
}

// Also the entry point of a reload. The step of the previous client is still held then and is
// retired first; on the first load there is none.
void GameApplication::LoadVexo(bool initial) {
    Retire(vexoStep);
    vexoStep = std::make_unique<InitVexoLoadingStep>(*addressResolver, &SocialServiceForceLinkDelegate(), initial);
    vexoStep->Run(Callback<>(*this, [this] { AfterVexo(); }));
}

void GameApplication::AfterVexo() {
    // The step stays: its handlers (update demands, request errors) serve its client's whole life.
    Game::Analytics().SetupProfile(Game::Profile());
    ReportSession();
    // Marked after each back-end load, reloads included. ApplicationPause measures from here.
    sessionStart = GetLoop().GetClock().LocalWallMillis();
    InitMixSystem();
    // From now on a return from the background may report a session and reach the meta game.
    gameInitialized = true;
    sceneStep = std::make_unique<InitSceneLoadingStep>();
    sceneStep->Run(Callback<>(*this, [this] { AfterScene(); }));
}

// Needs the balance, so it runs after the back-end step. Missing or unusable entries are only
// logged, and the loading goes on to the lobby.
void GameApplication::InitMixSystem() {
    const auto* graphs = Game::configs->Get<Configs::MixGraphsConfigEntity>();
    const auto* products = Game::configs->Get<Configs::ProductsGraphEntryConfigEntity>();
    const auto* recipes = Game::configs->Get<Configs::RecipeConfigEntity>();
    const auto* devices = Game::configs->Get<Configs::DeviceConfigEntity>();
    if (!graphs || !products || !recipes || !devices) {
        log.Warn("The balance has no mix graphs, products graph, recipes or devices: no level can be cooked");
        return;
    }
    if (!Game::GetMixController().Init(*graphs, *products, *recipes, *devices))
        log.Error("The mix system could not be built from the balance");
}

// After a reload this initializes the new Metagame that StartVexoReloading made, not the first
// one.
void GameApplication::AfterScene() {
    Retire(sceneStep);
    MarkLoadingTime("InitMetaStart");
    Game::meta->Initialize();
    MarkLoadingTime("InitMetaFinish");
    SetLoadingProgress(0.95f);
    wipeStep = std::make_unique<CheckWipeCompensationLoadingStep>();
    wipeStep->Run(Callback<>(*this, [this] {
        Retire(wipeStep);
        EnterGame();
    }));
}

void GameApplication::EnterGame() {
    const auto done = [this](bool isExist) {
        SetLoadingProgress(1.0f);
        // With a match or matchmaking to resume, neither the lobby nor the tutorial trigger below
        // is reached.
        if (isExist) return;
        // Takes the loading window away too, so it must come before the lobby is opened.
        uiManager->CloseAllWindows();
        Game::meta->TryUpdateBeginnerActivity();
        Game::meta->OpenLobbyWindow(false, true);
        Game::meta->GetTutorialManager().InvokeTrigger(Tutorial::TutorialTriggerType::StartGame, {});
        log.Info("the game is entered");
    };
    // A match or a matchmaking of this player that still runs is resumed instead of the lobby.
    if (Game::matchmaker)
        Game::matchmaker->TryStartExisting(Callback<bool>(*this, done));
    else
        done(false);
}

// The back-end client goes first, so a reload requested during its update is carried out in this
// same frame.
void GameApplication::Update() {
    if (IVexo* vexo = Game::Vexo()) vexo->Update();
    if (needToReloadVexo) {
        needToReloadVexo = false;
        StartVexoReloading();
        // The rest of the frame is skipped: the meta game has just been replaced and is
        // initialized only later, in AfterScene.
        return;
    }
    Game::GetRoom().Update();
    // The meta game is updated only in the lobby state, while the room is updated in each frame
    // that does not reload.
    if (Game::State().Is(GameState::Lobby) && Game::meta) Game::meta->Update();
    Game::Analytics().Update();
    if (auto* analytics = Analytic::AnalyticManager::Instance()) analytics->Update();
    // Ships the log once the back-end client has given the collector's address.
    if (auto* logs = VexoLogManager::Instance()) logs->Update();
}

void GameApplication::ApplicationPause(bool paused) {
    isPaused = paused;
    if (!paused && gameInitialized && sessionStart) {
        const std::int64_t now = GetLoop().GetClock().LocalWallMillis();
        // Counted from the last mark, which is the back-end load or the latest return. With a mark
        // at 0, a return at 660000 ms begins a new session, while one at exactly 600000 does not.
        const std::int64_t elapsed = now - *sessionStart;
        if (elapsed > SessionRenewMillis) {
            log.Info("a new play session begins");
            ReportSession();
        }
        if (Game::meta) Game::meta->ApplicationUnpauseHandler(std::chrono::milliseconds(elapsed));
        // Moved on at each return, whether or not a new session was reported.
        sessionStart = now;
    }
    // From here on the calls run for both directions, and also before the game is initialized.
    Game::Analytics().ApplicationPause(paused);
    if (paused)
        Game::Arena().CloseInternal();
    else
        Game::Arena().ConnectInternal();
    Game::GetRoom().OnApplicationPause(paused);
}

void GameApplication::ReportSession() {
    Game::Analytics().GameInit();
    // Reported when the host supplies no reachability function.
    Reachability network = Reachability::Lan;
    if (AppEnvironment* env = AppEnvironment::Current(); env && env->reachability) network = env->reachability();
    // Indexed by the numeric value of Reachability, so the names must keep the order of that enum.
    // The clamp keeps an unexpected value inside the table.
    static constexpr const char* names[] = {"NotReachable", "ReachableViaCarrierDataNetwork",
                                            "ReachableViaLocalAreaNetwork"};
    Game::Analytics().NetworkInfo(names[std::clamp(int(network), 0, 2)]);
}

// The client is fetched through Game, so it is disposed of before Reset.
void GameApplication::Quit() {
    Game::SetMode(GameMode::None);
    if (IVexo* vexo = Game::Vexo()) vexo->Dispose();
    Game::Reset();
}

// The function captures nothing of this object and looks up Game::mailSender on each call. After
// OnDestroyInternal has cleared that pointer, a popup's request is answered with a failure instead
// of reaching a freed sender.
void GameApplication::WireFeedbackMail() {
    FeedbackPopup::MailSender send = [](const std::string& subject, const std::string& report,
                                        FeedbackPopup::MailDone done) {
        if (!Game::mailSender) {
            done("no mail sender", false);
            return;
        }
        Game::mailSender->SendMails(subject, MailSender::Recipient::All, report, {},
                                    [done](const std::string& message, Mailer::Result result) {
                                        done(message, result == Mailer::Result::Success);
                                    });
    };
    // Both popups share the same function; one that the UI manager does not have is passed over.
    if (auto* popup = uiManager->GetWindow<FeedbackPopup>()) popup->sendMail = send;
    if (auto* popup = uiManager->GetWindow<EmergencyDealerPopup>()) popup->sendMail = send;
}

// Each pointer that is compared is cleared only if it still points to this object's controller, so
// a successor's stays in place.
void GameApplication::OnDestroyInternal() {
    if (Game::mailSender == mailSender.get()) Game::mailSender = nullptr;
    Game::setActiveUiInputBlocker = nullptr;
    if (Game::configs == configManager.get()) Game::configs = nullptr;
    // The meta game lets go of the room and the profile while both still stand.
    if (Game::meta == metagame.get()) Game::meta = nullptr;
    // Release runs while the object is whole and the other controllers still exist; only then is
    // it destroyed.
    if (metagame) metagame->Release();
    metagame.reset();
    if (Game::matchmaker == matchmaker.get()) Game::matchmaker = nullptr;
    if (Game::avatarsController == avatarsController.get()) Game::avatarsController = nullptr;
    if (IRewardVisuals::installed == rewardVisuals.get()) IRewardVisuals::installed = nullptr;
    SceneSingleton::OnDestroyInternal();
}

// Takes down everything tied to the old back-end session, then loads again. Quality, resources,
// address and GDPR are not repeated, since LoadVexo joins the chain after them.
void GameApplication::StartVexoReloading() {
    // Removed before the windows close, so that this closing does not run them.
    uiManager->RemoveAllCloseListeners();
    uiManager->CloseAllWindows();
    SetLoadingProgress(0);
    uiManager->ShowWindow<LoadingWindow>();
    Game::Profile().ReleaseUserProfile();
    // Logs out the social providers other than the one the session uses, whose login is kept for
    // the next client. It needs the old client, so it precedes the release below.
    if (IVexo* vexo = Game::Vexo(); vexo && vexo->SocialLinks())
        for (ISocialDataProvider* provider : vexo->SocialLinks()->GetAvailableSocialDataProviders())
            if (provider->SocialType() != vexo->SessionService().SocialType()) provider->Logout();
    if (metagame) metagame->Release();
    matchmaker = std::make_unique<Matchmaker>();
    Game::matchmaker = matchmaker.get();
    if (IVexo* vexo = Game::Vexo()) {
        // Disposed of at once but destroyed later, so a callback that still holds the client meets
        // a disposed object and not freed memory.
        vexo->Dispose();
        // Freed at the frame's end: this frame's callbacks may still hold it.
        std::shared_ptr<IVexo> old = Game::ReleaseVexo();
        GetLoop().DestroyLater([old]() mutable { old.reset(); });
    }
    // The old root goes at the frame's end: this frame's callbacks may still reach it.
    if (metagame) {
        // The move leaves the member empty for the new root, while the closure keeps the old one
        // alive until it is run.
        std::shared_ptr<Metagame> doomed(std::move(metagame));
        GetLoop().DestroyLater([doomed]() mutable { doomed.reset(); });
    }
    metagame = std::make_unique<Metagame>();
    // Until this line Game::meta still points to the old, released root, which the delayed
    // destruction keeps in memory.
    Game::meta = metagame.get();
    // A social login that belongs to another player continues on that player's account.
    metagame->GetSocialServicesController().reloadBackEnd = [] { GameApplication::ReloadVexo(); };
    GetScene().GetResources().UnloadUnused();
    // False marks a reload for the step. Its callback leads through AfterVexo and AfterScene to
    // EnterGame, as at the start.
    LoadVexo(false);
    GetScene().GetResources().CollectGarbage();
}

// Steps are retired from inside their own callbacks, where immediate destruction would free the
// object whose code is still running. The member is null as soon as this returns, and an empty one
// is ignored, so retiring twice does nothing.
void GameApplication::Retire(std::unique_ptr<IGameLoadingStep>& step) {
    if (!step) return;
    // Shared ownership lets the closure be copied, which one holding a unique_ptr could not be.
    std::shared_ptr<IGameLoadingStep> doomed(std::move(step));
    GetLoop().DestroyLater([doomed]() mutable { doomed.reset(); });
}

}  // namespace Zestory
