#pragma once
// A starter level whose patient customers order only the dishes a test names, played by two bots
// or tapped by a script for the player's cook, through the level's input.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "common/game_config/config_initial_data.pb.h"
#include "configs/config_container.h"
#include "configs/kitchen_configs.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/mix/mix_graph.h"
#include "kitchen/products/base_product.h"
#include "level/countdown/timer_controller.h"
#include "level/game_level.h"
#include "level/input/game_input.h"
#include "level/starter_world.h"

namespace Zestory::Testing {

// The bowl parlour, whose tables on the sixth row become blueberry boxes: no starter kitchen has
// both bowls and blueberry.
inline constexpr std::uint32_t BowlParlour = 102;

inline bool Holds(const BaseProduct* product, SvConfigCommon::ProductTypeID type, SvConfigCommon::StageTypeID stage) {
    const MixVertex* vertex = product ? product->Vertex() : nullptr;
    if (!vertex) return false;
    for (const ProductContainer& piece : vertex->products)
        if (piece.productTypeId == type && piece.stageTypeId == stage) return true;
    return false;
}

struct StarterKitchen {
    // The lesson guest, who waits as long as it takes.
    static constexpr std::uint32_t PatientGuest = 2;

    Testing::StarterWorld world;
    GameLevel* level = nullptr;
    std::vector<SvConfigCommon::RecipeTypeID> served;

    // `guests` customers order `dishes` in turn; with `bots`, both cooks play as bots, else the
    // player's cook waits for taps and there is no bot.
    StarterKitchen(std::uint32_t activity, std::uint32_t levelId,
                   const std::vector<SvConfigCommon::RecipeTypeID>& dishes, bool bots, std::uint32_t guests = 5,
                   std::int64_t timeMs = 300'000)
        : world(levelId + dishes.front()) {
        OrderOnly(levelId, dishes, guests, timeMs);
        AddBlueberryBoxes();
        level = world.Build(activity, levelId, std::int32_t(dishes.front()));
        EXPECT_NE(level, nullptr) << levelId;
        if (!level) return;
        level->GetCustomerController()->CustomersGotRecipeEvent.Add(
            *level, [this](Customer&, SvConfigCommon::RecipeTypeID dish) { served.push_back(dish); });
        if (!bots) level->RemoveBotId(1);
        world.loop.Step();
        level->StartLevel(level->Time(), true);
        if (!bots) return;
        BaseCharacter* player = level->GetCharacterController()->GetPlayer();
        player->ComplexityId = 1;
        player->TransformIntoBot();
    }
    ~StarterKitchen() {
        if (level) level->Release();
        world.loop.Step();
    }

    void OrderOnly(std::uint32_t levelId, const std::vector<SvConfigCommon::RecipeTypeID>& dishes, std::uint32_t guests,
                   std::int64_t timeMs) {
        auto config = std::make_shared<SvConfigGame::ConfigLevels>(
            *world.balance.GetConfig<Configs::LevelsConfigEntity>()->Config());
        for (SvConfigGame::LevelConfig& level : *config->mutable_levels()) {
            if (level.levelid() != levelId) continue;
            const SvConfigGame::LevelCustomer first = level.customers(0);
            level.clear_customers();
            for (std::uint32_t id = 1; id <= guests; ++id) {
                SvConfigGame::LevelCustomer& customer = *level.add_customers() = first;
                customer.set_id(id);
                customer.set_customertypeid(PatientGuest);
                customer.clear_recipes();
                customer.add_recipes(dishes[(id - 1) % dishes.size()]);
            }
            level.set_timerms(timeMs);
        }
        world.balance.UpdateConfig(SvConfigCommon::ConfigDataTypeLevels, config);
    }

    void AddBlueberryBoxes() {
        auto config = std::make_shared<SvConfigGame::ConfigEnvironment>(
            *world.balance.GetConfig<Configs::EnvironmentConfigEntity>()->Config());
        for (SvConfigGame::Environment& environment : *config->mutable_environments())
            if (environment.environmentid() == BowlParlour)
                for (SvConfigGame::DeviceInfo& device : *environment.mutable_devices())
                    if (device.devicetypeid() == SvConfigCommon::EmptyTable && device.position().y() == 6)
                        device.set_devicetypeid(SvConfigCommon::BlueberryIceCreamBox);
        world.balance.UpdateConfig(SvConfigCommon::ConfigDataTypeEnvironment, config);
    }

    bool Over() const { return level->IsLevelFinished() || level->GetTimerController()->TimeLeft() <= 0; }
    void Frame() {
        world.clock.AdvanceMillis(33);
        world.loop.Step();
        level->Update(level->Time());
    }
    bool Served(SvConfigCommon::RecipeTypeID dish) const {
        return std::find(served.begin(), served.end(), dish) != served.end();
    }
    bool Play(SvConfigCommon::RecipeTypeID dish) {
        while (!Served(dish) && !Over()) Frame();
        return Served(dish);
    }

    // The player's cook, tapping: one tap on the device's cell, then frames until the walk is over
    // and the device used.
    BaseCharacter& Cook() { return *level->GetCharacterController()->GetPlayer(); }
    BaseDevice& Device(SvConfigCommon::DeviceTypeID type) {
        const std::vector<BaseDevice*> devices = level->GetDeviceController()->GetDevices(type);
        EXPECT_FALSE(devices.empty()) << SvConfigCommon::DeviceTypeID_Name(type);
        return *devices.at(0);
    }
    void Tap(const BaseDevice& device) {
        level->GetGameInput()->OnInput(device.GetCell()->coord, Cook().Id());
        for (int frame = 0; frame < 1000; ++frame) {
            Frame();
            if (level->GetGameInput()->GetCharacterInput(Cook().Id())->Queue().Count() == 0) return;
        }
        ADD_FAILURE() << "the walk to " << device.ToString() << " never ended";
    }
};

}  // namespace Zestory::Testing
