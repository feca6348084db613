/*
 * Checks how price widgets turn token amounts into scene objects: panels that take their items
 * from the UI pool, a wardrobe item with its plate, and a plain price icon. The panel tests build
 * a price message, pass it to SetPrice and read back the items' text, sprites and active children.
 * SetPrice replaces what the panel held, so item pointers and counts are read again after each
 * call. The last test needs no interface and runs on the bare scene fixture.
 */
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "support/log_guard.h"
#include "ui/kit_fixture.h"
#include "ui/screens/wardrobe/wardrobe_window.h"
#include "ui/widgets/price_views.h"

namespace Zestory {
namespace {

// Appends one entry per pair in the order given, so the panel's item indices follow the order of
// the list and a repeated id would give two entries.
SvConfigGame::Price PriceOf(std::initializer_list<std::pair<const char*, std::uint32_t>> tokens) {
    SvConfigGame::Price price;
    for (auto [id, count] : tokens) {
        auto* token = price.add_tokens();
        token->set_tokentypeid(id);
        token->set_count(count);
    }
    return price;
}

// Gives each test its own panel, owned by its scene object; the interface starts first because the
// panel is created under a node of it.
struct Prices : Testing::KitFixture {
    PricePanel* panel = nullptr;
    void SetUp() override {
        StartInterface();
        SceneObject& object = scene.CreateObject("Price", root->Find("LowerPanels"), true);
        panel = &object.AddComponent<PricePanel>();
    }
    const Text& TextOf(std::size_t i) { return panel->Items().at(i)->PriceText(); }
};

TEST_F(Prices, ShowsEachTokenOnItsOwnBackgroundWithGroupedDigits) {
    panel->Init<TokenPriceItem>();
    panel->SetPrice(PriceOf({{"gold", 1500}, {"gems", 20}}));
    // Fatal on a wrong count, since the lines below index both items.
    ASSERT_EQ(panel->Items().size(), 2u);
    EXPECT_EQ(TextOf(0).GetText(), "1 500");
    EXPECT_EQ(TextOf(1).GetText(), "20");
    // Both backgrounds are children of every item here, so the test looks for the right one on and
    // the other one off.
    EXPECT_TRUE(panel->Items()[0]->Object().Find("Gold")->ActiveSelf());
    EXPECT_FALSE(panel->Items()[0]->Object().Find("Gems")->ActiveSelf());
    EXPECT_TRUE(panel->Items()[1]->Object().Find("Gems")->ActiveSelf());
    EXPECT_FALSE(panel->Items()[1]->Object().Find("Gold")->ActiveSelf());
    // Each shows its own token's icon.
    const auto gold = panel->Items()[0]->PriceImage().GetSprite(), gems = panel->Items()[1]->PriceImage().GetSprite();
    // The null checks come first because a single missing icon would also differ from the other
    // and pass the last comparison.
    EXPECT_NE(gold, nullptr);
    EXPECT_NE(gems, nullptr);
    EXPECT_NE(gold, gems);
}

TEST_F(Prices, ANewPriceGivesTheOldItemsBackFirstAndTheyComeBackEmpty) {
    panel->SetPrice(PriceOf({{"gold", 5}, {"gems", 7}}));
    PriceItem* const old[] = {panel->Items()[0].Get(), panel->Items()[1].Get()};
    // Without Init the panel draws on the pool named PriceItem. Counted while two items are out:
    // two go back and one is taken, hence free + 1.
    const std::size_t free = ui->UIPool()->FreeCount("PriceItem");
    panel->SetPrice(PriceOf({{"gems", 3}}));
    ASSERT_EQ(panel->Items().size(), 1u);
    EXPECT_EQ(TextOf(0).GetText(), "3");
    EXPECT_EQ(ui->UIPool()->FreeCount("PriceItem"), free + 1);
    // Both went back before the new one was taken, so the new one is one of them and the other
    // waits in the pool, emptied.
    PriceItem* const reused = panel->Items()[0].Get();
    ASSERT_TRUE(reused == old[0] || reused == old[1]);
    PriceItem* const waiting = reused == old[0] ? old[1] : old[0];
    EXPECT_TRUE(waiting->IsFree());
    EXPECT_EQ(waiting->PriceText().GetText(), "");
    EXPECT_EQ(waiting->PriceImage().GetSprite(), nullptr);
    panel->Release();
    EXPECT_TRUE(panel->Items().empty());
}

TEST_F(Prices, ARewardShowsOnlyItsTokens) {
    SceneObject& object = scene.CreateObject("Reward", root->Find("LowerPanels"), true);
    auto& rewards = object.AddComponent<RewardPanel>();
    rewards.Init("TokenRewardItem");
    std::vector<RewardVisualData> lines(3);
    lines[0].Type = RewardVisualType::Skin;
    lines[1].Type = RewardVisualType::Token;
    // The token's id and its amount sit in different parts of the line: TokenData names it,
    // DefaultData counts it.
    lines[1].TokenData.TokenTypeId = "gems";
    lines[1].DefaultData.Count = 12000;
    lines[2].Type = RewardVisualType::Booster;
    rewards.SetReward(lines);
    ASSERT_EQ(rewards.Items().size(), 1u);
    EXPECT_EQ(rewards.Items()[0]->PriceText().GetText(), "12 000");
}

TEST_F(Prices, ATokenWithoutAVisualShowsNothing) {
    // Must exist before SetPrice to catch the error. The unknown token comes first in the price,
    // which shows that it is skipped without stopping the gold after it.
    Testing::ExpectLogError missing("visual for token not found");
    panel->SetPrice(PriceOf({{"keys", 10}, {"gold", 1}}));
    EXPECT_EQ(missing.Count(), 1);
    EXPECT_EQ(panel->Items().size(), 1u);
}

// The skin's price stands on its token's small background; a token without one shows its icon
// alone, with the plate hidden rather than drawn blank or tinted.
TEST_F(Prices, AWardrobePriceShowsItsTokensPlateOrHidesIt) {
    SceneObject* object = scene.Instantiate("ui/Pool/WardrobePriceItem", root);
    ASSERT_NE(object, nullptr);
    auto& item = *object->GetComponent<WardrobePriceItem>();
    const UI::Image& plate = *object->Find("Back")->GetComponent<UI::Image>();
    PriceItem::TokenVisual plated;
    plated.iconSmall = resources.Load<Sprite>("ui/Icons/Coin");
    plated.backgroundIconSmall = resources.Load<Sprite>("ui/Art/Card");
    // If the sprite failed to load, the plate check below would compare null with null and pass.
    ASSERT_NE(plated.backgroundIconSmall, nullptr);
    item.SetPrice(plated, 1500);
    EXPECT_EQ(item.PriceText().GetText(), "1 500");
    EXPECT_EQ(plate.GetSprite(), plated.backgroundIconSmall);
    EXPECT_EQ(plate.GetColor(), (Color{1, 1, 1, 1}));
    PriceItem::TokenVisual bare = plated;
    bare.backgroundIconSmall = nullptr;
    // The same item is used again, so the plate from the first call has to be cleared, not merely
    // left unset.
    item.SetPrice(bare, 20);
    EXPECT_EQ(plate.GetSprite(), nullptr);
    EXPECT_EQ(plate.GetColor().a, 0);
}

// A plain price icon shows its value in bare digits, and is shown or hidden as asked.
using PriceIcons = Testing::SceneFixture;

TEST_F(PriceIcons, ShowTheirDigitsAndAreShownOnlyWhenAsked) {
    SceneObject& icon = Make("Icon",
                             "RectTransform: {}\nPriceIcon: {price: Digits}\n"
                             "Digits: {RectTransform: {}, Text: {}}\n");
    const Text& digits = *icon.Find("Digits")->GetComponent<Text>();
    // The digits are written even when the icon is hidden, and 1500 stays "1500" with no space
    // between groups.
    for (const auto& [shown, value] : {std::pair{false, 1500u}, {true, 7u}, {false, 0u}}) {
        icon.GetComponent<PriceIcon>()->Init(shown, value);
        EXPECT_EQ(icon.ActiveSelf(), shown) << value;
        EXPECT_EQ(digits.GetText(), std::to_string(value));
    }
}

}  // namespace
}  // namespace Zestory
