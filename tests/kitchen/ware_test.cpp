/*
 * Runs wares made by a ProductKitchen's controller through their whole life: taking a product,
 * standing on a device, following the product's timers, comparing with server content and being
 * destroyed. Products, timers, entities and the presenter belong to the same kitchen, so a change
 * made through a ware is checked on the product it holds, in the events it raises or in the
 * presenter's list of calls. Timers are added by hand and times are passed in as numbers, so
 * progress values are exact. Log guards and captured logs check the refusals that are reported
 * rather than thrown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kitchen/wares/base_ware.h"
#include "kitchen/wares/ware_controller.h"
#include "kitchen_fixture.h"
#include "level/net/net_sync.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::ExpectLogError;
using Testing::FromText;
using Testing::ProductKitchen;
using Testing::TestKeeper;

constexpr int Oven = 1;

// The type has to be one the controller can make: the expectation records a null ware but does not
// stop the function before the dereference.
BaseWare& MakeWare(ProductKitchen& kitchen, WareTypeID type) {
    BaseWare* ware = kitchen.wares.CreateWare(type, INetEntity::NoUid);
    EXPECT_NE(ware, nullptr);
    return *ware;
}

TEST(FryingWare, TakesOnlyASinglePieceOfItsOwnProduct) {
    ProductKitchen kitchen;
    struct Case {
        WareTypeID ware;
        const char* product;
        bool taken;
    };
    // The pan's rows show that both the product and its stage decide: raw meat is taken, the same
    // meat already fried is not. Money refuses even what a pan accepts.
    const std::vector<Case> cases{
        {SvConfigCommon::DrippingPan, "raw meat", true}, {SvConfigCommon::DrippingPan, "fried meat", false},
        {SvConfigCommon::DrippingPan, "sausage", false}, {SvConfigCommon::DrippingPan, "burger", false},
        {SvConfigCommon::GrillGrid, "sausage", true},    {SvConfigCommon::GrillGrid, "raw meat", false},
        {SvConfigCommon::Money, "raw meat", false},
    };
    for (const auto& c : cases) {
        const std::string name = c.product;
        // The labels in the table are turned into products only here. The last branch catches
        // every label not named above it, so "burger" becomes bread at vertex "[1]", and so would
        // a misspelt label in a new row.
        BaseProduct& product = name == "raw meat"     ? kitchen.Make(SvConfigCommon::Meat)
                               : name == "fried meat" ? kitchen.At(SvConfigCommon::Meat, 0, "[5]")
                               : name == "sausage"    ? kitchen.Make(SvConfigCommon::Sausage)
                                                      : kitchen.At(SvConfigCommon::Bread, 0, "[1]");
        BaseWare& ware = MakeWare(kitchen, c.ware);
        EXPECT_EQ(ware.TrySetProduct(product), c.taken) << c.ware << " " << name;
        // A refusal must also leave the ware empty, so the return value and the held product are
        // checked together.
        EXPECT_EQ(ware.Product(), c.taken ? &product : nullptr) << c.ware << " " << name;
        if (c.taken) {
            // A full ware takes nothing more.
            EXPECT_FALSE(ware.TrySetProduct(kitchen.Make(product.GetProductTypeID())));
        }
    }
}

TEST(Ware, HidesItsProductAndCarriesItToItsDevice) {
    ProductKitchen kitchen;
    TestKeeper cooker;
    // The device event is expected to name the cooker by its uid, so the cooker joins the entities
    // before any ware is set on it.
    kitchen.entities.AddEntity(cooker, INetEntity::NoUid);
    BaseWare& pan = MakeWare(kitchen, SvConfigCommon::DrippingPan);
    BaseProduct& meat = kitchen.Make(SvConfigCommon::Meat);
    std::vector<std::string> told;
    // Both listeners write to one list, which lets the final comparison check the order between
    // product and device events as well as their arguments.
    pan.SetProductEvent.Add(kitchen.products, [&](std::int32_t w, std::int32_t p) {
        told.push_back("product " + std::to_string(w) + " " + std::to_string(p));
    });
    pan.SetDeviceEvent.Add(kitchen.products, [&](std::int32_t w, std::int32_t d) {
        told.push_back("device " + std::to_string(w) + " " + std::to_string(d));
    });
    pan.SetProduct(&meat);
    EXPECT_FALSE(meat.IsVisible());
    // The product is already inside when the pan gets its device, so the device can reach the meat
    // only through the ware that holds it.
    cooker.SetWare(&pan);
    EXPECT_EQ(meat.DeviceEntity(), &cooker);
    // Taking the product out clears the product's device although the pan itself stays on the
    // cooker. The list below therefore ends with a product event, with -1 for no product, and no
    // second device event.
    pan.SetProduct(nullptr);
    EXPECT_EQ(meat.DeviceEntity(), nullptr);
    const std::string w = std::to_string(pan.Uid());
    EXPECT_EQ(told,
              (std::vector<std::string>{"product " + w + " " + std::to_string(meat.Uid()),
                                        "device " + w + " " + std::to_string(cooker.Uid()), "product " + w + " -1"}));
    EXPECT_EQ(pan.ToString(), "[" + w + "]Pan_DrippingPan");
    // A kind that the schema does not name is told by its number.
    FryingWare unknown(kitchen.timers, nullptr);
    SvConfigGame::WareConfig config;
    config.set_id(WareTypeID(77));
    unknown.Init(config);
    EXPECT_EQ(unknown.ToString(), "[-1]Pan_77");
}

TEST(FryingWare, FollowsTheTimersOfItsProductAndBurnsItAtTheEnd) {
    ProductKitchen kitchen;
    const DeviceProcessContainer& grilling = kitchen.Process(Oven);
    BaseWare& grill = MakeWare(kitchen, SvConfigCommon::GrillGrid);
    BaseProduct& sausage = kitchen.Make(SvConfigCommon::Sausage, 2);
    ASSERT_TRUE(grill.TrySetProduct(sausage));
    std::vector<float> reported;
    // Only the progress value is kept; the type and the third argument are ignored, so normal and
    // over-cook progress land in the same list.
    grill.ProductProgressChangedEvent.Add(kitchen.products,
                                          [&](ProgressType, float progress, float) { reported.push_back(progress); });

    grill.StartProcess(grilling);
    EXPECT_EQ(sausage.GetProgressType(), ProgressType::Timer);
    EXPECT_EQ(sausage.ProgressScale(), 6.0f);
    // The timer is tied to the sausage by its uid, which is how the ware finds it. It lasts 36000
    // - 30000 = 6000, matching the scale of 6, and at 33000 the progress is 3000 / 6000 = 0.5.
    kitchen.timers.Add(sausage.Uid(), Timers::TimerType::ProductProgressNormal, 30000, 36000, 0);
    grill.Process(grilling, 33000);
    EXPECT_EQ(sausage.Progress(), 0.5f);

    // Finishing the normal timer moves the sausage to the vertex with buffer 3 and adds 5 to its
    // cost. That new vertex is what makes the next StartProcess choose the over-cook timer.
    grill.FinishProcess(grilling);
    EXPECT_EQ(sausage.Vertex()->buffer, 3u);
    EXPECT_EQ(sausage.costAdditions, 5u);
    // Both timers are keyed by the same uid, so the normal one is stopped before the over-cook one
    // is added.
    kitchen.timers.Stop(sausage.Uid());
    grill.StartProcess(grilling);
    EXPECT_EQ(sausage.GetProgressType(), ProgressType::TimerOver);
    EXPECT_EQ(sausage.ProgressScale(), 4.0f);
    // The over-cook timer begins where the normal one ended and lasts 4000, so 39000 gives 3000 /
    // 4000 = 0.75, read from OverCookProgress and not from Progress.
    kitchen.timers.Add(sausage.Uid(), Timers::TimerType::ProductProgressOver, 36000, 40000, 0);
    grill.Process(grilling, 39000);
    EXPECT_EQ(sausage.OverCookProgress(), 0.75f);
    EXPECT_EQ(reported, (std::vector<float>{0.5f, 0.75f}));

    // The over-cook timer's end burns the food and adds nothing to its cost.
    grill.FinishProcess(grilling);
    EXPECT_TRUE(sausage.HasOvercooked());
    EXPECT_EQ(sausage.costAdditions, 5u);

    // A sausage that the server placed on a grid already grilled shows its over-cook bar from the start.
    BaseWare& second = MakeWare(kitchen, SvConfigCommon::GrillGrid);
    BaseProduct& grilled = kitchen.At(SvConfigCommon::Sausage, 1, "[1]");
    // These two checks fix the starting point: the sausage is already at the grilled vertex but
    // does not yet show over-cook progress, so the change seen below must come from StartProcess.
    ASSERT_EQ(grilled.Vertex()->buffer, 3u);
    ASSERT_NE(grilled.GetProgressType(), ProgressType::TimerOver);
    NetSync::SetProduct(second, &grilled);
    second.StartProcess(grilling);
    EXPECT_EQ(grilled.GetProgressType(), ProgressType::TimerOver);
    EXPECT_EQ(grilled.ProgressScale(), 4.0f);

    // A product that the grilling cannot change (one the server placed) ends it as it was, its
    // cost with it.
    BaseWare& third = MakeWare(kitchen, SvConfigCommon::GrillGrid);
    BaseProduct& bread = kitchen.Make(SvConfigCommon::Bread);
    // Placed through NetSync instead of TrySetProduct, because bread is not the product this grid
    // accepts when asked.
    NetSync::SetProduct(third, &bread);
    const MixVertex* before = bread.Vertex();
    third.FinishProcess(grilling);
    EXPECT_EQ(bread.Vertex(), before);
    EXPECT_EQ(bread.costAdditions, 0u);
    EXPECT_FALSE(bread.HasOvercooked());
}

TEST(MoneyWare, ItsStateFollowsTheAmounts) {
    ProductKitchen kitchen;
    struct Case {
        std::uint32_t tips, bonus;
        MoneyWare::MoneyStateType state;
    };
    // Tips and bonus each count only as zero or not zero, and their four combinations give the
    // four states. The cheque stays at 47 throughout and has no part in the choice.
    const std::vector<Case> cases{{0, 0, MoneyWare::MoneyStateType::Order},
                                  {5, 0, MoneyWare::MoneyStateType::OrderTips},
                                  {0, 47, MoneyWare::MoneyStateType::OrderBonus},
                                  {5, 47, MoneyWare::MoneyStateType::OrderBonusTips}};
    for (const auto& c : cases) {
        auto& money = dynamic_cast<MoneyWare&>(MakeWare(kitchen, SvConfigCommon::Money));
        money.cheque = 47;
        money.tips = c.tips;
        money.bonus = c.bonus;
        // The amounts are plain fields, so writing them does not change the state until
        // UpdateState is called.
        money.UpdateState();
        EXPECT_EQ(money.State(), std::int32_t(c.state)) << c.tips << " " << c.bonus;
        // Working out the state must leave the amounts alone: the last row still adds up to 47 + 5
        // + 47 = 99.
        EXPECT_EQ(money.cheque + money.tips + money.bonus, 47 + c.tips + c.bonus);
    }
    // A state set again tells no one, and is reported.
    BaseWare& money = MakeWare(kitchen, SvConfigCommon::Money);
    std::vector<std::int32_t> told;
    money.StateChangedEvent.Add(kitchen.products, [&](std::int32_t state) { told.push_back(state); });
    money.SetState(3);
    money.SetState(3);
    EXPECT_EQ(told, std::vector<std::int32_t>{3});
    EXPECT_TRUE(Testing::LogContains("STATE_ALREADY_SETTED_3"));
}

TEST(MoneyWare, ComparesWithTheServersAmounts) {
    ProductKitchen kitchen;
    // This content and the next hold the same cheque and tips. They differ only in that this one
    // has a Bonus message, whose amount is zero.
    auto withBonus = FromText<SvMessages::KeeperContent>(
        "EntityID: 50 ItemID: 2 SpecificParams { moneyWare { Cost: 47 Tips: 5 Bonus { ByActiveBooster: 0 } } }");
    auto withoutBonus =
        FromText<SvMessages::KeeperContent>("EntityID: 50 ItemID: 2 SpecificParams { moneyWare { Cost: 47 Tips: 5 } }");
    BaseWare* money = kitchen.wares.CreateWare(SvConfigCommon::Money, nullptr, 50, withBonus->specificparams());
    ASSERT_NE(money, nullptr);
    // A bonus of zero does not count as a bonus, so the state is OrderTips and not OrderBonusTips.
    EXPECT_EQ(money->State(), std::int32_t(MoneyWare::MoneyStateType::OrderTips));
    EXPECT_TRUE(money->IsEqual(withBonus.get()));
    // The comparison tells a Bonus message of zero from no Bonus message at all, even though the
    // state would be the same for both.
    EXPECT_FALSE(money->IsEqual(withoutBonus.get()));
    EXPECT_FALSE(money->IsEqual(nullptr));
    EXPECT_EQ(money->ToString(), "MoneyWare(Uid 50, Cheque 47, Tips 5)");

    // Money from the server without its amounts is worth nothing, not a crash.
    BaseWare* empty = kitchen.wares.CreateWare(SvConfigCommon::Money, nullptr, 51, SvMessages::SpecificParams());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(dynamic_cast<MoneyWare&>(*empty).cheque, 0u);
    EXPECT_EQ(empty->State(), std::int32_t(MoneyWare::MoneyStateType::Order));
}

TEST(Ware, ComparesItsProductWithTheServers) {
    ProductKitchen kitchen;
    BaseWare* pan = kitchen.wares.CreateWare(SvConfigCommon::DrippingPan, nullptr, 60, SvMessages::SpecificParams());
    ASSERT_NE(pan, nullptr);
    // The uid 61 is the EntityID inside the content built below, so the product's identity matches
    // and its vertex is left to decide.
    BaseProduct* meat = kitchen.products.CreateProduct(SvConfigCommon::Meat, 0, 61);
    ASSERT_TRUE(pan->TrySetProduct(*meat));
    // Only the vertex varies between calls. Fresh meat stands at "[4]", so "[5]" describes the
    // same entity at another stage and must compare as different.
    auto content = [](const std::string& vertex) {
        return FromText<SvMessages::KeeperContent>(
            "EntityID: 60 ItemID: 1 Content { EntityID: 61 MixRouter { GraphIndex: 0 "
            "VertexIndexes: " +
            vertex + " } }");
    };
    EXPECT_TRUE(pan->IsEqual(content("[4]").get()));
    EXPECT_FALSE(pan->IsEqual(content("[5]").get()));
    // Content with no product inside differs from a pan that holds one.
    EXPECT_FALSE(pan->IsEqual(FromText<SvMessages::KeeperContent>("EntityID: 60 ItemID: 1").get()));
}

TEST(WareController, MakesOnlyConfiguredKindsAndKeepsAWareWithoutAView) {
    ProductKitchen kitchen;
    ExpectLogError cannot("cannot create ware of this type");
    // The three attempts can share uid 70 because none of them succeeds; the entity lookup below
    // confirms that nothing was left registered under it.
    for (auto type : {SvConfigCommon::WareIceCreamBowl, SvConfigCommon::WareIceCocktail, WareTypeID(40)})
        EXPECT_EQ(kitchen.wares.CreateWare(type, nullptr, 70, SvMessages::SpecificParams()), nullptr) << type;
    EXPECT_EQ(cannot.Count(), 3);
    EXPECT_EQ(kitchen.entities.GetEntity<BaseWare>(70), nullptr);
    // One entry is gathered per refused kind, in log order. Kind 40 is tried last, so back() is
    // its entry.
    std::vector<std::string> configured;  // whether the balance lists the kind that could not be made
    for (const LogRecord& record : Testing::CapturedLogs())
        for (const LogField& field : record.fields)
            if (record.message == "cannot create ware of this type" && field.name == "configured")
                configured.push_back(LogValueText(field.value));
    EXPECT_EQ(configured.back(), "False") << "kind 40 is in no configuration";

    kitchen.presenter.wareViews = false;
    ExpectLogError noView("cannot get view for ware");
    BaseWare& pan = MakeWare(kitchen, SvConfigCommon::DrippingPan);
    ASSERT_TRUE(pan.TrySetProduct(kitchen.Make(SvConfigCommon::Meat)));
    // The view is asked for twice, once when the pan is created and again when its product
    // changes, and each failure is logged. The ware and its product are kept all the same.
    EXPECT_EQ(noView.Count(), 2);
    // Emptied so that the check below sees only what DestroyWare does: with no view ever received,
    // there is none to give back.
    kitchen.presenter.calls.clear();
    kitchen.wares.DestroyWare(&pan);
    EXPECT_EQ(kitchen.presenter.calls, std::vector<std::string>{});
}

TEST(WareController, ChangingTheProductRebuildsTheViewAndDestroyingGivesItBack) {
    ProductKitchen kitchen;
    TestKeeper seat;
    BaseWare& pan = MakeWare(kitchen, SvConfigCommon::DrippingPan);
    const std::string w = std::to_string(pan.Uid());
    seat.SetWare(&pan);
    ASSERT_TRUE(pan.TrySetProduct(kitchen.Make(SvConfigCommon::Meat)));
    EXPECT_EQ(kitchen.presenter.calls.back(), "ware view swapped " + w);

    // Soft destroy parks the view for the keeper; the next ware for it takes that view.
    const std::int32_t uid = pan.Uid();
    // The handle watches the first pan. Soft destroy takes it out of the entities at once, but the
    // object lives on until the loop steps, and only then does the handle turn empty.
    Ref<BaseWare> handle(pan);
    kitchen.wares.SoftDestroyWare(seat);
    EXPECT_EQ(kitchen.presenter.calls.back(), "ware view parked " + w);
    EXPECT_EQ(kitchen.entities.GetEntity<BaseWare>(uid), nullptr);
    EXPECT_TRUE(handle);
    // The new pan reuses the uid while the old object still exists, which works because the old
    // one has already left the entities.
    BaseWare* again = kitchen.wares.CreateWare(SvConfigCommon::DrippingPan, &seat, uid, SvMessages::SpecificParams());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(kitchen.presenter.calls.back(), "ware view for keeper " + w);
    kitchen.wares.ReleaseUnusedWareViews();
    // The call is made even though the new pan has just taken the parked view.
    EXPECT_EQ(kitchen.presenter.calls.back(), "parked views back");
    kitchen.loop.Step();
    EXPECT_FALSE(handle);

    kitchen.wares.DestroyWare(again);
    EXPECT_EQ(kitchen.presenter.calls.back(), "ware view back " + w);
    // Released with the level, every ware still shown gives its view back.
    BaseWare& grill = MakeWare(kitchen, SvConfigCommon::DrippingPan);
    TestKeeper stove;
    // The device is set on the ware directly, so the stove itself is never told that it holds this
    // ware.
    grill.SetDevice(&stove);
    ASSERT_TRUE(grill.TrySetProduct(kitchen.Make(SvConfigCommon::Meat)));
    // One counter serves all four events and is attached after the setup, so it counts only what
    // Release and the later calls raise. It must still be 0 at the end, so Release lets go of
    // product and device without telling anyone.
    int heard = 0;
    grill.SetDeviceEvent.Add(kitchen.products, [&](std::int32_t, std::int32_t) { ++heard; });
    grill.SetProductEvent.Add(kitchen.products, [&](std::int32_t, std::int32_t) { ++heard; });
    grill.StateChangedEvent.Add(kitchen.products, [&](std::int32_t) { ++heard; });
    grill.ProductProgressChangedEvent.Add(kitchen.products, [&](auto&&...) { ++heard; });
    kitchen.presenter.calls.clear();
    kitchen.wares.Release();
    // The pan destroyed earlier has already returned its view, so just this ware's view comes
    // back, followed by the parked ones.
    EXPECT_EQ(kitchen.presenter.calls,
              (std::vector<std::string>{"ware view back " + std::to_string(grill.Uid()), "parked views back"}));
    EXPECT_TRUE(kitchen.wares.Wares().empty());
    EXPECT_EQ(grill.Product(), nullptr) << "it let go of its patty";
    EXPECT_EQ(grill.DeviceEntity(), nullptr) << "and of its cooker";
    EXPECT_EQ(grill.ProductProgressChangedEvent.Count(), 0u);
    // Its keepers let go of it afterwards; nobody listens any more.
    TestKeeper cooker;
    // The ware must still accept these calls after Release, since a keeper may let go of it later
    // than the controller does.
    grill.SetDevice(&cooker);
    grill.SetProduct(nullptr);
    grill.SetState(7);
    EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace Zestory
