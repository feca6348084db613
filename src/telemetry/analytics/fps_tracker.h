#pragma once
// The frame-rate sampler of the analytics facade (game_analytics.h), which reports each finished
// period as "fps_info". Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "base/event.h"
#include "base/lifetime.h"

namespace Zestory {
class GameStateManager;
class Loop;
enum class GameState : std::int32_t;
}  // namespace Zestory

namespace Zestory::Analytic {

// Samples the frame rate and reports its smallest, running-average and largest value per period:
// 4 s while loading, 60 s in the lobby, a whole match in the arena.
class FpsTracker : public Trackable {
public:
    static constexpr float LoadingAccumPeriodDuration = 4;
    static constexpr float LobbyAccumPeriodDuration = 60;
    static constexpr float ArenaAccumPeriodDuration = 3.4028235e38f;

    FpsTracker(GameStateManager& states, const Loop& loop);

    Event<std::string> AccumPeriodFinishedEvent;  // the finished period's game-state name

    // None for a frame that took no time, or ran between two pictures: such a frame gives no sample.
    std::optional<std::int32_t> GetCurrentFps() const;
    static float GetAccumPeriodDuration(GameState state);
    void ResetValues();
    void Update();

    std::int32_t Min = 0;
    std::int32_t Average = 0;
    std::int32_t Max = 0;

private:
    void OnGameStateChanged(GameState newState);

    const Loop& loop;
    bool sampled = false;  // the period has a sample
    float nextResetTime = 0;
    float accumPeriodDuration = 0;
    GameState currentGameState;
};

}  // namespace Zestory::Analytic
