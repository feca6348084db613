#include "level/build/level_builder.h"

#include "configs/bot_configs.h"
#include "configs/config_container.h"
#include "configs/kitchen_configs.h"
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
    const Coord size = GridSize(form ? form->kitchenformid() : 0);
    const auto area = environment && areas ? areas->GetArea(environment->botareaid()) : nullptr;
    Grid grid;
    grid.Init(size.x, size.y, area.get());
    Paths::Area occupancy(form ? form->width() : 0, form ? form->height() : 0);
    for (const SvMessages::Cell& cell : level->Env().cells())
        if (cell.content().type() == SvMessages::Device && cell.has_position())
            occupancy.MarkAsBusy(cell.position().x(), cell.position().y());
    level->SetGrid(std::move(grid), std::make_unique<Paths::PathFinderServer>(std::move(occupancy)));
}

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
