#include "level/net/kitchen_snapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Zestory {
namespace {

// A kitchen of one device holding a product in a ware, a washer with two dirty bowls, and the
// player's score, every timer running from 1000 to 2000.
SvMessages::StateData Kitchen() {
    SvMessages::StateData state;
    auto& held = *state.add_keepers();
    held.set_type(SvMessages::Ware);
    held.set_keeperentityid(7);
    held.set_itemid(3);
    held.mutable_timer()->set_starttime(1000);
    held.mutable_timer()->set_endtime(2000);
    auto& inside = *held.mutable_content();
    inside.set_type(SvMessages::Product);
    inside.set_itemid(11);
    inside.mutable_timer()->set_starttime(1000);
    inside.mutable_timer()->set_endtime(2000);
    auto& washer = *state.add_devices();
    washer.set_entityid(9);
    washer.mutable_timer()->set_starttime(1000);
    washer.mutable_timer()->set_endtime(2000);
    washer.mutable_devicespecificparams()->mutable_dirtybowlwasher()->set_dirtybowlscount(2);
    auto& score = *state.add_scores();
    score.set_characterid(1);
    score.add_stats()->set_value(40);
    return state;
}

// Timers are left aside; anything else that differs is named, from either side.
TEST(KitchenDifference, NamesTheFirstEntryThatDiffersLeavingTimersAside) {
    using Change = std::function<void(SvMessages::StateData&)>;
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
        for (const bool mineFirst : {true, false}) {
            const auto found = mineFirst ? KitchenDifference(Kitchen(), theirs) : KitchenDifference(theirs, Kitchen());
            if (!c.found) {
                EXPECT_EQ(found, std::nullopt) << c.name << ": " << found.value_or("");
                continue;
            }
            ASSERT_TRUE(found.has_value()) << c.name;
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

}  // namespace
}  // namespace Zestory
