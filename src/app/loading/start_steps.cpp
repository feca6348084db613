#include "app/loading/start_steps.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/game_application.h"
#include "app/loading/loading_marks.h"
#include "base/loop.h"
#include "core/game.h"
#include "devtools/console/logger.h"
#include "engine/assets/async_loading.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/platform/dns_resolver.h"
#include "net/services/profile_service.h"
#include "net/services/tavo_service.h"
#include "net/transport/address_resolver.h"
#include "net/vexo.h"
#include "profile/profile_facade.h"
#include "profile/profile_manager.h"
#include "telemetry/analytics/game_analytics.h"
#include "ui/core/ui_manager.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/widgets/loading_window.h"
#include "ui/widgets/no_internet_connection_panel.h"
#include "ui/widgets/system_popups.h"
#include "view/camera/game_camera_manager.h"
#include "view/quality/quality_chooser.h"

namespace Zestory::Core::Loading {
namespace {

const Logger& StepsLog() {
    static const Logger log("Zestory.Core.Loading");
    return log;
}

}  // namespace

// ---- quality ----

void ChooseQualityLoadingStep::Run(Callback<> finishAction) {
    auto device = ProfileManager::Instance()->GetDeviceProfile();
    QualityChooser* chooser = GameApplication::IsFirstLaunch() ? QualityChooser::Instance() : nullptr;
    if (!chooser) {
        QualityChooser::SetQualityIndex(device->QualityIndex());
        finishAction();
        return;
    }
    // The chooser measures the device, then goes: it is not needed again on this machine.
    chooser->SetAutoQualityLevel(Callback<QualityChooser::LevelType>(
        *chooser, [device, finish = std::move(finishAction)](QualityChooser::LevelType level) mutable {
            device->SetQualityIndex(std::int32_t(level));
            Game::routines->Post([] { QualityChooser::DestroyIfHasInstance(); });
            finish();
        }));
}

// ---- interface templates ----

UIResourcesLoadingStep::UIResourcesLoadingStep(UIManager& uiManager, Resources& resources)
    : uiManager(uiManager), resources(resources) {}

UIResourcesLoadingStep::~UIResourcesLoadingStep() = default;

void UIResourcesLoadingStep::Run(Callback<> finish) {
    finishAction = std::move(finish);
    SetLoadingProgress(0.15f);
    ResourcesAsyncLoader::Config config;
    try {
        const auto text = resources.LoadText(ResourcesConfigFileName);
        if (!text) throw std::runtime_error("there is no such text resource");
        const auto list = nlohmann::json::parse(text->text);
        for (const auto& path : list.at("Elements")) config.Elements.push_back(path.get<std::string>());
    } catch (const std::exception& e) {
        // The interface cannot be complete: start-up waits here with the loading window up.
        StepsLog().Error(std::string("Can't read ") + ResourcesConfigFileName, e);
        return;
    }
    // The files are read on other threads meanwhile; the templates are built here, in this order.
    resources.ParseTemplatesAhead(config.Elements);
    loader = std::make_unique<ResourcesAsyncLoader>(resources);
    loader->Load(std::move(config),
                 [this, alive = LifeToken(*this)](const std::vector<std::shared_ptr<Template>>& loaded) {
                     if (alive.Alive()) OnLoaded(loaded);
                 });
}

void UIResourcesLoadingStep::OnLoaded(const std::vector<std::shared_ptr<Template>>& templates) {
    resources.StopParsingAhead();
    for (const auto& loaded : templates) {
        // A path that loads nothing gives a null entry: there is nothing to register.
        if (!loaded || !loaded->IsValid()) {
            StepsLog().Warn("A listed interface template loads nothing; it is skipped");
            continue;
        }
        uiManager.AddResource(loaded);
    }
    // The on-screen log watches the screen's corners from now on.
    Console::Logger::Instance();
    LoadingWindow* loading = uiManager.GetLoadingWindow();
    Callback<> done(*this, [this] {
        // The pools may fill after a later step moved the bar on: it never goes back.
        if (LoadingWindow* window = uiManager.GetLoadingWindow())
            window->StopLoading(std::max(0.8f, window->ProgressValue()));
        RunOnce(finishAction);
    });
    auto progress = uiManager.UIPool()->InstantiateElements(std::move(done));
    // Copies made within the first slice have finished already: the bar stays where `done` put it,
    // and later steps are not pulled back to 80% by a finished operation.
    if (loading && !progress->IsDone()) loading->ShowLoading(0.2f, 0.8f, progress);
}

// ---- address ----

void ResolveAddressLoadingStep::Run(Callback<> finishAction) {
    addressResolver.Run(dns);
    Game::routines->Start(*this, WaitResolved(std::move(finishAction)));
}

Routine ResolveAddressLoadingStep::WaitResolved(Callback<> finishAction) {
    while (!addressResolver.IsCompleted()) {
        co_await NextFrame();
    }
    if (const DNSResolver* resolved = addressResolver.GetDNSResolver()) {
        const DnsResult result{resolved->AllIpv6Addresses(), resolved->AllIpv4Addresses(), resolved->ErrorMessage()};
        Game::Analytics().TrackDNSResolveResult("web_socket", result, 0);
    }
    finishAction();
}

// ---- privacy ----

void ShowGDPRLoadingStep::Run(Callback<> finishAction) {
    if (ProfileManager::Instance()->GetDeviceProfile()->IsGDPRAccepted()) {
        finishAction();
        return;
    }
    PrivacyPolicyWindow* window = Game::uiManager->GetWindow<PrivacyPolicyWindow>();
    if (!window) {
        StepsLog().Error("The privacy window is not part of the scene");
        return;
    }
    window->Init(userAgreementLink, std::move(finishAction));
    Game::uiManager->ShowWindow<PrivacyPolicyWindow>();
}

// ---- scene ----

void InitSceneLoadingStep::Run(Callback<> finishAction) {
    Game::routines->Start(*this, InitScene(std::move(finishAction)));
}

Routine InitSceneLoadingStep::InitScene(Callback<> finishAction) {
    while (!GameApplication::ResourcesLoaded()) {
        co_await NextFrame();
    }
    MarkLoadingTime("InitSceneStart");
    Game::uiManager->Init();
    if (GameCameraManager* cameras = GameCameraManager::Instance())
        if (BaseCameraController* camera = cameras->MainCameraController()) camera->Init();
    Game::State().SetGameState(GameState::Lobby);
    // Later versions of both documents reach the facade; it syncs every field once from the
    // documents held now, so a diff or reload since the back-end step is not missed.
    if (Game::Vexo()) Game::Profile().SubscribeToDocuments();
    if (auto* panel = Game::uiManager->GetPanel<NoInternetConnectionPanel>())
        Game::State().StateChangedEvent.Add(*panel, &NoInternetConnectionPanel::OnGameStateChanged);
    SetLoadingProgress(0.9f);
    MarkLoadingTime("InitSceneFinish");
    finishAction();
}

}  // namespace Zestory::Core::Loading
