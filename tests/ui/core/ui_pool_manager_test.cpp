/*
 * Checks the pool that preloads copies of interface elements, hands them out by name and takes
 * them back. SetUp writes four templates with different preload sizes, builds the root, starts the
 * preload and runs frames until the copies exist, so each test begins with a filled pool. A test
 * then takes rows with GetElement, gives them back with ReleaseElement, and compares the free
 * count, the row's hook counters and the number of scene objects.
 */
#include <gtest/gtest.h>

#include "support/log_guard.h"
#include "ui/ui_fixture.h"

namespace Zestory {
namespace {

// Counts its hooks; its preload size comes from content.
class Row : public Component, public IPoolableUIElement {
public:
    int got = 0, returned = 0;
    int preLoad = 1;
    Callback<> onUpdate;
    int PreLoadSize() const override { return preLoad; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override { ++got; }
    void OnReturnToPull() override { ++returned; }
    void Describe(Fields& fields) override {
        Component::Describe(fields);
        fields.Value("preLoad", preLoad);
    }

protected:
    void Update() override {
        // Calls a copy, so that the running callback does not depend on the member, which may
        // change while the element is released and taken again inside the call.
        const Callback<> call = onUpdate;
        call();
    }
};
ZESTORY_COMPONENT(Row);

struct Pool : Testing::UiFixture {
    UiPoolManager* pool = nullptr;
    std::shared_ptr<AsyncInstantiate> progress;
    int done = 0;

    void SetUp() override {
        files.Write("Rows/Two.yaml", "RectTransform: {}\nRow: {preLoad: 2}\n");
        files.Write("Rows/One.yaml", "RectTransform: {}\nRow: {preLoad: 1}\n");
        files.Write("Rows/Ten.yaml", "RectTransform: {}\nRow: {preLoad: 10}\n");
        files.Write("Rows/None.yaml", "RectTransform: {}\nRow: {preLoad: 0}\n");
        Build({"Rows/Two", "Rows/One", "Rows/Ten", "Rows/None"},
              "List: {RectTransform: {}}\nOther: {RectTransform: {}}\n");
        // Elements are registered under the file's own name without its folder, so Rows/Two is
        // asked for as "Two".
        pool = ui->UIPool();
        progress = pool->InstantiateElements([this] { ++done; });
        Frames(3);
    }
    SceneObject& List() { return *root->Find("List"); }
};

TEST_F(Pool, MakesEveryPreloadedCopyAndCountsThem) {
    // The preload sizes add up to 2 + 1 + 10 + 0 = 13. "None" adds no copy but is registered all
    // the same, so it can still be made on demand.
    EXPECT_EQ(progress->Total(), 13);
    EXPECT_EQ(progress->Loaded(), 13);
    EXPECT_TRUE(progress->IsDone());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(pool->FreeCount("Two"), 2u);
    EXPECT_EQ(pool->FreeCount("Ten"), 10u);
    EXPECT_TRUE(pool->IsRegistered("None"));
    EXPECT_EQ(pool->FreeCount("None"), 0u);
}

TEST_F(Pool, HandsOutOnDemandBeyondThePreloadAndKeepsWhatComesBack) {
    std::vector<Row*> rows;
    rows.reserve(3);
    // Two copies are preloaded, so the third is made on demand. After the releases all three are
    // kept, and the free count is 3, above the preload size.
    for (int i = 0; i < 3; ++i) rows.push_back(pool->GetElement<Row>("Two", &List()));
    for (Row* row : rows) {
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->Object().ActiveSelf());
        EXPECT_FALSE(row->IsFree());
        EXPECT_EQ(row->Key(), "Two");
        EXPECT_EQ(row->got, 1);
    }
    for (Row* row : rows) pool->ReleaseElement(*row);
    EXPECT_EQ(pool->FreeCount("Two"), 3u);
    EXPECT_TRUE(rows[0]->IsFree());
    EXPECT_FALSE(rows[0]->Object().ActiveSelf());

    // A second release is ignored.
    pool->ReleaseElement(*rows[0]);
    // The return hook must not run twice, and the row must not enter the free list twice, or two
    // callers could be handed the same copy.
    EXPECT_EQ(rows[0]->returned, 1);
    EXPECT_EQ(pool->FreeCount("Two"), 3u);

    // Taken again, a copy that came back is in use once more.
    Row* again = pool->GetElement<Row>("Two", &List());
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsFree());
    EXPECT_EQ(pool->FreeCount("Two"), 2u);

    ASSERT_NE(pool->GetElement<Row>("None", &List()), nullptr);
}

TEST_F(Pool, PlacesACopyFirstUnderItsNewParentWithAPlainPose) {
    pool->GetElement<Row>("One", &List());
    Row* row = pool->GetElement<Row>("Two", &List());
    // Leaves a scale and an offset on the copy before its return. They must be gone when it is
    // taken again, whichever value keepWorld has.
    row->GetTransform().SetLocalScale({3, 3, 3});
    row->GetTransform().SetLocalPosition({10, 20, 0});
    pool->ReleaseElement(*row);
    for (bool keepWorld : {true, false}) {
        Row* again = pool->GetElement<Row>("Two", root->Find("Other"), true, keepWorld);
        EXPECT_EQ(again->Object().Parent(), root->Find("Other"));
        EXPECT_EQ(again->Object().SiblingIndex(), 0);
        EXPECT_EQ(again->GetTransform().LocalPosition(), Vec3(0, 0, 0));
        EXPECT_EQ(again->GetTransform().LocalScale(), Vec3(1, 1, 1));
        pool->ReleaseElement(*again);
    }
}

TEST_F(Pool, AnUnknownNameIsAnErrorAndGivesNothing) {
    // The 4 in the message is the number of registered names, "None" included, not the number of
    // copies.
    Testing::ExpectLogError missing("Can't find Missing to pool manager. Elements 4");
    EXPECT_EQ(pool->GetElement<Row>("Missing", &List()), nullptr);
    EXPECT_EQ(missing.Count(), 1);
}

TEST_F(Pool, TakingAndReleasingCreatesNoObjects) {
    const std::size_t objects = ObjectCount();
    for (int i = 0; i < 5; ++i) {
        Row* a = pool->GetElement<Row>("Two", &List());
        // Two rows are out at once, which the preload of 2 just covers, so no round has to make a
        // new one.
        Row* b = pool->GetElement<Row>("Two", &List());
        pool->ReleaseElement(*a);
        pool->ReleaseElement(*b);
    }
    Frames(1);
    EXPECT_EQ(ObjectCount(), objects);
}

// An element that gives itself back from inside its own update, and is taken again there.
TEST_F(Pool, AnElementReleasedFromInsideItsOwnUpdate) {
    Row* row = pool->GetElement<Row>("One", &List());
    int runs = 0;
    // "One" has a single preloaded copy, so the retake inside the first run gets this same row
    // back. The second run releases it for good, and the third frame no longer updates it: two
    // runs, two returns.
    row->onUpdate = Callback<>(*row, [&, row] {
        ++runs;
        pool->ReleaseElement(*row);
        if (runs == 1) pool->GetElement<Row>("One", &List());
    });
    Frames(3);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(row->IsFree());
    EXPECT_EQ(row->returned, 2);
}

}  // namespace
}  // namespace Zestory
