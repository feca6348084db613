/*
 * Checks how the pool manager fills, lends, takes back and destroys its scene objects. The tests
 * write templates to the fixture's files, wrap them in pool items, hand these to AddPoolItems and
 * then usually call Populate, which makes the initial instances. Instances are then taken by
 * template name, or by the mix graph and buffer of the products they show, and go back through
 * Release. The manager is a singleton reached through Instance(), so the templates must be written
 * before a test first asks for it.
 */
#include "view/pools/pool_manager.h"

#include <gtest/gtest.h>

#include "core/game.h"
#include "engine/assets/template.h"
#include "engine/scene/fields.h"
#include "kitchen/mix/mix_controller.h"
#include "support/log_guard.h"
#include "view/pools/pooled_component.h"
#include "view/products/product_view.h"
#include "view/view_fixture.h"

namespace Zestory {
namespace {

// A pooled object that counts its pool hooks.
class CountingView : public PooledComponent {
public:
    int gets = 0;
    int returns = 0;
    void OnGetFromPool() override { ++gets; }
    void OnReturnToPull() override { ++returns; }
};
ZESTORY_COMPONENT(CountingView);

// gtest builds a new fixture for each test, so the templates below are in place before any test
// body runs. Stove stands for a plain pooled object, while the buns and the patty can also be
// looked up by buffer.
struct Pools : Testing::ViewFixture {
    Pools() {
        files.Write("Singleton/PoolManager.yaml", "PoolManager: {containerTransform: Container}\nContainer: {}\n");
        files.Write("Views/Stove.yaml", "CountingView: {}\n");
        // Two templates share this text, so both claim the same buffer and only their order in the
        // pools can decide between them.
        const std::string bun = "BreadView: {Products: [{product: Bread, stages: [Fresh]}]}\n";  // buffer 1
        files.Write("Views/Bun.yaml", bun);
        files.Write("Views/OtherBun.yaml", bun);
        files.Write("Views/Patty.yaml", "MeatView: {Products: [{product: Meat, stages: [Fresh]}]}\n");  // buffer 8
    }
    // The path is given without ".yaml", and the pool is later found by its last part:
    // "Views/Stove" is asked for as "Stove". A count of 0 gives a pool that Populate leaves empty.
    PoolItem Item(const std::string& path, int count, ProcessPoolItem process = {}) {
        PoolItem item;
        item.source = resources.LoadTemplate(path);
        item.InitialCount = count;
        item.ProcessItemDelegate = std::move(process);
        return item;
    }
    // The cast goes to a reference, so a poolable of another class throws std::bad_cast instead of
    // giving a null to read counters from.
    static CountingView& Counting(IPoolableObject* poolable) { return dynamic_cast<CountingView&>(*poolable); }
};

TEST_F(Pools, FillsEveryPoolOnceAndGrowsToItsHighWaterMark) {
    PoolManager& pools = *PoolManager::Instance();
    int processed = 0;
    std::vector<PoolItem> items;
    // The delegate runs once for each instance made, whether by Populate or on demand, so the
    // count goes from 2 to 3 below.
    items.push_back(Item("Views/Stove", 2, [&](SceneObject&) { ++processed; }));
    pools.AddPoolItems(std::move(items));
    // This must exist before the call to Populate, because the callback can run inside that call.
    bool done = false;
    auto progress = pools.Populate([&] { done = true; });
    EXPECT_TRUE(done) << "the stepped clock spends no time, so everything is made in the first step";
    EXPECT_TRUE(progress->IsDone());
    EXPECT_EQ(progress->Loaded(), 2);
    EXPECT_EQ(processed, 2);
    EXPECT_TRUE(logLines->Has("Loaded 2 objects in 0 frames"));
    EXPECT_TRUE(pools.Has("Stove"));
    EXPECT_FALSE(pools.Has("Bun")) << "a template no pool holds, which a cook's figure falls back from";

    IPoolableObject* a = pools.GetItem("Stove");
    IPoolableObject* b = pools.GetItem("Stove");
    IPoolableObject* c = pools.GetItem("Stove");  // a third, made on demand and set up too
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_TRUE(c->IsUsed());
    EXPECT_EQ(processed, 3);
    EXPECT_EQ(Counting(a).gets, 1);

    // With a and c still in use, b is the one free instance, so the next GetItem reuses it and the
    // pool stays at three objects.
    pools.Release(*b);
    EXPECT_FALSE(b->IsUsed());
    EXPECT_EQ(Counting(b).returns, 1);
    EXPECT_EQ(pools.GetItem("Stove"), b) << "the first free instance in creation order";
    EXPECT_EQ(pools.Pools()[0].Objects.size(), 3u);

    // One instance still held by another (as a device holds a product) goes with it, and counts.
    c->PoolObject().SetParent(&a->PoolObject(), false);
    // From here the reference `pools` names a destroyed manager, so the rest of the test goes
    // through the static functions.
    PoolManager::DestroyIfHasInstance();
    EXPECT_TRUE(logLines->Has("Unloaded 3 objects in 1 frame"));
    EXPECT_FALSE(PoolManager::HasInstance());
    PoolManager::DestroyIfHasInstance();
    EXPECT_FALSE(logLines->Has("Unloaded 0 objects in 1 frame")) << "without a manager there is nothing to unload";
    EXPECT_FALSE(PoolManager::HasInstance());
    // This check comes last because Instance() itself creates a manager, after which HasInstance()
    // would no longer be false.
    EXPECT_EQ(PoolManager::Instance()->PoolCount(), 0u) << "the next access makes an empty manager";
}

// Filling spends at most about ten milliseconds a frame: past that it waits for the next frame and
// starts counting from nothing again. Here each object takes 5 ms, so frames make 3 objects each.
TEST_F(Pools, FillingWaitsAFrameEachTimeItHasSpentTenMilliseconds) {
    PoolManager& pools = *PoolManager::Instance();
    std::vector<PoolItem> items;
    // The clock moves only here while a frame fills: 5, 10, then 15 ms. Exactly 10 ms does not end
    // the frame yet, so a third object is made before the wait.
    items.push_back(Item("Views/Stove", 10, [this](SceneObject&) { clock.AdvanceMillis(5); }));
    pools.AddPoolItems(std::move(items));
    bool done = false;
    auto progress = pools.Populate([&] { done = true; });
    // The first entry is what Populate made before it returned. Three waits follow, which gives 3,
    // 6, 9 and 10 objects.
    std::vector<int> loaded{progress->Loaded()};
    // The limit on entries ends the loop, and lets the test fail, should the filling never finish.
    while (!done && loaded.size() < 10) {
        Frames(1);
        loaded.push_back(progress->Loaded());
    }
    EXPECT_EQ(loaded, (std::vector<int>{3, 6, 9, 10}));
    EXPECT_TRUE(progress->IsDone());
    EXPECT_TRUE(logLines->Has("Loaded 10 objects in 3 frames"));
}

TEST_F(Pools, AnUnknownTemplateOrBufferIsAnErrorAndNone) {
    PoolManager& pools = *PoolManager::Instance();
    Testing::ExpectLogError guard("no pool holds the template");
    EXPECT_EQ(pools.GetItem("Fridge"), nullptr);
    pools.Populate();
    EXPECT_EQ(pools.GetProductView(12345, 0, 1), nullptr);
    EXPECT_EQ(pools.GetProductView(1, 7, 1), nullptr) << "a graph that does not exist";
}

// A template with nothing poolable in it is told of, and what it made is taken away again.
TEST_F(Pools, ATemplateWithNothingPoolableLeavesNothingBehind) {
    files.Write("Views/Plain.yaml", "Decor: {}\n");
    PoolManager& pools = *PoolManager::Instance();
    std::vector<PoolItem> items;
    // With a count of 0, GetItem is what first makes an instance, so the refusal comes from that
    // call.
    items.push_back(Item("Views/Plain", 0));
    pools.AddPoolItems(std::move(items));
    Testing::ExpectLogError refused("template has no poolable component");
    EXPECT_EQ(pools.GetItem("Plain"), nullptr);
    EXPECT_EQ(refused.Count(), 1);
    Frames(1);
    EXPECT_EQ(pools.Object().FindDeep("Decor"), nullptr) << "nothing of it left";
}

TEST_F(Pools, FindsProductViewsByBufferFirstRegisteredWins) {
    PoolManager& pools = *PoolManager::Instance();
    std::vector<PoolItem> items;
    items.push_back(Item("Views/Bun", 1));
    items.push_back(Item("Views/OtherBun", 1));
    items.push_back(Item("Views/Patty", 0));  // never populated: not registered by buffer
    pools.AddPoolItems(std::move(items));
    pools.Populate();

    // The arguments are the buffer, the graph and the uid that the view is to carry.
    IPoolableObject* bun = pools.GetProductView(1, 0, 42);
    ASSERT_NE(bun, nullptr);
    EXPECT_EQ(bun->PoolObject().Name(), "Bun");
    EXPECT_EQ(dynamic_cast<ProductViewAbstract&>(*bun).Uid, 42);
    // Here the graph comes before the buffer. Bun's single instance is already lent, yet the
    // answer is another Bun and not OtherBun's free one: the buffer leads to one pool, which
    // grows.
    EXPECT_EQ(pools.TakeProductView(0, 1, 7)->Object().Name(), "Bun") << "the view pools' interface";
    {
        Testing::ExpectLogError guard("no pool holds the template");
        EXPECT_EQ(pools.GetProductView(8, 0, 1), nullptr);
        // Graphs are numbered from 0, so the size itself is the first index out of range.
        const auto graphs = std::int32_t(Game::GetMixController().Graphs().size());
        EXPECT_EQ(pools.GetProductView(1, graphs, 1), nullptr) << "one past the last graph";
        EXPECT_EQ(guard.Count(), 2);
    }
    // GetItem needs no earlier filling and makes the patty on demand. It stands outside the block
    // because no error is expected of it.
    EXPECT_NE(pools.GetItem("Patty"), nullptr) << "by name it still works";
}

// Ware views are found by the buffer of the products they show, apart from the product views: a
// product's buffer finds no ware, a ware's no product, and no graph finds neither.
TEST_F(Pools, WareViewsAreFoundByTheirOwnBuffers) {
    files.Write("Views/Pan.yaml", "FryingWareView: {productHolder: ., Products: [{product: Meat, stages: [Fresh]}]}\n");
    // Ice cream is in no graph of the burger kitchen: its buffer there is 0, which names nothing.
    files.Write("Views/Scoop.yaml", "IceCreamView: {Products: [{product: VanillaIceCream, stages: [Fresh]}]}\n");
    PoolManager& pools = *PoolManager::Instance();
    std::vector<PoolItem> items;
    items.push_back(Item("Views/Bun", 1));
    items.push_back(Item("Views/Pan", 1));
    items.push_back(Item("Views/Scoop", 1));
    pools.AddPoolItems(std::move(items));
    pools.Populate();
    View* pan = pools.TakeWareView(0, 8);
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(pan->Object().Name(), "Pan");
    Testing::ExpectLogError none("no pool holds the template");
    EXPECT_EQ(pools.TakeWareView(0, 1), nullptr) << "the bun's buffer";
    // Pan shows meat and so has buffer 8, but as a ware; no product view for meat is pooled in
    // this test.
    EXPECT_EQ(pools.GetProductView(8, 0, 1), nullptr) << "the pan's buffer";
    EXPECT_EQ(pools.GetProductView(1, -1, 1), nullptr) << "no graph";
    // Scoop has been populated, so a lookup that took 0 for a real buffer could find it here.
    EXPECT_EQ(pools.GetProductView(0, 0, 1), nullptr) << "no product";
    EXPECT_EQ(none.Count(), 4);
}

TEST_F(Pools, ReleasePutsAnInstanceBackUnderTheContainerAtItsOrigin) {
    PoolManager& pools = *PoolManager::Instance();
    std::vector<PoolItem> items;
    items.push_back(Item("Views/Stove", 1));
    pools.AddPoolItems(std::move(items));
    pools.Populate();
    IPoolableObject* stove = pools.GetItem("Stove");
    SceneObject& room = scene.CreateObject("Room");
    // The room is moved and turned so that a position or rotation left over after Release would
    // show.
    room.GetTransform().SetPosition({3, 0, 2});
    room.GetTransform().SetEulerAngles({0, 90, 0});
    // The stove lands on the room's own origin, which is why its world position equals the room's.
    SetParentAndReset(*stove, &room);
    EXPECT_EQ(stove->PoolObject().Parent(), &room);
    EXPECT_EQ(stove->PoolObject().GetTransform().Position(), Vec3(3, 0, 2));
    stove->PoolObject().GetTransform().SetLocalScale(Vec3(3));  // as a bought device grows in

    pools.Release(*stove);
    EXPECT_EQ(stove->PoolObject().GetTransform().LocalScale(), Vec3(1));
    SceneObject* container = PoolManager::Instance()->Object().Find("Container");
    EXPECT_EQ(stove->PoolObject().Parent(), container);
    EXPECT_EQ(stove->PoolObject().GetTransform().LocalPosition(), Vec3(0));
    // Rotations are compared by angle with a small tolerance, since float arithmetic need not give
    // the exact identity.
    EXPECT_LT(Angle(stove->PoolObject().GetTransform().Rotation(), IdentityRotation), 0.01f);
    pools.Release(*stove);  // again: nothing checks, the hook runs again
    EXPECT_EQ(Counting(stove).returns, 2);
}

// Populate does not top a pool up to its InitialCount but adds that many on each call: 2 + 2 = 4.
// Code that wants the initial counts once must call it once.
TEST_F(Pools, ASecondPopulateMakesTheInitialCountsAgain) {
    PoolManager& pools = *PoolManager::Instance();
    std::vector<PoolItem> items;
    items.push_back(Item("Views/Stove", 2));
    pools.AddPoolItems(std::move(items));
    pools.Populate();
    auto progress = pools.Populate();
    EXPECT_EQ(progress->Loaded(), 4);
    EXPECT_EQ(progress->Total(), 3);
    EXPECT_EQ(pools.Pools()[0].Objects.size(), 4u);
}

TEST_F(Pools, AnInstanceDestroyedFromOutsideIsNeverHandedOutAgain) {
    PoolManager& pools = *PoolManager::Instance();
    std::vector<PoolItem> items;
    items.push_back(Item("Views/Stove", 1));
    pools.AddPoolItems(std::move(items));
    pools.Populate();
    IPoolableObject* first = pools.GetItem("Stove");
    // Released first, the instance is free and would be the next one handed out, so the pool has
    // to notice that its object is destroyed. No frame passes before the next GetItem.
    pools.Release(*first);
    first->PoolObject().Destroy();
    IPoolableObject* next = pools.GetItem("Stove");
    ASSERT_NE(next, nullptr);
    EXPECT_NE(&next->PoolObject(), &first->PoolObject());
}

}  // namespace
}  // namespace Zestory
