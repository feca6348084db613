#pragma once
// The back-end client against a scripted back end on real loopback sockets, on the stepped clock:
// no network thread runs; each frame pumps both sides until quiet, then time moves on.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "base/clock.h"
#include "base/loop.h"
#include "base/time_data.h"
#include "engine/platform/asio_service.h"
#include "engine/platform/curl_service.h"
#include "engine/platform/network_pump.h"
#include "engine/platform/preferences.h"
#include "engine/platform/sdk.h"
#include "net/app_data.h"
#include "net/app_single_point.h"
#include "net/app_storage.h"
#include "net/network_factory.h"
#include "net/vexo.h"
#include "scripted_backend.h"
#include "support/log_guard.h"

namespace Zestory::Testing {

class TempDataFolder {
public:
    TempDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zestory-net-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path = pattern;
    }
    ~TempDataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

// The games platform's sign-in as a test drives it: signed in or not, the prompt answered by hand.
struct FakePlatform final : IGamesPlatformSignIn {
    void Initialize(bool idToken) override { requestIdToken = idToken; }
    void Activate() override {}
    bool IsAuthenticated() const override { return signedIn; }
    void Authenticate(SignInPrompt p, std::function<void(SignInStatus)> done) override {
        prompts.push_back(p);
        pending = std::move(done);
    }
    std::string LocalUserId() const override { return "g-user"; }
    std::string IdToken() const override { return "g-id-token"; }
    void SignOut() override { signedIn = false; }
    bool signedIn = false;
    bool requestIdToken = false;
    std::vector<SignInPrompt> prompts;
    std::function<void(SignInStatus)> pending;
};

// The client and the scripted back end, for tests and for anything else that drives them.
class BackendWorld {
public:
    static constexpr Millis FrameStep{16};

    BackendWorld()
        : loop(clock, 7), serverAsio(NetworkMode::Pumped), asio(NetworkMode::Pumped), curl(NetworkMode::Pumped) {
        pump.Add(serverAsio);
        pump.Add(asio);
        pump.Add(curl);
        Timing::TimeData::SetClock(&clock);
        UseDataFolder();
        backend = std::make_unique<ScriptedBackend>(serverAsio, clock);
    }

    ~BackendWorld() {
        if (vexo) vexo->Dispose();
        vexo.reset();
        backend.reset();
        AppSinglePoint::Reset();
        AppStorage::Use(nullptr);
        Timing::TimeData::SetClock(nullptr);
    }

    // The preferences file of this test's data folder backs app storage.
    void UseDataFolder() {
        preferences = std::make_shared<Preferences>(folder.path / Preferences::FileName);
        AppStorage::Use(std::make_shared<PrefsStorage>(preferences));
    }

    // A new client, as the start-up step makes one: app data, bridge, facade.
    Vexo& MakeClient() {
        if (vexo) vexo->Dispose();
        vexo.reset();
        AppDataEnvironment env;
        env.clock = &clock;
        env.facts.language = {"English", "en"};
        env.version = "1.2.3";
        env.uniqueDeviceId = "device-of-this-test-folder";
        appData = AbstractAppData::Create<ZsAppData>(env);
        CoreInitializer::Init(appData, NetworkServices{loop, asio, curl, {}},
                              serverUrl.empty() ? backend->Url() : serverUrl, serverHost, serverIps);
        AppSinglePoint::Instance()->reachabilitySource = [this] { return reachability; };
        vexo = std::make_unique<Vexo>(hooks);
        return *vexo;
    }

    // What the next `MakeClient` hands the facade.
    VexoHooks hooks;

    Vexo& StartClient() {
        MakeClient().StartUp(nullptr);
        return *vexo;
    }

    void Frame() {
        pump.PumpUntilQuiet();
        clock.Advance(FrameStep);
        loop.Step();
        if (vexo) vexo->Update();
    }

    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int frame = 0; !done(); ++frame) {
            if (frame >= maxFrames) return false;
            Frame();
        }
        return true;
    }

    void RunFor(Millis duration) {
        for (Millis passed{0}; passed < duration; passed += FrameStep) Frame();
    }

    // How many socket requests of that path the back end took.
    std::size_t SocketRequests(std::string_view path) const {
        std::size_t n = 0;
        for (const auto& p : backend->Paths(BackendLine::Kind::SocketRequest)) n += p == path;
        return n;
    }

    // The back end pushes an event of that type, and the client runs on for `settle`.
    void PushEvent(::events::EventType type, const std::string& payload, Millis settle) {
        ::events::Event push;
        push.set_type(type);
        push.set_payload(payload);
        backend->Push(push);
        RunFor(settle);
    }

    bool StartReady() {
        StartClient();
        return RunUntil([this] { return vexo->IsReady(); });
    }

    SteppedClock clock;
    Loop loop;
    AsioService serverAsio;
    AsioService asio;
    CurlService curl;
    NetworkPump pump;
    TempDataFolder folder;
    std::shared_ptr<Preferences> preferences;
    std::unique_ptr<ScriptedBackend> backend;
    std::shared_ptr<ZsAppData> appData;
    std::unique_ptr<Vexo> vexo;
    std::string serverUrl;
    std::string serverHost;
    std::vector<std::string> serverIps;
    Reachability reachability = Reachability::Lan;
    Trackable owner;
};

class BackendFixture : public ::testing::Test, public BackendWorld {};

}  // namespace Zestory::Testing
