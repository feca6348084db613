// Online customers: made, corrected and sent out by the match server's statuses, each projected
// from its timer to the level time.

#include <gtest/gtest.h>

#include "actors/actors_fixture.h"
#include "level/timers/timers_bucket.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::ActorsLevel;
using Timers::TimerType;

// A master-mode level with two seats and no configured customers, so each customer in these tests
// comes from a status. Status builds one with usable defaults, Apply hands the controller a
// complete list, and Get and TimerOf read back what became of it.
struct Online : ActorsLevel {
    Online() : ActorsLevel(GameMode::Master, 2) { Start(""); }

    // A status of customer `uid` in `state` whose timer runs from `start` to `end` ms after the start.
    SvMessages::CustomerStatus Status(std::int32_t uid, CustomerState state, std::int64_t start, std::int64_t end,
                                      const std::string& more = "") {
        SvMessages::CustomerStatus status;
        // Parsing comes first because it clears the message before filling it. Fields set earlier
        // would be lost, and the uid and state set below win over the text.
        EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(more, &status)) << more;
        status.set_customerentityid(uid);
        status.set_state(state);
        // A timer given in the text is kept. A negative end leaves the status without a timer.
        if (!status.has_timer() && end >= 0) {
            // The type is carried over by its number, so the level's timer types and those of the
            // messages must be numbered alike.
            status.mutable_timer()->set_type(SvMessages::TimerType(std::int32_t(Customers::GetTimerType(state))));
            // The parameter hides the member of the same name: this->start is the level's start,
            // to which the relative times are added.
            status.mutable_timer()->set_starttime(this->start + start);
            status.mutable_timer()->set_endtime(this->start + end);
            status.mutable_timer()->set_entityid(uid);
        }
        if (status.customertypeid() == 0) status.set_customertypeid(1);
        if (status.recipes_size() == 0) status.add_recipes()->set_typeid_(SvConfigCommon::Burger);
        return status;
    }
    // The list stands for everybody the server knows at that moment, so a customer left out of it
    // counts as missing and is sent out.
    void Apply(std::initializer_list<SvMessages::CustomerStatus> list) {
        google::protobuf::RepeatedPtrField<SvMessages::CustomerStatus> statuses;
        for (const auto& status : list) *statuses.Add() = status;
        controller->SetCustomerStatuses(statuses);
    }
    Customer* Get(std::int32_t uid) { return level->Entities().GetEntity<Customer>(uid); }
    // An empty result means that the customer has no timer of this type.
    std::optional<Timers::Timer> TimerOf(std::int32_t uid, TimerType type) {
        Timers::Timer timer;
        if (!level->GetTimersBucket().TryGetTimerByEntityID(uid, type, timer)) return std::nullopt;
        return timer;
    }
};

TEST(OnlineCustomers, AStatusOfAnUnknownCustomerMakesItWithItsOrderSeatLookAndLoyalty) {
    Online l;
    l.RunTo(1000);
    // The seat's uid is put into the status text, so the second seat is taken because the status
    // names it, not because it is the next free one.
    const std::string seat = std::to_string(l.Seat(1).Uid());
    l.Apply({l.Status(40, SvMessages::CustomerStateOrderWaiting, 500, 20500,
                      "SeatEntityID: " + seat +
                          " IsLoyal: true View: CustomerViewAfro SeqNumber: 7"
                          " ConfigLevelCustomerID: 3 Recipes { TypeID: Burger } Recipes { TypeID: ColaRecipe IsDone: "
                          "true Cost: 4 }")});
    Customer* c = l.Get(40);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->State, SvMessages::CustomerStateOrderWaiting);
    EXPECT_EQ(c->Seat(), &l.Seat(1));
    EXPECT_EQ(l.Seat(1).GetCustomer(), c);
    EXPECT_TRUE(c->IsLoyal);
    EXPECT_EQ(c->View, SvMessages::CustomerViewAfro);
    EXPECT_EQ(c->IndexNumber, 7u);
    EXPECT_EQ(c->LevelCustomerId, 3u);
    ASSERT_EQ(c->RecipeStates().size(), 2u);
    EXPECT_TRUE(c->RecipeStates()[1].isdone());
    EXPECT_EQ(c->RecipeStates()[1].cost(), 4u);
    // The total follows the SeqNumber of the status, 7, though just one customer is present.
    EXPECT_EQ(l.controller->TotalCustomers(), 7);
    // The timer is still running at 1000, so its end is taken over as sent.
    EXPECT_EQ(l.TimerOf(40, TimerType::CustomerOrderWaiting)->endTime, l.start + 20500);
    EXPECT_EQ(l.Calls(), (std::vector<std::string>{"view Afro 40", "restore 40"}));
    // Cleared, the level counts its configured customers again (none here).
    l.controller->Clear();
    EXPECT_EQ(l.controller->TotalCustomers(), 0);
    EXPECT_TRUE(l.controller->AllCustomers().empty());
}

TEST(OnlineCustomers, AStatusThatArrivesLateMovesOnThroughTheFollowingStates) {
    // Walk 3000, think 2000, wait 20000 (one dish).
    struct Case {
        const char* name;
        CustomerState sent;
        std::int64_t end;  // of the sent timer, ms after the start; the status is applied at 10000
        CustomerState state;
        std::int64_t from, to;  // of the resulting timer; -1 for none
    };
    // A state that has ended hands its end on as the start of the next. A spawn that ended at 6000
    // gives a walk to 9000 and thinking to 11000, so at 10000 the customer thinks. A sent timer
    // ending at exactly 10000 counts as ended, while a following state that ends at exactly 10000
    // is still kept, as the walk from 7000 shows.
    const Case cases[] = {
        {"still running", SvMessages::CustomerStateOrderThinking, 11000, SvMessages::CustomerStateOrderThinking, 9000,
         11000},
        {"spawn ended within the walk", SvMessages::CustomerStateSpawning, 8000,
         SvMessages::CustomerStateEntrySeatMoving, 8000, 11000},
        {"spawn ended past the walk", SvMessages::CustomerStateSpawning, 6000, SvMessages::CustomerStateOrderThinking,
         9000, 11000},
        {"thinking ended 1 ms ago", SvMessages::CustomerStateOrderThinking, 9999, SvMessages::CustomerStateOrderWaiting,
         9999, 29999},
        {"ends right now", SvMessages::CustomerStateOrderThinking, 10000, SvMessages::CustomerStateOrderWaiting, 10000,
         30000},
        {"spawn ended exactly one walk ago", SvMessages::CustomerStateSpawning, 7000,
         SvMessages::CustomerStateEntrySeatMoving, 7000, 10000},
        {"waiting ended", SvMessages::CustomerStateOrderWaiting, 9000, SvMessages::CustomerStateSeatExitMoving, -1, -1},
        {"long ago", SvMessages::CustomerStateSpawning, -30000, SvMessages::CustomerStateSeatExitMoving, -1, -1},
    };
    for (const Case& c : cases) {
        Online l;
        l.RunTo(10000, 1000);
        // The start matters only in the case still running, where the sent timer is kept whole:
        // 11000 - 2000 = 9000. In the others the new times follow from the end.
        l.Apply({l.Status(9, c.sent, c.end - 2000, c.end)});
        Customer* customer = l.Get(9);
        ASSERT_NE(customer, nullptr) << c.name;
        EXPECT_EQ(customer->State, c.state) << c.name;
        const auto timer = l.TimerOf(9, Customers::GetTimerType(c.state));
        // A customer walking out has no timer, which the cases mark with -1.
        ASSERT_EQ(timer.has_value(), c.from >= 0) << c.name;
        if (timer) {
            EXPECT_EQ(timer->startTime, l.start + c.from) << c.name;
            EXPECT_EQ(timer->endTime, l.start + c.to) << c.name;
        }
        // Counts the whole bucket, so a timer left over from a state that was passed through would
        // be found too.
        EXPECT_EQ(l.level->GetTimersBucket().Timers().size(), timer ? 1u : 0u) << c.name;
    }
}

// A status of the next state replaces the timer of the state before; one of the same state retimes it.
TEST(OnlineCustomers, ANewStatesTimerReplacesTheOldOne) {
    Online l;
    l.RunTo(1000);
    l.Apply({l.Status(9, SvMessages::CustomerStateOrderThinking, 500, 2500)});
    // The same state with times shifted by 100 ms: the timer is corrected in place and no second
    // one appears.
    l.Apply({l.Status(9, SvMessages::CustomerStateOrderThinking, 600, 2600)});
    ASSERT_EQ(l.level->GetTimersBucket().Timers().size(), 1u);
    EXPECT_EQ(l.TimerOf(9, TimerType::CustomerOrderThinking)->endTime, l.start + 2600);
    l.Apply({l.Status(9, SvMessages::CustomerStateOrderWaiting, 900, 20900)});
    EXPECT_EQ(l.Get(9)->State, SvMessages::CustomerStateOrderWaiting);
    EXPECT_FALSE(l.TimerOf(9, TimerType::CustomerOrderThinking));
    ASSERT_EQ(l.level->GetTimersBucket().Timers().size(), 1u);
    EXPECT_EQ(l.TimerOf(9, TimerType::CustomerOrderWaiting)->endTime, l.start + 20900);
}

TEST(OnlineCustomers, AStatusWithoutTimerReadsAsAnAllZeroOne) {
    Online l;
    l.RunTo(1000);
    // The -1 leaves the timer out. Its times then read as zero, long before the level's present,
    // so the wait counts as over and the customer is made already leaving.
    l.Apply({l.Status(9, SvMessages::CustomerStateOrderWaiting, 0, -1)});
    ASSERT_NE(l.Get(9), nullptr);
    EXPECT_EQ(l.Get(9)->State, SvMessages::CustomerStateSeatExitMoving);
}

TEST(OnlineCustomers, EveryStatusTellsTheStateAndALeavingOneMakesNobody) {
    Online l;
    l.RunTo(1000);
    // Unlike a wait that has run out, a status that itself says leaving or gone makes no customer
    // if the uid is unknown.
    l.Apply({l.Status(9, SvMessages::CustomerStateSeatExitMoving, 0, -1),
             l.Status(10, SvMessages::CustomerStateExit, 0, -1)});
    EXPECT_TRUE(l.controller->AllCustomers().empty());
    l.Apply({l.Status(11, SvMessages::CustomerStateOrderThinking, 0, 5000)});
    int told = 0;
    Trackable owner;
    // Added after the customer was made, so its creation is not counted.
    l.Get(11)->StatesFlow()->StateChangedEvent.Add(owner, [&](CustomerState) { ++told; });
    l.Apply({l.Status(11, SvMessages::CustomerStateOrderThinking, 0, 5000)});
    l.Apply({l.Status(11, SvMessages::CustomerStateOrderThinking, 0, 5000)});
    // Both repeats are told although neither changes the state, so a listener must cope with
    // hearing the same state again.
    EXPECT_EQ(told, 2);
}

TEST(OnlineCustomers, ACustomerMissingFromAListIsSentOutEachTimeAndNewcomersKeepItsSeat) {
    Online l;
    l.RunTo(1000);
    const std::string seat = "SeatEntityID: " + std::to_string(l.Seat(0).Uid());
    l.Apply({l.Status(20, SvMessages::CustomerStateOrderWaiting, 0, 20000, seat)});
    l.Frame(10);
    Customer* leaving = l.Get(20);
    // The list names 21 alone, so 20 is missing and sent out, and both customers are tied to the
    // same seat for a moment.
    l.Apply({l.Status(21, SvMessages::CustomerStateOrderThinking, 900, 2900, seat)});
    EXPECT_EQ(leaving->State, SvMessages::CustomerStateSeatExitMoving);
    EXPECT_FALSE(l.TimerOf(20, TimerType::CustomerOrderWaiting).has_value());
    // Its update clears its seat, which the newcomer holds now.
    l.Frame(10);
    EXPECT_EQ(leaving->Seat(), nullptr);
    // The leaving customer may clear the seat only on its own side. If it emptied the seat itself,
    // the newcomer would lose its place.
    EXPECT_EQ(l.Seat(0).GetCustomer(), l.Get(21));
    // Customer 20 is missing again while it already walks out, and stays in that state.
    l.Apply({l.Status(21, SvMessages::CustomerStateOrderThinking, 900, 2900, seat)});
    EXPECT_EQ(leaving->State, SvMessages::CustomerStateSeatExitMoving);
    // An empty list is valid and sends out whoever is left.
    l.Apply({});
    EXPECT_EQ(l.Get(21)->State, SvMessages::CustomerStateSeatExitMoving);
}

TEST(OnlineCustomers, BadStatusesAreLoggedAndLeaveTheRestAlone) {
    Online l;
    l.RunTo(1000);
    {
        // Each block has its own guard, so each count covers the errors of one fault alone.
        Testing::ExpectLogError look("unknown customer view");
        l.Apply({l.Status(30, SvMessages::CustomerStateOrderThinking, 0, 3000, "View: 12")});
        EXPECT_EQ(look.Count(), 1);
        ASSERT_NE(l.Get(30), nullptr);
        // The unknown look does not cost the customer: it is made with view 0.
        EXPECT_EQ(l.Get(30)->View, 0);
    }
    {
        Testing::ExpectLogError type("customer config not found");
        // Customer 30 is repeated so that it does not count as missing. The bad status after it
        // makes nobody and leaves 30 as it was.
        l.Apply({l.Status(30, SvMessages::CustomerStateOrderThinking, 0, 3000),
                 l.Status(31, SvMessages::CustomerStateOrderThinking, 0, 3000, "CustomerTypeID: 77")});
        EXPECT_EQ(type.Count(), 1);
        EXPECT_EQ(l.Get(31), nullptr);
    }
    {
        Testing::ExpectLogError count("local recipes count is less than server one");
        // Customer 30 has one recipe and the status brings two. The surplus is logged, while the
        // first recipe and the state are still taken over.
        l.Apply({l.Status(30, SvMessages::CustomerStateOrderThinking, 0, 3000,
                          "Recipes { TypeID: Burger IsDone: true Cost: 9 } Recipes { TypeID: Burger }")});
        EXPECT_EQ(count.Count(), 1);
        EXPECT_TRUE(l.Get(30)->RecipeStates()[0].isdone());
        EXPECT_EQ(l.Get(30)->State, SvMessages::CustomerStateOrderThinking);
    }
}

}  // namespace
}  // namespace Zestory
