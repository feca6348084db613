#include <gtest/gtest.h>

#include <algorithm>

#include "meta/bank/bank_controller.h"
#include "meta/meta_services.h"
#include "meta/offers/offers_controller.h"
#include "meta_screens.h"
#include "profile/profile_facade.h"
#include "support/log_guard.h"
#include "tutorial/tutorial_manager.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/offers/offers_window.h"

namespace Zestory {
namespace {

std::string Lot(const std::string& id, std::int64_t finishedAtSeconds = 0, int weight = 1) {
    return "ExternalLotTypes { LotTypeID: '" + id + "' FinishedAt: " + std::to_string(finishedAtSeconds) +
           " ShowWeight: " + std::to_string(weight) +
           " Price { Tokens { TokenTypeID: 'gems' Count: 10 } } Reward { Tokens { TokenTypeID: 'gold' Count: 100 } } "
           " Content { Title: 'offer_gem_pouch' DiscountPercent: 30 } } ";
}

struct OfferScreens : Testing::MetaScreens {
    OfferScreens() {
        Put(SvConfigCommon::ConfigDataTypeOffersVisual,
            "OffersVisual { OfferTitle: 'offer_gem_pouch' Template: 'OfferItemDataTokens' }");
    }
    Meta::Offers::OffersController& Offers() { return meta.GetOffersController(); }
    std::int64_t NowSeconds() const { return TimeData::ServerUnixTimeNowMs() / 1000; }
    bool OfferButtonShown() { return ui->GetWindow<LobbyWindow>()->Object().Find("Safe/Offers")->ActiveSelf(); }
};

TEST_F(OfferScreens, OnlyOffersThatComeLaterAreNewAndOpenTheWindowByThemselvesOnce) {
    Put(SvConfigCommon::ConfigDataTypeShopRelations, Lot("old") + Lot("ended", NowSeconds() - 1));
    Start("");
    ASSERT_EQ(Offers().Offers().size(), 1u);
    EXPECT_EQ(Offers().Offers()[0].LotTypeId, "old");
    EXPECT_EQ(Offers().Offers()[0].DiscountPercent, 30u);
    EXPECT_FALSE(Offers().HasNewOffers());
    EXPECT_TRUE(OfferButtonShown());
    EXPECT_FALSE(ui->IsOpenedWindow<OffersWindow>());

    Put(SvConfigCommon::ConfigDataTypeShopRelations, Lot("old", 0, 5) + Lot("fresh", 0, 1));
    Offers().UpdateOffers();
    EXPECT_TRUE(Offers().IsNewOffer("fresh"));
    Offers().ActualizeOffers();
    ui->TryShowAutoOpeningWindow();
    Frames(30);
    ASSERT_TRUE(ui->IsOpenedWindow<OffersWindow>());
    auto* window = ui->GetWindow<OffersWindow>();
    EXPECT_EQ(window->Items().at(std::size_t(window->OfferIndex()))->Data.LotTypeId, "fresh");
    EXPECT_FALSE(Offers().HasNewOffers());  // the page in view has been seen
    ASSERT_EQ(window->Items().size(), 2u);
    // An offer that turns new while the window is open is seen once the arrows move to it.
    Put(SvConfigCommon::ConfigDataTypeShopRelations, Lot("old", 0, 5) + Lot("fresh", 0, 1) + Lot("newer", 0, 3));
    Offers().UpdateOffers();
    ASSERT_TRUE(Offers().IsNewOffer("newer"));
    for (int page = 0; page < int(window->Items().size()) && Offers().IsNewOffer("newer"); ++page) {
        window->RightArrowClick();
        Frames(30);
    }
    EXPECT_FALSE(Offers().IsNewOffer("newer"));
    ASSERT_EQ(window->Items().size(), 3u);
    for (const auto& item : window->Items()) EXPECT_FALSE(item->IsTimerShown()) << "a sale without an end";

    window->Close(false);
    Frames(30);
    ui->TryShowAutoOpeningWindow();
    EXPECT_FALSE(ui->IsOpenedWindow<OffersWindow>());
}

// A listed offer carries what its screen shows: the price as drawn, the end of its sale to the
// millisecond, its title, discount, weight, rewards and the block that lays them out.
TEST_F(OfferScreens, AListedOfferCarriesWhatItsScreenShows) {
    const std::int64_t ends = NowSeconds() + 3600;
    Put(SvConfigCommon::ConfigDataTypeShopRelations, Lot("pouch", ends, 7));
    Start("");
    ASSERT_EQ(Offers().Offers().size(), 1u);
    const auto& offer = Offers().Offers()[0];
    EXPECT_EQ(offer.LotTypeId, "pouch");
    EXPECT_EQ(offer.Price, Meta::Bank::BankController::PriceText(
                               Testing::Parse<SvConfigGame::Price>("Tokens { TokenTypeID: 'gems' Count: 10 }")));
    EXPECT_NE(offer.Price.find("10"), std::string::npos) << offer.Price;
    EXPECT_EQ(offer.FinishTime, ends * 1000);
    EXPECT_EQ(offer.TitleKey, "offer_gem_pouch");
    EXPECT_EQ(offer.DiscountPercent, 30u);
    EXPECT_EQ(offer.SortOrder, 7u);
    ASSERT_EQ(offer.Rewards.size(), 1u);
    EXPECT_EQ(offer.Rewards[0].TokenData.TokenTypeId, "gold");
    EXPECT_EQ(offer.Rewards[0].DefaultData.Count, 100u);
    EXPECT_EQ(offer.TemplateName, "OfferItemDataTokens");
}

TEST_F(OfferScreens, AnOfferLeavesTheOpenWindowAndTheButtonWhenItsSaleEnds) {
    const std::int64_t endSeconds = NowSeconds() + 2;
    Put(SvConfigCommon::ConfigDataTypeShopRelations, Lot("soon", endSeconds));
    Start("");
    meta.GetLobbyController().OpenOffersWindow();
    Frames(30);
    auto* window = ui->GetWindow<OffersWindow>();
    ASSERT_EQ(window->Items().size(), 1u);
    EXPECT_TRUE(window->Items()[0]->IsTimerShown());
    EXPECT_FALSE(window->Items()[0]->TimerText().GetText().empty());

    // Still on sale at its very last millisecond, even to a list made anew then; gone one after.
    clock.AdvanceMillis(endSeconds * 1000 - TimeData::ServerUnixTimeNowMs());
    meta.Update();
    Offers().UpdateOffers();
    EXPECT_EQ(Offers().Offers().size(), 1u);
    clock.AdvanceMillis(1);
    meta.Update();
    EXPECT_TRUE(Offers().Offers().empty());
    EXPECT_TRUE(window->Items().empty());
    window->Close(false);
    Frames(30);
    EXPECT_FALSE(OfferButtonShown());
}

// The lobby's offers button follows the list while the lobby has the focus: it hides when the last
// sale ends and comes back with a new offer, with no other screen opened between.
TEST_F(OfferScreens, TheLobbysOfferButtonFollowsTheListWhileTheLobbyIsInView) {
    const std::int64_t endSeconds = NowSeconds() + 2;
    Put(SvConfigCommon::ConfigDataTypeShopRelations, Lot("soon", endSeconds));
    Start("");
    ASSERT_TRUE(ui->GetWindow<LobbyWindow>()->IsFocused());
    EXPECT_TRUE(OfferButtonShown());
    clock.AdvanceMillis(endSeconds * 1000 + 1 - TimeData::ServerUnixTimeNowMs());
    meta.Update();
    ASSERT_TRUE(Offers().Offers().empty());
    EXPECT_FALSE(OfferButtonShown());
    Put(SvConfigCommon::ConfigDataTypeShopRelations, Lot("fresh"));
    Offers().UpdateOffers();
    EXPECT_TRUE(OfferButtonShown());
}

// The list is made anew only when a sale with an end has passed it: a sale without one, or one
// still running, leaves it as it is.
TEST_F(OfferScreens, TheListIsMadeAnewOnlyWhenASaleEnds) {
    const std::int64_t endSeconds = NowSeconds() + 60;
    Put(SvConfigCommon::ConfigDataTypeShopRelations, Lot("forever") + Lot("minute", endSeconds));
    Start("");
    Trackable listener;
    int changes = 0;
    Offers().OffersChangedEvent.Add(listener, [&] { ++changes; });
    while (TimeData::ServerUnixTimeNowMs() < endSeconds * 1000) {
        clock.AdvanceMillis(std::min<std::int64_t>(1000, endSeconds * 1000 - TimeData::ServerUnixTimeNowMs()));
        meta.Update();
    }
    EXPECT_EQ(changes, 0) << "nothing ended up to the sale's last millisecond";
    EXPECT_EQ(Offers().Offers().size(), 2u);
    clock.AdvanceMillis(1);
    meta.Update();
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(Offers().Offers().size(), 1u);
    EXPECT_EQ(Offers().Offers()[0].LotTypeId, "forever");
    for (int second = 0; second < 5; ++second) {
        clock.AdvanceMillis(1000);
        meta.Update();
    }
    EXPECT_EQ(changes, 1) << "a sale without an end never rebuilds the list";
}

TEST_F(OfferScreens, AnOfferSoldOnceLeavesTheOpenWindowWhenThePlayerGainsItsToken) {
    Put(SvConfigCommon::ConfigDataTypeShopRelations,
        Lot("pouch") +
            "ExternalLotTypes { LotTypeID: 'starter' ShowWeight: 9 "
            "Price { Tokens { TokenTypeID: 'gems' Count: 10 } } "
            "Reward { SimpleTokens { SimpleTokenTypeID: 'event_online_open' } } "
            "Condition { StringCondition { Name: 'simple_tokens' Value: 'event_online_open' "
            "OpType: NotContains } } Content { Title: 'offer_gem_pouch' } }");
    Start("");
    ASSERT_EQ(Offers().Offers().size(), 2u);
    meta.GetLobbyController().OpenOffersWindow();
    Frames(30);
    auto* window = ui->GetWindow<OffersWindow>();
    ASSERT_EQ(window->Items().size(), 2u);

    // The purchase's diff brings the token.
    auto tokens = std::make_shared<pdata::SimpleTokens>();
    for (auto word : Configs::WithSimpleTokenBit({}, 3)) tokens->add_bitarraysimpletokens(word);
    MetaServices::Profile().SimpleTokens().SetValue(tokens);
    ASSERT_EQ(Offers().Offers().size(), 1u);
    EXPECT_EQ(Offers().Offers()[0].LotTypeId, "pouch");
    EXPECT_EQ(window->Items().size(), 1u);
}

TEST_F(OfferScreens, AnOfferIsBoughtThroughTheBankOnce) {
    Put(SvConfigCommon::ConfigDataTypeShopRelations, Lot("pouch"));
    Start("Tokens { ActualTokens { TokenTypeID: 'gems' Count: 50 } }");
    // An offer the shop no longer holds buys nothing and blocks nothing.
    Offers().MakePurchase("withdrawn");
    EXPECT_TRUE(tavo.purchases.empty());
    EXPECT_TRUE(Testing::LogContains("the bank has no such shop item"));
    Offers().MakePurchase("pouch");
    Offers().MakePurchase("pouch");
    ASSERT_EQ(tavo.purchases.size(), 1u);
    EXPECT_EQ(tavo.purchases[0].lotTypeId, "pouch");
}

// Back after more than ten minutes away, the lobby's next focus asks the back end for the shop
// again; what comes new is offered, and the shop is asked once.
TEST_F(OfferScreens, AfterALongPauseTheShopIsAskedAgainAndWhatCameIsOffered) {
    Testing::FakeConfigService shop;
    static_cast<Testing::FakeVexo*>(Game::Vexo())->configService = &shop;
    Put(SvConfigCommon::ConfigDataTypeShopRelations, Lot("old"));
    Start("");
    for (const auto pause : {std::chrono::minutes(9), std::chrono::minutes(10)}) {
        meta.ApplicationUnpauseHandler(pause);
        Offers().ActualizeOffers();
        EXPECT_TRUE(shop.dynamicItems.empty()) << pause.count() << " minutes";
    }
    meta.ApplicationUnpauseHandler(std::chrono::minutes(11));
    Offers().ActualizeOffers();
    ASSERT_EQ(shop.dynamicItems.size(), 1u);
    Offers().ActualizeOffers();
    EXPECT_EQ(shop.dynamicItems.size(), 1u) << "asked once";

    ::config::GetDynamicItemsResponse answer;
    auto& item = *answer.add_items();
    item.set_id(ConfigManager::ShopRelationsKind);
    item.set_payload(Testing::Parse<SvConfigGame::ConfigShop>(Lot("old") + Lot("fresh")).SerializeAsString());
    shop.dynamicItems[0](200, &answer);
    ASSERT_EQ(Offers().Offers().size(), 2u);
    EXPECT_TRUE(Offers().IsNewOffer("fresh"));
    EXPECT_TRUE(ui->HasAutoOpeningCandidate(typeid(OffersWindow)));

    // While the back-end client is being rebuilt there is nobody to ask.
    meta.ApplicationUnpauseHandler(std::chrono::minutes(11));
    const auto client = Game::ReleaseVexo();
    Offers().ActualizeOffers();
    Game::SetVexo(client);
    Offers().ActualizeOffers();
    EXPECT_EQ(shop.dynamicItems.size(), 1u);
    static_cast<Testing::FakeVexo*>(Game::Vexo())->configService = nullptr;
}

// The window opens by itself only while something new waits, never during a lesson and never over
// itself; once the lesson ends it comes.
TEST_F(OfferScreens, TheWindowOpensByItselfOnlyOutsideALessonAndOnlyForSomethingNew) {
    Put(SvConfigCommon::ConfigDataTypeShopRelations, Lot("old"));
    Start("");
    Offers().ActualizeOffers();
    EXPECT_FALSE(ui->HasAutoOpeningCandidate(typeid(OffersWindow))) << "nothing new";
    Put(SvConfigCommon::ConfigDataTypeShopRelations, Lot("old") + Lot("fresh"));
    Offers().UpdateOffers();
    ASSERT_TRUE(Offers().HasNewOffers());
    Offers().ActualizeOffers();

    Tutorial::TutorialManager& lessons = meta.GetTutorialManager();
    ASSERT_TRUE(lessons.TryExecuteStep(Tutorial::TutorialIDType::MapEventTransition, {}));
    ASSERT_NE(lessons.CurrentTutorialStep(), nullptr);
    ui->TryShowAutoOpeningWindow();
    Frames(30);
    EXPECT_FALSE(ui->IsOpenedWindow<OffersWindow>()) << "during a lesson";

    lessons.InterruptStep(Tutorial::TutorialIDType::MapEventTransition);
    ASSERT_EQ(lessons.CurrentTutorialStep(), nullptr);
    ui->TryShowAutoOpeningWindow();
    Frames(30);
    ASSERT_TRUE(ui->IsOpenedWindow<OffersWindow>()) << "after the lesson";
}

}  // namespace
}  // namespace Zestory
