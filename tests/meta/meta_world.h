/*
 * Builds a meta game for tests out of text: PutMetaBalance hands the configs one text per kind,
 * and MetaWorld starts a profile from a game text and initialises the meta game over it. The
 * constructor just fills the configs, so a test can still put its own text for a kind before it
 * calls Start. The static helpers return pieces of profile text to be joined into what Start
 * takes.
 */
#pragma once
// The meta game on the test balance, initialised over a given game profile.

#include <string>

#include "configs/simple_token_bits.h"
#include "meta/metagame.h"
#include "meta_balance.h"
#include "meta_fixture.h"

namespace Zestory::Testing {

// The test balance of the meta game: events, schedule, tokens, levels and what the screens read.
inline void PutMetaBalance(ConfigManager& configs) {
    PutConfig(configs, SvConfigCommon::ConfigDataTypeEvents, MetaEvents);
    PutConfig(configs, SvConfigCommon::ConfigDataTypeEventsActivitiesSchedule, MetaSchedule);
    PutConfig(configs, SvConfigCommon::ConfigDataTypeSimpleTokenTypes, MetaSimpleTokens);
    PutConfig(configs, SvConfigCommon::ConfigDataTypeTutorial, MetaTutorial);
    PutConfig(configs, SvConfigCommon::ConfigDataTypeLevels, MetaLevels);
    PutConfig(configs, SvConfigCommon::ConfigDataTypeBoosters, MetaBoosters);
    PutConfig(configs, SvConfigCommon::ConfigDataTypeKitchens,
              "Kitchens { ID: 1 Visual { LocNameKey: 'kitchen_burger' } }");
    PutConfig(configs, SvConfigCommon::ConfigDataTypeExpRoad, "ExpRoad { ID: 1 Threshold: 0 NewAccountLevel {} }");
    PutConfig(configs, SvConfigCommon::ConfigDataTypeAvatars, "Avatars { ID: 1 View: 'avatar_chef' }");
    PutConfig(configs, SvConfigCommon::ConfigDataTypeGameSettings, "");
    PutConfig(configs, SvConfigCommon::ConfigDataTypeSkins, "");
    PutConfig(configs, SvConfigCommon::ConfigDataTypeSeasons, "");
    PutConfig(configs, SvConfigCommon::ConfigDataTypeRatingBoards, "");
    PutConfig(configs, SvConfigCommon::ConfigDataTypeExchangeRates,
              "ExchangeRates { ExchangeType: ExchangeTypeGemToGold Value: 100 }");
    PutConfig(configs, SvConfigCommon::ConfigDataTypeShop, "");
    PutConfig(configs, SvConfigCommon::ConfigDataTypeShopRelations, "");
    PutConfig(configs, SvConfigCommon::ConfigDataTypeOffersVisual, "");
    PutConfig(configs, SvConfigCommon::ConfigDataTypeChestTypes, "");
    PutConfig(configs, SvConfigCommon::ConfigDataTypeKitchensGradesRestrictions, "");
    PutConfig(configs, SvConfigCommon::ConfigDataTypeKitchensProductsCosts, "");
    PutConfig(configs, SvConfigCommon::ConfigDataTypeDevices, "");
}

struct MetaWorld : MetaFixture {
    MetaWorld() { PutMetaBalance(configs); }
    // This body runs before the meta member is destroyed, so Game::meta does not point at it while
    // it goes.
    ~MetaWorld() override { Game::meta = nullptr; }

    // The profile's record of an activity run, for the game profile's Events.
    static std::string Run(int eventId, int activityId, int sub, int progress, const std::string& more = "") {
        // Run(2, 21, 5, 3) gives event 2 with activity 21, sub-activity 5 and progress 3. The text
        // in more lands inside Activity, after Progress, so it must hold whole fields of the
        // activity. The caller still wraps the result in the profile's outer Events block.
        return "Events { ID: " + std::to_string(eventId) + " Activity { ID: " + std::to_string(activityId) +
               " SubActivityID: " + std::to_string(sub) + " Progress { Value: " + std::to_string(progress) + " } " +
               more + " } }";
    }
    static std::string Taken(int rewardId, int source, int group) {
        return "Rewards { RewardID: " + std::to_string(rewardId) + " Source: " + std::to_string(source) +
               " GroupID: " + std::to_string(group) + " }";
    }
    // The game profile's simple tokens holding the online events' key.
    static std::string OnlineOpen() {
        // Starts from an empty bit array and sets token 3; the words are written in order as
        // entries of one repeated field, since a word's place says which tokens it holds.
        std::string text = "SimpleTokens {";
        for (auto word : Configs::WithSimpleTokenBit({}, 3)) text += " BitArraySimpleTokens: " + std::to_string(word);
        return text + " }";
    }

    void Start(const std::string& game) {
        StartProfile(game);
        // The global is set before Initialize, so code that reaches the meta game through it
        // during set-up finds this one.
        Game::meta = &meta;
        meta.Initialize();
    }

    Metagame meta;
};

}  // namespace Zestory::Testing
