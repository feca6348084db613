/*
 * Checks what happens when a purchase asks for more gold than the wallet holds.
 * TryConvertIfNotEnough runs the purchase at once, keeps an offer of gems for the missing gold, or
 * offers nothing when the gems fall short. ConfirmConversion sends the kept offer through `tavo`,
 * and the purchase's callback runs only when that exchange is answered with success. The first
 * tests drive the controller alone, the last ones follow the same path through the windows. Both
 * fixtures put the exchange rate in before they start.
 */
#include <gtest/gtest.h>

#include "engine/ui/selectable.h"
#include "meta_screens.h"
#include "meta_world.h"
#include "schema/price_amounts.h"
#include "support/log_guard.h"
#include "ui/screens/bank/currency_conversion_windows.h"
#include "ui/screens/kitchen/kitchen_upgrade_window.h"
#include "ui/screens/lobby/lobby_window_v2.h"

namespace Zestory {
namespace {

using Testing::MetaWorld;

std::string Wallet(int gold, int gems) {
    return "Tokens { ActualTokens { TokenTypeID: 'gold' Count: " + std::to_string(gold) +
           " } ActualTokens { TokenTypeID: 'gems' Count: " + std::to_string(gems) + " } }";
}

// Both tokens are written even at zero, so a price of gold alone still carries a gems entry with
// count 0.
SvConfigGame::Price Price(int gold, int gems) {
    return Testing::Parse<SvConfigGame::Price>("Tokens { TokenTypeID: 'gems' Count: " + std::to_string(gems) +
                                               " } Tokens { TokenTypeID: 'gold' Count: " + std::to_string(gold) + " }");
}

// Starts in its constructor, so each world has one rate and one starting wallet. The rate is the
// gold given for one gem.
struct ConversionWorld : MetaWorld {
    explicit ConversionWorld(const std::string& wallet, double rate = 100) {
        Put(SvConfigCommon::ConfigDataTypeExchangeRates,
            "ExchangeRates { ExchangeType: ExchangeTypeGemToGold Value: " + std::to_string(rate) + " }");
        Start(wallet);
    }
    Meta::CurrencyConversion::CurrencyConversionController& Conversion() {
        return meta.GetCurrencyConversionController();
    }
    int runs = 0;
    std::function<void()> Count() {
        // The callback holds a pointer to this world and must not run once the world is gone.
        return [this] { ++runs; };
    }
};

TEST(CurrencyConversion, OffersTheExactGoldShortfallForWholeGems) {
    struct Case {
        int priceGold, priceGems, gold, gems;
        bool runsAtOnce;
        int offerGems, offerGold, finalGems, finalGold;
    };
    // In the second row 250 gold is missing: 250 / 100 rounds up to 3 gems, yet the offer is for
    // 250 gold, not 300. The final price is those 3 gems plus the 750 gold already held. In the
    // fifth row the final 11 gems exceed the wallet's 10 and the offer is still made; that total
    // is checked only on confirmation.
    const Case cases[] = {
        {1000, 0, 1000, 0, true, 0, 0, 0, 0},         // enough of both
        {1000, 0, 750, 40, false, 3, 250, 3, 750},    // 2.5 gems round up to 3
        {1000, 0, 500, 40, false, 5, 500, 5, 500},    // a multiple of the rate
        {1000, 0, 999, 40, false, 1, 1, 1, 999},      // one gem for one gold
        {1000, 10, 900, 10, false, 1, 100, 11, 900},  // the price's own gems come on top
        {100, 50, 500, 49, false, 0, 0, 0, 0},        // gems short: nothing offered
    };
    for (const auto& c : cases) {
        ConversionWorld world(Wallet(c.gold, c.gems));
        world.Conversion().TryConvertIfNotEnough(Price(c.priceGold, c.priceGems), world.Count());
        EXPECT_EQ(world.runs, c.runsAtOnce ? 1 : 0) << c.gold;
        EXPECT_EQ(Extensions::Gems(world.Conversion().SpendingGems()), std::uint32_t(c.offerGems)) << c.gold;
        // The gold token is present even when nothing is offered, with count 0, so reading the
        // first element is valid in each row.
        EXPECT_EQ(world.Conversion().ReceivingGold().tokens(0).count(), std::uint32_t(c.offerGold)) << c.gold;
        EXPECT_EQ(Extensions::Gems(world.Conversion().FinalPrice()), std::uint32_t(c.finalGems)) << c.gold;
        EXPECT_EQ(Extensions::Gold(world.Conversion().FinalPrice()), std::uint32_t(c.finalGold)) << c.gold;
    }
}

TEST(CurrencyConversion, AConfirmedExchangeSendsOnceThenRunsThePurchase) {
    ConversionWorld world(Wallet(750, 40));
    world.Conversion().TryConvertIfNotEnough(Price(1000, 0), world.Count());
    world.Conversion().ConfirmConversion();
    world.Conversion().ConfirmConversion();  // a second tap before the answer
    ASSERT_EQ(world.tavo.exchanges.size(), 1u);
    const auto& call = world.tavo.exchanges[0];
    EXPECT_EQ(call.type, 1);
    EXPECT_EQ(call.price.ShortDebugString(), "Tokens { TokenTypeID: \"gems\" Count: 3 }");
    EXPECT_EQ(call.reward.ShortDebugString(), "Tokens { TokenTypeID: \"gold\" Count: 250 }");
    // Sending the exchange does not run the purchase; that waits for the answer.
    EXPECT_EQ(world.runs, 0);

    ::tavo::MakeExchangeResponse answer;
    world.tavo.exchanges[0].callback(200, &answer);
    EXPECT_EQ(world.runs, 1);
    EXPECT_FALSE(world.Conversion().IsConversionInProcess());
    // A successful answer uses the offer up, so a later confirmation has nothing left to send.
    EXPECT_EQ(Extensions::Gems(world.Conversion().FinalPrice()), 0u);
}

TEST(CurrencyConversion, AFailedExchangeKeepsTheOfferForAnotherTry) {
    ConversionWorld world(Wallet(750, 40));
    world.Conversion().TryConvertIfNotEnough(Price(1000, 0), world.Count());
    world.Conversion().ConfirmConversion();
    // A failure arrives without an answer object, so the callback has to go by the code and leave
    // the pointer alone.
    world.tavo.exchanges[0].callback(-3, nullptr);
    EXPECT_EQ(world.runs, 0);
    EXPECT_EQ(Extensions::Gems(world.Conversion().SpendingGems()), 3u);
    // Offer and purchase callback both survive the failure: confirming again needs no new check,
    // and the second answer runs the purchase once.
    world.Conversion().ConfirmConversion();
    ASSERT_EQ(world.tavo.exchanges.size(), 2u);
    ::tavo::MakeExchangeResponse answer;
    world.tavo.exchanges[1].callback(200, &answer);
    EXPECT_EQ(world.runs, 1);
}

TEST(CurrencyConversion, AConversionIsSentOnlyWhenTheGemsCoverTheWholeFinalPrice) {
    struct Case {
        int gems, priceGems;
        bool sent;
    };
    // The exchange costs 1 gem for the missing 100 gold; the final price adds the price's own gems.
    for (const auto& c : {Case{10, 10, false}, Case{11, 10, true}}) {
        ConversionWorld world(Wallet(900, c.gems));
        world.Conversion().TryConvertIfNotEnough(Price(1000, c.priceGems), world.Count());
        // Ten gems cover the price's own 10, so the check lets the offer through. The confirmation
        // compares with 10 + 1 = 11, and there one gem decides.
        world.Conversion().ConfirmConversion();
        EXPECT_EQ(world.tavo.exchanges.size(), c.sent ? 1u : 0u) << c.gems;
        EXPECT_EQ(world.runs, 0) << c.gems;
    }
}

TEST(CurrencyConversion, BeforeAnyCheckTheOfferIsNothingAndAConfirmSendsNothing) {
    ConversionWorld world(Wallet(750, 40));
    // An empty offer still names its token but leaves the count unset, which is why no count
    // appears in the text.
    EXPECT_EQ(world.Conversion().SpendingGems().ShortDebugString(), "Tokens { TokenTypeID: \"gems\" }");
    EXPECT_EQ(world.Conversion().ReceivingGold().ShortDebugString(), "Tokens { TokenTypeID: \"gold\" }");
    world.Conversion().ConfirmConversion();
    EXPECT_TRUE(world.tavo.exchanges.empty());
}

TEST(CurrencyConversion, ABrokenRateOffersNoExchangeAndBuysNothing) {
    // Dividing the shortfall by zero has no result, and a negative rate would give a negative
    // number of gems, so both count as no rate.
    for (double rate : {0.0, -1.0}) {
        ConversionWorld world(Wallet(750, 40), rate);
        Testing::ExpectLogError noRate("no exchange rate for gems to gold");
        world.Conversion().TryConvertIfNotEnough(Price(1000, 0), world.Count());
        world.Conversion().ConfirmConversion();
        // The error belongs to the check; the confirmation after it finds no offer and adds no
        // second one.
        EXPECT_EQ(noRate.Count(), 1) << rate;
        EXPECT_EQ(world.runs, 0) << rate;
        EXPECT_TRUE(world.tavo.exchanges.empty()) << rate;
        // Enough gold needs no rate at all.
        world.Conversion().TryConvertIfNotEnough(Price(500, 0), world.Count());
        EXPECT_EQ(world.runs, 1) << rate;
    }
}

TEST(CurrencyConversion, TheAnswerFinishesThePurchaseItWasConfirmedFor) {
    ConversionWorld world(Wallet(750, 40));
    int first = 0, second = 0;
    // Each purchase has its own counter, so the test can tell which callback the answer runs.
    world.Conversion().TryConvertIfNotEnough(Price(1000, 0), [&] { ++first; });
    world.Conversion().ConfirmConversion();
    // Another purchase is checked while the exchange is on its way.
    world.Conversion().TryConvertIfNotEnough(Price(800, 0), [&] { ++second; });
    ::tavo::MakeExchangeResponse answer;
    world.tavo.exchanges[0].callback(200, &answer);
    // The callback is bound to the exchange when it is confirmed. Were it looked up on arrival,
    // the newer purchase would run without having been paid for.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // The newer offer is still there to confirm.
    EXPECT_EQ(world.Conversion().ReceivingGold().tokens(0).count(), 50u);
}

// ---- the windows ----

struct ConversionScreens : Testing::MetaScreens {
    // The test framework builds the fixture without arguments, so the wallet comes in here. Each
    // test calls this before it touches the controller or the windows.
    void Open(const std::string& wallet) {
        Put(SvConfigCommon::ConfigDataTypeExchangeRates,
            "ExchangeRates { ExchangeType: ExchangeTypeGemToGold Value: 100 }");
        Start(wallet);
    }
    Meta::CurrencyConversion::CurrencyConversionController& Conversion() {
        return meta.GetCurrencyConversionController();
    }
    // The path must lead to an object with a Button, as both lookups are dereferenced directly.
    // The tap may close the window during the frames that follow, so callers ask `ui` again and do
    // not reuse their reference.
    void Press(BaseWindow& window, const std::string& path) {
        Tap(*window.Object().Find(path)->GetComponent<Button>());
        Frames(30);
    }
};

// Short of gold, the player is offered the exchange at its whole final price; confirmed and
// answered, the window goes and the purchase goes on.
TEST_F(ConversionScreens, TheExchangeWindowShowsTheFinalPriceAndGoesOnceTheGoldCame) {
    Open(Wallet(750, 40));
    int runs = 0;
    Conversion().TryConvertIfNotEnough(Price(1000, 0), [&] { ++runs; });
    Frames(30);
    ASSERT_TRUE(ui->IsOpenedWindow<CurrencyConversionWindow>());
    EXPECT_FALSE(ui->IsOpenedWindow<NotEnoughGemsWindow>());
    auto& window = *ui->GetWindow<CurrencyConversionWindow>();
    // The gems come first and the gold second: 3 gems for the missing 250 gold, then the 750 gold
    // the player has.
    ASSERT_EQ(window.Price().Items().size(), 2u);
    EXPECT_EQ(window.Price().Items()[0]->PriceText().GetText(), "3");
    EXPECT_EQ(window.Price().Items()[1]->PriceText().GetText(), "750");
    Press(window, "Content/Body/Confirm");
    ASSERT_EQ(tavo.exchanges.size(), 1u);
    EXPECT_TRUE(ui->IsOpenedWindow<CurrencyConversionWindow>()) << "until the answer";
    ::tavo::MakeExchangeResponse answer;
    tavo.exchanges[0].callback(200, &answer);
    Frames(30);
    EXPECT_FALSE(ui->IsOpenedWindow<CurrencyConversionWindow>());
    EXPECT_EQ(runs, 1);
}

// Gems that fall short, at the check or by the time of the confirmation, lead to the bank's gems:
// the exchange window gives way to the one that says so, and that one to the bank.
TEST_F(ConversionScreens, GemsThatFallShortLeadToTheBanksGems) {
    Open(Wallet(900, 40));
    meta.GetKitchenController().OpenKitchenUpgradeWindow(1);  // where the purchase was asked
    Frames(30);
    ASSERT_TRUE(ui->IsOpenedWindow<KitchenUpgradeWindow>());
    // The 900 gold is plenty here, but 40 gems do not cover 50. No exchange could help, so the
    // gems window opens directly.
    Conversion().TryConvertIfNotEnough(Price(100, 50), [] {});
    Frames(30);
    EXPECT_TRUE(ui->IsOpenedWindow<NotEnoughGemsWindow>());
    EXPECT_FALSE(ui->IsOpenedWindow<CurrencyConversionWindow>());
    EXPECT_TRUE(ui->IsOpenedWindow<KitchenUpgradeWindow>()) << "the window below stays";
    ui->GetWindow<NotEnoughGemsWindow>()->Close(false);
    Frames(30);

    Conversion().TryConvertIfNotEnough(Price(1000, 39), [] {});  // 1 gem for the gold: 40 in all
    Frames(30);
    ASSERT_TRUE(ui->IsOpenedWindow<CurrencyConversionWindow>());
    // The wallet loses a gem while the offer is on screen. The offer was made against 40 gems, so
    // only a fresh look at the wallet on confirmation can notice that 39 no longer cover it.
    PushGame(Wallet(900, 39), {std::uint32_t(pdata::PDataGameBase::kTokensFieldNumber)});
    Press(*ui->GetWindow<CurrencyConversionWindow>(), "Content/Body/Confirm");
    EXPECT_TRUE(tavo.exchanges.empty());
    EXPECT_FALSE(ui->IsOpenedWindow<CurrencyConversionWindow>());
    ASSERT_TRUE(ui->IsOpenedWindow<NotEnoughGemsWindow>());
    Press(*ui->GetWindow<NotEnoughGemsWindow>(), "Content/Body/Bank");
    EXPECT_FALSE(ui->IsOpenedWindow<NotEnoughGemsWindow>());
    // The button must lead to the bank's page of the lobby, not just close the window.
    EXPECT_EQ(ui->GetWindow<LobbyWindowV2>()->SelectedIndex(), LobbyWindowV2::BankWindowIndex);
}

}  // namespace
}  // namespace Zestory
