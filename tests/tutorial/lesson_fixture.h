#pragma once
// A lesson level of the starter balance, played offline on the stepped clock with the tutorial
// manager watching it and the player's cook driven by hand.

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "base/loop.h"
#include "configs/balance_folder.h"
#include "configs/kitchen_content_configs.h"
#include "core/game.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/mix/mix_controller.h"
#include "kitchen/products/base_product.h"
#include "level/build/level_builder.h"
#include "level/level_presenter.h"
#include "level/offline/offline_level_builder.h"
#include "level/starter_world.h"
#include "tutorial/tutorial_manager.h"

namespace Zestory::Testing {

struct LessonWorld : StarterWorld {
    std::shared_ptr<TutorialSettingsConfig> settings = std::make_shared<TutorialSettingsConfig>();
    std::unique_ptr<Tutorial::TutorialManager> manager;
    GameLevel* level = nullptr;

    LessonWorld(std::uint32_t activityId, std::uint32_t levelId, bool coop = true) : StarterWorld(3) {
        Game::routines = &loop;
        settings->IsCoop = coop;
        settings->HintShowLevels = {{Tutorial::HintShowType::CustomerChief, false, levelId, {}}};
        manager = std::make_unique<Tutorial::TutorialManager>(settings);
        manager->roomLevel = [this]() -> IGameLevel* { return level; };
        manager->arenaWindow = [] { return nullptr; };
        manager->tavoService = [] { return nullptr; };
        // Without views a device stands on the side of its cell, as its view would.
        manager->deviceSide = [this](std::int32_t uid) -> std::optional<GridSide> {
            for (BaseDevice* device : level->GetDeviceController()->Devices())
                if (device->Uid() == uid && device->GetCell()) {
                    const int width = level->GetGrid().Width(), x = device->GetCell()->coord.x;
                    if (width % 2 == 1 && x == width / 2) return GridSide::Center;
                    return x < width / 2 ? GridSide::Left : GridSide::Right;
                }
            return std::nullopt;
        };
        level = Build(activityId, levelId, 3);
        loop.Step();
        level->StartLevel(level->Time(), true);
        manager->Init({});
    }
    ~LessonWorld() {
        if (level) level->Release();
        manager.reset();
        Game::Reset();
        // The next test's game must not post to this loop.
        if (Game::routines == &loop) Game::routines = nullptr;
    }

    void Run(double seconds) {
        const auto end = clock.ElapsedNanos() + std::int64_t(seconds * 1e9);
        while (clock.ElapsedNanos() < end) {
            clock.AdvanceMillis(50);
            loop.Step();
            level->Update(level->Time());
        }
    }
    BaseCharacter& Player() const { return *level->GetCharacterController()->GetPlayer(); }
    // The player's first device of the type.
    BaseDevice& Mine(SvConfigCommon::DeviceTypeID type) const {
        for (BaseDevice* device : level->GetDeviceController()->GetDevices(type)) {
            if (device->GetCell() &&
                level->GetCharacterController()->IsCellAvailable(Player().Id(), *device->GetCell()))
                return *device;
        }
        throw std::runtime_error("the player has no such device");
    }
    bool Use(SvConfigCommon::DeviceTypeID type) {
        Player().SetTargetDevice(&Mine(type));
        return Player().InteractWithDevice(level->Time());
    }
    // Runs until the condition holds, at most `seconds`.
    template <class F>
    bool RunUntil(F condition, double seconds) {
        for (double waited = 0; waited < seconds; waited += 0.05) {
            if (condition()) return true;
            Run(0.05);
        }
        return condition();
    }
};

// The world's lesson level built again from other level data of the same activity and seed (a
// lesson without a bot, a partner held still); the level starts when `start` is set. The level
// refers to this builder, so it is released first, however the test ends.
struct RebuiltLesson {
    RebuiltLesson(LessonWorld& world, OfflineLevelData data, bool start) : world(world) {
        world.level->Release();
        data.activityId = 3;
        data.randomSeed = 3;
        builder = std::make_unique<OfflineLevelBuilder>(*world.context, data);
        world.level = LevelCollector().Build(*builder);
        if (start) Start();
    }
    void Start() {
        world.loop.Step();
        world.level->StartLevel(world.level->Time(), true);
    }
    ~RebuiltLesson() {
        if (world.level) world.level->Release();
        world.level = nullptr;
    }
    RebuiltLesson(const RebuiltLesson&) = delete;
    RebuiltLesson& operator=(const RebuiltLesson&) = delete;

    LessonWorld& world;
    std::unique_ptr<OfflineLevelBuilder> builder;
};

}  // namespace Zestory::Testing
