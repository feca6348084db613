/*
 * Opens three purchase windows through the real UI manager, checks the texts and prices they show,
 * and presses their main buttons. Each test fetches a window, hands it the fixture's recording
 * actions with Init, shows it and runs 30 frames before looking at it. The button press then has
 * to reach the recorder, whose whole list is compared, so a repeated or extra call fails the test
 * as well.
 */
#include <gtest/gtest.h>

#include "engine/ui/selectable.h"
#include "ui/kit_fixture.h"
#include "ui/screens/bank/currency_conversion_windows.h"
#include "ui/screens/boosters/booster_buy_window.h"

namespace Zestory {
namespace {

struct Actions : ICurrencyConversionActions, IBoosterBuyActions {
    std::vector<std::string> calls;
    void ConfirmConversion() override { calls.push_back("confirm"); }
    void OpenBankWindow() override { calls.push_back("bank"); }
    void BuyClickHandler() override { calls.push_back("buy"); }
};

// Builds a price from entries written as "type count" and separated by a comma and one space. For
// "gems 3, gold 750" the first pass reads gems and 3, then moves from the comma at 6 to 8, where
// gold begins. The last entry finds no comma, so its count runs to the end of the text. An entry
// without a number makes std::stoul throw.
SvConfigGame::Price Price(const std::string& text) {
    SvConfigGame::Price price;
    for (std::size_t at = 0; at < text.size();) {
        const auto space = text.find(' ', at);
        const auto next = text.find(',', at);
        auto* token = price.add_tokens();
        token->set_tokentypeid(text.substr(at, space - at));
        token->set_count(std::uint32_t(std::stoul(text.substr(space + 1, next - space - 1))));
        at = next == std::string::npos ? text.size() : next + 2;
    }
    return price;
}

struct PurchaseWindows : Testing::KitFixture {
    Actions actions;
    void SetUp() override {
        StartInterface();
        Game::uiManager = ui;
    }
    // A failed assertion here leaves only this helper, not the calling test, which goes on to its
    // own check of the recorded calls.
    void Press(BaseWindow& window, const std::string& path) {
        SceneObject* object = window.Object().Find(path);
        ASSERT_NE(object, nullptr) << path;
        object->GetComponent<Button>()->Press();
        Frames(2);
    }
};

TEST_F(PurchaseWindows, TheConversionShowsGemsThenTheWholeGoldAndConfirms) {
    auto* window = ui->GetWindow<CurrencyConversionWindow>();
    ASSERT_NE(window, nullptr);
    window->Init(actions);
    ui->ShowWindow<CurrencyConversionWindow>(Price("gems 3, gold 750"));
    Frames(30);
    // Asserted rather than expected, because the next lines index both items.
    ASSERT_EQ(window->Price().Items().size(), 2u);
    EXPECT_EQ(window->Price().Items()[0]->PriceText().GetText(), "3");
    EXPECT_EQ(window->Price().Items()[1]->PriceText().GetText(), "750");
    ExpectBodyFits(window->Object());
    ExpectLabelsFit(window->Object());
    Shoot("currency_conversion_window");
    Press(*window, "Content/Body/Confirm");
    EXPECT_EQ(actions.calls, std::vector<std::string>{"confirm"});
}

TEST_F(PurchaseWindows, NotEnoughGemsLeadsToTheBank) {
    auto* window = ui->GetWindow<NotEnoughGemsWindow>();
    ASSERT_NE(window, nullptr);
    window->Init(actions);
    ui->ShowWindow<NotEnoughGemsWindow>();
    Frames(30);
    ExpectBodyFits(window->Object());
    ExpectLabelsFit(window->Object());
    Shoot("not_enough_gems_window");
    Press(*window, "Content/Body/Bank");
    EXPECT_EQ(actions.calls, std::vector<std::string>{"bank"});
}

TEST_F(PurchaseWindows, TheBoosterShowsItsNamePictureCountTextAndPriceAndGivesItemsBackOnClose) {
    auto* window = ui->GetWindow<BoosterBuyWindow>();
    ASSERT_NE(window, nullptr);
    window->Init(actions);
    BoosterBuyData data;
    data.Title = "Extra Gold";
    data.Description = "Every dish pays 10% more gold.";
    data.BoosterSprite = resources.Load<Sprite>("ui/Icons/Coin");
    data.Price.Count = 3;
    data.Price.Price = Price("gold 90, gems 2");
    // This window takes its price from the data given before it is shown, while the conversion
    // window gets its price through ShowWindow.
    window->UpdateData(data);
    ui->ShowWindow<BoosterBuyWindow>();
    Frames(30);
    EXPECT_EQ(window->Title().GetText(), "Extra Gold");
    EXPECT_EQ(window->BoosterImage().GetSprite(), data.BoosterSprite);
    EXPECT_EQ(window->Count().GetText(), "x3");
    EXPECT_EQ(window->Description().GetText(), "Every dish pays 10% more gold.");
    EXPECT_EQ(window->Price().Items().size(), 2u);
    ExpectBodyFits(window->Object());
    ExpectLabelsFit(window->Object());
    Shoot("booster_buy_window");
    Press(*window, "Content/Body/Buy");
    EXPECT_EQ(actions.calls, std::vector<std::string>{"buy"});
    ui->CloseTopWindow();
    // The price items are checked only after these frames have run, not straight after the close
    // call.
    Frames(30);
    EXPECT_TRUE(window->Price().Items().empty());
}

}  // namespace
}  // namespace Zestory
