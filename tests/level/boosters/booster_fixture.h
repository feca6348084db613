#pragma once
// A level for boosters: two seats, ovens wherever a test puts them, and customers as the offline
// controller spawns them.

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "actors/actors_fixture.h"
#include "configs/booster_configs.h"
#include "kitchen/devices/heater_device.h"
#include "kitchen/products/base_product.h"
#include "level/boosters/active_boosters.h"
#include "level/boosters/passive_boosters.h"
#include "level/timers/timers_bucket.h"

namespace Zestory::Testing {

// A bare-product oven: raw meat cooks in 5 s and burns 5 s later.
constexpr const char* OvenText = R"(DeviceRoleID: Heater
    ProcessesAggregator { DeviceProcessID: TimerProcess
      Processes { Timer: 5000 TimerOver: 5000 InputProducts { ProductID: Meat } } })";

// Seats on (0, 8), the player's side, and (5, 8), the partner's. In a duel each cook reaches
// only its half of the kitchen; together they share it.
struct BoosterLevel : ActorsLevel {
    explicit BoosterLevel(bool duel = true)
        : ActorsLevel(GameMode::Offline, 0, false, SvConfigCommon::OrderingASC, {}, duel ? "GoalSplit: true" : "") {
        AddSeat(0);
        AddSeat(5);
        characters->reaches = [](std::uint32_t id, const Cell& cell) { return (cell.coord.x < 3) == (id == 0); };
        boosters = std::make_shared<ActiveBoostersController>(*level);
        level->activeBoostersController = boosters;
        passives = std::make_shared<PassiveBoostersController>(*level);
        level->passiveBoostersController = passives;
    }
    // Cook 0 with these passive (booster id, grade rank, count) entries, and cook 1 with one
    // of each rank-0 booster of `partner`.
    void GivePassive(std::initializer_list<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> list,
                     std::initializer_list<std::uint32_t> partner = {}) {
        SvMessages::GamePlayer players[2];
        players[0].set_characterid(0);
        players[1].set_characterid(1);
        for (const auto& [id, rank, count] : list) {
            auto& info = *players[0].mutable_boosters()->add_passive();
            info.set_id(id);
            info.set_graderank(rank);
            info.set_count(count);
        }
        for (const std::uint32_t id : partner) {
            auto& info = *players[1].mutable_boosters()->add_passive();
            info.set_id(id);
            info.set_count(1);
        }
        passives->Init(*world.balance.container.GetConfig<Configs::BoostersConfigEntity>(), players);
    }
    // Cook 0 with these (booster id, uses) of grade 0, and cook 1 with none.
    void Give(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> list) {
        SvMessages::GamePlayer players[2];
        players[0].set_characterid(0);
        players[1].set_characterid(1);
        for (const auto& [id, count] : list) {
            auto& info = *players[0].mutable_boosters()->add_active();
            info.set_id(id);
            info.set_count(count);
        }
        boosters->Init(*world.balance.container.GetConfig<Configs::BoostersConfigEntity>(), players);
    }
    const Boosters::ActiveBooster& Booster(std::uint32_t id, std::uint32_t cook = 0) {
        for (const Boosters::ActiveBooster* booster : boosters->GetActiveBoosters(cook))
            if (booster->BoosterId == id) return *booster;
        throw std::out_of_range("no such booster");
    }
    HeaterDevice& Oven(Coord at, const char* configText = OvenText) {
        Devices::DeviceInfo info;
        EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(configText, &info.Config));
        info.Config.set_devicetypeid(SvConfigCommon::Oven);
        auto* oven = dynamic_cast<HeaterDevice*>(
            devices->CreateDevice(std::move(info), *level->GetGrid().GetCell(at), INetEntity::NoUid));
        EXPECT_NE(oven, nullptr);
        return *oven;
    }
    // Raw meat put on the oven, cooking from now on.
    BaseProduct& Cook(HeaterDevice& oven) {
        BaseProduct* meat = level->GetProductController()->CreateProduct(SvConfigCommon::Meat, 0, INetEntity::NoUid);
        oven.SetProduct(meat);
        oven.RunTimer(*meat, *oven.GetProcess(*meat, SvConfigCommon::WareNone), level->Time());
        return *meat;
    }
    std::int64_t CookingEnd(const BaseProduct& product) {
        Timers::Timer timer;
        level->GetTimersBucket().TryGetTimerByEntityID(product.Uid(), Timers::TimerType::ProductProgressNormal, timer);
        return timer.endTime;
    }
    Customer* OnSeat(std::size_t i) { return Seat(i).GetCustomer(); }

    std::shared_ptr<ActiveBoostersController> boosters;
    std::shared_ptr<PassiveBoostersController> passives;
};

}  // namespace Zestory::Testing
