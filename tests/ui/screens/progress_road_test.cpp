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

}  // namespace
}  // namespace Zestory
