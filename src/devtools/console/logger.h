#pragma once
// The on-screen log: the entries the console pages through, the round-trip figure of the match
// screen's debug line, and the hidden four-corner tap gesture that opens the console.
//
//     Console::Logger::Instance()->AddTap(1);   // a corner control, ids 1 to 4
//
// The message handler keeps no entries, so the lists stay empty; the console expects them per
// message type and in arrival order.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/input/pointer.h"

namespace Zestory::Console {

enum class LogType : std::int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

struct LogData {
    LogType type = LogType::Log;
    std::string condition;
    std::string stackTrace;
};

class Logger : public SceneSingleton<Logger> {
public:
    // The player's country code, once the back-end client is ready.
    static inline std::string country;

    // The taps that open the console, oldest first.
    std::array<int, 4> consoleSequence{1, 2, 3, 4};

    // Null when no entry of that type was stored.
    const std::vector<LogData>* GetLogs(LogType type) const;
    const std::vector<LogData>& LogsLinear() const { return logsLinear; }
    // Half the round trip in ms: the match link's heartbeat in the arena, else the event link's.
    int GetPing() const;
    static int HalfRoundTrip(std::int64_t roundTripMs);
    // Corner tap, 1 to 4; the last four taps matching the sequence show the console.
    void AddTap(int id);
    // The engine's log-message handler; it stores nothing.
    void AddLog(const std::string& condition, const std::string& stackTrace, LogType type);

    // The corner a screen point lies in, for a screen of `size` pixels: 1 lower-left, 2
    // lower-right, 3 upper-left, 4 upper-right, each a fifth of the width and height; else 0.
    static int CornerOf(const Vec2& position, const Vec2& size);

    // For tests: stores an entry as a filling handler would.
    void StoreForTests(LogData data);

    void Describe(Fields& fields) override;

    // A tap pressed and released in one corner feeds AddTap; taps go on to whatever is there.
    void Start() override;
    void Update() override;

private:
    void Listen();
    void OnPointerReleased(const PointerEventData& data);

    std::map<LogType, std::vector<LogData>> logsData;
    std::vector<LogData> logsLinear;
    std::deque<int> tapOrder;
    bool listening = false;
};

}  // namespace Zestory::Console
