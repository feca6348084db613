#pragma once
// The window of the benchmarks that draw: the offscreen driver's, or with ZESTORY_BENCH_DISPLAY
// set a real one on the display (an X server such as Xvfb). Without OpenGL ES 3 there is none,
// and the benchmark is skipped with the reason.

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

inline std::unique_ptr<Window> OpenHiddenWindow(benchmark::State& state) {
    std::string error;
    auto window = Window::Open(BenchWindowOptions(), &error);
    if (!window) state.SkipWithError(("no OpenGL ES 3: " + error).c_str());
    return window;
}

}  // namespace Zestory::Bench
