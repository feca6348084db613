/*
 * Drives a panel's logic states and a storage of named state records, and checks them through
 * small components that count their OnOpen and OnClose calls. Every test but the last begins with
 * Make, which writes the panel's yaml, instantiates it and fills the panel pointer that State
 * depends on. From there SetState, PrepareState and CloseCurrentState move the panel, and the
 * tests read the result from the counters and from each state object's own active flag.
 */
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "support/log_guard.h"
#include "ui/core/ui_states.h"

namespace Zestory {
namespace {

struct Counts {
    int opened = 0, closed = 0;
};
// Takes its base as a parameter so that plain states and the state with an int value share the
// same counters.
template <class Base>
struct CountingState : Base {
    Counts counts;
    void OnOpen() override { ++counts.opened; }
    void OnClose() override { ++counts.closed; }
};
struct StateA : CountingState<SpecialUiStateLogic> {};
struct StateB : CountingState<SpecialUiStateLogic> {};
struct NumberState : CountingState<AbstractUiElementState<int>> {
    int value = 0;
    std::size_t executed = 0;
    void Init(const int& data) override { value = data; }
    // This override hides the base's other Execute overloads, so the using line below brings them
    // back; without it Execute(std::string("a"), 2) would not compile.
    void Execute(const Arguments& args) override { executed = args.size(); }
    using SpecialUiStateLogic::Execute;
};
struct StatefulPanel : BaseUiElement {};
ZESTORY_COMPONENT(StateA);
ZESTORY_COMPONENT(StateB);
ZESTORY_COMPONENT(NumberState);
ZESTORY_COMPONENT(StatefulPanel);

enum class NameState { Input, Waiting, Cooldown };

}  // namespace

// A specialization has to stand in a namespace that encloses its template, so the unnamed one is
// closed here and opened again after it.
template <>
struct UiStateNames<NameState> {
    static constexpr EnumName names[] = {{"Input", 0}, {"Waiting", 1}, {"Cooldown", 2}};
};

namespace {

struct States : Testing::SceneFixture {
    StatefulPanel* panel = nullptr;
    void Make(bool active) {
        files.Write("Panel.yaml",
                    "RectTransform: {}\nStatefulPanel: {logicStates: [A, B, Number]}\n"
                    "A: {RectTransform: {}, StateA: {}}\nB: {RectTransform: {}, StateB: {}}\n"
                    "Number: {RectTransform: {}, NumberState: {}}\n");
        SceneObject* parent = &scene.CreateObject("Parent", nullptr, true);
        // Set before the panel is instantiated: with false it arrives under an inactive parent,
        // and its states are not closed yet.
        parent->SetActive(active);
        panel = scene.Instantiate("Panel", parent)->GetComponent<StatefulPanel>();
    }
    template <class T>
    T& State() {
        // The true also finds states on inactive objects, where the closed ones are. The result is
        // used unchecked, so T must be in Make's yaml.
        return *panel->Object().GetComponentInChildren<T>(true);
    }
};

TEST_F(States, AllStartClosedAndOneIsOpenAtATime) {
    Make(true);
    EXPECT_FALSE(State<StateA>().Object().ActiveSelf());
    EXPECT_EQ(State<StateA>().counts.closed, 1);
    auto* a = panel->SetState<StateA>();
    ASSERT_EQ(a, &State<StateA>());
    EXPECT_TRUE(a->Object().ActiveSelf());
    EXPECT_EQ(a->counts.opened, 1);
    panel->SetState<StateB>();
    EXPECT_FALSE(a->Object().ActiveSelf());
    // One close when the panel was created and one for the switch to StateB: 1 + 1 = 2.
    EXPECT_EQ(a->counts.closed, 2);
    EXPECT_EQ(panel->CurrentLogicState(), &State<StateB>());
    panel->CloseCurrentState();
    EXPECT_EQ(panel->CurrentLogicState(), nullptr);
    EXPECT_FALSE(State<StateB>().Object().ActiveSelf());
}

TEST_F(States, ASwitchBeforeTheElementWasCreatedClosesTheOthersFirst) {
    Make(false);
    EXPECT_TRUE(State<StateB>().Object().ActiveSelf());
    panel->SetState<StateA>();
    EXPECT_FALSE(State<StateB>().Object().ActiveSelf());
    EXPECT_EQ(State<StateB>().counts.closed, 1);
}

TEST_F(States, OpensWithAValueAndLogsEveryMisuse) {
    Make(true);
    auto* number = panel->SetState<NumberState, int>(5);
    EXPECT_EQ(number->value, 5);
    {
        Testing::ExpectLogError already("State is active already. OnOpen() skipped.");
        // Refused as a whole: the 6 does not reach Init and OnOpen is not counted again.
        panel->SetState<NumberState, int>(6);
        EXPECT_EQ(number->value, 5);
        EXPECT_EQ(number->counts.opened, 1);
    }
    {
        Testing::ExpectLogError cast("cannot cast to state with param");
        // StateA has no Init for an int, so the 5 is dropped with an error, yet the state still
        // opens.
        auto* a = panel->SetState<StateA, int>(5);
        EXPECT_EQ(cast.Count(), 1);
        EXPECT_EQ(a->counts.opened, 1);
    }
    {
        Testing::ExpectLogError missing("cannot find state");
        // Asking for a type that is no state still closes the open StateA and leaves no current
        // state.
        EXPECT_EQ(panel->PrepareState(typeid(StatefulPanel)), nullptr);
        EXPECT_FALSE(State<StateA>().Object().ActiveSelf());
        EXPECT_EQ(panel->CurrentLogicState(), nullptr);
    }
    EXPECT_EQ(panel->GetLogicState<StateB>(), &State<StateB>());
}

TEST_F(States, PacksCommandsAndReadsTheirFirstArgument) {
    Make(true);
    NumberState& number = State<NumberState>();
    number.Execute(std::string("a"), 2);
    EXPECT_EQ(number.executed, 2u);
    const Logger log("StateTest");
    const SpecialUiStateLogic::Arguments args{7};
    EXPECT_EQ(*SpecialUiStateLogic::GetArguments<int>(args, log), 7);
    Testing::ExpectLogError empty("args.Length == 0; int value expected");
    EXPECT_EQ(SpecialUiStateLogic::GetArguments<int>({}, log), nullptr);
    Testing::ExpectLogError wrong("args[0] is std::");
    EXPECT_EQ(SpecialUiStateLogic::GetArguments<std::string>(args, log), nullptr);
}

TEST_F(States, AStorageFindsItsRecordByNameAndShowsItOnlyWhenAsked) {
    Make(true);
    SceneObject& root = scene.CreateObject("Window", nullptr, true);
    std::vector<DataContainer> records;
    for (const char* name : {"Input", "Waiting", "Cooldown"})
        records.push_back(DataContainer{Ref<SceneObject>(scene.CreateObject(name, &root, true)), nullptr});
    // Gives the Waiting record StateA as its logic, so the storage's work shows in StateA's
    // counters, where closed is already 1 after Make.
    records[1].SpecialStateLogic = Ref<SpecialUiStateLogic>(State<StateA>());

    auto storage = StateStorage<NameState>::PrepareWindowState(records, NameState::Waiting, false);
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->State(), NameState::Waiting);
    for (auto& record : records) EXPECT_FALSE(record.StateObject->ActiveSelf());
    storage->Show();
    storage->Show();
    EXPECT_TRUE(records[1].StateObject->ActiveSelf());
    EXPECT_EQ(State<StateA>().counts.opened, 1);
    storage->Hide();
    EXPECT_EQ(State<StateA>().counts.closed, 2);

    records.pop_back();
    Testing::ExpectLogError missing("Don't find state object name: Cooldown");
    EXPECT_EQ(StateStorage<NameState>::CreateStateStorage(records, NameState::Cooldown), nullptr);
}

TEST_F(States, AClickableElementSaysItWasClicked) {
    auto& element = scene.CreateObject("Row").AddComponent<UiClickableDataElement<int>>();
    element.Init(3);
    int clicked = 0;
    // The event passes the base type, so the handler casts down to reach Data. Because it adds, a
    // second call would show as 6 instead of 3.
    element.ClickedEvent.Add(
        element, [&](UiClickableElement& e) { clicked += static_cast<UiClickableDataElement<int>&>(e).Data; });
    element.Click();
    EXPECT_EQ(clicked, 3);
}

}  // namespace
}  // namespace Zestory
