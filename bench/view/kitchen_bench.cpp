// The busiest level of the starter balance played in its kitchen, drawn off screen at 540 x 960
// on the low tier: the CPU a frame outside the rasteriser (the whole frame undrawn), the draw
// calls and triangles of a drawn frame, the frames a second drawn, and how many objects were made
// during play (none: the pools hold them all). With ZESTORY_BENCH_SHOTS=folder/ the kitchen's
// frames at the start and in the middle of the level are kept as PNGs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "arena/room/room.h"
#include "base/files.h"
#include "base/log.h"
#include "base/loop.h"
#include "configs/balance_folder.h"
#include "configs/config_container.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "core/game.h"
#include "engine/assets/resources.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/scene/scene.h"
#include "engine/window/window.h"
#include "kitchen/mix/mix_controller.h"
#include "level/game_level.h"
#include "level/offline/offline_level_data.h"
#include "view/camera/game_camera_manager.h"

namespace Zestory {
namespace {

// With ZESTORY_BENCH_LOG set, the log's warnings, errors and the pools' lines go to the console.
struct ConsoleSink : LogSink {
    void Write(const LogRecord& record) override {
        if (record.level >= LogLevel::Warn || record.message.find("objects in") != std::string::npos) {
            std::string fields;
            for (const auto& f : record.fields)
                if (f.name != "msg") fields += " " + f.name + "=" + LogValueText(f.value);
            std::fprintf(stderr, "[%s] %s%s\n", record.logger.c_str(), record.message.c_str(), fields.c_str());
        }
    }
};

struct KitchenWorld {
    SteppedClock clock;
    Loop loop{clock, 3};
    Resources resources{ZESTORY_CONTENT_DIR, loop};
    std::unique_ptr<Scene> scene = std::make_unique<Scene>(loop, resources);
    std::unique_ptr<Graphics> graphics = std::make_unique<Graphics>(*scene);
    std::unique_ptr<Window> window;
    Configs::ProtobuffConfigContainer balance;
    OfflineLevelData data;
    std::size_t devices = 0;

    std::shared_ptr<ConsoleSink> console = std::make_shared<ConsoleSink>();

    KitchenWorld() {
        if (std::getenv("ZESTORY_BENCH_LOG")) Log::AddSink(console);
        Game::Reset();
        Game::routines = &loop;
        resources.AddSearchRoot(ZESTORY_BUILT_CONTENT_DIR);
        scene->MakeActive();
        WindowOptions options;
        options.offscreen = true;
        options.visible = false;
        std::string error;
        window = Window::Open(options, &error);
        if (window) graphics->AttachDevice(&window->Device());
        graphics->SetScreenSize(540, 960);
        graphics->SetQualityLevel(QualitySettings::Low);
        Configs::LoadBalanceFolder(std::filesystem::path(ZESTORY_CONTENT_DIR) / "balance", balance);
        // The game's own graphs: the pools find product views by them.
        MixController& mix = Game::GetMixController();
        mix.Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                 *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                 *balance.GetConfig<Configs::RecipeConfigEntity>(), *balance.GetConfig<Configs::DeviceConfigEntity>());
        Game::GetRoom().SetBalance(&balance, &mix);
        PickBusiestLevel();
        if (auto* camera = GameCameraManager::Instance()->MainCameraController()) camera->Init();
    }
    ~KitchenWorld() {
        Log::RemoveSink(console);
        Game::Reset();
        scene->Clear();
        loop.Step();
        Game::routines = nullptr;
    }
    // The level whose kitchen has the most devices.
    void PickBusiestLevel() {
        const auto* levels = balance.GetConfig<Configs::LevelsConfigEntity>();
        const auto* environments = balance.GetConfig<Configs::EnvironmentConfigEntity>();
        for (const auto& event : balance.GetConfig<Configs::EventsConfigEntity>()->Config()->events()) {
            const auto& activities = event.has_phases() ? event.phases().activities() : event.stages().activities();
            for (const auto& activity : activities)
                for (std::uint32_t levelId : activity.levels().levels()) {
                    const auto level = levels->GetLevelConfig(levelId);
                    const auto environment = level ? environments->GetEnvironment(level->environmentid()) : nullptr;
                    if (environment && std::size_t(environment->devices_size()) > devices) {
                        devices = std::size_t(environment->devices_size());
                        data.activityId = activity.id();
                        data.levelId = levelId;
                    }
                }
        }
    }
    void Frame(bool draw) {
        clock.AdvanceMillis(16);
        scene->RunFrame(draw && graphics->Device());
        Game::GetRoom().Update();
    }
    bool Load(SvConfigCommon::EnvironmentSize form) {
        bool loaded = false;
        Room& room = Game::GetRoom();
        Game::SetMode(GameMode::Offline);
        room.LoadLevel(room.Now(), data.arenaLevelType, LevelBuilderType::Offline, data, form,
                       [&loaded] { loaded = true; });
        for (int frames = 0; !loaded && frames < 2000; ++frames) Frame(false);
        if (!loaded) return false;
        room.ShowLevelView();
        room.StartLevel(room.GetGameLevel()->Time(), true);
        if (auto* camera = GameCameraManager::Instance()->MainCameraController())
            camera->SetStateForce(CameraState::Game, std::int32_t(form));
        return true;
    }
    void Shoot(const std::string& name) {
        const char* folder = std::getenv("ZESTORY_BENCH_SHOTS");
        if (!folder || !graphics->Device()) return;
        Frame(true);
        IOUtils::WriteBinaryFile(folder, name + ".png", EncodePng(graphics->Capture()));
    }
};

void BM_BusiestKitchen(benchmark::State& state) {
    KitchenWorld world;
    if (!world.Load(SvConfigCommon::EnvironmentSize7X10)) {
        state.SkipWithError("the level did not load");
        return;
    }
    world.Shoot("busiest_start");
    for (int i = 0; i < 60 * 30; ++i) world.Frame(false);  // half a minute of play: customers in
    world.Shoot("busiest_middle");
    const std::size_t objectsBefore = world.scene->LiveComponentCount();
    double cpu = 0, drawn = 0;
    int frames = 0;
    FrameStats stats;
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        world.Frame(false);
        const auto b = std::chrono::steady_clock::now();
        world.Frame(true);
        const auto c = std::chrono::steady_clock::now();
        cpu += std::chrono::duration<double, std::milli>(b - a).count();
        drawn += std::chrono::duration<double, std::milli>(c - b).count();
        stats = world.graphics->LastFrame();
        ++frames;
    }
    state.counters["cpu_ms_per_frame"] = cpu / std::max(frames, 1);
    state.counters["drawn_fps"] = drawn > 0 ? 1000.0 * frames / drawn : 0;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["devices"] = double(world.devices);
    state.counters["components_made_in_play"] = double(world.scene->LiveComponentCount()) - double(objectsBefore);
    Game::GetRoom().ExitRoom();
    world.Frame(false);
}
BENCHMARK(BM_BusiestKitchen)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
}  // namespace Zestory
