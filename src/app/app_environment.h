#pragma once
// What the program that hosts the game hands the application object: the network services of
// its loop, the data folders, the server to talk to, the device's identity and how to quit.
// Set by `GameHost` before the first scene is made; one at a time.

#include <functional>
#include <string>

#include "engine/platform/data_folders.h"
#include "engine/platform/reachability.h"

namespace Zestory {

class AsioService;
class CurlService;
class DnsResolver;
class IAdvertisingId;
class IGamesPlatformSignIn;
class Loop;
class Resources;

class AppTelemetry;

struct AppEnvironment {
    Loop* loop = nullptr;
    Resources* resources = nullptr;
    AsioService* asio = nullptr;
    CurlService* curl = nullptr;
    DnsResolver* dns = nullptr;
    DataFolders folders;
    // "http://127.0.0.1:PORT": the back end the game talks to.
    std::string serverUrl;
    std::string version = "1.0.0";
    // Ends the program (after this frame).
    std::function<void()> quit;
    // The device's network as the back-end client sees it; empty: the platform's.
    std::function<Reachability()> reachability;
    // The analytics services and the log's crash reporter, for the application's lifetime.
    AppTelemetry* telemetry = nullptr;
    // The games platform's sign-in, for the application's lifetime; none: no such login.
    IGamesPlatformSignIn* gamesPlatform = nullptr;
    // The platform's advertising id, for the back-end client's app data; none: no such id.
    const IAdvertisingId* advertisingId = nullptr;

    static AppEnvironment* Current() { return current; }
    static void Set(AppEnvironment* environment) { current = environment; }

private:
    static inline AppEnvironment* current = nullptr;
};

}  // namespace Zestory
