#pragma once
// A frame as a player sees it: built, shown in the window and waited for. Per frame: the wall
// time, the game thread's CPU and the CPU of the process's other threads (the software
// rasteriser's where there is no GPU), and the frames a second the wall time allows. The wall time
// splits into building the frame (`build_ms`), showing it (`show_ms`: the copy to the window's
// buffer and the swap) and waiting for what the rasteriser has left (`wait_ms`).

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>

#include "engine/render/gpu_device.h"
#include "engine/window/window.h"

namespace Zestory::Bench {

inline double CpuMillis(clockid_t which) {
    timespec t{};
    clock_gettime(which, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct FrameMeter {
    double wallMs = 0, gameCpuMs = 0, otherCpuMs = 0, buildMs = 0, showMs = 0, waitMs = 0;
    int frames = 0;

    // Times one frame: `build` makes it, then the window shows it and the GPU finishes it.
    template <class F>
    void Measure(Window& window, F&& build) {
        using Clock = std::chrono::steady_clock;
        const auto millis = [](Clock::time_point from, Clock::time_point to) {
            return std::chrono::duration<double, std::milli>(to - from).count();
        };
        const double process = CpuMillis(CLOCK_PROCESS_CPUTIME_ID), thread = CpuMillis(CLOCK_THREAD_CPUTIME_ID);
        const auto start = Clock::now();
        build();
        const auto built = Clock::now();
        window.Present();
        const auto shown = Clock::now();
        window.Device().Finish();
        const auto done = Clock::now();
        buildMs += millis(start, built);
        showMs += millis(built, shown);
        waitMs += millis(shown, done);
        wallMs += millis(start, done);
        const double gameCpu = CpuMillis(CLOCK_THREAD_CPUTIME_ID) - thread;
        gameCpuMs += gameCpu;
        otherCpuMs += CpuMillis(CLOCK_PROCESS_CPUTIME_ID) - process - gameCpu;
        ++frames;
    }

    void Report(benchmark::State& state) const {
        const double n = std::max(frames, 1);
        state.counters["frame_ms"] = wallMs / n;
        state.counters["game_cpu_ms"] = gameCpuMs / n;
        state.counters["rasteriser_cpu_ms"] = otherCpuMs / n;
        state.counters["fps"] = wallMs > 0 ? 1000.0 * n / wallMs : 0;
        state.counters["build_ms"] = buildMs / n;
        state.counters["show_ms"] = showMs / n;
        state.counters["wait_ms"] = waitMs / n;
    }
};

}  // namespace Zestory::Bench
