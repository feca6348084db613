#pragma once
// The room over the starter balance with the kitchen's scene, as the game has them: the content
// folder, the pools, the camera, optionally the interface with the level's HUD, and an off-screen
// window at 540 x 960 on the low tier when one can be opened (see hidden_window.h). Frames run on the stepped clock.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "arena/hud/hud_presenter.h"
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
#include "hidden_window.h"
#include "kitchen/mix/mix_controller.h"
#include "level/game_level.h"
#include "level/offline/offline_level_data.h"
#include "level/stats/level_stats.h"
#include "starter_balance.h"
#include "ui/core/ui_manager.h"
#include "view/camera/game_camera_manager.h"

namespace Zestory::Bench {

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

// The game's interface over a scene: the root with its windows and its pool of widgets.
UIManager* OpenInterface(Scene& scene, Resources& resources);

struct KitchenWorld {
    SteppedClock clock;
    Loop loop{clock, 3};
    Resources resources{ZESTORY_CONTENT_DIR, loop};
    std::unique_ptr<Scene> scene = std::make_unique<Scene>(loop, resources);
    std::unique_ptr<Graphics> graphics = std::make_unique<Graphics>(*scene);
    Window* window = nullptr;
    Configs::ProtobuffConfigContainer balance;
    OfflineLevelData data;
    std::size_t devices = 0;
    UIManager* ui = nullptr;
    int loadFrames = 0;  // of the last load

    std::shared_ptr<ConsoleSink> console = std::make_shared<ConsoleSink>();

    explicit KitchenWorld(bool withInterface = false) {
        if (std::getenv("ZESTORY_BENCH_LOG")) Log::AddSink(console);
        Game::Reset();
        Game::routines = &loop;
        resources.AddSearchRoot(ZESTORY_BUILT_CONTENT_DIR);
        scene->MakeActive();
        window = BenchWindow();
        if (window) window->Connect(*graphics, nullptr);
        graphics->SetScreenSize(540, 960);
        graphics->SetQualityLevel(QualitySettings::Low);
        Configs::LoadBalanceFolder(Bench::StarterBalanceFolder(), balance);
        // The game's own graphs: the pools find product views by them.
        MixController& mix = Game::GetMixController();
        mix.Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                 *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                 *balance.GetConfig<Configs::RecipeConfigEntity>(), *balance.GetConfig<Configs::DeviceConfigEntity>());
        Game::GetRoom().SetBalance(&balance, &mix);
        PickBusiestLevel();
        if (auto* camera = GameCameraManager::Instance()->MainCameraController()) camera->Init();
        if (withInterface) {
            ui = OpenInterface(*scene, resources);
            for (int i = 0; i < 3; ++i) Frame(false);
        }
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
    // From `LoadLevel` to the level shown in its camera, with the HUD open over it when the
    // interface is there, as the offline match shows a loaded level; false when it never loaded.
    bool LoadAndShow(SvConfigCommon::EnvironmentSize form) {
        bool loaded = false;
        Room& room = Game::GetRoom();
        Game::SetMode(GameMode::Offline);
        room.LoadLevel(room.Now(), data.arenaLevelType, LevelBuilderType::Offline, data, form,
                       [&loaded] { loaded = true; });
        for (loadFrames = 0; !loaded && loadFrames < 2000; ++loadFrames) Frame(false);
        GameLevel* level = room.GetGameLevel();
        if (!loaded || !level) return false;
        room.ShowLevelView();
        if (ui) {
            HudPresenter& hud = room.Presenter().Hud();
            if (const LevelStats* bank = room.Bank())
                for (std::uint32_t id : bank->CharacterIds()) hud.AddCharacter(*level, id);
            hud.Open(*level);
        }
        if (auto* camera = GameCameraManager::Instance()->MainCameraController())
            camera->SetStateForce(CameraState::Game, std::int32_t(form));
        return true;
    }
    bool Load(SvConfigCommon::EnvironmentSize form) {
        if (!LoadAndShow(form)) return false;
        Room& room = Game::GetRoom();
        room.StartLevel(room.GetGameLevel()->Time(), true);
        return true;
    }
    void Leave() {
        Game::GetRoom().ExitRoom();
        Frame(false);
        Frame(false);
    }
    void Shoot(const std::string& name) {
        const char* folder = std::getenv("ZESTORY_BENCH_SHOTS");
        if (!folder || !graphics->Device()) return;
        Frame(true);
        IOUtils::WriteBinaryFile(folder, name + ".png", EncodePng(graphics->Capture()));
    }
};

}  // namespace Zestory::Bench
