/*
 * Runs a real room on a stepped clock, so that loading, play and finish go forward frame by frame
 * under a test's control. RoomWorld wires its loop, balance, mix and player profile into the
 * global Game, so one world stands at a time. Load starts an offline load, Frame moves the clock
 * and then drives the loop and the room, and FramesUntil repeats that until a condition holds.
 * What the room tells the loading screen and the finish flow lands in the two recorders, where
 * tests read it back.
 */
#pragma once
// The room over the starter balance on the stepped clock, with a loading screen that records
// what it was shown and a finish-game flow that keeps what it was given.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "arena/arena_controller.h"
#include "arena/finish/finish_game_data.h"
#include "arena/room/room.h"
#include "base/loop.h"
#include "configs/balance_folder.h"
#include "configs/config_container.h"
#include "configs/event_configs.h"
#include "configs/kitchen_content_configs.h"
#include "core/game.h"
#include "kitchen/mix/mix_controller.h"
#include "level/game_level.h"
#include "level/offline/offline_level_data.h"
#include "meta/finish_game/finish_game_actions.h"
#include "support/source_tree.h"
#include "ui/widgets/loading_window.h"

namespace Zestory::Testing {

// Fade and UnFade call back inside the call itself, so code that waits for a fade goes on without
// any frames.
struct RecordingLoadingUI : ILoadingUI {
    std::vector<std::pair<float, float>> phases;
    std::vector<std::shared_ptr<const IGameAsyncOperation>> operations;
    int resourcesLoaded = 0;
    std::vector<MatchmakingPlayerInfo> opponents;
    void ShowOpponent(const MatchmakingPlayerInfo& opponent) override { opponents.push_back(opponent); }
    void ShowConnecting() override {}
    void ShowLoading(float from, float to, std::shared_ptr<const IGameAsyncOperation> operation) override {
        phases.emplace_back(from, to);
        // Shared ownership keeps the operation readable after the load is over, when a test looks
        // at its final progress.
        operations.push_back(std::move(operation));
    }
    void ShowResourcesLoaded() override { ++resourcesLoaded; }
    void Fade(Callback<> done, bool) override { done(); }
    void UnFade(Callback<> done, bool) override { done(); }
};

struct KeptFinish : IFinishGameControllerActions {
    std::vector<std::shared_ptr<const FinishGameData>> received;
    LevelVisualData GetLevelVisualData() override { return {}; }
    std::uint32_t GetExtraRewardPercentage() override { return 0; }
    std::pair<bool, bool> GetWinState() override { return {}; }
    void Init(ICapActions&) override {}
    // Results are appended, not replaced, so a result handed on twice shows as a size of two.
    void ProcessFinishData(std::shared_ptr<const FinishGameData> data) override { received.push_back(std::move(data)); }
    bool IsFinishGameWindowActive() override { return false; }
    bool IsNeedShowSeasonBonus() override { return false; }
    void ShowAnimatedEmoji(std::uint32_t, std::int32_t) override {}
    void OnOpenFinishGameWindow() override {}
    void OnCloseFinishGameWindow() override {}
    void OnCloseRestartLevelWindow() override {}
    void Exit() override {}
    void RestartLevel() override {}
    void OnCapClick() override {}
    bool IsNeedToShowHintAfterLose() override { return false; }
};

// The first level of the first activity of the balance that has levels.
inline OfflineLevelData FirstLevelOf(const Configs::ProtobuffConfigContainer& balance) {
    OfflineLevelData data;
    for (const auto& event : balance.GetConfig<Configs::EventsConfigEntity>()->Config()->events()) {
        // An event that has phases is read through them, any other through its stages.
        const auto& activities = event.has_phases() ? event.phases().activities() : event.stages().activities();
        for (const auto& activity : activities)
            if (!activity.levels().levels().empty()) {
                data.activityId = activity.id();
                data.levelId = activity.levels().levels(0);
                // The fixed seed makes the level's random choices repeat; the reload test counts
                // on it for the bot's skin.
                data.randomSeed = 42;
                return data;
            }
    }
    // With no level in the balance the data goes back with its defaults, and nothing is logged
    // here.
    return data;
}

struct RoomWorld {
    SteppedClock clock;
    // Built from the clock, so it must stay declared after it: members are made in this order and
    // destroyed in reverse.
    Loop loop{clock, 5};
    Configs::ProtobuffConfigContainer balance;
    MixController mix;
    RecordingLoadingUI loadingUI;
    std::shared_ptr<KeptFinish> finish = std::make_shared<KeptFinish>();

    RoomWorld() {
        // The globals outlive a world, so they are reset before this one puts its own parts into
        // them.
        Game::Reset();
        Game::routines = &loop;
        Configs::LoadBalanceFolder(SourceBalance(), balance);
        mix.Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                 *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                 *balance.GetConfig<Configs::RecipeConfigEntity>(), *balance.GetConfig<Configs::DeviceConfigEntity>());
        // The room gets the addresses of members here, so it must not use them once this world is
        // gone.
        Game::GetRoom().SetBalance(&balance, &mix);
        LevelPlayerProfile player;
        player.skinId = 1;
        player.userId = "me";
        Game::GetRoom().SetPlayerProfile(player);
        Game::Arena().FinishGameController = finish;
    }
    ~RoomWorld() {
        // The reset and one more step come while the loop is still installed; the global pointer
        // is cleared after that, before the members go.
        Game::Reset();
        loop.Step();
        Game::routines = nullptr;
    }
    Room& room() { return Game::GetRoom(); }

    OfflineLevelData FirstLevel() const { return FirstLevelOf(balance); }

    void Load(const OfflineLevelData& data, Callback<> loaded) {
        room().SetLoadingUI(&loadingUI);
        Game::SetMode(GameMode::Offline);
        room().LoadLevel(room().Now(), data.arenaLevelType, LevelBuilderType::Offline, data,
                         SvConfigCommon::EnvironmentSize6X9, std::move(loaded));
    }

    // Loads the first level and runs frames until it is loaded: the level, or null when it never was.
    GameLevel* LoadFirstLevel() {
        bool loaded = false;
        Load(FirstLevel(), [&] { loaded = true; });
        return FramesUntil([&] { return loaded; }) ? room().GetGameLevel() : nullptr;
    }

    void Frame(std::int64_t ms = 16) {
        // Time moves first, so the posted work, the routines and the room's update all run at the
        // frame's new time.
        clock.AdvanceMillis(ms);
        loop.BeginFrame();
        loop.RunPosted();
        loop.RunRoutines();
        room().Update();
        loop.EndFrame();
    }
    // Runs frames until `done` holds, at most `limit` of them; false when it never did.
    template <class F>
    bool FramesUntil(F done, int limit = 20000, std::int64_t ms = 16) {
        // The condition is tested before each frame, so one that already holds costs none, and
        // once more after the last. The defaults give up after 20000 frames of 16 ms, which is 320
        // seconds on the clock.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame(ms);
        }
        return done();
    }
};

}  // namespace Zestory::Testing
