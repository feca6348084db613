/*
 * Builds small scenes and checks what the helpers for finding children, filling lists of cells and
 * reading CSV give back. The tests make their objects in the fixture's scene and compare
 * addresses, so that two objects of the same name are told apart. Card has no fields and no hooks;
 * it just marks an object as one to be found or copied.
 */
#include <gtest/gtest.h>

#include "engine/scene/fields.h"
#include "engine/scene/scene_helpers.h"
#include "engine_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

class Card : public Component {
public:
    void Describe(Fields&) override {}
};
ZESTORY_COMPONENT(Card);

struct SceneHelpers : Testing::SceneFixture {};

TEST_F(SceneHelpers, FindChildLooksAtTheObjectFirstThenDepthFirst) {
    SceneObject& root = scene.CreateObject("Panel");
    SceneObject& a = scene.CreateObject("A", &root);
    SceneObject& deep = scene.CreateObject("Label", &a);
    SceneObject& later = scene.CreateObject("Label", &root);
    a.SetActive(false);
    EXPECT_EQ(TransformUtil::FindChild(root, "Panel"), &root);
    EXPECT_EQ(TransformUtil::FindChild(root, "Label"), &deep);  // inactive ones count, depth first
    EXPECT_EQ(TransformUtil::FindChild(later, "Label"), &later);
    EXPECT_EQ(TransformUtil::FindChild(root, "None"), nullptr);
}

TEST_F(SceneHelpers, FindRecursivelyListsDescendantsDeepestFirstAndReturnsTheRoots) {
    SceneObject& root = scene.CreateObject("root");
    SceneObject& a = scene.CreateObject("a", &root);
    SceneObject& a1 = scene.CreateObject("a1", &a);
    SceneObject& b = scene.CreateObject("b", &root);
    Card& rootCard = root.AddComponent<Card>();
    Card& aCard = a.AddComponent<Card>();
    Card& a1Card = a1.AddComponent<Card>();
    Card& bCard = b.AddComponent<Card>();
    std::vector<Card*> found;
    EXPECT_EQ(Extensions::FindRecursively(root, found), &rootCard);
    // The starting object's card comes back as the result and is left out of the list. a1 stands
    // before its parent a, and a before its later sibling b.
    EXPECT_EQ(found, (std::vector<Card*>{&a1Card, &aCard, &bCard}));
}

TEST_F(SceneHelpers, ChildrenArrayGrowsOnceAndHidesWhatIsNotNeeded) {
    SceneObject& root = scene.CreateObject("Cells");
    SceneObject& prototype = scene.CreateObject("Cell");
    Card& base = prototype.AddComponent<Card>();
    std::vector<Ref<Card>> cells;

    // A count of zero still takes the prototype in as cell 0: it moves under the root and is
    // switched off.
    ChildrenArray::Setup(base, cells, 0, root);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].Get(), &base);
    EXPECT_EQ(prototype.Parent(), &root);
    EXPECT_FALSE(prototype.ActiveSelf());

    // The count goes to 5, down to 2 and up to 4. The list keeps its 5 cells; cells 2 and 3, not
    // needed by the second call, are still hidden after the third.
    ChildrenArray::Setup(base, cells, 5, root);
    ChildrenArray::Setup(base, cells, 2, root);
    ChildrenArray::Setup(base, cells, 4, root);
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(root.ChildCount(), 5u);
    EXPECT_FALSE(cells[2]->Object().ActiveSelf());  // hidden until the caller fills it
    EXPECT_FALSE(cells[3]->Object().ActiveSelf());
    EXPECT_FALSE(cells[4]->Object().ActiveSelf());
    EXPECT_TRUE(cells[1]->Object().ActiveSelf());
}

TEST_F(SceneHelpers, CsvResourcesReadAsRecordsAndAMissingOneIsLogged) {
    files.Write("Data/Prices.txt", "id,price\n1,2.5\n");
    const auto records = CSVReader::Read(resources, "Data/Prices");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].At("price"), CSVReader::Value(2.5f));
    // Made after the good read, so that the error it counts can come only from the resource that
    // is not there.
    Testing::ExpectLogError expected("CSV");
    EXPECT_TRUE(CSVReader::Read(resources, "Data/None").empty());
    EXPECT_GE(expected.Count(), 1);
}

}  // namespace
}  // namespace Zestory
