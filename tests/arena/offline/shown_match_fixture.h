#pragma once
// An offline level played as the game shows it: the interface, the object pools and the scene's
// cameras around the room over the starter balance.

#include <gtest/gtest.h>

#include <memory>

#include "arena/offline/offline_match.h"
#include "arena/room/room_fixture.h"
#include "ui/kit_fixture.h"
#include "view/camera/camera_controller.h"
#include "view/camera/game_camera_manager.h"
#include "view/pools/pool_manager.h"

namespace Zestory::Testing {

struct ShownMatchFixture : KitFixture {
    Configs::ProtobuffConfigContainer balance;
    std::shared_ptr<KeptFinish> finish = std::make_shared<KeptFinish>();
    BaseCameraController* camera = nullptr;
    // Without a given player the room takes the game's profile, as the game does.
    bool givenPlayer = true;

    void SetUp() override {
        resources.AddSearchRoot(ZESTORY_BUILT_CONTENT_DIR);
        Game::Reset();
        Game::routines = &loop;
        StartInterface();
        Configs::LoadBalanceFolder(SourceBalance(), balance);
        // The pools find a product's view through the game's own mix graphs.
        MixController& mix = Game::GetMixController();
        mix.Init(*balance.GetConfig<Configs::MixGraphsConfigEntity>(),
                 *balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                 *balance.GetConfig<Configs::RecipeConfigEntity>(), *balance.GetConfig<Configs::DeviceConfigEntity>());
        Room& room = Game::GetRoom();
        room.SetBalance(&balance, &mix);
        if (givenPlayer) {
            LevelPlayerProfile player;
            player.skinId = 1;
            player.userId = "me";
            room.SetPlayerProfile(player);
        }
        Game::Arena().FinishGameController = finish;
        camera = GameCameraManager::Instance()->MainCameraController();
        ASSERT_NE(camera, nullptr);
        camera->Init();
    }
    void TearDown() override {
        Game::tutorial = nullptr;
        Game::ExitLevel();
        Game::GetRoom().ExitRoom();
        Frame();
        PoolManager::DestroyIfHasInstance();
        Game::Reset();
        Game::routines = nullptr;
    }

    void Frame() {
        Frames(1);
        Game::GetRoom().Update();
    }
    template <class F>
    bool FramesUntil(F done, int limit = 400) {
        for (int i = 0; i < limit && !done(); ++i) Frame();
        return done();
    }
    OfflineLevelData FirstLevel() const { return FirstLevelOf(balance); }
    // Starts the starter balance's first duel against a bot, in kitchen 2; true once it shows.
    bool ShowDuel() {
        OfflineLevelData duel;
        duel.activityId = 22;
        duel.levelId = 20101;
        duel.randomSeed = 42;
        Game::GetOfflineMatch().Start(LevelBuilderType::Offline, duel);
        return FramesUntil([&] { return Game::State().Is(GameState::Arena); });
    }
};

}  // namespace Zestory::Testing
