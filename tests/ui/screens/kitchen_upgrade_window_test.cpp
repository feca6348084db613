/*
 * Drives the kitchen upgrade window inside an opened lobby with hand-made kitchen data, and checks
 * its rows, detail panel, progress bar and reward box. The data enters through ShowWindow or
 * UpdateData; the window turns it into sorted rows, selects one and fills the detail from it, and
 * presses come back as calls that a recorder keeps in order. Many tests start from the same burger
 * kitchen and change a few fields of it. Frames are run between steps because opening, sliding and
 * pulsing take time. Some tests need no window and check the grade and progress calculations or
 * the reading of content directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/collection_util.h"
#include "common/game_config/config_initial_data.pb.h"
#include "configs/booster_configs.h"
#include "configs/config_text.h"
#include "configs/kitchen_configs.h"
#include "core/config_manager.h"
#include "core/localization_manager.h"
#include "engine/animation/clip.h"
#include "engine/animation/clip_player.h"
#include "engine/engine_fixture.h"
#include "engine/scene/fields.h"
#include "engine/text/rich_text.h"
#include "engine/ui/selectable.h"
#include "ui/core/tooltip_manager.h"
#include "ui/screens/kitchen/kitchen_upgrade_window.h"
#include "ui/screens/lobby_fixture.h"
#include "ui/screens/social/friend_dialogs.h"
#include "ui/widgets/text_utils.h"
#include "ui/widgets/tooltips.h"
#include "view/catalogues/asset_configs.h"

namespace Zestory {
namespace {

using Meta::Kitchen::KitchenAdditionalDeviceData;
using Meta::Kitchen::KitchenData;
using Meta::Kitchen::KitchenProductData;
using Meta::Kitchen::KitchenUpgradeDeviceData;

// Records what the window asks for instead of carrying it out. The kitchen data is therefore not
// changed by a purchase; a test that needs the state after one passes it in with UpdateData.
struct KitchenActions : Meta::Kitchen::IKitchenActions {
    // One line for each request, in the order made. Comparing the whole list also catches a
    // request too many, which a check of the last entry alone would miss.
    std::vector<std::string> calls;
    void UpgradeDeviceThroughConversion(std::uint32_t kitchenId, const KitchenUpgradeDeviceData& data) override {
        calls.push_back("device " + std::to_string(kitchenId) + " " +
                        SvConfigCommon::DeviceTypeID_Name(data.DeviceTypeId));
    }
    void BuyAdditionalDeviceThroughConversion(std::uint32_t, const KitchenAdditionalDeviceData& data) override {
        calls.push_back("extra " + SvConfigCommon::DeviceTypeID_Name(data.DeviceTypeId));
    }
    void UpgradeProductThroughConversion(std::uint32_t, const KitchenProductData& data) override {
        calls.push_back("product " + SvConfigCommon::ProductTypeID_Name(data.ProductTypeId));
    }
    // Whatever the price, the resources suffice, so a press on the upgrade button leads to the
    // purchase and not to a shortage of tokens.
    bool IsEnoughResources(const SvConfigGame::Price&) override { return true; }
    void TakeReward(std::int64_t rewardId, std::uint32_t kitchenId) override {
        calls.push_back("reward " + std::to_string(rewardId) + " " + std::to_string(kitchenId));
    }
};

// A price of a single token kind. Tests that need a second kind add it to the returned message.
SvConfigGame::Price Gold(int count) {
    SvConfigGame::Price price;
    auto* token = price.add_tokens();
    token->set_tokentypeid("gold");
    token->set_count(std::uint32_t(count));
    return price;
}

struct KitchenScreen : Testing::LobbyFixture {
    // The window keeps working with this object after Init, and the tests read its calls back, so
    // it has to live as long as the window is used. As a member of the fixture it lasts for the
    // whole test.
    KitchenActions kitchenActions;
    KitchenUpgradeWindow* window = nullptr;
    // Holds the configuration that burger points into. The raw pointer is valid for as long as
    // this shared pointer is kept.
    std::shared_ptr<const Configs::KitchenConfig> visuals;
    const Configs::KitchenConfig::KitchenVisual* burger = nullptr;

    // The order matters: the lobby provides the interface from which the window is taken, and the
    // visuals must be loaded before Burger can look up its devices and products. The window
    // receives its actions here, before a test shows it.
    void SetUp() override {
        OpenLobby();
        visuals = resources.Load<Configs::KitchenConfig>("Restaurant/Configs/KitchenConfig");
        ASSERT_NE(visuals, nullptr);
        burger = visuals->GetKitchenVisual(2);
        ASSERT_NE(burger, nullptr);
        window = ui->GetWindow<KitchenUpgradeWindow>();
        ASSERT_NE(window, nullptr);
        window->Init(kitchenActions);
    }

    // The stove at grade 1 of 3 (recommended), the table's copies at 1 of 2, and the patty locked
    // behind a slicing board the player does not have.
    KitchenData Burger() {
        KitchenData data;
        data.KitchenId = 2;
        data.RewardId = 2001;
        data.Visual.set_locnamekey("kitchen_burger_bar");
        KitchenUpgradeDeviceData stove;
        stove.DeviceTypeId = SvConfigCommon::CookerNoWare;
        stove.Visual = burger->GetDeviceVisual(SvConfigCommon::CookerNoWare);
        // The current grade, the grade count and the grade messages are separate fields that must
        // agree. The first two set the stars, one filled of three; the messages give the values
        // shown and decide whether the top is reached.
        stove.CurrentGrade = 1;
        stove.GradeCount = 3;
        stove.Grade.emplace().set_gradelevel(1);
        // Timers are in milliseconds: 5000 now and 4000 at the next grade show as "5 s" and "4 s".
        stove.Grade->mutable_params()->set_timer(5000);
        stove.NextGrade.emplace().set_gradelevel(2);
        stove.NextGrade->mutable_params()->set_timer(4000);
        // The priority sits on the next grade, so clearing NextGrade also removes the
        // recommendation. The patty below has the same priority 2 but is locked, and the table has
        // 4, which leaves the stove as the recommended row.
        stove.NextGrade->set_priority(2);
        stove.MaxGrade.emplace().set_gradelevel(3);
        stove.Price = Gold(1000);
        stove.Reward.emplace();
        auto* xp = stove.Reward->add_tokens();
        xp->set_tokentypeid("exp");
        xp->set_count(20);
        stove.UpgradeRequirements.verifier.emplace(2);
        // The rows are ordered by this number and not by kind or by order of insertion: the table
        // has 1, the patty 2 and the stove 3, so the indices 0, 1 and 2 used in the tests mean
        // table, patty and stove.
        stove.SortOrder = 3;
        data.UpgradeDevices.push_back(stove);

        KitchenAdditionalDeviceData table;
        table.DeviceTypeId = SvConfigCommon::EmptyTable;
        table.Visual = burger->GetDeviceVisual(SvConfigCommon::EmptyTable);
        // One extra table of at most two. Copies are counted, not graded, so the detail shows "1"
        // now and "2" next.
        table.AdditionalCount = 1;
        table.MaxAdditionalCount = 2;
        table.NextGrade.emplace().set_priority(4);
        table.Price = Gold(250);
        table.SortOrder = 1;
        data.AdditionalDevices.push_back(table);

        KitchenProductData patty;
        patty.ProductTypeId = SvConfigCommon::Meat;
        patty.Visual = burger->GetProductVisual(SvConfigCommon::Meat);
        patty.Grade.emplace().mutable_params()->set_cost(10);
        patty.NextGrade.emplace().set_gradelevel(1);
        patty.NextGrade->mutable_params()->set_cost(12);
        patty.NextGrade->set_priority(2);
        patty.MaxGrade.emplace().set_gradelevel(3);
        patty.GradeCount = 3;
        patty.Price = Gold(150);
        patty.UpgradeRequirements.kitchenVisual = burger;
        patty.UpgradeRequirements.verifier.emplace(2);
        Restrictions::DeviceUpgradeRequirement board;
        board.set_devicetypeid(SvConfigCommon::SlicingTable);
        board.set_minimalgrade(1);
        // This list makes the patty locked: it asks for a slicing board of grade 1 at least. Tests
        // unlock the patty by resetting the list, or put another one in its place.
        patty.UpgradeRequirements.Devices.emplace({board});
        patty.SortOrder = 2;
        data.Products.push_back(patty);
        return data;
    }
    // The burger kitchen with six more extra devices: a list longer than its view.
    KitchenData LongBurger() {
        KitchenData data = Burger();
        for (const auto type : {SvConfigCommon::SlicingTable, SvConfigCommon::TrashBox, SvConfigCommon::DishWasher,
                                SvConfigCommon::ColaMachine, SvConfigCommon::Grill, SvConfigCommon::Oven}) {
            // A copy by value, taken before the push, so growth of the vector can't invalidate it.
            // The copies also keep the table's sort order 1, which puts them before the patty and
            // the stove and leaves the stove low in a list of nine rows.
            KitchenAdditionalDeviceData more = data.AdditionalDevices[0];
            more.DeviceTypeId = type;
            data.AdditionalDevices.push_back(more);
        }
        return data;
    }
    // Shows the window with the given data and runs enough frames for the opening and the first
    // layout to settle. Tests that check the very first frame call ShowWindow themselves.
    void Open(KitchenData data) {
        ui->ShowWindow<KitchenUpgradeWindow>(std::move(data));
        Frames(40);
    }
    using Restrictions = Meta::Kitchen::Restrictions;
    // Reads the labels in row order, so one comparison covers the number of rows, their order and
    // their translated names.
    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        for (const auto& row : window->Rows()) names.push_back(row->Name().GetText());
        return names;
    }
    // Calls the button directly rather than through a tap on the screen, so it also reaches hidden
    // buttons, which some tests use. A missing object ends this helper but not the calling test,
    // because a fatal assertion returns from its own function alone.
    void Press(const std::string& path) {
        SceneObject* object = window->Object().Find(path);
        ASSERT_NE(object, nullptr) << path;
        object->GetComponent<Button>()->Press();
        Frames(2);
    }
};

TEST_F(KitchenScreen, ListsUpgradesByWeightAndPreselectsTheRecommendedOne) {
    Open(Burger());
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Table", "Patty", "Stove"}));
    ASSERT_NE(window->SelectedItem(), nullptr);
    EXPECT_EQ(window->SelectedItem(), window->Rows()[2].Get());  // the stove: the patty is locked
    EXPECT_TRUE(window->Rows()[2]->IsRecommended());
    EXPECT_FALSE(window->Rows()[1]->IsRecommended());
    EXPECT_TRUE(window->Rows()[1]->Lock().ActiveSelf());
    EXPECT_FALSE(window->Rows()[1]->Price().Object().ActiveSelf());
    // The reward of 20 "exp" tokens appears in both places with different wording: the short row
    // says "+20" and the detail adds the unit.
    EXPECT_EQ(window->Rows()[2]->Xp().GetText(), "+20");
    EXPECT_EQ(window->Detail().Xp().GetText(), "+20 xp");
    EXPECT_EQ(window->Detail().CurrentValue().GetText(), "5 s");
    EXPECT_EQ(window->Detail().NextValue().GetText(), "4 s");
    EXPECT_EQ(window->Rows()[2]->Stars.size(), 3u);
    // Each row shows its own device's or product's picture, and the detail the selected one's.
    std::vector<const Sprite*> pictures;
    for (const auto& row : window->Rows())
        pictures.push_back(row->Object().Find("Content/IconBack/Icon")->GetComponent<UI::Image>()->GetSprite().get());
    // The pictures are compared by pointer. The null check comes first, because null pictures
    // would make a later mismatch hard to read.
    for (const Sprite* picture : pictures) EXPECT_NE(picture, nullptr);
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
    EXPECT_NE(pictures[0], pictures[2]);
    EXPECT_EQ(window->Object().Find("Detail/IconBack/Icon")->GetComponent<UI::Image>()->GetSprite().get(), pictures[2]);
    ExpectLabelsFit(window->Object());
    // The same open window is laid out and captured at the different screen sizes, without being
    // opened again.
    for (auto [w, h] : Testing::ShotSizes) {
        graphics.SetScreenSize(w, h);
        Shoot("kitchen_upgrade_window");
    }
}

// Every valid mandatory row shows the badge and the first of them opens selected; an optional
// row counts only below the mandatory priority or without one, and then only the first matching.
TEST_F(KitchenScreen, TheBadgesAndTheOpeningSelectionFollowTheMandatoryAndOptionalPriorities) {
    // Two rows vary in priority and in being optional, and the expected badges and selection
    // follow. The patty stays locked with priority 2 throughout, so its badge is false in every
    // case: a row that can't be bought isn't counted.
    struct Case {
        const char* name;
        int tablePriority;
        bool tableOptional;
        int stovePriority;
        bool stoveOptional;
        std::vector<bool> badges;  // table, patty, stove
        std::size_t selected;
    };
    // A lower number is more urgent. With an optional table at 1 and a mandatory stove at 2 both
    // get the badge, but the stove is selected because mandatory rows come first. With the table
    // at 3 it falls behind the stove and loses its badge. Two optional rows at 2 give a badge to
    // the first one alone.
    const Case cases[] = {
        {"two mandatory", 2, false, 2, false, {true, false, true}, 0},
        {"two optional", 2, true, 2, true, {true, false, false}, 0},
        {"optional below the mandatory", 1, true, 2, false, {true, false, true}, 2},
        {"optional above the mandatory", 3, true, 2, false, {false, false, true}, 2},
        {"mandatory above an optional", 4, false, 2, true, {true, false, true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitchenData data = Burger();
        data.AdditionalDevices[0].NextGrade->set_priority(c.tablePriority);
        data.AdditionalDevices[0].NextGrade->mutable_visual()->set_isoptional(c.tableOptional);
        data.UpgradeDevices[0].NextGrade->set_priority(c.stovePriority);
        data.UpgradeDevices[0].NextGrade->mutable_visual()->set_isoptional(c.stoveOptional);
        Open(data);
        // The checks below index the rows by the cases' numbers, so a wrong count must end the
        // test before they do.
        ASSERT_EQ(window->Rows().size(), 3u);
        std::vector<bool> badges;
        for (const auto& row : window->Rows()) badges.push_back(row->IsRecommended());
        EXPECT_EQ(badges, c.badges);
        EXPECT_EQ(window->SelectedItem(), window->Rows()[c.selected].Get());
        EXPECT_EQ(window->Detail().IsRecommended(), c.badges[c.selected]);
        // A refresh with the same upgrades marks them alike and keeps the selection.
        window->UpdateData(data);
        // The list is emptied before it is filled again; otherwise the six collected values could
        // not match the three expected.
        badges.clear();
        for (const auto& row : window->Rows()) badges.push_back(row->IsRecommended());
        EXPECT_EQ(badges, c.badges);
        EXPECT_EQ(window->SelectedItem(), window->Rows()[c.selected].Get());
        // The next case has to be a real opening, since that is when the window chooses its
        // selection. A refresh of a window still open keeps the one it has.
        window->Close();
        Frames(2);
    }
}

// A list longer than its view opens scrolled to the recommended row, and a device asked for
// scrolls the list to its own row.
TEST_F(KitchenScreen, ALongListOpensOnTheRecommendedRowAndScrollsToADeviceAskedFor) {
    KitchenData data = LongBurger();
    Open(data);
    ScrollRect& list = *window->Object().Find("List")->GetComponent<ScrollRect>();
    // The scroll position is 1 at the top and falls by one row's share for each row above: index 0
    // of 9 gives 1, and index 8 gives 1 - 8/9, about 0.11. The division is by the number of rows,
    // so the last row does not give 0.
    const auto positionOf = [&](const KitchenShortInfoItem* row) {
        return 1 - float(row->Object().SiblingIndex()) / float(window->Rows().size());
    };
    ASSERT_EQ(window->Rows().size(), 9u);
    ASSERT_NE(window->SelectedItem(), nullptr);
    EXPECT_NEAR(list.VerticalNormalizedPosition(), positionOf(window->SelectedItem()), 1e-4f);
    for (const auto& row : window->Rows()) {
        const auto& item = row->ItemData;
        // Scrolling by device type is asked for additional devices alone. The seven such rows have
        // different types, so each type leads to one row.
        if (item.DataType == KitchenItemData::ItemType::AdditionalDevice) {
            window->ScrollToAdditionalDevice(item.AdditionalDeviceData.DeviceTypeId);
            EXPECT_NEAR(list.VerticalNormalizedPosition(), positionOf(row.Get()), 1e-4f) << row->Name().GetText();
        }
    }
}

// Closed and opened again on a kitchen with nothing to recommend, the long list stands at its top
// with its first row selected.
TEST_F(KitchenScreen, ReopenedWithoutARecommendationTheListStandsAtTheTopOnItsFirstRow) {
    KitchenData data = LongBurger();
    Open(data);
    ScrollRect& list = *window->Object().Find("List")->GetComponent<ScrollRect>();
    // Makes sure that the list really was scrolled down before. If it had opened at the top,
    // finding it there after the second opening would not show that the position was reset.
    ASSERT_LT(list.VerticalNormalizedPosition(), 0.9f) << "opened on the recommended stove, low in the list";
    window->Close();
    Frames(30);
    // Without a next grade there is no priority to read, so neither mandatory nor optional rows
    // remain to be recommended. The products need no change, because the patty is locked.
    for (auto& device : data.UpgradeDevices) device.NextGrade.reset();
    for (auto& device : data.AdditionalDevices) device.NextGrade.reset();
    ui->ShowWindow<KitchenUpgradeWindow>(data);
    // Checked after a single frame, so a list that opened at its old place and jumped to the top
    // later would be noticed.
    Frames(1);
    EXPECT_NEAR(list.VerticalNormalizedPosition(), 1, 1e-4f) << "from the first frame";
    Frames(40);
    ASSERT_FALSE(window->Rows().empty());
    EXPECT_EQ(window->SelectedItem(), window->Rows()[0].Get());
    for (const auto& row : window->Rows()) EXPECT_FALSE(row->IsRecommended());
    EXPECT_NEAR(list.VerticalNormalizedPosition(), 1, 1e-4f);
}

TEST_F(KitchenScreen, TapsSelectRowsAndTheButtonBuysTheSelectedKind) {
    Open(Burger());
    // The stove was selected by the opening itself, so a press without a tap already buys its
    // upgrade.
    Press("Detail/Upgrade");
    window->Rows()[0]->Click();
    // The tapped row's content slides aside over several frames. The corners measured below are
    // those of its resting place.
    Frames(40);
    EXPECT_EQ(window->SelectedItem(), window->Rows()[0].Get());
    {
        // The selected row's orange tab shows inside the row, not out past the list's edge.
        const auto row = window->Rows()[0]->Object().GetRectTransform()->WorldCorners();
        const SceneObject& tab = *window->Rows()[0]->Object().Find("Selected");
        ASSERT_TRUE(tab.ActiveSelf());
        const auto corners = tab.GetRectTransform()->WorldCorners();
        // Corner 0 gives the left edge and corner 2 the right one. Half a unit of tolerance covers
        // rounding in the layout.
        EXPECT_GE(corners[0].x, row[0].x - 0.5f) << "the tab sticks out of its row";
        EXPECT_LE(corners[2].x, row[2].x + 0.5f) << "the tab sticks out of its row";
        const auto content = window->Rows()[0]->Object().Find("Content")->GetRectTransform()->WorldCorners();
        // The content must have moved more than 4 units clear of the tab's left edge, or it would
        // cover the tab that marks the selection.
        EXPECT_GT(content[0].x, corners[0].x + 4) << "the slid content leaves the tab in sight";
    }
    EXPECT_EQ(window->Detail().Name().GetText(), "Table");
    EXPECT_EQ(window->Detail().CurrentValue().GetText(), "1");
    EXPECT_EQ(window->Detail().NextValue().GetText(), "2");
    Press("Detail/Upgrade");

    window->Rows()[1]->Click();
    Frames(2);
    // The locked row can be selected and read, but its button is replaced by the reason. The text
    // begins with a sized sprite tag, which is part of the string and has to be matched as well.
    EXPECT_FALSE(window->Detail().UpgradeButton().ActiveSelf());
    EXPECT_EQ(window->Detail().UnavailableText().GetText(), "<size=42><sprite=0></size>Needs Cutting Board at grade 1");
    Shoot("kitchen_upgrade_window_locked");
    // Selecting the locked row added no request; the list holds the two purchases made before it,
    // in order.
    EXPECT_EQ(kitchenActions.calls, (std::vector<std::string>{"device 2 CookerNoWare", "extra EmptyTable"}));

    // With its board in place the patty's row buys the product's grade.
    KitchenData unlocked = Burger();
    unlocked.Products[0].UpgradeRequirements.Devices.reset();
    window->UpdateData(unlocked);
    Frames(60);
    const auto& rows = window->Rows();
    // The row is looked up by its kind and not by index, because the refresh may have rebuilt the
    // rows. The pointer is tested first, so that an empty entry is passed over and not read.
    const auto patty = std::find_if(rows.begin(), rows.end(), [](const auto& row) {
        return row && row->ItemData.DataType == KitchenItemData::ItemType::UpgradeProduct;
    });
    ASSERT_NE(patty, rows.end());
    (*patty)->Click();
    Frames(2);
    Press("Detail/Upgrade");
    EXPECT_EQ(kitchenActions.calls.back(), "product Meat");
}

// The row that the window selects as it opens stands slid aside at once, its tab shown; a row the
// player taps slides there, and the one it replaces stands back at once.
TEST_F(KitchenScreen, TheOpeningSelectionStandsAtOnceAndATappedRowSlidesThere) {
    // ShowWindow is used without frames after it, so the offsets read next are those at the moment
    // of opening.
    ui->ShowWindow<KitchenUpgradeWindow>(Burger());
    const auto offsets = [&](std::size_t row) {
        return window->Rows()[row]->Object().Find("Content")->GetRectTransform()->OffsetMin();
    };
    // These two positions are the measure for the rest of the test: the content of a selected row
    // at rest and that of an unselected one. The stove at index 2 provides the first, the table at
    // index 0 the second.
    const Vec2 selected = offsets(2), unselected = offsets(0);  // the stove is recommended
    EXPECT_GT(selected.x, unselected.x + 10);
    EXPECT_TRUE(window->Rows()[2]->Object().Find("Selected")->ActiveSelf());
    Frames(40);
    // Exactly equal after 40 frames: the opening selection did not slide, and nothing else moved
    // it either.
    EXPECT_EQ(offsets(2), selected);

    window->Rows()[0]->Click();
    // No frame has run since the tap. The new row therefore still stands at its start, while the
    // old one must already be back, without a slide of its own.
    EXPECT_EQ(offsets(0), unselected);
    EXPECT_EQ(offsets(2), unselected);
    // Ten frames fall within the slide, so the content lies strictly between the two resting
    // places. A jump to the end would fail the second comparison.
    Frames(10);
    EXPECT_GT(offsets(0).x, unselected.x);
    EXPECT_LT(offsets(0).x, selected.x);
    Frames(40);
    EXPECT_EQ(offsets(0), selected);
}

// The grade stars of the detail and of every row, given while the window was still shut, stand
// side by side once it opens.
TEST_F(KitchenScreen, TheGradeStarsGivenBeforeOpeningStandInARowOnceOpen) {
    Open(Burger());
    // The detail shows the stove; the locked patty has no stars.
    for (const KitchenInfoItem* item :
         {static_cast<KitchenInfoItem*>(&window->Detail()), static_cast<KitchenInfoItem*>(window->Rows()[0].Get()),
          static_cast<KitchenInfoItem*>(window->Rows()[2].Get())}) {
        // At least two stars are needed to compare neighbours. The stove has three, from its grade
        // count, and the table two, from its greatest number of copies.
        ASSERT_GE(item->Stars.size(), 2u) << item->Name().GetText();
        // Each star must lie more than 1 unit to the right of the one before. Stars left
        // unarranged would share one position and fail here.
        for (std::size_t i = 1; i < item->Stars.size(); ++i)
            EXPECT_GT(item->Stars[i]->GetTransform().Position().x, item->Stars[i - 1]->GetTransform().Position().x + 1)
                << item->Name().GetText() << " star " << i;
    }
}

TEST_F(KitchenScreen, AKitchenWithoutUpgradesSelectsNothingAndSaysSo) {
    KitchenData empty;
    empty.KitchenId = 3;
    empty.Visual.set_locnamekey("kitchen_hot_dog_stand");
    Open(empty);
    EXPECT_TRUE(window->Rows().empty());
    EXPECT_EQ(window->SelectedItem(), nullptr);
    EXPECT_TRUE(window->EmptyText().ActiveSelf());
    // With no upgrades there are neither steps done nor steps to do. The fraction 0/0 is taken as
    // 0, so the bar stays empty.
    EXPECT_EQ(window->ProgressText().GetText(), "0/0");
    EXPECT_EQ(window->ProgressValue(), 0.0f);
    // An empty bar of nothing is not a full one: no reward to take.
    EXPECT_EQ(window->GetRewardType(), KitchenUpgradeWindow::RewardType::Unavailable);
    // Both presses call the buttons directly, although neither has anything to give. The empty
    // list of calls shows that the handlers themselves refuse, and not just that the buttons are
    // out of reach.
    Press("Progress/RewardBack");
    Press("Detail/Upgrade");  // hidden, and nothing to buy anyway
    EXPECT_TRUE(kitchenActions.calls.empty());
    Shoot("kitchen_upgrade_window_empty");
}

TEST_F(KitchenScreen, ARefreshWithMoreUpgradesRebuildsTheRows) {
    KitchenData data = Burger();
    // Removing the patty leaves the table and the stove. The refresh then brings three upgrades
    // for two rows, so reusing the existing rows one for one would not be enough, and the patty
    // must also land between them.
    data.Products.clear();
    Open(data);
    ASSERT_EQ(window->Rows().size(), 2u);
    window->UpdateData(Burger());
    Frames(60);
    EXPECT_EQ(window->Rows().size(), 3u);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Table", "Patty", "Stove"}));
}

// A refresh flies a star to the bar, whose star then pulses; closing the window mid-pulse puts the
// bar's star back at its size for good.
TEST_F(KitchenScreen, ClosingMidPulseLeavesTheBarsStarAtItsSize) {
    Open(Burger());
    Transform& star = window->Object().Find("Progress/Star")->GetTransform();
    const SceneObject& flying = *window->Object().Find("FlyingStar");
    // Opening the window starts no flight; the refresh of an open window does. Without this check
    // a star left active from the start would pass the next one.
    EXPECT_FALSE(flying.ActiveSelf());
    window->UpdateData(Burger());
    EXPECT_TRUE(flying.ActiveSelf()) << "a star flies from the upgraded row to the bar";
    // The filled grade stars are drawn over the rest, in their order, the flying one leaving the last.
    const auto& stars = window->Detail().Stars;
    ASSERT_GE(stars.size(), 2u);
    ASSERT_TRUE(stars[0]->IsFilled());
    ASSERT_FALSE(stars.back()->IsFilled());
    // The filled stars must be the last children of their parent, in their own order, because
    // later siblings are drawn on top. With one filled star among three children, star 0 is
    // expected at index 3 - 1 + 0 = 2.
    const int siblings = int(stars[0]->Object().Parent()->ChildCount());
    int filled = 0;
    for (const auto& grade : stars) filled += grade->IsFilled();
    for (int i = 0; i < filled; ++i)
        EXPECT_EQ(stars[std::size_t(i)]->Object().SiblingIndex(), siblings - filled + i) << i;
    Frames(2);
    // Changing the sibling order could also change the places in a row that is laid out by that
    // order. The stars must keep their positions from left to right although they are drawn in
    // another order.
    for (std::size_t i = 1; i < stars.size(); ++i)
        EXPECT_GT(stars[i]->GetTransform().Position().x, stars[i - 1]->GetTransform().Position().x + 1)
            << "still in a row, star " << i;
    // The loop waits for the pulse to become visible instead of assuming how long the flight
    // takes. The limit of 240 frames keeps a pulse that doesn't come from hanging the test; the
    // assertion after it then reports the failure.
    int frames = 0;
    while (star.LocalScale().x < 1.05f && frames++ < 240) Frames(1);
    ASSERT_GE(star.LocalScale().x, 1.05f) << "the star pulses once the flying star arrives";
    EXPECT_FALSE(flying.ActiveSelf());
    window->Close(false);
    // Read right after closing, with no frame in between: the scale is put back by the closing
    // itself. The frames below then show that no animation goes on changing it.
    EXPECT_EQ(star.LocalScale(), Vec3(1, 1, 1));
    Frames(3);
    EXPECT_EQ(star.LocalScale(), Vec3(1, 1, 1)) << "the pulse was stopped";
}

// The bar opens standing at the kitchen's upgrade tokens out of every step of its upgrades; from
// half way on its fill stops short of the end, where the reward's box sits.
TEST_F(KitchenScreen, TheBarOpensAtTheKitchensProgressAndStopsShortOfTheBoxFromHalfWay) {
    ConfigManager configs{data, loop};
    // Ties kitchen 2 to its upgrade token, "burger_up". The bar counts these tokens, so without
    // this entry the tokens pushed below would have no meaning for the window.
    Testing::Apply<Configs::KitchenConfigEntity>(configs.Container(), SvConfigCommon::ConfigDataTypeKitchens,
                                                 "Kitchens { ID: 2 UpgradeTokenTypeID: 'burger_up' }");
    // The client's other fields read their balance too: empty here.
    Testing::Apply<Configs::ExpRoadConfigEntity>(configs.Container(), SvConfigCommon::ConfigDataTypeExpRoad, "");
    Testing::Apply<Configs::SimpleTokenTypesConfigEntity>(configs.Container(),
                                                          SvConfigCommon::ConfigDataTypeSimpleTokenTypes, "");
    Testing::Apply<Configs::AvatarsConfigEntity>(configs.Container(), SvConfigCommon::ConfigDataTypeAvatars, "");
    // Comes after the balance entries, because the client's fields are set up from them. The
    // pushes that follow need the fields in place.
    Game::Profile().InitializeClientFields(configs);
    const RectTransform& bar = *window->Object().Find("Progress/Bar")->GetRectTransform();
    const auto width = [&](const char* fill) { return window->Object().Find(fill)->GetRectTransform()->SizeDelta().x; };
    // The gap before the box is 10 units, written here as a fraction of the bar's width so that it
    // can be subtracted from the progress fraction.
    const float padding = 10 / bar.SizeDelta().x;
    // Three of eight is 0.375 and below half, so the fill has its plain width. Four of eight is
    // exactly half and is already shortened: on a bar of width W it is W/2 - 10. The case of 4
    // pins down that the limit itself belongs to the shortened side.
    for (const auto& [tokens, padded] : {std::pair{3u, false}, {4u, true}, {6u, true}}) {
        Push("Tokens { ActualTokens { TokenTypeID: 'burger_up' Count: " + std::to_string(tokens) + " } }");
        Open(Burger());  // 3 + 2 + 3 steps
        // The text and ProgressValue keep the true fraction; the shortening applies to the drawn
        // fill alone.
        EXPECT_EQ(window->ProgressText().GetText(), std::to_string(tokens) + "/8");
        EXPECT_FLOAT_EQ(window->ProgressValue(), float(tokens) / 8) << tokens;
        const float fill = (float(tokens) / 8 - (padded ? padding : 0)) * bar.SizeDelta().x;
        EXPECT_NEAR(width("Progress/Bar/Fill"), fill, 0.01f) << tokens;
        EXPECT_NEAR(width("Progress/Bar/NextFill"), fill, 0.01f) << tokens;
        window->Close(false);
        Frames(30);
    }

    // A full bar's box, green and larger, takes the reward; short of it, the teal box shows what
    // it holds.
    const auto& box = *window->Object().Find("Progress/RewardBack")->GetComponent<UI::Image>();
    const auto& gift = *window->Object().Find("Progress/RewardBack/Reward")->GetRectTransform();
    Push("Tokens { ActualTokens { TokenTypeID: 'burger_up' Count: 8 } }");
    Open(Burger());
    ASSERT_EQ(window->GetRewardType(), KitchenUpgradeWindow::RewardType::Available);
    EXPECT_EQ(box.GetSprite(), resources.Load<Sprite>("ui/Art/ButtonGreen"));
    EXPECT_EQ(gift.SizeDelta(), Vec2(112, 112));
    Press("Progress/RewardBack");
    // The request carries the reward's id and then the kitchen's. No tooltip opens with it, so a
    // press on the box does one thing or the other.
    EXPECT_EQ(kitchenActions.calls, (std::vector<std::string>{"reward 2001 2"}));
    EXPECT_EQ(TooltipManager::Instance()->Current(), nullptr);
    window->Close(false);
    Frames(30);
    // One token short of a full bar is not yet the reward.
    Push("Tokens { ActualTokens { TokenTypeID: 'burger_up' Count: 7 } }");
    Open(Burger());
    EXPECT_EQ(window->GetRewardType(), KitchenUpgradeWindow::RewardType::Unavailable);
    EXPECT_EQ(box.GetSprite(), resources.Load<Sprite>("ui/Art/ButtonTeal"));
    EXPECT_EQ(gift.SizeDelta(), Vec2(96, 96));
    Press("Progress/RewardBack");
    // The number of calls stays at the one made with the full bar. The press on the teal box
    // opened the tooltip and did not ask for the reward again.
    EXPECT_EQ(kitchenActions.calls.size(), 1u);
    EXPECT_NE(dynamic_cast<KitchenUpgradeRewardTooltip*>(TooltipManager::Instance()->Current()), nullptr);

    // Tokens gained while another window covers it show once it is on top again.
    Push("Tokens { ActualTokens { TokenTypeID: 'burger_up' Count: 8 } }");
    auto* over = ui->ShowWindow<AddFriendWindow>();
    Frames(30);
    // The window must really have lost its focus, since the change is expected to show when the
    // focus comes back. The text read "7/8" when it was opened.
    ASSERT_FALSE(window->IsFocused());
    over->Close(false);
    Frames(30);
    ASSERT_TRUE(window->IsFocused());
    EXPECT_EQ(window->ProgressText().GetText(), "8/8");
}

TEST_F(KitchenScreen, AFullBarTakesTheRewardOnceAndATakenOneIsHidden) {
    KitchenData data = Burger();
    // The stove's top grade alone does not fill the bar, so the press below must not claim the
    // reward.
    data.UpgradeDevices[0].CurrentGrade = 3;  // the bar counts the upgrade token, which this player lacks
    Open(data);
    EXPECT_EQ(window->GetRewardType(), KitchenUpgradeWindow::RewardType::Unavailable);
    Press("Progress/RewardBack");
    EXPECT_TRUE(kitchenActions.calls.empty());
    window->Close();
    Frames(30);
    data.IsRewardAlreadyReceived = true;
    Open(data);
    EXPECT_EQ(window->GetRewardType(), KitchenUpgradeWindow::RewardType::Received);
    EXPECT_FALSE(window->Object().Find("Progress/RewardBack")->ActiveSelf());
    // A kitchen whose upgrades give no reward shows no box; one that does, shows it.
    window->Close();
    Frames(30);
    // An id of 0 stands for no reward and hides the box; 2001 shows it again. The second case also
    // proves that the hiding does not stick to the reused window.
    for (const std::int64_t reward : {0, 2001}) {
        data = Burger();
        data.RewardId = reward;
        Open(data);
        EXPECT_EQ(window->Object().Find("Progress/RewardBack")->ActiveSelf(), reward != 0) << reward;
        window->Close();
        Frames(30);
    }
}

TEST_F(KitchenScreen, ARowFilledWithAnimationPopsOnlyItsLastFilledStarAndListsGemsFirst) {
    Open(Burger());
    // Grade 3 of 5 gives three filled stars and two empty ones. The gems are added after the gold,
    // so that the row has to reorder the price to show them first.
    KitchenUpgradeDeviceData stove = Burger().UpgradeDevices[0];
    stove.CurrentGrade = 3;
    stove.GradeCount = 5;
    stove.Price = Gold(900);
    auto* gems = stove.Price->add_tokens();
    gems->set_tokentypeid("gems");
    gems->set_count(4);
    KitchenShortInfoItem& row = *window->Rows()[2];
    // The second argument turns the animation on. No frame runs before the stars are read, so the
    // third is caught at scale 0 while the first two and the empty ones already stand at 1.
    row.SetData(KitchenItemData(stove), true);
    ASSERT_EQ(row.Stars.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(row.Stars[i]->IsFilled(), i < 3) << i;
        // Only the third pops in from nothing.
        EXPECT_EQ(row.Stars[i]->StarImage().GetTransform().LocalScale().x, i == 2 ? 0.0f : 1.0f) << i;
    }
    // It swells past its size, then settles back to it.
    const Transform& popping = row.Stars[2]->StarImage().GetTransform();
    // The largest scale is tracked frame by frame, because the final one alone can't tell a pop
    // that overshoots from one that grows straight to 1.
    float largest = 0;
    for (int frame = 0; frame < 45; ++frame) {
        Frames(1);
        largest = std::max(largest, popping.LocalScale().x);
    }
    EXPECT_GT(largest, 1.4f);
    EXPECT_FLOAT_EQ(popping.LocalScale().x, 1.0f);
    ASSERT_EQ(row.Price().Items().size(), 2u);
    EXPECT_EQ(row.Price().Items()[0]->PriceText().GetText(), "4");
    EXPECT_EQ(row.Price().Items()[1]->PriceText().GetText(), "900");
    // An open row's card and name; a locked one greys both.
    const auto card = [&] { return row.Object().Find("Content/Background")->GetComponent<UI::Image>()->GetSprite(); };
    EXPECT_EQ(card(), resources.Load<Sprite>("ui/Art/Card"));
    EXPECT_EQ(row.Name().GetColor(), *ParseColor("#5A3A1E"));

    // Gems first; other ids the greater first.
    std::vector<SvConfigGame::Token> tokens(4);
    // Starts as "exp", "gems", "gold", "gems". Both gems move to the front, and "gold" comes
    // before "exp" because the other ids are in descending order of their text.
    for (auto [token, id] : {std::pair{0, "exp"}, {1, "gems"}, {2, "gold"}, {3, "gems"}})
        tokens[std::size_t(token)].set_tokentypeid(id);
    CollectionUtil::QuickSort(tokens, TokenComparer{});
    std::vector<std::string> ids;
    ids.reserve(tokens.size());
    for (const auto& token : tokens) ids.push_back(token.tokentypeid());
    EXPECT_EQ(ids, (std::vector<std::string>{"gems", "gems", "gold", "exp"}));

    // A locked device at grade 0: no stars, no price, no experience.
    KitchenUpgradeDeviceData locked = stove;
    locked.CurrentGrade = 0;
    // The patty's unmet requirement is borrowed, so the device is locked for the same reason: the
    // missing slicing board.
    locked.UpgradeRequirements = Burger().Products[0].UpgradeRequirements;
    // The same row object is filled again. What the open stove showed, its stars, price and
    // experience, must be hidden and not left over.
    row.SetData(KitchenItemData(locked), false);
    EXPECT_TRUE(row.IsLocked);
    EXPECT_FALSE(row.StarContainer().ActiveSelf());
    EXPECT_FALSE(row.Price().Object().ActiveSelf());
    EXPECT_FALSE(row.Xp().Object().ActiveSelf());
    EXPECT_TRUE(row.Lock().ActiveSelf());
    EXPECT_EQ(card(), resources.Load<Sprite>("ui/Art/Kitchen/CardLocked"));
    EXPECT_EQ(row.Name().GetColor(), *ParseColor("#9C8064"));

    // An extra copy of a device other than the table says so with the device's name.
    KitchenAdditionalDeviceData stoves = Burger().AdditionalDevices[0];
    stoves.DeviceTypeId = SvConfigCommon::CookerNoWare;
    stoves.Visual = burger->GetDeviceVisual(SvConfigCommon::CookerNoWare);
    // The stove's data as an extra device and not as an upgrade: the type is the same as before,
    // so the different name comes from the kind of item.
    row.SetData(KitchenItemData(stoves), false);
    EXPECT_EQ(row.Name().GetText(), Game::Loc()->Get(KitchenInfoItem::ExtraLocKey, {"Stove"}));
}

TEST(KitchenGradeInfo, EachKindOfUpgradeShowsWhatItChangesNowAndNext) {
    using Info = KitchenFullInfoItem;
    using Type = KitchenFullInfoItem::UpgradeType;
    // One row of inputs with its expected result. The cooking timer is taken when it is set, then
    // the burn timer, and the cost when both are 0. With a base cost of 10 and no base addition,
    // an addition of 3 gives 13; with a base addition of 3 the difference alone is shown, 3 - 3 =
    // 0 now and 5 - 3 = 2 next.
    struct Case {
        const char* what;
        std::uint32_t timer, nextTimer, over, nextOver, addition, nextAddition, baseAddition, baseCost;
        bool atMax;
        Type type;
        std::uint32_t value, next;
    };
    // Timers show in whole seconds, rounded down.
    const Case cases[] = {
        {"timers", 5000, 3999, 0, 0, 0, 0, 0, 0, false, Type::Speed, 5, 3},
        {"timers a second's fraction short", 2999, 1000, 0, 0, 0, 0, 0, 0, false, Type::Speed, 2, 1},
        {"burn timers", 0, 0, 5000, 3999, 0, 0, 0, 0, false, Type::Speed, 5, 3},
        {"burn timers a second's fraction short", 0, 0, 2999, 1000, 0, 0, 0, 0, false, Type::Speed, 2, 1},
        {"the cooking timer before the burn timer", 4000, 3000, 9000, 8000, 0, 0, 0, 0, false, Type::Speed, 4, 3},
        {"cost on the base", 0, 0, 0, 0, 3, 5, 0, 10, false, Type::Cost, 13, 15},
        {"cost above the base addition", 0, 0, 0, 0, 3, 5, 3, 10, false, Type::Cost, 0, 2},
        {"at the top the next grade is not read", 5000, 4000, 0, 0, 0, 0, 0, 0, true, Type::Speed, 5, 5},
    };
    for (const Case& c : cases) {
        KitchenUpgradeDeviceData device;
        device.DeviceTypeId = SvConfigCommon::CookerNoWare;
        device.Grade.emplace().set_gradelevel(1);
        device.Grade->mutable_params()->set_timer(c.timer);
        device.Grade->mutable_params()->set_timerover(c.over);
        device.Grade->mutable_params()->set_productcostaddition(c.addition);
        device.NextGrade.emplace().set_gradelevel(2);
        device.NextGrade->mutable_params()->set_timer(c.nextTimer);
        device.NextGrade->mutable_params()->set_timerover(c.nextOver);
        device.NextGrade->mutable_params()->set_productcostaddition(c.nextAddition);
        // The top is recognised by comparing grade levels: a greatest level of 1 equals the
        // current one, while 3 leaves room. At the top the next value repeats the current one, 5
        // and not 4, although a next grade is filled in.
        device.MaxGrade.emplace().set_gradelevel(c.atMax ? 1 : 3);
        device.BaseProductCostAddition = c.baseAddition;
        device.BaseProductCost = c.baseCost;
        const Info::GradeInfo info = Info::DeviceGradeInfo(device);
        EXPECT_EQ(info.Type, c.type) << c.what;
        EXPECT_EQ(info.GradeValue, c.value) << c.what;
        EXPECT_EQ(info.GradeNextValue, c.next) << c.what;
        EXPECT_EQ(info.DeviceTypeId, SvConfigCommon::CookerNoWare) << c.what;
    }
    KitchenAdditionalDeviceData tables;
    tables.AdditionalCount = 2;
    tables.MaxAdditionalCount = 3;
    EXPECT_EQ(Info::AdditionalDeviceGradeInfo(tables).Type, Type::Equipment);
    EXPECT_EQ(Info::AdditionalDeviceGradeInfo(tables).GradeNextValue, 3u);
    // With all three copies owned, the next value stays at 3 and does not count on to 4.
    tables.AdditionalCount = 3;
    EXPECT_EQ(Info::AdditionalDeviceGradeInfo(tables).GradeNextValue, 3u);

    KitchenProductData patty;
    patty.Grade.emplace().mutable_params()->set_cost(10);
    patty.NextGrade.emplace().set_gradelevel(1);
    patty.NextGrade->mutable_params()->set_cost(12);
    patty.MaxGrade.emplace().set_gradelevel(3);
    const Info::GradeInfo product = Info::ProductGradeInfo(patty);
    EXPECT_EQ(product.Type, Type::Cost);
    // A product belongs to no device, so the type is the unknown one; a reader of this result
    // can't rely on it for products.
    EXPECT_EQ(product.DeviceTypeId, SvConfigCommon::DeviceTypeUnknown);
    EXPECT_EQ(product.GradeValue, 10u);
    EXPECT_EQ(product.GradeNextValue, 12u);
}

// Each kind of upgrade names itself and wears its own icon on both sides of the arrow; the dish
// washer's speed has a name of its own.
TEST_F(KitchenScreen, TheDetailNamesEachKindOfUpgradeWithItsOwnIcon) {
    Open(Burger());
    KitchenFullInfoItem& detail = window->Detail();
    const KitchenData data = Burger();
    // A copy of the stove with nothing but its type changed, so the different name can come from
    // the type alone.
    KitchenUpgradeDeviceData washer = data.UpgradeDevices[0];
    washer.DeviceTypeId = SvConfigCommon::DishWasher;
    const auto icon = [&](const char* path) {
        return window->Object().Find(path)->GetComponent<UI::Image>()->GetSprite();
    };
    struct Case {
        const char* what;
        // Each entry fills the detail through the overload for its kind. The functions capture by
        // reference, so the data, the washer and the detail must outlive the loop, as they do
        // here.
        std::function<void()> show;
        const char* nameKey;
        const char* sprite;
    } cases[] = {
        {"stove", [&] { detail.SetData(data.UpgradeDevices[0], false); }, "kitchen_upgrade_speed", "ui/Icons/Bolt"},
        {"washer", [&] { detail.SetData(washer, false); }, "kitchen_upgrade_speed_dish_washer", "ui/Icons/Bolt"},
        {"table", [&] { detail.SetData(data.AdditionalDevices[0], false); }, "kitchen_upgrade_equipment",
         "ui/Icons/Wrench"},
        {"patty", [&] { detail.SetData(data.Products[0], false); }, "kitchen_upgrade_cost", "ui/Icons/Coin"},
    };
    for (const Case& c : cases) {
        c.show();
        EXPECT_EQ(detail.UpgradeName().GetText(), Game::Loc()->Get(c.nameKey)) << c.what;
        const auto sprite = resources.Load<Sprite>(c.sprite);
        ASSERT_NE(sprite, nullptr) << c.sprite;
        // Compared by identity and not by content, so this relies on loading one path twice giving
        // the same sprite. The null check above keeps two missing pictures from counting as equal.
        EXPECT_EQ(icon("Detail/Values/Now/IconBack/Icon"), sprite) << c.what;
        EXPECT_EQ(icon("Detail/Values/Next/IconBack/Icon"), sprite) << c.what;
    }
}

TEST_F(KitchenScreen, TheDetailShowsTheTopOfAnUpgradeTheCopiesItLacksAndLetsGoOfItsEffects) {
    KitchenData data = Burger();
    data.AdditionalDevices[0].AdditionalCount = 2;  // 2 of 2: nothing more to buy
    Open(data);
    window->Rows()[0]->Click();
    Frames(40);
    KitchenFullInfoItem& detail = window->Detail();
    EXPECT_TRUE(detail.IsMaxUpgrade());
    EXPECT_EQ(detail.CurrentValue().GetText(), "2");
    // The next value and the arrow are hidden at the top, and the mark takes their place. The
    // current value stays, since it still tells what the player has.
    EXPECT_FALSE(detail.NextValue().Object().ActiveSelf());
    EXPECT_FALSE(detail.UpgradeArrow().ActiveSelf());
    EXPECT_TRUE(detail.MaxUpgradeObject().ActiveSelf());
    EXPECT_FALSE(detail.UpgradeButton().ActiveSelf());
    detail.SetConfirmActive(true);  // ignored at the top
    EXPECT_FALSE(detail.ConfirmButton().ActiveSelf());
    Shoot("kitchen_upgrade_window_max");

    // The patty needs two boards where the player has one.
    KitchenProductData patty = Burger().Products[0];
    Meta::Kitchen::Restrictions::DeviceUpgradeRequirement boards;
    boards.set_devicetypeid(SvConfigCommon::SlicingTable);
    // An amount is set and no grade, which selects the wording for missing copies, with the
    // device's name and the number 2.
    boards.set_minimalamount(2);
    patty.UpgradeRequirements.Devices.emplace({boards});
    detail.SetData(patty, false);
    EXPECT_EQ(detail.UnavailableText().GetText(),
              "<size=42><sprite=0></size>" +
                  Game::Loc()->Get(KitchenFullInfoItem::RequirementAdditionalItemLocKey, {"Cutting Board", "2"}));

    // With its effects running, a release stops them and gives both buttons back.
    detail.SetData(Burger().UpgradeDevices[0], false);
    ASSERT_TRUE(detail.UpgradeButton().ActiveSelf());
    EXPECT_TRUE(window->Object().Find("Detail/Values/ArrowFlare")->ActiveSelf());
    // The confirm button takes the place of the upgrade button; the two are not shown together.
    detail.SetConfirmActive(true);
    EXPECT_TRUE(detail.ConfirmButton().ActiveSelf());
    EXPECT_FALSE(detail.UpgradeButton().ActiveSelf());
    detail.SetConfirmActive(false);
    // A lesson may have held both buttons back.
    const auto button = [](const SceneObject& object) { return object.GetComponent<Button>(); };
    // Both buttons are disabled on purpose, so that the release has something to undo. Release
    // must restore them, because the same detail is used for the next upgrade shown.
    for (const SceneObject* held : {&detail.UpgradeButton(), &detail.ConfirmButton()})
        button(*held)->SetInteractable(false);
    detail.Release();
    EXPECT_TRUE(detail.UpgradeButtonInteractable());
    EXPECT_TRUE(button(detail.ConfirmButton())->IsInteractable());
    EXPECT_FALSE(window->Object().Find("Detail/Values/ArrowFlare")->ActiveSelf());
}

// Whichever kind of upgrade is locked, the detail names what that upgrade itself lacks, never what
// the upgrade shown before it lacked.
TEST_F(KitchenScreen, EachLockedKindOfUpgradeNamesItsOwnRequirement) {
    Open(Burger());
    KitchenFullInfoItem& detail = window->Detail();
    const KitchenData data = Burger();
    // Builds the expected text through the same localization key as the detail, so the test
    // depends on which name and grade are chosen and not on the wording of the translation.
    const auto needs = [&](const char* what, const char* grade) {
        return "<size=42><sprite=0></size>" +
               Game::Loc()->Get(KitchenFullInfoItem::RequirementUpgradeItemLocKey, {what, grade});
    };
    Meta::Kitchen::Restrictions::ProductUpgradeRequirement patty;
    patty.set_producttypeid(SvConfigCommon::Meat);
    patty.set_minimalgrade(2);
    Meta::Kitchen::Restrictions::DeviceUpgradeRequirement stoves;
    stoves.set_devicetypeid(SvConfigCommon::CookerNoWare);
    stoves.set_minimalgrade(3);

    KitchenUpgradeDeviceData stove = data.UpgradeDevices[0];
    // The patty's requirements are copied whole to keep their kitchen visual and verifier, which
    // the detail needs to resolve the lack. The device list is then removed, so the product list
    // alone remains unmet.
    stove.UpgradeRequirements = data.Products[0].UpgradeRequirements;
    stove.UpgradeRequirements.Devices.reset();
    stove.UpgradeRequirements.Products.emplace({patty});
    KitchenAdditionalDeviceData table = data.AdditionalDevices[0];
    table.UpgradeRequirements = data.Products[0].UpgradeRequirements;
    // Replaces the copied list with the slicing board. If the old one were left in, the detail
    // could name the board and not the stove.
    table.UpgradeRequirements.Devices.emplace({stoves});

    // The three are shown one after another in the same detail. A text kept from the previous
    // upgrade would differ from the next expected one, as each names another item.
    detail.SetData(data.Products[0], false);
    EXPECT_EQ(detail.UnavailableText().GetText(), needs("Cutting Board", "1"));
    detail.SetData(stove, false);
    EXPECT_EQ(detail.UnavailableText().GetText(), needs("Patty", "2"));
    detail.SetData(table, false);
    EXPECT_EQ(detail.UnavailableText().GetText(), needs("Stove", "3"));
    EXPECT_TRUE(detail.UnavailableText().Object().ActiveSelf());

    // A token the player lacks is named by the token's own description.
    KitchenUpgradeDeviceData gated = data.UpgradeDevices[0];
    gated.UpgradeRequirements = data.Products[0].UpgradeRequirements;
    gated.UpgradeRequirements.Devices.reset();
    gated.UpgradeRequirements.SimpleTokens = std::vector<std::string>{"token_nobody_has"};
    const std::string described = SimpleTokenUtil::GetSimpleTokenDescription("token_nobody_has", "", false);
    // An empty description would reduce the expected text to the sprite prefix, and the comparison
    // could then pass without the token having been named.
    ASSERT_FALSE(described.empty());
    detail.SetData(gated, false);
    EXPECT_EQ(detail.UnavailableText().GetText(), "<size=42><sprite=0></size>" + described);
}

// Each piece of the detail shows by the row's state: an open upgrade offers its next grade, its
// price and the button; a locked one says what it lacks; one at its top shows the mark and nothing
// of a next grade (neither its value, its arrow nor its picture), whatever it would lack.
TEST_F(KitchenScreen, TheDetailShowsEachPieceOnlyInTheStatesThatHaveIt) {
    struct Case {
        const char* name;
        int row;  // of the preset window, in its sorted order: table, patty, stove
        bool atTop;
        bool locked;  // its requirements unmet
    };
    Open(Burger());
    // The attention effects that content may give the detail: two players of a looping clip and two
    // particle objects.
    KitchenFullInfoItem& item = window->Detail();
    std::vector<ClipPlayer*> players;
    std::vector<SceneObject*> particles;
    // Creates an active object inside the detail's values. It starts active so that a particle
    // object found inactive later must have been switched off by the detail.
    const auto effect = [&](std::string_view name) -> SceneObject& {
        return scene.CreateObject(std::string(name), window->Object().Find("Detail/Values"), true);
    };
    // Goes through the fields that the detail describes to content and fills four of them by name.
    // The slot holds an untyped address, so each name must be paired with the field's real type in
    // the cast below: a player reference for the animations, an object reference for the
    // particles.
    for (const FieldSlot& slot : CollectFields([&](Fields& f) { item.Describe(f); })) {
        const std::string_view name = slot.name;
        if (name == "upgradeArrowAnimation" || name == "upgradeButtonAnimation") {
            ClipPlayer& player = effect(name).AddComponent<ClipPlayer>();
            // Playing has to come from the detail's state. The clip loops, so it can't end by
            // itself between the call and the check.
            player.playAutomatically = false;
            player.AddClip(std::make_shared<AnimationClip>(1.0f, WrapMode::Loop), "Attention");
            *static_cast<Ref<ClipPlayer>*>(slot.field) = Ref<ClipPlayer>(player);
            players.push_back(&player);
        } else if (name == "upgradeArrowParticles" || name == "upgradeButtonParticles") {
            SceneObject& particle = effect(name);
            *static_cast<Ref<SceneObject>*>(slot.field) = Ref<SceneObject>(particle);
            particles.push_back(&particle);
        }
    }
    // A renamed field would match none of the names and leave the lists short. The loops over them
    // would then check nothing, so the counts are asserted first.
    ASSERT_EQ(players.size(), 2u);
    ASSERT_EQ(particles.size(), 2u);
    // The same detail passes through these states in turn, so open, locked and top follow one
    // another. That catches a piece left on or off by the state before, as well as a wrong first
    // setting.
    for (const Case& c : {Case{"open stove", 2, false, false}, Case{"stove at its top", 2, true, false},
                          Case{"locked patty", 1, false, true}, Case{"patty at its top", 1, true, false},
                          Case{"patty at its top, its board still missing", 1, true, true},
                          Case{"table at its top", 0, true, false}, Case{"open table", 0, false, false}}) {
        KitchenFullInfoItem& detail = window->Detail();
        KitchenData data = Burger();
        if (c.row == 2) {
            auto& stove = data.UpgradeDevices[0];
            // Grade 3 equals the stove's MaxGrade. The change is made to the grade message and not
            // to CurrentGrade, because the message is what decides the top.
            if (c.atTop) stove.Grade->set_gradelevel(3);
            detail.SetData(stove, false);
        } else if (c.row == 1) {
            auto& patty = data.Products[0];
            if (c.atTop) patty.Grade->set_gradelevel(3);
            // The patty starts out locked in Burger, so it is the unlocked cases that need a
            // change.
            if (!c.locked) patty.UpgradeRequirements.Devices.reset();
            detail.SetData(patty, false);
        } else {
            auto& table = data.AdditionalDevices[0];
            if (c.atTop) table.AdditionalCount = 2;
            detail.SetData(table, false);
        }
        // The one state with something to buy. The button, the price, the flare, the clips and the
        // particles all follow it.
        const bool open = !c.atTop && !c.locked;
        EXPECT_EQ(detail.IsMaxUpgrade(), c.atTop) << c.name;
        EXPECT_EQ(detail.MaxUpgradeObject().ActiveSelf(), c.atTop) << c.name;
        EXPECT_EQ(detail.NextValue().Object().ActiveSelf(), !c.atTop) << c.name;
        EXPECT_EQ(detail.UpgradeArrow().ActiveSelf(), !c.atTop) << c.name;
        EXPECT_TRUE(detail.UpgradePicture().ActiveSelf()) << c.name;
        EXPECT_EQ(detail.NextUpgradePicture().ActiveSelf(), !c.atTop) << c.name;
        // The top outranks the lock: a patty at its greatest grade whose board is missing shows
        // the mark and no requirement, since there is nothing left to unlock.
        EXPECT_EQ(detail.UnavailableText().Object().ActiveSelf(), c.locked && !c.atTop) << c.name;
        EXPECT_EQ(detail.UpgradeButton().ActiveSelf(), open) << c.name;
        EXPECT_EQ(detail.PricePlate().ActiveSelf(), open) << c.name;
        EXPECT_FALSE(detail.ConfirmButton().ActiveSelf()) << c.name;
        EXPECT_EQ(window->Object().Find("Detail/Values/ArrowFlare")->ActiveSelf(), open) << c.name;
        for (const ClipPlayer* player : players) EXPECT_EQ(player->IsPlaying(), open) << c.name;
        for (const SceneObject* effect : particles) EXPECT_EQ(effect->ActiveSelf(), open) << c.name;
    }
    // Released while they run, the effects stop.
    window->Detail().Release();
    // The last case was the open table, so the effects were running when they were released; after
    // a locked or finished upgrade this check would pass without any release.
    for (const ClipPlayer* player : players) EXPECT_FALSE(player->IsPlaying());
    for (const SceneObject* effect : particles) EXPECT_FALSE(effect->ActiveSelf());
}

// The reward's looks as content lists them: each state's name reads as that very state.
struct RewardLooks : Component {
    // Filled from the YAML list through Describe, in the list's order, so the types read can be
    // compared by position.
    std::vector<KitchenUpgradeWindow::RewardVisual> looks;
    void Describe(Fields& fields) override { fields.Value("looks", looks); }
};
// Registers the component under its name, so that the YAML below can create it.
ZESTORY_COMPONENT(RewardLooks);

struct RewardLookNames : Testing::SceneFixture {};

TEST_F(RewardLookNames, EachRewardStateOfContentReadsAsItsOwnState) {
    using Type = KitchenUpgradeWindow::RewardType;
    // The three names are written in one order and expected back in the same one. Two states that
    // were swapped or read as one value would break the comparison.
    files.Write("Looks.yaml",
                "RewardLooks: {looks: [{RewardType: Received}, {RewardType: Available}, {RewardType: Unavailable}]}\n");
    SceneObject* object = scene.Instantiate("Looks");
    ASSERT_NE(object, nullptr);
    std::vector<Type> read;
    for (const auto& look : object->GetComponent<RewardLooks>()->looks) read.push_back(look.Type);
    EXPECT_EQ(read, (std::vector<Type>{Type::Received, Type::Available, Type::Unavailable}));
}

// A total of 0 gives 0 and not an undefined quotient, and 2 of 8 gives 0.25, which also rules out
// integer division.
TEST(KitchenUpgradeProgress, AKitchenWithoutStepsIsNotDividedByZero) {
    EXPECT_EQ(KitchenUpgradeWindow::ProgressFraction(0, 0), 0.0f);
    EXPECT_EQ(KitchenUpgradeWindow::ProgressFraction(2, 8), 0.25f);
}

}  // namespace
}  // namespace Zestory
