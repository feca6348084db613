/*
 * Follows a booster purchase from opening the window to the shop's answer, first against the
 * controller alone and then through the real window. Both fixtures take their boosters and lots
 * from the same config, so ids, counts and prices agree between them. Opening a booster selects
 * the lot whose reward holds it, a buy click leaves a purchase in `tavo`, and AnswerPurchase
 * replies to a purchase by its index. The config goes in before Start, and a test opens and clicks
 * before it answers.
 */
#include <gtest/gtest.h>

#include "meta_screens.h"
#include "meta_world.h"
#include "support/log_guard.h"
#include "telemetry/reported_events.h"
#include "ui/screens/boosters/booster_buy_window.h"

namespace Zestory {
namespace {

using Testing::MetaWorld;

// Two passive boosters and the shop items that sell them.
template <class World>
void PutBoosterShop(World& world) {
    // Booster 1 carries a number, 15 percent, which its description quotes. Booster 3 has none, so
    // its description parameter is empty. Id 2 appears in neither config, and the test of a
    // booster without a shop item relies on that gap.
    world.Put(SvConfigCommon::ConfigDataTypeBoosters, R"(
        Passive { Items { ID: 1 Name: 'extra_money' Grades { Rank: 0 CoinsBonus { Percent: 15 } } }
                  Items { ID: 3 Name: 'nonstick_surface' Grades { Rank: 0 } } AvailableSlots: 2 })");
    // A lot is tied to its booster only by the BoosterID in its reward. The reward's count is what
    // one purchase gives, and the price pays for the whole lot: 90 gold buys three of booster 1,
    // not one.
    world.Put(SvConfigCommon::ConfigDataTypeShop, R"(
        InternalLotTypes { LotTypeID: 'money_3' Price { Tokens { TokenTypeID: 'gold' Count: 90 } }
                           Reward { PassiveBoosters { BoosterID: 1 Count: 3 } } }
        InternalLotTypes { LotTypeID: 'pans_2' Price { Tokens { TokenTypeID: 'gems' Count: 5 } }
                           Reward { PassiveBoosters { BoosterID: 3 Count: 2 } } })");
}

// Everything is put in place by the constructor, so a test only has to choose the wallet it passes
// to Start.
struct BoosterWorld : MetaWorld {
    BoosterWorld() {
        PutBoosterShop(*this);
        Put(SvConfigCommon::ConfigDataTypeExchangeRates,
            "ExchangeRates { ExchangeType: ExchangeTypeGemToGold Value: 10 }");
        // The ids here must match those of the booster config, since they join a booster to its
        // name and description keys.
        files.Write("Restaurant/Configs/BoostersConfig.yaml", R"(asset: BoostersConfig
visuals:
  - {BoosterId: 1, BoosterType: Passive, NameKey: booster_extra_money, DescriptionKey: booster_extra_money_description}
  - {BoosterId: 3, BoosterType: Passive, NameKey: booster_nonstick_surface, DescriptionKey: booster_nonstick_surface_description}
)");
    }
    Meta::Boosters::BoosterBuyController& Buyer() { return meta.GetBoosterBuyController(); }
};

TEST(BoosterPurchase, ShowsTheShopItemsCountPriceAndDescribedParameter) {
    BoosterWorld world;
    world.Start("Tokens { ActualTokens { TokenTypeID: 'gold' Count: 100 } }");
    world.Buyer().OpenBoosterBuyWindow(1);
    world.Buyer().OpenBoosterBuyWindow(3);  // the second opening replaces the first
    const auto& data = world.Buyer().BuyData();
    EXPECT_EQ(data.Booster.BoosterId, 3u);
    EXPECT_EQ(data.Price.Count, 2u);
    EXPECT_EQ(data.BoosterLot.lottypeid(), "pans_2");
    // Without a text table the key stands for its text; an empty parameter leaves it as it is.
    EXPECT_EQ(data.Description, "booster_nonstick_surface_description");
    // Price.Count is the number of boosters in the lot, while the cost sits one level deeper in
    // Price.Price: 3 boosters for 90 gold.
    world.Buyer().OpenBoosterBuyWindow(1);
    EXPECT_EQ(world.Buyer().BuyData().Price.Count, 3u);
    EXPECT_EQ(world.Buyer().BuyData().Price.Price.tokens(0).count(), 90u);
}

TEST(BoosterPurchase, BuysOnceWhenTheWalletPaysAndNothingWhenGemsAreShort) {
    BoosterWorld world;
    world.Start(
        "Tokens { ActualTokens { TokenTypeID: 'gold' Count: 200 } ActualTokens { TokenTypeID: 'gems' Count: 4 } }");
    world.Buyer().OpenBoosterBuyWindow(1);
    world.Buyer().BuyClickHandler();
    // The first purchase is still unanswered, so this click must send nothing. The size is
    // asserted, not just expected, because the next line reads the first element.
    world.Buyer().BuyClickHandler();
    ASSERT_EQ(world.tavo.purchases.size(), 1u);
    EXPECT_EQ(world.tavo.purchases[0].lotTypeId, "money_3");
    world.tavo.AnswerPurchase(0, 200, "PassiveBoosters { BoosterID: 1 Count: 3 }");
    // The 200 gold pays for two lots at 90, 180 in all, so the wallet cannot be what holds the
    // second purchase back.
    world.Buyer().OpenBoosterBuyWindow(1);
    world.Buyer().BuyClickHandler();
    EXPECT_EQ(world.tavo.purchases.size(), 2u) << "the answer lets the next purchase go";
    // This answer has to come before the gems case. With a purchase still pending, the last click
    // would be ignored for that reason and the check would prove nothing about the 5 gems asked
    // against the 4 held.
    world.tavo.AnswerPurchase(1, 200, "PassiveBoosters { BoosterID: 1 Count: 3 }");

    world.Buyer().OpenBoosterBuyWindow(3);
    world.Buyer().BuyClickHandler();
    EXPECT_EQ(world.tavo.purchases.size(), 2u);
}

// A purchase the shop answers reports each booster bought, with its name and count; a refused one
// reports none, and lets the next purchase go all the same.
TEST(BoosterPurchase, ReportsTheBoostersOfAnAnsweredPurchaseOnly) {
    BoosterWorld world;
    world.Start("Tokens { ActualTokens { TokenTypeID: 'gold' Count: 200 } }");
    Testing::ReportedEventsRecorder recorder;
    world.Buyer().OpenBoosterBuyWindow(1);
    world.Buyer().BuyClickHandler();
    {
        // The inner scope ends the log expectation with the refused answer, so the successful
        // answer further down runs without it.
        Testing::ExpectLogError refused("Get internal reward result not contains any expected rewards");
        world.tavo.AnswerPurchase(0, 500);
        EXPECT_EQ(refused.Count(), 1);
    }
    EXPECT_EQ(recorder.reported.Count("booster_buyed"), 0) << "a refused purchase";
    // No new opening is needed here: after a refusal the chosen booster stays, and a click alone
    // sends the second purchase.
    world.Buyer().BuyClickHandler();
    ASSERT_EQ(world.tavo.purchases.size(), 2u);
    world.tavo.AnswerPurchase(1, 200, "PassiveBoosters { BoosterID: 1 Count: 3 }");
    // One event stands for the whole reward entry: three boosters of one kind give a single
    // "extra_money", not three.
    EXPECT_EQ(recorder.reported.Values("booster_buyed", "booster_id"), std::vector<std::string>{"extra_money"});
    // What it cost is spent under the booster's own name.
    EXPECT_EQ(recorder.reported.Lines("spend_virtual_currency"),
              std::vector<std::string>{
                  "currency_name=gold category=booster_acquired amount=90 balance=0 detail_1=extra_money"});
}

TEST(BoosterPurchase, ABoosterWithoutAShopItemIsNotOffered) {
    BoosterWorld world;
    world.Start("");
    // The guard must exist before the opening, because the error is logged during that call.
    Testing::ExpectLogError error("the booster cannot be sold");
    world.Buyer().OpenBoosterBuyWindow(2);
    EXPECT_EQ(error.Count(), 1);
    // Id 0 means that no booster was chosen, so the refused opening left the purchase data empty.
    EXPECT_EQ(world.Buyer().BuyData().Booster.BoosterId, 0u);
}

// The window shows the booster asked for last: its name, picture, count and what it does.
struct BoosterScreen : Testing::MetaScreens {
    // Unlike BoosterWorld, this fixture writes no BoostersConfig of its own, and its test expects
    // finished sentences where the other one expects keys.
    BoosterScreen() { PutBoosterShop(*this); }
};

TEST_F(BoosterScreen, TheWindowShowsTheBoosterAskedForLast) {
    Start("");
    auto& buyer = meta.GetBoosterBuyController();
    for (const auto& [id, count] : {std::pair{1u, "x3"}, std::pair{3u, "x2"}}) {
        buyer.OpenBoosterBuyWindow(id);
        // The window is looked up only after frames have run, and afresh in each round, because
        // the round before closed its own.
        Frames(2);
        ASSERT_TRUE(ui->IsOpenedWindow<BoosterBuyWindow>()) << id;
        const BoosterBuyWindow& window = *ui->GetWindow<BoosterBuyWindow>();
        const auto& data = buyer.BuyData();
        EXPECT_EQ(window.Count().GetText(), count) << id;
        EXPECT_EQ(window.Title().GetText(), data.Title) << id;
        EXPECT_FALSE(data.Title.empty()) << id;
        EXPECT_EQ(window.Description().GetText(), data.Description) << id;
        // The 15 in the first text is the CoinsBonus percent from the shop setup, filled into the
        // sentence.
        EXPECT_EQ(data.Description, id == 1 ? "For one level, every dish pays 15% more gold."
                                            : "For one level, food never burns on the stove.");
        // Without this check a missing sprite on both sides would compare equal and pass.
        ASSERT_NE(data.BoosterSprite, nullptr) << id;
        EXPECT_EQ(window.BoosterImage().GetSprite(), data.BoosterSprite) << id;
        ui->CloseTopWindow();
        Frames(30);
    }
}

// The purchase's answer, whatever it is, takes the window away.
TEST_F(BoosterScreen, TheWindowGoesWithThePurchasesAnswer) {
    Start("Tokens { ActualTokens { TokenTypeID: 'gold' Count: 200 } }");
    auto& buyer = meta.GetBoosterBuyController();
    for (const int code : {200, 500}) {
        buyer.OpenBoosterBuyWindow(1);
        Frames(2);
        ASSERT_TRUE(ui->IsOpenedWindow<BoosterBuyWindow>()) << code;
        buyer.BuyClickHandler();
        ASSERT_EQ(tavo.purchases.size(), 1u) << code;
        EXPECT_TRUE(ui->IsOpenedWindow<BoosterBuyWindow>()) << "until the answer";
        // The guard is wanted only for the refused round, so it is built on demand. Declared
        // inside the loop, it ends with its round.
        std::optional<Testing::ExpectLogError> refused;
        if (code != 200) refused.emplace("Get internal reward result not contains any expected rewards");
        // Both rounds pass the same reward text, so the code alone decides between success and
        // refusal.
        tavo.AnswerPurchase(0, code, "PassiveBoosters { BoosterID: 1 Count: 3 }");
        Frames(30);
        EXPECT_FALSE(ui->IsOpenedWindow<BoosterBuyWindow>()) << code;
        // Emptying the list makes the next round's purchase number 0 again, as the size check and
        // the answer expect.
        tavo.purchases.clear();
    }
}

}  // namespace
}  // namespace Zestory
