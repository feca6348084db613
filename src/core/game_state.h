#pragma once
// The coarse state the client is in: loading, lobby, loading a level, waiting for a match to
// start, playing, looking at the result, or connecting to the match server. The application runs
// the meta game only in `Lobby`; views and watchers pick their behaviour from the state.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/event.h"

namespace Zestory {

enum class GameState : std::int32_t {
    Loading = 0,
    Lobby = 1,
    LoadingArena = 2,
    WaitGameStart = 3,
    Arena = 4,
    ArenaFinish = 5,
    ConnectingToServer = 6,
};

class GameStateManager : public Trackable {
public:
    // Listeners run on every change, in subscription order, with the new state. They run before
    // the state is stored: during the call `CurrentGameState` still reads the previous one.
    Event<GameState> StateChangedEvent;

    GameState CurrentGameState() const { return current; }
    bool Is(GameState state) const { return current == state; }
    // Setting the state it already has raises nothing.
    void SetGameState(GameState gameState);

private:
    GameState current = GameState::Loading;
};

namespace GameStateExt {
// The state's name for analytics ("Arena" for 4); nothing for a number the enum does not list.
std::optional<std::string_view> StringValue(GameState state);
}  // namespace GameStateExt

}  // namespace Zestory
