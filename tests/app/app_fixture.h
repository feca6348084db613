#pragma once
// The real game, started as zestory-drive starts it, against a back end that the test scripts:
// every tap a pointer event, the back end's handlers run inside the driver's pump.
//
//     struct Compensation : Testing::AppFixture {};
//     TEST_F(Compensation, ...) {
//         script = [](ScriptedBackend& backend) { backend.socketRequest = ...; };
//         Launch();
//         WaitFor("WipeCompensationWindow");
//     }

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <tuple>
#include <vector>

#include "app/game_host.h"
#include "base/log.h"
#include "engine/platform/asio_service.h"
#include "scripted_backend.h"
#include "support/drive_fixture.h"
#include "support/log_guard.h"
#include "support/source_tree.h"

namespace Zestory::Testing {

class AppFixture : public DriveFixture {
protected:
    AppFixture() {
        options.patienceSeconds = 30;
        options.content = Testing::SourceContent();
        options.builtContent = {ZESTORY_BUILT_CONTENT_DIR};
        // The scripted back end serves no balance: what reads it finds nothing, and the event map
        // has no activity to offer.
        Allow("Can't find config by type", ExpectLogError::MayNotCome);
        Allow("There are no activities, available for player!", ExpectLogError::MayNotCome);
        // Nor game settings: the lobby's survey request finds none.
        Allow("cannot get gameSettings", ExpectLogError::MayNotCome);
    }
    std::filesystem::path DataDir() const { return *options.dataDir; }

    // Starts the game in the test's data folder; a game started before ends first.
    void Launch() {
        launched = true;
        StartGame([this](Drive::World& world) {
            auto game = std::make_shared<Hosted>();
            game->pump = &world.pump;
            world.game = game;
            game->serverAsio = std::make_unique<AsioService>(NetworkMode::Pumped);
            world.pump.Add(*game->serverAsio);
            game->backend = std::make_unique<ScriptedBackend>(*game->serverAsio, world.clock);
            backend = game->backend.get();
            if (script) script(*backend);
            GameHostOptions host;
            host.serverUrl = backend->Url();
            host.contentDir = world.options.content;
            host.mode = NetworkMode::Pumped;
            host.pump = &world.pump;
            if (hostCanQuit) host.quit = [this] { ++quits; };
            if (hostKnowsTheNetwork) host.reachability = [this] { return reachability; };
            game->host = std::make_unique<GameHost>(world.loop, world.resources, world.folders, host);
            game->host->Start(world.scene);
        });
        for (const auto& [text, need, where] : allowed) AllowError(text, need, where);
    }

    // Errors that this test expects, in this launch and every later one; each launch asks that
    // they came, unless they may not.
    void Allow(const std::string& text, ExpectLogError::Need need = ExpectLogError::MustCome,
               std::source_location where = std::source_location::current()) {
        allowed.emplace_back(text, need, where);
        if (launched) AllowError(text, need, where);
    }

    // From a first launch: accepts the privacy policy and waits for the entry.
    bool LaunchToEntry() {
        Launch();
        return WaitFor("PrivacyPolicyWindow") && Tap("PrivacyPolicyWindow.AcceptGDPR") && WaitGone("LoadingWindow");
    }

    // How many socket requests of `path` ("invoices/GetInvoices") or HTTP calls ("/auth/register")
    // the back end has seen.
    int Seen(const std::string& path) const {
        int count = 0;
        for (const auto& line : backend->Log())
            if (line.kind != BackendLine::Kind::Answer && line.path == path) ++count;
        return count;
    }

    // The "app_loading_time" marks logged so far, in order.
    static std::vector<std::string> LoadingMarks() {
        std::vector<std::string> marks;
        for (const LogRecord& record : CapturedLogs()) {
            if (record.logger != "AppLoadingTime") continue;
            for (const LogField& field : record.fields)
                if (field.name == "systemId") marks.push_back(LogValueText(field.value));
        }
        return marks;
    }

    std::function<void(ScriptedBackend&)> script;
    ScriptedBackend* backend = nullptr;
    Reachability reachability = Reachability::Lan;
    int quits = 0;
    bool hostCanQuit = true;          // false: a host that gives the game no way to quit
    bool hostKnowsTheNetwork = true;  // false: a host that tells no network, as the game's program

private:
    std::vector<std::tuple<std::string, ExpectLogError::Need, std::source_location>> allowed;
    bool launched = false;

    struct Hosted {
        NetworkPump* pump = nullptr;
        std::unique_ptr<AsioService> serverAsio;
        std::unique_ptr<ScriptedBackend> backend;
        std::unique_ptr<GameHost> host;
        ~Hosted() {
            host.reset();
            backend.reset();
            if (serverAsio) pump->Remove(*serverAsio);
        }
    };
};

}  // namespace Zestory::Testing
