/*
 * Checks the controller that creates, prices, mixes and frees products. It works with the
 * kitchen's entity list, timers and presenter: a new product gets a uid and asks for a view,
 * mixing and switching swap that view, and destroying or releasing gives it back and frees the
 * object when the loop steps. The presenter records its calls as text, so tests clear that list
 * just before an action and compare it afterwards. A product reference stays readable until the
 * loop's next step and not beyond.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kitchen/products/product_controller.h"
#include "kitchen_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::ExpectLogError;
using Testing::FromText;
using Testing::ProductKitchen;
using Testing::TestKeeper;

// The character whose component costs the kitchen knows; character 2, used below, has none.
constexpr std::uint32_t Cook = 1;

// The cheeseburger: bread, then fried meat, then cheese.
BaseProduct& CheeseBurger(ProductKitchen& kitchen, std::uint32_t additions) {
    BaseProduct& bread = kitchen.Make(SvConfigCommon::Bread, additions);
    BaseProduct& meat = kitchen.At(SvConfigCommon::Meat, 0, "[5]");
    BaseProduct& cheese = kitchen.Make(SvConfigCommon::Cheese);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot stand
    // in a function that returns one. The recipe check reports a wrongly built dish here, before
    // its price is compared.
    EXPECT_TRUE(bread.TryMixProduct(meat));
    EXPECT_TRUE(bread.TryMixProduct(cheese));
    EXPECT_EQ(bread.GetRecipe(), SvConfigCommon::BurgerCheese);
    return bread;
}

TEST(ProductController, PricesADishByItsComponentsAndAdditions) {
    struct Case {
        double k1Merge;
        std::uint32_t additions;
        std::uint32_t cost;
    };
    // Components worth 10, 10 and 15: (1 + k1 x 2) x (35 + additions), rounded up.
    const std::vector<Case> cases{{0.1, 4, 47}, {0.1, 0, 42}, {0.25, 0, 53}, {0.0, 4, 39}};
    for (const auto& c : cases) {
        ProductKitchen kitchen(c.k1Merge);
        BaseProduct& dish = CheeseBurger(kitchen, c.additions);
        EXPECT_EQ(kitchen.products.GetProductCost(dish, Cook), c.cost) << c.k1Merge << " " << c.additions;
        // With no character the additions come back without the merge growth. For 4 additions and
        // K1Merge 0.1 this is 4, while character 2 below pays 1.2 x 4 = 4.8, rounded up to 5.
        EXPECT_EQ(kitchen.products.GetProductCost(dish, std::nullopt), c.additions);
        // A character without costs pays only the additions, still grown by the merge.
        EXPECT_EQ(kitchen.products.GetProductCost(dish, 2u),
                  std::uint32_t(std::ceil((1 + 2 * c.k1Merge) * c.additions)));
    }
}

TEST(ProductController, ASingleComponentOrNoRecipeIsNotGrown) {
    ProductKitchen kitchen(0.25, {{Cook, {{SvConfigCommon::Cheese, 11}}}});
    // Cheese alone is no recipe: its cost is its additions.
    BaseProduct& cheese = kitchen.Make(SvConfigCommon::Cheese, 6);
    // The 11 set for cheese is left out too: the answer is 6, not 6 + 11.
    EXPECT_EQ(kitchen.products.GetProductCost(cheese, Cook), 6u);
    // Bread, fried meat and cheese at 0, 0 and 11 with K1Merge 0.25: ceil(1.5 x 11) = 17.
    EXPECT_EQ(kitchen.products.GetProductCost(CheeseBurger(kitchen, 0), Cook), 17u);
}

TEST(ProductController, MixingAddsTheCostsAndGivesTheDishItsNewView) {
    ProductKitchen kitchen;
    BaseProduct& bread = kitchen.Make(SvConfigCommon::Bread, 4);
    BaseProduct& meat = kitchen.At(SvConfigCommon::Meat, 0, "[5]");
    meat.costAdditions = 6;
    // Cleared so that the record holds the mix alone. It then has one entry: the dish swaps its
    // view, and no call is made for the meat that went into it.
    kitchen.presenter.calls.clear();
    ASSERT_TRUE(bread.TryMixProduct(meat));
    EXPECT_EQ(bread.costAdditions, 10u);
    EXPECT_EQ(kitchen.presenter.calls,
              (std::vector<std::string>{"product view swapped " + std::to_string(bread.Uid())}));
}

TEST(ProductController, AProductWithoutAViewStillMergesAndIsReleased) {
    ProductKitchen kitchen;
    kitchen.presenter.productViews = false;
    ExpectLogError noView("cannot get view for product");
    BaseProduct& bread = kitchen.Make(SvConfigCommon::Bread, 4);
    BaseProduct& meat = kitchen.At(SvConfigCommon::Meat, 0, "[5]");
    meat.costAdditions = 6;
    ASSERT_TRUE(bread.TryMixProduct(meat));
    EXPECT_EQ(bread.costAdditions, 10u);
    // Without a view there is nothing to swap: a view is asked for again.
    EXPECT_EQ(kitchen.presenter.calls.back(), "product view " + std::to_string(bread.Uid()));

    const std::int32_t uid = bread.Uid();
    Trackable listener;
    // These events get a listener so that the count of 0 below shows that Release removed it.
    // Lambdas that take any arguments fit the different signatures.
    bread.ProgressScaleEvent.Add(listener, [](auto&&...) {});
    bread.ProgressTypeChangedEvent.Add(listener, [](auto&&...) {});
    bread.ProgressEvent.Add(listener, [](auto&&...) {});
    bread.VisibleEvent.Add(listener, [](auto&&...) {});
    bread.SwitchVertexEvent.Add(listener, [](auto&&...) {});
    kitchen.presenter.calls.clear();
    kitchen.products.Release();
    EXPECT_EQ(kitchen.entities.GetEntity<BaseProduct>(uid), nullptr);
    EXPECT_TRUE(kitchen.presenter.calls.empty());
    // Released, the product keeps no listener of any of its events.
    EXPECT_EQ(bread.MixEvent.Count() + bread.SwitchVertexEvent.Count() + bread.VisibleEvent.Count() +
                  bread.ProgressEvent.Count() + bread.ProgressTypeChangedEvent.Count() +
                  bread.ProgressScaleEvent.Count(),
              0u);
    // The released products are freed at this step, so it comes after the last read of bread.
    kitchen.loop.Step();
}

TEST(ProductController, DestroyingFreesTheUidStopsTheTimerAndFreesAtTheFramesEnd) {
    ProductKitchen kitchen;
    BaseProduct& meat = kitchen.Make(SvConfigCommon::Meat);
    const std::int32_t uid = meat.Uid();
    EXPECT_EQ(kitchen.entities.GetEntity<BaseProduct>(uid), &meat);
    // Timers are found by uid, and destroying resets the uid to NoUid, so the timer has to be
    // stopped under the old number.
    kitchen.timers.Add(uid, Timers::TimerType::ProductProgressNormal, 5000);
    // The handle does not keep the product alive; it turns false once the object is freed.
    Ref<BaseProduct> handle(meat);

    kitchen.products.DestroyProduct(&meat);
    EXPECT_EQ(meat.Uid(), INetEntity::NoUid);
    EXPECT_EQ(kitchen.entities.GetEntity<BaseProduct>(uid), nullptr);
    EXPECT_FALSE(kitchen.timers.IsExists(uid, Timers::TimerType::ProductProgressNormal));
    EXPECT_EQ(kitchen.presenter.calls.back(), "product view back " + std::to_string(uid));
    // Still readable in this frame, gone after it; the controller hears it no more.
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->GetProductTypeID(), SvConfigCommon::Meat);
    EXPECT_EQ(meat.MixEvent.Count() + meat.SwitchVertexEvent.Count(), 0u);
    // The object is freed here, so the meat reference must not be used from this point on.
    kitchen.loop.Step();
    EXPECT_FALSE(handle);
    // The level's release afterwards lets go of what is left, and of the destroyed product no more.
    BaseProduct& bread = kitchen.Make(SvConfigCommon::Bread);
    Ref<BaseProduct> left(bread);
    const std::string breadView = "product view back " + std::to_string(bread.Uid());
    kitchen.presenter.calls.clear();
    kitchen.products.Release();
    // An exact list: the bread's view, and no second return of the destroyed meat's. It is not
    // cleared before the last Release, so a repeated return would show as an extra entry.
    EXPECT_EQ(kitchen.presenter.calls, std::vector<std::string>{breadView});
    kitchen.loop.Step();
    EXPECT_FALSE(left);
    // Released again, it has nothing left to let go of.
    kitchen.products.Release();
    EXPECT_EQ(kitchen.presenter.calls, std::vector<std::string>{breadView});
}

TEST(ProductController, MakesServerProductsAtTheServersPlace) {
    ProductKitchen kitchen;
    auto content = FromText<SvMessages::KeeperContent>(R"(
        MixRouter { GraphIndex: 0 VertexIndexes: [1] } SpecificParams { product { CostAdditions: 7 Taps: 1 } })");
    BaseProduct* burger =
        kitchen.products.CreateProduct(SvConfigCommon::Bread, 31, content->specificparams(), content->mixrouter());
    ASSERT_NE(burger, nullptr);
    // The server's uid is taken as it is. The type says bread, but the histories put the product
    // at vertex 1, and the recipe follows the vertex.
    EXPECT_EQ(burger->Uid(), 31);
    EXPECT_EQ(burger->Vertex()->vertexIndex, 1);
    EXPECT_EQ(burger->GetRecipe(), SvConfigCommon::Burger);
    EXPECT_EQ(burger->costAdditions, 7u);

    // Without product values the cost reads 0.
    auto cheese = FromText<SvMessages::KeeperContent>("MixRouter { GraphIndex: 0 VertexIndexes: [7] }");
    BaseProduct* plain =
        kitchen.products.CreateProduct(SvConfigCommon::Cheese, 32, SvMessages::SpecificParams(), cheese->mixrouter());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->costAdditions, 0u);

    // Types that no kind plays, or that the products graph lacks, make nothing.
    ExpectLogError noKind("no product kind for the product type");
    ExpectLogError noEntry("Don't find product entry by");
    for (auto type : {SvConfigCommon::ProductNone, ProductTypeID(77), SvConfigCommon::Salad})
        EXPECT_EQ(kitchen.products.CreateProduct(type, 33, SvMessages::SpecificParams(), cheese->mixrouter()), nullptr)
            << type;
    // ProductNone and 77 fail for want of a kind; Salad has a kind and fails later, at the graph
    // entry.
    EXPECT_EQ(noKind.Count(), 2);
    EXPECT_EQ(noEntry.Count(), 1);
    EXPECT_EQ(kitchen.entities.GetEntity<BaseProduct>(33), nullptr);
}

TEST(ProductController, AnAdditiveProductMixesInWithoutBeingRegistered) {
    ProductKitchen kitchen;
    BaseProduct& bread = kitchen.Make(SvConfigCommon::Bread, 1);
    // Compared at the end to show that the additive, made for the mix alone, takes no uid.
    const std::int32_t lastUid = kitchen.entities.LastEntityId();
    // Fresh meat does not mix with bread, so its cost of 5 is not charged either.
    EXPECT_FALSE(kitchen.products.TryMixWithAdditiveProduct(5, bread, SvConfigCommon::Meat));
    EXPECT_EQ(bread.costAdditions, 1u);
    EXPECT_EQ(bread.Vertex()->vertexIndex, 0);
    // Cheese fits: the cost goes from 1 to 1 + 5 = 6, and the bits of bread 1 and cheese 4 make 5.
    ASSERT_TRUE(kitchen.products.TryMixWithAdditiveProduct(5, bread, SvConfigCommon::Cheese));
    EXPECT_EQ(bread.costAdditions, 6u);
    EXPECT_EQ(bread.Vertex()->buffer, 5u);
    EXPECT_EQ(kitchen.entities.LastEntityId(), lastUid);
    // An additive of a type that no product kind plays mixes nothing in, and the log says why.
    ExpectLogError noKind("no product kind for the product type");
    EXPECT_FALSE(kitchen.products.TryMixWithAdditiveProduct(5, bread, ProductTypeID(77)));
    EXPECT_EQ(noKind.Count(), 1);
    EXPECT_EQ(bread.costAdditions, 6u);
    EXPECT_EQ(bread.Vertex()->buffer, 5u);
}

TEST(ProductController, ASwitchMovesTheCheckMarkAndRefreshesTheWareAroundIt) {
    ProductKitchen kitchen;
    TestKeeper oven;
    kitchen.entities.AddEntity(oven, INetEntity::NoUid);
    BaseWare* grill = kitchen.wares.CreateWare(SvConfigCommon::GrillGrid, INetEntity::NoUid);
    ASSERT_NE(grill, nullptr);
    // The ware goes into the oven and the sausage onto the ware; the sausage then finds its device
    // through the ware that holds it.
    oven.SetWare(grill);
    BaseProduct& sausage = kitchen.Make(SvConfigCommon::Sausage);
    ASSERT_TRUE(grill->TrySetProduct(sausage));
    EXPECT_EQ(sausage.DeviceEntity(), &oven);

    kitchen.presenter.calls.clear();
    ASSERT_TRUE(sausage.TrySwitchVertex(kitchen.Process(1)));
    // The order counts: the product's own view first, then the ware's. The mark is asked for on a
    // switch, while a mix swaps the view without it.
    EXPECT_EQ(kitchen.presenter.calls,
              (std::vector<std::string>{"product view swapped with mark " + std::to_string(sausage.Uid()),
                                        "ware view swapped " + std::to_string(grill->Uid())}));
}

}  // namespace
}  // namespace Zestory
