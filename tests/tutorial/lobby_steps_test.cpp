#include <gtest/gtest.h>

#include <optional>

#include "core/game.h"
#include "meta/meta_world.h"
#include "meta/survey_controller.h"
#include "support/fake_game_services.h"
#include "support/log_guard.h"
#include "telemetry/reported_events.h"
#include "tutorial/steps/lobby_steps.h"
#include "tutorial/tutorial_manager.h"

namespace Zestory {
namespace {

using namespace Tutorial;

// Records the claims of a skin and answers them when told.
struct SkinClaims : Testing::FakeTavoService {
    std::vector<std::string> sent;
    std::vector<std::function<void()>> answers;
    void TakeReward(std::int64_t rewardId, std::uint32_t source, std::int64_t groupId,
                    ResponseCallback<::tavo::TakeRewardResponse> callback) override {
        sent.push_back("TakeReward " + std::to_string(rewardId) + " " + std::to_string(source) + " " +
                       std::to_string(groupId));
        answers.push_back([callback] { callback(-1, nullptr); });
    }
    void SetSkinID(std::uint32_t skin, ResponseCallback<::tavo::SelectSkinResponse> callback) override {
        sent.push_back("SelectSkin " + std::to_string(skin));
        answers.push_back([callback] { callback(0, nullptr); });
    }
    void AnswerOldest() {
        auto answer = std::move(answers.front());
        answers.erase(answers.begin());
        answer();
    }
};

struct CharacterChoice : ::testing::Test {
    CharacterChoice() {
        manager.tavoService = [this]() -> ITavoService* { return &tavo; };
        manager.roomLevel = [] { return nullptr; };
        manager.arenaWindow = [] { return nullptr; };
        manager.Init({});
    }
    ~CharacterChoice() override { Game::Reset(); }
    SkinClaims tavo;
    TutorialManager manager{std::make_shared<TutorialSettingsConfig>()};
};

TEST_F(CharacterChoice, AFreshChefIsClaimedThenSelectedAndOnlyThenTheStepGoesOn) {
    Testing::ReportedEventsRecorder recorder;
    int finished = 0;
    ASSERT_TRUE(manager.TryExecuteStep(TutorialIDType::CharacterSelection, [&] { ++finished; }));
    // No chef is owned yet: after the greeting the first chef is claimed, whatever the answer.
    ASSERT_EQ(tavo.sent, std::vector<std::string>{"TakeReward 0 8 0"}) << "no reward group gives it: ids 0";
    EXPECT_EQ(finished, 0);
    tavo.AnswerOldest();
    ASSERT_EQ(tavo.sent.size(), 2u);
    EXPECT_EQ(tavo.sent[1], "SelectSkin " + std::to_string(int(config_common::SkinIDGirlGinger)));
    EXPECT_EQ(finished, 0) << "the selection is awaited";
    tavo.AnswerOldest();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(manager.IsStepCompleted(TutorialIDType::CharacterSelection));
    EXPECT_EQ(recorder.reported.Steps(),
              (std::vector<std::string>{"tutorial_select_character_step2_1", "tutorial_select_character_step2_2"}));
}

// A back-end client replaced while the claim was on its way leaves nothing to select with: the step
// goes on with what the server did.
TEST_F(CharacterChoice, AClaimAnsweredAfterTheClientWentStillLetsTheStepGoOn) {
    int finished = 0;
    ASSERT_TRUE(manager.TryExecuteStep(TutorialIDType::CharacterSelection, [&] { ++finished; }));
    ASSERT_EQ(tavo.sent.size(), 1u);
    manager.tavoService = [] { return nullptr; };
    tavo.AnswerOldest();
    EXPECT_EQ(tavo.sent.size(), 1u) << "no selection asked";
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(manager.IsStepCompleted(TutorialIDType::CharacterSelection));
}

// With no back-end client to claim it, the chef stays as it is and the step goes on.
TEST_F(CharacterChoice, WithoutABackEndClientTheStepGoesOnUnclaimed) {
    Testing::ReportedEventsRecorder recorder;
    manager.tavoService = [] { return nullptr; };
    int finished = 0;
    ASSERT_TRUE(manager.TryExecuteStep(TutorialIDType::CharacterSelection, [&] { ++finished; }));
    EXPECT_TRUE(tavo.sent.empty());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(recorder.reported.Steps(),
              (std::vector<std::string>{"tutorial_select_character_step2_1", "tutorial_select_character_step2_2"}));
}

// With no lobby to play it in, the intro clip is passed over and the tutorial goes on.
TEST_F(CharacterChoice, WithoutALobbyTheIntroClipIsPassedOver) {
    ASSERT_EQ(Game::meta, nullptr);
    int finished = 0;
    ASSERT_TRUE(manager.TryExecuteStep(TutorialIDType::Intro, [&] { ++finished; }));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(manager.IsStepCompleted(TutorialIDType::Intro));
}

// The lessons set up again (another account's start) drop the lesson that ran: a late answer to its
// claim asks nothing more and ends nothing.
TEST_F(CharacterChoice, ALessonDroppedBySettingTheLessonsUpAgainIgnoresItsLateAnswer) {
    int finished = 0;
    ASSERT_TRUE(manager.TryExecuteStep(TutorialIDType::CharacterSelection, [&] { ++finished; }));
    ASSERT_EQ(tavo.sent.size(), 1u);
    manager.Init({});
    EXPECT_EQ(manager.CurrentTutorialStep(), nullptr);
    tavo.AnswerOldest();
    EXPECT_EQ(tavo.sent.size(), 1u) << "no selection asked";
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(manager.IsStepCompleted(TutorialIDType::CharacterSelection));
}

// A chosen chef is claimed as the one-time free reward that gives its skin, with that reward's
// group; a skin that no reward gives is claimed with ids 0, as is any without a balance.
TEST(CharacterChoiceReward, IsTheFreeRewardThatGivesTheSkinAndItsGroup) {
    using S = config_common::SkinID;
    Testing::MetaWorld world;
    Testing::PutConfig(world.configs, SvConfigCommon::ConfigDataTypeGameSettings,
                       "OneTimeFreeRewardGroups { GroupID: 4 RewardsSelection { ID: 41 Skins { SkinID: SkinIDBoyHelper "
                       "} } } OneTimeFreeRewardGroups { GroupID: 7 RewardsSelection { ID: 71 Skins { SkinID: "
                       "SkinIDGirlGinger } } RewardsSelection { ID: 72 Skins { SkinID: SkinIDBoyHelper } Skins { "
                       "SkinID: SkinIDBoyPretty } } }");
    world.Start("");
    const std::pair<S, std::pair<std::int64_t, std::int64_t>> cases[] = {
        {S::SkinIDBoyHelper, {41, 4}},  // the first reward that gives it
        {S::SkinIDGirlGinger, {71, 7}},
        {S::SkinIDBoyPretty, {72, 7}},  // a second skin of a reward
        {S::SkinIDGirlConfident, {0, 0}},
    };
    for (const auto& [skin, ids] : cases) EXPECT_EQ(SelectCharacterAndNameStep::FindSkinReward(skin), ids) << int(skin);
    Game::configs = nullptr;
    EXPECT_EQ(SelectCharacterAndNameStep::FindSkinReward(S::SkinIDBoyHelper),
              (std::pair<std::int64_t, std::int64_t>{}));
}

// The first upgrade is asked for only while the cooker of the lobby's kitchen stands at its base
// level, and never in a kitchen that has no cooker to upgrade (there the hand would point at
// another row's purchase and the step would hold the window forever); a step that runs holds the
// survey offer back until it ends.
TEST(UpgradeStep, RunsOnlyForACookerAtItsBaseLevelAndLocksTheSurveyMeanwhile) {
    struct Case {
        bool kitchenHasCooker;
        int quality;
        bool runs;
    };
    for (const Case c : {Case{true, 0, true}, Case{true, 1, false}, Case{false, 0, false}}) {
        Testing::MetaWorld world;
        // This kitchen has no shop or visual: the upgrade window's data says so, and a step that
        // runs looks for the cooker's lot.
        std::optional<Testing::ExpectLogError> noVisual, noLot, noCosts;
        if (c.runs) noLot.emplace("lotType isn't found");
        if (c.kitchenHasCooker) {
            noVisual.emplace("visual not found");
            noCosts.emplace("product costs wasn't found for kitchen");
            Testing::PutConfig(world.configs, SvConfigCommon::ConfigDataTypeKitchens,
                               "Kitchens { ID: 1 Grades { Devices { DeviceTypeID: CookerNoWare Grades { GradeType: "
                               "GradeTypeQuality GradeLevel: 1 } } } }");
        }
        SurveyController survey;
        Game::survey = &survey;
        world.Start("Events { " + Testing::MetaWorld::Run(1, 11, 0, 0) +
                    " } Kitchens { Kitchens { ID: 1 Devices { TypeID: CookerNoWare Grades { GradeType: "
                    "GradeTypeQuality GradeLevel: " +
                    std::to_string(c.quality) + " } } } }");
        int finished = 0;
        TutorialManager& manager = world.meta.GetTutorialManager();
        const std::string what =
            "cooker " + std::to_string(c.kitchenHasCooker) + " quality " + std::to_string(c.quality);
        EXPECT_EQ(manager.TryExecuteStep(TutorialIDType::UpgradeDevice, [&] { ++finished; }), c.runs) << what;
        EXPECT_EQ(finished, c.runs ? 0 : 1) << "a step that does not run lets its caller go on; " << what;
        EXPECT_EQ(survey.IsLocked(), c.runs) << what;
        EXPECT_FALSE(manager.IsStepCompleted(TutorialIDType::UpgradeDevice));
        Game::survey = nullptr;
    }
}

// A cooker already upgraded (on another device, say) while the server has not heard of the lesson:
// the next start counts the lesson done, so that it is never offered; at the base level it waits.
TEST(UpgradeStep, ACookerUpgradedBeforeCountsTheLessonDoneAtTheNextStart) {
    for (const int quality : {1, 0}) {
        Testing::MetaWorld world;
        Testing::ExpectLogError noVisual("visual not found"), noCosts("product costs wasn't found for kitchen");
        // Below the top grade the next one is looked up in a shop that this kitchen lacks.
        std::optional<Testing::ExpectLogError> noLot;
        if (quality == 0) noLot.emplace("lotType isn't found");
        Testing::PutConfig(world.configs, SvConfigCommon::ConfigDataTypeKitchens,
                           "Kitchens { ID: 1 Grades { Devices { DeviceTypeID: CookerNoWare Grades { GradeType: "
                           "GradeTypeQuality GradeLevel: 1 } } } }");
        world.Start("Events { " + Testing::MetaWorld::Run(1, 11, 0, 0) +
                    " } Kitchens { Kitchens { ID: 1 Devices { TypeID: CookerNoWare Grades { GradeType: "
                    "GradeTypeQuality GradeLevel: " +
                    std::to_string(quality) + " } } } }");
        auto settings = std::make_shared<TutorialSettingsConfig>();
        settings->TutorialStepsRecoveryData = {{1199, {TutorialIDType::UpgradeDevice}}};
        TutorialManager manager(settings);
        manager.Init({});
        Game::tutorial = &world.meta.GetTutorialManager();
        EXPECT_EQ(manager.IsStepCompleted(TutorialIDType::UpgradeDevice), quality == 1) << "quality " << quality;
        EXPECT_EQ(manager.GetTutorialStep(TutorialIDType::UpgradeDevice) == nullptr, quality == 1)
            << "quality " << quality;
    }
}

// A lesson found done on the device is told to the server only when it was the last one left: while
// any other waits it counts as done on the device alone.
TEST(UpgradeStep, ALessonFoundDoneIsToldToTheServerOnlyWhenNoOtherWaits) {
    for (const bool othersDone : {false, true}) {
        Testing::MetaWorld world;
        Testing::ExpectLogError noVisual("visual not found"), noCosts("product costs wasn't found for kitchen");
        Testing::PutConfig(world.configs, SvConfigCommon::ConfigDataTypeKitchens,
                           "Kitchens { ID: 1 Grades { Devices { DeviceTypeID: CookerNoWare Grades { GradeType: "
                           "GradeTypeQuality GradeLevel: 1 } } } }");
        world.Start("Events { " + Testing::MetaWorld::Run(1, 11, 0, 0) +
                    " } Kitchens { Kitchens { ID: 1 Devices { TypeID: CookerNoWare Grades { GradeType: "
                    "GradeTypeQuality GradeLevel: 1 } } } }");
        auto settings = std::make_shared<TutorialSettingsConfig>();
        settings->ServerSyncData = {{TutorialIDType::UpgradeDevice, 1199}};
        settings->TutorialStepsRecoveryData = {{1199, {TutorialIDType::UpgradeDevice}}};
        if (othersDone) {
            // Server id 1 stands for every other lesson of the script.
            TutorialManager all(std::make_shared<TutorialSettingsConfig>());
            all.Init({});
            TutorialClientRecoveryData rest{1, {}};
            for (std::uint32_t id = 1; id <= 4000; ++id)
                if (id != std::uint32_t(TutorialIDType::UpgradeDevice) && all.GetTutorialStep(TutorialIDType(id)))
                    rest.ClientIds.push_back(TutorialIDType(id));
            ASSERT_FALSE(rest.ClientIds.empty());
            settings->TutorialStepsRecoveryData.push_back(rest);
        }
        TutorialManager manager(settings);
        manager.Init(othersDone ? std::vector<std::uint32_t>{1} : std::vector<std::uint32_t>{});
        EXPECT_TRUE(manager.IsStepCompleted(TutorialIDType::UpgradeDevice)) << othersDone;
        EXPECT_EQ(manager.CompletedStepRequests(),
                  othersDone ? std::vector<std::uint32_t>{1199} : std::vector<std::uint32_t>{})
            << othersDone;
    }
}

// The first ice-cream table's lesson can run once the fourth cone lesson is won and the player can
// pay for the table, which the kitchen offers as its first amount grade; a kitchen that has a
// table has done it already.
TEST(FirstTableStep, RunsOnlyAfterTheLessonForAPlayerWhoCanPayAndHasNoTable) {
    constexpr const char* firstGrade = "Grades { GradeType: GradeTypeAmount GradeLevel: 1 }";
    const struct {
        const char* what;
        bool won;
        int gold;
        bool hasTable, runs;
        std::string tableGrades = std::string("Devices { DeviceTypeID: EmptyTable ") + firstGrade + " }";
    } cases[] = {{"won, can pay, no table", true, 500, false, true},
                 {"the lesson not won", false, 500, false, false},
                 {"too little gold", true, 50, false, false},
                 {"a table already", true, 500, true, false},
                 {"the kitchen offers no table", true, 500, false, false, ""},
                 {"the table's amount grades begin at the second", true, 500, false, false,
                  "Devices { DeviceTypeID: EmptyTable Grades { GradeType: GradeTypeAmount GradeLevel: 2 } }"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::MetaWorld world;
        Testing::PutConfig(world.configs, SvConfigCommon::ConfigDataTypeKitchens,
                           "Kitchens { ID: 1 Grades { " + c.tableGrades + " } }");
        Testing::PutConfig(world.configs, SvConfigCommon::ConfigDataTypeShop,
                           "InternalLotTypes { LotTypeID: 'table_a1' ShowWeight: 1 Price { Tokens { TokenTypeID: "
                           "'gold' Count: 100 } } Reward { KitchenDeviceGrades { KitchenID: 1 DeviceTypeID: "
                           "EmptyTable GradeType: GradeTypeAmount GradeLevel: 1 } } }");
        // The kitchen's table has no visual of its own.
        std::optional<Testing::ExpectLogError> noVisual;
        if (!c.tableGrades.empty()) noVisual.emplace("visual not found");
        const std::string lesson =
            std::string("Levels { Levels { LevelID: 10105 IsCompleted: ") + (c.won ? "true" : "false") + " } }";
        world.Start("Tokens { ActualTokens { TokenTypeID: 'gold' Count: " + std::to_string(c.gold) + " } } Events { " +
                    Testing::MetaWorld::Run(1, 1, 0, 0, lesson) + " }" +
                    (c.hasTable ? " Kitchens { Kitchens { ID: 1 Devices { TypeID: EmptyTable } } }" : ""));
        // No script runs this step by itself: a caller asks it.
        BuyIceCreamTableStep step;
        step.Initialize(world.meta.GetTutorialManager(), TutorialIDType::BuyIceCreamTable);
        EXPECT_EQ(step.CanExecute(), c.runs);
        EXPECT_EQ(step.AlreadyCompleted(), c.hasTable);
    }
}

// The lesson of the road's first box counts as done when the player already took that box of
// this stage (on another device, say), so that it is never shown again and the server hears of
// it; any other reward taken leaves it to be played. Without the lobby or its balance it waits.
TEST(ProgressRewardLesson, IsDoneOnlyWhenTheStagesFirstBoxWasTakenAlready) {
    using Testing::MetaWorld;
    // The lesson runs while the road's first box (threshold 10) is reached and not yet taken.
    struct Case {
        std::string taken;
        bool balance, done;
        int progress = 25;
        bool runs = false;
    };
    for (const Case& c :
         {Case{"", true, false, 25, true}, Case{MetaWorld::Taken(1001, 2, 0), true, true},
          Case{MetaWorld::Taken(1001, 3, 0), true, false, 25, true},
          Case{MetaWorld::Taken(1002, 2, 0), true, false, 25, true}, Case{MetaWorld::Taken(1001, 2, 0), false, false},
          Case{"", true, false, 10, true}, Case{"", true, false, 9, false}}) {
        MetaWorld world;
        world.Start("Events { " + MetaWorld::Run(1, 11, 0, c.progress) + " } RewardsCollection { " + c.taken + " }");
        CollectProgressRewardStep step;
        EXPECT_EQ(step.CanExecute(), c.runs) << c.taken << " at " << c.progress;
        if (!c.balance) Game::configs = nullptr;
        EXPECT_EQ(step.AlreadyCompleted(), c.done) << c.taken << " balance " << c.balance;
    }
    Testing::MetaWorld world;
    world.Start("RewardsCollection { " + MetaWorld::Taken(1001, 2, 0) + " }");
    Game::meta = nullptr;
    EXPECT_FALSE(CollectProgressRewardStep().AlreadyCompleted()) << "no lobby yet";
}

}  // namespace
}  // namespace Zestory
