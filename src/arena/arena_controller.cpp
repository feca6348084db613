#include "arena/arena_controller.h"

#include "actors/characters/character_controller.h"
#include "arena/room/room.h"
#include "core/game.h"
#include "level/game_level.h"
#include "level/stats/level_stats.h"
#include "meta/finish_game/finish_game_actions.h"

namespace Zestory {

ArenaController& Game::Arena() { return Part<ArenaController>(); }

void Game::ExitLevel() {
    if (Mode() == GameMode::Master || Mode() == GameMode::Helper)
        Arena().ExitArena();
    else
        GetRoom().ExitRoom();
}

bool Game::IsSingleNetworkPlayer() {
    if (Mode() != GameMode::Master) return false;
    const GameLevel* level = GetRoom().GetGameLevel();
    return level && level->GetCharacterController() && level->GetCharacterController()->Characters().size() == 1;
}

ArenaController::ArenaController() = default;
ArenaController::~ArenaController() = default;

void ArenaController::RunOffline() {
    FinishGameController = makeFinishGameController ? makeFinishGameController() : nullptr;
}

void ArenaController::LeaveGame() {
    Room& room = Game::GetRoom();
    if (Game::State().Is(GameState::Arena) && room.Bank()) {
        room.Bank()->PlayerLeft = true;
        // PENDING(arena): the online match's level data, then LevelResult(Bank, player id, mate id, levelData, match
        // id, seconds since start,
        //     coop = room.IsCoop()).SendLeaveAnalytic(Game::Analytics()).
    }
    FinishGame();
}

void ArenaController::FinishGame() {
    if (Game::Mode() == GameMode::Offline) {
        Game::ExitLevel();
        return;
    }
    // PENDING(arena): online, the leave message goes to the match server, whose GameLeave brings ExitArena.
    log.Warn("no match link to leave through");
}

void ArenaController::ExitArena() {
    Game::SetMode(GameMode::None);
    // PENDING(arena): online, release the match link and the message processor, unhook the HUD's booster
    //     clicks and the emoji panel, fade the loading screen out at once.
    Game::GetRoom().ExitRoom();
}

}  // namespace Zestory
