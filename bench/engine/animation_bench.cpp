#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "base/clock.h"
#include "base/loop.h"
#include "engine/animation/animator.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene.h"
#include "engine/tween/tweens.h"

namespace Zestory {
namespace {

// A chef-like graph: an idle that re-enters itself each pass and a walk it fades to and from,
// each clip moving three parts of the rig.
constexpr const char* IdleClip = R"(asset: AnimationClip
wrap: Loop
length: 1
tracks:
  - {path: part0, property: position.y, keys: [[0, 0], [0.5, 0.2], [1, 0]]}
  - {path: part1, property: rotation, keys: [[0, [0, 0, 0]], [0.5, [0, 0, 20]], [1, [0, 0, 0]]]}
  - {path: part2, property: scale, keys: [[0, [1, 1, 1]], [0.5, [1.1, 0.9, 1.1]], [1, [1, 1, 1]]]}
)";
constexpr const char* WalkClip = R"(asset: AnimationClip
wrap: Loop
length: 0.5
tracks:
  - {path: part0, property: position.y, keys: [[0, 0], [0.25, 0.4], [0.5, 0]]}
  - {path: part1, property: rotation.z, keys: [[0, -30], [0.25, 30], [0.5, -30]]}
)";
constexpr const char* Graph = R"(asset: AnimatorController
parameters: {Walk: Bool}
layers:
  - states:
      Idle: {clip: Bench/Idle, transitions: [{to: Idle, exitTime: 1}, {to: Walk, when: [Walk], duration: 0.2}]}
      Walk: {clip: Bench/Walk, transitions: [{to: Idle, when: ["!Walk"], duration: 0.2}]}
)";

void Write(const std::filesystem::path& file, const char* text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A frame of a level-sized scene, undrawn: 2,000 objects in groups of 20, each group's root
// with an animator that moves three of its parts and a tween that loops on its scale.
void FrameOf2000ObjectsWith100AnimatorsAndTweens(benchmark::State& state) {
    const auto root = std::filesystem::temp_directory_path() / "zestory-bench-animation";
    Write(root / "Bench/Idle.yaml", IdleClip);
    Write(root / "Bench/Walk.yaml", WalkClip);
    Write(root / "Bench/Graph.yaml", Graph);
    SteppedClock clock;
    Loop loop(clock, 1);
    Resources resources(root, loop);
    Scene scene(loop, resources);
    auto graph = resources.Load<AnimatorController>("Bench/Graph");
    std::vector<Animator*> animators;
    for (int group = 0; group < 100; ++group) {
        SceneObject& parent = scene.CreateObject("group");
        const int row = group / 10;
        parent.GetTransform().SetPosition({float(group % 10), 0, float(row)});
        for (int i = 0; i < 19; ++i) {
            SceneObject& child = scene.CreateObject("part" + std::to_string(i), &parent);
            child.GetTransform().SetLocalPosition({float(i) * 0.1f, 0, 0});
        }
        Animator& animator = parent.AddComponent<Animator>();
        animator.controller = graph;
        animators.push_back(&animator);
        Tweens::Scale(parent.GetTransform(), 1.2f, 0.5f + 0.01f * float(group)).SetLoops(-1, LoopType::Yoyo);
    }
    int frame = 0;
    for (auto _ : state) {
        // Every second a tenth of the chefs start or stop walking.
        if (++frame % 60 == 0)
            for (std::size_t i = std::size_t(frame / 60) % 10; i < animators.size(); i += 10)
                animators[i]->SetBool("Walk", !animators[i]->GetBool("Walk"));
        clock.AdvanceMillis(16);
        scene.RunFrame();
    }
    state.counters["objects"] = 2000;
    state.counters["animators"] = 100;
    state.counters["tweens"] = double(Tweens::RunnerOf(*animators[0]).Count());
    std::filesystem::remove_all(root);
}
BENCHMARK(FrameOf2000ObjectsWith100AnimatorsAndTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Zestory
