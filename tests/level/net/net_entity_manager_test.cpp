/*
 * Checks the registry that gives entities their uids and finds them again. Passing -1 asks for a
 * fresh uid above every one seen so far, while another number is taken as it is. The registry does
 * not keep its entities alive: it forgets one that is removed or destroyed, yet that uid still
 * counts as seen.
 */
#include "level/net/net_entity_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/log_guard.h"

namespace Zestory {
namespace {

// Two unrelated kinds are needed, so that a lookup can meet a living entity of the wrong type.
struct Thing : INetEntity {
    std::string ToString() const override { return "Thing " + std::to_string(Uid()); }
};
struct OtherThing : INetEntity {
    std::string ToString() const override { return "OtherThing"; }
};

TEST(NetEntityManager, HandsOutUidsAboveEverySeenOne) {
    NetEntityManager registry;
    Thing a, b, c, d, e;
    registry.AddEntity(a, -1);
    registry.AddEntity(b, 50);
    // The counter stands at 50 after b, so c gets 51. The explicit 10 that follows lies below it
    // and does not lower it.
    registry.AddEntity(c, -1);
    registry.AddEntity(d, 10);
    EXPECT_EQ(a.Uid(), 1);
    EXPECT_EQ(c.Uid(), 51);
    EXPECT_EQ(registry.LastEntityId(), 51);
    registry.RemoveEntity(c);
    EXPECT_EQ(c.Uid(), -1);
    EXPECT_EQ(registry.GetEntity<Thing>(51), nullptr);
    registry.AddEntity(e, -1);
    EXPECT_EQ(e.Uid(), 52);
    registry.SetLastEntityId(200);
    registry.AddEntity(c, -1);
    EXPECT_EQ(c.Uid(), 201);
}

// The highest uid among the living registrations: none counts 0, and the removed or dead ones
// do not count.
TEST(NetEntityManager, KnowsTheHighestUidRegisteredNow) {
    NetEntityManager registry;
    EXPECT_EQ(registry.HighestRegisteredUid(), 0);
    Thing a, b;
    registry.AddEntity(a, 7);
    registry.AddEntity(b, 30);
    EXPECT_EQ(registry.HighestRegisteredUid(), 30);
    registry.RemoveEntity(b);
    EXPECT_EQ(registry.HighestRegisteredUid(), 7);
    {
        Thing brief;
        registry.AddEntity(brief, 90);
        EXPECT_EQ(registry.HighestRegisteredUid(), 90);
    }
    EXPECT_EQ(registry.HighestRegisteredUid(), 7) << "a dead entity's uid does not count";
    EXPECT_EQ(registry.LastEntityId(), 90) << "though it is never handed out again";
}

TEST(NetEntityManager, FindsEntitiesOnlyOfTheKindAsked) {
    NetEntityManager registry;
    Thing thing;
    OtherThing other;
    registry.AddEntity(thing, 7);
    registry.AddEntity(other, 8);
    EXPECT_EQ(registry.GetEntity<Thing>(7), &thing);
    EXPECT_EQ(registry.GetEntity<Thing>(8), nullptr);
    EXPECT_EQ(registry.GetEntity<Thing>(-1), nullptr);
    EXPECT_EQ(registry.GetEntity<Thing>(99), nullptr);
    // A timer's entity id is read by its low 32 bits.
    EXPECT_EQ(registry.GetEntity<Thing>(std::int64_t(7) + (std::int64_t(1) << 32)), &thing);
}

TEST(NetEntityManager, TheFirstRegistrationOfAUidWins) {
    NetEntityManager registry;
    Thing first, second;
    registry.AddEntity(first, 5);
    Testing::ExpectLogError expected("entity is already exist");
    // The refused entity still bears uid 5, so a uid read from an entity does not prove that a
    // lookup leads back to it.
    registry.AddEntity(second, 5);
    EXPECT_EQ(registry.GetEntity<Thing>(5), &first);
    EXPECT_EQ(second.Uid(), 5);
}

TEST(NetEntityManager, ADeadEntityLeavesItsUidFree) {
    NetEntityManager registry;
    auto gone = std::make_unique<Thing>();
    registry.AddEntity(*gone, 5);
    gone.reset();
    EXPECT_EQ(registry.GetEntity<Thing>(5), nullptr);
    Thing next;
    // An explicit uid may be used again once its entity is dead; asking with -1 here would give 6.
    registry.AddEntity(next, 5);
    EXPECT_EQ(registry.GetEntity<Thing>(5), &next);
}

}  // namespace
}  // namespace Zestory
