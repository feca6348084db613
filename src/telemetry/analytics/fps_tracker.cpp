/*
 * Turns the loop's frame times into a smallest, running-average and largest frame rate per period.
 * Update adds the frame's sample and closes the period when its time is up; entering the arena, or
 * returning from it to the lobby, closes it early. Listeners are told before the reset, since they
 * read Min, Average and Max from the tracker itself.
 */
#include "telemetry/analytics/fps_tracker.h"

#include <algorithm>

#include "base/loop.h"
#include "core/game_state.h"
#include "telemetry/analytics/analytic_params.h"

namespace Zestory::Analytic {

FpsTracker::FpsTracker(GameStateManager& states, const Loop& loop)
    : loop(loop), currentGameState(states.CurrentGameState()) {
    states.StateChangedEvent.Add(*this, &FpsTracker::OnGameStateChanged);
    ResetValues();
}

std::optional<std::int32_t> FpsTracker::GetCurrentFps() const {
    // The rate a player sees: from picture to picture, leaving out the frames run between two
    // pictures to answer a reply.
    const FrameTime& frame = loop.Time();
    if (!frame.picture) return std::nullopt;
    const float delta = frame.pictureDeltaTime;
    if (!(delta > 0)) return std::nullopt;
    return std::int32_t(RoundHalfEven(1.0 / delta));
}

float FpsTracker::GetAccumPeriodDuration(GameState state) {
    switch (state) {
        case GameState::Loading: return LoadingAccumPeriodDuration;
        case GameState::Lobby: return LobbyAccumPeriodDuration;
        default: return ArenaAccumPeriodDuration;
    }
}

void FpsTracker::ResetValues() {
    const auto fps = GetCurrentFps();
    sampled = fps.has_value();
    Min = Average = Max = fps.value_or(0);
    accumPeriodDuration = GetAccumPeriodDuration(currentGameState);
    // The arena's length is the largest float, so the sum stays there and only a state change ends
    // that period.
    nextResetTime = float(loop.Time().realTime) + accumPeriodDuration;
}

void FpsTracker::Update() {
    if (auto fps = GetCurrentFps()) {
        if (!sampled) Min = Average = Max = *fps;
        sampled = true;
        Min = std::min(Min, *fps);
        Max = std::max(Max, *fps);
        // The newest sample weighs half, in whole numbers: 60 followed by 31 gives 45.
        Average = (Average + *fps) / 2;
    }
    if (float(loop.Time().realTime) > nextResetTime) {
        AccumPeriodFinishedEvent.Raise(std::string(GameStateExt::StringValue(currentGameState).value_or("")));
        ResetValues();
    }
}

void FpsTracker::OnGameStateChanged(GameState newState) {
    const bool toArena = newState == GameState::Arena;
    const bool backToLobby = newState == GameState::Lobby && currentGameState == GameState::Arena;
    if (!toArena && !backToLobby) return;
    // Raised before currentGameState moves on, so the name fits the figures; the reset then takes
    // the new state's length.
    AccumPeriodFinishedEvent.Raise(std::string(GameStateExt::StringValue(currentGameState).value_or("")));
    currentGameState = newState;
    ResetValues();
}

}  // namespace Zestory::Analytic
