#pragma once
// Everything around the first scene that the game needs from its program: the data folder's
// preferences and profiles, the log of this launch, the network services of the loop (threaded
// in real time, pumped on the stepped clock) and the environment of the application object.
//
//     GameHost host(loop, resources, folders, {.serverUrl = backEnd.Url(), .contentDir = content});
//     host.Start(scene);   // the application object and the interface; start-up runs from here
//
// One host at a time. Its destruction ends the game: the back-end client, the locator, the log.

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "app/app_environment.h"
#include "engine/platform/network_pump.h"

namespace Zestory {

class Loop;
class Preferences;
class Resources;
class Scene;
class SceneObject;
class VexoLogManager;
class HttpClient;
class AppTelemetry;
class LogPropertySetter;
struct DesktopSdks;

struct GameHostOptions {
    std::string serverUrl;
    std::filesystem::path contentDir;
    NetworkMode mode = NetworkMode::Threaded;
    // With `Pumped`: the pump the services join.
    NetworkPump* pump = nullptr;
    std::function<void()> quit;
    std::function<Reachability()> reachability;
    // The developer objects (the lobby's cheats button) stay shown: for the developers' tools.
    bool developerObjects = false;
};

class GameHost {
public:
    static constexpr const char* FirstScene = "app/GameApplication";
    static constexpr const char* LogConfigFile = "settings/LogConfig.xml";

    // Throws LogConfigError when the log's configuration cannot be read.
    GameHost(Loop& loop, Resources& resources, const DataFolders& folders, GameHostOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;

    // What the first scene needs and no window does, begun on other threads before the window
    // opens (while its driver loads on the game's thread): the first scene's template files
    // parsed ahead (Resources::ParseTemplatesAhead) and the fonts found. The future ends when the
    // fonts are; keep it until `Start`. What `Start` makes is the same without it.
    static std::future<void> PrepareFirstScene(Resources& resources);

    // Makes the first scene in `scene`; throws std::runtime_error when it cannot be made.
    SceneObject& Start(Scene& scene);

    AppEnvironment& Environment() { return environment; }

private:
    // On the stepped clock the match link has no thread: the pump drives it between frames.
    class MatchLinkPump final : public Pumpable {
    public:
        std::size_t Poll() override;
    };

    GameHostOptions options;
    MatchLinkPump matchLink;
    std::unique_ptr<AsioService> asio;
    std::unique_ptr<CurlService> curl;
    std::unique_ptr<DnsResolver> dns;
    std::shared_ptr<Preferences> preferences;
    std::unique_ptr<LogPropertySetter> logPropertySetter;
    std::unique_ptr<HttpClient> logHttp;  // the log collector's uploads
    std::unique_ptr<VexoLogManager> logManager;
    // The outside services' desktop forms: analytics, attribution, sign-in (nobody is signed in).
    std::unique_ptr<DesktopSdks> sdks;
    std::unique_ptr<AppTelemetry> telemetry;
    AppEnvironment environment;
    Scene* scene = nullptr;
};

}  // namespace Zestory
