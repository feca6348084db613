// An offline level played as the game shows it: the interface, the object pools and the scene's
// cameras around the room, and a tutorial that keeps the moments it is told of.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "actors/customers/customer_controller.h"
#include "arena/hud/arena_panel.h"
#include "arena/hud/arena_window.h"
#include "arena/hud/booster_button.h"
#include "arena/hud/flying_coin.h"
#include "arena/hud/hud_presenter.h"
#include "arena/hud/hud_states.h"
#include "arena/hud/level_widgets.h"
#include "arena/hud/process_progress.h"
#include "arena/offline/offline_match.h"
#include "arena/offline/shown_match_fixture.h"
#include "arena/pause/arena_windows.h"
#include "arena/start/start_windows.h"
#include "bots/brain/bot_complexity_controller.h"
#include "core/localization_manager.h"
#include "core/localized_text.h"
#include "engine/animation/animator.h"
#include "engine/ui/image.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/wares/base_ware.h"
#include "kitchen/wares/ware_controller.h"
#include "level/boosters/active_boosters.h"
#include "level/game_level.h"
#include "level/input/game_input.h"
#include "level/offline/offline_room.h"
#include "profile/profile_facade.h"
#include "profile/profile_manager.h"
#include "tutorial/tutorial_level_hooks.h"
#include "ui/widgets/loading_window.h"
#include "view/base/actors_view_presenter.h"
#include "view/base/kitchen_view_presenter.h"
#include "view/camera/camera_controller.h"
#include "view/characters/character_view.h"
#include "view/customers/customer_status.h"
#include "view/devices/device_view.h"
#include "view/level/game_level_view.h"
#include "view/level/grid_view.h"
#include "view/pools/pool_manager.h"
#include "view/products/product_view.h"
#include "view/wares/ware_view.h"

namespace Zestory {
namespace {

using Tutorial::TutorialTriggerType;

struct KeptTriggers : Tutorial::ITutorialLevelHooks {
    std::vector<TutorialTriggerType> triggers;
    void InvokeTrigger(TutorialTriggerType type, Callback<> finishAction) override {
        triggers.push_back(type);
        if (finishAction) finishAction();
    }
    void OnGameLevelPreStart(IGameLevel&) override {}
    void OnGameLevelStarted(IGameLevel&) override {}
    void OnGameLevelReleasing(IGameLevel&) override {}
    void OnGameLevelEnded() override {}
    void OnExitLevel() override {}
    void OnCustomerMakeOrder(const Customer&) override {}
    void OnServerStepStored(std::uint32_t) override {}
    bool IsStepCompleted(Tutorial::TutorialIDType) const override { return true; }
    bool IsBoosterInfinite(std::uint32_t) const override { return false; }
    bool IsNeededToShowGoal(std::uint32_t) const override { return false; }
    bool CanDisableArenaExitButton(std::uint32_t) const override { return false; }
    void LockCustomerSeats(std::uint32_t id, bool locked) override { seatLocks.emplace_back(id, locked); }
    std::vector<std::pair<std::uint32_t, bool>> seatLocks;
    bool IsStepRunning() const override { return false; }
};

struct ShownMatch : Testing::ShownMatchFixture {};

TEST_F(ShownMatch, ALoadedLevelStandsInItsKitchenWithTheInterfacesPoolsBeforeItsIntro) {
    KeptTriggers tutorial;
    Game::tutorial = &tutorial;
    OfflineMatch& match = Game::GetOfflineMatch();
    match.Start(LevelBuilderType::Offline, FirstLevel());
    Room& room = Game::GetRoom();
    ASSERT_TRUE(FramesUntil([&] { return Game::State().Is(GameState::Arena); }));
    ASSERT_FALSE(room.IsGameStarted());

    // The kitchen's view came from the pools and shows, in its place.
    ASSERT_NE(room.LevelView(), nullptr);
    EXPECT_TRUE(room.LevelView()->Object().ActiveInHierarchy());
    EXPECT_EQ(room.LevelView()->GetTransform().Position(), Vec3(0, 0, 0));
    // Besides the kitchen's own views, the pools hold what the HUD and the finish screen take.
    PoolManager& pools = *PoolManager::Instance();
    // Each is made ahead, as many as one showing takes at once: a table's coins, one podium.
    for (const auto& [path, made] :
         {std::pair{"Restaurant/Arena/FlyingCoin", 12u}, std::pair{"ui/Windows/Arena/FinishGameView", 1u}}) {
        const auto source = resources.LoadTemplate(path);
        const auto pool = std::find_if(pools.Pools().begin(), pools.Pools().end(),
                                       [&](const PoolItem& item) { return item.source == source; });
        ASSERT_NE(pool, pools.Pools().end()) << path;
        EXPECT_EQ(pool->Objects.size(), made) << path;
    }
    // The camera waits at the kitchen's pre-start place; the HUD is hidden.
    EXPECT_EQ(camera->CurrentState(), CameraState::PreStartGame);
    ArenaWindow* hud = ui->GetWindow<ArenaWindow>();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->IsActive());
    EXPECT_FALSE(hud->IsUiActive());
    // The tutorial hears the arena loaded before the level's pre-start.
    EXPECT_EQ(tutorial.triggers,
              (std::vector<TutorialTriggerType>{TutorialTriggerType::LoadArena, TutorialTriggerType::PreLevelStart}));

    ASSERT_TRUE(FramesUntil([&] { return room.IsGameStarted(); }));
    EXPECT_TRUE(hud->IsUiActive());
    // Leaving, the camera goes back to the lobby's view.
    ASSERT_NE(camera->CurrentState(), CameraState::Common);
    room.ExitRoom();
    EXPECT_EQ(camera->CurrentState(), CameraState::Common);
}

// A device that the player bought beyond the kitchen's base stands under its unpacking effect
// until the start plays it.
TEST_F(ShownMatch, ABoughtExtraDeviceWaitsUnderItsUnpackingEffect) {
    for (const std::uint32_t bought : {0u, 1u}) {
        SCOPED_TRACE(bought);
        LevelPlayerProfile player;
        player.skinId = 1;
        player.userId = "me";
        for (const auto type : {SvConfigCommon::EmptyTable, SvConfigCommon::CookerNoWare})
            player.kitchens[2].devices[std::uint32_t(type)].amount = bought;
        Room& room = Game::GetRoom();
        room.SetPlayerProfile(player);
        ASSERT_TRUE(ShowDuel());
        ASSERT_NE(room.LevelView(), nullptr);
        EXPECT_EQ(room.LevelView()->UnpackEffectCount() > 0, bought > 0);
        EXPECT_GT(room.LevelView()->PlaceholderCount(), 0u) << "each place for one stays marked";
        Game::ExitLevel();
        room.ExitRoom();
        Frame();
    }
}

// Without a player given, the room's cook is the game's profile: its chosen skin, the devices it
// bought in the level's kitchen, and the texts' names of the player and the partner.
struct ShownMatchOfTheProfile : Testing::ShownMatchFixture {
    std::filesystem::path data = std::filesystem::temp_directory_path() / ("shown_match_" + std::to_string(::getpid()));
    ShownMatchOfTheProfile() {
        givenPlayer = false;
        std::filesystem::create_directories(data);
        ProfileManager::persistentDataPath = data;
    }
    ~ShownMatchOfTheProfile() override {
        ProfileManager::persistentDataPath.clear();
        std::filesystem::remove_all(data);
    }
};

TEST_F(ShownMatchOfTheProfile, TheCookIsTheGamesProfile) {
    for (const std::uint32_t bought : {0u, 1u}) {
        SCOPED_TRACE(bought);
        Profile::ProfileFacade& profile = Game::Profile();
        pdata::Skins skins;
        skins.set_selected(SvConfigCommon::SkinIDGirlGinger);
        profile.Skins().SetValue(std::make_shared<pdata::Skins>(skins));
        pdata::Kitchens kitchens;
        pdata::KitchenInfo& kitchen = *kitchens.add_kitchens();
        kitchen.set_id(2);
        for (const auto type : {SvConfigCommon::EmptyTable, SvConfigCommon::CookerNoWare}) {
            pdata::KitchenDevice& device = *kitchen.add_devices();
            device.set_typeid_(type);
            pdata::KitchenGrade& grade = *device.add_grades();
            grade.set_gradetype(SvConfigCommon::GradeTypeAmount);
            grade.set_gradelevel(bought);
        }
        profile.Kitchens().SetValue(std::make_shared<pdata::Kitchens>(kitchens));
        ASSERT_TRUE(ShowDuel());
        Room& room = Game::GetRoom();
        ASSERT_NE(room.LevelView(), nullptr);
        EXPECT_EQ(room.LevelView()->UnpackEffectCount() > 0, bought > 0);
        const auto& players = room.GetGameLevel()->GamePlayers();
        ASSERT_EQ(players.size(), 2u);
        EXPECT_EQ(players.front().characterskinid(), std::uint32_t(SvConfigCommon::SkinIDGirlGinger));
        EXPECT_EQ(players.front().name(), Game::Loc()->Get("you_name"));
        EXPECT_EQ(players.back().name(), Game::Loc()->Get("your_partner_name"));
        EXPECT_NE(players.front().name(), players.back().name());
        Game::ExitLevel();
        room.ExitRoom();
        Frame();
    }
}

// Once a level's views are detached (the kitchen went back to the pools), a late call of its
// flow no longer moves the camera.
TEST_F(ShownMatch, ALevelWhoseViewsWereDetachedNoLongerMovesTheCamera) {
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, FirstLevel());
    Room& room = Game::GetRoom();
    ASSERT_TRUE(FramesUntil([&] { return Game::State().Is(GameState::Arena); }));
    ArenaLevelPresenter& presenter = room.Presenter();
    const auto form = std::int32_t(SvConfigCommon::EnvironmentSize6X9);
    ASSERT_EQ(camera->CurrentState(), CameraState::PreStartGame);
    presenter.ForceCameraToGame(form);
    ASSERT_EQ(camera->CurrentState(), CameraState::Game) << "attached, the flow moves the camera";
    presenter.ForceCameraToPreStart(form, 0);
    ASSERT_EQ(camera->CurrentState(), CameraState::PreStartGame);
    presenter.DetachViews();
    EXPECT_EQ(presenter.ActorsViews(), nullptr);
    presenter.ForceCameraToGame(form);
    presenter.MoveCameraToGame(form);
    EXPECT_EQ(camera->CurrentState(), CameraState::PreStartGame);
}

// The countdown shows the HUD on its way; a lesson without the bot has no intro, and its play
// shows the HUD as it starts.
TEST_F(ShownMatch, PlayStartsWithTheHudShownWithOrWithoutAnIntro) {
    for (const bool botDisabled : {false, true}) {
        SCOPED_TRACE(botDisabled ? "no intro" : "countdown");
        OfflineLevelData data = FirstLevel();
        if (botDisabled) {
            auto lesson = std::make_shared<SvConfigGame::Tutorial::Item>();
            lesson->mutable_level()->set_isbotdisabled(true);
            data.tutorialLevelConfig = lesson;
        }
        Game::GetOfflineMatch().Start(LevelBuilderType::Offline, data);
        Room& room = Game::GetRoom();
        ASSERT_TRUE(FramesUntil([&] { return room.IsGameStarted(); }));
        ArenaWindow* hud = ui->GetWindow<ArenaWindow>();
        ASSERT_NE(hud, nullptr);
        EXPECT_TRUE(hud->IsActive());
        EXPECT_TRUE(hud->IsUiActive());
        const IProductProgressHud* shown = &room.Presenter().Hud();
        EXPECT_EQ(ProductViewAbstract::progressHud, shown) << "the level's products show their bars on the HUD";
        EXPECT_FALSE(hud->BotComplexitySwitchEvent.Empty());
        // The kitchen's products took their bars from the panel as the level loaded, and keep them.
        EXPECT_GT(hud->Panel()->ProductCount(), 0u);
        // A product asking for its bars gets the panel's own.
        const auto products = scene.FindComponents<ProductViewAbstract>();
        ASSERT_FALSE(products.empty());
        const auto bars = room.Presenter().Hud().AddProductProgress(*products[0], {ProgressType::Timer});
        EXPECT_NE(bars[std::size_t(ProgressType::Timer)], nullptr);
        EXPECT_EQ(bars[std::size_t(ProgressType::Numeric)], nullptr);
        Game::ExitLevel();
        ASSERT_TRUE(FramesUntil([&] { return !room.IsCreated(); }));
        // Nothing of the level gone reaches the HUD any more: no product's bar, no difficulty button.
        EXPECT_EQ(ProductViewAbstract::progressHud, nullptr);
        EXPECT_TRUE(hud->BotComplexitySwitchEvent.Empty());
    }
}

// The passive boosters that the player brings stand on its side of the HUD, each with its own
// icon; a slot with none stays hidden.
TEST_F(ShownMatch, ThePlayersPassiveBoostersShowTheirIconsOnItsSideOfTheHud) {
    OfflineLevelData data = FirstLevel();
    auto lesson = std::make_shared<SvConfigGame::Tutorial::Item>();
    lesson->mutable_level()->mutable_availableboosters()->add_passive()->set_id(3);
    data.tutorialLevelConfig = lesson;
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, data);
    Room& room = Game::GetRoom();
    ASSERT_TRUE(FramesUntil([&] { return room.IsGameStarted(); }));
    ArenaWindow& hud = *ui->GetWindow<ArenaWindow>();
    const std::string side = std::string(hud.Object().Find("Versus")->ActiveSelf() ? "Versus" : "Coop") + "/Left/";
    const SceneObject& first = *hud.Object().Find(side + "Boosters/Slot1");
    EXPECT_TRUE(first.ActiveSelf());
    const auto& icon = first.GetComponent<UI::Image>()->GetSprite();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Name(), "Pan");
    EXPECT_FALSE(hud.Object().Find(side + "Boosters/Slot2")->ActiveSelf());
}

// When the level fires a booster, its power timer tells the HUD: the button shows the use spent.
TEST_F(ShownMatch, AFiredBoostersButtonShowsTheUseSpent) {
    OfflineLevelData data = FirstLevel();
    auto lesson = std::make_shared<SvConfigGame::Tutorial::Item>();
    auto* fast = lesson->mutable_level()->mutable_availableboosters()->add_active();
    fast->set_id(2);
    fast->set_count(2);
    data.tutorialLevelConfig = lesson;
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, data);
    Room& room = Game::GetRoom();
    ASSERT_TRUE(FramesUntil([&] { return room.IsGameStarted(); }));
    ArenaWindow& hud = *ui->GetWindow<ArenaWindow>();
    ASSERT_FALSE(hud.BoosterButtons().empty());
    const BoosterButton& button = *hud.BoosterButtons()[0];
    EXPECT_EQ(button.CountText(), "2");
    room.GetGameLevel()->GetActiveBoostersController()->ActivateBooster(2, OfflinePlayerCharacterId);
    Frame();
    EXPECT_EQ(button.CountText(), "1");
}

// A lesson that hides the partner: its figure is out of sight, the seats only it reaches are
// locked, its side of the HUD is hidden, and once play starts it stands still as a player would.
TEST_F(ShownMatch, AHiddenPartnerIsOutOfSightOffTheHudAndNoBot) {
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        KeptTriggers tutorial;
        Game::tutorial = &tutorial;
        OfflineLevelData data = FirstLevel();
        data.arenaElementsState.IsBotHidden = hidden;
        Game::GetOfflineMatch().Start(LevelBuilderType::Offline, data);
        Room& room = Game::GetRoom();
        ASSERT_TRUE(FramesUntil([&] { return room.IsGameStarted(); }));
        const CharacterView* view = room.Presenter().ActorsViews()->GetCharacterView(OfflineBotCharacterId);
        ASSERT_NE(view, nullptr);
        // The figure is its animated model; the view itself stays for its place and anchors.
        const auto figures = view->Object().GetComponentsInChildren<Animator>(true);
        ASSERT_EQ(figures.size(), 1u);
        EXPECT_EQ(figures[0]->Object().ActiveSelf(), !hidden);
        using Locks = std::vector<std::pair<std::uint32_t, bool>>;
        const Locks locks = hidden ? Locks{{OfflineBotCharacterId, true}} : Locks{};
        EXPECT_EQ(tutorial.seatLocks, locks);
        ArenaWindow& hud = *ui->GetWindow<ArenaWindow>();
        const std::string state = hud.Object().Find("Versus")->ActiveSelf() ? "Versus" : "Coop";
        EXPECT_EQ(hud.Object().Find(state + "/Right/Info")->ActiveSelf(), !hidden);
        const BaseCharacter* partner = room.GetGameLevel()->GetCharacterController()->GetPartner();
        ASSERT_NE(partner, nullptr);
        EXPECT_EQ(partner->IsControlledByBot(), !hidden);
        // No name plate hangs over a hidden partner; the player's own always does.
        ArenaPanel& overlay = *hud.Panel();
        const std::size_t names = overlay.NameCount();
        room.Presenter().AddCharacterName(OfflineBotCharacterId, true);
        EXPECT_EQ(overlay.NameCount(), names + (hidden ? 0 : 1));
        const std::uint32_t own = room.GetGameLevel()->PlayerCharacterId;
        room.Presenter().AddCharacterName(own, true);
        EXPECT_EQ(overlay.NameCount(), names + (hidden ? 1 : 2));
        // The arrow points at the player's own cook alone.
        const PlayerName* mine =
            overlay.GetCharacterName(room.Presenter().ActorsViews()->GetCharacterView(own)->GetTransform());
        ASSERT_NE(mine, nullptr);
        EXPECT_TRUE(mine->ArrowShown());
        if (!hidden) {
            const PlayerName* partners = overlay.GetCharacterName(view->GetTransform());
            ASSERT_NE(partners, nullptr);
            EXPECT_FALSE(partners->ArrowShown());
        }
        Game::ExitLevel();
        ASSERT_TRUE(FramesUntil([&] { return !room.IsCreated(); }));
        Game::tutorial = nullptr;
    }
}

// A customer who has chosen what to eat waits under a bubble that shows the order.
TEST_F(ShownMatch, ACustomerWhoHasOrderedWaitsUnderABubbleThatATapTakesToItsSeat) {
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, FirstLevel());
    Room& room = Game::GetRoom();
    ASSERT_TRUE(FramesUntil([&] { return room.IsGameStarted(); }));
    ICustomerController& customers = *room.GetGameLevel()->GetCustomerController();
    const auto waiting = [&]() -> const Customer* {
        for (const Customer* customer : customers.AllCustomers())
            if (customer && customer->State == SvMessages::CustomerStateOrderWaiting) return customer;
        return nullptr;
    };
    ASSERT_TRUE(FramesUntil([&] { return waiting() != nullptr; }, 3000));
    CustomerStatus* bubble = ui->GetWindow<ArenaWindow>()->Panel()->GetCustomerOrder(waiting()->Uid());
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->ShownState(), CustomerStatus::StateType::Waiting);

    // A tap on the bubble is a tap on the guest's seat: the seat bounces and the cook goes to it.
    // A finger held down on the kitchen that slides onto the bubble taps it too; one that comes onto
    // it unpressed does nothing.
    GameLevel& level = *room.GetGameLevel();
    const CustomerSeatDevice* seat = waiting()->Seat();
    ASSERT_NE(seat, nullptr);
    DeviceViewAbstract* seatView = room.Presenter().KitchenViews()->GetDeviceView(seat->Uid());
    ASSERT_NE(seatView, nullptr);
    Trackable heard;
    std::vector<std::uint32_t> started;
    level.GetGameInput()->InputStartedEvent.Add(
        heard, [&](std::uint32_t character, const Inputs::QueueItem&) { started.push_back(character); });
    const auto animators = seatView->Object().GetComponentsInChildren<Animator>();
    const auto bounced = [&] {
        return std::any_of(animators.begin(), animators.end(),
                           [](Animator* animator) { return animator->GetCurrentStateInfo(0).name == "DeviceClick"; });
    };
    PointerEventData finger;
    level.GetGameInput()->IsDownClick = false;
    bubble->OnPointerEnter(finger);
    Frames(10);
    EXPECT_FALSE(bounced());
    EXPECT_TRUE(started.empty()) << "an unpressed finger taps nothing";
    level.GetGameInput()->IsDownClick = true;
    bubble->OnPointerEnter(finger);
    level.GetGameInput()->IsDownClick = false;
    Frame();
    EXPECT_TRUE(bounced());
    ASSERT_TRUE(FramesUntil([&] { return !started.empty(); }, 100));
    EXPECT_EQ(started.front(), level.GetGameInput()->PlayerCharacterId);
}

// The HUD's difficulty buttons step the bot of the level played through its complexities, and the
// HUD names the one it plays now.
TEST_F(ShownMatch, TheHudsDifficultyButtonsStepTheBotsComplexity) {
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, FirstLevel());
    Room& room = Game::GetRoom();
    ASSERT_TRUE(FramesUntil([&] { return room.IsGameStarted(); }));
    ArenaWindow& hud = *ui->GetWindow<ArenaWindow>();
    Bots::BotComplexityController* bots = room.GetGameLevel()->botComplexityController.get();
    ASSERT_NE(bots, nullptr);
    ASSERT_TRUE(bots->IsBound());
    const auto shown = [&] { return hud.Object().Find("Debug/Complexity")->GetComponent<Text>()->GetText(); };
    // The first level's bot starts at its hardest: a step down, then back up.
    EXPECT_EQ(bots->GetComplexityRules().LocKey(), "bot_difficulty_hard");
    EXPECT_EQ(shown(), "Hard");
    const std::pair<bool, const char*> steps[] = {{false, "Normal"}, {true, "Hard"}};
    for (const auto& [up, expected] : steps) {
        if (up)
            hud.IncreaseBotComplexity();
        else
            hud.DecreaseBotComplexity();
        EXPECT_EQ(shown(), expected);
        EXPECT_EQ(LocalizedText(bots->GetComplexityRules().LocKey()), expected) << "the bot plays it";
    }
}

// A device the player's cook is on the way to is ringed, and the ring fades out when it is not
// (the ring's strength; the first device of this kitchen has no ring renderer of its own).
// A tap on an empty floor cell walks the player's cook there; a device's own cell takes no floor tap.
TEST_F(ShownMatch, ATapOnAnEmptyFloorCellWalksTheCookThere) {
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, FirstLevel());
    Room& room = Game::GetRoom();
    ASSERT_TRUE(FramesUntil([&] { return room.IsGameStarted(); }));
    GameLevel& level = *room.GetGameLevel();
    ASSERT_NE(room.LevelView(), nullptr);
    GridView* grid = room.LevelView()->GetGridView();
    ASSERT_NE(grid, nullptr);
    for (const Cell& cell : level.GetGrid().Cells()) {
        const CellView* view = grid->GetCell(cell.coord);
        EXPECT_TRUE(!view || view->CellInputEvent.Empty() == cell.HasDevice()) << cell.coord.x << "," << cell.coord.y;
    }
    const BaseCharacter& cook = *level.GetCharacterController()->GetPlayer();
    const Coord from = cook.PathFollower().GetCell()->coord;
    const Coord to{from.x, from.y == 4 ? 5 : 4};
    CellView* target = grid->GetCell(to);
    ASSERT_NE(target, nullptr);
    target->Click();
    EXPECT_TRUE(FramesUntil([&] { return cook.PathFollower().GetCell()->coord == to; }));
}

TEST_F(ShownMatch, ADeviceIsRingedWhileSelectedAndTheRingFadesWhenItIsNot) {
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, FirstLevel());
    Room& room = Game::GetRoom();
    ASSERT_TRUE(FramesUntil([&] { return room.IsGameStarted(); }));
    const BaseDevice& device = *room.GetGameLevel()->GetDeviceController()->Devices().front();
    const DeviceViewAbstract* view = room.Presenter().KitchenViews()->GetDeviceView(device.Uid());
    ASSERT_TRUE(view && view->Selection());
    const DeviceSelection& ring = *view->Selection();
    // As the rules tell it, through the level's presenter.
    ILevelPresenter& presenter = room.Presenter();
    presenter.ShowDeviceSelection(device.Uid(), true);
    Frames(40);
    EXPECT_FLOAT_EQ(ring.CurrentSelectionValue(), 1);
    presenter.ShowDeviceSelection(device.Uid(), false);
    Frames(40);
    EXPECT_FLOAT_EQ(ring.CurrentSelectionValue(), 0);
}

// The level's goal window shows the goal and time the level asks for, for as long as it asks.
TEST_F(ShownMatch, TheGoalWindowStaysAsLongAsTheLevelAsks) {
    // A goal of money to reach shows its number; a duel for the most money says so instead.
    const std::pair<std::int64_t, SvConfigCommon::GoalType> cases[] = {{1000, SvConfigCommon::GoalTypeEarnMoney},
                                                                       {3000, SvConfigCommon::GoalTypeEarnMaxMoney}};
    for (const auto& [shown, type] : cases) {
        SCOPED_TRACE(shown);
        bool closed = false;
        Game::GetRoom().Presenter().ShowGoalWindow(GoalWindowData{shown, 40, 90'000, type},
                                                   Callback<>([&] { closed = true; }));
        LevelStartGoalWindow* goal = ui->GetWindow<LevelStartGoalWindow>();
        ASSERT_TRUE(goal && goal->IsActive());
        const bool most = type == SvConfigCommon::GoalTypeEarnMaxMoney;
        EXPECT_EQ(goal->Object().FindDeep("MaxMoney")->ActiveSelf(), most);
        EXPECT_EQ(goal->Object().FindDeep("Goal")->ActiveSelf(), !most);
        if (!most) {
            EXPECT_EQ(goal->Object().FindDeep("Number")->GetComponent<Text>()->GetText(), "40");
        }
        EXPECT_EQ(goal->Object().FindDeep("Value")->GetComponent<Text>()->GetText(), "01:30");
        int frames = 0;
        while (!closed && frames < 1000) {
            Frames(1, Millis(20));
            ++frames;
        }
        EXPECT_TRUE(closed);
        EXPECT_GE(frames * 20, shown) << "not before its time";
        EXPECT_LT(frames * 20, shown + 1500) << "nor long after";
    }
}

// A level loads behind the loading window: whatever window was open goes, and the room's loading
// follows that window.
TEST_F(ShownMatch, ALevelLoadsBehindTheLoadingWindowWithTheOpenWindowsClosed) {
    ExitArenaWindow* open = ui->ShowWindow<ExitArenaWindow>();
    ASSERT_TRUE(open && open->IsActive());
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, FirstLevel());
    EXPECT_FALSE(open->IsActive());
    const std::vector<BaseWindow*> opened = ui->OpenedWindows();
    EXPECT_EQ(std::find(opened.begin(), opened.end(), open), opened.end()) << "closed, not hidden behind";
    LoadingWindow* loading = ui->GetLoadingWindow();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->IsActive());
    EXPECT_EQ(Game::State().CurrentGameState(), GameState::LoadingArena);
    Room& room = Game::GetRoom();
    ASSERT_TRUE(FramesUntil([&] { return room.IsGameStarted(); }));
    EXPECT_FALSE(loading->IsActive()) << "gone once the level stands";
}

// The coins of a collected money fly from the level's pools, whose idle instances wait out of
// sight: they land, and the shared money goal counts what was collected.
TEST_F(ShownMatch, CollectedCoinsFromTheLevelsPoolsLandAndTheMoneyGoalCounts) {
    constexpr std::uint32_t EarnMoneyLesson = 10104;
    OfflineLevelData data = FirstLevel();
    data.activityId = 1;
    data.levelId = EarnMoneyLesson;
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, data);
    Room& room = Game::GetRoom();
    ASSERT_TRUE(FramesUntil([&] { return room.IsGameStarted(); }));
    GameLevel* level = room.GetGameLevel();
    ASSERT_TRUE(level && level->stats);
    ArenaWindow* hud = ui->GetWindow<ArenaWindow>();
    ASSERT_NE(hud, nullptr);
    auto& coop = dynamic_cast<ArenaCoopState&>(*hud->CurrentState());
    const SimpleGameWallet& money = coop.MoneyWallet().Wallet();
    ASSERT_EQ(money.ShownText(), "0/40");
    const std::uint32_t cook = level->stats->CharacterIds().at(0);
    level->stats->AddWalletValue(cook, CharacterWalletField::Cheque, 13);
    const MoneyWareCoins ware{{1, 0, 2}, {{{1, 0, 2}}, {{1.1f, 0, 2}}}};
    hud->CollectCoins(cook, &ware, *level->stats, 13);
    // The "+13" rises from over the table the money lay on.
    const auto texts = hud->Panel()->Object().GetComponentsInChildren<RewardUiText>();
    ASSERT_EQ(texts.size(), 1u);
    Vec2 over;
    ASSERT_TRUE(hud->Panel()->GetUIPosition(Vec3{1, 1, 2}, over));
    EXPECT_EQ(texts[0]->Object().GetRectTransform()->AnchoredPosition(), over);
    Frame();
    EXPECT_EQ(money.ShownValue(), 0) << "the coins are in the air";
    EXPECT_TRUE(FramesUntil([&] { return money.ShownValue() == 13; }, 200)) << money.ShownText();
    EXPECT_EQ(money.ShownText(), "13/40");

    // Money collected from a table of the kitchen flies as the coins that table shows, one each.
    const BaseWare* paid = level->GetWareController()->CreateWare(SvConfigCommon::Money, nullptr);
    ASSERT_NE(paid, nullptr);
    const std::int32_t tableUid = paid->Uid();
    auto* table = dynamic_cast<MoneyWareView*>(room.Presenter().KitchenViews()->GetWareView(tableUid));
    ASSERT_NE(table, nullptr);
    table->SetState(MoneyWare::MoneyStateType::OrderBonusTips);
    const auto* coins = table->GetMoneyCoins();
    ASSERT_TRUE(coins && coins->size() > 1);
    (*coins)[0]->Object().SetActive(false);
    const auto flying = [&] {
        const auto all = scene.FindComponents<FlyingCoin>();
        return std::count_if(all.begin(), all.end(), [](const FlyingCoin* coin) { return coin->IsFlying(); });
    };
    ASSERT_EQ(flying(), 0);
    level->stats->AddWalletValue(cook, CharacterWalletField::Cheque, 5);
    room.Presenter().CollectCoins(cook, tableUid, 18);
    EXPECT_EQ(flying(), std::ptrdiff_t(coins->size() - 1)) << "the hidden coin stays behind";
    EXPECT_TRUE(FramesUntil([&] { return money.ShownValue() == 18; }, 200)) << money.ShownText();
}

// A drinks lesson's dispensers pour from the start, the bar over each drink filling with its own
// timer of the running level.
TEST_F(ShownMatch, EachPouredDrinksBarFillsWithItsOwnTimer) {
    OfflineLevelData data = FirstLevel();
    data.activityId = 1;
    data.levelId = 10302;
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, data);
    Room& room = Game::GetRoom();
    ASSERT_TRUE(FramesUntil([&] { return room.IsGameStarted(); }));
    for (int i = 0; i < 60; ++i) Frame();
    GameLevel& level = *room.GetGameLevel();
    // The drinks being poured, each timed by the level.
    std::vector<float> timers;
    const Timers::TimersBucket& bucket = level.GetTimersBucket();
    for (const Timers::Timer& timer : bucket.Timers())
        if (timer.type == Timers::TimerType::ProductProgressNormal)
            timers.push_back(timer.GetNormValue(bucket.CurrentTime));
    std::vector<float> bars;
    for (const TimerProgress* bar :
         ui->GetWindow<ArenaWindow>()->Panel()->Object().GetComponentsInChildren<TimerProgress>())
        if (bar->IsVisible()) bars.push_back(bar->Value());
    std::sort(timers.begin(), timers.end());
    std::sort(bars.begin(), bars.end());
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_GT(bars[0], 0.1f) << "filling";
    EXPECT_EQ(bars, timers);
}

}  // namespace
}  // namespace Zestory
