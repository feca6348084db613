#pragma once
// The least kitchen a stand of the cooks' input needs: a real offline level of the starter
// balance, built by the game's own builder, whose room holds nothing but the stand's devices. Its
// grid, its path finder (every device cell busy) and its devices are the game's.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/loop.h"
#include "configs/config_container.h"
#include "kitchen/mix/mix_controller.h"
#include "level/grid/coord.h"
#include "level/level_context.h"
#include "level/level_presenter.h"
#include "schema/config_namespaces.h"

namespace Zestory {
class GameLevel;
class OfflineLevelBuilder;
}  // namespace Zestory

namespace Zestory::Tests {

class StandLevel {
public:
    struct Device {
        SvConfigCommon::DeviceTypeID type;
        Coord at;
    };

    // Builds the first level of the balance's large (7 x 10) kitchen with only these devices;
    // throws std::runtime_error when the balance cannot make one.
    StandLevel(const std::filesystem::path& content, Loop& loop, const std::vector<Device>& devices);
    ~StandLevel();
    StandLevel(const StandLevel&) = delete;

    GameLevel& Level() const { return *level; }

private:
    Configs::ProtobuffConfigContainer balance;
    MixController mix;
    OfflineLevelClock clock;
    NullLevelPresenter presenter;
    std::unique_ptr<LevelContext> context;
    std::unique_ptr<OfflineLevelBuilder> builder;
    GameLevel* level = nullptr;
};

}  // namespace Zestory::Tests
