#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "ui/core/tooltip_manager.h"
#include "ui/screens/lobby_fixture.h"
#include "ui/widgets/tooltips.h"

namespace Zestory {
namespace {

ProgressRoadData Road(const std::vector<std::uint32_t>& thresholds, std::uint32_t progress = 0) {
    ProgressRoadData road;
    for (auto t : thresholds) {
        ProgressRoadPoint point;
        point.TemplateName = "EventActivityRewardItem";
        point.Progress = t;
        point.RewardId = t;
        road.Points.push_back(point);
    }
    road.CurrentProgress = progress;
    return road;
}

// A road without the pool, for the arithmetic: no items are made.
struct BareRoad : Testing::SceneFixture {
    ProgressRoadWidget* widget = nullptr;
    Slider* secondary = nullptr;
    void SetUp() override {
        files.Write("Road.yaml",
                    "RectTransform: {sizeDelta: [600, 40]}\n"
                    "ProgressRoadWidget: {content: ., mainProgressBar: Bar, initialAnchor: Bar/Points,"
                    " secondaryProgressBar: Next, orientation: Horizontal}\n"
                    "Bar: {RectTransform: {sizeDelta: [600, 40]}, Slider: {}, ExcludedSectionsProgressBar: {},"
                    " Points: {RectTransform: {}}}\n"
                    "Next: {RectTransform: {sizeDelta: [600, 40]}, Slider: {}}\n");
        SceneObject* object = scene.Instantiate("Road");
        ASSERT_NE(object, nullptr);
        widget = object->GetComponent<ProgressRoadWidget>();
        secondary = object->Find("Next")->GetComponent<Slider>();
        widget->Init({});
    }
};

TEST_F(BareRoad, PlacesProgressByDistanceOrByProportion) {
    widget->SetData(Road({10, 20, 40}), ProgressRoadPointsPlacingType::ConstantDistance);
    const std::pair<std::uint32_t, float> constant[] = {{0, 0},         {5, 1.0f / 6},  {10, 1.0f / 3}, {15, 0.5f},
                                                        {20, 2.0f / 3}, {30, 5.0f / 6}, {40, 1},        {55, 1}};
    for (auto [progress, value] : constant)
        EXPECT_NEAR(widget->GetRelativeProgress(progress), value, 1e-5f) << progress;
    widget->SetData(Road({10, 20, 40}), ProgressRoadPointsPlacingType::ProportionalToProgress);
    EXPECT_FLOAT_EQ(widget->GetRelativeProgress(10), 0.25f);
    EXPECT_FLOAT_EQ(widget->GetRelativeProgress(30), 0.75f);
    EXPECT_FLOAT_EQ(widget->GetRelativeProgress(90), 1);
    // A road of one step of one.
    widget->SetData(Road({1}), ProgressRoadPointsPlacingType::ProportionalToProgress);
    EXPECT_FLOAT_EQ(widget->GetRelativeProgress(0), 0);
    EXPECT_FLOAT_EQ(widget->GetRelativeProgress(1), 1);
}

TEST_F(BareRoad, EmptyAndFlatRoadsStayOnTheBar) {
    widget->SetData(Road({}, 5), ProgressRoadPointsPlacingType::ConstantDistance);
    EXPECT_FLOAT_EQ(widget->GetRelativeProgress(5), 1);
    // Nothing to aim at: the secondary bar rests at the start.
    EXPECT_FLOAT_EQ(secondary->Value(), 0);
    widget->SetData(Road({}, 5), ProgressRoadPointsPlacingType::ProportionalToProgress);
    EXPECT_FLOAT_EQ(widget->GetRelativeProgress(5), 0);
    widget->SetData(Road({0, 0}, 0), ProgressRoadPointsPlacingType::ProportionalToProgress);
    EXPECT_FLOAT_EQ(widget->GetRelativeProgress(0), 0);
    EXPECT_FLOAT_EQ(widget->MainBar().Value(), 0);
}

// A road that may grow takes the length its points need along its own axis only, the content
// keeping what it has beside the bar; a road short enough, or one that may not grow, keeps its size.
TEST_F(BareRoad, AGrowingRoadLengthensAlongItsOwnAxisOnly) {
    struct Case {
        const char* orientation;
        Vec2 size;   // the content's
        Vec2 inset;  // the bar's size delta inside it
        int points;
        bool scalable;
        Vec2 grown;
    } cases[] = {
        {"Horizontal", {600, 40}, {-100, 0}, 4, true, {1100, 40}},
        {"Vertical", {40, 600}, {0, -100}, 4, true, {40, 1100}},
        {"Horizontal", {600, 40}, {-100, 0}, 1, true, {600, 40}},
        {"Horizontal", {600, 40}, {-100, 0}, 4, false, {600, 40}},
    };
    int made = 0;
    for (const Case& c : cases) {
        const std::string name = "Growing" + std::to_string(++made);
        const auto vec = [](Vec2 v) { return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + "]"; };
        files.Write(name + ".yaml",
                    "RectTransform: {sizeDelta: " + vec(c.size) +
                        "}\n"
                        "ProgressRoadWidget: {content: ., mainProgressBar: Bar, initialAnchor: Bar/Points,"
                        " orientation: " +
                        c.orientation + ", canBeScaled: " + (c.scalable ? "true" : "false") +
                        ", distanceBetweenRoadPoints: 250}\n"
                        "Bar: {RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: " +
                        vec(c.inset) +
                        "}, Slider: {}, ExcludedSectionsProgressBar: {}, Points: {RectTransform: {}}}\n");
        SceneObject* object = scene.Instantiate(name);
        ASSERT_NE(object, nullptr);
        auto& road = *object->GetComponent<ProgressRoadWidget>();
        road.Init({});
        std::vector<std::uint32_t> thresholds;
        for (int i = 1; i <= c.points; ++i) thresholds.push_back(std::uint32_t(10 * i));
        road.SetData(Road(thresholds), ProgressRoadPointsPlacingType::ConstantDistance);
        EXPECT_EQ(object->GetRectTransform()->Size(), c.grown) << c.orientation << " " << c.points;
    }
}

// A road of one player-level point at 10, opening level 2, whose reward is of that type.
ProgressRoadData PlayerLevelRoad(RewardVisualType type) {
    ProgressRoadData data;
    ProgressRoadPoint point;
    point.TemplateName = "PlayerExpLevelUpRoadPointItem";
    point.Progress = 10;
    point.Name = "2";
    point.Reward.Items.resize(1);
    point.Reward.Items[0].Type = type;
    point.Reward.Items[0].SkinData.SkinId = 10;
    data.Points.push_back(point);
    return data;
}

struct LobbyRoad : Testing::LobbyFixture {
    ProgressRoadWidget& road() { return play->GetActivityWidget().Road(); }
    ProgressRoadItemState StateOf(std::size_t i) { return road().Points()[i]->State; }
};

TEST_F(LobbyRoad, PointsTheBarHasNotPassedWaitForIt) {
    OpenLobby(Testing::KitchenEvent(), Testing::FiveBoxRoad(0));
    ProgressRoadData next = Testing::FiveBoxRoad(35);
    play->UpdateActivityProgress(next);
    play->UpdateActivityProgress(0u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(StateOf(i), ProgressRoadItemState::NotAvailable) << i;
    EXPECT_TRUE(road().IsAnimating());
    Frames(60);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(StateOf(i), ProgressRoadItemState::Available) << i;
    EXPECT_EQ(StateOf(3), ProgressRoadItemState::NotAvailable);
    EXPECT_NEAR(road().MainBar().Value(), road().GetRelativeProgress(35), 1e-5f);
    EXPECT_EQ(play->Object().Find("Safe/Activity/Progress")->GetComponent<Text>()->GetText(), "35 / 50");
}

// A point is reached at its own progress exactly, whether the road opens there or the bar runs
// there, and a tap on it then takes its reward rather than showing its tooltip.
TEST_F(LobbyRoad, APointIsReachedAtItsExactProgress) {
    OpenLobby(Testing::KitchenEvent(), Testing::FiveBoxRoad(0));
    for (const bool animated : {false, true}) {
        for (const std::uint32_t progress : {9u, 10u, 30u, 49u, 50u}) {
            SCOPED_TRACE(testing::Message() << progress << (animated ? " animated" : " opened"));
            road().SetData(Testing::FiveBoxRoad(animated ? 0 : progress));
            if (animated) {
                play->UpdateActivityProgress(Testing::FiveBoxRoad(progress));
                play->UpdateActivityProgress(0u);
                Frames(60);
            }
            for (std::size_t i = 0; i < 5; ++i) {
                const bool reached = 10 * (i + 1) <= progress;
                EXPECT_EQ(StateOf(i), reached ? ProgressRoadItemState::Available : ProgressRoadItemState::NotAvailable)
                    << i;
            }
            if (progress % 10 != 0) continue;
            actions.rewards.clear();
            const std::size_t at = progress / 10 - 1;
            road().Points()[at]->Click();
            ASSERT_EQ(actions.rewards.size(), 1u) << "the point at the progress itself";
            // Its own reward, taken as the box of its colour.
            const ProgressRoadPoint point = Testing::FiveBoxRoad(0).Points[at];
            EXPECT_EQ(actions.rewards[0], std::make_tuple(point.RewardId, true, point.Reward.BoxType));
        }
    }
}

// The bar runs on from where the road stood: the points it stood on stay reached, and the point the
// hand shows is the last one the run passed, or the first untaken one when it passed none.
TEST_F(LobbyRoad, ARunOnKeepsThePointsItStartedOnAndShowsTheLastOneItPassed) {
    OpenLobby(Testing::KitchenEvent(), Testing::FiveBoxRoad(0));
    struct Case {
        std::uint32_t from, to;
        std::size_t shown;
    };
    for (const Case c : {Case{20, 25, 0}, Case{25, 30, 2}, Case{10, 15, 0}, Case{20, 30, 2}, Case{0, 10, 0},
                         Case{30, 50, 4}, Case{30, 30, 0}}) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        road().SetData(Testing::FiveBoxRoad(c.from));
        road().UpdateData(Testing::FiveBoxRoad(c.to), false);
        Frames(60);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(StateOf(i),
                      10 * (i + 1) <= c.to ? ProgressRoadItemState::Available : ProgressRoadItemState::NotAvailable)
                << i;
        ASSERT_NE(road().Points()[c.shown]->TutorialAnchor(), nullptr);
        EXPECT_EQ(road().GetCurrentVisiblePoint(), road().Points()[c.shown]->TutorialAnchor());
    }
}

// A tap on a point the bar has not reached shows what it gives, over the point, and takes nothing.
TEST_F(LobbyRoad, APointNotYetReachedShowsItsRewardsWhenTapped) {
    OpenLobby(Testing::KitchenEvent(), Testing::FiveBoxRoad(25));
    TooltipManager* tooltips = TooltipManager::Instance();
    ASSERT_NE(tooltips, nullptr);
    EXPECT_EQ(tooltips->Current(), nullptr);
    road().Points()[3]->Click();
    EXPECT_TRUE(actions.rewards.empty());
    auto* tip = dynamic_cast<RewardTooltip*>(tooltips->Current());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Cells().size(), 2u);
}

// A player-level point shows a lone outfit on its card, also where the road shown before had a
// token at that place, and a token again where an outfit stood.
TEST_F(LobbyRoad, APlayerLevelPointShowsItsOutfitWhereATokenStoodBefore) {
    OpenLobby(Testing::KitchenEvent(), Testing::FiveBoxRoad(25));
    for (const auto type : {RewardVisualType::Default, RewardVisualType::Skin, RewardVisualType::Default}) {
        this->road().SetData(PlayerLevelRoad(type));
        Frames(2);
        ASSERT_EQ(this->road().Points().size(), 1u);
        const SceneObject& card = this->road().Points()[0]->Object();
        const bool skin = type == RewardVisualType::Skin;
        EXPECT_EQ(card.Find("Card/Skin")->ActiveSelf(), skin);
        EXPECT_EQ(card.Find("Card/Icon")->ActiveSelf(), !skin);
        EXPECT_EQ(card.Find("Card/Count")->ActiveSelf(), !skin);
        EXPECT_FALSE(card.Find("Card/Box")->ActiveSelf());
    }
}

// A player-level point wears the card and the level mark of its state; its outfit's chef stands on
// the card's own spot.
TEST_F(LobbyRoad, APlayerLevelPointWearsTheCardOfItsStateWithItsChefOnItsSpot) {
    OpenLobby(Testing::KitchenEvent(), Testing::FiveBoxRoad(25));
    road().SetData(PlayerLevelRoad(RewardVisualType::Skin));
    Frames(2);
    ASSERT_EQ(road().Points().size(), 1u);
    AbstractProgressRoadPointItem& item = *road().Points()[0];
    const SceneObject& card = item.Object();
    const SceneObject& spot = *card.Find("Card/Skin/Stand/Facing");
    ASSERT_EQ(spot.ChildCount(), 1u);
    EXPECT_EQ(spot.GetChild(0).GetTransform().LocalPosition(), Vec3(0, 0, 0));
    using State = ProgressRoadItemState;
    const struct {
        State state;
        bool available, locked, taken;
    } cases[] = {{State::Available, true, false, false},
                 {State::NotAvailable, false, true, false},
                 {State::AlreadyUsed, false, false, true},
                 {State::Available, true, false, false}};
    for (const auto& c : cases) {
        item.SetState(c.state, false);
        EXPECT_EQ(card.Find("Card/Available")->ActiveSelf(), c.available) << int(c.state);
        EXPECT_EQ(card.Find("Card/Locked")->ActiveSelf(), c.locked) << int(c.state);
        EXPECT_EQ(card.Find("Card/Taken")->ActiveSelf(), c.taken) << int(c.state);
        EXPECT_EQ(card.Find("Level/Reached")->ActiveSelf(), !c.locked) << int(c.state);
        EXPECT_EQ(card.Find("Level/Ahead")->ActiveSelf(), c.locked) << int(c.state);
    }
}

TEST_F(LobbyRoad, ATakenRewardShowsItsTickAndIgnoresTaps) {
    ProgressRoadData road = Testing::FiveBoxRoad(25);
    road.Points[0].IsRewardReceived = true;
    OpenLobby(Testing::KitchenEvent(), road);
    auto* first = dynamic_cast<EventActivityRewardItem*>(this->road().Points()[0].Get());
    EXPECT_EQ(first->State, ProgressRoadItemState::AlreadyUsed);
    EXPECT_EQ(first->Box(), nullptr);
    EXPECT_TRUE(first->Object().Find("Received")->ActiveSelf());
    first->Click();
    EXPECT_TRUE(actions.rewards.empty());
    EXPECT_EQ(this->road().GetCurrentVisiblePoint(), this->road().Points()[1]->TutorialAnchor());
}

// With every reached reward taken, the road scrolls to where the progress stands between the
// last point reached and the next one; an untaken reward is brought into view instead.
TEST_F(LobbyRoad, TheScrollFollowsTheProgressBetweenPointsOnceTheRewardsAreTaken) {
    ProgressRoadData data = Testing::FiveBoxRoad(25);
    data.Points[0].IsRewardReceived = data.Points[1].IsRewardReceived = true;
    OpenLobby(Testing::KitchenEvent(), data);
    const Vec2 atSecond = road().CalculateScrollAnchoredPosition(20, false);
    const Vec2 atThird = road().CalculateScrollAnchoredPosition(30, false);
    ASSERT_GT(glm::length(atThird - atSecond), 1.0f);
    const Vec2 between = road().CalculateScrollAnchoredPosition(25, false);
    EXPECT_NEAR(between.x, (atSecond.x + atThird.x) / 2, 1e-3f);
    EXPECT_NEAR(between.y, (atSecond.y + atThird.y) / 2, 1e-3f);
    EXPECT_EQ(road().CalculateScrollAnchoredPosition(45, false), atThird) << "the untaken third reward";

    for (auto& point : data.Points) point.IsRewardReceived = true;
    data.CurrentProgress = 60;
    road().SetData(data);
    // Every reward taken: the view goes on one point's step to the last one and rests there past it.
    const Vec2 atThirdTaken = road().CalculateScrollAnchoredPosition(30, false);
    const Vec2 atFourth = road().CalculateScrollAnchoredPosition(40, false);
    const Vec2 atLast = road().CalculateScrollAnchoredPosition(50, false);
    ASSERT_GT(glm::length(atFourth - atThirdTaken), 1.0f);
    EXPECT_NEAR(glm::distance(atLast - atFourth, atFourth - atThirdTaken), 0, 1e-3f);
    EXPECT_EQ(road().CalculateScrollAnchoredPosition(60, false), atLast);
}

// A road with every optional part: a scroll 400 wide over a bar of 1000 from x 100, the next
// point's bar, a pointer, a counter, the reached message and both particle effects.
struct FullRoad : LobbyRoad {
    Testing::TempContent files;
    ProgressRoadWidget* widget = nullptr;
    SceneObject* made = nullptr;

    void Make() {
        OpenLobby(Testing::KitchenEvent(), Testing::FiveBoxRoad(0));
        files.Write("TestRoad.yaml", R"(RectTransform: {sizeDelta: [400, 200]}
ScrollRect: {content: View/Content, viewport: View, vertical: false, movementType: Clamped, inertia: false}
View:
  RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
  Content:
    RectTransform: {anchorMin: [0, 0], anchorMax: [0, 1], pivot: [0, 0.5], sizeDelta: [1200, 0]}
    ProgressRoadWidget:
      content: View/Content
      mainProgressBar: View/Content/Bar
      initialAnchor: View/Content/Bar/Points
      orientation: Horizontal
      roadPointsPlacingType: ConstantDistance
      progressBarAnimationLerpTime: 0.5
      progressBarAnimationFunction: linear
      secondaryProgressBar: View/Content/Next
      currentProgressPointer: View/Content/Pointer
      currentProgressCounterAnimator: View/Content/Count
      scroll: .
      scrollAnimationLerpTime: 0.5
      scrollAnimationFunction: linear
      scrollAnimationStartPositionOffset: 300
      onPointReachedParticles: [View/Content/Reached]
      onProgressAnimationStartParticles: [View/Content/Started]
      onPointReachedMessageText: View/Content/Message
      onPointReachedMessageLocalizationKey: start_level_window_event_goal
    Bar:
      RectTransform: {anchorMin: [0, 0.5], anchorMax: [0, 0.5], pivot: [0, 0.5], anchoredPosition: [100, 0], sizeDelta: [1000, 40]}
      Slider: {}
      ExcludedSectionsProgressBar: {}
      Points: {RectTransform: {anchorMin: [0, 0.5], anchorMax: [0, 0.5], sizeDelta: [0, 0]}}
    Next: {RectTransform: {}, Slider: {}}
    Pointer: {RectTransform: {}, Slider: {}}
    Count: {RectTransform: {}, Text: {}, CounterAnimator: {lerpTime: 0.5, functionType: linear}}
    Message: {RectTransform: {}, Text: {}}
    Reached: {RectTransform: {}, ParticleSystem: {looping: true, playOnAwake: false}}
    Started: {RectTransform: {}, ParticleSystem: {looping: true, playOnAwake: false}}
)");
        resources.AddSearchRoot(files.Content());
        made = scene.Instantiate("TestRoad", &play->Object());
        ASSERT_NE(made, nullptr);
        widget = made->Find("View/Content")->GetComponent<ProgressRoadWidget>();
        widget->Init(
            [this](std::int64_t id, bool pack, RewardBoxType box) { actions.rewards.emplace_back(id, pack, box); });
    }
    ProgressRoadData Named(std::uint32_t progress) {
        ProgressRoadData data = Testing::FiveBoxRoad(progress);
        for (std::size_t i = 0; i < data.Points.size(); ++i) data.Points[i].Name = "Level " + std::to_string(i + 2);
        return data;
    }
    float Slid(const char* path) { return made->Find(path)->GetComponent<Slider>()->Value(); }
    std::string Shown(const char* path) { return made->Find(path)->GetComponent<Text>()->GetText(); }
    bool Playing(const char* path) { return made->Find(path)->GetComponent<ParticleSystem>()->IsEmitting(); }
    float ContentX() { return made->Find("View/Content")->GetRectTransform()->AnchoredPosition().x; }
};

// Opened at 25 of 50: the points stand a fifth of the bar apart, the pointer on the bar's end,
// the next point's bar on the third point, and the counter on the progress.
TEST_F(FullRoad, OpensWithItsPointsPointerNextBarAndCounterOnTheProgress) {
    Make();
    widget->SetData(Named(25));
    ASSERT_EQ(widget->Points().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(widget->Points()[i]->ItemRect().AnchoredPosition().x, 200.0f * float(i + 1)) << i;
    EXPECT_FLOAT_EQ(widget->MainBar().Value(), 0.5f);
    EXPECT_FLOAT_EQ(Slid("View/Content/Pointer"), 0.5f);
    EXPECT_FLOAT_EQ(Slid("View/Content/Next"), 0.6f);
    EXPECT_EQ(Shown("View/Content/Count"), "25");
    EXPECT_EQ(Shown("View/Content/Message"), "");
    EXPECT_FALSE(Playing("View/Content/Started"));
    EXPECT_FALSE(Playing("View/Content/Reached"));
    // The first untaken reward reached, at 200, is as central as the scroll allows.
    EXPECT_FLOAT_EQ(ContentX(), 0);
    EXPECT_FALSE(widget->IsAnyRewardReceived());
    EXPECT_EQ(widget->GetFirstRewardPoint(), &widget->Points()[0]->GetTransform());

    // At the road's end the counter says so.
    widget->SetData(Named(50));
    EXPECT_EQ(Shown("View/Content/Count"), "MAX");
    widget->Clear();
    EXPECT_TRUE(widget->Points().empty());
    EXPECT_EQ(widget->GetFirstRewardPoint(), nullptr);
}

// A run from 25 to 35: the start effect plays at once, the view slides in from 300 short of the
// point it ends on, and when the bar passes the third point that point lights up, the reached
// effect plays and the message names it; the pointer, the next bar and the counter follow.
TEST_F(FullRoad, ARunThatReachesAPointSaysSoAndSlidesTheViewToIt) {
    Make();
    widget->SetData(Named(25));
    widget->UpdateData(Named(35), true);
    EXPECT_TRUE(Playing("View/Content/Started"));
    EXPECT_FALSE(Playing("View/Content/Reached"));
    // The third point, at 600, centred in the 400 wide view: the content at -400, from -100.
    EXPECT_FLOAT_EQ(ContentX(), -100);
    Frames(1, Millis(250));
    EXPECT_NEAR(ContentX(), -250, 0.5f);
    EXPECT_NEAR(widget->MainBar().Value(), 0.6f, 1e-4f);
    Frames(1, Millis(10));
    EXPECT_EQ(widget->Points()[2]->State, ProgressRoadItemState::Available);
    EXPECT_TRUE(Playing("View/Content/Reached"));
    EXPECT_EQ(Shown("View/Content/Message"), "Earn Level 4");
    EXPECT_FLOAT_EQ(Slid("View/Content/Next"), 0.8f);
    Frames(30);
    EXPECT_FLOAT_EQ(ContentX(), -400);
    EXPECT_FLOAT_EQ(widget->MainBar().Value(), 0.7f);
    EXPECT_FLOAT_EQ(Slid("View/Content/Pointer"), 0.7f);
    EXPECT_EQ(Shown("View/Content/Count"), "35");
    EXPECT_EQ(widget->Points()[3]->State, ProgressRoadItemState::NotAvailable);
    // Scrolled there, the first point is out of the view and the fourth in it.
    EXPECT_FALSE(widget->Points()[0]->Object().ActiveSelf());
    EXPECT_TRUE(widget->Points()[3]->Object().ActiveSelf());

    // A run that reaches no point plays the start effect only, and a run to nowhere none.
    widget->UpdateData(Named(38), false);
    EXPECT_TRUE(Playing("View/Content/Started"));
    EXPECT_FALSE(Playing("View/Content/Reached"));
    Frames(40);
    EXPECT_FALSE(Playing("View/Content/Reached"));
    EXPECT_FLOAT_EQ(ContentX(), -400) << "not asked to scroll";
    widget->UpdateData(Named(38), false);
    EXPECT_FALSE(Playing("View/Content/Started"));

    // A run over two points says so only at the last one it reaches.
    widget->SetData(Named(25));
    widget->UpdateData(Named(40), false);
    Frames(1, Millis(250));
    ASSERT_EQ(widget->Points()[2]->State, ProgressRoadItemState::Available);
    EXPECT_FALSE(Playing("View/Content/Reached"));
    Frames(30);
    EXPECT_TRUE(Playing("View/Content/Reached"));
    EXPECT_EQ(Shown("View/Content/Message"), "Earn Level 5");
}

// A run past the road's end counts to its last threshold and then says "MAX"; a point whose
// reward was taken on the way lights as taken, with no message.
TEST_F(FullRoad, ARunPastTheEndCountsToItsLastThresholdAndATakenPointStaysQuiet) {
    Make();
    widget->SetData(Named(35));
    ProgressRoadData taken = Named(60);
    taken.Points[4].IsRewardReceived = true;
    taken.Points[3].IsRewardReceived = true;
    widget->UpdateData(taken, false);
    Frames(20);
    const int counted = made->Find("View/Content/Count")->GetComponent<CounterAnimator>()->CurrentValue();
    EXPECT_GT(counted, 35);
    EXPECT_LT(counted, 50);
    Frames(30);
    EXPECT_EQ(Shown("View/Content/Count"), "MAX");
    EXPECT_FLOAT_EQ(widget->MainBar().Value(), 1);
    EXPECT_EQ(widget->Points()[4]->State, ProgressRoadItemState::AlreadyUsed);
    EXPECT_FALSE(Playing("View/Content/Reached"));
    EXPECT_EQ(Shown("View/Content/Message"), "");
    EXPECT_FLOAT_EQ(Slid("View/Content/Next"), 1) << "the last point";
    EXPECT_TRUE(widget->IsAnyRewardReceived());
}

// A level card with every optional part, coloured apart by state.
struct ExpCard : FullRoad {
    PlayerExpLevelUpRoadPointItem* card = nullptr;
    SceneObject* object = nullptr;
    std::shared_ptr<const Sprite> big = std::make_shared<Sprite>(), small = std::make_shared<Sprite>(),
                                  plate = std::make_shared<Sprite>();

    void MakeCard(float y) {
        if (!made) Make();
        files.Write("ExpCard.yaml", R"(RectTransform: {sizeDelta: [500, 200]}
PlayerExpLevelUpRoadPointItem:
  tooltipAnchor: Card
  bottomTooltipAnchor: Card/Bottom
  rewardBigIcon: Card/Icon
  rewardCountIcon: Card/Count/Icon
  rewardCountIconBackground: Card/Count/Plate
  rewardCountContainer: Card/Count
  skinRewardContainer: Card/Skin
  lootBoxAnchor: Card/Box
  rewardCountText: Card/Count/Value
  availableRewardCountTextColor: '#00FF00'
  defaultRewardCountTextColor: '#FFFFFF'
  availableRewardCountIconBackgroundColor: '#FFFF00'
  defaultRewardCountIconBackgroundColor: '#808080'
  availableBackground: Card/Available
  notAvailableBackground: Card/Locked
  alreadyUsedBackground: Card/Taken
  availableLevelSeparator: Level/Reached
  notAvailableLevelSeparator: Level/Ahead
  newLevelText: Level/Value
  requiredExpText: Card/Exp
  callToActionParticles: Glow
Level: {RectTransform: {}, Reached: {RectTransform: {}}, Ahead: {RectTransform: {}}, Value: {RectTransform: {}, Text: {}}}
Card:
  RectTransform: {}
  Bottom: {RectTransform: {}}
  Available: {RectTransform: {}}
  Locked: {RectTransform: {}}
  Taken: {RectTransform: {}}
  Icon: {RectTransform: {}, Image: {}}
  Count: {RectTransform: {}, Icon: {RectTransform: {}, Image: {}}, Plate: {RectTransform: {}, Image: {}}, Value: {RectTransform: {}, Text: {}}}
  Skin: {RectTransform: {}}
  Box: {RectTransform: {}}
  Exp: {RectTransform: {}, Text: {}}
Glow: {RectTransform: {}, ParticleSystem: {looping: true, playOnAwake: false}}
)");
        object = scene.Instantiate("ExpCard", &play->Object());
        ASSERT_NE(object, nullptr);
        object->GetRectTransform()->SetAnchoredPosition({0, y});
        card = object->GetComponent<PlayerExpLevelUpRoadPointItem>();
    }
    ProgressRoadPoint Token(bool withPlate) const {
        ProgressRoadPoint point;
        point.Progress = 1200;
        point.Name = "7";
        point.Reward.Items.resize(1);
        RewardVisualData::Default& token = point.Reward.Items[0].DefaultData;
        token.IconBig = big;
        token.IconSmall = small;
        if (withPlate) token.BackgroundIconSmall = plate;
        token.Count = 1500;
        return point;
    }
    bool Active(const char* path) const { return object->Find(path)->ActiveSelf(); }
    const UI::Image& Image(const char* path) const { return *object->Find(path)->GetComponent<UI::Image>(); }
    const Text& Label(const char* path) const { return *object->Find(path)->GetComponent<Text>(); }
};

// A token's card: its big icon, its small one on its plate and the grouped count, the experience
// and the level; the colours, the card and the level mark follow the state, and a point that becomes
// available before the player's eyes calls for a tap with its glow.
TEST_F(ExpCard, ATokenCardShowsItsRewardAndWearsItsState) {
    MakeCard(-300);
    using State = ProgressRoadItemState;
    card->Init(Token(true), State::NotAvailable);
    EXPECT_EQ(Image("Card/Icon").GetSprite(), big);
    EXPECT_EQ(Image("Card/Count/Icon").GetSprite(), small);
    EXPECT_EQ(Image("Card/Count/Plate").GetSprite(), plate);
    EXPECT_TRUE(Active("Card/Count/Plate"));
    EXPECT_EQ(Label("Card/Count/Value").GetText(), "1 500");
    EXPECT_EQ(Label("Card/Exp").GetText(), "1200");
    EXPECT_EQ(Label("Level/Value").GetText(), "7");
    EXPECT_TRUE(Active("Level/Value"));
    EXPECT_TRUE(Active("Card/Icon") && Active("Card/Count"));
    EXPECT_FALSE(Active("Card/Skin") || Active("Card/Box"));

    const Color green = *ParseColor("#00FF00"), white = *ParseColor("#FFFFFF");
    const Color yellow = *ParseColor("#FFFF00"), grey = *ParseColor("#808080");
    const struct {
        State state;
        bool animated;
        bool available, locked, taken, glows;
    } cases[] = {{State::NotAvailable, true, false, true, false, false},
                 {State::Available, false, true, false, false, false},
                 {State::AlreadyUsed, true, false, false, true, false},
                 {State::Available, true, true, false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.state) << (c.animated ? " animated" : ""));
        object->Find("Glow")->GetComponent<ParticleSystem>()->Stop();
        card->SetState(c.state, c.animated);
        EXPECT_EQ(Active("Card/Available"), c.available);
        EXPECT_EQ(Active("Card/Locked"), c.locked);
        EXPECT_EQ(Active("Card/Taken"), c.taken);
        EXPECT_EQ(Active("Level/Reached"), !c.locked);
        EXPECT_EQ(Active("Level/Ahead"), c.locked);
        EXPECT_EQ(Label("Card/Count/Value").GetColor(), c.available ? green : white);
        EXPECT_EQ(Image("Card/Count/Plate").GetColor(), c.available ? yellow : grey);
        EXPECT_EQ(object->Find("Glow")->GetComponent<ParticleSystem>()->IsEmitting(), c.glows);
    }

    // No plate for the token: none is shown; a point that opens no level leaves its star blank.
    ProgressRoadPoint bare = Token(false);
    bare.Name = PlayerExpLevelUpRoadPointItem::NoLevelName;
    card->Init(bare, State::Available);
    EXPECT_FALSE(Active("Card/Count/Plate"));
    EXPECT_FALSE(Active("Level/Value"));
    EXPECT_TRUE(Active("Level/Reached"));
}

// A card of several rewards shows the box of its colour instead, changed when the colour changes,
// and the token again when it holds one reward.
TEST_F(ExpCard, ACardOfSeveralRewardsShowsTheBoxOfItsColour) {
    MakeCard(-300);
    ProgressRoadPoint several = Token(true);
    several.Reward.Items.resize(2);
    const SceneObject& box = *object->Find("Card/Box");
    for (const RewardBoxType colour : {RewardBoxType::Yellow, RewardBoxType::Yellow, RewardBoxType::Pink}) {
        SCOPED_TRACE(int(colour));
        several.Reward.BoxType = colour;
        card->Init(several, ProgressRoadItemState::NotAvailable);
        Frames(1);
        EXPECT_TRUE(box.ActiveSelf());
        const auto boxes = box.GetComponentsInChildren<RewardBoxView>();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->Type(), colour);
        EXPECT_FALSE(Active("Card/Icon") || Active("Card/Count") || Active("Card/Skin"));
    }
    card->Init(Token(true), ProgressRoadItemState::NotAvailable);
    EXPECT_FALSE(box.ActiveSelf());
    EXPECT_TRUE(Active("Card/Icon") && Active("Card/Count"));
}

// A card in the upper half of the screen opens its tooltip below itself, from its lower anchor;
// one in the lower half above itself.
TEST_F(ExpCard, ACardHighOnTheScreenOpensItsTooltipBelow) {
    for (const float y : {300.0f, -300.0f}) {
        SCOPED_TRACE(y);
        MakeCard(y);
        const bool high = y > 0;
        EXPECT_EQ(card->TooltipAnchorRect(), object->Find(high ? "Card/Bottom" : "Card")->GetRectTransform());
        EXPECT_EQ(card->TooltipAnchorYLineFilter(), high ? TooltipLineFilter::Top : TooltipLineFilter::Bottom);
        object->Destroy();
    }
}

}  // namespace
}  // namespace Zestory
