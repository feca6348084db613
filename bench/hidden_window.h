#pragma once
// A hidden window for the benchmarks that draw. Without OpenGL ES 3 there is none, and the
// benchmark is skipped with the reason.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/window/window.h"

namespace Zestory::Bench {

inline std::unique_ptr<Window> OpenHiddenWindow(benchmark::State& state) {
    std::string error;
    WindowOptions options;
    options.offscreen = true;
    options.visible = false;
    auto window = Window::Open(options, &error);
    if (!window) state.SkipWithError(("no OpenGL ES 3: " + error).c_str());
    return window;
}

}  // namespace Zestory::Bench
