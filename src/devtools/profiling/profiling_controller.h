#pragma once
// Measures, while a level is played (the game state `Arena`), how many milliseconds per frame a
// fixed set of named markers take, sorts the frames into millisecond buckets, and writes one log
// line per bucket when the state ends.
//
// Measured code opens and closes a marker of the controller's `Profiler`:
//
//     ProfilerMarker& marker = profiling.GetProfiler().Marker(ProfilingController::ZsRoomUpdate);
//     marker.Begin(); ... marker.End();
//
// The buckets are 2 ms wide up to 10 ms and 5 ms wide above. A value belongs to the first bucket,
// in the order they were made, whose bounds (both inclusive) hold it; so buckets may overlap.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/routine.h"
#include "core/game_state.h"
#include "core/singleton.h"

namespace Zestory {

class Clock;

// One named span of measured code; its time adds up over a frame.
class ProfilerMarker {
public:
    explicit ProfilerMarker(const Clock& clock) : clock(clock) {}
    void Begin();
    void End();

private:
    friend class Profiler;
    const Clock& clock;
    std::int64_t openedAt = -1;
    std::int64_t currentNanos = 0;
    std::int64_t lastFrameNanos = 0;
};

// The markers of one thread, by name; `EndFrame` makes the frame's sums readable.
class Profiler {
public:
    explicit Profiler(const Clock& clock) : clock(clock) {}
    ProfilerMarker& Marker(std::string_view name);
    // What the marker of that name took in the last ended frame, in nanoseconds; 0 for none.
    std::int64_t LastFrameNanos(std::string_view name) const;
    void EndFrame();

    bool enabled = false;

private:
    const Clock& clock;
    std::map<std::string, std::unique_ptr<ProfilerMarker>, std::less<>> markers;
};

namespace Core {

class ProfilingController : public SceneSingleton<ProfilingController> {
public:
    static constexpr std::string_view ZsRoomUpdate = "ZsRoomUpdate";
    static constexpr std::string_view ZsArenaKcpUpdate = "ZsArenaKcpUpdate";
    static constexpr std::string_view ZsArenaTickWorker = "ZsArenaTickWorker";
    static constexpr std::string_view ZsBotGetTask = "ZsBotGetTask";
    static constexpr std::string_view ZsBotExecuteTask = "ZsBotExecuteTask";
    static constexpr std::string_view ZsBotCreateTask = "ZsBotCreateTask";
    // The per-frame updates of every scene component, as the scene marks them.
    static constexpr std::string_view ZsScriptRunBehaviourUpdate = "Scene.RunUpdates";

    static constexpr std::int64_t SmallTimeStep = 2;
    static constexpr std::int64_t TimeStepThreshold = 10;
    static constexpr std::int64_t BigTimeStep = 5;

    struct StatItem {
        std::int64_t Bottom = 0;
        std::int64_t Top = 0;
        std::int32_t Count = 0;
        std::string ToString() const;
    };

    class Collector {
    public:
        Collector(std::string name, const Profiler& profiler) : Name(std::move(name)), recorder(&profiler) {}
        const std::string Name;

        void Begin() {}
        void End() {}
        // Adds the marker's time of the last frame.
        void Update();
        void Clear() { stats.clear(); }
        void AddCpuTime(std::int64_t ms);
        const std::vector<StatItem>& Stats() const { return stats; }

    private:
        const Profiler* recorder;
        std::vector<StatItem> stats;
    };

    ProfilingController();
    ~ProfilingController() override;

    void Init();
    Collector* GetCollector(std::string_view name);
    void Begin(std::string_view name);
    void End(std::string_view name);
    void OnStateChangedEvent(GameState state);
    void LogResults(const Collector& collector) const;

    Profiler& GetProfiler() { return *profiler; }
    const std::vector<Collector*>& Collectors() const { return collectors; }
    bool Sampling() const { return updateRoutineHandle.has_value(); }

private:
    Routine UpdateRoutine();

    std::unique_ptr<Profiler> profiler;
    std::unique_ptr<Collector> roomUpdateCollector, arenaKcpUpdateCollector, arenaTickWorkerCollector,
        botGetTaskCollector, botExecuteTaskCollector, botCreateTaskCollector, scriptRunBehaviourUpdateCollector;
    std::vector<Collector*> collectors;
    std::optional<RoutineHandle> updateRoutineHandle;
    bool subscribed = false;
};

}  // namespace Core
}  // namespace Zestory
