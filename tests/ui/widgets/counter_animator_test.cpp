#include "ui/widgets/counter_animator.h"

#include <gtest/gtest.h>

#include <string>

#include "core/localization_manager.h"
#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"

namespace Zestory {
namespace {

struct Counters : Testing::SceneFixture {
    CounterAnimator* counter = nullptr;
    std::vector<int> shown;
    int done = 0;

    void SetUp() override {
        files.Write("Counter.yaml",
                    "RectTransform: {}\nText: {}\nCounterAnimator: {lerpTime: 1, functionType: linear}\n"
                    "Grouped: {RectTransform: {}, Text: {}, NumericValueFormatter: {},"
                    " CounterAnimator: {lerpTime: 1, formatter: Grouped}}\n");
        SceneObject* object = scene.Instantiate("Counter");
        ASSERT_NE(object, nullptr);
        counter = object->GetComponent<CounterAnimator>();
        counter->ValueChangedEvent.Add(*object, [this](std::int32_t v) { shown.push_back(v); });
        counter->CountDoneEvent.Add(*object, [this] { ++done; });
    }
    std::string Label() { return counter->Label()->GetText(); }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) Frames(1, Millis(100));
    }
};

TEST_F(Counters, CountsUpAlongItsCurveAndReportsTheEnd) {
    counter->Init(100);
    EXPECT_EQ(Label(), "100");
    counter->Run(160);
    Run(0.5f);
    EXPECT_EQ(counter->CurrentValue(), 130);
    EXPECT_EQ(done, 0);
    Run(0.6f);
    EXPECT_EQ(Label(), "160");
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(counter->IsCounting());
}

TEST_F(Counters, ShowsNothingAnewWhenTheValueIsAlreadyShown) {
    counter->Init(5);  // CurrentValue is still 0
    counter->Run(5);
    Frames(1, Millis(100));
    EXPECT_EQ(shown, (std::vector<int>{5}));
    EXPECT_EQ(done, 1);
    counter->Init(5);
    counter->Run(5);
    Run(1.2f);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(done, 1);
}

// A run in the middle of a count starts again from where that count started; a run after a count
// ended starts from the value that it reached.
TEST_F(Counters, ARunStartsFromTheLastStartOrFromTheValueReached) {
    struct Case {
        float before;
        int reached, afterOneFrame;
    };
    for (const Case c : {Case{0.5f, 50, 20}, Case{1.1f, 100, 110}}) {
        counter->Init(0);
        counter->Run(100);
        Run(c.before);
        EXPECT_EQ(counter->CurrentValue(), c.reached) << c.before;
        counter->Run(200);
        Frames(1, Millis(100));
        EXPECT_EQ(counter->CurrentValue(), c.afterOneFrame) << c.before;
    }
    // A count whose frames end exactly on its length has ended too.
    counter->Init(0);
    counter->Run(100);
    Frames(4, Millis(250));
    ASSERT_EQ(counter->CurrentValue(), 100);
    counter->Run(200);
    Frames(1, Millis(250));
    EXPECT_EQ(counter->CurrentValue(), 125);
}

// A run always starts the count again, also towards the target it is counting to: owners run it
// when their value changes, and the goal wallets keep a count that is on its way going.
TEST_F(Counters, ARunWithTheTargetItCountsToStartsTheCountAgain) {
    counter->Init(0);
    counter->Run(100);
    Run(0.5f);
    EXPECT_EQ(counter->CurrentValue(), 50);
    counter->Run(100);
    Frames(1, Millis(100));
    EXPECT_EQ(counter->CurrentValue(), 10);
    Run(1.0f);
    EXPECT_EQ(Label(), "100");
    EXPECT_EQ(done, 1);
}

TEST_F(Counters, WritesTotalsAndGroupedDigits) {
    counter->Init(3, 10, true);
    EXPECT_EQ(Label(), "3/10");
    counter->Init(3, 10, CounterAnimator::CounterFormat::OnlyCurrentValue);
    EXPECT_EQ(Label(), "3");
    counter->Init(4, 10, CounterAnimator::CounterFormat::WithMax);
    EXPECT_EQ(Label(), "4/" + LocalizationManager::Instance()->Get("chest_wallet_max"));
    auto* grouped = scene.GetRoot(0).Find("Grouped")->GetComponent<CounterAnimator>();
    grouped->Init(12345);
    EXPECT_EQ(grouped->Label()->GetText(), "12 345");
}

TEST_F(Counters, DisablingStopsTheCountWhereItIs) {
    counter->Init(0);
    counter->Run(100);
    Run(0.3f);
    counter->Object().SetActive(false);
    counter->Object().SetActive(true);
    Run(1);
    EXPECT_EQ(counter->CurrentValue(), 30);
    EXPECT_EQ(done, 0);
}

TEST_F(Counters, TheMultiplierWaitsItsDelayThenCallsBackOnce) {
    files.Write("Multiplier.yaml",
                "RectTransform: {}\nText: {}\nCounterAnimatorV2: {lerpTime: 0.5, delayTime: 0.5, label: .}\n");
    SceneObject* object = scene.Instantiate("Multiplier");
    auto* multiplier = object->GetComponent<CounterAnimatorV2>();
    multiplier->Init(1);
    EXPECT_EQ(object->GetComponent<Text>()->GetText(), "x1");
    int finished = 0;
    multiplier->Run(3, [&] { ++finished; });
    Run(0.5f);
    EXPECT_EQ(multiplier->CurrentValue(), 0);
    Run(0.7f);
    EXPECT_EQ(object->GetComponent<Text>()->GetText(), "x3");
    EXPECT_EQ(finished, 1);
    // Hidden part-way, it stays where it was and never calls back.
    multiplier->Run(9, [&] { ++finished; });
    Run(0.7f);
    const std::string partWay = object->GetComponent<Text>()->GetText();
    ASSERT_NE(partWay, "x3");
    ASSERT_NE(partWay, "x9");
    object->SetActive(false);
    object->SetActive(true);
    Run(1);
    EXPECT_EQ(object->GetComponent<Text>()->GetText(), partWay);
    EXPECT_EQ(finished, 1);
    // Set shows its value at once, and the next count starts from it.
    multiplier->Set(20);
    EXPECT_EQ(object->GetComponent<Text>()->GetText(), "x20");
    multiplier->Run(20, [&] { ++finished; });
    Run(1.2f);
    EXPECT_EQ(object->GetComponent<Text>()->GetText(), "x20");
    EXPECT_EQ(finished, 1) << "a count to the value shown shows nothing new";
}

// The multiplier holds its old value for exactly its delay, none or some, and counts from the
// next frame on.
TEST_F(Counters, TheMultiplierCountsFromTheFrameItsDelayEnds) {
    for (const char* delay : {"0", "0.25"}) {
        files.Write(std::string("Quick") + delay + ".yaml",
                    std::string("RectTransform: {}\nText: {}\nCounterAnimatorV2: {lerpTime: 0.25, delayTime: ") +
                        delay + ", functionType: linear, label: .}\n");
        SceneObject* object = scene.Instantiate(std::string("Quick") + delay);
        ASSERT_NE(object, nullptr);
        auto* multiplier = object->GetComponent<CounterAnimatorV2>();
        const Text& text = *object->GetComponent<Text>();
        multiplier->Init(1);
        multiplier->Run(3, {});
        for (float waited = 0; waited < std::stof(delay); waited += 0.125f) {
            Frames(1, Millis(125));
            EXPECT_EQ(text.GetText(), "x1") << delay;
        }
        Frames(1, Millis(125));
        EXPECT_EQ(text.GetText(), "x2") << delay;
        Frames(1, Millis(125));
        EXPECT_EQ(text.GetText(), "x3") << delay;
    }
}

}  // namespace
}  // namespace Zestory
