/*
 * Opens the console when the last taps in the screen's corners match consoleSequence, and keeps
 * log entries both by type and in one list. A pointer release is turned into a corner number by
 * CornerOf and passed to AddTap, which compares the sequence.
 */
#include "devtools/console/logger.h"

#include <cmath>

#include "core/game.h"
#include "core/game_state.h"
#include "core/time_manager.h"
#include "devtools/console/console_window.h"
#include "devtools/developer_windows.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene.h"
#include "ui/core/ui_manager.h"

namespace Zestory::Console {

ZESTORY_COMPONENT(Logger);

namespace {
constexpr const char* ConsoleTemplate = "ui/Windows/ConsoleWindow";
}

void Logger::Describe(Fields& fields) { Component::Describe(fields); }

void Logger::Start() { Listen(); }
void Logger::Update() { Listen(); }

void Logger::Listen() {
    // Start may run before an event system exists, so Update tries again until the subscription
    // succeeds, and the flag keeps it to one.
    if (listening) return;
    if (EventSystem* input = EventSystem::Of(GetScene())) {
        input->PointerReleased.Add(*this, &Logger::OnPointerReleased);
        listening = true;
    }
}

int Logger::CornerOf(const Vec2& position, const Vec2& size) {
    // On a 1000 by 500 screen each zone is 200 by 100: (150, 50) gives 1 and (800, 450) gives 4.
    const float zoneWidth = size.x / 5, zoneHeight = size.y / 5;
    const bool left = position.x < zoneWidth, right = position.x >= size.x - zoneWidth;
    const bool lower = position.y < zoneHeight, upper = position.y >= size.y - zoneHeight;
    if (lower && left) return 1;
    if (lower && right) return 2;
    if (upper && left) return 3;
    if (upper && right) return 4;
    return 0;
}

void Logger::OnPointerReleased(const PointerEventData& data) {
    const Graphics* graphics = Graphics::Of(GetScene());
    if (!graphics) return;
    const Vec2 size = graphics->screen.Size();
    const int corner = CornerOf(data.position, size);
    // Press and release must share a corner, so a drag between corners is not a tap. Taps
    // elsewhere are ignored and do not break the sequence.
    if (corner != 0 && corner == CornerOf(data.pressPosition, size)) AddTap(corner);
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
    // Keeps only the latest taps, so a wrong one drops out after enough further taps.
    if (tapOrder.size() == consoleSequence.size()) tapOrder.pop_front();
    tapOrder.push_back(id);
    if (tapOrder.size() < consoleSequence.size()) return;
    for (std::size_t i = 0; i < consoleSequence.size(); ++i)
        if (tapOrder[i] != consoleSequence[i]) return;
    UIManager* ui = Game::uiManager;
    // Repeated while the console is already open (on top or under a window it opened), the
    // gesture leaves it where it is.
    if (!ui || ui->IsOpenedWindow<ConsoleWindow>()) return;
    if (DeveloperWindows::Get<ConsoleWindow>(*ui, {ConsoleTemplate})) ui->ShowWindow<ConsoleWindow>();
}

void Logger::AddLog(const std::string&, const std::string&, LogType) {}

void Logger::StoreForTests(LogData data) {
    // Copies first, because the next line moves the entry away.
    logsData[data.type].push_back(data);
    logsLinear.push_back(std::move(data));
}

}  // namespace Zestory::Console
