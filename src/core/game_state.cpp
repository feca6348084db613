/*
 * Announces a change of the client's state to the listeners and then stores it, and maps each
 * state to a fixed name by its number.
 */
#include "core/game_state.h"

#include <array>

namespace Zestory {

void GameStateManager::SetGameState(GameState gameState) {
    if (gameState == current) return;
    StateChangedEvent.Raise(gameState);
    current = gameState;
}

namespace GameStateExt {

std::optional<std::string_view> StringValue(GameState state) {
    static constexpr std::array<std::string_view, 7> names = {
        "Loading", "Lobby", "LoadingArena", "WaitGameStart", "Arena", "ArenaFinish", "ConnectingToServer"};
    // The names stand in the enum's numeric order; -1 or 7 lies outside the seven and gives
    // nothing.
    const auto index = static_cast<std::int32_t>(state);
    if (index < 0 || index >= std::int32_t(names.size())) return std::nullopt;
    return names[std::size_t(index)];
}

}  // namespace GameStateExt
}  // namespace Zestory
