#pragma once
// The window of the benchmarks that draw: the offscreen driver's, or with ZESTORY_BENCH_DISPLAY
// set a real one on the display (an X server such as Xvfb). One for the process, as the game has:
// the GPU copies of shared pictures (the white texture) belong to one context, and closing a
// context leaves some of the driver's memory behind. A benchmark connects its graphics to it.
// Without OpenGL ES 3 there is none, and the benchmark is skipped with the reason.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/window/window.h"

namespace Zestory::Bench {

inline WindowOptions BenchWindowOptions() {
    WindowOptions options;
    options.offscreen = !std::getenv("ZESTORY_BENCH_DISPLAY");
    options.visible = !options.offscreen;
    options.resizable = false;
    return options;
}

// Null when there is none, with the reason.
inline Window* BenchWindow(std::string* why = nullptr) {
    static std::string error;
    static Window* window = Window::Open(BenchWindowOptions(), &error).release();
    if (why) *why = error;
    return window;
}

inline Window* OpenHiddenWindow(benchmark::State& state) {
    std::string error;
    Window* window = BenchWindow(&error);
    if (!window) state.SkipWithError(("no OpenGL ES 3: " + error).c_str());
    return window;
}

}  // namespace Zestory::Bench
