// The online level with a bot in place of a dropped partner.

#include <gtest/gtest.h>

#include "arena/online/online_level_fixture.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "level/input/game_input.h"

namespace Zestory {
namespace {

using Testing::MateCharacter;
using Testing::OnlineLevelWorld;
using Testing::OwnCharacter;

// Counts the inputs kept in the sink for one character. The comparison adds 1 or 0, so messages of
// other kinds and other characters' inputs leave the count as it was.
std::size_t InputsOf(const Testing::KeptMessages& sink, std::uint32_t character) {
    std::size_t count = 0;
    for (const auto& message : sink.sent)
        count += message.has_playerinput() && message.playerinput().characterid() == character;
    return count;
}

TEST(OnlineBot, ABotTakesOverADroppedPartnerAndStopsWhenThePlayerIsBack) {
    OnlineLevelWorld world;
    const SvMessages::LoadRoom room = world.RoomOf(21, 20201);
    ASSERT_TRUE(world.LoadRoom(room));
    // StartOf fills in no bot characters, so the complexity ids come straight from the room,
    // before the level starts.
    for (const auto& bot : room.bots())
        world.level().GetCharacterController()->AddCharacterComplexity(bot.characterid(), bot.complexityid());
    world.Start(world.StartOf());
    // Queues the partner's new player type, stamped with the current clock, and runs one frame so
    // the processor gets a turn before the test goes on.
    const auto update = [&](SvMessages::PlayerType type) {
        world.processor->Add(OnlineLevelWorld::Message(world.clock.WallMillis(), [&](SvMessages::GameMessage& m) {
            m.mutable_playersupdate()->set_type(type);
            m.mutable_playersupdate()->add_characters(MateCharacter);
        }));
        world.Frame();
    };
    update(SvMessages::PlayerTypeBot);
    // A customer waits for its order: something for the bot to cook.
    const auto& entry = world.level().GetConfig().customers(0);
    world.processor->Add(OnlineLevelWorld::Message(world.clock.WallMillis(), [&](SvMessages::GameMessage& m) {
        // The snapshot repeats what the devices already hold, so the customer is what it adds to
        // the kitchen.
        world.DescribeKeepers(*m.mutable_stateupdate()->mutable_state());
        auto* status = m.mutable_stateupdate()->mutable_state()->add_customers();
        // 700 lies above the start's last entity id of 500, so it can't meet an id given out
        // before. The timer below carries the same id, which ties it to this customer.
        status->set_customerentityid(700);
        status->set_state(SvMessages::CustomerStateOrderWaiting);
        status->set_seatentityid(world.level().GetDeviceController()->Seats().front()->Uid());
        status->set_customertypeid(entry.customertypeid());
        status->set_configlevelcustomerid(entry.id());
        status->set_seqnumber(1);
        status->add_recipes()->set_typeid_(SvConfigCommon::RecipeTypeID(entry.recipes(0)));
        status->mutable_timer()->set_entityid(700);
        status->mutable_timer()->set_type(SvMessages::TimerTypeCustomerOrderWaiting);
        status->mutable_timer()->set_starttime(world.clock.WallMillis());
        status->mutable_timer()->set_endtime(world.clock.WallMillis() + 120'000);
    }));
    // At least one input is enough: the bot's exact number of taps is not part of the check.
    ASSERT_TRUE(world.FramesUntil([&] { return InputsOf(world.sink, MateCharacter) > 0; }, 3000));
    update(SvMessages::PlayerTypeUser);
    // Taken after the frame that update ran, so an input sent during the switch itself belongs to
    // the baseline and only later ones fail the test.
    const std::size_t sent = InputsOf(world.sink, MateCharacter);
    for (int i = 0; i < 600; ++i) world.Frame();
    EXPECT_EQ(InputsOf(world.sink, MateCharacter), sent) << "a player's cook makes no taps of its own";
    // The sink is never emptied, so this covers the whole run, the bot's turn included.
    EXPECT_EQ(InputsOf(world.sink, OwnCharacter), 0u);
}

}  // namespace
}  // namespace Zestory
