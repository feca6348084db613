/*
 * Checks how a level is turned into the messages that the server compares, and how two such
 * messages are compared. KitchenDifference gets hand-made states that differ in one place, and
 * must name that place from either side or stay silent about timers. The DescribeCharacter and
 * DescribeKitchen tests work on a real level: they put things into the cooks' hands, wallets or
 * path, or place a device, and read the filled message back. The entity ids they expect are read
 * from the live objects, since the level hands them out.
 */
#include "level/net/kitchen_snapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actors/actors_fixture.h"
#include "configs/booster_configs.h"
#include "kitchen/devices/bowl_devices.h"
#include "level/boosters/active_boosters.h"

namespace Zestory {
namespace {

// A kitchen of one device holding a product in a ware, a washer with two dirty bowls, and the
// player's score, every timer running from 1000 to 2000.
SvMessages::StateData Kitchen() {
    // Each call builds a new state, so a case may change its own without touching the next one's.
    // The ids 7, 9 and 1 set below are the ones that the expected texts name.
    SvMessages::StateData state;
    auto& held = *state.add_keepers();
    held.set_type(SvMessages::Ware);
    held.set_keeperentityid(7);
    held.set_itemid(3);
    held.mutable_timer()->set_starttime(1000);
    held.mutable_timer()->set_endtime(2000);
    // The product sits inside the ware's entry and is no keeper entry of its own, so a change to
    // it is reported under keeper 7.
    auto& inside = *held.mutable_content();
    inside.set_type(SvMessages::Product);
    inside.set_itemid(11);
    inside.mutable_timer()->set_starttime(1000);
    inside.mutable_timer()->set_endtime(2000);
    auto& washer = *state.add_devices();
    washer.set_entityid(9);
    washer.mutable_timer()->set_starttime(1000);
    washer.mutable_timer()->set_endtime(2000);
    // This count is the device's own state, and having such a state is what makes the device an
    // entry to compare; the end of the first test clears it to show that.
    washer.mutable_devicespecificparams()->mutable_dirtybowlwasher()->set_dirtybowlscount(2);
    auto& score = *state.add_scores();
    score.set_characterid(1);
    score.add_stats()->set_value(40);
    return state;
}

// Timers are left aside; anything else that differs is named, from either side.
TEST(KitchenDifference, NamesTheFirstEntryThatDiffersLeavingTimersAside) {
    using Change = std::function<void(SvMessages::StateData&)>;
    // Each case changes one thing in a fresh kitchen. The expected text stops before the details,
    // so the test fixes which entry is named and not how its difference is spelled.
    const struct Case {
        const char* name;
        Change change;
        const char* found;  // the start of the difference; null for none
    } cases[] = {
        {"the same kitchen", [](auto&) {}, nullptr},
        {"a ware's timer", [](auto& s) { s.mutable_keepers(0)->mutable_timer()->set_endtime(2500); }, nullptr},
        {"its product's timer",
         [](auto& s) { s.mutable_keepers(0)->mutable_content()->mutable_timer()->set_starttime(900); }, nullptr},
        {"a device's timer", [](auto& s) { s.mutable_devices(0)->mutable_timer()->set_endtime(2500); }, nullptr},
        {"the product in the ware", [](auto& s) { s.mutable_keepers(0)->mutable_content()->set_itemid(12); },
         "keeper 7 Ware: "},
        {"the device's own state",
         [](auto& s) {
             // Two dirty bowls become three while the timer stays as it was, so the difference can
             // come from the state alone.
             s.mutable_devices(0)->mutable_devicespecificparams()->mutable_dirtybowlwasher()->set_dirtybowlscount(3);
         },
         "device 9: "},
        {"a score", [](auto& s) { s.mutable_scores(0)->mutable_stats(0)->set_value(45); }, "score 1: "},
        {"a keeper only on one side", [](auto& s) { s.mutable_keepers(0)->set_keeperentityid(8); }, "keeper "},
        {"a second score on one side", [](auto& s) { s.add_scores()->set_characterid(2); }, "score 2: "},
    };
    for (const Case& c : cases) {
        SvMessages::StateData theirs = Kitchen();
        c.change(theirs);
        // Both orders are tried because an entry may be absent from either side. With keeper 7 in
        // one state and 8 in the other, which of them is met first is left open, so that case asks
        // for "keeper " alone. Score 2 must be found whether the first or the second state has it.
        for (const bool mineFirst : {true, false}) {
            const auto found = mineFirst ? KitchenDifference(Kitchen(), theirs) : KitchenDifference(theirs, Kitchen());
            if (!c.found) {
                EXPECT_EQ(found, std::nullopt) << c.name << ": " << found.value_or("");
                continue;
            }
            // The assertion leaves the test here if there is no difference, since the next check
            // dereferences the optional.
            ASSERT_TRUE(found.has_value()) << c.name;
            // rfind limited to position 0 can match at the very start and nowhere else, so a
            // result of 0 means that the text begins with c.found.
            EXPECT_EQ(found->rfind(c.found, 0), 0u) << c.name << ": " << *found;
        }
    }
    // A device with no state of its own is no entry, whatever its timer says.
    SvMessages::StateData bare = Kitchen();
    bare.mutable_devices(0)->clear_devicespecificparams();
    SvMessages::StateData none = Kitchen();
    none.clear_devices();
    EXPECT_EQ(KitchenDifference(bare, none), std::nullopt);
}

// A cook's status carries its boosters: their uses, the power's state, its refill and the booster
// that acts, so that the other side shows the same buttons.
TEST(DescribeCharacter, SendsTheCooksBoostersPowerAndTheActingBooster) {
    constexpr std::uint32_t Money = 1;
    Testing::ChefLevel l;
    // The level and the test share this controller, so a booster activated through the local
    // pointer shows up in what DescribeCharacter reads from the level. It is filled from the
    // players' boosters before the level starts.
    auto boosters = std::make_shared<ActiveBoostersController>(*l.level);
    l.level->activeBoostersController = boosters;
    // Only the first player gets a booster. The second keeps an empty set, which the last check of
    // this test relies on.
    SvMessages::GamePlayer players[2];
    players[0].set_characterid(0);
    players[1].set_characterid(1);
    auto& money = *players[0].mutable_boosters()->add_active();
    money.set_id(Money);
    money.set_count(2);
    boosters->Init(*l.world.balance.container.GetConfig<Configs::BoostersConfigEntity>(), players);
    l.Start("Customers { ID: 1 CustomerTypeID: 1 Recipes: [Burger] }");

    const SvMessages::CharacterStatus ready = DescribeCharacter(*l.level, l.Chef(), {});
    EXPECT_EQ(ready.activeboosters().powerstate(), SvMessages::BoosterPowerStateReady);
    ASSERT_EQ(ready.activeboosters().boosters_size(), 1);
    EXPECT_EQ(ready.activeboosters().boosters(0).id(), Money);
    EXPECT_EQ(ready.activeboosters().boosters(0).count(), 2u);
    // The field must be absent and not merely zero: has_activated tells "nothing acts" apart from
    // a booster with default values.
    EXPECT_FALSE(ready.activeboosters().has_activated());

    // Firing takes one of the two uses, from 2 to 1, and starts two timers at once: the refill,
    // which ends 25,000 after now, and the booster's own effect, which ends 10,000 after now.
    // Nothing runs the level between the firing and the reading of its time, so both ends can be
    // compared exactly.
    boosters->ActivateBooster(Money, 0);
    const std::int64_t now = l.level->Time();
    const SvMessages::CharacterStatus firing = DescribeCharacter(*l.level, l.Chef(), {});
    const auto& info = firing.activeboosters();
    EXPECT_EQ(info.powerstate(), SvMessages::BoosterPowerStateFilling);
    EXPECT_EQ(info.boosters(0).count(), 1u);
    EXPECT_EQ(info.cooldowntimer().endtime() - now, 25'000);
    EXPECT_EQ(info.activated().id(), Money);
    EXPECT_EQ(info.activated().timer().endtime() - now, 10'000);
    EXPECT_EQ(DescribeCharacter(*l.level, l.Chef(1), {}).activeboosters().boosters_size(), 0) << "the other cook";
}

// The kitchen as the server compares it: what each cook holds, by its kind and its type, and a
// ware's product inside the ware.
TEST(DescribeKitchen, NamesWhatEachCookHoldsByKindAndType) {
    Testing::ChefLevel l;
    BaseProduct* bread = l.Make(SvConfigCommon::Bread);
    ASSERT_NE(bread, nullptr);
    // The 3 and the 2 are set here to be found again in the product's parameters at the end of the
    // test.
    bread->costAdditions = 3;
    bread->tapsCount = 2;
    l.Chef().SetProduct(bread);
    BaseWare* pan = l.level->GetWareController()->CreateWare(SvConfigCommon::DrippingPan, INetEntity::NoUid);
    ASSERT_NE(pan, nullptr);
    BaseProduct* meat = l.Make(SvConfigCommon::Meat);
    // TrySetProduct may refuse, so its answer is asserted: without the meat in the pan, the second
    // expected text would lack its whole "with Product" half.
    ASSERT_TRUE(pan->TrySetProduct(*meat));
    l.Chef(1).SetWare(pan);
    SvMessages::StateData state;
    DescribeKitchen(*l.level, state);
    std::vector<std::string> held;
    for (const auto& keeper : state.keepers()) {
        // One text per keeper entry, with a ware's product appended. A pan of item 3 and entity
        // 12, held by cook 5 and carrying meat of item 11 and entity 13, would read "5 Ware 3 #12
        // with Product 11 #13 in 12": the product's keeper is the pan, not the cook.
        std::string text = std::to_string(keeper.keeperentityid()) + " " + SvMessages::ContentType_Name(keeper.type()) +
                           " " + std::to_string(keeper.itemid()) + " #" + std::to_string(keeper.entityid());
        if (keeper.has_content())
            text += " with " + SvMessages::ContentType_Name(keeper.content().type()) + " " +
                    std::to_string(keeper.content().itemid()) + " #" + std::to_string(keeper.content().entityid()) +
                    " in " + std::to_string(keeper.content().keeperentityid());
        held.push_back(text);
    }
    const std::string chef = std::to_string(l.Chef().Uid()), partner = std::to_string(l.Chef(1).Uid());
    // The whole list is compared, so the first cook must come before the second, and no other
    // keeper may appear.
    EXPECT_EQ(held,
              (std::vector<std::string>{
                  chef + " Product " + std::to_string(int(SvConfigCommon::Bread)) + " #" + std::to_string(bread->Uid()),
                  partner + " Ware " + std::to_string(int(SvConfigCommon::DrippingPan)) + " #" +
                      std::to_string(pan->Uid()) + " with Product " + std::to_string(int(SvConfigCommon::Meat)) + " #" +
                      std::to_string(meat->Uid()) + " in " + std::to_string(pan->Uid())}));
    // A product that is no bowl stack counts none; its cost additions and taps go along.
    const auto& values = state.keepers(0).specificparams().product();
    EXPECT_EQ(values.count(), 0u);
    EXPECT_EQ(values.costadditions(), 3u);
    EXPECT_EQ(values.taps(), 2u);
}

// Each cook's score goes along: its coins, served customers, served dishes and smiles, in that
// order.
TEST(DescribeKitchen, SendsEachCooksCounters) {
    Testing::ChefLevel l;
    ASSERT_NE(l.level->stats, nullptr);
    LevelStats& stats = *l.level->stats;
    // Each cook gets two different counters, so a value sent for the wrong cook or in the wrong
    // place would show. The wallet's Cheque goes out as coins, SoldRecipes as served recipes and
    // HappyCustomers as smiles.
    stats.AddWalletValue(0, CharacterWalletField::Cheque, 12);
    stats.AddWalletValue(0, CharacterWalletField::ServedCustomers, 1);
    stats.AddWalletValue(1, CharacterWalletField::SoldRecipes, 3);
    stats.AddWalletValue(1, CharacterWalletField::HappyCustomers, 2);
    SvMessages::StateData state;
    DescribeKitchen(*l.level, state);
    std::vector<std::string> scores;
    for (const auto& score : state.scores()) {
        std::string text = std::to_string(score.characterid()) + ":";
        for (const auto& value : score.stats())
            text += " " + SvMessages::LevelStat_Name(value.type()) + "=" + std::to_string(value.value());
        scores.push_back(text);
    }
    // Counters that nobody touched are sent as well, with the value 0, so each cook has four
    // entries at fixed places.
    EXPECT_EQ(scores,
              (std::vector<std::string>{
                  "0: LevelStatCoins=12 LevelStatServedCustomers=1 LevelStatServedRecipes=0 LevelStatSmiles=0",
                  "1: LevelStatCoins=0 LevelStatServedCustomers=0 LevelStatServedRecipes=3 LevelStatSmiles=2"}));
}

// A dirty-bowl table is described with its batches still to come, as the server's parameters
// set them: each batch's time and its count.
TEST(DescribeKitchen, ADirtyBowlTableSendsItsBatchesToCome) {
    Testing::ChefLevel l;
    auto& table =
        l.Place<DirtyBowlTableDevice>(SvConfigCommon::DirtyBowlTable, {2, 8}, "DeviceRoleID: DirtyBowlTableRole");
    SvMessages::DeviceSpecificParams params;
    // Two batches are still to come: 2 bowls at 5,000 and 3 more at 7,500.
    for (const auto& [at, count] : {std::pair<std::int64_t, std::uint32_t>{5'000, 2}, {7'500, 3}}) {
        auto& item = *params.mutable_dirtybowltable()->add_items();
        item.set_finishtime(at);
        item.set_count(count);
    }
    table.SetSpecificParams(params);
    SvMessages::StateData state;
    DescribeKitchen(*l.level, state);
    ASSERT_EQ(state.devices_size(), 1);
    EXPECT_EQ(state.devices(0).entityid(), std::uint32_t(table.Uid()));
    // Comparing the printed messages covers the order of the batches, and would also show a field
    // that was set without being in the parameters.
    EXPECT_EQ(state.devices(0).devicespecificparams().ShortDebugString(), params.ShortDebugString());
}

// A cook's status names its inputs, its walk's timer and the step of the walk under way, and a
// standing cook is all on its own cell.
TEST(DescribeCharacter, SendsTheCooksInputsAndTheStepOfItsWalk) {
    Testing::ChefLevel l;
    const std::vector<Paths::Coordinate> path{{1, 4}, {1, 5}, {1, 6}};
    // The target cell (1, 7) is not on the path, which ends at (1, 6). The target position must
    // therefore come from the cell and not from the path's last step.
    l.Chef().PathFollower().Follow(path, l.level->GetGrid().GetCell(1, 7), l.level->Time());
    // The two input ids differ so that a swap would show, and the end time of 999 is a mark: the
    // timer has to be passed on as given, not worked out from the walk.
    CharacterProgress progress{.inputId = 4, .finishedInputId = 3, .walk = SvMessages::Timer{}};
    progress.walk->set_endtime(999);
    const SvMessages::CharacterStatus walking = DescribeCharacter(*l.level, l.Chef(), progress);
    EXPECT_EQ(walking.characterid(), 0u);
    EXPECT_EQ(walking.inputid(), 4u);
    EXPECT_EQ(walking.finishedinputid(), 3u);
    EXPECT_EQ(walking.timer().endtime(), 999);
    const auto at = [](const SvMessages::Position& p) { return Coord{p.x(), p.y()}; };
    // Nothing has moved the cook since Follow, so the step under way is the first one of the path,
    // from (1, 4) to (1, 5).
    EXPECT_EQ(at(walking.startposition()), (Coord{1, 4}));
    EXPECT_EQ(at(walking.endposition()), (Coord{1, 5}));
    EXPECT_EQ(at(walking.targetposition()), (Coord{1, 7}));

    // An empty progress holds no walk, so the status must leave its timer unset instead of sending
    // an empty one.
    const SvMessages::CharacterStatus standing = DescribeCharacter(*l.level, l.Chef(1), {});
    EXPECT_EQ(standing.characterid(), 1u);
    EXPECT_FALSE(standing.has_timer());
    for (const auto* position : {&standing.startposition(), &standing.endposition(), &standing.targetposition()})
        EXPECT_EQ(at(*position), (Coord{4, 4}));
    // A cook on no cell stands at the origin.
    l.Chef(1).PathFollower().SetCell(nullptr);
    const SvMessages::CharacterStatus nowhere = DescribeCharacter(*l.level, l.Chef(1), {});
    for (const auto* position : {&nowhere.startposition(), &nowhere.endposition(), &nowhere.targetposition()})
        EXPECT_EQ(at(*position), (Coord{0, 0}));
}

}  // namespace
}  // namespace Zestory
