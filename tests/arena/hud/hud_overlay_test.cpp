// The overlay over the kitchen and its pooled widgets, from the real content and pool: bars over
// products and devices, name plates, locks, "+N", the finish message, and coins flying to a wallet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "actors/customers/customer.h"
#include "arena/hud/arena_window.h"
#include "arena/hud/hud_effects.h"
#include "arena/hud/level_widgets.h"
#include "engine/animation/clip.h"
#include "engine/engine_fixture.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "kitchen/device_fixture.h"
#include "kitchen/devices/customer_seat_device.h"
#include "level/net/net_entity_manager.h"
#include "level/stats/level_stats.h"
#include "level/timers/timer_logic.h"
#include "level/timers/timers_bucket.h"
#include "support/fixed_states_flow.h"
#include "support/log_guard.h"
#include "ui/kit_fixture.h"
#include "ui/widgets/message_manager.h"

namespace Zestory {
namespace {

struct HudOverlay : Testing::KitFixture {
    ArenaWindow* hud = nullptr;
    ArenaPanel* panel = nullptr;
    UiPoolManager* pool = nullptr;

    void SetUp() override {
        resources.AddSearchRoot(ZESTORY_BUILT_CONTENT_DIR);
        StartInterface();
        hud = ui->GetWindow<ArenaWindow>();
        ASSERT_NE(hud, nullptr);
        panel = hud->Panel();
        pool = ui->UIPool();
        // The world camera looks down +Z from the origin.
        scene.FindComponent<Camera>()->main = true;
        // The overlay refreshes while the HUD is open.
        Open(SvConfigCommon::GoalTypeEarnMaxMoney, true, openingStats);
    }

    LevelStats openingStats;

    // A coin wallet with a counter that counts over 0.2 s, made on the panel from `extra`.
    GameWallet& CoinWallet(Testing::TempContent& extra, const std::string& settings = "") {
        extra.Write("Wallet.yaml", R"(RectTransform: {sizeDelta: [200, 100]}
GameWallet: {moneyIcon: Coin, counterAnimator: Amount)" +
                                       settings + R"(}
Coin: {RectTransform: {sizeDelta: [40, 40]}}
Amount: {RectTransform: {}, Text: {}, CounterAnimator: {lerpTime: 0.2}}
)");
        resources.AddSearchRoot(extra.Content());
        return *scene.Instantiate("Wallet", &panel->Object())->GetComponent<GameWallet>();
    }

    // A world object in front of the camera.
    Transform& Thing(const char* name, Vec3 at = {0, 0, 10}) {
        SceneObject& object = scene.CreateObject(name);
        object.GetTransform().SetPosition(at);
        return object.GetTransform();
    }

    void Open(SvConfigCommon::GoalType goal, bool split, LevelStats& stats) {
        SvConfigGame::LevelConfig config;
        config.set_goalsplit(split);
        config.set_goaltype(goal);
        config.set_timerms(60'000);
        config.add_goalssteps(200);
        hud->Init(config, &stats, nullptr, ArenaElementsState{});
        if (!hud->IsActive()) ui->ShowWindow<ArenaWindow>();
        hud->ShowUI();
    }
};

TEST_F(HudOverlay, ProductBarsComeFromThePoolAndAStepCounterOutlivesItsProduct) {
    Transform& product = Thing("Product");
    const ProgressType types[] = {ProgressType::Timer, ProgressType::Numeric};
    const std::size_t freeTimers = pool->FreeCount("TimerProgress");
    const std::size_t freeCounters = pool->FreeCount("DiscreteProgress");
    auto bars = panel->AddProductProgress(product, 42, types);
    ASSERT_NE(bars[std::size_t(ProgressType::Timer)], nullptr);
    ASSERT_NE(bars[std::size_t(ProgressType::Numeric)], nullptr);
    EXPECT_EQ(bars[std::size_t(ProgressType::TimerOver)], nullptr);
    EXPECT_EQ(pool->FreeCount("TimerProgress"), freeTimers - 1);
    // Each bar of the product follows it on the screen.
    Frames(1);
    float before[2];
    for (int i = 0; i < 2; ++i) before[i] = bars[std::size_t(types[i])]->Rect()->GetTransform().Position().x;
    product.SetPosition(product.Position() + Vec3(1, 0, 0));
    Frames(1);
    for (int i = 0; i < 2; ++i)
        EXPECT_GT(bars[std::size_t(types[i])]->Rect()->GetTransform().Position().x, before[i] + 1) << i;

    auto& clock = dynamic_cast<TimerProgress&>(*bars[std::size_t(ProgressType::Timer)]);
    clock.SetValue(0.25f);
    EXPECT_TRUE(clock.IsVisible());
    EXPECT_FLOAT_EQ(clock.Object().Find("Fill")->GetComponent<UI::Image>()->FillAmount(), 0.25f);
    EXPECT_NEAR(clock.Object().Find("Hand")->GetTransform().LocalEulerAngles().z, 270, 0.01f);
    clock.SetValue(0);
    EXPECT_FLOAT_EQ(clock.Object().Find("Fill")->GetComponent<UI::Image>()->FillAmount(), 0) << "a clock not begun";

    auto* steps = bars[std::size_t(ProgressType::Numeric)];
    steps->SetScale(7);
    steps->SetValue(3.0f / 7);
    EXPECT_EQ(dynamic_cast<DiscreteProgress&>(*steps).ShownStep(), 3);
    EXPECT_FLOAT_EQ(steps->Value(), 3.0f / 7) << "what the product's view reads back";
    // The product goes: its clock goes back at once, its counter stays while it shows.
    panel->RemoveProductProgress(product);
    EXPECT_EQ(pool->FreeCount("TimerProgress"), freeTimers);
    Transform& next = Thing("NextProduct");
    auto again = panel->AddProductProgress(next, 42, std::span(types + 1, 1));
    EXPECT_EQ(again[std::size_t(ProgressType::Numeric)], steps);
    // The last step runs the fill to its end and hides the counter, which stays the next view's.
    steps->SetValue(1);
    Frames(90);
    EXPECT_FALSE(steps->IsVisible());
    EXPECT_FALSE(dynamic_cast<IPoolableUIElement&>(*steps).IsFree()) << "in use, though hidden";
    // When that view goes too, the panel takes the hidden counter back, once.
    panel->RemoveProductProgress(next);
    Frames(1);
    EXPECT_TRUE(dynamic_cast<IPoolableUIElement&>(*steps).IsFree());
    EXPECT_EQ(pool->FreeCount("DiscreteProgress"), freeCounters);
    // Taken again by another product, it stays that product's while it shows and once it hides.
    Transform& another = Thing("AnotherProduct");
    auto* reused = panel->AddProductProgress(another, 44, std::span(types + 1, 1))[std::size_t(ProgressType::Numeric)];
    ASSERT_NE(reused, nullptr);
    reused->SetScale(7);
    reused->SetValue(1);
    Frames(90);
    EXPECT_FALSE(reused->IsVisible());
    EXPECT_FALSE(dynamic_cast<IPoolableUIElement&>(*reused).IsFree()) << "still the other product's";
    panel->RemoveProductProgress(another);
    Frames(1);
    EXPECT_EQ(pool->FreeCount("DiscreteProgress"), freeCounters);
    // A counter still showing when the level ends goes back with the level, and the next level's
    // product of the same uid takes its own from the pool.
    Transform& last = Thing("LastProduct");
    auto* shown = panel->AddProductProgress(last, 43, std::span(types + 1, 1))[std::size_t(ProgressType::Numeric)];
    shown->SetScale(7);
    shown->SetValue(3.0f / 7);
    panel->RemoveProductProgress(last);
    panel->Release();
    EXPECT_EQ(pool->FreeCount("DiscreteProgress"), freeCounters);
    panel->AddProductProgress(Thing("NextLevelsProduct"), 43, std::span(types + 1, 1));
    EXPECT_EQ(pool->FreeCount("DiscreteProgress"), freeCounters - 1) << "taken anew";
}

// A clock given back to the pool and taken again starts empty, hidden until its first value: no
// fill, the hand up, no time left, and a value of 0, which a product view reads to show it or not.
TEST_F(HudOverlay, AClockTakenAgainFromThePoolStartsEmpty) {
    Transform& product = Thing("Product");
    const ProgressType timer[] = {ProgressType::Timer};
    auto& clock =
        dynamic_cast<TimerProgress&>(*panel->AddProductProgress(product, 1, timer)[std::size_t(ProgressType::Timer)]);
    const UI::Image& fill = *clock.Object().Find("Fill")->GetComponent<UI::Image>();
    const Transform& hand = clock.Object().Find("Hand")->GetTransform();
    const Text& left = *clock.Object().Find("Left")->GetComponent<Text>();
    // The fill shows the share done, from empty to full.
    for (const float share : {0.0f, 0.25f, 1.0f}) {
        clock.SetValue(share);
        EXPECT_FLOAT_EQ(fill.FillAmount(), share) << share;
    }
    clock.SetValue(0.5f);
    clock.SetTimeLeft("0:07");
    EXPECT_FLOAT_EQ(clock.Value(), 0.5f);
    EXPECT_FLOAT_EQ(fill.FillAmount(), 0.5f);
    EXPECT_EQ(left.GetText(), "0:07");
    clock.OnReturnToPull();
    clock.OnGetFromPool();
    EXPECT_FALSE(clock.IsVisible());
    EXPECT_FLOAT_EQ(clock.Value(), 0);
    EXPECT_FLOAT_EQ(fill.FillAmount(), 0);
    EXPECT_NEAR(hand.LocalEulerAngles().z, 0, 0.01f);
    EXPECT_EQ(left.GetText(), "");
    panel->RemoveProductProgress(product);

    // So does a burning bar given back hidden off its heater with its mark up.
    const ProgressType over[] = {ProgressType::TimerOver};
    auto& bar = dynamic_cast<TimerOverProgress&>(
        *panel->AddProductProgress(product, 2, over)[std::size_t(ProgressType::TimerOver)]);
    const UI::Image& heat = *bar.Object().Find("Bar/Fill")->GetComponent<UI::Image>();
    const SceneObject& track = *bar.Object().Find("Bar");
    bar.SetScale(10);
    bar.SetValue(0.9f);
    EXPECT_FLOAT_EQ(bar.Value(), 0.9f);
    bar.SetTimeLeft("0:01");
    bar.Show(false);
    ASSERT_TRUE(bar.IsMarkShown());
    bar.OnReturnToPull();
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_FLOAT_EQ(bar.Value(), 0);
    EXPECT_FLOAT_EQ(heat.FillAmount(), 0);
    EXPECT_FALSE(bar.IsMarkShown());
    EXPECT_TRUE(track.ActiveSelf()) << "on its heater again";
    EXPECT_EQ(bar.Object().Find("Left")->GetComponent<Text>()->GetText(), "");
    panel->RemoveProductProgress(product);
}

// A step counter's ring fills from the last step to the new one, not in a jump, and shows the
// step's number.
// The bars over devices and customers show, unless the developer flag hides them.
TEST_F(HudOverlay, TheBarsShowUnlessTheFlagHidesThem) {
    const SceneObject& timers = *panel->Object().Find("Timers");
    const SceneObject& queue = *panel->Object().Find("Queue");
    EXPECT_TRUE(timers.ActiveSelf());
    EXPECT_TRUE(queue.ActiveSelf());
    panel->Init(true);
    EXPECT_FALSE(timers.ActiveSelf());
    EXPECT_FALSE(queue.ActiveSelf());
    panel->Init(false);
    EXPECT_TRUE(timers.ActiveSelf() && queue.ActiveSelf());
}

// A released panel gives back each label it hung over a view, and the next level's view at the
// same place (or customer of the same uid) gets a label of its own again.
TEST_F(HudOverlay, AReleasedPanelsLabelsAreGivenBackAndTheNextLevelsViewsGetTheirOwn) {
    Transform& view = Thing("View");
    struct Case {
        const char* pool;
        std::function<void()> add;
    };
    const Case cases[] = {
        {"CustomerInfoElement", [&] { panel->AddCustomerId(7, view, 1, 31); }},
        {"DeviceGradeElement", [&] { panel->AddDeviceGrade(view, 2); }},
        {"ArenaInfoElement", [&] { panel->AddProductPrice(view, 15); }},
        {"PlayerName", [&] { panel->AddCharacterName(view, "Chef", true, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pool);
        c.add();
        const std::size_t free = pool->FreeCount(c.pool);  // with the label taken
        panel->Release();
        EXPECT_EQ(pool->FreeCount(c.pool), free + 1);
        c.add();
        EXPECT_EQ(pool->FreeCount(c.pool), free) << "the next level's view is labelled";
        panel->Release();
    }
}

// A panel released at a level's end gives each of its product bars and ticks back to the pool
// once, and the next level's ticks are its own.
TEST_F(HudOverlay, AReleasedPanelGivesEveryBarAndTickBackOnce) {
    const std::pair<const char*, std::size_t> pools[] = {{"TimerProgress", pool->FreeCount("TimerProgress")},
                                                         {"DiscreteProgress", pool->FreeCount("DiscreteProgress")},
                                                         {"CheckMark", pool->FreeCount("CheckMark")}};
    Transform& product = Thing("Product");
    const ProgressType both[] = {ProgressType::Timer, ProgressType::Numeric};
    panel->AddProductProgress(product, 42, both);
    panel->AddCheckMark(product);
    for (const auto& [name, free] : pools) EXPECT_EQ(pool->FreeCount(name), free - 1) << name;
    panel->Release();
    for (const auto& [name, free] : pools) EXPECT_EQ(pool->FreeCount(name), free) << name;
    // The next level's ticks are its own, also one on the same pooled view at once.
    panel->AddCheckMark(product);
    EXPECT_EQ(pool->FreeCount("CheckMark"), pools[2].second - 1);
    panel->AddCheckMark(Thing("Next"));
    Frames(2);
    EXPECT_EQ(pool->FreeCount("CheckMark"), pools[2].second - 2) << "both stay";
    panel->Release();
}

TEST_F(HudOverlay, AStepCounterFillsItsRingAStepAtATime) {
    Transform& product = Thing("Product");
    const ProgressType numeric[] = {ProgressType::Numeric};
    IProcessProgress* steps = panel->AddProductProgress(product, 3, numeric)[std::size_t(ProgressType::Numeric)];
    ASSERT_NE(steps, nullptr);
    auto& counter = dynamic_cast<DiscreteProgress&>(*steps);
    const UI::Image& ring = *counter.Object().Find("Root/Fill")->GetComponent<UI::Image>();
    steps->SetScale(4);
    steps->SetValue(0.25f);
    Frames(60);
    EXPECT_NEAR(ring.FillAmount(), 0.25f, 0.02f);
    steps->SetValue(0.5f);
    EXPECT_EQ(counter.Object().Find("Root/Step")->GetComponent<Text>()->GetText(), "2");
    Frames(1);
    EXPECT_LT(ring.FillAmount(), 0.4f) << "from the first step";
    EXPECT_GE(ring.FillAmount(), 0.25f);
    Frames(60);
    EXPECT_NEAR(ring.FillAmount(), 0.5f, 0.02f);
    panel->RemoveProductProgress(product);
}

TEST_F(HudOverlay, TheBurningBarShowsItsMarkOnlyInTheLastSeconds) {
    Transform& product = Thing("Product");
    const ProgressType over[] = {ProgressType::TimerOver};
    auto& bar = dynamic_cast<TimerOverProgress&>(*panel->AddProductProgress(product, 1, over)[2]);
    bar.SetValue(0.9f);
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_FALSE(bar.IsMarkShown()) << "a bar whose length was never set never shows the mark";
    bar.SetScale(10);
    bar.SetValue(0.6f);
    EXPECT_FALSE(bar.IsMarkShown());
    bar.SetValue(0.75f);
    EXPECT_TRUE(bar.IsMarkShown());
    // Half a second into the last three the mark stands in its clip's pose of that moment.
    EXPECT_NEAR(bar.Object().Find("Bar/Mark")->GetTransform().LocalScale().x, 0.9f, 1e-3f);
    // The bar fills as the product nears burning: a bare track reads as a ring on the kitchen.
    EXPECT_FLOAT_EQ(bar.Object().Find("Bar/Fill")->GetComponent<UI::Image>()->FillAmount(), 0.75f);
    // Off a heater the bar goes and comes back with its product.
    const SceneObject& track = *bar.Object().Find("Bar");
    EXPECT_TRUE(track.ActiveSelf());
    // Showing the bar plays the mark from its start, held there; hiding it takes the mark off the
    // screen with it and leaves the mark's pose.
    const SceneObject& mark = *bar.Object().Find("Bar/Mark");
    ClipPlayer& markClip = *mark.GetComponent<ClipPlayer>();
    bar.SetValue(0.95f);
    const float posed = markClip.DefaultState()->time;
    ASSERT_GT(posed, 0);
    EXPECT_TRUE(mark.ActiveInHierarchy());
    bar.Show(false);
    EXPECT_FALSE(track.ActiveSelf());
    EXPECT_FALSE(mark.ActiveInHierarchy()) << "a hidden bar shows no mark";
    EXPECT_FLOAT_EQ(markClip.DefaultState()->time, posed);
    bar.Show(true);
    EXPECT_TRUE(track.ActiveSelf());
    EXPECT_TRUE(bar.IsMarkShown());
    EXPECT_FLOAT_EQ(markClip.DefaultState()->time, 0);
    EXPECT_FLOAT_EQ(markClip.DefaultState()->speed, 0);
    // A bar shown before its last seconds plays no mark.
    bar.SetValue(0.2f);
    markClip.Stop();
    bar.Show(true);
    EXPECT_FALSE(bar.IsMarkShown());
    EXPECT_FALSE(markClip.IsPlaying());
    // The mark comes after the last three seconds begin, not at their very start.
    bar.SetScale(8);
    bar.SetValue(0.625f);
    EXPECT_FALSE(bar.IsMarkShown()) << "three seconds left exactly";
    bar.SetValue(0.63f);
    EXPECT_TRUE(bar.IsMarkShown());
}

// The bar stays over its device as the device moves, and the mark takes the bar's place there;
// without a world camera (a kitchen not yet shown) the mark still comes, only unplaced.
TEST_F(HudOverlay, ADeviceBarFollowsItsTimerAndGivesWayToACheckMark) {
    Timers::TimersBucket timers;
    timers.SetTimerLogic(Timers::TimerType::ProductProgressNormal, std::make_unique<Timers::AbstractTimerLogic>());
    panel->SetTimers(&timers);
    Transform& device = Thing("Device", {2, 1, 10});
    const std::size_t freeMarks = pool->FreeCount("CheckMark");
    panel->AddDeviceProgress(5, device, ProgressType::Timer, Timers::TimerType::ProductProgressNormal, true, {});
    {
        Testing::ExpectLogError guard("progress type isn't supported");
        panel->AddDeviceProgress(6, device, ProgressType::Numeric, Timers::TimerType::ProductProgressNormal, true, {});
        EXPECT_EQ(guard.Count(), 1);
    }
    EXPECT_EQ(panel->DeviceProgressCount(), 1u);
    timers.SetTime(1000);
    timers.Add(5, Timers::TimerType::ProductProgressNormal, 1000, 3000, 0);
    timers.SetTime(2000);
    Frames(1);
    EXPECT_EQ(pool->FreeCount("CheckMark"), freeMarks);
    const auto bars = panel->Object().GetComponentsInChildren<TimerProgress>();
    ASSERT_EQ(bars.size(), 1u);
    const Vec3 firstAt = bars[0]->GetTransform().Position();
    EXPECT_NE(firstAt, Vec3(0, 0, 0)) << "placed over the device";
    device.SetPosition(device.Position() + Vec3(1, 0, 0));
    Frames(1);
    const Vec3 barAt = bars[0]->GetTransform().Position();
    EXPECT_GT(barAt.x, firstAt.x + 1) << "a device that moves takes its bar along";
    timers.Stop(5, Timers::TimerType::ProductProgressNormal);
    Frames(1);
    EXPECT_EQ(pool->FreeCount("CheckMark"), freeMarks - 1);
    const auto marks = panel->Object().GetComponentsInChildren<CheckMark>();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]->GetTransform().Position(), barAt);

    scene.FindComponent<Camera>()->main = false;
    panel->AddDeviceProgress(7, Thing("Unseen"), ProgressType::Timer, Timers::TimerType::ProductProgressNormal, true,
                             {});
    timers.Add(7, Timers::TimerType::ProductProgressNormal, 2000, 3000, 0);
    Frames(1);
    timers.Stop(7, Timers::TimerType::ProductProgressNormal);
    Frames(1);
    EXPECT_EQ(pool->FreeCount("CheckMark"), freeMarks - 2);
    scene.FindComponent<Camera>()->main = true;
    Frames(300, Millis(20));
    EXPECT_EQ(pool->FreeCount("CheckMark"), freeMarks) << "both played out and went back";
    panel->SetTimers(nullptr);
}

// A device's bar shows only while its owner says the bar may be seen, running timer or not.
TEST_F(HudOverlay, ADeviceBarHidesWhileItsOwnerSaysSo) {
    Timers::TimersBucket timers;
    timers.SetTimerLogic(Timers::TimerType::ProductProgressNormal, std::make_unique<Timers::AbstractTimerLogic>());
    panel->SetTimers(&timers);
    bool seen = false;
    panel->AddDeviceProgress(5, Thing("Device", {2, 1, 10}), ProgressType::Timer,
                             Timers::TimerType::ProductProgressNormal, false, [&] { return seen; });
    timers.SetTime(1000);
    timers.Add(5, Timers::TimerType::ProductProgressNormal, 1000, 3000, 0);
    timers.SetTime(2000);
    const auto bars = panel->Object().GetComponentsInChildren<TimerProgress>(true);
    ASSERT_EQ(bars.size(), 1u);
    for (const bool may : {false, true, false}) {
        seen = may;
        Frames(1);
        EXPECT_EQ(bars[0]->IsVisible(), may);
    }
    panel->SetTimers(nullptr);
}

// A device's view may go before its bar does (the level's views are torn down first): the bar
// stays where it was and nothing breaks.
TEST_F(HudOverlay, ADeviceBarOutlivesItsDevicesView) {
    Timers::TimersBucket timers;
    timers.SetTimerLogic(Timers::TimerType::ProductProgressNormal, std::make_unique<Timers::AbstractTimerLogic>());
    panel->SetTimers(&timers);
    Transform& device = Thing("Device");
    panel->AddDeviceProgress(5, device, ProgressType::Timer, Timers::TimerType::ProductProgressNormal, false, {});
    timers.SetTime(1000);
    timers.Add(5, Timers::TimerType::ProductProgressNormal, 1000, 3000, 0);
    timers.SetTime(1500);
    Frames(1);
    const auto bars = panel->Object().GetComponentsInChildren<TimerProgress>();
    ASSERT_EQ(bars.size(), 1u);
    const Vec3 placed = bars[0]->GetTransform().Position();
    device.Object().Destroy();
    Frames(2);
    timers.SetTime(2500);
    Frames(2);
    EXPECT_EQ(bars[0]->GetTransform().Position(), placed);
    EXPECT_EQ(panel->DeviceProgressCount(), 1u);
    panel->SetTimers(nullptr);
}

// A served product's tick and price follow their product; when a product takes another's place
// (an assembled dish), the tick moves over to it, and the tick that it had goes back.
TEST_F(HudOverlay, ATickAndAPriceFollowTheirProductAndATickMovesToTheProductThatReplacesIt) {
    Transform& first = Thing("First");
    Transform& second = Thing("Second", {1, 0, 10});
    const auto shownMarks = [&] { return panel->Object().GetComponentsInChildren<CheckMark>(); };
    const auto shownPrices = [&] { return panel->Object().GetComponentsInChildren<ArenaInfoElement>(); };
    ASSERT_TRUE(shownMarks().empty());
    ASSERT_TRUE(shownPrices().empty());
    panel->AddCheckMark(first);
    panel->AddCheckMark(first);
    Frames(1);
    ASSERT_EQ(shownMarks().size(), 1u) << "one tick a product";
    const CheckMark& mark = *shownMarks()[0];
    const Vec3 overFirst = mark.GetTransform().Position();
    panel->AddCheckMark(second);
    EXPECT_EQ(shownMarks().size(), 2u);
    panel->UpdateCheckMark(first, second);
    ASSERT_EQ(shownMarks().size(), 1u) << "the second product's own tick went back";
    EXPECT_EQ(shownMarks()[0], &mark);
    Frames(1);
    const Vec3 overSecond = mark.GetTransform().Position();
    EXPECT_GT(overSecond.x, overFirst.x + 1);
    first.SetPosition({-1, 0, 10});
    Frames(1);
    EXPECT_EQ(mark.GetTransform().Position(), overSecond) << "the first product no longer leads it";
    panel->RemoveCheckMark(first);
    EXPECT_EQ(shownMarks().size(), 1u);
    panel->RemoveCheckMark(second);
    EXPECT_TRUE(shownMarks().empty());
    // A tick that has played out goes back by itself, and the product's next serving ticks again.
    const std::size_t freeMarks = pool->FreeCount("CheckMark");
    panel->AddCheckMark(first);
    EXPECT_EQ(pool->FreeCount("CheckMark"), freeMarks - 1);
    Frames(300, Millis(20));
    EXPECT_EQ(pool->FreeCount("CheckMark"), freeMarks) << "played out";
    panel->AddCheckMark(first);
    EXPECT_EQ(pool->FreeCount("CheckMark"), freeMarks - 1) << "ticked again";
    panel->RemoveCheckMark(first);

    panel->AddProductPrice(first, 12);
    panel->AddProductPrice(first, 99);
    ASSERT_EQ(shownPrices().size(), 1u) << "one price a product";
    const ArenaInfoElement& price = *shownPrices()[0];
    EXPECT_EQ(price.Shown(), "12");
    panel->UpdateProductPrice(second, 7);
    EXPECT_EQ(price.Shown(), "12") << "another product's price";
    panel->UpdateProductPrice(first, 15);
    EXPECT_EQ(price.Shown(), "15");
    Frames(1);
    const Vec3 before = price.GetTransform().Position();
    first.SetPosition({-2, 0, 10});
    Frames(1);
    EXPECT_LT(price.GetTransform().Position().x, before.x - 1) << "it follows its product";
    panel->RemoveProductPrice(second);
    EXPECT_EQ(shownPrices().size(), 1u);
    panel->RemoveProductPrice(first);
    EXPECT_TRUE(shownPrices().empty());
}

// A customer's number hangs up and to the left of it, a device's grade up and to the right, and
// both follow their views.
TEST_F(HudOverlay, ACustomersNumberHangsUpLeftAndADevicesGradeUpRightOfTheirViews) {
    Transform& guest = Thing("Guest");
    Transform& device = Thing("Device");
    const auto labels = [&] { return panel->Object().GetComponentsInChildren<ArenaInfoElement>(); };
    panel->AddCustomerId(7, guest, 2, 31);
    panel->AddCustomerId(7, guest, 3, 32);
    ASSERT_EQ(labels().size(), 1u) << "one number a customer";
    const ArenaInfoElement& number = *labels()[0];
    EXPECT_EQ(number.Shown(), "number: 2\nId: 31");
    panel->AddDeviceGrade(device, 3);
    ASSERT_EQ(labels().size(), 2u);
    const ArenaInfoElement& grade = *(labels()[0] == &number ? labels()[1] : labels()[0]);
    Frames(1);
    const Vec3 left = number.GetTransform().Position(), right = grade.GetTransform().Position();
    EXPECT_LT(left.x, right.x - 1);
    EXPECT_NEAR(left.y, right.y, 0.01f) << "the same height over views at the same place";
    EXPECT_NEAR(left.x + right.x, 2 * panel->GetTransform().Position().x, 0.01f) << "the same distance aside";
    guest.SetPosition({-2, 0, 10});
    Frames(1);
    EXPECT_LT(number.GetTransform().Position().x, left.x - 1);
    EXPECT_NEAR(number.GetTransform().Position().y, left.y, 0.01f);
    panel->RemoveCustomerId(7);
    EXPECT_EQ(labels().size(), 1u);
}

TEST_F(HudOverlay, NamePlatesShowTheCleanNameAndGoBackOneAFrameOnceRead) {
    Transform& chef = Thing("Chef");
    Transform& rival = Thing("Rival", {1, 0, 10});
    panel->AddCharacterName(chef, "Chef|1234", true, true);
    panel->AddCharacterName(rival, "<i>Bot</i>", false, true);
    PlayerName* mine = panel->GetCharacterName(chef);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->Name(), "Chef");
    EXPECT_TRUE(mine->ArrowShown());
    EXPECT_EQ(panel->GetCharacterName(rival)->Name(), "<i>Bot</i>");
    EXPECT_FALSE(panel->GetCharacterName(rival)->ArrowShown());
    // The player's name in white, the partner's in the HUD's gold.
    const auto colour = [](PlayerName& plate) {
        const Color c = plate.Object().FindDeep("Name")->GetComponent<Text>()->GetColor();
        return Vec3{c.r, c.g, c.b};
    };
    EXPECT_EQ(colour(*mine), Vec3(1, 1, 1));
    EXPECT_NEAR(colour(*panel->GetCharacterName(rival)).z, 0x8A / 255.f, 0.01f);
    // Grows 0.2 s, stays 0.5 s, fades 0.3 s; then both hide in one frame and go in two. The
    // player's arrow hops meanwhile.
    const RectTransform& arrow = *mine->Object().FindDeep("Arrow")->GetRectTransform();
    const UI::Image& arrowImage = *mine->Object().FindDeep("Arrow")->GetComponent<UI::Image>();
    const float rest = arrow.AnchoredPosition().y;
    float hop = 0;
    float arrowFadedTo = 1;
    int frames = 0;
    while (panel->NameCount() == 2 && frames < 200) {
        Frames(1);
        ++frames;
        if (panel->NameCount() != 2) break;
        hop = std::max(hop, std::abs(arrow.AnchoredPosition().y - rest));
        arrowFadedTo = std::min(arrowFadedTo, arrowImage.GetColor().a);
    }
    EXPECT_GT(frames * 16, 950);
    EXPECT_GT(hop, 4.0f) << "the arrow hops as the name appears";
    EXPECT_LT(arrowFadedTo, 0.5f) << "the arrow fades with the name";
    EXPECT_EQ(panel->NameCount(), 1u);
    Frames(1);
    EXPECT_EQ(panel->NameCount(), 0u);
    // A plate taken again from the pool shows its arrow whole, not faded as it went.
    panel->AddCharacterName(chef, "Chef|1234", true, true);
    PlayerName* again = panel->GetCharacterName(chef);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Object().FindDeep("Arrow")->GetComponent<UI::Image>()->GetColor(), Color::FromHex(0xFFD23FFF))
        << "the arrow's own gold";
    EXPECT_FLOAT_EQ(again->Object().FindDeep("Name")->GetComponent<Text>()->GetColor().a, 1);
}

TEST_F(HudOverlay, ADeviceLockedOnceGetsNoSecondLockUntilTheHistoryIsCleared) {
    Transform& cell = Thing("Cell");
    const std::size_t freeLocks = pool->FreeCount("LockElement");
    panel->LockDeviceVisual(9, 3, cell);
    panel->LockDeviceVisual(9, 3, cell);
    EXPECT_EQ(panel->LockCount(), 1u);
    panel->UnlockDeviceVisualByUid(9, true);
    EXPECT_EQ(panel->LockCount(), 0u);
    Frames(30);
    EXPECT_EQ(pool->FreeCount("LockElement"), freeLocks);
    panel->LockDeviceVisual(9, 3, cell);
    EXPECT_EQ(panel->LockCount(), 0u);
    panel->ClearLockedDevicesHistory();
    panel->LockDeviceVisual(9, 3, cell);
    EXPECT_EQ(panel->LockCount(), 1u);
    // Returned mid scale-out: the end action never comes back to release it twice.
    panel->UnlockDeviceVisual(3, true);
    panel->Release();
    Frames(30);
    EXPECT_EQ(pool->FreeCount("LockElement"), freeLocks);
}

// The panel released with the level gives every element back at once and keeps none: a name plate
// that the next level takes from the pool is that level's alone.
TEST_F(HudOverlay, AReleasedPanelKeepsNothingOfTheLastLevel) {
    const std::size_t free = pool->FreeCount("PlayerName");
    Transform& chef = Thing("Chef");
    panel->AddCharacterName(chef, "Chef", true, false);
    const ProgressType timer[] = {ProgressType::Timer};
    panel->AddProductProgress(Thing("Product"), 42, timer);
    panel->AddDeviceProgress(5, Thing("Device"), ProgressType::Timer, Timers::TimerType::ProductProgressNormal, true,
                             {});
    panel->LockDeviceVisual(9, 3, Thing("Locked"));
    ASSERT_EQ(panel->NameCount() + panel->ProductCount() + panel->DeviceProgressCount() + panel->LockCount(), 4u);
    panel->Release();
    EXPECT_EQ(panel->NameCount(), 0u);
    EXPECT_EQ(panel->ProductCount(), 0u);
    EXPECT_EQ(panel->DeviceProgressCount(), 0u);
    EXPECT_EQ(panel->LockCount(), 0u);
    EXPECT_EQ(pool->FreeCount("PlayerName"), free);
    Transform& next = Thing("NextChef", {2, 0, 10});
    panel->AddCharacterName(next, "Next", true, false);
    Frames(2);
    EXPECT_EQ(panel->NameCount(), 1u);
    EXPECT_EQ(pool->FreeCount("PlayerName"), free - 1) << "the new plate stays taken";
    // The plate follows its cook as the cook walks.
    const Transform& plate = panel->GetCharacterName(next)->GetTransform();
    const Vec3 placed = plate.Position();
    next.SetPosition(next.Position() + Vec3(1, 0, 0));
    Frames(1);
    EXPECT_GT(plate.Position().x, placed.x + 1);
    panel->Release();
}

// A name plate destroyed under the panel is not handed back to the pool as if it lived.
TEST_F(HudOverlay, APlateDestroyedUnderThePanelIsNotGivenToThePool) {
    const std::size_t free = pool->FreeCount("PlayerName");
    panel->AddCharacterName(Thing("Chef"), "Chef", true, false);
    ASSERT_EQ(pool->FreeCount("PlayerName"), free - 1);
    SceneObject& names = *panel->Object().Find("Names");
    SceneObject* plate = nullptr;
    for (std::size_t i = 0; i < names.ChildCount() && !plate; ++i)
        if (names.GetChild(i).ActiveSelf()) plate = &names.GetChild(i);
    ASSERT_NE(plate, nullptr);
    plate->Destroy();
    panel->Release();
    EXPECT_EQ(pool->FreeCount("PlayerName"), free - 1);
    Frames(1);
}

// Unlocking a kind of device takes the locks of every device of that kind, and of no other kind.
TEST_F(HudOverlay, UnlockingAKindOfDeviceTakesTheLocksOfThatKindOnly) {
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "with the end animation" : "at once");
        panel->ClearLockedDevicesHistory();
        panel->LockDeviceVisual(9, 3, Thing("First"));
        panel->LockDeviceVisual(10, 3, Thing("Second"));
        panel->LockDeviceVisual(11, 4, Thing("Other"));
        ASSERT_EQ(panel->LockCount(), 3u);
        const std::size_t freeLocks = pool->FreeCount("LockElement");
        panel->UnlockDeviceVisual(3, animated);
        EXPECT_EQ(panel->LockCount(), 1u);
        Frames(30);
        EXPECT_EQ(pool->FreeCount("LockElement"), freeLocks + 2) << "both given back";
        panel->UnlockDeviceVisual(4, animated);
        EXPECT_EQ(panel->LockCount(), 0u);
        Frames(30);
        EXPECT_EQ(pool->FreeCount("LockElement"), freeLocks + 3);
    }
}

// A lock unlocked while it still grows shrinks from the size it had reached, and never grows again,
// also when the unlock comes in the middle of a frame, before the frame's routines run.
TEST_F(HudOverlay, ALockUnlockedWhileItGrowsShrinksFromWhereItStood) {
    Transform& cell = Thing("Cell");
    const std::size_t freeLocks = pool->FreeCount("LockElement");
    panel->LockDeviceVisual(9, 3, cell);
    Frames(3);
    const SceneObject& container = *panel->Object().Find("Locks");
    const UiLockElement* lock = nullptr;
    for (std::size_t i = 0; i < container.ChildCount() && !lock; ++i)
        if (container.GetChild(i).ActiveSelf()) lock = container.GetChild(i).GetComponent<UiLockElement>();
    ASSERT_NE(lock, nullptr);
    float scale = lock->GetTransform().LocalScale().x;
    ASSERT_GT(scale, 0.0f);
    ASSERT_LT(scale, 1.0f) << "still growing";
    loop.Post(Callback<>([this] { panel->UnlockDeviceVisualByUid(9, true); }));
    int frame = 0;
    for (; frame < 30; ++frame) {
        Frames(1);
        if (pool->FreeCount("LockElement") == freeLocks) break;  // shrunk to nothing and put back
        const Vec3 shown = lock->GetTransform().LocalScale();
        EXPECT_EQ(shown, Vec3(shown.x, shown.x, 1)) << "flat, evenly scaled, at frame " << frame;
        const float now = shown.x;
        EXPECT_LE(now, scale) << "frame " << frame;
        scale = now;
    }
    EXPECT_LT(frame, 30) << "never put back";
}

// Seen by the kitchen camera, a column of locked devices (a lesson locks five in a row) shows each
// lock on its own device's top, clear of the device behind it and of its neighbours' locks.
TEST_F(HudOverlay, EachLockOfARowOfLockedDevicesLiesOnItsOwnDevice) {
    // The two boards' cameras in play, and the top of a device: what a lock may cover.
    const Vec3 boardCameras[] = {{2.5f, 26.92f, -13.18f}, {3, 29.94f, -14.84f}};
    Camera& camera = *scene.FindComponent<Camera>();
    camera.GetTransform().SetRotation(Quat(glm::radians(Vec3(57, 0, 0))));
    camera.fieldOfView = 35;
    constexpr float DeviceTop = 0.75f;
    std::vector<Transform*> cells;
    for (int z = 1; z <= 5; ++z) cells.push_back(&Thing("Cell", {0, 0, float(z)}));
    for (std::size_t i = 0; i < cells.size(); ++i) panel->LockDeviceVisual(int(i) + 1, 3, *cells[i]);
    for (const Vec3& eye : boardCameras)
        for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 2340}, std::pair{768, 1024}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " from z " + std::to_string(eye.z));
            camera.GetTransform().SetPosition(eye);
            graphics.SetScreenSize(w, h);
            Frames(30);
            std::vector<const UiLockElement*> locks;
            const SceneObject& container = *panel->Object().Find("Locks");
            for (std::size_t i = 0; i < container.ChildCount(); ++i)
                if (container.GetChild(i).ActiveSelf())
                    locks.push_back(container.GetChild(i).GetComponent<UiLockElement>());
            ASSERT_EQ(locks.size(), cells.size());
            for (const UiLockElement* lock : locks) {
                const Transform& cell = *lock->ParentCell;
                Vec2 front, back;
                ASSERT_TRUE(panel->GetUIPosition(cell.Position() + Vec3(0, DeviceTop, -0.5f), front));
                ASSERT_TRUE(panel->GetUIPosition(cell.Position() + Vec3(0, DeviceTop, 0.5f), back));
                const RectTransform& rect = lock->Rect();
                EXPECT_EQ(rect.LocalScale(), Vec3(1)) << "grown to its full size";
                const float half = rect.SizeDelta().y * rect.LocalScale().y / 2;
                EXPECT_GT(rect.AnchoredPosition().y - half, front.y)
                    << "lock " << lock->DeviceUid << " hangs below its device";
                EXPECT_LT(rect.AnchoredPosition().y + half, back.y)
                    << "lock " << lock->DeviceUid << " covers the device behind";
            }
        }
    graphics.SetScreenSize(540, 960);
    panel->Release();
}

using WaitingFlow = Testing::FixedStatesFlow;

// A customer waiting 10 s for two dishes: green for the first 4 s, red in the last 3 s.
struct HudBubbles : HudOverlay {
    Timers::TimersBucket timers;
    NetEntityManager entities;
    Customer customer{entities, nullptr};
    WaitingFlow* flow = nullptr;
    Transform* seat = nullptr;

    void SetUp() override {
        HudOverlay::SetUp();
        auto config = std::make_shared<Customers::CustomerConfig>();
        config->set_customer_tips_bar_milliseconds_green(4000);
        config->set_customer_tips_bar_milliseconds_red(3000);
        google::protobuf::RepeatedField<int> order;
        order.Add(SvConfigCommon::Burger);
        order.Add(SvConfigCommon::ColaRecipe);
        auto f = std::make_unique<WaitingFlow>();
        flow = f.get();
        timers.SetTimerLogic(Timers::TimerType::CustomerOrderWaiting, std::make_unique<Timers::AbstractTimerLogic>());
        customer.SetUid(5);
        customer.Init(config, 1, 1, order, timers, std::move(f));
        seat = &Thing("Seat");
    }
    void Wait() {
        flow->state = customer.State = SvMessages::CustomerStateOrderWaiting;
        timers.SetTime(0);
        timers.Add(customer.Uid(), Timers::TimerType::CustomerOrderWaiting, 0, 10'000, 0);
        customer.Update(0);
    }
    void At(std::int64_t ms) {
        timers.SetTime(ms);
        customer.Update(ms);
        Frames(1);
    }
    CustomerStatus& Bubble() { return *panel->GetCustomerOrder(customer.Uid()); }
};

TEST_F(HudBubbles, ABubbleThinksThenShowsEachDishAndAShrinkingBarThatTurnsYellowThenPulsesRed) {
    const std::size_t freeIcons = pool->FreeCount("CustomerOrder");
    ASSERT_NE(panel->AddCustomerOrder(customer, seat), nullptr);
    // A second request changes nothing.
    EXPECT_EQ(panel->AddCustomerOrder(customer, seat), &Bubble());
    EXPECT_EQ(panel->OrderCount(), 1u);
    EXPECT_EQ(Bubble().ShownState(), CustomerStatus::StateType::Thinking);
    EXPECT_TRUE(Bubble().Object().Find("Body/Thinking")->ActiveSelf());
    EXPECT_FALSE(Bubble().Object().Find("Body/Waiting")->ActiveSelf());
    ASSERT_EQ(Bubble().Orders().size(), 2u);
    EXPECT_EQ(Bubble().Orders()[0]->Recipe(), SvConfigCommon::Burger);
    EXPECT_EQ(Bubble().Orders()[1]->Recipe(), SvConfigCommon::ColaRecipe);
    EXPECT_EQ(pool->FreeCount("CustomerOrder"), freeIcons - 2);

    Wait();
    panel->SetCustomerOrderState(customer, seat, CustomerStatus::StateType::Waiting);
    EXPECT_TRUE(Bubble().Object().Find("Body/Waiting")->ActiveSelf());
    At(0);
    const float full = Bubble().BarHeight();
    EXPECT_GT(full, 0);
    struct Moment {
        std::int64_t ms;
        float height;
        WaitStatus zone;
    };
    for (const Moment m : {Moment{2'000, 0.8f, WaitStatus::Green}, Moment{5'000, 0.5f, WaitStatus::Yellow},
                           Moment{8'000, 0.2f, WaitStatus::Red}, Moment{10'000, 0.05f, WaitStatus::Red}}) {
        At(m.ms);
        EXPECT_NEAR(Bubble().BarHeight(), m.height * full, 0.5f) << m.ms;
        EXPECT_EQ(Bubble().BarColor(), Bubble().GetColorByWaitStatus(m.zone)) << m.ms;
        EXPECT_EQ(Bubble().IsPulsing(), m.zone == WaitStatus::Red) << m.ms;
    }
    EXPECT_NE(Bubble().GetColorByWaitStatus(WaitStatus::Green), Bubble().GetColorByWaitStatus(WaitStatus::Red));
}

TEST_F(HudBubbles, AServedDishIsTickedAndARolledBackTimerStopsThePulse) {
    Wait();
    panel->SetCustomerOrderState(customer, seat, CustomerStatus::StateType::Waiting);
    At(8'000);
    ASSERT_TRUE(Bubble().IsPulsing());
    customer.GiveRecipe(SvConfigCommon::ColaRecipe, 10);
    panel->UpdateRecipe(customer);
    EXPECT_FALSE(Bubble().Orders()[0]->IsDone());
    EXPECT_TRUE(Bubble().Orders()[1]->IsDone());
    // The dish still wanted stands out; the one served fades behind its tick.
    const auto alpha = [&](std::size_t i) {
        return Bubble().Orders()[i]->Object().Find("Picture")->GetComponent<UI::Image>()->GetColor().a;
    };
    EXPECT_FLOAT_EQ(alpha(0), 1);
    EXPECT_FLOAT_EQ(alpha(1), 0.45f);
    // Served: the patience goes back to the yellow zone.
    timers.Stop(customer.Uid(), Timers::TimerType::CustomerOrderWaiting);
    timers.Add(customer.Uid(), Timers::TimerType::CustomerOrderWaiting, 3'000, 13'000, 0);
    At(8'000);
    EXPECT_FALSE(Bubble().IsPulsing());
    EXPECT_EQ(Bubble().BarColor(), Bubble().GetColorByWaitStatus(WaitStatus::Yellow));
}

TEST_F(HudBubbles, ALoyalCustomersBubbleWearsTheDoubleMoneyMark) {
    panel->AddCustomerOrder(customer, seat);
    EXPECT_FALSE(Bubble().IsDoubleMoneyShown());
    customer.SetLoyal(true);
    Frames(1);
    EXPECT_TRUE(Bubble().IsDoubleMoneyShown());
}

TEST_F(HudBubbles, ATapOnABubbleWithoutASeatRaisesNothingAndAReturnedBubbleForgetsItsCustomer) {
    int taps = 0;
    panel->OnCustomerInput = [&](std::int32_t, Coord) { ++taps; };
    panel->AddCustomerOrder(customer, seat);
    CustomerStatus* bubble = &Bubble();
    bubble->OnClick();
    EXPECT_EQ(taps, 0);
    const std::size_t freeBubbles = pool->FreeCount("CustomerStatus");
    const std::size_t freeIcons = pool->FreeCount("CustomerOrder");
    panel->RemoveCustomerOrder(customer.Uid());
    EXPECT_EQ(panel->OrderCount(), 0u);
    EXPECT_EQ(pool->FreeCount("CustomerStatus"), freeBubbles + 1);
    EXPECT_EQ(pool->FreeCount("CustomerOrder"), freeIcons + 2);
    EXPECT_EQ(bubble->Owner(), nullptr);
    EXPECT_TRUE(bubble->Orders().empty());
    EXPECT_FALSE(bubble->IsPulsing());
}

// A tap on a seated customer's bubble is a use of its seat.
TEST_F(HudBubbles, ATapOnASeatedCustomersBubbleUsesTheSeat) {
    Testing::DeviceKitchen kitchen;
    auto& chair = kitchen.Place<CustomerSeatDevice>(SvConfigCommon::CustomerSeat, {3, 8});
    std::vector<std::pair<std::int32_t, Coord>> taps;
    panel->OnCustomerInput = [&](std::int32_t seatUid, Coord cell) { taps.emplace_back(seatUid, cell); };
    customer.SetSeat(&chair);
    panel->AddCustomerOrder(customer, seat);
    Bubble().OnClick();
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].first, chair.Uid());
    EXPECT_EQ(taps[0].second, (Coord{3, 8}));
    customer.SetSeat(nullptr);
}

// A bubble hangs right under its customer; while the seat beside shows one too, the bubble of the
// odd column hangs one row lower, so that neighbours never overlap.
TEST_F(HudBubbles, ABubbleHangsOneRowLowerOnlyWhileItsNeighbourShowsOne) {
    Testing::DeviceKitchen kitchen;
    std::map<int, std::unique_ptr<Customer>> guests;  // by seat column
    google::protobuf::RepeatedField<int> order;
    order.Add(SvConfigCommon::Burger);
    auto height = [&](int x) {
        return panel->GetCustomerOrder(guests.at(x)->Uid())->Object().GetRectTransform()->AnchoredPosition().y;
    };
    auto seat = [&](int x) {
        auto& chair = kitchen.Place<CustomerSeatDevice>(SvConfigCommon::CustomerSeat, {x, 8});
        auto& guest = *guests.emplace(x, std::make_unique<Customer>(entities, nullptr)).first->second;
        guest.SetUid(20 + x);
        guest.Init(std::make_shared<Customers::CustomerConfig>(), 1, 1, order, timers, std::make_unique<WaitingFlow>());
        guest.SetSeat(&chair);
        // Below the eye line: a bubble nearer the camera stands lower on the screen.
        ASSERT_NE(panel->AddCustomerOrder(guest, &Thing("Seat", {float(x) * 0.5f, -2, 10})), nullptr);
    };
    seat(1);
    const float upper = height(1);
    auto expectRows = [&](std::map<int, bool> lowered, const char* when) {
        for (const auto& [x, lower] : lowered)
            if (lower)
                EXPECT_LT(height(x), upper - 1) << "seat " << x << " " << when;
            else
                EXPECT_NEAR(height(x), upper, 0.5f) << "seat " << x << " " << when;
    };
    seat(2);
    seat(5);
    expectRows({{1, true}, {2, false}, {5, false}}, "with a neighbour and without one");
    seat(3);
    seat(4);
    expectRows({{1, true}, {2, false}, {3, true}, {4, false}, {5, true}}, "in a full row");
    panel->RemoveCustomerOrder(guests.at(2)->Uid());
    expectRows({{1, false}, {3, true}, {4, false}, {5, true}}, "once the neighbour left");
    // A bubble destroyed under the panel is passed over when the row is arranged again.
    panel->GetCustomerOrder(guests.at(3)->Uid())->Object().Destroy();
    Frames(1);
    panel->RemoveCustomerOrder(guests.at(4)->Uid());
    EXPECT_EQ(panel->GetCustomerOrder(guests.at(3)->Uid()), nullptr);
    expectRows({{1, false}, {5, false}}, "once both neighbours left");
    for (auto& [x, guest] : guests) {
        panel->RemoveCustomerOrder(guest->Uid());
        guest->SetSeat(nullptr);
    }
}

// A seat stays put, but a view narrowed to the screen's shape, or a screen of another shape,
// projects it elsewhere: its bubble follows.
TEST_F(HudBubbles, ABubbleFollowsAViewThatNarrowsAndAScreenThatChangesShape) {
    Transform& eye = scene.FindComponent<Camera>()->GetTransform();
    const Vec3 standing = eye.Position();
    eye.SetPosition(standing + Vec3{0, 0, -1});  // a camera off the origin, a little tilted
    eye.SetRotation(AngleAxis(5, Axis::Right) * eye.Rotation());
    CustomerStatus* bubble = panel->AddCustomerOrder(customer, &Thing("Seat", {1, -2, 10}));
    ASSERT_NE(bubble, nullptr);
    Frames(1);
    RectTransform& rect = *bubble->Object().GetRectTransform();
    const Vec2 first = rect.AnchoredPosition();
    // While nothing moves the panel leaves the bubble be: its own clips may move it.
    const Vec2 lifted = first + Vec2{0, 30};
    rect.SetAnchoredPosition(lifted);
    Frames(2);
    EXPECT_EQ(rect.AnchoredPosition(), lifted);
    scene.FindComponent<Camera>()->fieldOfView *= 0.8f;
    Frames(1);
    const Vec2 narrowed = rect.AnchoredPosition();
    EXPECT_GT(glm::length(narrowed - first), 1) << "the narrower view";
    EXPECT_GT(glm::length(narrowed - lifted), 1);
    // The camera's own move is followed too.
    rect.SetAnchoredPosition(lifted);
    Frames(1);
    eye.SetPosition(standing);
    Frames(1);
    const Vec2 followed = rect.AnchoredPosition();
    EXPECT_GT(glm::length(followed - lifted), 1) << "the moved camera";
    graphics.SetScreenSize(768, 1024);
    Frames(1);
    EXPECT_GT(glm::length(rect.AnchoredPosition() - followed), 1) << "the wider screen";
    graphics.SetScreenSize(540, 960);
}

TEST_F(HudOverlay, AnOrderForACustomerWithoutASeatIsLoggedAndNotShown) {
    NetEntityManager entities;
    Customer customer{entities, nullptr};
    customer.SetUid(7);
    Testing::ExpectLogError guard("no seat view for the order of customer 7");
    EXPECT_EQ(panel->AddCustomerOrder(customer, nullptr), nullptr);
    EXPECT_EQ(panel->OrderCount(), 0u);
}

TEST_F(HudOverlay, ARecipeOfTypeNoneGetsNoIcon) {
    NetEntityManager entities;
    Timers::TimersBucket timers;
    Customer customer{entities, nullptr};
    google::protobuf::RepeatedField<int> order;
    order.Add(SvConfigCommon::RecipeNone);
    order.Add(SvConfigCommon::Burger);
    customer.Init(std::make_shared<Customers::CustomerConfig>(), 1, 1, order, timers, std::make_unique<WaitingFlow>());
    Testing::ExpectLogError guard("You are trying to set NONE recipe. This is not allowed");
    CustomerStatus* bubble = panel->AddCustomerOrder(customer, &Thing("Seat"));
    ASSERT_NE(bubble, nullptr);
    ASSERT_EQ(bubble->Orders().size(), 1u);
    customer.GiveRecipe(SvConfigCommon::Burger, 5);
    bubble->UpdateGotRecipe();
    EXPECT_TRUE(bubble->Orders()[0]->IsDone());
}

TEST_F(HudOverlay, OneFinishMessageALevelAndNoneBeforeItIsAllowed) {
    panel->ShowFinishMessage(std::string("Time's up!"));
    EXPECT_FALSE(panel->FinishMessageShown());
    panel->IsFinishMessageEnabled = true;
    panel->ShowFinishMessage(std::string("Time's up!"));
    EXPECT_TRUE(panel->FinishMessageShown());
    panel->Release();
    EXPECT_FALSE(panel->FinishMessageShown());
    // The next level's message says its goal's verdict, and no later verdict replaces it.
    MessageManager& toasts = *MessageManager::Instance();
    toasts.HideMessage();
    const auto shown = [&] {
        const auto* flying = dynamic_cast<const Component*>(toasts.Current());
        const Text* text = flying ? flying->Object().GetComponentInChildren<Text>() : nullptr;
        return text ? text->GetText() : std::string("none");
    };
    using S = LevelResultState;
    panel->ShowFinishMessage(FinishMessageData{3, false, S::Win, S::Lose});
    EXPECT_EQ(shown(), "Goal reached!");
    panel->ShowFinishMessage(FinishMessageData{3, false, S::Lose, S::Win});
    EXPECT_EQ(shown(), "Goal reached!");
    panel->Release();
}

TEST_F(HudOverlay, ANoticeAboutACookShowsOnceAKeyAndAgainInTheNextLevel) {
    MessageManager& toasts = *MessageManager::Instance();
    auto shows = [&](std::uint32_t cook, const char* key) {
        toasts.HideMessage();
        panel->ShowCharacterTransformNotification(cook, key);
        return toasts.Current() != nullptr;
    };
    EXPECT_TRUE(shows(1, "reconnect_replace_with_ai"));
    EXPECT_FALSE(shows(1, "reconnect_replace_with_ai"));
    EXPECT_TRUE(shows(7, "reconnect_replace_with_ai")) << "a cook the level does not know is told like any";
    EXPECT_TRUE(shows(1, "reconnect_replace_with_player"));
    EXPECT_TRUE(shows(1, "reconnect_replace_with_ai"));
    // The memory ends with the level: a later match's first notice about the cook shows.
    panel->Release();
    EXPECT_TRUE(shows(1, "reconnect_replace_with_ai"));
}

TEST_F(HudOverlay, TheTutorialHandTapsOverADeviceAndItsClipFindsItsHooks) {
    panel->ShowHandTap(0, {0, 0, 10});
    HandTapEffect* hand = panel->HandTap();
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->IsShown());
    EXPECT_NE(hand->Object().GetComponent<SingleHandTapAnimation>(), nullptr);
    EXPECT_EQ(resources.Load<AnimationClip>("ui/Animations/Hud/HudHandTap")->Events().size(), 2u);
    Frames(120);  // two taps and more
    EXPECT_FALSE(Testing::LogContains("declares the event's operation"));
    panel->HideHandTap();
}

// A pool of flying coins made in code.
// The game's flying coins, made anew for each flight; the materials they landed with are kept.
struct TestCoins final : IFlyingCoinPool {
    Scene& scene;
    int taken = 0, returned = 0;
    std::vector<const Material*> landedLooks;
    std::vector<Ref<FlyingCoin>> made;
    explicit TestCoins(Scene& scene) : scene(scene) {}
    FlyingCoin* GetCoin() override {
        ++taken;
        auto* coin = scene.Instantiate("Restaurant/Arena/FlyingCoin")->GetComponent<FlyingCoin>();
        made.emplace_back(*coin);
        return coin;
    }
    void ReleaseCoin(FlyingCoin& coin) override {
        ++returned;
        landedLooks.push_back(coin.Object().GetComponent<MeshRenderer>()->SharedMaterial());
        coin.Object().Destroy();
    }
};

// The counter that a coin wallet counts with.
const CounterAnimator& CounterOf(const SimpleGameWallet& wallet) {
    return *wallet.Object().GetComponentInChildren<CounterAnimator>();
}

// Runs frames until the next coin lands; the number of coins that landed in that frame.
int UntilACoinLands(Testing::KitFixture& fixture, const TestCoins& coins) {
    const int before = coins.returned;
    for (int frame = 0; frame < 120 && coins.returned == before; ++frame) fixture.Frames(1);
    return coins.returned - before;
}

// A collector counts its coins in the air and tells each landing of the collection in turn.
TEST_F(HudOverlay, ACollectorCountsItsCoinsInTheAirAndEachLanding) {
    TestCoins coins(scene);
    hud->SetCoinPool(&coins);
    CoinsCollector collector(*panel->Object().GetRectTransform());
    std::vector<int> landings;
    const Callback<int> landed([&](int n) { landings.push_back(n); });
    const MoneyWareCoins ware{{0, 0, 10}, {{{0, 0, 10}}, {{0.1f, 0, 10}}, {{0.2f, 0, 10}}}};
    EXPECT_EQ(collector.CollectCoins(ware, 30, landed), 3);
    EXPECT_EQ(collector.Flying(), 3);
    ASSERT_EQ(UntilACoinLands(*this, coins), 1);
    EXPECT_EQ(collector.Flying(), 2);
    Frames(120);
    EXPECT_EQ(collector.Flying(), 0);
    EXPECT_EQ(landings, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(collector.CollectCoins({{0, 0, 10}, {}}, 5, landed), 0) << "a ware without coins sends none";
    hud->SetCoinPool(nullptr);
}

// A coin waits its delay, then flies to a target it reads each frame, turned by half the flight
// to lie along its way (its up axis on the line of flight), and lands once.
TEST_F(HudOverlay, AFlyingCoinWaitsTurnsAlongItsWayAndLandsOnItsMovingTarget) {
    struct Target final : IPositionProvider {
        Vec3 at{0, 4, 10};
        Vec3 Get() override { return at; }
    } target;
    FlyingCoin& coin = *scene.Instantiate("Restaurant/Arena/FlyingCoin")->GetComponent<FlyingCoin>();
    const Vec3 from{3, 0, 10};
    int landed = 0;
    coin.Fly(from, target, Callback<>(coin, [&] { ++landed; }), 0.1f);
    const Quat start = coin.GetTransform().Rotation();
    Frames(5, Millis(16));  // 0.08 s: still waiting
    EXPECT_EQ(coin.GetTransform().Position(), from);
    EXPECT_EQ(coin.GetTransform().Rotation(), start);
    Frames(9, Millis(16));  // the delay ends in the 7th frame: 7 frames, 0.112 s, 0.19 of the flight
    const Quat quarter = coin.GetTransform().Rotation();
    Frames(13, Millis(16));  // about half of the 0.6 s flight
    const Vec3 way = glm::normalize(target.Get() - from);
    const Vec3 up = coin.GetTransform().Rotation() * Vec3(0, 1, 0);
    EXPECT_NEAR(glm::dot(up, way), 1, 1e-5f) << "turned along its way";
    const auto angle = [](const Quat& a, const Quat& b) {
        return 2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b))));
    };
    EXPECT_NEAR(angle(start, quarter) / angle(start, coin.GetTransform().Rotation()), 2 * 0.112f / 0.6f, 0.03f)
        << "the turn takes the first half of the flight, evenly";
    const Vec3 gone = coin.GetTransform().Position() - from;
    EXPECT_GT(glm::length(gone), 0.1f);
    EXPECT_LT(glm::length(glm::cross(gone, way)), 1e-4f) << "on the line to the target";
    EXPECT_EQ(landed, 0);
    target.at = {-2, 5, 10};
    Frames(30, Millis(16));
    EXPECT_EQ(landed, 1);
    EXPECT_LT(glm::length(coin.GetTransform().Position() - target.at), 1e-4f) << "on the target where it moved to";
    EXPECT_FALSE(coin.IsFlying());
    Frames(5);
    EXPECT_EQ(landed, 1) << "once";
    // Returned to the pool in the air, a coin stops there and never lands.
    coin.Fly(from, target, Callback<>(coin, [&] { ++landed; }), 0);
    Frames(5, Millis(16));
    ASSERT_TRUE(coin.IsFlying());
    coin.OnReturnToPull();
    EXPECT_FALSE(coin.IsFlying());
    const Vec3 stopped = coin.GetTransform().Position();
    Frames(60, Millis(16));
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(coin.GetTransform().Position(), stopped);
    coin.Object().Destroy();
}

// A coin whose frames add up to its flight time exactly lands on the frame that ends it.
TEST_F(HudOverlay, ACoinLandsOnTheFrameThatEndsItsFlightExactly) {
    Testing::TempContent extra;
    extra.Write("HalfSecondCoin.yaml", "FlyingCoin: {functionType: easeInQuad, flyingTime: 0.5}\n");
    resources.AddSearchRoot(extra.Content());
    FlyingCoin& coin = *scene.Instantiate("HalfSecondCoin")->GetComponent<FlyingCoin>();
    struct Target final : IPositionProvider {
        Vec3 Get() override { return {0, 4, 10}; }
    } target;
    int landed = 0;
    coin.Fly({3, 0, 10}, target, Callback<>(coin, [&] { ++landed; }), 0);
    Frames(3, Millis(125));
    EXPECT_EQ(landed, 0);
    Frames(1, Millis(125));
    EXPECT_EQ(landed, 1) << "at 0.5 s";
    EXPECT_FALSE(coin.IsFlying());
    coin.Object().Destroy();
}

// A "+N" over the kitchen rises from its first frame, at the editor's ease, and goes back to the
// pool once it has risen.
TEST_F(HudOverlay, APlusCountRisesFromItsFirstFrameAndGoesBack) {
    const std::size_t free = pool->FreeCount("RewardUiTextArena");
    panel->ShowFlyingText({0, 0, 10}, 5);
    ASSERT_EQ(pool->FreeCount("RewardUiTextArena"), free - 1);
    const auto texts = panel->Object().GetComponentsInChildren<RewardUiText>();
    ASSERT_EQ(texts.size(), 1u);
    RewardUiText& plus = *texts[0];
    EXPECT_EQ(plus.Object().FindDeep("Amount")->GetComponent<Text>()->GetText(), "+5");
    const Vec3 start = plus.GetTransform().Position();
    Frames(1);
    EXPECT_GT(plus.GetTransform().Position().y, start.y) << "rising at once";
    // Straight up by the editor's rise, no nearer or further, until the pool takes it back.
    Vec3 risen = start;
    for (int frame = 0; frame < 120 && pool->FreeCount("RewardUiTextArena") != free; ++frame) {
        risen = plus.GetTransform().Position();
        EXPECT_EQ(Vec2(risen.x, risen.z), Vec2(start.x, start.z)) << "frame " << frame;
        Frames(1);
    }
    EXPECT_EQ(pool->FreeCount("RewardUiTextArena"), free);
    EXPECT_NEAR(risen.y, start.y + 120, 1);
}

// The editor may hold a "+N" still for a while before it rises.
TEST_F(HudOverlay, APlusCountWaitsTheEditorsDelayBeforeItRises) {
    Testing::TempContent extra;
    extra.Write("DelayedPlus.yaml", R"(RectTransform: {sizeDelta: [260, 96]}
RewardUiText: {rewardText: Amount, animationTime: 0.5, flyTime: 0.5, delayFlyTime: 0.4, upIndent: 120}
Amount:
  RectTransform: {}
  Text: {text: ""}
)");
    resources.AddSearchRoot(extra.Content());
    SceneObject* made = scene.Instantiate("DelayedPlus", &panel->Object());
    ASSERT_NE(made, nullptr);
    RewardUiText& plus = *made->GetComponent<RewardUiText>();
    plus.Initialize(3, {0, 0, 10});
    int ended = 0;
    plus.StartAnimation(Callback<RewardUiText&>(plus, [&](RewardUiText&) { ++ended; }));
    Frames(20);
    EXPECT_FLOAT_EQ(plus.GetTransform().Position().y, 0) << "still after 0.32 s";
    Frames(10);
    EXPECT_GT(plus.GetTransform().Position().y, 0) << "rising after 0.48 s";
    Frames(40);
    EXPECT_FLOAT_EQ(plus.GetTransform().Position().y, 120);
    EXPECT_EQ(ended, 1);
}

TEST_F(HudOverlay, CoinsFlyToTheSharedMoneyCounterWhichCountsWhenTheFirstLands) {
    LevelStats stats;
    stats.AddCharacter(0);
    Open(SvConfigCommon::GoalTypeEarnMoney, false, stats);
    TestCoins coins(scene);
    hud->SetCoinPool(&coins);
    auto& coop = dynamic_cast<ArenaCoopState&>(*hud->CurrentState());
    const std::size_t freeTexts = pool->FreeCount("RewardUiTextArena");
    stats.SetWalletValue(0, CharacterWalletField::Cheque, 45);
    // The third is a note: it flies with the note's look.
    const auto note = resources.Load<Material>("Restaurant/Materials/PaperClear");
    const MoneyWareCoins ware{{0, 0, 10}, {{{0, 0, 10}}, {{0.1f, 0, 10}}, {{0.2f, 0, 10}, {}, {1, 1, 1}, note}}};
    hud->CollectCoins(0, &ware, stats, 45);
    EXPECT_EQ(coins.taken, 3);
    EXPECT_EQ(pool->FreeCount("RewardUiTextArena"), freeTexts - 1) << "one +45 for the collection";
    const SimpleGameWallet& money = coop.MoneyWallet().Wallet();
    // The first coin leaves at once, the next a moment after it.
    Frames(1);
    ASSERT_EQ(coins.made.size(), 3u);
    EXPECT_NE(coins.made[0]->GetTransform().Position(), Vec3(0, 0, 10));
    EXPECT_EQ(coins.made[1]->GetTransform().Position(), Vec3(0.1f, 0, 10));
    Frames(4);
    EXPECT_EQ(money.ShownValue(), 0) << "nothing counts before a coin lands";
    EXPECT_EQ(CounterOf(money).TargetValue(), 0);
    // The count starts as the first coin lands, not the second.
    ASSERT_EQ(UntilACoinLands(*this, coins), 1);
    EXPECT_EQ(CounterOf(money).TargetValue(), 45);
    Frames(120);
    EXPECT_EQ(coins.returned, 3);
    EXPECT_EQ(std::count(coins.landedLooks.begin(), coins.landedLooks.end(), note.get()), 1);
    EXPECT_EQ(money.ShownValue(), 45);
    EXPECT_EQ(money.ShownText(), "45/200");
    EXPECT_EQ(pool->FreeCount("RewardUiTextArena"), freeTexts);
    // A ware of a single coin counts when that one lands.
    stats.SetWalletValue(0, CharacterWalletField::Cheque, 50);
    const MoneyWareCoins single{{0, 0, 10}, {{{0, 0, 10}}}};
    hud->CollectCoins(0, &single, stats, 5);
    EXPECT_EQ(CounterOf(money).TargetValue(), 45);
    ASSERT_EQ(UntilACoinLands(*this, coins), 1);
    EXPECT_EQ(CounterOf(money).TargetValue(), 50);
    Frames(60);
    EXPECT_EQ(money.ShownValue(), 50);
    // A ware that shows no coin: no text, no flight, the total at once.
    stats.SetWalletValue(0, CharacterWalletField::Cheque, 60);
    const MoneyWareCoins bare{{0, 0, 10}, {}};
    hud->CollectCoins(0, &bare, stats, 10);
    EXPECT_EQ(coins.taken, 4);
    EXPECT_EQ(pool->FreeCount("RewardUiTextArena"), freeTexts);
    Frames(40);
    EXPECT_EQ(coop.MoneyWallet().Wallet().ShownValue(), 60);
    // Money taken where no ware is seen shows its total at once too.
    stats.SetWalletValue(0, CharacterWalletField::Cheque, 70);
    hud->CollectCoins(0, nullptr, stats, 10);
    EXPECT_EQ(coins.taken, 4);
    Frames(40);
    EXPECT_EQ(coop.MoneyWallet().Wallet().ShownValue(), 70);
    hud->SetCoinPool(nullptr);
}

// A coin wallet dips at its first landing only once its owner has set it up for that (no part
// of the game does), and stands at home again when its coins are in.
TEST_F(HudOverlay, ACoinWalletDipsAtItsFirstLandingOnlyWhenSetUpToDip) {
    Testing::TempContent extra;
    GameWallet& wallet = CoinWallet(extra);
    TestCoins coins(scene);
    hud->SetCoinPool(&coins);
    // Six coins: the last lands well after the dip is over.
    const MoneyWareCoins ware{
        {0, 0, 10},
        {{{0, 0, 10}}, {{0.1f, 0, 10}}, {{0.2f, 0, 10}}, {{0.3f, 0, 10}}, {{0.4f, 0, 10}}, {{0.5f, 0, 10}}}};
    RectTransform& rect = *wallet.Object().GetRectTransform();
    const Vec2 home = rect.AnchoredPosition();
    for (const bool setUp : {false, true}) {
        SCOPED_TRACE(setUp ? "set up to dip" : "as the game has it");
        wallet.Initialized = setUp;
        wallet.CollectCoins(&ware, setUp ? 20 : 10, 10);
        float lowest = home.y;
        std::optional<float> atFirstLanding;
        int rising = 0;  // frames part of the way back up
        int back = 0;    // frames at home again after the dip
        for (int frame = 0; frame < 120 && wallet.IsFlying(); ++frame) {
            Frames(1);
            const Vec2 at = rect.AnchoredPosition();
            lowest = std::min(lowest, at.y);
            if (!atFirstLanding && coins.returned > 0) atFirstLanding = at.y;
            rising += lowest < home.y - 11.99f && at.y > lowest + 0.01f && at.y < home.y - 0.01f;
            back += lowest < home.y - 11.99f && at == home;
            EXPECT_FLOAT_EQ(at.x, home.x) << "the dip goes straight down";
        }
        EXPECT_FALSE(wallet.IsFlying());
        EXPECT_EQ(lowest < home.y - 1, setUp);
        ASSERT_TRUE(atFirstLanding);
        EXPECT_FLOAT_EQ(*atFirstLanding, home.y) << "the dip starts from home, and goes down over frames";
        if (setUp) {
            EXPECT_FLOAT_EQ(lowest, home.y - 12) << "twelve units down";
            EXPECT_GE(rising, 1) << "and back up over frames";
            EXPECT_GE(back, 2) << "home again before the last coin is in";
        }
        EXPECT_EQ(rect.AnchoredPosition(), home);
        coins.returned = 0;
    }
    hud->SetCoinPool(nullptr);
}

// A coin wallet set to show its goal counts towards it, from 0 again at each reset.
TEST_F(HudOverlay, ACoinWalletSetToShowItsGoalCountsTowardsIt) {
    Testing::TempContent extra;
    GameWallet& wallet = CoinWallet(extra, ", showTotalCount: true, goalMoney: 300");
    const Text& amount = *wallet.Object().Find("Amount")->GetComponent<Text>();
    wallet.Reset();
    EXPECT_EQ(amount.GetText(), "0/300");
    wallet.SetCurrentValue(40);
    EXPECT_EQ(amount.GetText(), "40/300");
    wallet.Reset();
    EXPECT_EQ(amount.GetText(), "0/300");
}

// Two collections in the air at once: the wallet flies until the coins of both have landed.
TEST_F(HudOverlay, AWalletFliesUntilEveryCollectionHasLanded) {
    Testing::TempContent extra;
    GameWallet& wallet = CoinWallet(extra);
    TestCoins coins(scene);
    hud->SetCoinPool(&coins);
    const MoneyWareCoins one{{0, 0, 10}, {{{0, 0, 10}}}};
    const MoneyWareCoins three{{0, 0, 10}, {{{0, 0, 10}}, {{0.1f, 0, 10}}, {{0.2f, 0, 10}}}};
    wallet.CollectCoins(&one, 10, 10);
    wallet.CollectCoins(&three, 40, 30);
    ASSERT_EQ(coins.taken, 4);
    int frame = 0;
    for (; frame < 120 && coins.returned == 0; ++frame) Frames(1);
    ASSERT_LT(coins.returned, 4) << "the three coins land apart";
    for (; frame < 120 && wallet.IsFlying(); ++frame) {
        EXPECT_LT(coins.returned, coins.taken) << "flying with no coin in the air, frame " << frame;
        Frames(1);
    }
    EXPECT_EQ(coins.returned, 4);
    EXPECT_FALSE(wallet.IsFlying());

    // Money without coins while coins fly moves only where the count goes: it waits for them.
    const CounterAnimator& amount = *wallet.Object().Find("Amount")->GetComponent<CounterAnimator>();
    Frames(30);
    ASSERT_EQ(amount.CurrentValue(), 40);
    wallet.CollectCoins(&one, 50, 10);
    ASSERT_TRUE(wallet.IsFlying());
    wallet.CollectCoins(nullptr, 70, 20);
    EXPECT_EQ(amount.CurrentValue(), 40) << "no jump while coins fly";
    EXPECT_EQ(amount.TargetValue(), 70);
    for (int wait = 0; wait < 120 && wallet.IsFlying(); ++wait) Frames(1);
    Frames(30);
    EXPECT_EQ(amount.CurrentValue(), 70);
    hud->SetCoinPool(nullptr);
}

// A wallet set back to zero for a new level while the last level's coins are still in the air
// shows zero when they land.
TEST_F(HudOverlay, CoinsLandingOnAWalletSetBackToZeroLeaveItAtZero) {
    Testing::TempContent extra;
    GameWallet& wallet = CoinWallet(extra);
    TestCoins coins(scene);
    hud->SetCoinPool(&coins);
    const MoneyWareCoins ware{{0, 0, 10}, {{{0, 0, 10}}, {{0.1f, 0, 10}}}};
    wallet.CollectCoins(&ware, 40, 40);
    ASSERT_TRUE(wallet.IsFlying());
    Frames(1);
    wallet.Reset();
    for (int frame = 0; frame < 120 && wallet.IsFlying(); ++frame) Frames(1);
    Frames(30);
    const CounterAnimator& amount = *wallet.Object().Find("Amount")->GetComponent<CounterAnimator>();
    EXPECT_EQ(amount.TargetValue(), 0);
    EXPECT_EQ(amount.CurrentValue(), 0);
    hud->SetCoinPool(nullptr);
}

// In a duel the coins fly to the player's own counter, which counts once the first of them lands.
TEST_F(HudOverlay, InADuelCoinsFlyToThePlayersOwnCounterWhichCountsWhenTheFirstLands) {
    LevelStats stats;
    stats.AddCharacter(0);
    stats.AddCharacter(1);
    Open(SvConfigCommon::GoalTypeEarnMaxMoney, true, stats);
    hud->AddCharacter({0, "Chef", "", true, false, {}, {}});
    hud->AddCharacter({1, "Rival", "", false, true, {}, {}});
    TestCoins coins(scene);
    hud->SetCoinPool(&coins);
    auto& duel = dynamic_cast<ArenaPvPState&>(*hud->CurrentState());
    stats.SetWalletValue(0, CharacterWalletField::Cheque, 45);
    const MoneyWareCoins ware{{0, 0, 10}, {{{0, 0, 10}}, {{0.1f, 0, 10}}}};
    hud->CollectCoins(0, &ware, stats, 45);
    EXPECT_EQ(coins.taken, 2);
    const SimpleGameWallet& own = duel.LeftWallet().Wallet();
    Frames(5);
    EXPECT_EQ(own.ShownValue(), 0) << "nothing counts before a coin lands";
    EXPECT_EQ(CounterOf(own).TargetValue(), 0);
    ASSERT_EQ(UntilACoinLands(*this, coins), 1);
    EXPECT_EQ(CounterOf(own).TargetValue(), 45);
    Frames(120);
    EXPECT_EQ(coins.returned, 2);
    EXPECT_EQ(own.ShownValue(), 45);
    EXPECT_EQ(duel.RightWallet().Wallet().ShownValue(), 0);
    // A ware of a single coin counts when that one lands.
    stats.SetWalletValue(0, CharacterWalletField::Cheque, 50);
    const MoneyWareCoins single{{0, 0, 10}, {{{0, 0, 10}}}};
    hud->CollectCoins(0, &single, stats, 5);
    EXPECT_EQ(CounterOf(own).TargetValue(), 45) << "not before the coin lands";
    ASSERT_EQ(UntilACoinLands(*this, coins), 1);
    EXPECT_EQ(CounterOf(own).TargetValue(), 50);
    Frames(60);
    EXPECT_EQ(own.ShownValue(), 50);
    // Money taken where no ware is seen shows its total at once.
    stats.SetWalletValue(0, CharacterWalletField::Cheque, 65);
    hud->CollectCoins(0, nullptr, stats, 15);
    Frames(60);
    EXPECT_EQ(own.ShownValue(), 65);
    hud->SetCoinPool(nullptr);
}

// The special co-operative counters: the number and the bar move when the first coin of a
// collection lands, the counter dips while coins land, and it is home again after the last.
TEST_F(HudOverlay, ASpecialCounterCountsAtTheFirstLandingAndDipsUntilTheLast) {
    Testing::TempContent extra;
    extra.Write("SpecialMoney.yaml", R"(RectTransform: {}
GameWallet: {moneyIcon: Icon, counterAnimator: Amount, goalMoney: 100}
Icon: {RectTransform: {}}
Amount: {RectTransform: {}, Text: {}, CounterAnimator: {}}
)");
    resources.AddSearchRoot(extra.Content());
    GameWallet& wallet = *scene.Instantiate("SpecialMoney", &panel->Object())->GetComponent<GameWallet>();
    wallet.Initialized = true;
    RectTransform& rect = *wallet.Object().GetRectTransform();
    const Vec3 home = rect.LocalPosition();
    const float rest = rect.AnchoredPosition().y;
    TestCoins coins(scene);
    hud->SetCoinPool(&coins);
    const MoneyWareCoins three{{0, 0, 10}, {{{0, 0, 10}}, {{0.1f, 0, 10}}, {{0.2f, 0, 10}}}};
    const MoneyWareCoins one{{0, 0, 10}, {{{0, 0, 10}}}};
    struct Case {
        const MoneyWareCoins* ware;
        int total;
    };
    for (const Case c : {Case{&three, 40}, Case{&one, 55}}) {
        SCOPED_TRACE(c.total);
        const int before = wallet.ShownValue();
        const int landed = coins.returned;
        wallet.CollectCoins(c.ware, c.total, c.total - before);
        EXPECT_TRUE(wallet.IsFlying());
        Frames(3);
        EXPECT_EQ(wallet.ShownValue(), before) << "nothing counts before a coin lands";
        EXPECT_FLOAT_EQ(wallet.BarTarget(), before / 100.0f);
        ASSERT_EQ(UntilACoinLands(*this, coins), 1);
        EXPECT_FLOAT_EQ(wallet.BarTarget(), c.total / 100.0f) << "the bar moves at the first landing";
        Frames(1);
        EXPECT_GT(wallet.ShownValue(), before) << "and so does the number";
        if (c.ware == &three) {
            ASSERT_EQ(coins.returned - landed, 1) << "the others still fly";
            EXPECT_LT(rect.AnchoredPosition().y, rest) << "the counter dips while coins land";
        }
        Frames(120);
        EXPECT_EQ(coins.returned - landed, int(c.ware->coins.size()));
        EXPECT_FALSE(wallet.IsFlying());
        EXPECT_EQ(wallet.ShownValue(), c.total);
        EXPECT_EQ(rect.LocalPosition(), home);
    }
    hud->SetCoinPool(nullptr);
}

TEST_F(HudOverlay, ACoOperativeGoalOfZeroFillsTheBarOnlyAboveZero) {
    LevelStats stats;
    stats.AddCharacter(0);
    SvConfigGame::LevelConfig config;
    config.set_goaltype(SvConfigCommon::GoalTypeServeCustomers);
    hud->Init(config, &stats, nullptr, ArenaElementsState{});
    auto& coop = dynamic_cast<ArenaCoopState&>(*hud->CurrentState());
    EXPECT_TRUE(coop.CustomersWallet().Object().ActiveSelf());
    EXPECT_EQ(coop.CustomersWallet().GoalValue, 0);
    // A served customer is stored at once; the number moves at the next refresh.
    stats.AddWalletValue(0, CharacterWalletField::ServedCustomers, 2);
    EXPECT_EQ(coop.CustomersWallet().CurrentValue, 2);
    EXPECT_EQ(coop.CustomersWallet().ShownValue(), 0);
    hud->UpdateWallets(stats);
    Frames(40);
    EXPECT_EQ(coop.CustomersWallet().ShownText(), "2/0");
}

// The level refreshes the wallets whenever its statistics change, often with the same value:
// a count already on its way keeps going and arrives.
TEST_F(HudOverlay, AGoalCounterRefreshedEveryFrameWithOneValueStillCountsToIt) {
    LevelStats stats;
    stats.AddCharacter(0);
    SvConfigGame::LevelConfig config;
    config.set_goaltype(SvConfigCommon::GoalTypeServeCustomers);
    config.add_goalssteps(5);
    hud->Init(config, &stats, nullptr, ArenaElementsState{});
    auto& coop = dynamic_cast<ArenaCoopState&>(*hud->CurrentState());
    stats.AddWalletValue(0, CharacterWalletField::ServedCustomers, 3);
    for (int frame = 0; frame < 120; ++frame) {
        hud->UpdateWallets(stats);
        Frames(1);
    }
    EXPECT_EQ(coop.CustomersWallet().ShownValue(), 3);
}

}  // namespace
}  // namespace Zestory
