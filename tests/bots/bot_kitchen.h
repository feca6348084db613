#pragma once
// A test kitchen seen through a bot: the starter devices on the 6 x 9 board, optionally cut into
// zones, a path finder over it, and the world model of a bot standing on one cell, with the bot's
// plans in rules group 1.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "actors/customers/customer.h"
#include "bots/world/available_items_controller.h"
#include "configs/bot_configs.h"
#include "kitchen/device_fixture.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/generator_device.h"
#include "level/grid/cell.h"
#include "level/paths/path_finder.h"

namespace Zestory::Bots::Testing {

using namespace SvConfigCommon;

struct BotHost : IBotAreaHost {
    std::uint64_t AreaMask() const override { return mask; }
    Coord Position() const override { return at; }
    std::uint32_t CharacterId() const override { return 1; }
    void MoveTo(Coord cell, std::uint64_t area) {
        at = cell;
        mask = area;
        AreaChangedEvent.Raise(area);
    }
    Coord at{0, 4};
    std::uint64_t mask = 0;
};

struct BotKitchen : Zestory::Testing::DeviceKitchen {
    BotKitchen() = default;
    // With `forwardToBread`, every burger piece but the bread also leads forward to the bread, so
    // that a patty or a slice can still become a burger; the starter graph leads only from the
    // bread. Before any product or device exists.
    explicit BotKitchen(bool forwardToBread) {
        if (!forwardToBread) return;
        auto config = std::make_shared<SvConfigGame::ConfigMixGraphs>(*graphs.Config());
        for (auto& vertex : *config->mutable_mixgraphs(0)->mutable_mixvertices())
            if (vertex.mixvertexid() == 3 || vertex.mixvertexid() == 5 || vertex.mixvertexid() == 7 ||
                vertex.mixvertexid() == 9)
                vertex.add_absolutemvt(1);
        graphs.UpdateConfig(config);
        EXPECT_TRUE(mix.Init(graphs, entries, recipes, deviceConfigs));
    }

    // Zone i (mask 2 << i) holds the cells that `inZone(i, coord)` names.
    template <class InZone>
    void Zone(int zones, InZone inZone) {
        for (Cell& cell : grid.Cells()) {
            cell.AreasMasks.clear();
            for (int i = 0; i < zones; ++i)
                if (inZone(i, cell.coord)) cell.AreasMasks.push_back(std::uint64_t{2} << i);
            if (cell.AreasMasks.empty()) cell.AreasMasks.push_back(0);
            cell.AreasHash = 0;
            for (std::uint64_t mask : cell.AreasMasks) cell.AreasHash |= mask;
        }
    }
    // Left of column 2 is zone 0 (mask 2), right of it zone 1 (mask 4); column 2 lies in both.
    void Halves() {
        Zone(2, [](int zone, Coord c) { return zone == 0 ? c.x <= 2 : c.x >= 2; });
    }

    // The model of a bot standing on `at`, after every device has been placed. Cells with devices
    // are busy for the path finder.
    CharacterCoopAvailableItemsController& Build(Coord at = {0, 4}) {
        Paths::Area occupancy(grid.Width(), grid.Height());
        for (const Cell& cell : grid.Cells())
            if (cell.HasDevice()) occupancy.MarkAsBusy(cell.coord.x, cell.coord.y);
        pathFinder = std::make_unique<Paths::PathFinderServer>(std::move(occupancy));
        host.at = at;
        host.mask = grid.GetCell(at)->AreasMasks.front();
        model = std::make_unique<CharacterCoopAvailableItemsController>(
            WorldModelLevel{devices.Devices(), grid, pathFinder.get(), mix, mix.RecipesConfig(), &restrictions}, host);
        model->SampleProductManager().AddComplexity(1);
        model->SampleProductManager().ChangeComplexity(1);
        model->Start();
        return *model;
    }
    AreasDeviceAggregator& Area(std::uint64_t mask = 0) { return model->Area(mask); }

    const SampleProduct& Sample(RecipeTypeID recipe) {
        const SampleProduct* sample = model->SampleProductManager().GetSampleProduct(recipe);
        EXPECT_NE(sample, nullptr) << RecipeTypeID_Name(recipe);
        return *sample;
    }
    // `count` more customer plans of the recipe.
    const SampleProduct& Want(RecipeTypeID recipe, int count = 1) {
        const SampleProduct& sample = Sample(recipe);
        for (int i = 0; i < count; ++i)
            plans.push_back(model->SampleProductManager().AddSampleProductContainer(sample, SampleType::Customer, 1));
        model->SampleProductManager().UpdateAvailableSamples();
        return sample;
    }

    BaseProduct& Fresh(ProductTypeID type) { return *products.CreateProduct(type, 0, INetEntity::NoUid); }
    // The product after the first process of `device` that takes it has finished on it.
    BaseProduct& Processed(ProductTypeID type, DeviceTypeID device, int process = 0) {
        BaseProduct& product = Fresh(type);
        EXPECT_TRUE(product.TrySwitchVertex(ProcessOf(device, process)));
        return product;
    }
    // The `index`-th process of a device kind, groups in order, made apart from any placed device.
    const DeviceProcessContainer& ProcessOf(DeviceTypeID type, int index = 0) {
        auto& map = *keptProcesses.emplace_back(
            std::make_unique<DeviceProcessMap>(mix.GetDeviceProcessContainers(*deviceConfigs.FindDevice(type))));
        for (auto& [id, list] : map)
            for (auto& process : list)
                if (index-- == 0) return process;
        throw std::out_of_range("no such process");
    }
    BaseDevice& Holding(DeviceTypeID type, Coord at, BaseProduct& product) {
        BaseDevice& device = Place(type, at);
        device.SetProduct(&product);
        return device;
    }
    // Mixes `other` into `product` as a use of the device would.
    BaseProduct& Mixed(BaseProduct& product, const BaseProduct& other) {
        EXPECT_TRUE(product.GetMixRouter()->TryMerge(*other.GetMixRouter()));
        product.GetMixRouter()->UpdateRecipe();
        return product;
    }
    // A customer seated there and waiting, who ordered `recipes` and was served the first `served`.
    Customer& Seated(CustomerSeatDevice& seat, std::vector<RecipeTypeID> recipes, int served = 0) {
        auto& customer = *customers.emplace_back(std::make_unique<Customer>(entities, nullptr));
        entities.AddEntity(customer, INetEntity::NoUid);
        google::protobuf::RepeatedField<int> order;
        for (RecipeTypeID recipe : recipes) order.Add(recipe);
        customer.Init(nullptr, 1, std::uint32_t(customers.size()), order, timers, nullptr);
        customer.State = SvMessages::CustomerStateOrderWaiting;
        customer.SetSeat(&seat);
        for (int i = 0; i < served; ++i) customer.GiveRecipe(recipes[std::size_t(i)], 0);
        return customer;
    }

    BotHost host;
    Configs::BotRestrictionsConfigEntity restrictions;
    std::unique_ptr<Paths::PathFinderServer> pathFinder;
    std::unique_ptr<CharacterCoopAvailableItemsController> model;
    std::vector<ContainerPtr> plans;
    std::vector<std::unique_ptr<Customer>> customers;
    std::vector<std::unique_ptr<DeviceProcessMap>> keptProcesses;
};

}  // namespace Zestory::Bots::Testing
