#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "configs/kitchen_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "level/build/level_builder.h"
#include "level/offline/offline_level_builder.h"
#include "meta/meta_world.h"
#include "profile/profile_facade.h"
#include "support/log_guard.h"
#include "support/source_tree.h"
#include "tutorial/lesson_fixture.h"
#include "tutorial/tutorial_actions.h"
#include "tutorial/tutorial_manager.h"

namespace Zestory {
namespace {

using namespace Tutorial;
using T = TutorialIDType;
using D = SvConfigCommon::DeviceTypeID;

TutorialLevelAction Record(TutorialActionType type) {
    TutorialLevelAction record;
    record.ActionType = type;
    return record;
}

// A manager with no settings of its own, whose steps all wait to be run.
struct BareManager {
    BareManager() {
        manager.tavoService = []() -> ITavoService* { return nullptr; };
        manager.roomLevel = [] { return nullptr; };
        manager.arenaWindow = [] { return nullptr; };
        manager.Init({});
    }
    ~BareManager() { Game::Reset(); }
    TutorialManager manager{std::make_shared<TutorialSettingsConfig>()};
};

// An action's token conditions: each token must be one of the balance's (else an error, and the
// action does not run), and owned (Exist) or not owned (NotExist) by the player; every token of
// every condition is asked.
TEST(TutorialActionTokens, EachTokenMustBeKnownAndOwnedOrNotAsItsConditionSays) {
    using C = TutorialSimpleTokenCompareType;
    const std::string open = "event_online_open";
    struct Case {
        const char* what;
        bool owned;
        std::vector<TutorialStepSimpleTokens> conditions;
        bool holds, error;
    };
    const Case cases[] = {
        {"owned, asked to exist", true, {{C::Exist, {open}}}, true, false},
        {"not owned, asked to exist", false, {{C::Exist, {open}}}, false, false},
        {"owned, asked not to exist", true, {{C::NotExist, {open}}}, false, false},
        {"not owned, asked not to exist", false, {{C::NotExist, {open}}}, true, false},
        {"a second condition fails", true, {{C::Exist, {open}}, {C::NotExist, {open}}}, false, false},
        {"an unknown second token", true, {{C::Exist, {open, "no_such_token"}}}, false, true},
        {"an empty token", false, {{C::NotExist, {""}}}, false, true},
    };
    for (const Case& c : cases) {
        Testing::MetaWorld world;
        world.Start(c.owned ? Testing::MetaWorld::OnlineOpen() : "");
        BareManager bare;
        TutorialLevelAction record = Record(TutorialActionType::LoadRoom);
        record.StepSimpleTokensData = c.conditions;
        const TutorialHeader anyLevel;
        const auto action = CreateTutorialAction(bare.manager, record, anyLevel);
        ASSERT_NE(action, nullptr);
        std::optional<Testing::ExpectLogError> unknown;
        if (c.error) unknown.emplace("there is no such simple token in config");
        EXPECT_EQ(action->CanExecute(), c.holds) << c.what;
        if (unknown) {
            EXPECT_EQ(unknown->Count(), 1) << c.what;
        }
    }
}

// The level an action is bound to: an action that names levels runs only while one of them is
// played; one that acts inside a level and names none runs only outside a level, and the lesson
// loader runs wherever its header allows.
TEST(TutorialActionLevels, ActionsRunOnlyInTheLevelsTheirHeaderNames) {
    struct Case {
        std::vector<std::uint32_t> named;
        std::optional<std::uint32_t> played;
        bool step, lock, load;
    };
    const Case cases[] = {
        {{}, std::nullopt, true, true, true},         {{}, 10102, true, false, true},
        {{10102}, std::nullopt, false, false, false}, {{10102}, 10102, true, true, true},
        {{10102}, 20101, false, false, false},        {{20101, 10102}, 10102, true, true, true},
    };
    for (const Case& c : cases) {
        BareManager bare;
        if (c.played) {
            ArenaData arena;
            arena.LevelId = *c.played;
            Game::Profile().Session().Arena = arena;
        }
        TutorialHeader header;
        header.RequiredLevelIds = c.named;
        const std::string what = std::to_string(c.named.size()) + " levels named, playing " +
                                 (c.played ? std::to_string(*c.played) : std::string("none"));
        TutorialLevelAction step = Record(TutorialActionType::ExecuteStep);
        step.ExecuteStepAction.ExecuteStep = T::IceCreamLevel1Outro;
        EXPECT_EQ(CreateTutorialAction(bare.manager, step, header)->CanExecute(), c.step) << what;
        EXPECT_EQ(CreateTutorialAction(bare.manager, Record(TutorialActionType::LockDevice), header)->CanExecute(),
                  c.lock)
            << what;
        EXPECT_EQ(CreateTutorialAction(bare.manager, Record(TutorialActionType::LoadRoom), header)->CanExecute(),
                  c.load)
            << what;
    }
}

// A step's action waits while its step cannot run; a step done already no longer holds it back.
// Run, it lets its caller go on first and then fires the end of a step, which runs the actions
// bound to that.
TEST(TutorialActionSteps, AStepsActionWaitsForItsStepAndThenFiresTheEndOfAStep) {
    auto settings = std::make_shared<TutorialSettingsConfig>();
    TutorialHeader header;
    TutorialLevelAction first = Record(TutorialActionType::ExecuteStep);
    first.TriggerType = TutorialTriggerType::StartGame;
    first.ExecuteStepAction.ExecuteStep = T::IceCreamLevel1Outro;
    TutorialLevelAction then = first;
    then.TriggerType = TutorialTriggerType::FinishStep;
    then.ExecuteStepAction.ExecuteStep = T::IceCreamLevel2Outro;
    header.TutorialActions = {first, then};
    settings->TutorialHeaders = {header};
    TutorialManager manager(settings);
    manager.tavoService = []() -> ITavoService* { return nullptr; };
    manager.roomLevel = [] { return nullptr; };
    manager.arenaWindow = [] { return nullptr; };
    manager.Init({});
    const struct Reset {
        ~Reset() { Game::Reset(); }
    } reset;

    TutorialLevelAction waits = Record(TutorialActionType::ExecuteStep);
    waits.ExecuteStepAction.ExecuteStep = T::UpgradeDevice;  // no lobby to upgrade in
    ASSERT_NE(manager.GetTutorialStep(T::UpgradeDevice), nullptr);
    EXPECT_FALSE(CreateTutorialAction(manager, waits, header)->CanExecute());

    std::vector<std::string> heard;
    manager.InvokeTrigger(TutorialTriggerType::StartGame, [&] {
        heard.push_back(std::string("caller, the next step ") +
                        (manager.IsStepCompleted(T::IceCreamLevel2Outro) ? "done" : "not done"));
    });
    EXPECT_EQ(heard, std::vector<std::string>{"caller, the next step not done"});
    EXPECT_TRUE(manager.IsStepCompleted(T::IceCreamLevel1Outro));
    EXPECT_TRUE(manager.IsStepCompleted(T::IceCreamLevel2Outro)) << "the end of the first step ran the second";
    EXPECT_TRUE(CreateTutorialAction(manager, first, header)->CanExecute()) << "its step is done: nothing holds it";
}

// A lesson level with the balance as the configuration manager holds it.
struct ActionLesson : ::testing::Test {
    ActionLesson() {
        Configs::LoadBalanceFolder(Testing::SourceBalance(), configs.Container());
        Game::configs = &configs;
    }
    ~ActionLesson() override { Game::configs = nullptr; }
    void Run(TutorialLevelAction record) {
        const auto action = CreateTutorialAction(*world.manager, record, header);
        ASSERT_NE(action, nullptr);
        action->Execute([this] { ++finished; });
    }
    bool Usable(D type) {
        const bool used = world.Use(type);
        world.Player().DestroyProduct();
        return used;
    }

    Testing::LessonWorld world{3, 10301};
    Testing::TempContent data;
    ConfigManager configs{data.root, world.loop};
    TutorialHeader header;
    int finished = 0;
};

// Devices are locked and unlocked by type, each type listed; the caller goes on.
TEST_F(ActionLesson, TheDeviceActionLocksOrUnlocksEachTypeItLists) {
    ASSERT_TRUE(Usable(D::BreadBox));
    TutorialLevelAction lock = Record(TutorialActionType::LockDevice);
    lock.LockDeviceAction.DeviceActionType = LockDeviceActionType::Lock;
    lock.LockDeviceAction.Devices = {D::MeatBox, D::BreadBox};
    Run(lock);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Usable(D::MeatBox));
    EXPECT_FALSE(Usable(D::BreadBox));
    TutorialLevelAction unlock = lock;
    unlock.LockDeviceAction.DeviceActionType = LockDeviceActionType::Unlock;
    unlock.LockDeviceAction.Devices = {D::BreadBox};
    Run(unlock);
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(Usable(D::BreadBox));
    EXPECT_FALSE(Usable(D::MeatBox)) << "a type not listed stays as it was";
}

// The lesson's level built as a lesson without a bot: only the player's cook stands in it.
struct BotlessLesson : ActionLesson {
    static OfflineLevelData Data() {
        OfflineLevelData data;
        data.levelId = 10301;
        auto lesson = std::make_shared<SvConfigGame::Tutorial::Item>();
        lesson->mutable_level()->set_isbotdisabled(true);
        data.tutorialLevelConfig = lesson;
        return data;
    }
    Testing::RebuiltLesson botless{world, Data(), true};
};

// The partner's cook is made on the level's last start cell with id 1, as a bot that the level
// knows, and the tutorial hears that a bot came; then the caller goes on.
TEST_F(BotlessLesson, TheCharacterActionMakesABotPartnerOnTheLastStartCell) {
    ICharacterController& characters = *world.level->GetCharacterController();
    ASSERT_EQ(characters.GetCharacter(1), nullptr);
    const auto environment =
        configs.Get<Configs::EnvironmentConfigEntity>()->GetEnvironment(world.level->GetConfig().environmentid());
    ASSERT_NE(environment, nullptr);
    ASSERT_GE(environment->characters_size(), 2);
    const auto& last = *environment->characters().rbegin();
    // The bot's arrival is heard by whatever the settings bind to it.
    TutorialLevelAction heard = Record(TutorialActionType::LockDevice);
    heard.TriggerType = TutorialTriggerType::CreateBotAction;
    heard.LockDeviceAction.Devices = {D::MeatBox};
    TutorialHeader hearing;
    hearing.TutorialActions = {heard};
    world.settings->TutorialHeaders = {hearing};
    world.manager->ReInit({});
    ASSERT_TRUE(Usable(D::MeatBox));

    TutorialLevelAction bot = Record(TutorialActionType::CreateCharacterAction);
    bot.CreateCharacterAction.Character = CharacterType::Bot;
    Run(bot);
    EXPECT_EQ(finished, 1);
    BaseCharacter* partner = characters.GetCharacter(1);
    ASSERT_NE(partner, nullptr);
    ASSERT_NE(partner->PathFollower().GetCell(), nullptr);
    EXPECT_EQ(partner->PathFollower().GetCell()->coord.ToString(), Coord(int(last.x()), int(last.y())).ToString());
    EXPECT_TRUE(partner->IsControlledByBot());
    EXPECT_FALSE(partner->IsPlayer());
    EXPECT_TRUE(world.level->ContainsBotId(1));
    EXPECT_FALSE(Usable(D::MeatBox)) << "the tutorial heard of the bot";
    EXPECT_EQ(characters.GetPlayer(), &world.Player());
}

// The player's cook is made on the level's first start cell with id 0, played by the player and by
// no bot; no bot is heard of, and no partner comes with it. (This level was built with a cook of
// the player's already, whose wallet the new one keeps.)
TEST_F(BotlessLesson, TheCharacterActionMakesThePlayersCookOnTheFirstStartCell) {
    Testing::ExpectLogError walletKept("character wallet already exists");
    ICharacterController& characters = *world.level->GetCharacterController();
    const BaseCharacter* before = characters.GetPlayer();
    const auto environment =
        configs.Get<Configs::EnvironmentConfigEntity>()->GetEnvironment(world.level->GetConfig().environmentid());
    ASSERT_NE(environment, nullptr);
    const auto& first = *environment->characters().begin();
    TutorialLevelAction heard = Record(TutorialActionType::LockDevice);
    heard.TriggerType = TutorialTriggerType::CreateBotAction;
    heard.LockDeviceAction.Devices = {D::MeatBox};
    TutorialHeader hearing;
    hearing.TutorialActions = {heard};
    world.settings->TutorialHeaders = {hearing};
    world.manager->ReInit({});

    TutorialLevelAction player = Record(TutorialActionType::CreateCharacterAction);
    player.CreateCharacterAction.Character = CharacterType::Player;
    Run(player);
    EXPECT_EQ(finished, 1);
    BaseCharacter* made = characters.GetCharacter(0);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, before) << "a new cook";
    EXPECT_EQ(characters.GetPlayer(), made);
    ASSERT_NE(made->PathFollower().GetCell(), nullptr);
    EXPECT_EQ(made->PathFollower().GetCell()->coord.ToString(), Coord(int(first.x()), int(first.y())).ToString());
    EXPECT_TRUE(made->IsPlayer());
    EXPECT_FALSE(made->IsControlledByBot());
    EXPECT_FALSE(world.level->ContainsBotId(0));
    EXPECT_EQ(characters.GetCharacter(1), nullptr) << "no partner";
    EXPECT_TRUE(Usable(D::MeatBox)) << "no bot was heard of";
}

// Without a level to make it in, or without the balance, the action does nothing and keeps its
// caller waiting.
TEST_F(ActionLesson, TheCharacterActionWithoutALevelOrBalanceDoesNothing) {
    TutorialLevelAction bot = Record(TutorialActionType::CreateCharacterAction);
    bot.CreateCharacterAction.Character = CharacterType::Bot;
    Game::configs = nullptr;
    Run(bot);
    Game::configs = &configs;
    world.manager->roomLevel = [] { return nullptr; };
    Run(bot);
    world.manager->roomLevel = [this]() -> IGameLevel* { return world.level; };
    EXPECT_EQ(finished, 0);
}

}  // namespace
}  // namespace Zestory
