// The lessons' helpers over a level played as the game shows it: the coins helper's hand taps
// over the seat where the player's money lies, and the chef's hints speak in the tutorial panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "arena/hud/arena_panel.h"
#include "arena/hud/arena_window.h"
#include "arena/hud/hud_states.h"
#include "arena/hud/level_widgets.h"
#include "arena/offline/shown_match_fixture.h"
#include "configs/balance_folder.h"
#include "configs/progression_configs.h"
#include "core/config_manager.h"
#include "core/game_state.h"
#include "core/localized_text.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene_object.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/devices/slicing_table_device.h"
#include "kitchen/products/product_controller.h"
#include "support/log_guard.h"
#include "telemetry/reported_events.h"
#include "tutorial/hints/chef_hints.h"
#include "tutorial/steps/level_steps.h"
#include "tutorial/tutorial_actions.h"
#include "tutorial/tutorial_helpers.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_trigger_util.h"
#include "ui/screens/tutorial/tutorial_panel.h"
#include "view/base/actors_view_presenter.h"
#include "view/base/kitchen_view_presenter.h"
#include "view/characters/character_fsm.h"
#include "view/characters/character_view.h"
#include "view/devices/device_view.h"

namespace Zestory {
namespace {

struct ShownLesson : Testing::ShownMatchFixture {
    // Starts the level and plays until its kitchen opens.
    bool StartLevel(const OfflineLevelData& data) {
        Game::GetOfflineMatch().Start(LevelBuilderType::Offline, data);
        return FramesUntil([] { return Game::GetRoom().IsGameStarted(); });
    }

    // An ice-cream lesson's level, with its chef, as the lesson's data has it.
    bool StartIceCreamLesson(std::uint32_t levelId = 10102) {
        OfflineLevelData data;
        data.activityId = 1;
        data.levelId = levelId;
        data.randomSeed = 42;
        data.tutorialLevelConfig =
            balance.GetConfig<Configs::TutorialConfigEntity>()->GetTutorialConfigForLevel(1, levelId);
        return data.tutorialLevelConfig && StartLevel(data);
    }

    // A lesson's level of the burger activity.
    static OfflineLevelData BurgerLesson(std::uint32_t levelId) {
        OfflineLevelData data;
        data.activityId = 3;
        data.levelId = levelId;
        data.randomSeed = 42;
        return data;
    }

    // The player's first device of the type.
    static BaseDevice& Mine(IGameLevel& level, SvConfigCommon::DeviceTypeID type) {
        for (BaseDevice* device : level.GetDeviceController()->GetDevices(type))
            if (Tutorial::TutorialTriggerUtil::IsPlayerDevice(level, *device)) return *device;
        throw std::runtime_error("the player has no such device");
    }

    // Uses the player's first device of the type, as the player's tap on it does.
    static bool Use(IGameLevel& level, SvConfigCommon::DeviceTypeID type) {
        BaseCharacter& player = *level.GetCharacterController()->GetPlayer();
        player.SetTargetDevice(&Mine(level, type));
        return player.InteractWithDevice(level.Time());
    }

    // The lines that the tutorial's tooltip has shown, each once, as they came.
    std::vector<std::string> said;
    void Listen() {
        const ChiefCharacterInfoPanel& tooltip = *ui->GetPanel<TutorialPanel>()->CharacterInfo();
        if (tooltip.IsVisible() && (said.empty() || said.back() != tooltip.Text())) said.push_back(tooltip.Text());
    }
    // Plays frames, listening, until `done` holds or `seconds` have passed; `done` is asked once a
    // frame, so that a try that is a use is made once a frame.
    template <class F>
    bool PlayUntil(F done, double seconds) {
        for (int i = 0; i < int(seconds * 1000 / 16) + 1; ++i) {
            Listen();
            if (done()) return true;
            Frame();
        }
        return false;
    }

    // Follows the running lesson's hand as a player does: uses the device that it points at until
    // the use works, and again at each new hand, until `done` holds.
    template <class F>
    bool FollowTheHand(IGameLevel& level, const Tutorial::TutorialManager& manager, F done) {
        BaseCharacter& player = *level.GetCharacterController()->GetPlayer();
        const auto hand = [&]() -> BaseDevice* {
            auto* step = dynamic_cast<Tutorial::BaseArenaTutorialStep*>(manager.CurrentTutorialStep());
            if (!step || !step->HandDevice()) return nullptr;
            for (BaseDevice* device : level.GetDeviceController()->Devices())
                if (device->Uid() == *step->HandDevice()) return device;
            return nullptr;
        };
        for (int piece = 0; piece < 20; ++piece) {
            if (!PlayUntil([&] { return done() || hand(); }, 90)) return false;
            if (done()) return true;
            BaseDevice* device = hand();
            const auto used = [&] {
                player.SetTargetDevice(device);
                return player.InteractWithDevice(level.Time());
            };
            if (!PlayUntil(used, 30)) return false;
            PlayUntil([] { return false; }, 1);
        }
        return done();
    }

    // A script that only says who speaks the hints of the level.
    static std::shared_ptr<TutorialSettingsConfig> HintsSpokenBy(Tutorial::HintShowType speaker,
                                                                 std::uint32_t levelId) {
        auto settings = std::make_shared<TutorialSettingsConfig>();
        settings->HintShowLevels = {{speaker, false, levelId, {}}};
        return settings;
    }
};
struct CoinsHand : ShownLesson {};

// The hand comes three seconds after the money, over that seat's own view; a second seat's money
// meanwhile keeps it where it is, and once the first money is taken the next seat's gets it.
TEST_F(CoinsHand, TheHandTapsOverTheSeatWithMoneyUntilItIsTaken) {
    ASSERT_TRUE(StartLevel(FirstLevel()));
    IGameLevel& level = *Game::GetRoom().Level();
    std::vector<CustomerSeatDevice*> mine;
    for (CustomerSeatDevice* seat : level.GetDeviceController()->Seats())
        if (Tutorial::TutorialTriggerUtil::IsPlayerDevice(level, *seat)) mine.push_back(seat);
    ASSERT_GE(mine.size(), 2u);
    CustomerSeatDevice& first = *mine[0];
    CustomerSeatDevice& second = *mine[1];
    ArenaPanel& panel = *ui->GetWindow<ArenaWindow>()->Panel();
    const auto shown = [&] { return panel.HandTap() && panel.HandTap()->IsShown(); };
    const auto handAt = [&] { return panel.HandTap()->Object().GetRectTransform()->AnchoredPosition(); };
    // Where the panel itself puts a hand for a seat's view.
    KitchenViewPresenter& views = *Game::GetRoom().Presenter().KitchenViews();
    const auto placeOf = [&](CustomerSeatDevice& seat) {
        panel.ShowHandTap(0, *views.GetDeviceView(seat.Uid()));
        const Vec2 at = handAt();
        panel.HideHandTap();
        return at;
    };
    const Vec2 firstPlace = placeOf(first);
    const Vec2 secondPlace = placeOf(second);
    ASSERT_NE(firstPlace, secondPlace);

    Tutorial::TutorialManager manager;
    Tutorial::TutorialCoinsTutorialHelper helper;
    helper.Start(manager, level);
    EXPECT_FALSE(shown());
    first.SetWareEvent.Raise(first.Uid(), 1);
    for (int i = 0; i < 175; ++i) Frame();  // 2.8 s
    EXPECT_FALSE(shown()) << "the hand waits three seconds";
    EXPECT_TRUE(FramesUntil(shown, 25));
    EXPECT_EQ(handAt(), firstPlace) << "over the seat with money";
    second.SetWareEvent.Raise(second.Uid(), 1);
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_TRUE(shown());
    EXPECT_EQ(handAt(), firstPlace) << "a second seat's money leaves the hand where it is";
    first.SetWareEvent.Raise(first.Uid(), -1);
    EXPECT_FALSE(shown()) << "the money taken";
    second.SetWareEvent.Raise(second.Uid(), 1);
    ASSERT_TRUE(FramesUntil(shown, 200));
    EXPECT_EQ(handAt(), secondPlace) << "the next money gets the hand";
    helper.Dispose();
    EXPECT_FALSE(shown()) << "the helper takes its hand along";
    first.SetWareEvent.Raise(first.Uid(), 1);
    EXPECT_FALSE(FramesUntil(shown, 200)) << "and hears of the seats no more";
}

// With no lesson running the tutorial panel is down; a hint of the chef brings it up and speaks
// in its tooltip, over the real arena window.
TEST_F(ShownLesson, AChefHintSpeaksInTheTutorialPanelsTooltip) {
    ASSERT_TRUE(StartLevel(FirstLevel()));
    IGameLevel& level = *Game::GetRoom().Level();
    CustomerSeatDevice* seat = nullptr;
    for (CustomerSeatDevice* candidate : level.GetDeviceController()->Seats())
        if (!seat && Tutorial::TutorialTriggerUtil::IsPlayerDevice(level, *candidate)) seat = candidate;
    ASSERT_NE(seat, nullptr);

    auto settings = HintsSpokenBy(Tutorial::HintShowType::CustomerChief, level.LevelId());
    Tutorial::TutorialDefaultHint money;
    money.FieldName = "money";
    money.LocalizationKeys = {"tutorial_hint_money_1"};
    money.Cooldown = 20;
    money.ShowHintTime = 3;
    Tutorial::TutorialTriggerDefaultStateContainer trigger;
    trigger.TriggerType = Tutorial::TutorialTriggerDefaultStateType::MoneyOnStand;
    trigger.MoneyOnStand.ExecuteTriggerTime = 1;
    money.Triggers = {trigger};
    settings->DefaultStateHints = {money};
    Tutorial::TutorialManager manager(settings);
    TutorialPanel& panel = *ui->GetPanel<TutorialPanel>();
    panel.Object().SetActive(false);
    SceneObject& chef = scene.CreateObject("Chef");
    Tutorial::ChefHints hints(&chef.GetTransform(), level, manager);

    seat->SetWareEvent.Raise(seat->Uid(), 1);
    ChiefCharacterInfoPanel& tooltip = *panel.CharacterInfo();
    EXPECT_TRUE(FramesUntil([&] { return tooltip.IsVisible(); }, 200)) << "the money waits a second";
    EXPECT_TRUE(panel.Object().ActiveSelf());
    EXPECT_FALSE(tooltip.Text().empty());
    EXPECT_NE(tooltip.Text(), "tutorial_hint_money_1") << "the line in the player's language";
    for (int i = 0; i < 175; ++i) Frame();  // 2.8 s
    EXPECT_TRUE(tooltip.IsVisible()) << "the hint is shown for its three seconds";
    EXPECT_TRUE(FramesUntil([&] { return !tooltip.IsVisible(); }, 40));
    EXPECT_EQ(hints.ActiveHint(), nullptr) << "and its slot is free again";
    hints.Stop();
}

// The drinks lesson in a shown level: the partner says the first line over his figure while the
// hand waits on the cola machine; the cola then goes to the player's table that stands in the
// kitchen's middle, as its view has it.
TEST_F(ShownLesson, TheDrinksLessonsFirstLineIsSaidOverThePartnerAndTheColaGoesToTheMiddle) {
    ASSERT_TRUE(StartLevel(BurgerLesson(10302)));
    Tutorial::TutorialManager manager(HintsSpokenBy(Tutorial::HintShowType::Bot, 10302));
    manager.Init({});
    TutorialPanel& panel = *ui->GetPanel<TutorialPanel>();
    ChiefCharacterInfoPanel& tooltip = *panel.CharacterInfo();
    ASSERT_TRUE(manager.TryExecuteStep(Tutorial::TutorialIDType::BurgerLevel2, {}));
    EXPECT_TRUE(FramesUntil([&] { return tooltip.IsVisible(); }, 200));
    EXPECT_EQ(tooltip.Text(), LocalizedText("tutorial_burger_6_1"));

    // The cola goes to the table that the kitchen's views stand in the middle.
    IGameLevel& level = *Game::GetRoom().Level();
    BaseCharacter& player = *level.GetCharacterController()->GetPlayer();
    KitchenViewPresenter& views = *Game::GetRoom().Presenter().KitchenViews();
    std::optional<std::int32_t> centre;
    for (BaseDevice* table : level.GetDeviceController()->GetDevices(SvConfigCommon::EmptyTable)) {
        const DeviceViewAbstract* view = views.GetDeviceView(table->Uid());
        if (!centre && view && view->Side == GridSide::Center &&
            Tutorial::TutorialTriggerUtil::IsPlayerDevice(level, *table))
            centre = table->Uid();
    }
    ASSERT_TRUE(centre);
    for (BaseDevice* machine : level.GetDeviceController()->GetDevices(SvConfigCommon::ColaMachine))
        if (Tutorial::TutorialTriggerUtil::IsPlayerDevice(level, *machine))
            player.InteractWithDeviceEvent.Raise(machine->Uid(), true, player.Id());
    auto* step = dynamic_cast<Tutorial::BaseArenaTutorialStep*>(manager.CurrentTutorialStep());
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(FramesUntil([&] { return step->HandDevice() == centre; }, 400));
    // And the arena's hand taps there, over the table's view.
    ArenaPanel& arena = *ui->GetWindow<ArenaWindow>()->Panel();
    EXPECT_TRUE(FramesUntil([&] { return arena.HandTap() && arena.HandTap()->IsShown(); }, 400));
}

// The script's load-room action starts the lesson's level of its activity, as a special level;
// each load draws a seed of its own, which chooses, among other things, the partner's outfit.
TEST_F(ShownLesson, TheLoadRoomActionStartsTheScriptsLevelOfItsActivityWithANewSeed) {
    Tutorial::TutorialManager manager(std::make_shared<TutorialSettingsConfig>());
    Tutorial::TutorialHeader header;
    Tutorial::TutorialLevelAction record;
    record.ActionType = Tutorial::TutorialActionType::LoadRoom;
    record.loadRoomAction.LoadLevelID = 10302;
    record.loadRoomAction.ActivityID = 3;
    auto action = Tutorial::CreateTutorialAction(manager, record, header);
    ASSERT_NE(action, nullptr);
    action->Execute({});
    Room& room = Game::GetRoom();
    ASSERT_TRUE(FramesUntil([&] { return room.Level() != nullptr; }));
    EXPECT_EQ(room.Level()->LevelId(), 10302u);
    EXPECT_EQ(room.Level()->ActivityId(), 3u);
    const std::int32_t first = Game::GetOfflineMatch().LevelData().randomSeed;
    action->Execute({});
    EXPECT_NE(Game::GetOfflineMatch().LevelData().randomSeed, first);
    ASSERT_TRUE(FramesUntil([&] { return room.Level() != nullptr; }));
}

// A screen's in-level state points the arena's hand at a device of its step's level and, after
// the hand's delay, holds that level still; hiding the hand lets the level go on.
TEST_F(ShownLesson, AScreensTutorialStatePointsTheArenasHand) {
    ASSERT_TRUE(StartLevel(BurgerLesson(10301)));
    IGameLevel& level = *Game::GetRoom().Level();
    CustomerSeatDevice* seat = nullptr;
    for (CustomerSeatDevice* candidate : level.GetDeviceController()->Seats())
        if (!seat && Tutorial::TutorialTriggerUtil::IsPlayerDevice(level, *candidate)) seat = candidate;
    ASSERT_NE(seat, nullptr);
    Tutorial::TutorialManager manager(HintsSpokenBy(Tutorial::HintShowType::Bot, 10301));
    manager.Init({});
    Tutorial::BurgerLevel1CoopStep step;
    step.Initialize(manager, Tutorial::TutorialIDType::BurgerLevel1CookBurger);
    auto& state = scene.CreateObject("State").AddComponent<Tutorial::BaseArenaTutorialState>();
    state.Init(step);
    ArenaPanel& panel = *ui->GetWindow<ArenaWindow>()->Panel();
    const auto shown = [&] { return panel.HandTap() && panel.HandTap()->IsShown(); };
    ASSERT_FALSE(shown());
    state.ShowHandSingleTap(*seat, true, 1);
    EXPECT_FALSE(level.IsPaused()) << "the hand's delay";
    EXPECT_TRUE(FramesUntil(shown, 200));
    EXPECT_TRUE(FramesUntil([&] { return level.IsPaused(); }, 200));
    state.HideHand();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(level.IsPaused());
    {
        // A hand asked for at a kind of device that the level lacks points nowhere, and says so.
        Testing::ExpectLogError missing("Don't find device. TypeId: MilkBox");
        state.ShowHandSingleTap(SvConfigCommon::MilkBox, 0, true, 0);
        EXPECT_EQ(missing.Count(), 1);
        EXPECT_FALSE(FramesUntil(shown, 30));
    }
    // By a kind that the level has, the hand points at such a device.
    state.ShowHandSingleTap(SvConfigCommon::MeatBox, 0, false, 0);
    EXPECT_TRUE(FramesUntil(shown, 30));
    state.HideHand();
    {
        // By seat, at a seat where a customer sits, whatever the index; with every seat empty,
        // nowhere, and it says so.
        state.ShowHandSingleTap(SvConfigCommon::CustomerSeat, 0, false, 7);
        EXPECT_TRUE(FramesUntil(shown, 30));
        state.HideHand();
        std::vector<std::pair<CustomerSeatDevice*, Customer*>> seated;
        for (CustomerSeatDevice* each : level.GetDeviceController()->Seats()) {
            seated.emplace_back(each, each->GetCustomer());
            each->SetCustomer(nullptr);
        }
        Testing::ExpectLogError noGuest("Not found device in arena: " +
                                        std::to_string(int(SvConfigCommon::CustomerSeat)));
        state.ShowHandSingleTap(SvConfigCommon::CustomerSeat, 0, false, 0);
        EXPECT_EQ(noGuest.Count(), 1);
        EXPECT_FALSE(FramesUntil(shown, 30));
        for (auto& [each, customer] : seated) each->SetCustomer(customer);
    }
    // With no tooltip panel of its own, a line over the partner has nowhere to go: it is over at once.
    int said = 0;
    state.ShowBotMessage(10301, "tutorial_burger_start", 3, false, [&] { ++said; });
    EXPECT_EQ(said, 1);
    // Closing the state takes its hand along and lets the level go on; closed, it forgets its
    // step: a hand asked for then holds no level still.
    state.ShowHandSingleTap(*seat, true, 0);
    ASSERT_TRUE(FramesUntil([&] { return shown() && level.IsPaused(); }, 30));
    state.OnClose();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(level.IsPaused());
    state.ShowHandSingleTap(*seat, true, 0);
    EXPECT_FALSE(FramesUntil([&] { return level.IsPaused(); }, 30));
    state.HideHand();
}

// The exit action takes the player out of the lesson's room and lets its caller go on.
TEST_F(ShownLesson, TheExitActionLeavesTheLessonsRoom) {
    ASSERT_TRUE(StartLevel(BurgerLesson(10301)));
    ASSERT_TRUE(Game::GetRoom().IsGameStarted());
    Tutorial::TutorialManager manager(std::make_shared<TutorialSettingsConfig>());
    manager.Init({});
    Tutorial::TutorialLevelAction record;
    record.ActionType = Tutorial::TutorialActionType::ExitRoom;
    Tutorial::TutorialHeader header;
    int finished = 0;
    Tutorial::CreateTutorialAction(manager, record, header)->Execute([&] { ++finished; });
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Game::State().Is(GameState::Lobby));
    EXPECT_FALSE(Game::GetRoom().IsGameStarted());
}

// A step of a level frames a control of the HUD through a hole and points the tutorial panel's
// hand at it, and each stays until the step takes it away.
TEST_F(ShownLesson, ALevelsStepFramesAndPointsAtAControlUntilItTakesThemAway) {
    ASSERT_TRUE(StartLevel(BurgerLesson(10301)));
    Tutorial::TutorialManager manager(std::make_shared<TutorialSettingsConfig>());
    manager.Init({});
    Tutorial::BurgerLevel1CoopStep step;
    step.Initialize(manager, Tutorial::TutorialIDType::BurgerLevel1CookBurger);
    TutorialPanel& panel = *ui->GetPanel<TutorialPanel>();
    RectTransform& control = *ui->GetWindow<ArenaWindow>()->Panel()->Object().GetRectTransform();
    ImageHoleData hole;
    hole.TargetTransform = Ref<RectTransform>(control);
    hole.Size = {200, 200};
    step.ShowImageHole(hole);
    EXPECT_TRUE(panel.IsVisible());
    EXPECT_TRUE(panel.Hole()->IsShown());
    EXPECT_EQ(panel.Hole()->Data().TargetTransform.Get(), &control);
    step.ShowHand(control, false, 0);
    EXPECT_TRUE(FramesUntil([&] { return panel.IsHandShown(); }, 30));
    EXPECT_FALSE(FramesUntil([&] { return !panel.IsHandShown(); }, 120)) << "the hand waits for the step";
    step.HideChiefHand();
    EXPECT_FALSE(panel.IsHandShown());
    step.HideImageHole();
    EXPECT_FALSE(panel.Hole()->IsShown());
}

// The trash box hint points the arena's hand at the trash a second after it starts, over the
// trash's own view, and lets the kitchen run meanwhile.
TEST_F(ShownLesson, TheTrashBoxHintsHandComesOverTheTrashASecondOn) {
    ASSERT_TRUE(StartLevel(BurgerLesson(10302)));
    IGameLevel& level = *Game::GetRoom().Level();
    Tutorial::TutorialManager manager(std::make_shared<TutorialSettingsConfig>());
    manager.Init({});
    ASSERT_TRUE(Use(level, SvConfigCommon::MeatBox));
    ArenaPanel& panel = *ui->GetWindow<ArenaWindow>()->Panel();
    const auto shown = [&] { return panel.HandTap() && panel.HandTap()->IsShown(); };
    ASSERT_FALSE(shown());
    ASSERT_TRUE(manager.TryExecuteStep(Tutorial::TutorialIDType::TrashBox, {}));
    for (int i = 0; i < 55; ++i) Frame();  // 0.88 s
    EXPECT_FALSE(shown());
    EXPECT_TRUE(FramesUntil(shown, 15));
    EXPECT_FALSE(level.IsPaused());
    auto* step = dynamic_cast<Tutorial::BaseArenaTutorialStep*>(manager.CurrentTutorialStep());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->HandDevice(), Mine(level, SvConfigCommon::TrashBox).Uid());
}

// A lesson's level whose header says so starts with the arena's exit hidden; others keep it.
TEST_F(ShownLesson, ALessonsHeaderHidesTheExitWhenItsLevelStarts) {
    for (const bool disables : {true, false}) {
        ASSERT_TRUE(StartLevel(BurgerLesson(10302)));
        IGameLevel& level = *Game::GetRoom().Level();
        ArenaWindow& window = *ui->GetWindow<ArenaWindow>();
        window.SetActiveExit(true);
        SceneObject& exit = *window.Object().FindDeep("Exit");
        auto settings = std::make_shared<TutorialSettingsConfig>();
        Tutorial::TutorialHeader header;
        header.RequiredLevelIds = {10302};
        header.DisableArenaExitButton = disables;
        settings->TutorialHeaders = {header};
        Tutorial::TutorialManager manager(settings);
        manager.Init({});
        manager.OnGameLevelPreStart(level);
        EXPECT_EQ(exit.ActiveSelf(), !disables) << "the header disables the exit: " << disables;
        manager.OnGameLevelReleasing(level);
    }
}

// The milk cocktail lesson speaks each of its sub-steps' own lines, the first one at once.
TEST_F(ShownLesson, TheMilkCocktailLessonSaysItsFirstSubStepsLine) {
    OfflineLevelData data;
    data.activityId = 1;
    data.levelId = 10105;
    data.randomSeed = 42;
    ASSERT_TRUE(StartLevel(data));
    Tutorial::TutorialManager manager(HintsSpokenBy(Tutorial::HintShowType::Bot, 10105));
    manager.Init({});
    ChiefCharacterInfoPanel& tooltip = *ui->GetPanel<TutorialPanel>()->CharacterInfo();
    ASSERT_TRUE(manager.TryExecuteStep(Tutorial::TutorialIDType::IceCreamLevel4, {}));
    EXPECT_TRUE(FramesUntil([&] { return tooltip.IsVisible(); }, 200));
    EXPECT_EQ(tooltip.Text(), LocalizedText("tutorial_icecream_step22_1"));
}

// The milk cocktail lesson over the real HUD, each sub-step answered by a working use of its own
// device: the boxes lock again after their use, the seats open at the fourth, and the last one
// opens every device and gives the exit back as the lesson ends, each part reported once.
TEST_F(ShownLesson, TheMilkCocktailLessonOpensTheKitchenAndTheExitOnlyAtItsEnd) {
    using D = SvConfigCommon::DeviceTypeID;
    Testing::ReportedEventsRecorder recorder;
    OfflineLevelData data;
    data.activityId = 1;
    data.levelId = 10105;
    data.randomSeed = 42;
    ASSERT_TRUE(StartLevel(data));
    IGameLevel& level = *Game::GetRoom().Level();
    BaseCharacter& player = *level.GetCharacterController()->GetPlayer();
    const auto mine = [&](D type) -> BaseDevice& { return Mine(level, type); };
    ArenaWindow& window = *ui->GetWindow<ArenaWindow>();
    window.SetActiveExit(false);
    const SceneObject& exit = *window.Object().FindDeep("Exit");
    Tutorial::TutorialManager manager(HintsSpokenBy(Tutorial::HintShowType::Bot, 10105));
    manager.Init({});
    manager.AutoLockDevices(true, {});
    const auto seats = level.GetDeviceController()->Seats();
    manager.LockCustomerSeats(true, seats, false);
    int finished = 0;
    ASSERT_TRUE(manager.TryExecuteStep(Tutorial::TutorialIDType::IceCreamLevel4, [&] { ++finished; }));
    const auto locked = [&](D type) { return mine(type).IsLockedProductAndWare(); };
    const auto seatsLocked = [&] {
        return std::ranges::all_of(seats, [](const CustomerSeatDevice* seat) { return seat->IsLockedForCustomer; });
    };
    const struct {
        D device;
        bool lockedAfter, seatsLockedAfter;
    } pieces[] = {{D::PistachioIceCreamBox, true, true},
                  {D::MilkIceCreamBlender, false, true},
                  {D::MilkBox, true, true},
                  {D::MilkIceCreamBlender, false, false}};
    // The line of each part, as the partner's tooltip shows it.
    const auto listen = [&](int frames) { PlayUntil([] { return false; }, frames * 0.016); };
    for (const auto& piece : pieces) {
        SCOPED_TRACE(int(piece.device));
        listen(10);
        EXPECT_FALSE(locked(piece.device)) << "the piece opens its device";
        player.InteractWithDeviceEvent.Raise(mine(piece.device).Uid(), true, player.Id());
        EXPECT_EQ(locked(piece.device), piece.lockedAfter);
        EXPECT_EQ(seatsLocked(), piece.seatsLockedAfter);
        EXPECT_FALSE(exit.ActiveSelf());
    }
    EXPECT_TRUE(locked(D::PistachioIceCreamBox));
    EXPECT_EQ(finished, 0) << "the last line is still said";
    listen(10);
    ASSERT_TRUE(FramesUntil([&] { return finished == 1; }, 400));
    std::vector<std::string> lines;
    for (int part = 1; part <= 5; ++part)
        lines.push_back(LocalizedText("tutorial_icecream_step22_" + std::to_string(part)));
    EXPECT_EQ(said, lines);
    EXPECT_TRUE(exit.ActiveSelf());
    EXPECT_FALSE(locked(D::PistachioIceCreamBox)) << "every device opens";
    EXPECT_FALSE(locked(D::MilkBox));
    EXPECT_EQ(recorder.reported.Steps(),
              (std::vector<std::string>{"tutorial_icecream_step22_1", "tutorial_icecream_step22_2",
                                        "tutorial_icecream_step22_3", "tutorial_icecream_step22_4",
                                        "tutorial_icecream_step22_5"}));
}

// The first burger lesson in a shown level: the partner's figure is set to jump in over the
// counter, as he does when the player has served the first guest.
TEST_F(ShownLesson, TheFirstBurgerLessonReadiesThePartnersJumpOverTheCounter) {
    ASSERT_TRUE(StartLevel(BurgerLesson(10301)));
    Room& room = Game::GetRoom();
    BaseCharacter* partner = room.Level()->GetCharacterController()->GetPartner();
    ASSERT_NE(partner, nullptr);
    CharacterView* view = room.Presenter().ActorsViews()->GetCharacterView(partner->Id());
    ASSERT_TRUE(view && view->Fsm());
    EXPECT_FALSE(view->Fsm()->Data().IsJumpBorder);
    Tutorial::TutorialManager manager(HintsSpokenBy(Tutorial::HintShowType::CustomerChief, 10301));
    manager.Init({});
    ASSERT_TRUE(manager.TryExecuteStep(Tutorial::TutorialIDType::BurgerLevel1CookBurger, {}));
    EXPECT_TRUE(view->Fsm()->Data().IsJumpBorder);
}

// The first burger lesson played in a shown level up to the partner's entrance, as the player
// meets it: a burger made and served and its money taken, then the hidden partner's figure comes
// in while the kitchen stands, greets the player over the chef, and after the entrance the
// partner's side of the HUD shows, its seats take guests, the figure no longer jumps, the kitchen
// goes on and the lesson ends with the exit given back.
TEST_F(ShownLesson, TheFirstBurgerLessonBringsInThePartnerWithHisGreetingHisWalletAndHisSeats) {
    using D = SvConfigCommon::DeviceTypeID;
    Testing::ReportedEventsRecorder recorder;
    Tutorial::TutorialManager manager(HintsSpokenBy(Tutorial::HintShowType::CustomerChief, 10301));
    manager.Init({});
    Game::tutorial = &manager;
    OfflineLevelData data = BurgerLesson(10301);
    data.arenaElementsState.IsBotHidden = true;
    data.tutorialLevelConfig = balance.GetConfig<Configs::TutorialConfigEntity>()->GetTutorialConfigForLevel(3, 10301);
    ASSERT_NE(data.tutorialLevelConfig, nullptr) << "the lesson's level, with its chef";
    ASSERT_TRUE(StartLevel(data));
    IGameLevel& level = *Game::GetRoom().Level();
    BaseCharacter& player = *level.GetCharacterController()->GetPlayer();
    BaseCharacter& partner = *level.GetCharacterController()->GetPartner();
    const auto mine = [&](D type) -> BaseDevice& { return Mine(level, type); };
    const auto use = [&](D type) {
        player.SetTargetDevice(&mine(type));
        return player.InteractWithDevice(level.Time());
    };
    const auto play = [&](double seconds) {
        for (int frame = 0; frame < int(seconds * 1000 / 16) + 1; ++frame) {
            Listen();
            Frame();
        }
    };
    // Each try is a use, so the condition is asked once a frame.
    const auto playUntil = [&](auto done, double seconds) {
        for (int frame = 0; frame < int(seconds * 1000 / 16) + 1; ++frame) {
            Listen();
            if (done()) return true;
            Frame();
        }
        return false;
    };
    std::vector<CustomerSeatDevice*> partnersSeats;
    for (CustomerSeatDevice* seat : level.GetDeviceController()->Seats())
        if (!Tutorial::TutorialTriggerUtil::IsPlayerDevice(level, *seat)) partnersSeats.push_back(seat);
    ASSERT_FALSE(partnersSeats.empty());
    const auto partnersSeatsLocked = [&] {
        return std::ranges::all_of(partnersSeats,
                                   [](const CustomerSeatDevice* seat) { return seat->IsLockedForCustomer; });
    };
    ArenaWindow& window = *ui->GetWindow<ArenaWindow>();
    auto* coop = dynamic_cast<ArenaCoopState*>(window.CurrentState());
    ASSERT_NE(coop, nullptr);
    const auto infosShown = [&] {
        return int(coop->LeftInfo().Object().ActiveSelf()) + int(coop->RightInfo().Object().ActiveSelf());
    };
    CharacterView* view = Game::GetRoom().Presenter().ActorsViews()->GetCharacterView(partner.Id());
    ASSERT_TRUE(view && view->Fsm());
    const auto figureShown = [&] {
        const auto animators = view->Object().GetComponentsInChildren<Animator>(true);
        return !animators.empty() && animators.front()->Object().ActiveSelf();
    };
    ASSERT_FALSE(figureShown()) << "the partner is hidden at the start";
    ASSERT_EQ(infosShown(), 1) << "only the player's side of the HUD";
    ASSERT_TRUE(partnersSeatsLocked());
    window.SetActiveExit(false);
    const SceneObject& exit = *window.Object().FindDeep("Exit");
    ChiefCharacterInfoPanel& tooltip = *ui->GetPanel<TutorialPanel>()->CharacterInfo();

    manager.AutoLockDevices(true, {});
    int finished = 0;
    ASSERT_TRUE(manager.TryExecuteStep(Tutorial::TutorialIDType::BurgerLevel1CookBurger, [&] { ++finished; }));
    ASSERT_TRUE(playUntil([&] { return use(D::MeatBox); }, 10)) << "the meat box opens after the first line";
    ASSERT_TRUE(use(D::TutorialCookerNoWare)) << "the meat goes onto the cooker";
    play(1);  // the way to the bread box
    ASSERT_TRUE(playUntil([&] { return use(D::BreadBox); }, 10));
    const auto burger = [&] { return player.Product() && player.Product()->GetRecipe() == SvConfigCommon::Burger; };
    ASSERT_TRUE(playUntil([&] { return use(D::TutorialCookerNoWare) && burger(); }, 30)) << "a burger in the hands";
    auto& seat = dynamic_cast<CustomerSeatDevice&>(mine(D::CustomerSeat));
    ASSERT_TRUE(playUntil([&] { return use(D::CustomerSeat); }, 60)) << "the burger is served";
    ASSERT_TRUE(playUntil([&] { return seat.Ware() != nullptr; }, 30)) << "the customer leaves money";
    play(4.1);
    ASSERT_FALSE(figureShown());
    ASSERT_TRUE(playUntil([&] { return use(D::CustomerSeat); }, 5)) << "the money is collected";

    // The entrance: the figure comes in, controlled by a bot, while the kitchen stands.
    EXPECT_TRUE(figureShown());
    EXPECT_TRUE(partner.IsControlledByBot());
    EXPECT_TRUE(level.IsPaused());
    EXPECT_EQ(infosShown(), 1) << "the partner's side shows only once he is in";
    play(1.4);
    EXPECT_TRUE(tooltip.IsVisible());
    EXPECT_EQ(tooltip.Text(), LocalizedText("tutorial_burger_5.1_coop")) << "the partner's greeting";
    EXPECT_TRUE(level.IsPaused());
    EXPECT_TRUE(partnersSeatsLocked());
    EXPECT_TRUE(view->Fsm()->Data().IsJumpBorder);
    EXPECT_FALSE(exit.ActiveSelf());
    EXPECT_EQ(finished, 0);

    play(4.0);
    EXPECT_EQ(infosShown(), 2) << "the partner's side of the HUD";
    EXPECT_FALSE(partnersSeatsLocked()) << "guests may sit at the partner's seats";
    EXPECT_FALSE(view->Fsm()->Data().IsJumpBorder);
    EXPECT_FALSE(level.IsPaused());
    EXPECT_TRUE(exit.ActiveSelf());
    EXPECT_EQ(finished, 1);
    ASSERT_FALSE(recorder.reported.Steps().empty());
    EXPECT_EQ(recorder.reported.Steps().back(), "tutorial_burger_5.1");
    // Each part's line came as the part did (the stove's was cut short: the patty went on at once),
    // the partner's greeting last.
    std::vector<std::string> lines;
    for (const char* key : {"tutorial_burger_start", "tutorial_burger_substep_1", "tutorial_burger_substep_3",
                            "tutorial_burger_lvl1_substep_4", "tutorial_burger_lvl1_substep_5",
                            "tutorial_burger_lvl1_money", "tutorial_burger_5.1_coop"})
        lines.push_back(LocalizedText(key));
    EXPECT_EQ(said, lines);
}

// The first cone lesson in a shown level speaks each of its lines over the chef, in turn, as
// the player takes the cone and the ice cream and serves the cone.
TEST_F(ShownLesson, TheFirstConeLessonSpeaksEachOfItsLinesOverTheChef) {
    using D = SvConfigCommon::DeviceTypeID;
    Tutorial::TutorialManager manager(HintsSpokenBy(Tutorial::HintShowType::CustomerChief, 10102));
    manager.Init({});
    ASSERT_TRUE(StartIceCreamLesson());
    IGameLevel& level = *Game::GetRoom().Level();
    const auto use = [&](D type) { return Use(level, type); };
    const auto playUntil = [&](auto done, double seconds) { return PlayUntil(done, seconds); };
    manager.AutoLockDevices(true, {});
    ASSERT_TRUE(manager.TryExecuteStep(Tutorial::TutorialIDType::IceCreamLevel1, {}));
    const auto walk = [&] { playUntil([] { return false; }, 1); };
    ASSERT_TRUE(playUntil([&] { return use(D::WaferConeBox); }, 30));
    walk();
    ASSERT_TRUE(playUntil([&] { return use(D::VanillaIceCreamBox); }, 30));
    walk();
    ASSERT_TRUE(playUntil([&] { return use(D::CustomerSeat); }, 60)) << "the cone served";
    playUntil([] { return false; }, 4);
    EXPECT_EQ(said, (std::vector<std::string>{LocalizedText("tutorial_icecream_step4_client"),
                                              LocalizedText("tutorial_icecream_step4_cone"),
                                              LocalizedText("tutorial_icecream_step4_icecream_ready"),
                                              LocalizedText("tutorial_icecream_step4_icecream_pass"),
                                              LocalizedText("tutorial_icecream_step5_icecream_pass")}));
}

// The caramel lesson in a shown level: once a guest of the player's waits for the caramel cone,
// the chef speaks each of its lines in turn as the player takes the cone and the pistachio, puts
// the cone under the pump and takes it back; only then are the exit, the kitchen and the seats
// given back.
TEST_F(ShownLesson, TheCaramelLessonSpeaksEachOfItsLinesAndGivesTheKitchenBackAtItsEnd) {
    using D = SvConfigCommon::DeviceTypeID;
    ASSERT_TRUE(StartIceCreamLesson());
    IGameLevel& level = *Game::GetRoom().Level();
    BaseCharacter& player = *level.GetCharacterController()->GetPlayer();
    ArenaWindow& window = *ui->GetWindow<ArenaWindow>();
    window.SetActiveExit(false);
    const SceneObject& exit = *window.Object().FindDeep("Exit");
    Tutorial::TutorialManager manager(HintsSpokenBy(Tutorial::HintShowType::CustomerChief, 10102));
    manager.Init({});
    manager.AutoLockDevices(true, {});
    const auto seats = level.GetDeviceController()->Seats();
    const auto use = [&](D type) { return Use(level, type); };
    const auto locked = [&](D type) { return Mine(level, type).IsLockedProductAndWare(); };
    int finished = 0;
    ASSERT_TRUE(manager.TryExecuteStep(Tutorial::TutorialIDType::IceCreamLevel1Topping, [&] { ++finished; }));
    std::vector<CustomerSeatDevice*> partners;
    for (CustomerSeatDevice* seat : seats)
        if (!Tutorial::TutorialTriggerUtil::IsPlayerDevice(level, *seat)) partners.push_back(seat);
    ASSERT_FALSE(partners.empty());
    manager.LockCustomerSeats(true, partners, false);  // closed while the lesson plays
    ASSERT_TRUE(PlayUntil([&] { return said.size() == 2; }, 90)) << "the caramel guest came";
    ASSERT_TRUE(PlayUntil([&] { return use(D::WaferConeBox); }, 30));
    PlayUntil([] { return false; }, 1);
    ASSERT_TRUE(PlayUntil([&] { return use(D::PistachioIceCreamBox); }, 30));
    PlayUntil([] { return false; }, 1);
    ASSERT_TRUE(PlayUntil([&] { return use(D::CaramelToppingDispenser); }, 30)) << "the cone under the pump";
    ASSERT_TRUE(PlayUntil(
        [&] {
            use(D::CaramelToppingDispenser);
            return player.Product() != nullptr;
        },
        30))
        << "the cone back in the hands";
    EXPECT_EQ(player.Product()->GetRecipe(), SvConfigCommon::PistachioIceCreamWaferConeWithCaramel);
    EXPECT_EQ(finished, 1);
    PlayUntil([] { return false; }, 4);
    std::vector<std::string> lines;
    for (const char* key : {"tutorial_step17_client", "tutorial_step17_cone", "tutorial_step17_icecream_ready",
                            "tutorial_step17_caramel_use", "tutorial_step17_finish"})
        lines.push_back(LocalizedText(key));
    EXPECT_EQ(said, lines);
    EXPECT_TRUE(exit.ActiveSelf());
    for (const D device : {D::WaferConeBox, D::PistachioIceCreamBox, D::VanillaIceCreamBox, D::CaramelToppingDispenser})
        EXPECT_FALSE(locked(device)) << int(device);
    EXPECT_TRUE(std::ranges::none_of(seats, [](const CustomerSeatDevice* seat) { return seat->IsLockedForCustomer; }));
}

// The instant-fry booster's two level lessons in a shown level, each with its one line: the first
// once a sausage lies on the player's grill, the closing one a moment after it starts.
TEST_F(ShownLesson, TheInstantFryLessonsSayTheirLines) {
    using D = SvConfigCommon::DeviceTypeID;
    {
        OfflineLevelData data = BurgerLesson(30101);
        data.activityId = 31;
        ASSERT_TRUE(StartLevel(data));
        IGameLevel& level = *Game::GetRoom().Level();
        Tutorial::TutorialManager manager(HintsSpokenBy(Tutorial::HintShowType::Bot, 30101));
        manager.Init({});
        Tutorial::BoosterInstantFryBeginningState step;
        step.Initialize(manager, Tutorial::TutorialIDType::InstantFryBoosterBeginningIntro);
        int finished = 0;
        step.Execute([&] { ++finished; });
        BaseDevice& grill = Mine(level, D::Grill);
        BaseProduct* sausage =
            level.GetProductController()->CreateProduct(SvConfigCommon::Sausage, 0, INetEntity::NoUid);
        grill.SetWareProductEvent.Raise(grill.Uid(), sausage->Uid());
        ASSERT_TRUE(PlayUntil([&] { return finished == 1; }, 5));
        EXPECT_EQ(said, std::vector<std::string>{LocalizedText("tutorial_booster2_step1_slow")});
    }
    said.clear();
    ASSERT_TRUE(StartLevel(BurgerLesson(10301)));
    Tutorial::TutorialManager manager(HintsSpokenBy(Tutorial::HintShowType::Bot, 10301));
    manager.Init({});
    Tutorial::BoosterInstantFryOutroState step;
    step.Initialize(manager, Tutorial::TutorialIDType::InstantFryBoosterPreOutro);
    int finished = 0;
    step.Execute([&] { ++finished; });
    ASSERT_TRUE(PlayUntil([&] { return finished == 1; }, 9));
    EXPECT_EQ(said, std::vector<std::string>{LocalizedText("tutorial_booster2_step2_use_boosters")});
}

// The chef's head in a lesson's level holds the kitchen still while he says his lines, from the
// first of the lesson's own, and lets it go on once the last is read, ending the step.
TEST_F(ShownLesson, TheChefsHeadHoldsTheKitchenWhileHeSpeaks) {
    ASSERT_TRUE(StartIceCreamLesson());
    IGameLevel& level = *Game::GetRoom().Level();
    Tutorial::TutorialManager manager;  // the game's script, with the lesson's lines
    manager.Init({});
    const Tutorial::ChefHeadData* data = manager.GetChefHeadData(Tutorial::TutorialIDType::IceCreamLevel1Intro);
    ASSERT_TRUE(data && !data->MessagesData.empty());
    Tutorial::ChefHeadStep step;
    step.Initialize(manager, Tutorial::TutorialIDType::IceCreamLevel1Intro);
    int finished = 0;
    step.Execute([&] { ++finished; });
    TutorialPanel& panel = *ui->GetPanel<TutorialPanel>();
    const auto said = [&] { return panel.ChiefHead()->CurrentMessage(); };
    ASSERT_TRUE(FramesUntil([&] { return said() != nullptr; }, 100));
    EXPECT_EQ(said()->LocalizationKey, data->MessagesData.front().LocalizationKey);
    EXPECT_TRUE(level.IsPaused());
    for (int i = 0; i < 600 && finished == 0; ++i) {
        if (panel.ChiefHead()->IsWaitingForTap()) panel.ChiefHead()->OnBackgroundTap();
        Frame();
    }
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(level.IsPaused());
}

// Leaving the level while the chef speaks takes his panel along: nothing of the lesson stays
// over the screen that comes next.
TEST_F(ShownLesson, TheChefsHeadGoesWithTheLevelThatIsLeft) {
    ASSERT_TRUE(StartIceCreamLesson());
    Tutorial::TutorialManager manager;
    manager.Init({});
    ASSERT_TRUE(manager.TryExecuteStep(Tutorial::TutorialIDType::IceCreamLevel1Intro, {}));
    TutorialPanel& panel = *ui->GetPanel<TutorialPanel>();
    ASSERT_TRUE(FramesUntil([&] { return panel.ChiefHead()->CurrentMessage() != nullptr; }, 100));
    ASSERT_TRUE(panel.IsVisible());
    manager.OnExitLevel();
    EXPECT_FALSE(panel.IsVisible());
    EXPECT_EQ(manager.CurrentTutorialStep(), nullptr);
}

// The second ice-cream lesson in a shown level speaks each of its lines in turn, over the partner, as
// the player fills a bowl with both flavours, serves it, and takes the dirty bowl to the washer.
TEST_F(ShownLesson, TheSecondIceCreamLessonSpeaksEachOfItsLinesInTurn) {
    using D = SvConfigCommon::DeviceTypeID;
    Tutorial::TutorialManager manager(HintsSpokenBy(Tutorial::HintShowType::Bot, 10103));
    manager.Init({});
    ASSERT_TRUE(StartIceCreamLesson(10103));
    IGameLevel& level = *Game::GetRoom().Level();
    manager.AutoLockDevices(true, {});
    int finished = 0;
    ASSERT_TRUE(manager.TryExecuteStep(Tutorial::TutorialIDType::IceCreamLevel2, [&] { ++finished; }));
    const auto use = [&](D type) { return Use(level, type); };
    const auto walk = [&] { PlayUntil([] { return false; }, 1); };
    for (const D device : {D::BowlBox, D::PistachioIceCreamBox, D::VanillaIceCreamBox, D::CustomerSeat,
                           D::DirtyBowlTable, D::DishWasher}) {
        ASSERT_TRUE(PlayUntil([&] { return use(device); }, 90)) << int(device);
        walk();
    }
    ASSERT_TRUE(PlayUntil([&] { return finished == 1; }, 10));
    std::vector<std::string> lines;
    for (const char* key : {"tutorial_icecream_step19_1", "tutorial_icecream_step19_2", "tutorial_icecream_step19_3",
                            "tutorial_icecream_step19_4", "tutorial_icecream_step19_5", "tutorial_icecream_step20_1",
                            "tutorial_icecream_step20_2"})
        lines.push_back(LocalizedText(key));
    EXPECT_EQ(said, lines);
}

// The drinks lesson in a shown level speaks each of its lines in turn, over the partner, as the
// player follows its hand: the cola to the middle, the partner's juice to its guest.
TEST_F(ShownLesson, TheDrinksLessonSpeaksEachOfItsLinesInTurn) {
    ASSERT_TRUE(StartLevel(BurgerLesson(10302)));
    IGameLevel& level = *Game::GetRoom().Level();
    Tutorial::TutorialManager manager(HintsSpokenBy(Tutorial::HintShowType::Bot, 10302));
    manager.Init({});
    int finished = 0;
    ASSERT_TRUE(manager.TryExecuteStep(Tutorial::TutorialIDType::BurgerLevel2, [&] { ++finished; }));
    ASSERT_TRUE(FollowTheHand(level, manager, [&] { return finished == 1; }));
    PlayUntil([] { return false; }, 4);
    std::vector<std::string> lines;
    for (int part = 1; part <= 6; ++part) lines.push_back(LocalizedText("tutorial_burger_6_" + std::to_string(part)));
    EXPECT_EQ(said, lines);
}

// The duel's first burger lesson, followed hand by hand in a shown level, ends with the rival's own
// greeting, not the partner's.
TEST_F(ShownLesson, TheDuelsFirstBurgerLessonEndsWithTheRivalsGreeting) {
    auto settings = HintsSpokenBy(Tutorial::HintShowType::CustomerChief, 10301);
    settings->IsCoop = false;
    Tutorial::TutorialManager manager(settings);
    manager.Init({});
    OfflineLevelData data = BurgerLesson(10301);
    data.tutorialLevelConfig = balance.GetConfig<Configs::TutorialConfigEntity>()->GetTutorialConfigForLevel(3, 10301);
    ASSERT_NE(data.tutorialLevelConfig, nullptr) << "the lesson's level, with its chef";
    ASSERT_TRUE(StartLevel(data));
    IGameLevel& level = *Game::GetRoom().Level();
    manager.AutoLockDevices(true, {});
    int finished = 0;
    ASSERT_TRUE(manager.TryExecuteStep(Tutorial::TutorialIDType::BurgerLevel1CookBurger, [&] { ++finished; }));
    ASSERT_TRUE(FollowTheHand(level, manager, [&] { return finished == 1; }));
    PlayUntil([] { return false; }, 1);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), LocalizedText("tutorial_burger_5.1"));
}

// The salad lesson in a shown level speaks each of its lines in turn, over the partner, as the
// player takes the lettuce, chops it, makes a burger and puts the salad on it.
TEST_F(ShownLesson, TheSaladLessonSpeaksEachOfItsLinesInTurn) {
    using D = SvConfigCommon::DeviceTypeID;
    ASSERT_TRUE(StartLevel(BurgerLesson(10304)));
    IGameLevel& level = *Game::GetRoom().Level();
    BaseCharacter& player = *level.GetCharacterController()->GetPlayer();
    Tutorial::TutorialManager manager(HintsSpokenBy(Tutorial::HintShowType::Bot, 10304));
    manager.Init({});
    const auto use = [&](D type) { return Use(level, type); };
    const auto playUntil = [&](auto done, double seconds) { return PlayUntil(done, seconds); };
    const auto holds = [&](SvConfigCommon::RecipeTypeID recipe) {
        return player.Product() && player.Product()->GetRecipe() == recipe;
    };
    manager.AutoLockDevices(true, {});
    int finished = 0;
    ASSERT_TRUE(manager.TryExecuteStep(Tutorial::TutorialIDType::BurgerLevel4MixSalad, [&] { ++finished; }));
    ASSERT_TRUE(playUntil([&] { return use(D::SaladBox); }, 30));
    ASSERT_TRUE(playUntil([&] { return use(D::SlicingTable); }, 30)) << "the lettuce on the board";
    ASSERT_TRUE(playUntil(
        [&] {
            use(D::SlicingTable);
            const auto* board = dynamic_cast<const SlicingTableDevice*>(&Mine(level, D::SlicingTable));
            return board && board->SlicingState() == SlicingTableDevice::StateType::SlicingFull;
        },
        30))
        << "chopped";
    ASSERT_TRUE(playUntil([&] { return use(D::MeatBox); }, 30));
    ASSERT_TRUE(playUntil([&] { return use(D::CookerNoWare); }, 30));
    ASSERT_TRUE(playUntil([&] { return use(D::BreadBox); }, 30));
    ASSERT_TRUE(playUntil(
        [&] {
            use(D::CookerNoWare);
            return holds(SvConfigCommon::Burger);
        },
        30))
        << "a burger in the hands";
    ASSERT_TRUE(playUntil([&] { return use(D::SlicingTable) && holds(SvConfigCommon::BurgerSalad); }, 30));
    ASSERT_TRUE(playUntil([&] { return finished == 1; }, 15));
    std::vector<std::string> lines;
    for (const char* key : {"tutorial_salad_substep_1", "tutorial_salad_substep_2", "tutorial_salad_substep_3",
                            "tutorial_salad_substep_4", "tutorial_salad_finish"})
        lines.push_back(LocalizedText(key));
    EXPECT_EQ(said, lines);
}

// The lesson loader starts its lesson's level offline, as a special level of its activity with
// the lesson's item, the exit and the partner as its settings say, no emoji and boosters that run
// out; the loader's caller never hears back.
TEST_F(ShownLesson, TheLessonLoaderStartsItsLevelAsItsSettingsSay) {
    Testing::TempContent files;
    ConfigManager configs{files.root, loop};
    Configs::LoadBalanceFolder(Testing::SourceBalance(), configs.Container());
    Game::configs = &configs;
    const struct Unbind {
        ~Unbind() { Game::configs = nullptr; }
    } unbind;
    Tutorial::TutorialManager manager(HintsSpokenBy(Tutorial::HintShowType::CustomerChief, 10301));
    manager.Init({});
    const auto lesson = configs.Get<Configs::TutorialConfigEntity>()->GetTutorialConfigForLevel(3, 10301);
    ASSERT_NE(lesson, nullptr);
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "the partner hidden, no exit" : "the partner shown, an exit");
        Tutorial::TutorialLevelAction record;
        record.ActionType = Tutorial::TutorialActionType::LoadRoom;
        record.loadRoomAction.LoadLevelID = 10301;
        record.loadRoomAction.ActivityID = 3;
        record.loadRoomAction.IsExitEnabled = !hidden;
        record.loadRoomAction.IsBotHidden = hidden;
        const Tutorial::TutorialHeader anyLevel;
        int finished = 0;
        Tutorial::CreateTutorialAction(manager, record, anyLevel)->Execute([&] { ++finished; });
        const OfflineLevelData& started = Game::GetOfflineMatch().LevelData();
        EXPECT_EQ(started.levelId, 10301u);
        EXPECT_EQ(started.activityId, 3u);
        EXPECT_EQ(started.arenaLevelType, SvConfigCommon::ArenaLevelTypeSpecial);
        EXPECT_EQ(started.tutorialLevelConfig.get(), &*lesson);
        EXPECT_EQ(started.arenaElementsState.IsExitEnabled, !hidden);
        EXPECT_EQ(started.arenaElementsState.IsBotHidden, hidden);
        EXPECT_FALSE(started.arenaElementsState.IsEmojiEnabled);
        EXPECT_FALSE(started.arenaElementsState.IsBoosterInfinite);
        ASSERT_TRUE(FramesUntil([] { return Game::GetRoom().IsGameStarted(); }));
        EXPECT_EQ(Game::GetRoom().Level()->LevelId(), 10301u);
        EXPECT_EQ(finished, 0);
        Game::ExitLevel();
        Frame();
    }
}

// A device the lesson locks shows a lock over it in the arena's panel, one for each of the
// player's devices of that type; unlocking takes the locks away.
TEST_F(ShownLesson, ALockedDeviceShowsALockOverItUntilItIsUnlocked) {
    using D = SvConfigCommon::DeviceTypeID;
    ASSERT_TRUE(StartLevel(BurgerLesson(10301)));
    IGameLevel& level = *Game::GetRoom().Level();
    Tutorial::TutorialManager manager(HintsSpokenBy(Tutorial::HintShowType::CustomerChief, 10301));
    manager.Init({});
    ArenaPanel& panel = *ui->GetWindow<ArenaWindow>()->Panel();
    ASSERT_EQ(panel.LockCount(), 0u);
    std::size_t mine = 0;
    for (BaseDevice* box : level.GetDeviceController()->GetDevices(D::MeatBox))
        if (Tutorial::TutorialTriggerUtil::IsPlayerDevice(level, *box)) ++mine;
    ASSERT_GT(mine, 0u);
    manager.LockDevice(D::MeatBox);
    EXPECT_EQ(panel.LockCount(), mine);
    EXPECT_TRUE(Mine(level, D::MeatBox).IsLockedProductAndWare());
    manager.UnlockDevice(D::MeatBox, false);
    Frame();
    EXPECT_EQ(panel.LockCount(), 0u);
    EXPECT_FALSE(Mine(level, D::MeatBox).IsLockedProductAndWare());
}

}  // namespace
}  // namespace Zestory
