// The start level window over the real interface: the goal and time of the level, the boosters to
// take along, and Play.

#include <gtest/gtest.h>

#include "arena/start/start_level_window.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "ui/core/tooltip_manager.h"
#include "ui/kit_fixture.h"
#include "ui/widgets/tooltips.h"

namespace Zestory {
namespace {

// Drives the start level window through the interface built by its fixture, and checks both what
// its scene objects show and what it asks of the game. Actions stands in for the game: it counts
// starts, records the ids of boosters to buy and says whether an upgrade is to be had. SetUp must
// hand it to the window before a test shows any level. A test then builds level data, shows the
// window with it and reads labels and active flags by name or path. One window serves a whole
// test, so showing it again with other data also catches anything left from the last level.
struct Actions : IStartLevelActions {
    int started = 0;
    std::vector<std::uint32_t> buy;
    bool firstUpgrade = true;
    void StartLevel() override { ++started; }
    void OpenBoosterBuyWindow(std::uint32_t id) override { buy.push_back(id); }
    void OpenKitchenUpgradeWindow() override {}
    bool IsFirstUpgradeAvailable() override { return firstUpgrade; }
};

struct StartLevelScreen : Testing::KitFixture {
    // The window works with this very object, so a test can change firstUpgrade after Init and
    // read started and buy after a click.
    Actions actions;
    StartLevelWindow* window = nullptr;

    void SetUp() override {
        StartInterface();
        window = ui->GetWindow<StartLevelWindow>();
        // A fatal failure here leaves SetUp before Init uses the pointer, and googletest then
        // skips the test body, so the tests use window unchecked.
        ASSERT_NE(window, nullptr);
        window->Init(actions);
    }
    // Builds fresh data whose boosters cover three states: id 1 is unlocked with two owned, id 2
    // is unlocked with none, id 3 is locked. The caller shares the data with the window, so it can
    // alter an entry before the show and read IsSelected after a click.
    std::shared_ptr<StartLevelWindowData> Data(SvConfigCommon::GoalType goal, std::int64_t seconds) {
        auto data = std::make_shared<StartLevelWindowData>();
        data->LevelNameLocalized = "Burger Bar";
        data->LevelSubNameLocalized = "Level 3";
        data->KitchenIcon = resources.Load<Sprite>("ui/Icons/Burger");
        data->GoalType = goal;
        data->LevelGoal = 500;
        data->TimeInSec = seconds;
        const char* icons[] = {"ui/Icons/Coin", "ui/Icons/Star", "ui/Icons/Shield"};
        // Ids start at 1 but icons is indexed from 0: id 1 takes the Coin, id 2 the Star, id 3 the
        // Shield. A fourth id would need a fourth icon.
        for (std::uint32_t id = 1; id <= 3; ++id) {
            PassiveBoosterSelectionData& b = data->PassiveBoosters[id];
            b.BoosterId = id;
            b.Count = id == 1 ? 2 : 0;
            b.IsUnlocked = id != 3;
            b.IsAvailableOnKitchen = true;
            b.Icon = resources.Load<Sprite>(icons[id - 1]);
            // All three share one disabled picture, unlike any of their own, so the sprite name
            // alone tells which of the two a card shows.
            b.DisabledIcon = resources.Load<Sprite>("ui/Icons/Hourglass");
        }
        return data;
    }
    // The name must exist below the window, since the result is dereferenced without a check.
    SceneObject& Find(const std::string& name) { return *window->Object().FindDeep(name); }
    // Takes the full path from the window's root, not a bare name as Find does.
    std::string Shown(const std::string& path) { return window->Object().Find(path)->GetComponent<Text>()->GetText(); }
    PassiveBoosterSelectionItem& Item(const char* name) {
        return *Find(name).GetComponent<PassiveBoosterSelectionItem>();
    }
};

TEST_F(StartLevelScreen, ShowsTheGoalAndTimeThatTheLevelHasAndNoStaleOne) {
    // Minutes are not carried into hours and seconds are padded to two digits: 3600 gives 60:00,
    // and 69 gives 1:09.
    for (auto [seconds, text] : std::initializer_list<std::pair<std::int64_t, const char*>>{
             {90, "1:30"}, {600, "10:00"}, {59, "0:59"}, {3600, "60:00"}, {70, "1:10"}, {69, "1:09"}})
        EXPECT_EQ(StartLevelWindow::TimeText(seconds), text);

    ui->ShowWindow<StartLevelWindow>(Data(SvConfigCommon::GoalTypeServeCustomers, 90));
    EXPECT_EQ(Shown("Content/Ribbon/Title"), "Burger Bar");
    EXPECT_EQ(Shown("Content/Body/SubHeader"), "Level 3");
    EXPECT_TRUE(Find("Serve").ActiveSelf());
    EXPECT_FALSE(Find("Money").ActiveSelf());
    EXPECT_EQ(Shown("Content/Body/Level/Facts/Serve/Count"), "500");
    EXPECT_EQ(Shown("Content/Body/Level/Facts/Timer/Value"), "1:30");
    ui->CloseAllWindows();
    // These goals show neither fact, and zero seconds hides the timer. They follow a level that
    // showed Serve and 1:30, so an object left active would fail here.
    for (auto goal :
         {SvConfigCommon::GoalTypeNone, SvConfigCommon::GoalTypeSellFood, SvConfigCommon::GoalTypeSellFoodFirst}) {
        ui->ShowWindow<StartLevelWindow>(Data(goal, 0));
        EXPECT_FALSE(Find("Serve").ActiveSelf()) << goal;
        EXPECT_FALSE(Find("Money").ActiveSelf()) << goal;
        EXPECT_FALSE(Find("Timer").ActiveSelf());
        ui->CloseAllWindows();
    }
    // The shortest timed level shows its one second, not the last level's time.
    ui->ShowWindow<StartLevelWindow>(Data(SvConfigCommon::GoalTypeServeCustomers, 1));
    EXPECT_TRUE(Find("Timer").ActiveSelf());
    EXPECT_EQ(Shown("Content/Body/Level/Facts/Timer/Value"), "0:01");
    ui->CloseAllWindows();
    // The expected label goes through the same localisation key, so the check rests on the goal of
    // 500 behind its coin tag and not on the wording.
    ui->ShowWindow<StartLevelWindow>(Data(SvConfigCommon::GoalTypeEarnMoney, 120));
    EXPECT_EQ(Shown("Content/Body/Level/Facts/Money/Label"),
              Game::Loc()->Get("start_level_window_event_goal", {"<sprite=\"Coin\" name=\"coin\"> 500"}));
}

// Its close button and its upgrade both take it out of the stack: the next Play shows it again,
// and nothing brings it back behind its controller's back.
TEST_F(StartLevelScreen, ClosingOrUpgradingLeavesTheStackSoThatTheNextPlayShowsItAgain) {
    for (const bool upgrade : {false, true}) {
        ui->ShowWindow<StartLevelWindow>(Data(SvConfigCommon::GoalTypeEarnMoney, 90));
        if (upgrade)
            window->Upgrade();
        else
            window->CloseItself();
        EXPECT_FALSE(window->IsActive());
        // Being inactive is not enough, as a hidden window could still be listed among the opened
        // ones.
        EXPECT_TRUE(ui->OpenedWindows().empty());
        ui->ShowWindow<StartLevelWindow>(Data(SvConfigCommon::GoalTypeEarnMoney, 90));
        EXPECT_TRUE(window->IsActive());
        EXPECT_TRUE(window->IsFocused());
        ui->CloseAllWindows();
    }
}

// A lesson can lock the ways out of the window: the close button, the dimmed backdrop and the
// kitchen upgrade, all three, until it lets them go again.
TEST_F(StartLevelScreen, ALockedExitHoldsEveryWayOut) {
    ui->ShowWindow<StartLevelWindow>(Data(SvConfigCommon::GoalTypeEarnMoney, 90));
    // The argument says whether the exit is open, so false locks and true releases. The sequence
    // covers locking, releasing and locking again.
    for (const bool open : {false, true, false}) {
        window->LockExit(open);
        for (const char* way : {"Content/Close", "Dim", "Content/Body/Upgrade"})
            EXPECT_EQ(window->Object().Find(way)->GetComponent<Selectable>()->IsInteractable(), open) << way;
    }
    ui->CloseAllWindows();
}

// The chef's advice to upgrade the kitchen shows only while a first upgrade is to be had.
TEST_F(StartLevelScreen, TheChefAdvisesAnUpgradeOnlyWhileOneIsToBeHad) {
    for (const bool available : {true, false, true}) {
        // Set while the window is closed, so each show must reflect the new answer and not the one
        // before.
        actions.firstUpgrade = available;
        ui->ShowWindow<StartLevelWindow>(Data(SvConfigCommon::GoalTypeEarnMoney, 90));
        EXPECT_EQ(Find("Advice").ActiveSelf(), available);
        ui->CloseAllWindows();
    }
}

// Each booster shows how many are owned, a plus when none is, and a lock while it is locked.
TEST_F(StartLevelScreen, EachBoosterShowsItsCountAPlusOrALock) {
    // Expected state of the three marks under Counter. Exactly one is on in each case: the count
    // for id 1 with two owned, the plus for id 2 with none, the lock for id 3.
    struct Case {
        const char* item;
        bool count, plus, lock;
    };
    ui->ShowWindow<StartLevelWindow>(Data(SvConfigCommon::GoalTypeEarnMoney, 90));
    for (const Case& c : {Case{"ExtraMoney", true, false, false}, Case{"PatientCustomers", false, true, false},
                          Case{"NonStick", false, false, true}}) {
        const SceneObject& item = Find(c.item);
        EXPECT_EQ(item.Find("Counter/Count")->ActiveSelf(), c.count) << c.item;
        EXPECT_EQ(item.Find("Counter/Plus")->ActiveSelf(), c.plus) << c.item;
        EXPECT_EQ(item.Find("Counter/Lock")->ActiveSelf(), c.lock) << c.item;
        EXPECT_EQ(item.Find("Tick")->ActiveSelf(), false) << c.item << ": nothing chosen yet";
    }
    EXPECT_EQ(Find("ExtraMoney").Find("Counter/Count")->GetComponent<Text>()->GetText(), "2");
    // An unlocked booster shows its own picture; a locked one, or one this kitchen cannot use, the
    // greyed one.
    const auto picture = [&](const char* item) {
        // A missing sprite becomes "none", so it fails as a readable mismatch instead of a null
        // dereference.
        const auto& sprite = Find(item).Find("Icon")->GetComponent<UI::Image>()->GetSprite();
        return sprite ? sprite->Name() : std::string("none");
    };
    EXPECT_EQ(picture("ExtraMoney"), "Coin");
    EXPECT_EQ(picture("NonStick"), "Hourglass");
    ui->CloseAllWindows();
    auto elsewhere = Data(SvConfigCommon::GoalTypeEarnMoney, 90);
    // Id 1 stays unlocked with two owned, so only this flag can turn its Coin into the Hourglass.
    elsewhere->PassiveBoosters[1].IsAvailableOnKitchen = false;
    ui->ShowWindow<StartLevelWindow>(elsewhere);
    EXPECT_EQ(picture("ExtraMoney"), "Hourglass") << "not for this kitchen";
    EXPECT_EQ(picture("PatientCustomers"), "Star");
    // A booster this kitchen cannot use wears the locked card, greyed, and no tick.
    const SceneObject& useless = Find("ExtraMoney");
    const SceneObject& locked = Find("NonStick");
    EXPECT_FALSE(useless.Find("Tick")->ActiveSelf());
    // Compared with a card known to be locked, not with a sprite name, so the art can change as
    // long as both share it.
    EXPECT_EQ(useless.GetComponent<UI::Image>()->GetSprite(), locked.GetComponent<UI::Image>()->GetSprite());
    for (const SceneObject* greyed : {&useless, &locked})
        EXPECT_EQ(greyed->Find("Counter")->GetComponent<UI::Image>()->GetSprite()->Name(), "BarTrack");
    // Without this contrast the equality above would also pass if every card looked the same.
    EXPECT_NE(useless.GetComponent<UI::Image>()->GetSprite(),
              Find("PatientCustomers").GetComponent<UI::Image>()->GetSprite());
    EXPECT_EQ(useless.Find("Counter/Count")->GetComponent<Text>()->GetColor(),
              locked.Find("Counter/Count")->GetComponent<Text>()->GetColor());
    EXPECT_NE(useless.Find("Counter/Count")->GetComponent<Text>()->GetColor(),
              Find("PatientCustomers").Find("Counter/Count")->GetComponent<Text>()->GetColor());
    ui->CloseAllWindows();
}

TEST_F(StartLevelScreen, BoostersAreTakenAlongBoughtOrExplainedAndPlayStartsOnce) {
    // A doubled subscription would show below: one tap would select and deselect at once, and one
    // purchase would be recorded as 2, 2.
    window->Init(actions);  // a second Init: still one subscription per item
    auto data = Data(SvConfigCommon::GoalTypeEarnMoney, 90);
    data->PassiveBoosters.Erase(3);
    ui->ShowWindow<StartLevelWindow>(data);
    EXPECT_FALSE(Find("NonStick").ActiveSelf()) << "a booster with no entry is not offered";
    // A card taken along wears the selected look, and its own again when it is put back.
    const auto card = [&] { return Find("ExtraMoney").GetComponent<UI::Image>()->GetSprite()->Name(); };
    const auto counter = [&] { return Find("ExtraMoney").Find("Counter")->GetComponent<UI::Image>()->GetSprite(); };
    // Both looks must be read before the first click, as they are what the second click has to
    // restore.
    const std::string available = card();
    const auto availableCounter = counter();
    Item("ExtraMoney").OnClick();
    // Read from the test's own data: the window writes the choice into the object it was shown
    // with.
    EXPECT_TRUE(data->PassiveBoosters[1].IsSelected);
    EXPECT_TRUE(Find("ExtraMoney").Find("Tick")->ActiveSelf());
    EXPECT_EQ(card(), "TabOn");
    EXPECT_NE(counter(), availableCounter);
    Item("ExtraMoney").OnClick();
    EXPECT_FALSE(data->PassiveBoosters[1].IsSelected) << "a second tap puts it back";
    EXPECT_EQ(card(), available);
    EXPECT_EQ(counter(), availableCounter);
    Item("PatientCustomers").OnClick();
    EXPECT_EQ(actions.buy, std::vector<std::uint32_t>{2}) << "none owned: the shop opens";
    EXPECT_FALSE(data->PassiveBoosters[2].IsSelected);

    // A locked booster, or one this kitchen cannot use, is explained by a tooltip of its reason.
    ui->CloseAllWindows();
    // Fresh data is needed because data has lost its entry 3; that one is kept for the Play check
    // at the end.
    auto locked = Data(SvConfigCommon::GoalTypeEarnMoney, 90);
    locked->PassiveBoosters[3].BoosterUnavailableReasonLocalized = "Opens at level 5";
    locked->PassiveBoosters[1].IsAvailableOnKitchen = false;
    locked->PassiveBoosters[1].BoosterUnavailableReasonLocalized = "Not in this kitchen";
    ui->ShowWindow<StartLevelWindow>(locked);
    for (const auto& [item, reason] :
         {std::pair{"NonStick", "Opens at level 5"}, {"ExtraMoney", "Not in this kitchen"}}) {
        Item(item).OnClick();
        Frames(1);
        // The cast gives null for no tooltip or one of another kind, and the check then reports
        // "no tooltip" against the item's name.
        auto* tooltip = dynamic_cast<TextAnimatedTooltip*>(TooltipManager::Instance()->Current());
        EXPECT_EQ(tooltip ? tooltip->Shown() : "no tooltip", reason) << item;
        // Hidden and given 30 frames, so that the next item's check does not read this item's
        // tooltip.
        TooltipManager::Instance()->HideCurrent();
        Frames(30);
    }
    EXPECT_FALSE(locked->PassiveBoosters[1].IsSelected) << "nor is it taken along";
    // The list is never cleared, so it still holds the 2 from the earlier tap; another request
    // would add a second entry.
    EXPECT_EQ(actions.buy, std::vector<std::uint32_t>{2}) << "nor is the shop opened";
    ui->CloseAllWindows();
    ui->ShowWindow<StartLevelWindow>(data);

    // Counts the event apart from the action, since one completion must raise OnCompleteSelection
    // and call StartLevel once each. A started of 1 also proves that no earlier tap began the
    // level.
    int completed = 0;
    window->OnCompleteSelection.Add(*window, [&] { ++completed; });
    window->CompleteSelection();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(actions.started, 1);
}

TEST_F(StartLevelScreen, Looks) {
    // The skip returns at once, so nothing is resized or shot without a graphics device.
    if (!graphics.Device()) GTEST_SKIP() << "no GPU";
    for (const auto& [w, h] : Testing::ShotSizes) {
        graphics.SetScreenSize(w, h);
        ui->CloseAllWindows();
        Frames(30);
        auto data = Data(SvConfigCommon::GoalTypeEarnMoney, 90);
        // With id 1 already chosen, a single shot holds a taken card, one with a plus and a locked
        // one.
        data->PassiveBoosters[1].IsSelected = true;
        ui->ShowWindow<StartLevelWindow>(data);
        // The shot and the fit checks judge the window after 40 frames, not as it stands on its
        // first.
        Frames(40);
        Shoot("arena_start_level");
        ExpectLabelsFit(*root);
        ExpectBodyFits(window->Object());
    }
}

}  // namespace
}  // namespace Zestory
