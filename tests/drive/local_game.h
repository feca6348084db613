#pragma once
// The game as zestory-drive starts it: against the local back end on the driver's clock and pump
// (its calls run inside the pump), or in real time against the back end that `--server` names.

#include <memory>
#include <optional>
#include <string>

#include "app/game_host.h"
#include "base/log.h"
#include "devtools/drive/driver.h"
#include "engine/platform/network_pump.h"
#include "server/back_end.h"

namespace Zestory::Testing {

// The local back end as one more pumped service: its calls run inside its Poll.
class BackEndPump final : public Pumpable {
public:
    explicit BackEndPump(Server::BackEnd& backEnd) : backEnd(backEnd) {}
    std::size_t Poll() override { return backEnd.Poll(); }

private:
    Server::BackEnd& backEnd;
};

// The game and, without --server, the back end it talks to, on the driver's clock and pump.
// Scripts stop, restart and hold that back end, and take the device's network away:
//   server stop / start      the back end goes, and comes back on the same port and store:
//                            connections are refused meanwhile
//   server restart           both at once: every connection and match is dropped
//   server hold / release    the back end is not polled: it accepts nothing and answers nothing
//   network off / on         a hold, and the device reports that it has no network
struct DrivenGame {
    NetworkPump* pump = nullptr;
    Clock* clock = nullptr;
    Server::BackEndOptions backEndOptions;
    std::unique_ptr<Server::BackEnd> backEnd;
    std::unique_ptr<BackEndPump> backEndPump;
    std::unique_ptr<GameHost> host;
    bool held = false;
    bool reachable = true;

    ~DrivenGame() {
        host.reset();
        StopBackEnd();
    }

    void StartBackEnd() {
        backEnd = std::make_unique<Server::BackEnd>(backEndOptions, *clock);
        backEnd->Start();
        // A restart comes back where the game looks for it.
        backEndOptions.port = backEnd->Port();
        backEndOptions.matchPort = backEnd->MatchPort();
        backEndPump = std::make_unique<BackEndPump>(*backEnd);
        if (!held) pump->Add(*backEndPump);
    }
    void StopBackEnd() {
        if (backEndPump && !held) pump->Remove(*backEndPump);
        backEndPump.reset();
        if (backEnd) backEnd->Stop();
        backEnd.reset();
    }
    void Hold(bool hold) {
        if (hold == held) return;
        held = hold;
        if (!backEndPump) return;
        hold ? pump->Remove(*backEndPump) : pump->Add(*backEndPump);
    }

    std::optional<std::string> Control(const std::string& command) {
        if (!clock) return "the game plays against a back end of its own (--server)";
        const bool running = backEnd != nullptr;
        try {
            if (command == "server stop" || command == "server restart") {
                if (!running) return std::string("the back end is stopped already");
                StopBackEnd();
            }
            if (command == "server start" || command == "server restart") {
                if (backEnd) return std::string("the back end runs already");
                StartBackEnd();
                return std::nullopt;
            }
            if (command == "server stop") return std::nullopt;
        } catch (const Server::StartError& e) {
            return std::string("the back end cannot start again: ") + e.what();
        }
        if (command == "server hold" || command == "server release") {
            Hold(command == "server hold");
            return std::nullopt;
        }
        if (command == "network off" || command == "network on") {
            reachable = command == "network on";
            Hold(!reachable);
            return std::nullopt;
        }
        return "no such command: " + command;
    }
};

inline void StartLocalGame(Drive::World& world) {
    auto game = std::make_shared<DrivenGame>();
    game->pump = &world.pump;
    world.game = game;
    std::string server = world.options.server;
    const bool stepped = server.empty();
    if (stepped) {
        Server::BackEndOptions& backEndOptions = game->backEndOptions;
        backEndOptions.dataDir = world.folders.data / "backend";
        backEndOptions.contentDir = world.options.content;
        backEndOptions.newAccount = world.options.newAccount;
        backEndOptions.allowCheats = world.options.allowCheats;
        backEndOptions.mode = Server::RunMode::Pumped;
        backEndOptions.seed = world.options.seed;
        game->clock = &world.clock;
        game->StartBackEnd();
        server = game->backEnd->Url();
    }
    world.control = [game = game.get()](const std::string& command) { return game->Control(command); };
    GameHostOptions hostOptions;
    hostOptions.serverUrl = server;
    hostOptions.contentDir = world.options.content;
    hostOptions.mode = stepped ? NetworkMode::Pumped : NetworkMode::Threaded;
    hostOptions.pump = &world.pump;
    // A run that lets the back end serve the cheats shows the way to them.
    hostOptions.developerObjects = world.options.allowCheats;
    if (stepped)
        hostOptions.reachability = [game = game.get()] {
            return game->reachable ? Reachability::Lan : Reachability::None;
        };
    hostOptions.quit = [] {
        static const Logger log("Drive");
        log.Info("the game asked to quit");
    };
    game->host = std::make_unique<GameHost>(world.loop, world.resources, world.folders, hostOptions);
    game->host->Start(world.scene);
}

}  // namespace Zestory::Testing
