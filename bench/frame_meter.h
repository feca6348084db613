#pragma once
// A frame as a player sees it: built, shown in the window and waited for. Per frame: the wall
// time, the game thread's CPU and the CPU of the process's other threads (the software
// rasteriser's where there is no GPU), and the frames a second the wall time allows.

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

// Shows the frame drawn and waits until the window's buffer holds it.
inline void ShowAndWait(Window& window) {
    window.Present();
    window.Device().Finish();
}

struct FrameMeter {
    double wallMs = 0, gameCpuMs = 0, otherCpuMs = 0;
    int frames = 0;

    // Times one frame, `frame` making and showing it.
    template <class F>
    void Measure(F&& frame) {
        const double process = CpuMillis(CLOCK_PROCESS_CPUTIME_ID), thread = CpuMillis(CLOCK_THREAD_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        frame();
        wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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
    }
};

}  // namespace Zestory::Bench
