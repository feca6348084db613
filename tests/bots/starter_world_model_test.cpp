// World models built over every level of the starter balance, for both cooks of a level at once,
// the way a level whose second cook becomes a bot builds them: one released while the other lives
// on, then a new one for the same cook, with the kitchen playing under them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "base/random.h"
#include "bots/world/available_items_controller.h"
#include "configs/bot_configs.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/mix/mix_controller.h"
#include "kitchen/products/base_product.h"
#include "level/game_level.h"
#include "level/grid/cell.h"
#include "level/paths/path_follower.h"
#include "level/starter_world.h"

namespace Zestory::Bots {
namespace {

using Zestory::Testing::StarterWorld;

// The bot side of one cook: where it stands and the area of that cell.
struct CookHost : IBotAreaHost {
    explicit CookHost(BaseCharacter& cook) : cook(cook) {}
    // Reads the cook's current cell on each call, so the answer follows the cook as it moves. Only
    // the first mask of the cell is given, and front() needs the cell to list at least one.
    std::uint64_t AreaMask() const override { return cook.GetPathFollower().GetCell()->AreasMasks.front(); }
    Coord Position() const override { return cook.GetPathFollower().GetCell()->coord; }
    std::uint32_t CharacterId() const override { return cook.Id(); }
    // Borrowed from the level's character controller, so the host must not be asked anything once
    // the cook is gone.
    BaseCharacter& cook;
};

// Builds the model on the level's own devices, grid and path finder and on the world's mix system
// and configs, then starts it, so callers get a model that is already running.
std::unique_ptr<CharacterCoopAvailableItemsController> ModelFor(StarterWorld& world, GameLevel& level, CookHost& host) {
    auto model = std::make_unique<CharacterCoopAvailableItemsController>(
        WorldModelLevel{level.GetDeviceController()->Devices(), level.GetGrid(), level.GetPathFinder(), world.mix,
                        *world.balance.GetConfig<Configs::RecipeConfigEntity>()->Config(),
                        world.balance.GetConfig<Configs::BotRestrictionsConfigEntity>()},
        host);
    model->Start();
    return model;
}

// Every search of the model, for every recipe it has a sample of; nothing may throw.
void AskEverything(CharacterCoopAvailableItemsController& model, const SvConfigGame::ConfigRecipes& recipes) {
    auto& samples = model.SampleProductManager();
    // The results are dropped on purpose: a search that finds nothing passes as well as one that
    // finds a device.
    model.FindMoneyDevice();
    model.FindSlicingProductDevice();
    model.FindFirstEmptyTable();
    model.FindNearestEmptyTable();
    model.FindNearestOwnEmptyTable();
    model.FindNearestSharedEmptyTable();
    model.FindDeviceWithReadyProduct(0.5f);
    model.FindDeviceWithReadyProductOtherAreas(0.5f);
    model.FindBurntProduct();
    model.FindOutOfPlaceWare();
    model.FindNearestEmptyWareContainer(SvConfigCommon::DrippingPan);
    model.FindNearestDeviceWithDirtyBowl();
    model.FindNearestWasherDevice();
    for (const auto& [mask, area] : model.Areas()) {
        model.FindIntersectingEmptyTable(mask);
        model.FindBestIntersectionTable(mask);
    }
    for (const SvConfigGame::Recipe& recipe : recipes.recipes()) {
        const SampleProduct* sample = samples.GetSampleProduct(recipe.recipetypeid());
        model.FindDeviceContainsRecipe(recipe.recipetypeid(), NoAreaMask);
        model.FindDeviceContainsRecipeOnTable(recipe.recipetypeid(), NoAreaMask);
        for (const auto& [mask, area] : model.Areas())
            model.GetNecessaryRecipesCountInIntersectionArea(recipe.recipetypeid(), mask);
        // The searches above need only the recipe's number. Those below take the sample itself,
        // which is null for a recipe without one and may lack a vertex.
        if (!sample || !sample->Vertex) continue;
        model.FindEmptyInputProductDevice(*sample);
        model.FindProductForDeviceOutsideArea(*sample);
        model.FindProductForDevice(*sample);
        model.FindProductToMix(*sample);
        std::uint64_t hash = 0;
        model.FindDeviceWithRequiredProduct(*sample, hash);
        // The product is dereferenced unchecked, so a device still listed after its product was
        // taken would crash here.
        for (BaseDevice* device : model.ProductDevices()) {
            const BaseProduct& product = *device->Product();
            model.FindNearestBoxDevice(&product);
            model.FindDeviceForMix(product, *sample);
            model.FindDeviceForMixInIntersectingArea(product, *sample);
            // A product may have no history in the sample's graph; the searches that need one are
            // then skipped.
            if (const GraphRouterHistory* history = product.GetMixRouter()->RouterOf(sample->Graph.GraphIndex())) {
                model.FindDeviceForSetProduct(*history, *sample);
                model.FindDeviceForSetProductInIntersectingArea(*history, *sample);
                for (const auto& [mask, area] : model.Areas()) model.FindBestIntersectionTable(*history, mask);
            }
        }
    }
}

TEST(StarterWorldModel, BothCooksOfEveryLevelGetModelsThatOutliveEachOther) {
    // Serves only to list the levels; each level is then played in a fresh world of its own.
    const StarterWorld probe(3);
    const auto levels = probe.Levels(false);
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(levels.empty());
    for (const auto& [activity, levelId] : levels) {
        StarterWorld world(3);
        GameLevel* level = world.Build(activity, levelId, 5);
        ASSERT_NE(level, nullptr) << levelId;
        world.loop.Step();
        level->StartLevel(level->Time(), true);
        const auto& recipes = *world.balance.GetConfig<Configs::RecipeConfigEntity>()->Config();

        // Declared before the models, so that an early return destroys the models first. Each host
        // is allocated separately and keeps its address while the vector grows.
        std::vector<std::unique_ptr<CookHost>> hosts;
        for (const auto& [id, cook] : level->GetCharacterController()->Characters())
            hosts.push_back(std::make_unique<CookHost>(*cook));
        ASSERT_EQ(hosts.size(), 2u) << levelId;
        auto first = ModelFor(world, *level, *hosts[0]);
        auto second = ModelFor(world, *level, *hosts[1]);
        EXPECT_EQ(first->Areas().size(), second->Areas().size()) << levelId;
        EXPECT_EQ(first->DeviceRuntimeDatas().size(), level->GetDeviceController()->Devices().size());

        // The kitchen goes on while the models watch, the cooks using devices at random, so that
        // products in every state lie around; the first model is released half-way.
        Random random(7);
        const auto& devices = level->GetDeviceController()->Devices();
        std::size_t seenProducts = 0;
        // 600 frames of 50 ms play 30 seconds of the level; the 0.05f given to the models is the
        // same step in seconds.
        for (int frame = 0; frame < 600; ++frame) {
            world.clock.AdvanceMillis(50);
            world.loop.Step();
            level->Update(level->Time());
            for (const auto& host : hosts)
                if (random.Chance(0.3)) {
                    // Relies on Range leaving out its upper bound: with 12 devices the index must
                    // stay within 0 to 11.
                    host->cook.SetTargetDevice(devices[std::size_t(random.Range(0, int(devices.size())))]);
                    host->cook.InteractWithDevice(level->Time());
                }
            // Taken from the second model because it lives through all the frames. The peak is
            // checked after the loop, to show that the searches made per product had products to
            // work on.
            seenProducts = std::max(seenProducts, second->ProductDevices().size());
            if (first) {
                first->Update(0.05f);
                AskEverything(*first, recipes);
            }
            second->Update(0.05f);
            // Asked in 60 of the 600 frames (0, 10, up to 590), while the first model is asked in
            // each.
            if (frame % 10 == 0) AskEverything(*second, recipes);
            if (frame == 300) {
                // Reset before the new model is built: assignment alone would destroy the old one
                // only afterwards, leaving two models of the same cook alive together.
                first.reset();
                first = ModelFor(world, *level, *hosts[0]);
            }
            // Stops at the first failed check, which would otherwise be repeated over the
            // remaining frames and levels.
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_GE(seenProducts, 3u) << levelId;
        first.reset();
        // The second model must still answer with the first one gone for good.
        AskEverything(*second, recipes);
        // Both models are gone before the level is released, as they were built on its devices,
        // grid and path finder.
        second.reset();
        level->Release();
    }
}

}  // namespace
}  // namespace Zestory::Bots
