#include <cmath>
#include <numbers>

#include "ui/widgets/flying_items.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "ui/kit_fixture.h"

namespace Zestory {
namespace {

TEST(FlyingItemsCalculator, TurnsAnAmountIntoIcons) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 4},   {1, 1},   {2, 2},   {3, 3},   {4, 4},   {29, 4},  {30, 5},   {63, 5},   {64, 6},   {103, 6},
        {104, 7}, {153, 7}, {154, 8}, {224, 8}, {225, 9}, {497, 9}, {498, 10}, {499, 10}, {500, 10}, {1000, 10},
    };
    for (auto [amount, icons] : cases) EXPECT_EQ(FlyingItemsCalculator::GetFlyingItemsCount(amount), icons) << amount;
}

struct PooledName : FlyingItems::Item {
    std::string name;
    explicit PooledName(std::string n) : name(std::move(n)) {}
    std::string GetPoolName() override { return name; }
};

// A point that stays where it is put.
struct Fixed : IPositionProvider {
    Vec3 at;
    explicit Fixed(Vec3 point) : at(point) {}
    Vec3 Get() override { return at; }
};

struct Flights : Testing::KitFixture {
    FlyingItems* flying = nullptr;
    SceneObject* target = nullptr;

    void SetUp() override {
        StartInterface();
        Game::uiManager = ui;
        SceneObject& holder = scene.CreateObject("Flights", root->Find("LowerPanels"), true);
        SceneObject& container = scene.CreateObject("Container", &holder, true);
        target = &scene.CreateObject("Wallet", &holder, true);
        target->GetTransform().SetLocalPosition({300, 800, 0});
        flying = &container.AddComponent<FlyingItems>();
        flying->SetItemContainer(container);
        ASSERT_NE(flying, nullptr);
    }
    double Seconds(double s) {
        Frames(int(std::lround(s / 0.016)));
        return s;
    }
    // A burst of gold icons from a start point to an end point, with a wallet that dips.
    struct Burst {
        SceneObject *object, *start, *end, *coin, *wallet;
        FlyingResources* resources;
    };
    Burst MakeBurst() {
        Burst b{};
        b.object = &scene.CreateObject("Burst", root->Find("LowerPanels"), true);
        b.start = &scene.CreateObject("Start", b.object, true);
        b.end = &scene.CreateObject("End", b.object, true);
        b.coin = scene.Instantiate("ui/Pool/FlyingGold", b.object);
        b.coin->SetActive(false);
        b.wallet = &scene.CreateObject("Wallet", b.object, true);
        b.resources = &b.object->AddComponent<FlyingResources>();
        b.resources->StartPoint = Ref<RectTransform>(b.start->GetRectTransform());
        b.resources->EndPoint = Ref<RectTransform>(b.end->GetRectTransform());
        b.resources->templateCoin = Ref<FlyingCoinV2>(b.coin->GetComponent<FlyingCoinV2>());
        b.resources->tremblingTransform = Ref<RectTransform>(b.wallet->GetRectTransform());
        return b;
    }
};

TEST_F(Flights, ARowShowsAtMostTenIconsAndCallsBackOnceMidFlight) {
    PooledName gold("FlyingGold");
    gold.EndPoint = Ref<Transform>(&target->GetTransform());
    int called = 0;
    flying->Add(gold, 25, Callback<>([&] { ++called; }));
    EXPECT_EQ(flying->Icons().size(), 10u);
    EXPECT_FALSE(flying->IsEmpty());
    flying->Run();
    Seconds(1.3);
    EXPECT_EQ(called, 0);
    Seconds(0.3);
    EXPECT_EQ(called, 1);
    Seconds(1.0);
    EXPECT_EQ(called, 1);
    // The timeline gave every icon back at its end.
    EXPECT_TRUE(flying->IsEmpty());
    EXPECT_TRUE(flying->Icons().empty());
    EXPECT_EQ(ui->UIPool()->FreeCount("FlyingGold"), 10u);
}

TEST_F(Flights, IconsFanOutFromTheMiddleAndLandOnTheirRowsEndPoint) {
    PooledName gold("FlyingGold");
    gold.EndPoint = Ref<Transform>(&target->GetTransform());
    flying->Add(gold, 3, {});
    flying->Add(gold, 1, {});
    flying->Run();
    auto icons = flying->Icons();
    ASSERT_EQ(icons.size(), 4u);
    Seconds(0.03);
    // The middle icon of row 0 starts first, then right, then left; row 1 waits 0.15 s.
    EXPECT_GT(icons[1]->GetTransform().LocalScale().x, 0.0f);
    EXPECT_EQ(icons[0]->GetTransform().LocalScale().x, 0.0f);
    EXPECT_EQ(icons[3]->GetTransform().LocalScale().x, 0.0f);
    Seconds(1.85);
    const Vec3 end = target->GetTransform().Position();
    EXPECT_NEAR(glm::length(icons[1]->GetTransform().Position() - end), 0.0f, 0.5f);
    // It lands face on again: its spin was one whole turn.
    EXPECT_NEAR(std::abs(glm::dot(icons[1]->GetTransform().LocalRotation(), Quat(1, 0, 0, 0))), 1.0f, 1e-5f);

    // With a delay the whole row waits it out, then starts as before.
    flying->Release();
    flying->AnimationDelay = 0.5f;
    flying->Add(gold, 3, {});
    flying->Run();
    icons = flying->Icons();
    ASSERT_EQ(icons.size(), 3u);
    Seconds(0.45);
    for (const auto& icon : icons) EXPECT_EQ(icon->GetTransform().LocalScale().x, 0.0f);
    Seconds(0.1);
    EXPECT_GT(icons[1]->GetTransform().LocalScale().x, 0.0f);
}

// Once shown and before they fly, a row's icons stand on an arc of radius 3 whose top is the
// row's place, each row one unit below the one before, 12 degrees apart.
TEST_F(Flights, ShownIconsWaitOnAnArcEachRowOneUnitBelowThePrevious) {
    PooledName gold("FlyingGold");
    gold.EndPoint = Ref<Transform>(&target->GetTransform());
    flying->Add(gold, 3, {});
    flying->Add(gold, 1, {});
    flying->Run();
    auto icons = flying->Icons();
    ASSERT_EQ(icons.size(), 4u);
    Seconds(0.7);
    const float step = 2 * std::numbers::pi_v<float> / 30;
    const Vec3 expected[] = {{3 * std::sin(-step), 3 * std::cos(step) - 3, 0},
                             {0, 0, 0},
                             {3 * std::sin(step), 3 * std::cos(step) - 3, 0},
                             {0, -1, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec3 at = icons[i]->GetTransform().LocalPosition();
        EXPECT_NEAR(at.x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(at.y, expected[i].y, 1e-3f) << i;
        EXPECT_FLOAT_EQ(icons[i]->GetTransform().LocalScale().x, 1.0f) << i;
    }
    // The first icon out is by now part of the way through its turn about its upright axis.
    const Quat turn = icons[1]->GetTransform().LocalRotation();
    EXPECT_LT(std::abs(glm::dot(turn, Quat(1, 0, 0, 0))), 0.9f) << "it spins before it flies";
    EXPECT_NEAR(turn.x, 0, 1e-5f) << "about y only";
    EXPECT_NEAR(turn.z, 0, 1e-5f) << "about y only";
}

TEST_F(Flights, ReleaseWhilePlayingDropsPendingCallbacksAndReturnsTheIcons) {
    PooledName gold("FlyingGold");
    gold.EndPoint = Ref<Transform>(&target->GetTransform());
    const std::size_t free = ui->UIPool()->FreeCount("FlyingGold");
    int called = 0;
    flying->Add(gold, 5, Callback<>([&] { ++called; }));
    flying->Run();
    Seconds(0.5);
    flying->Release();
    Seconds(2);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(ui->UIPool()->FreeCount("FlyingGold"), free);
    EXPECT_TRUE(flying->IsEmpty());
}

// A coin crosses at an even pace over the whole of its flying time and lands, calling back once,
// only when that time is up.
TEST_F(Flights, ACoinCrossesAtAnEvenPaceAndLandsWhenItsTimeIsUp) {
    SceneObject& object = scene.CreateObject("Coin", root, true);
    auto& coin = object.AddComponent<FlyingCoinV2>();  // one second, linear
    // Set out turned, a coin that does not spin straightens up over the first half of its way.
    object.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)));
    int landed = 0;
    coin.Fly(std::make_shared<Fixed>(Vec3(0, 0, 0)), std::make_shared<Fixed>(Vec3(100, 200, 0)), 0, false, false,
             [&] { ++landed; });
    Frames(13, Millis(20));
    const float tilt = glm::degrees(glm::angle(object.GetTransform().Rotation()));
    EXPECT_GT(tilt, 20);
    EXPECT_LT(tilt, 70);
    Frames(12, Millis(20));
    EXPECT_NEAR(glm::degrees(glm::angle(object.GetTransform().Rotation())), 0, 0.5f);
    EXPECT_NEAR(object.GetTransform().Position().x, 50, 0.5f);
    EXPECT_NEAR(object.GetTransform().Position().y, 100, 1);
    EXPECT_TRUE(coin.IsFlying());
    EXPECT_EQ(landed, 0);
    Frames(24, Millis(20));
    EXPECT_EQ(landed, 0);
    Frames(2, Millis(20));
    EXPECT_NEAR(glm::distance(object.GetTransform().Position(), Vec3(100, 200, 0)), 0, 1e-3f);
    EXPECT_FALSE(coin.IsFlying());
    EXPECT_EQ(landed, 1);
    Frames(5, Millis(20));
    EXPECT_EQ(landed, 1);
}

// A spinning coin turns about its upright by five degrees a frame for each unit of its way, one
// way or the other, from the first frame of its delay on and after it lands.
TEST_F(Flights, ASpinningCoinTurnsEachFrameByFiveDegreesAUnitOfItsWay) {
    SceneObject& object = scene.CreateObject("Coin", root, true);
    auto& coin = object.AddComponent<FlyingCoinV2>();
    coin.Fly(std::make_shared<Fixed>(Vec3(0, 0, 0)), std::make_shared<Fixed>(Vec3(3, 4, 0)), 0.1f, true, true, [] {});
    const auto turnedBy = [&](float degrees) {
        const Quat now = object.GetTransform().LocalRotation();
        return std::abs(glm::dot(now, AngleAxis(degrees, Axis::Up))) > 1 - 1e-5f ||
               std::abs(glm::dot(now, AngleAxis(-degrees, Axis::Up))) > 1 - 1e-5f;
    };
    for (int frame = 1; frame <= 3; ++frame) {
        Frames(1, Millis(20));
        EXPECT_TRUE(turnedBy(25.0f * float(frame))) << "frame " << frame << ", in the delay";
    }
    Frames(60, Millis(20));
    EXPECT_FALSE(coin.IsFlying());
    EXPECT_TRUE(turnedBy(25.0f * 63)) << "landed, it spins on";
}

TEST_F(Flights, ABurstReportsEachArrivalDipsOnceAndPutsItselfBack) {
    const Burst b = MakeBurst();
    SceneObject &burst = *b.object, &start = *b.start, &coin = *b.coin, &wallet = *b.wallet;
    FlyingResources& resources = *b.resources;
    b.end->GetRectTransform()->SetAnchoredPosition({200, 600});
    std::vector<int> arrivals;
    resources.FlyingFinishedEvent.Add(*root, [&](int n) { arrivals.push_back(n); });
    wallet.GetRectTransform()->SetAnchoredPosition({10, 20});
    // The icons set out turned and sized as their start point is, whatever their template's turn.
    start.GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(30.0f), Vec3(0, 0, 1)));
    coin.GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(45.0f), Vec3(0, 0, 1)));
    start.GetTransform().SetLocalScale({2, 2, 1});
    const Vec3 before = burst.GetTransform().LocalPosition();
    resources.Run(30);
    Frames(1);
    ASSERT_EQ(start.ChildCount(), 5u);
    for (std::size_t i = 0; i < start.ChildCount(); ++i) {
        const Transform& icon = start.GetChild(i).GetTransform();
        EXPECT_NEAR(std::abs(glm::dot(icon.Rotation(), start.GetTransform().Rotation())), 1, 1e-5f) << i;
        EXPECT_EQ(icon.LocalScale(), Vec3(2, 2, 1)) << i;
    }
    Seconds(0.1);
    EXPECT_EQ(resources.FlyingCount(), 5u);
    Seconds(3);
    EXPECT_EQ(arrivals, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(resources.FlyingCount(), 0u);
    EXPECT_EQ(burst.GetTransform().LocalPosition(), before);
    EXPECT_EQ(wallet.GetRectTransform()->AnchoredPosition(), Vec2(10, 20));
    EXPECT_FALSE(resources.Stop());
}

// The icons first burst out around their start point, a unit or so, before they head for the end.
TEST_F(Flights, ABurstsIconsFirstSpreadAroundTheirStartPoint) {
    const Burst b = MakeBurst();
    b.start->GetRectTransform()->SetAnchoredPosition({-300, -400});
    b.end->GetRectTransform()->SetAnchoredPosition({200, 600});
    b.resources->Run(30);
    Frames(1);
    ASSERT_EQ(b.start->ChildCount(), 5u);
    const Vec3 start = b.start->GetTransform().Position();
    float farthest = 0;
    for (int frame = 0; frame < 6; ++frame) {
        for (std::size_t k = 0; k < b.start->ChildCount(); ++k)
            farthest = std::max(farthest, glm::distance(b.start->GetChild(k).GetTransform().Position(), start));
        Frames(1);
    }
    EXPECT_GT(farthest, 0.0f);
    EXPECT_LE(farthest, 1.5f + 1e-3f);
}

TEST_F(Flights, ASingleIconStillMakesItsTargetDipOnce) {
    const Burst b = MakeBurst();
    SceneObject& wallet = *b.wallet;
    FlyingResources& resources = *b.resources;
    int arrivals = 0;
    float lowest = 0;
    resources.FlyingFinishedEvent.Add(*root, [&](int) { ++arrivals; });
    resources.Run(1);
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        lowest = std::min(lowest, wallet.GetRectTransform()->AnchoredPosition().y);
    }
    EXPECT_EQ(arrivals, 1);
    EXPECT_FLOAT_EQ(lowest, -12.0f) << "the target dips twelve units down and back";
    EXPECT_EQ(wallet.GetRectTransform()->AnchoredPosition(), Vec2(0, 0));
}

// The last icon of a burst may land while the first one's dip still runs: the dip is cut short
// and the target stands back where it was, not part of the way down.
TEST_F(Flights, ALastArrivalDuringTheDipPutsTheTargetBack) {
    const Burst b = MakeBurst();
    RectTransform& wallet = *b.wallet->GetRectTransform();
    wallet.SetAnchoredPosition({10, 20});
    FlyingResources& resources = *b.resources;
    int cut = 0;
    for (int burst = 0; burst < 12; ++burst) {
        int arrivals = 0;
        const auto listener = resources.FlyingFinishedEvent.Add(*root, [&](int n) {
            arrivals = n;
            if (n == 2 && wallet.AnchoredPosition() != Vec2(10, 20)) ++cut;
        });
        resources.Run(2);
        for (int i = 0; i < 200 && arrivals < 2; ++i) Frames(1);
        ASSERT_EQ(arrivals, 2) << burst;
        EXPECT_EQ(wallet.AnchoredPosition(), Vec2(10, 20)) << burst << ": at once, the dip cut short";
        Frames(10);
        EXPECT_EQ(wallet.AnchoredPosition(), Vec2(10, 20)) << burst;
        resources.FlyingFinishedEvent.Remove(listener);
    }
    EXPECT_GT(cut, 0) << "no burst landed its last icon during the dip";
}

// A burst waits its delay before any icon sets out; the icons, hidden until their own delay
// ends, land on the end point, and a stop destroys those still flying, with no arrival after it.
TEST_F(Flights, ABurstWaitsItsDelayLandsOnItsEndAndAStopEndsItQuietly) {
    const Burst b = MakeBurst();
    b.end->GetRectTransform()->SetAnchoredPosition({200, 600});
    FlyingResources& resources = *b.resources;
    resources.FlyingAnimationDelayInSec = 0.5f;
    int arrivals = 0;
    Vec3 landedNear{1e9f};
    resources.FlyingFinishedEvent.Add(*root, [&](int) { ++arrivals; });
    resources.Run(30);
    Seconds(0.4);
    EXPECT_EQ(b.start->ChildCount(), 0u) << "still waiting";
    Seconds(0.2);
    ASSERT_EQ(b.start->ChildCount(), 5u);
    // The first sets out at once, the last one after its stagger, hidden until then.
    EXPECT_TRUE(b.start->GetChild(0).GetComponentInChildren<Graphic>()->IsEnabled());
    EXPECT_FALSE(b.start->GetChild(4).GetComponentInChildren<Graphic>()->IsEnabled());
    const Vec3 end = b.end->GetTransform().Position();
    for (int i = 0; i < 400 && arrivals == 0; ++i) {
        for (std::size_t k = 0; k < b.start->ChildCount(); ++k)
            if (glm::distance(b.start->GetChild(k).GetTransform().Position(), end) < glm::distance(landedNear, end))
                landedNear = b.start->GetChild(k).GetTransform().Position();
        Frames(1);
    }
    ASSERT_EQ(arrivals, 1);
    const float way = glm::distance(b.start->GetTransform().Position(), end);
    EXPECT_LT(glm::distance(landedNear, end), 0.02f * way) << "within a frame's step of the end";
    EXPECT_TRUE(resources.Stop());
    EXPECT_EQ(resources.FlyingCount(), 0u);
    Seconds(3);
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(resources.Stop());
}

}  // namespace
}  // namespace Zestory
