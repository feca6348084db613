/*
 * Assembles a real offline level and swaps its devices for those the caller asks for. The
 * constructor loads the balance, prepares the recipe graphs from it, and puts both into the level
 * context. It then picks a level in a large kitchen, lets the offline builder produce that level's
 * data, edits the room's cells and only then builds the level itself. The order is binding, as
 * each stage takes what the one before it made. A stage that yields nothing usable throws, so a
 * constructed object has a level.
 */
#include "stand_level.h"

#include <stdexcept>

#include "configs/balance_folder.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "level/game_level.h"
#include "level/offline/offline_level_builder.h"

namespace Zestory::Tests {
namespace {

// The first level of the events that is played in a large kitchen, as (activity, level).
std::pair<std::uint32_t, std::uint32_t> LargeKitchenLevel(const Configs::ProtobuffConfigContainer& balance) {
    const auto* events = balance.GetConfig<Configs::EventsConfigEntity>();
    const auto* forms = balance.GetConfig<Configs::KitchenFormsConfigEntity>();
    // Missing configurations give the same {0, 0} as a balance without a large kitchen. The
    // constructor passes that pair on and tests the builder's level instead.
    if (!events || !forms || !events->Config()) return {0, 0};
    for (const auto& event : events->Config()->events()) {
        // An event keeps its activities under phases or under stages; the stages are read when
        // there are no phases.
        const auto& activities = event.has_phases() ? event.phases().activities() : event.stages().activities();
        for (const auto& activity : activities)
            for (const std::uint32_t level : activity.levels().levels())
                if (const auto form = forms->GetKitchenForm(level);
                    form && form->kitchenformid() == SvConfigCommon::EnvironmentSize7X10)
                    return {activity.id(), level};
    }
    return {0, 0};
}

}  // namespace

StandLevel::StandLevel(const std::filesystem::path& content, Loop& loop, const std::vector<Device>& devices)
    : clock(loop.GetClock()), presenter(loop) {
    Configs::LoadBalanceFolder(content / "balance", balance);
    const auto* graphs = balance.GetConfig<Configs::MixGraphsConfigEntity>();
    const auto* entries = balance.GetConfig<Configs::ProductsGraphEntryConfigEntity>();
    const auto* recipes = balance.GetConfig<Configs::RecipeConfigEntity>();
    const auto* deviceConfigs = balance.GetConfig<Configs::DeviceConfigEntity>();
    // The null tests come first, so Init dereferences the four configurations only when all of
    // them exist.
    if (!graphs || !entries || !recipes || !deviceConfigs || !mix.Init(*graphs, *entries, *recipes, *deviceConfigs))
        throw std::runtime_error("the starter balance has no recipe graphs");
    context = std::make_unique<LevelContext>(
        LevelContext{balance, mix, GameMode::Offline, loop, clock, loop.Stream("stands.level"), presenter});
    const auto [activityId, levelId] = LargeKitchenLevel(balance);
    OfflineLevelData data;
    data.activityId = activityId;
    data.levelId = levelId;
    builder = std::make_unique<OfflineLevelBuilder>(*context, data);
    if (!builder->Level()) throw std::runtime_error("the balance has no level in a large kitchen");
    // The room keeps its cooks and loses its devices to the stand's.
    SvMessages::Env& env = builder->Level()->MutableEnv();
    auto* cells = env.mutable_cells();
    // Goes from the back because deleting a cell moves the later ones down. With devices at 3 and
    // 4, a forward loop would delete 3, find the other device now at 3, and step past it to 4.
    for (int i = cells->size() - 1; i >= 0; --i)
        if (cells->Get(i).content().type() == SvMessages::Device) cells->DeleteSubrange(i, 1);
    std::uint32_t entity = 9'000;
    for (const Device& device : devices) {
        SvMessages::Cell& cell = *cells->Add();
        cell.mutable_position()->set_x(device.at.x);
        cell.mutable_position()->set_y(device.at.y);
        cell.mutable_content()->set_type(SvMessages::Device);
        cell.mutable_content()->set_itemid(std::uint32_t(device.type));
        // Incremented before use, so the first device gets 9001 and the second 9002; ids stay
        // distinct among the stand's devices.
        cell.mutable_content()->set_entityid(++entity);
    }
    // Has to follow the edit of the cells, since the level is built from the builder's data as it
    // is at this moment.
    level = LevelCollector().Build(*builder);
    if (!level) throw std::runtime_error("the stand's level cannot be built");
}

// Defined here because the header only declares OfflineLevelBuilder, and the unique_ptr needs the
// complete type to delete it.
StandLevel::~StandLevel() = default;

}  // namespace Zestory::Tests
