/*
 * Builds the services the game runs on, publishes them through process-wide pointers, and
 * withdraws them when the host goes. The constructor sets up storage, then the network services,
 * the log and the telemetry, and last the environment record that start-up steps read through
 * `AppEnvironment::Current()`. `Start` instantiates the first scene on top of that. The destructor
 * disposes the client and clears the scene while the services they use still stand.
 */
#include "app/game_host.h"

#include "app/log_property_setter.h"
#include "base/files.h"
#include "base/log_manager.h"
#include "base/loop.h"
#include "base/time_data.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/assets/resources.h"
#include "engine/platform/asio_service.h"
#include "engine/platform/curl_service.h"
#include "engine/platform/desktop_sdks.h"
#include "engine/platform/device.h"
#include "engine/platform/dns_resolver.h"
#include "engine/platform/http_client.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene.h"
#include "engine/text/font_library.h"
#include "net/app_single_point.h"
#include "net/app_storage.h"
#include "net/match/arena_service.h"
#include "net/vexo.h"
#include "profile/profile_manager.h"
#include "telemetry/app_telemetry.h"
#include "ui/widgets/cheats_controller.h"

namespace Zestory {

GameHost::GameHost(Loop& loop, Resources& resources, const DataFolders& folders, GameHostOptions o)
    : options(std::move(o)) {
    ProfileManager::persistentDataPath = folders.data;
    preferences = std::make_shared<Preferences>(folders.data / Preferences::FileName);
    AppStorage::Use(std::make_shared<PrefsStorage>(preferences));
    // The clock belongs to the loop, so the loop must outlive this host; the destructor sets the
    // pointer back to null.
    Timing::TimeData::SetClock(&loop.GetClock());

    asio = std::make_unique<AsioService>(options.mode);
    curl = std::make_unique<CurlService>(options.mode);
    // `Pumped` without a pump registers nothing. The destructor tests the same condition, so each
    // Add has its Remove.
    if (options.mode == NetworkMode::Pumped && options.pump) {
        options.pump->Add(*asio);
        options.pump->Add(*curl);
        options.pump->Add(matchLink);
    }
    logHttp = std::make_unique<HttpClient>(*curl, loop);

    logPropertySetter = std::make_unique<LogPropertySetter>(folders.data);
    LogManagerSettings settings;
    settings.configReleaseFilename = LogConfigFile;
    settings.enableVexoAppender = true;
    const std::filesystem::path content = options.contentDir;
    // The content path and the preferences are captured by value, but the shipping callback
    // reaches `logHttp` through `this`, so that client has to exist before the manager starts.
    logManager = std::make_unique<VexoLogManager>(
        settings, [content](std::string_view name) { return IOUtils::ReadTextFile(content / std::string(name)); },
        [prefs = preferences](std::string_view key) { return prefs->GetString(key); },
        [this, &loop, temp = folders.temp] { return AppTelemetry::MakeLogShipping(*logHttp, loop, temp); },
        logPropertySetter.get());
    logManager->Start();
    sdks = std::make_unique<DesktopSdks>(loop, folders.data, DeviceId(folders.data));
    telemetry = std::make_unique<AppTelemetry>(*sdks);
    dns = std::make_unique<DnsResolver>(*asio, loop);

    environment.loop = &loop;
    environment.resources = &resources;
    environment.asio = asio.get();
    environment.curl = curl.get();
    environment.dns = dns.get();
    environment.folders = folders;
    environment.serverUrl = options.serverUrl;
    environment.quit = options.quit;
    environment.reachability = options.reachability;
    environment.telemetry = telemetry.get();
    environment.gamesPlatform = &sdks->gamesPlatform;
    environment.advertisingId = &sdks->advertisingId;
    // The address of a member is published, so the host must stay where it was built.
    AppEnvironment::Set(&environment);
}

std::size_t GameHost::MatchLinkPump::Poll() {
    IVexo* vexo = Game::Vexo();
    // There is no client before the back-end step makes one, and the poll then counts as no work.
    return vexo && vexo->ArenaService().Pump() ? 1 : 0;
}

GameHost::~GameHost() {
    // The link leaves the pump first, so no poll can reach the client once it is disposed.
    if (options.mode == NetworkMode::Pumped && options.pump) options.pump->Remove(matchLink);
    if (IVexo* vexo = Game::Vexo()) vexo->Dispose();
    // The game's objects go while the locator still stands: their destroy hooks may reach it.
    if (scene) scene->Clear();
    Game::Reset();
    Game::uiManager = nullptr;
    Game::routines = nullptr;
    Game::configs = nullptr;
    AppSinglePoint::Reset();
    telemetry.reset();
    sdks.reset();
    if (options.mode == NetworkMode::Pumped && options.pump) {
        // Both services must be out of the pump before the resets below free them.
        options.pump->Remove(*asio);
        options.pump->Remove(*curl);
    }
    dns.reset();
    curl.reset();
    asio.reset();
    AppEnvironment::Set(nullptr);
    AppStorage::Use(nullptr);
    Timing::TimeData::SetClock(nullptr);
    logManager.reset();
    logHttp.reset();
}

// The destructor of a future from `std::async` waits for its task, so a caller that drops the
// result blocks here until the fonts are found.
std::future<void> GameHost::PrepareFirstScene(Resources& resources) {
    resources.ParseTemplatesAhead({FirstScene});
    // The font library starts fontconfig, which reads the system's font configuration; the
    // library is made once, and a use meanwhile waits for it.
    return std::async(std::launch::async, [] { FontLibrary::Shared(); });
}

SceneObject& GameHost::Start(Scene& scene) {
    // Stored before anything below can throw, so the destructor clears the scene even after a
    // failed start.
    this->scene = &scene;
    CheatsController::developerRun = options.developerObjects;
    LocalizationManager::Instance();
    SceneObject* made = scene.Instantiate(FirstScene);
    if (!made) throw std::runtime_error(std::string("the first scene ") + FirstScene + " cannot be made");
    return *made;
}

}  // namespace Zestory
