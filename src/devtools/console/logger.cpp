#include "devtools/console/logger.h"

#include <cmath>

#include "core/game.h"
#include "core/game_state.h"
#include "core/time_manager.h"
#include "devtools/console/console_window.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene.h"
#include "ui/core/ui_manager.h"

namespace Zestory::Console {

ZESTORY_COMPONENT(Logger);

void Logger::Describe(Fields& fields) { Component::Describe(fields); }

void Logger::AwakeInternal() {
    SceneSingleton<Logger>::AwakeInternal();
    // The engine's messages reach the log's sinks; the handler keeps nothing, so nothing is
    // subscribed beyond it.
    if (const Graphics* graphics = Graphics::Of(GetScene())) {
        const float w = float(graphics->screen.width), h = float(graphics->screen.height);
        const float zw = w / 5, zh = h / 5;
        cornerZones = {{{0, 0, zw, zh}, {w - zw, 0, zw, zh}, {0, h - zh, zw, zh}, {w - zw, h - zh, zw, zh}}};
    }
}

const std::vector<LogData>* Logger::GetLogs(LogType type) const {
    auto found = logsData.find(type);
    return found == logsData.end() ? nullptr : &found->second;
}

int Logger::HalfRoundTrip(std::int64_t roundTripMs) {
    // Single precision, halves to the even neighbour.
    return int(std::nearbyint(float(roundTripMs) * 0.5f));
}

int Logger::GetPing() const {
    const bool arena = Game::State().CurrentGameState() == GameState::Arena;
    return HalfRoundTrip(arena ? TimeManager::ArenaHeartbeatRTT() : TimeManager::MetaAverageRTT());
}

void Logger::AddTap(int id) {
    if (tapOrder.size() == consoleSequence.size()) tapOrder.pop_front();
    tapOrder.push_back(id);
    if (tapOrder.size() < consoleSequence.size()) return;
    for (std::size_t i = 0; i < consoleSequence.size(); ++i)
        if (tapOrder[i] != consoleSequence[i]) return;
    if (Game::uiManager) Game::uiManager->ShowWindow<ConsoleWindow>();
}

void Logger::AddLog(const std::string&, const std::string&, LogType) {}

void Logger::StoreForTests(LogData data) {
    logsData[data.type].push_back(data);
    logsLinear.push_back(std::move(data));
}

}  // namespace Zestory::Console
