// A booster tapped in a lesson played as the game shows it: a booster that would change nothing
// only says so, one that helps fires.

#include <gtest/gtest.h>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "arena/hud/arena_window.h"
#include "arena/hud/booster_button.h"
#include "arena/offline/shown_match_fixture.h"
#include "core/localized_text.h"
#include "engine/text/text.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "level/boosters/active_boosters.h"
#include "level/paths/path_finder.h"
#include "level/paths/path_follower.h"
#include "telemetry/reported_events.h"
#include "tutorial/steps/lobby_steps.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_trigger_util.h"
#include "ui/screens/tutorial/tutorial_panel.h"
#include "ui/widgets/message_manager.h"

namespace Zestory {
namespace {

constexpr std::uint32_t Money = 1;

struct BoosterTap : Testing::ShownMatchFixture {
    std::string Toast() const {
        auto* text = dynamic_cast<Component*>(MessageManager::Instance()->Current());
        return text ? text->Object().GetComponent<Text>()->GetText() : "";
    }
    // The first level, with two of the coins booster taken into it, started.
    IGameLevel& StartWithCoinsBooster() {
        OfflineLevelData data = FirstLevel();
        auto lesson = std::make_shared<SvConfigGame::Tutorial::Item>();
        auto* given = lesson->mutable_level()->mutable_availableboosters()->add_active();
        given->set_id(Money);
        given->set_count(2);
        data.tutorialLevelConfig = lesson;
        Game::GetOfflineMatch().Start(LevelBuilderType::Offline, data);
        Room& room = Game::GetRoom();
        EXPECT_TRUE(FramesUntil([&] { return room.IsGameStarted(); }));
        return *room.Level();
    }
    // The lines that the tutorial's tooltip has shown, each once, as they came; heard while
    // `done` is waited for.
    std::vector<std::string> said;
    template <class F>
    bool ListenUntil(F done, int frames) {
        const ChiefCharacterInfoPanel& tooltip = *ui->GetPanel<TutorialPanel>()->CharacterInfo();
        return FramesUntil(
            [&] {
                if (tooltip.IsVisible() && (said.empty() || said.back() != tooltip.Text()))
                    said.push_back(tooltip.Text());
                return done();
            },
            frames);
    }
    // A press and release at a point of the screen, through hit-testing.
    void TapAt(Vec2 pixel) {
        input.PointerDown(0, pixel);
        Frame();
        input.PointerUp(0, pixel);
        Frame();
    }
};

TEST_F(BoosterTap, AnIneffectiveTapOnlySaysSoAndAnEffectiveOneFires) {
    IGameLevel& level = StartWithCoinsBooster();
    ASSERT_FALSE(HasFailure());
    ActiveBoostersController& boosters = *level.GetActiveBoostersController();
    const std::uint32_t me = level.GetCharacterController()->GetPlayer()->Id();
    const auto uses = [&] { return boosters.GetActiveBoosters(me).at(0)->RemainingUsageCount; };
    ASSERT_EQ(uses(), 2u);

    Tutorial::TutorialManager manager;
    manager.OnGameLevelStarted(level);
    ArenaWindow& window = *ui->GetWindow<ArenaWindow>();
    const std::string ineffective = LocalizedText("booster_not_be_useful");

    // A customer who is not yet loyal sits on one of the player's seats: the tap fires.
    ASSERT_TRUE(FramesUntil([&] { return boosters.IsEffectiveBoosterActivation(Money, me); }, 2000));
    CustomerSeatDevice* served = nullptr;
    for (CustomerSeatDevice* seat : level.GetDeviceController()->Seats())
        if (Tutorial::TutorialTriggerUtil::IsPlayerDevice(level, *seat) && seat->GetCustomer()) served = seat;
    ASSERT_NE(served, nullptr);
    // The tap stops the chef where he stands, as the booster's use does.
    BaseCharacter& player = *level.GetCharacterController()->GetPlayer();
    const Coord from = player.PathFollower().GetCell()->coord;
    const Paths::Coordinate walk[] = {{from.x, from.y}, {from.x, from.y + 1}, {from.x, from.y + 2}};
    player.PathFollower().Follow(walk, level.GetGrid().GetCell(from.x, from.y + 2), level.Time());
    ASSERT_TRUE(player.PathFollower().IsMoving());
    window.BoosterClickEvent.Raise(Money);
    EXPECT_FALSE(player.PathFollower().IsMoving());
    EXPECT_NE(Toast(), ineffective);
    EXPECT_EQ(uses(), 1u);
    EXPECT_TRUE(served->GetCustomer()->IsLoyal);

    // Everyone seated is loyal now: a second tap would change nothing, says so and spends nothing.
    ASSERT_FALSE(boosters.IsEffectiveBoosterActivation(Money, me));
    window.BoosterClickEvent.Raise(Money);
    EXPECT_EQ(Toast(), ineffective);
    EXPECT_EQ(uses(), 1u);
    manager.OnGameLevelReleasing(level);
}

// The coins booster's lesson over the real HUD: after its lines it holds the kitchen still and
// points the hand, through a hole, at the booster's button; the player's tap there lets the kitchen
// go on, and after the closing line the closed seats open, the exit
// comes back and the lesson ends.
TEST_F(BoosterTap, TheCoinsLessonHoldsTheKitchenUntilItsBoosterIsTapped) {
    Testing::ReportedEventsRecorder recorder;
    IGameLevel& level = StartWithCoinsBooster();
    ASSERT_FALSE(HasFailure());
    ArenaWindow& window = *ui->GetWindow<ArenaWindow>();
    window.SetActiveExit(false);
    SceneObject& exit = *window.Object().FindDeep("Exit");
    RectTransform* button = window.GetTutorialBoosterButton();
    ASSERT_NE(button, nullptr);
    window.ActivateBoosterButtons(false);

    // The partner speaks the lesson's lines.
    auto settings = std::make_shared<TutorialSettingsConfig>();
    settings->HintShowLevels = {{Tutorial::HintShowType::Bot, false, level.LevelId(), {}}};
    Tutorial::TutorialManager manager(settings);
    manager.Init({});
    const auto seats = level.GetDeviceController()->Seats();
    manager.LockCustomerSeats(true, seats, false);
    int finished = 0;
    ASSERT_TRUE(manager.TryExecuteStep(Tutorial::TutorialIDType::CoinsBoosterUsage, [&] { ++finished; }));
    TutorialPanel& panel = *ui->GetPanel<TutorialPanel>();
    ASSERT_TRUE(ListenUntil([&] { return panel.IsHandShown(); }, 2000));
    EXPECT_EQ(said, (std::vector<std::string>{LocalizedText("tutorial_booster1_step1_wearegonnaberich"),
                                              LocalizedText("tutorial_boosters_step1_doublemoney")}))
        << "the chef's two lines come before the hand";
    EXPECT_TRUE(level.IsPaused());
    EXPECT_TRUE(button->Object().GetComponent<BoosterButton>()->Interactable()) << "the button takes the tap";
    const std::optional<Vec2> target = panel.TapTarget();
    ASSERT_TRUE(target);
    const auto corners = button->WorldCorners();
    EXPECT_TRUE(target->x > corners[0].x && target->x < corners[2].x && target->y > corners[0].y &&
                target->y < corners[2].y)
        << "the hand is over the booster's button";
    const ImageHole& hole = *panel.Hole();
    EXPECT_EQ(hole.Data().TargetTransform.Get(), button);
    EXPECT_EQ(hole.Data().Size, (Vec2{214, 235}));
    EXPECT_EQ(hole.Data().HoleType, ImageHoleType::Circle);
    // The chef's line over it comes after its short delay.
    const auto* line = panel.ChiefHead() ? panel.ChiefHead()->CurrentMessage() : nullptr;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->LocalizationKey, "tutorial_booster1_step2_charming");
    EXPECT_EQ(line->ShowDelay, 0.7f);
    // Elsewhere the cover takes the taps: the emoji button beside the boosters is out of reach.
    const auto emoji = window.Object().FindDeep("Emoji")->GetRectTransform()->WorldCorners();
    const auto hits = input.RaycastAll(Vec2((emoji[0] + emoji[2]) * 0.5f));
    ASSERT_FALSE(hits.empty());
    EXPECT_TRUE(hits.front().object->IsChildOf(panel.Object())) << hits.front().object->Path();
    for (const CustomerSeatDevice* seat : seats) EXPECT_TRUE(seat->IsLockedForCustomer);
    EXPECT_FALSE(exit.ActiveSelf());

    TapAt(*target);
    EXPECT_FALSE(level.IsPaused()) << "the tap went through the hole to the booster";
    EXPECT_FALSE(panel.IsVisible());
    for (const CustomerSeatDevice* seat : seats) EXPECT_FALSE(seat->IsLockedForCustomer);
    EXPECT_EQ(finished, 0) << "the closing line is still to come";
    said.clear();
    ASSERT_TRUE(ListenUntil([&] { return finished == 1; }, 2000));
    EXPECT_EQ(said, std::vector<std::string>{LocalizedText("tutorial_booster1_step3_use_boosters")});
    EXPECT_TRUE(exit.ActiveSelf());
    EXPECT_TRUE(manager.IsStepCompleted(Tutorial::TutorialIDType::CoinsBoosterUsage));
    EXPECT_EQ(recorder.reported.Steps(), (std::vector<std::string>{"tutorial_booster1_step1", "tutorial_booster1_step2",
                                                                   "tutorial_booster1_step3"}));
    window.BoosterClickEvent.Raise(Money);
    EXPECT_FALSE(FramesUntil([&] { return finished > 1; }, 600)) << "a later tap is no longer the lesson's";
}

// The instant-fry booster's lesson holds the kitchen and frames the booster's button with a round
// hole, the hand on it; the tap on the booster lets the kitchen go on and ends the lesson. A HUD
// without a booster button gets the hole where the button would stand.
TEST_F(BoosterTap, TheInstantFryLessonHoldsTheKitchenUntilTheBoosterIsTapped) {
    Testing::ReportedEventsRecorder recorder;
    IGameLevel& level = StartWithCoinsBooster();
    ASSERT_FALSE(HasFailure());
    ArenaWindow& window = *ui->GetWindow<ArenaWindow>();
    RectTransform* button = window.GetTutorialBoosterButton();
    ASSERT_NE(button, nullptr);
    window.ActivateBoosterButtons(false);
    Tutorial::TutorialManager manager;
    manager.Init({});
    Tutorial::BoosterInstantFryUsageStep step;
    step.Initialize(manager, Tutorial::TutorialIDType::InstantFryBoosterUsage);
    int finished = 0;
    step.Execute([&] { ++finished; });
    TutorialPanel& panel = *ui->GetPanel<TutorialPanel>();
    ASSERT_TRUE(FramesUntil([&] { return panel.IsHandShown(); }, 2000));
    EXPECT_TRUE(level.IsPaused());
    EXPECT_TRUE(button->Object().GetComponent<BoosterButton>()->Interactable());
    ImageHole& hole = *panel.Hole();
    EXPECT_TRUE(hole.IsShown());
    EXPECT_EQ(hole.Data().TargetTransform.Get(), button);
    EXPECT_EQ(hole.Data().Size, (Vec2{234, 255}));
    EXPECT_EQ(hole.Data().HoleType, ImageHoleType::Circle);
    const auto* line = panel.ChiefHead() ? panel.ChiefHead()->CurrentMessage() : nullptr;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->LocalizationKey, "tutorial_booster2_step2_heatup");
    EXPECT_EQ(line->ShowDelay, 0.7f);
    EXPECT_EQ(line->HandTarget.Get(), button);
    EXPECT_EQ(finished, 0);
    window.BoosterClickEvent.Raise(Money);
    EXPECT_FALSE(level.IsPaused());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(recorder.reported.Steps(), std::vector<std::string>{"tutorial_booster2_step2"});
    window.BoosterClickEvent.Raise(Money);
    EXPECT_EQ(finished, 1) << "a later tap is no longer the lesson's";
}

TEST_F(BoosterTap, WithoutABoosterButtonTheInstantFryLessonsHoleStandsWhereTheButtonWould) {
    Game::GetOfflineMatch().Start(LevelBuilderType::Offline, FirstLevel());
    ASSERT_TRUE(FramesUntil([] { return Game::GetRoom().IsGameStarted(); }));
    ArenaWindow& window = *ui->GetWindow<ArenaWindow>();
    ASSERT_EQ(window.GetTutorialBoosterButton(), nullptr) << "no booster taken into the level";
    Tutorial::TutorialManager manager;
    manager.Init({});
    Tutorial::BoosterInstantFryUsageStep step;
    step.Initialize(manager, Tutorial::TutorialIDType::InstantFryBoosterUsage);
    step.Execute({});
    Frames(60);
    ImageHole& hole = *ui->GetPanel<TutorialPanel>()->Hole();
    EXPECT_TRUE(hole.IsShown());
    EXPECT_EQ(hole.Data().TargetTransform.Get(), nullptr);
    EXPECT_EQ(hole.Data().Anchor, (Vec2{0.5f, 0}));
    EXPECT_EQ(hole.Data().Position, (Vec2{0, 125}));
    EXPECT_EQ(hole.Data().Size, (Vec2{234, 255}));
    EXPECT_EQ(hole.Data().HoleType, ImageHoleType::Circle);
}

}  // namespace
}  // namespace Zestory
