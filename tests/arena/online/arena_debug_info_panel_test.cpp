// The developer's counters of a level: customers left unserved by the cook who could reach them,
// customers that reached their order, and the lines of a money and a non-money goal.

#include "arena/online/arena_debug_info_panel.h"

#include <gtest/gtest.h>

#include "actors/customers/customer_controller.h"
#include "arena/online/online_level_fixture.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "level/result/level_utils.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::MateCharacter;
using Testing::OnlineLevelWorld;
using Testing::OwnCharacter;

// Plays a duel in the online test world and checks what the debug panel counts and prints.
// Customer snapshots go through the same message queue as a server's, one frame each, so the panel
// sees changes only as the level applies them. The panel must be given the level first and then
// its cooks, since its unserved counts and tips are kept per cook.
constexpr std::uint32_t DuelActivity = 22;
constexpr std::uint32_t DuelLevel = 20101;

struct DebugWorld : OnlineLevelWorld {
    // The duel has teleports, whose rig needs the views that this world has not.
    Testing::ExpectLogError noRig{"cannot instantiate teleport setup"};
    // Declared in the derived struct, so it is destroyed before the base world whose level it was
    // given.
    ArenaDebugInfo info;

    void StartDuel() {
        ASSERT_TRUE(LoadRoom(RoomOf(DuelActivity, DuelLevel)));
        Start(StartOf());
        info.Init(&level(), level().GetConfig());
        info.Init(&level(), level().GetConfig());  // a second Init follows each customer once
        // The flag decides whether the cook is reported by Player() or by Partner().
        info.AddCharacter(OwnCharacter, true);
        info.AddCharacter(MateCharacter, false);
    }
    // A seat that only the partner can reach, in a divided kitchen.
    const CustomerSeatDevice* PartnersSeat() {
        const ICharacterController& cooks = *level().GetCharacterController();
        // The cell is tested first because both reachability checks dereference it.
        for (const CustomerSeatDevice* seat : level().GetDeviceController()->Seats())
            if (seat->GetCell() && !cooks.IsCellAvailable(OwnCharacter, *seat->GetCell()) &&
                cooks.IsCellAvailable(MateCharacter, *seat->GetCell()))
                return seat;
        return nullptr;
    }
    // Each call describes the same customer, entity 700, so successive calls move one customer
    // through its states instead of adding more.
    void SendCustomer(std::int32_t seatUid, SvMessages::CustomerState state, bool served) {
        // Type, id and recipe all come from this one entry so that they agree; the level must
        // configure at least one customer with a recipe.
        const auto& entry = level().GetConfig().customers(0);
        SvMessages::StateData snapshot;
        auto* status = snapshot.add_customers();
        status->set_customerentityid(700);
        status->set_state(state);
        status->set_seatentityid(seatUid);
        status->set_customertypeid(entry.customertypeid());
        status->set_configlevelcustomerid(entry.id());
        status->set_seqnumber(1);
        auto* recipe = status->add_recipes();
        recipe->set_typeid_(SvConfigCommon::RecipeTypeID(entry.recipes(0)));
        recipe->set_isdone(served);
        status->mutable_timer()->set_entityid(700);
        status->mutable_timer()->set_starttime(clock.WallMillis());
        status->mutable_timer()->set_endtime(clock.WallMillis() + 60'000);
        // Stamped with the current time, the message is already due in the frame run below; a
        // later stamp would leave it waiting in the queue.
        processor->Add(Message(clock.WallMillis(), [&](SvMessages::GameMessage& m) {
            *m.mutable_stateupdate()->mutable_state() = snapshot;
        }));
        Frame();
    }
};

TEST(ArenaDebugInfo, ACustomerLeftUnservedCountsForTheCookWhoCouldReachItsSeat) {
    // Only the recipe's done flag in the last snapshot differs: false must give the partner 1
    // unserved customer, true 0.
    for (const bool served : {false, true}) {
        DebugWorld world;
        world.StartDuel();
        const CustomerSeatDevice* seat = world.PartnersSeat();
        ASSERT_NE(seat, nullptr) << "the duel's kitchen is divided";
        world.SendCustomer(seat->Uid(), SvMessages::CustomerStateEntrySeatMoving, false);
        world.SendCustomer(seat->Uid(), SvMessages::CustomerStateOrderWaiting, false);
        // Two snapshots and two Init calls still make one customer.
        EXPECT_EQ(world.info.ProcessedCustomers(), 1u);
        world.SendCustomer(seat->Uid(), SvMessages::CustomerStateSeatExitMoving, served);
        // The player's cook cannot reach this seat, so its count stays 0 in both rounds.
        EXPECT_EQ(world.info.Player()->UnservedCustomers, 0u);
        EXPECT_EQ(world.info.Partner()->UnservedCustomers, served ? 0u : 1u) << served;
        // Released with its level, the panel counts the next level from nothing.
        world.info.Release();
        EXPECT_EQ(world.info.ProcessedCustomers(), 0u);
        EXPECT_FALSE(world.info.Player());
        EXPECT_FALSE(world.info.Partner());
    }
}

TEST(ArenaDebugInfo, TheTextNamesTheLevelAndAddsThePartnersMoneyOnlyForOtherGoals) {
    DebugWorld world;
    world.StartDuel();
    // Different amounts, 7 and 4, so that swapped wallets would show in the text.
    world.level().stats->SetWalletValue(OwnCharacter, CharacterWalletField::Tips, 7);
    world.level().stats->SetWalletValue(MateCharacter, CharacterWalletField::Tips, 4);
    const std::string text = world.info.Text();
    // Without a player's documents every count of the matchmaking reads 0.
    EXPECT_EQ(
        text.rfind("MATCHMAKE INFO:\nWins: 0\nStreaks(+ Wins, - Loses): 0\nNormal matches: 0\nGood matches: 0\n", 0),
        0u)
        << text;
    EXPECT_NE(text.find("\nKitchen progress (upgrades): 0\n"), std::string::npos) << text;
    // These numbers repeat DuelActivity and DuelLevel and have to change with them.
    EXPECT_NE(text.find("\nActivity ID: 22\nLevel ID: 20101\nLevel GoalType: "), std::string::npos) << text;
    EXPECT_NE(text.find("\nPartner unserved customers: 0\nPlayer tips: 7\nPartner tips: 4"), std::string::npos) << text;
    // Comparing the line's absence with the goal kind keeps the check valid whichever goal the
    // level has.
    const bool moneyGoal = !LevelUtils::IsGoalTypeNotMoney(world.level().GetConfig().goaltype());
    EXPECT_EQ(text.find("Partner money") == std::string::npos, moneyGoal);

    // The mate's wallet in this level still holds 4 tips, so the 0 expected below comes from the
    // partner not being added, not from an empty wallet.
    ArenaDebugInfo alone;
    alone.Init(&world.level(), world.level().GetConfig());
    alone.AddCharacter(OwnCharacter, true);
    const std::string aloneText = alone.Text();
    EXPECT_NE(aloneText.find("Partner unserved customers: 0\nPlayer tips: 7\nPartner tips: 0"), std::string::npos)
        << "no partner reads 0: " << aloneText;
}

}  // namespace
}  // namespace Zestory
