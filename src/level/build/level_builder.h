#pragma once
// A level is assembled in two phases. A builder's constructor turns the init data into a
// `GameLevel` with all its controllers and into the kitchen data the pools are filled from; later,
// once the pools exist, the collector runs the builder's steps in a fixed order: timers, grid,
// devices, characters, customers, finish.

#include <memory>

#include "kitchen/products/product_controller.h"
#include "level/game_level.h"
#include "level/kitchen_data.h"

namespace Zestory {

enum class LevelBuilderType : std::int32_t { Offline = 0, Network = 1 };

class LevelBuilder {
public:
    virtual ~LevelBuilder() = default;

    // The grid, from the level's kitchen form, and the path finder over an occupancy map of the
    // form's own size in which every device cell of the room is busy, whatever later steps do.
    virtual void BuildGrid();
    virtual void BuildTimers() = 0;
    virtual void BuildDevices() = 0;
    virtual void BuildCustomers() = 0;
    virtual void BuildCharacters() = 0;
    virtual void FinishBuild() = 0;
    virtual const AbstractKitchenData* GetPoolData() const = 0;

    // The level being built; null when the init data could not make one.
    GameLevel* Level() const { return level.get(); }
    // Hands the level to its owner once it is built.
    std::unique_ptr<GameLevel> TakeLevel() { return std::move(level); }

protected:
    explicit LevelBuilder(LevelContext& context) : context(context) {}

    // The level's wares, its products at the cooks' prices, and its devices over both.
    void MakeKitchenControllers(CharactersProductsCosts prices);

    LevelContext& context;
    std::unique_ptr<GameLevel> level;
};

class LevelCollector {
public:
    // Runs the steps in their binding order; returns the level, or null when there is none.
    GameLevel* Build(LevelBuilder& builder) const;
};

}  // namespace Zestory
