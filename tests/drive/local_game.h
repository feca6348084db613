#pragma once
// The game as zestory-drive starts it: against the local back end on the driver's clock and pump
// (its calls run inside the pump), or in real time against the back end that `--server` names.

#include <memory>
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
struct DrivenGame {
    NetworkPump* pump = nullptr;
    std::unique_ptr<Server::BackEnd> backEnd;
    std::unique_ptr<BackEndPump> backEndPump;
    std::unique_ptr<GameHost> host;

    ~DrivenGame() {
        host.reset();
        if (backEndPump) pump->Remove(*backEndPump);
        backEnd.reset();
    }
};

inline void StartLocalGame(Drive::World& world) {
    auto game = std::make_shared<DrivenGame>();
    game->pump = &world.pump;
    world.game = game;
    std::string server = world.options.server;
    const bool stepped = server.empty();
    if (stepped) {
        Server::BackEndOptions backEndOptions;
        backEndOptions.dataDir = world.folders.data / "backend";
        backEndOptions.contentDir = world.options.content;
        backEndOptions.newAccount = world.options.newAccount;
        backEndOptions.allowCheats = world.options.allowCheats;
        backEndOptions.mode = Server::RunMode::Pumped;
        backEndOptions.seed = world.options.seed;
        game->backEnd = std::make_unique<Server::BackEnd>(backEndOptions, world.clock);
        game->backEnd->Start();
        game->backEndPump = std::make_unique<BackEndPump>(*game->backEnd);
        world.pump.Add(*game->backEndPump);
        server = game->backEnd->Url();
    }
    GameHostOptions hostOptions;
    hostOptions.serverUrl = server;
    hostOptions.contentDir = world.options.content;
    hostOptions.mode = stepped ? NetworkMode::Pumped : NetworkMode::Threaded;
    hostOptions.pump = &world.pump;
    hostOptions.quit = [] {
        static const Logger log("Drive");
        log.Info("the game asked to quit");
    };
    game->host = std::make_unique<GameHost>(world.loop, world.resources, world.folders, hostOptions);
    game->host->Start(world.scene);
}

}  // namespace Zestory::Testing
