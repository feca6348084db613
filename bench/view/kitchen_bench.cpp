// The busiest level of the starter balance played in its kitchen, drawn into a window at 540 x 960
// on the low tier: the CPU a frame outside the rasteriser (the whole frame undrawn), the draw
// calls and triangles of a drawn frame, what a frame drawn, shown and waited for costs (see
// frame_meter.h), and how many objects were made during play (none: the pools hold them all). With
// ZESTORY_BENCH_SHOTS=folder/ the kitchen's frames at the start and in the middle of the level are kept as PNGs. With
// ZESTORY_BENCH_TRIANGLES set, the triangles of the meshes shown are printed per view, largest
// first, to find what costs the most.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>

#include "engine/render/graphics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "frame_meter.h"
#include "view/kitchen_world.h"

namespace Zestory {
namespace {

// The view a renderer belongs to: the object right under the level's kitchen (or the pool),
// named after the template it was made from, and that object.
std::pair<std::string, const SceneObject*> ViewOf(const SceneObject& object) {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &object; o; o = o->Parent()) chain.push_back(o);
    // Root, its container, then the view itself.
    const SceneObject* view = chain[chain.size() > 3 ? chain.size() - 3 : 0];
    return {view->Name(), view};
}

// The triangles of the shown meshes per view (with its count of objects) and per part of a view,
// largest first.
void PrintTriangles(const Scene& scene) {
    struct Row {
        int triangles = 0;
        std::set<const SceneObject*> objects;
    };
    std::map<std::string, Row> views, parts;
    auto add = [&](const SceneObject& object, int triangles) {
        const auto [name, view] = ViewOf(object);
        views[name].triangles += triangles;
        views[name].objects.insert(view);
        std::string path = object.Name();
        for (const SceneObject* o = object.Parent(); o && o != view; o = o->Parent())
            path.insert(0, 1, '/').insert(0, o->Name());
        parts[name + ": " + path].triangles += triangles;
        parts[name + ": " + path].objects.insert(&object);
    };
    for (MeshRenderer* renderer : scene.FindComponents<MeshRenderer>())
        if (renderer->IsActiveAndEnabled() && !renderer->IsStaticallyBatched())
            if (auto mesh = renderer->GetMesh()) add(renderer->Object(), mesh->TriangleCount());
    for (MergedMeshRenderer* merged : scene.FindComponents<MergedMeshRenderer>())
        for (const auto& group : merged->Groups())
            for (const auto& part : group.parts)
                if (part.source && part.source->IsActiveAndEnabled()) add(part.source->Object(), int(part.count / 3));
    auto print = [](const std::map<std::string, Row>& table, const char* title, std::size_t rows) {
        std::vector<std::pair<int, std::string>> sorted;
        int total = 0;
        for (const auto& [name, row] : table) {
            sorted.emplace_back(row.triangles, name + " x" + std::to_string(row.objects.size()));
            total += row.triangles;
        }
        std::sort(sorted.rbegin(), sorted.rend());
        std::fprintf(stderr, "%s: %d triangles\n", title, total);
        for (std::size_t i = 0; i < sorted.size() && i < rows; ++i)
            std::fprintf(stderr, "  %6d  %s\n", sorted[i].first, sorted[i].second.c_str());
    };
    print(views, "meshes by view", 60);
    print(parts, "meshes by part", 400);
}

void BM_BusiestKitchen(benchmark::State& state) {
    Bench::KitchenWorld world;
    if (!world.Load(SvConfigCommon::EnvironmentSize7X10)) {
        state.SkipWithError("the level did not load");
        return;
    }
    world.Shoot("busiest_start");
    for (int i = 0; i < 60 * 30; ++i) world.Frame(false);  // half a minute of play: customers in
    world.Shoot("busiest_middle");
    const std::uint64_t madeBefore = world.scene->MadeComponentCount();
    double cpu = 0;
    int frames = 0;
    FrameStats stats;
    Bench::FrameMeter meter;
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        world.Frame(false);
        cpu += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
        if (world.window) meter.Measure(*world.window, [&] { world.Frame(true); });
        stats = world.graphics->LastFrame();
        ++frames;
    }
    if (std::getenv("ZESTORY_BENCH_TRIANGLES")) PrintTriangles(*world.scene);
    state.counters["cpu_ms_per_frame"] = cpu / std::max(frames, 1);
    meter.Report(state);
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["devices"] = double(world.devices);
    state.counters["components_made_in_play"] = double(world.scene->MadeComponentCount() - madeBefore);
    world.Leave();
}
BENCHMARK(BM_BusiestKitchen)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
}  // namespace Zestory
