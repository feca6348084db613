// The online level against server messages that arrive mangled.

#include <gtest/gtest.h>

#include "arena/online/online_level_fixture.h"
#include "base/random.h"
#include "level/input/game_input.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::OnlineLevelWorld;

// Three random bits of a real snapshot flipped, three hundred times: what still parses is applied
// or logged and skipped, and nothing crashes.
TEST(NetworkLevel, MangledServerMessagesNeverBreakTheLevel) {
    OnlineLevelWorld world;
    ASSERT_TRUE(world.LoadRoom(world.RoomOf(21, 20201)));
    world.Start(world.StartOf());
    SvMessages::GameMessage original = OnlineLevelWorld::Message(0, [&](SvMessages::GameMessage& m) {
        *m.mutable_stateupdate()->mutable_state() = world.StartOf().state();
        auto* keeper = m.mutable_stateupdate()->mutable_state()->add_keepers();
        keeper->set_type(SvMessages::Product);
        keeper->set_itemid(1);
        keeper->set_keeperentityid(100);
        keeper->set_entityid(900);
        auto* customer = m.mutable_stateupdate()->mutable_state()->add_customers();
        customer->set_customerentityid(700);
        customer->set_state(SvMessages::CustomerStateOrderWaiting);
    });
    const std::string bytes = original.SerializeAsString();
    // What a mangled message names may be logged and skipped: only a crash fails here.
    Testing::ExpectLogError anything("");
    Random random(7);
    int applied = 0;
    for (int round = 0; round < 300; ++round) {
        std::string mangled = bytes;
        for (int flips = 0; flips < 3; ++flips) {
            // The bit is drawn before the byte: the rounds below depend on that order.
            const int bit = random.Range(0, 8);
            char& byte = mangled[std::size_t(random.Range(0, int(mangled.size())))];
            byte = static_cast<char>(byte ^ (1 << bit));
        }
        SvMessages::GameMessage message;
        if (!message.ParseFromString(mangled)) continue;
        message.set_timestamp(world.clock.WallMillis());
        world.processor->Add(message);
        ++applied;
        world.Frame();
    }
    EXPECT_GT(applied, 0);
    EXPECT_TRUE(world.room().IsCreated());
}

}  // namespace
}  // namespace Zestory
