#pragma once
// The level tests' small kitchen with bots: its balance gets a bot configuration of three rules
// groups (1 easy, 2 normal, 3 hard) and the complexities 0, 1 and 3, and the level is built,
// started and stepped on the stepped clock.

#include <memory>
#include <string>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "bots/brain/bot_control_player_module.h"
#include "level/build/level_builder.h"
#include "level/game_level.h"
#include "level/level_fixture.h"
#include "level/offline/offline_level_builder.h"
#include "support/log_guard.h"

namespace Zestory::Testing {

// Complexity 3 (the level's bot) starts normal and may turn easy while winning or hard while
// losing; 1 plays easy (its second entry is never read); 0 normal; 4 names its own group as the
// losing one and offers hard to developers only; 5 names a group that does not exist. Every group idles: normal and
// hard pause briefly, easy longer.
inline constexpr const char* BrainBotLevelsText = R"(
DefaultRules {
  CommonRulesParams { InteractionDeviceTimeoutMilliseconds: 3000 }
  CreateIdleTasksRule { LongIdleTaskWeight: 1 LongIdleMilliseconds: 200 }
}
RulesGroups { GroupID: 1 LocKey: "bot_difficulty_easy"
  Rules { CreateIdleTasksRule { ShortIdleTaskWeight: 1 ShortIdleMilliseconds: 700 } } }
RulesGroups { GroupID: 2 LocKey: "bot_difficulty_normal" }
RulesGroups { GroupID: 3 LocKey: "replaced_by_the_next_group_3" }
RulesGroups { GroupID: 3 LocKey: "bot_difficulty_hard" }
LevelData { LevelID: 1 Matchmake { Config { BotOnly { BotComplexity { ComplexityID: 3 BotsVariety: [5] } } } } }
LevelData { LevelID: 2 Matchmake { Config { BotOnly { BotComplexity { ComplexityID: 3 BotsVariety: [5] } } } } }
Complexity {
  Items { ComplexityID: 0 RulesGroupID: 2 }
  Items { ComplexityID: 1 RulesGroupID: 1 }
  Items { ComplexityID: 1 RulesGroupID: 3 }
  Items { ComplexityID: 4 RulesGroupID: 2
    SwitchingGroups { RulesGroupID: 2 RulesCondition: BotLosing }
    SwitchingGroups { RulesGroupID: 3 RulesCondition: Debug } }
  Items { ComplexityID: 5 RulesGroupID: 8 }
  Items { ComplexityID: 3 RulesGroupID: 2
    SwitchingGroups { RulesGroupID: 1 RulesCondition: BotWinning }
    SwitchingGroups { RulesGroupID: 3 RulesCondition: BotLosing } }
})";

struct BotLevel {
    // `levels`, `recipes` and `environments`, when given, replace the kitchen's level, recipe and
    // environment configurations; the mix system is built again over the new recipes.
    explicit BotLevel(const std::string& botLevels = BrainBotLevelsText, const char* levels = nullptr,
                      const char* recipes = nullptr, const char* environments = nullptr) {
        world.balance.Apply(55, botLevels.c_str());
        if (levels) world.balance.Apply(64, levels);
        if (environments) world.balance.Apply(58, environments);
        if (recipes) {
            world.balance.Apply(SvConfigCommon::ConfigDataTypeRecipes, recipes);
            const auto& configs = world.balance.container;
            world.mixBuilt = world.mix.Init(*configs.GetConfig<Configs::MixGraphsConfigEntity>(),
                                            *configs.GetConfig<Configs::ProductsGraphEntryConfigEntity>(),
                                            *configs.GetConfig<Configs::RecipeConfigEntity>(),
                                            *configs.GetConfig<Configs::DeviceConfigEntity>());
        }
        OfflineLevelData data;
        data.levelId = 1;
        data.activityId = 3;
        data.randomSeed = 4;
        OfflineLevelBuilder builder(world.context, data);
        level = LevelCollector().Build(builder) ? builder.TakeLevel() : nullptr;
    }
    ~BotLevel() {
        if (level) level->Release();
        world.loop.Step();
    }

    void Start() {
        world.loop.Step();
        level->StartLevel(level->Time(), true);
    }
    // One frame of `ms` milliseconds: the loop, then the level.
    void Frame(std::int64_t ms = 16) {
        world.Frame(ms);
        level->Update(level->Time());
    }
    void Run(std::int64_t ms, std::int64_t frame = 16) {
        for (std::int64_t t = 0; t < ms; t += frame) Frame(frame);
    }
    BaseCharacter& Player() { return *level->GetCharacterController()->GetPlayer(); }
    BaseCharacter& Partner() { return *level->GetCharacterController()->GetPartner(); }
    static Characters::BotControlPlayerModule* Bot(BaseCharacter& character) {
        return dynamic_cast<Characters::BotControlPlayerModule*>(character.BotModule.get());
    }

    // The small kitchen's known complaints while it is built.
    ExpectLogError offGrid{"off the grid"};
    ExpectLogError noGrillConfig{"can't find device config"};
    LevelWorld world;
    std::unique_ptr<GameLevel> level;
};

}  // namespace Zestory::Testing
