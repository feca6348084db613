/*
 * Marker times add up in nanoseconds until Profiler::EndFrame publishes them as the last frame's
 * sums; collectors turn those into whole milliseconds and count them in buckets. Init must run
 * first: it makes the profiler and the collectors and subscribes to state changes. Entering Arena
 * starts a routine that ends the frame and then updates the collectors, and the next other state
 * stops it and logs the buckets.
 */
#include "devtools/profiling/profiling_controller.h"

#include "base/clock.h"
#include "base/format.h"
#include "base/log.h"
#include "base/loop.h"
#include "core/game.h"

namespace Zestory {

// ---- the markers ----

void ProfilerMarker::Begin() { openedAt = clock.MonotonicNanos(); }

// A negative openedAt means closed, so an End without a Begin adds nothing. Spans of 3 ms and 4 ms
// in one frame sum to 7 ms.
void ProfilerMarker::End() {
    if (openedAt < 0) return;
    currentNanos += clock.MonotonicNanos() - openedAt;
    openedAt = -1;
}

ProfilerMarker& Profiler::Marker(std::string_view name) {
    auto found = markers.find(name);
    if (found == markers.end())
        found = markers.emplace(std::string(name), std::make_unique<ProfilerMarker>(clock)).first;
    return *found->second;
}

std::int64_t Profiler::LastFrameNanos(std::string_view name) const {
    const auto found = markers.find(name);
    return found == markers.end() ? 0 : found->second->lastFrameNanos;
}

void Profiler::EndFrame() {
    for (auto& [name, marker] : markers) {
        // The running sum is cleared even while disabled, so time measured then does not leak into
        // the first enabled frame.
        marker->lastFrameNanos = enabled ? marker->currentNanos : 0;
        marker->currentNanos = 0;
    }
}

namespace Core {

ZESTORY_COMPONENT(ProfilingController);

namespace {
const Logger& ClassLog() {
    static const Logger log("ProfilingController");
    return log;
}
}  // namespace

std::string ProfilingController::StatItem::ToString() const {
    return Format("CpuTimeBucket(Bottom {0}, Top {1}, Count {2})", Bottom, Top, Count);
}

// The division drops the fraction: 1,999,999 ns counts as 1 ms. A marker that did not run gives 0,
// which is counted too, so a collector's counts add up to the frames sampled.
void ProfilingController::Collector::Update() { AddCpuTime(recorder->LastFrameNanos(Name) / 1'000'000); }

void ProfilingController::Collector::AddCpuTime(std::int64_t ms) {
    for (StatItem& item : stats) {
        if (item.Bottom <= ms && ms <= item.Top) {
            ++item.Count;
            return;
        }
    }
    // With no buckets yet, 3 ms makes 2 to 4 and 11 ms makes 10 to 15. 10 itself still takes the
    // small step and makes 10 to 12, which then also catches 11 and 12.
    const std::int64_t step = ms <= TimeStepThreshold ? SmallTimeStep : BigTimeStep;
    const std::int64_t bottom = ms - ms % step;
    stats.push_back(StatItem{bottom, bottom + step, 1});
}

ProfilingController::ProfilingController() = default;

ProfilingController::~ProfilingController() {
    if (subscribed) Game::State().StateChangedEvent.Remove(*this, &ProfilingController::OnStateChangedEvent);
}

void ProfilingController::Init() {
    profiler = std::make_unique<Profiler>(GetLoop().GetClock());
    const auto make = [this](std::unique_ptr<Collector>& field, std::string_view name) {
        field = std::make_unique<Collector>(std::string(name), *profiler);
        collectors.push_back(field.get());
    };
    // Drops the raw pointers before a repeated Init replaces the collectors they point to.
    collectors.clear();
    make(roomUpdateCollector, ZsRoomUpdate);
    make(arenaKcpUpdateCollector, ZsArenaKcpUpdate);
    make(arenaTickWorkerCollector, ZsArenaTickWorker);
    make(botGetTaskCollector, ZsBotGetTask);
    make(botExecuteTaskCollector, ZsBotExecuteTask);
    make(botCreateTaskCollector, ZsBotCreateTask);
    make(scriptRunBehaviourUpdateCollector, ZsScriptRunBehaviourUpdate);
    profiler->enabled = true;
    if (!subscribed) {
        subscribed = true;
        Game::State().StateChangedEvent.Add(*this, &ProfilingController::OnStateChangedEvent);
    }
}

ProfilingController::Collector* ProfilingController::GetCollector(std::string_view name) {
    for (Collector* collector : collectors)
        if (collector->Name == name) return collector;
    return nullptr;
}

void ProfilingController::Begin(std::string_view name) {
    if (Collector* collector = GetCollector(name)) collector->Begin();
}

void ProfilingController::End(std::string_view name) {
    if (Collector* collector = GetCollector(name)) collector->End();
}

void ProfilingController::OnStateChangedEvent(GameState state) {
    if (state == GameState::Arena) {
        updateRoutineHandle = StartRoutine(UpdateRoutine());
        return;
    }
    if (!updateRoutineHandle) return;
    updateRoutineHandle->Stop();
    for (const Collector* collector : collectors) LogResults(*collector);
    updateRoutineHandle.reset();
}

Routine ProfilingController::UpdateRoutine() {
    // Clearing at the start of a run keeps the previous results readable through Collectors()
    // until then.
    for (Collector* collector : collectors) collector->Clear();
    for (;;) {
        co_await NextFrame();
        // EndFrame has to come first: Update reads the sums that it publishes.
        profiler->EndFrame();
        for (Collector* collector : collectors) collector->Update();
    }
}

void ProfilingController::LogResults(const Collector& collector) const {
    const auto& stats = collector.Stats();
    for (std::size_t i = 0; i < stats.size(); ++i)
        ClassLog().InfoFormat("ProfilingResults {0} {1} {2}", collector.Name, i, stats[i].ToString());
}

}  // namespace Core
}  // namespace Zestory
