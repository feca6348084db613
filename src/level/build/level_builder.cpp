/*
 * Turns balance configs and the room's cells into a level's grid, path finder and kitchen
 * controllers, and runs the build steps in order. The controllers depend on each other, so
 * `MakeKitchenControllers` creates wares first, then products, then devices, and wires the back
 * references afterwards. Missing grid configs give fallback sizes, while missing ware or cost
 * configs leave the level without these controllers.
 */
#include "level/build/level_builder.h"

#include "configs/bot_configs.h"
#include "configs/config_container.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "configs/progression_configs.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/wares/ware_controller.h"
#include "level/level_presenter.h"
#include "level/paths/path_finder.h"

namespace Zestory {

void LevelBuilder::BuildGrid() {
    if (!level) return;
    const Configs::ProtobuffConfigContainer& balance = context.balance;
    const auto* environments = balance.GetConfig<Configs::EnvironmentConfigEntity>();
    const auto* forms = balance.GetConfig<Configs::KitchenFormsConfigEntity>();
    const auto* areas = balance.GetConfig<Configs::BotAreasConfigEntity>();
    const auto environment = environments ? environments->GetEnvironment(level->GetConfig().environmentid()) : nullptr;
    const auto form = forms ? forms->GetKitchenForm(level->GetConfig().levelid()) : nullptr;
    // Without a form the grid takes the size for form id 0, while the occupancy map below becomes
    // 0 by 0.
    const Coord size = GridSize(form ? form->kitchenformid() : 0);
    const auto area = environment && areas ? areas->GetArea(environment->botareaid()) : nullptr;
    Grid grid;
    grid.Init(size.x, size.y, area.get());
    Paths::Area occupancy(form ? form->width() : 0, form ? form->height() : 0);
    for (const SvMessages::Cell& cell : level->Env().cells())
        if (cell.content().type() == SvMessages::Device && cell.has_position())
            occupancy.MarkAsBusy(cell.position().x(), cell.position().y());
    // The finder takes over the finished map, so the busy cells must all be marked before this
    // line.
    level->SetGrid(std::move(grid), std::make_unique<Paths::PathFinderServer>(std::move(occupancy)));
}

void LevelBuilder::MakeKitchenControllers(CharactersProductsCosts prices) {
    if (!level) return;
    GameLevel& made = *level;
    const Configs::ProtobuffConfigContainer& balance = context.balance;
    const auto* wareConfigs = balance.GetConfig<Configs::WareConfigEntity>();
    const auto* costs = balance.GetConfig<Configs::KitchenProductsCostsConfigEntity>();
    if (!wareConfigs || !costs) return;
    IKitchenPresenter& kitchen = context.presenter.Kitchen();
    auto wares =
        std::make_shared<WareController>(*wareConfigs, made.Entities(), made.GetTimersBucket(), context.loop, kitchen);
    auto products = std::make_shared<ProductController>(
        context.mix, made.Entities(), made.GetTimersBucket(), context.loop, kitchen, *wares,
        costs->Config() ? costs->Config()->costcoefficients()
                        : SvConfigGame::KitchensProductsCosts::CostCoefficientsConfig::default_instance(),
        std::move(prices));
    // Wares and devices get a plain pointer to the stats, which the level owns.
    wares->stats = made.stats.get();
    // The reference is taken before the pointer is moved into the level; the object stays where it
    // is, so it remains usable below.
    ProductController& productsRef = *products;
    made.SetWareController(std::move(wares));
    made.SetProductController(std::move(products));
    // `NetSync` comes into being in the level's setters once both wares and products are set, so
    // this check can't move above them.
    if (!made.GetNetSync()) return;
    const auto* environments = balance.GetConfig<Configs::EnvironmentConfigEntity>();
    const auto* settings = balance.GetConfig<Configs::GameSettingConfigEntity>();
    DeviceLevel devicesLevel{made.GetTimersBucket(),    made.Entities(),    context.mix, productsRef,
                             *made.GetWareController(), *made.GetNetSync(), kitchen};
    devicesLevel.stats = made.stats.get();
    auto devices = std::make_shared<DeviceController>(
        devicesLevel, environments ? environments->GetEnvironment(made.GetConfig().environmentid()) : nullptr,
        settings && settings->Config() ? settings->Config()->customerseatlockedtimems() : 0);
    // Devices receive the products at construction, so the link back can only be set now.
    productsRef.devices = devices.get();
    made.SetDeviceController(std::move(devices));
}

// The builder keeps ownership: the returned pointer is borrowed until someone calls `TakeLevel`.
// The grid step precedes the device and character steps because the level looks up their cells on
// its grid.
GameLevel* LevelCollector::Build(LevelBuilder& builder) const {
    if (!builder.Level()) return nullptr;
    builder.BuildTimers();
    builder.BuildGrid();
    builder.BuildDevices();
    builder.BuildCharacters();
    builder.BuildCustomers();
    builder.FinishBuild();
    return builder.Level();
}

}  // namespace Zestory
