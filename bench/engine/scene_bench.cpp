#include <benchmark/benchmark.h>

#include <filesystem>

#include "base/clock.h"
#include "base/loop.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene.h"

namespace Zestory {
namespace {

// Turns its object a little every frame, as a view that follows something does.
struct Spinner : Component {
    float speed = 30;
    void Update() override {
        Transform& t = GetTransform();
        t.SetLocalRotation(t.LocalRotation() * AngleAxis(speed * GetLoop().Time().deltaTime, Axis::Up));
    }
    void LateUpdate() override { benchmark::DoNotOptimize(GetTransform().Position()); }
};

// A frame of a level-sized scene, undrawn: 2,000 objects in groups of 20, each group turning and
// 100 objects turning themselves.
void FrameOf2000Objects(benchmark::State& state) {
    SteppedClock clock;
    Loop loop(clock, 1);
    Resources resources(std::filesystem::temp_directory_path(), loop);
    Scene scene(loop, resources);
    for (int group = 0; group < 100; ++group) {
        SceneObject& parent = scene.CreateObject("group");
        parent.AddComponent<Spinner>();
        for (int i = 0; i < 19; ++i) {
            SceneObject& child = scene.CreateObject("part", &parent);
            child.GetTransform().SetLocalPosition({float(i), 0, 0});
        }
    }
    for (auto _ : state) {
        clock.AdvanceMillis(16);
        scene.RunFrame();
    }
    state.counters["objects"] = 2000;
}
BENCHMARK(FrameOf2000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Zestory
