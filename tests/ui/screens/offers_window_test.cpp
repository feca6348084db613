/*
 * Opens the offers window in a running interface, fills it with hand-made offers and reads back
 * its pages, dots, arrows and texts. Small builders make the rewards and offers, Show hands them
 * to the window and lets frames pass, and the expectations then look at the items the window built
 * from them. Purchases travel the other way: a press on a page's button ends in the recording
 * Actions object that SetUp gave to the window. Scrolls take frames to finish, so a test reads
 * their final state only after running some. GoogleTest builds a new fixture for each test, so no
 * recorded purchase carries over.
 */
#include <gtest/gtest.h>

#include "base/time_data.h"
#include "core/localization_manager.h"
#include "engine/ui/selectable.h"
#include "ui/kit_fixture.h"
#include "ui/screens/offers/offers_window.h"

namespace Zestory {
namespace {

using Reward = Configs::SpriteAtlases::RewardVisualData;
using RewardType = Configs::SpriteAtlases::RewardVisualType;

// Stands in for the shop: a purchase only adds its id to the list, in call order, so a test can
// tell both what was bought and that it was bought once.
struct Actions : Meta::Offers::IOffersActions {
    std::vector<std::string> bought;
    void MakePurchase(const std::string& lotTypeId) override { bought.push_back(lotTypeId); }
};

// The kind of token sits in TokenData, while the amount sits in DefaultData, the part that
// boosters fill too.
Reward Token(const char* type, std::uint32_t count) {
    Reward reward;
    reward.Type = RewardType::Token;
    reward.TokenData.TokenTypeId = type;
    reward.DefaultData.Count = count;
    return reward;
}

// No particular booster is named, only its kind, so the tests tell boosters of one kind apart by
// their counts.
Reward Booster(bool passive, std::uint32_t count) {
    Reward reward;
    reward.Type = RewardType::Booster;
    reward.BoosterData.BoosterType =
        passive ? Configs::BoostersConfig::BoosterType::Passive : Configs::BoostersConfig::BoosterType::Active;
    reward.DefaultData.Count = count;
    return reward;
}

// An offer that is complete but for an end time and a numeric price; a test adds those when it
// needs them. The id is what events, jumps and purchases report, and the block name picks the
// template the page is built from.
OfferData Offer(const char* id, std::uint32_t sortOrder, const char* block = "OfferItemDataTokens") {
    OfferData offer;
    offer.LotTypeId = id;
    offer.Price = "💎 60";
    offer.TitleKey = "offer_gem_pouch";
    offer.DiscountPercent = 30;
    offer.SortOrder = sortOrder;
    offer.TemplateName = block;
    offer.Rewards = {Token("gems", 200), Token("gold", 500)};
    return offer;
}

struct Offers : Testing::KitFixture {
    Actions actions;
    OffersWindow* window = nullptr;
    // StartInterface comes first because ui is used right after it. A fatal failure here keeps the
    // test body from running, so the tests use window without checking it again.
    void SetUp() override {
        StartInterface();
        Game::uiManager = ui;
        window = ui->GetWindow<OffersWindow>();
        ASSERT_NE(window, nullptr);
        window->Init(actions);
    }
    // As the controller does: an open window is filled again.
    void Show(std::vector<OfferData> offers) {
        if (ui->IsOpenedWindow<OffersWindow>())
            window->SetData(std::move(offers));
        else
            ui->ShowWindow<OffersWindow>(std::move(offers));
        Frames(30);
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> ids;
        for (const auto& item : window->Items()) ids.push_back(item->Data.LotTypeId);
        return ids;
    }
    // Gives the first active dot, or -1 when none is active, so an expected page 0 can't be met by
    // an empty row of dots.
    int MarkedDot() const {
        for (std::size_t i = 0; i < window->Dots().size(); ++i)
            if (window->Dots()[i]->IsActive) return int(i);
        return -1;
    }
};

TEST_F(Offers, TheCarouselShowsTheHighestSortOrderFirstAndMovesPageByPage) {
    std::vector<std::string> shown;
    // Added before the first Show, so an id raised by the opening itself would be recorded as
    // well. The list checked later begins with "three", which shows that opening on "five" raises
    // nothing.
    window->ShowOfferEvent.Add(*window, [&](const std::string& id) { shown.push_back(id); });
    Show({Offer("one", 1), Offer("five", 5), Offer("three", 3)});
    EXPECT_EQ(Order(), (std::vector<std::string>{"five", "three", "one"}));
    ASSERT_EQ(window->Dots().size(), 3u);
    EXPECT_EQ(MarkedDot(), 0);
    EXPECT_FALSE(window->IsLeftArrowShown());
    EXPECT_TRUE(window->IsRightArrowShown());
    ExpectLabelsFit(window->Object());
    Shoot("offers_window");

    window->RightArrowClick();
    window->RightArrowClick();  // while the first scroll runs: it ends at once, then the next one starts
    // The second scroll is still running here: the dot stands on page 1, where the first scroll
    // was brought to its end, and moves to 2 only when the second one arrives.
    EXPECT_EQ(MarkedDot(), 1);
    Frames(40);
    EXPECT_EQ(window->OfferIndex(), 2);
    EXPECT_EQ(MarkedDot(), 2);
    EXPECT_TRUE(window->IsLeftArrowShown());
    EXPECT_FALSE(window->IsRightArrowShown());
    EXPECT_EQ(shown, (std::vector<std::string>{"three", "one"}));
    const float page = window->Items()[0]->Object().GetRectTransform()->Size().x;
    // Strictly less than two page widths to the left: a step from page to page is wider than the
    // page itself.
    EXPECT_LT(window->Strip().AnchoredPosition().x, -2 * page);

    window->ScrollToOffer("five");
    EXPECT_EQ(window->OfferIndex(), 0);
    EXPECT_EQ(shown.size(), 2u);  // a jump raises nothing
    EXPECT_EQ(window->Strip().AnchoredPosition().x, 0) << "a jump stands on its page at once";
    EXPECT_EQ(MarkedDot(), 0);
    // The left arrow pages back, and at the first page does nothing.
    window->LeftArrowClick();
    EXPECT_EQ(window->OfferIndex(), 0);
    window->RightArrowClick();
    Frames(40);
    window->LeftArrowClick();
    Frames(40);
    EXPECT_EQ(window->OfferIndex(), 0);
    EXPECT_EQ(MarkedDot(), 0);
    EXPECT_NEAR(window->Strip().AnchoredPosition().x, 0, 0.5f);
    // Only the two arrow moves since the jump add ids, "three" going right and "five" coming back.
    // The left click on the first page adds none.
    EXPECT_EQ(shown, (std::vector<std::string>{"three", "one", "three", "five"}));

    Show({Offer("only", 1)});
    EXPECT_FALSE(window->IsLeftArrowShown());
    EXPECT_FALSE(window->IsRightArrowShown());
}

// One offer is shown first, so the empty list has a page and a dot to take away, and another
// afterwards, so the empty notice has to go again.
TEST_F(Offers, WithNoOfferThereIsNoPageNoDotAndNoArrow) {
    Show({Offer("pouch", 1)});
    Show({});
    EXPECT_TRUE(window->Items().empty());
    EXPECT_TRUE(window->Dots().empty());
    EXPECT_FALSE(window->Object().Find("Content/Left")->ActiveSelf());
    EXPECT_FALSE(window->Object().Find("Content/Right")->ActiveSelf());
    EXPECT_TRUE(window->Object().Find("Content/Empty")->ActiveSelf());
    Shoot("offers_window_empty");
    ExpectLabelsFit(window->Object());
    Show({Offer("pouch", 1)});
    EXPECT_FALSE(window->Object().Find("Content/Empty")->ActiveSelf());
}

TEST_F(Offers, AJumpToAShopItemShownTwiceGoesToItsLastPage) {
    // The sort orders 9, 5 and 1 put the repeated id on pages 0 and 2, so the jump to 2 tells the
    // last match from the first. An unknown id leaves the page where it is.
    Show({Offer("twice", 9), Offer("other", 5), Offer("twice", 1)});
    window->ScrollToOffer("twice");
    EXPECT_EQ(window->OfferIndex(), 2);
    window->ScrollToOffer("missing");
    EXPECT_EQ(window->OfferIndex(), 2);
}

TEST_F(Offers, APageShowsOnlyItsOwnPriceBeforeTheDiscount) {
    struct Case {
        const char* name;
        std::optional<double> value;
        std::uint32_t discount;
        const char* price;
        const char* oldPrice;
    };
    // The old price is the value divided by the part still paid, plus 0.1, rounded to a tenth, and
    // it takes the place of the number in the price text. For 4.99 at 50% off: 4.99 / 0.5 = 9.98,
    // plus 0.1 is 10.08, shown as $10.10. At 100% nothing is left to divide by, so the text is
    // empty. A price text without cents is repeated as it stands.
    const Case cases[] = {
        {"money", 4.99, 50, "$4.99", "$10.10"},
        // 49.95 + 0.1 is exactly half a tenth, which goes to the even tenth; binary arithmetic
        // sees a little more than the half and rounds up to $50.10.
        {"an exact half", 9.99, 80, "$9.99", "$50.00"},
        {"a half going up to the even tenth", 1.025, 50, "$1.03", "$2.20"},
        {"no price value", std::nullopt, 50, "$4.99", ""},
        {"a whole discount", 4.99, 100, "$4.99", ""},
        {"all but a hundredth off", 4.99, 99, "$4.99", "$499.10"},
        {"no cents to replace", 60, 50, "💎 60", "💎 60"},
        // Prices from 0 to a million millions have an old price; others none.
        {"a price under one", 0.5, 50, "$0.50", "$1.10"},
        {"the greatest price", 1e12, 50, "$9.99", "$2000000000000.10"},
        {"a price past the greatest", 1.5e12, 50, "$9.99", ""},
        {"a price below nothing", -1, 50, "$1.00", ""},
    };
    for (const auto& c : cases) {
        // The same pooled page shows one offer after another.
        OfferData money = Offer("money", 1);
        // This offer leaves $10.10 on the page, so a case that expects an empty old price passes
        // only if the next offer clears it.
        money.PriceValue = 4.99;
        money.Price = "$4.99";
        money.DiscountPercent = 50;
        Show({money});
        OfferData offer = Offer(c.name, 1);
        offer.PriceValue = c.value;
        offer.DiscountPercent = c.discount;
        offer.Price = c.price;
        Show({offer});
        EXPECT_EQ(window->Items().at(0)->OldPriceText().GetText(), c.oldPrice) << c.name;
        // The discount label doesn't depend on the old price: at 100% it reads "-100%" though the
        // old price is empty.
        EXPECT_EQ(window->Items()[0]->DiscountText().GetText(), "-" + std::to_string(c.discount) + "%") << c.name;
    }
}

// A page with an end shows the time left to it, counted from the server's clock.
TEST_F(Offers, APageWithAnEndShowsTheTimeLeftToIt) {
    OfferData offer = Offer("pouch", 1);
    // The end lies 9,030,000 ms ahead: 7200 + 1800 + 30 seconds, times 1000.
    offer.FinishTime = TimeData::ServerUnixTimeNowMs() + (2 * 3600 + 30 * 60 + 30) * 1000;
    Show({offer});
    const OfferItem& page = *window->Items().at(0);
    EXPECT_TRUE(page.IsTimerShown());
    const std::string shown = page.TimerText().GetText();
    EXPECT_FALSE(shown.empty());
    // The expected text is worked out from a fresh reading of the clock, because time may have
    // passed while Show ran its frames.
    EXPECT_EQ(shown, Game::Loc()->GetCommonCountdown(offer.FinishTime - TimeData::ServerUnixTimeNowMs()));
}

TEST_F(Offers, APageKeepsItsBlockWhileTheTemplateStaysAndATapBuysIt) {
    Show({Offer("pouch", 1)});
    OfferItem& page = *window->Items().at(0);
    OfferItemData* block = page.Block();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Title().GetText(), "Gem pouch");
    EXPECT_FALSE(page.IsTimerShown());
    Show({Offer("pouch", 1)});
    // The same template name keeps the very same block object, so the second fill reuses it
    // instead of building another.
    EXPECT_EQ(window->Items().at(0)->Block(), block);
    OfferData boosters = Offer("starter", 1, "OfferItemDataBoosters");
    Show({boosters});
    // Only the addresses are compared. The old block may be gone once the template changes, so it
    // must not be read through this pointer.
    EXPECT_NE(window->Items().at(0)->Block(), block);

    window->Items()[0]->Object().Find("Buy")->GetComponent<Button>()->Press();
    Frames(2);
    EXPECT_EQ(actions.bought, std::vector<std::string>{"starter"});
}

TEST_F(Offers, BlocksFillTheirSlotsInOrderAndSkipWhatDoesNotFit) {
    OfferData starter = Offer("starter", 1, "OfferItemDataBoosters");
    // One passive booster and four active ones: the block has three active slots, so the one with
    // count 4 is left out and x1, x2, x3 remain.
    starter.Rewards = {Booster(true, 2),  Booster(false, 1), Booster(false, 2),
                       Booster(false, 3), Booster(false, 4), Token("gold", 1000)};
    OfferData chef = Offer("chef", 0, "OfferItemDataCharacter");
    // Three tokens for a block whose first two are checked: they keep the order of the list, gold
    // 1 and then gems 2.
    chef.Rewards = {Token("gold", 1), Token("gems", 2), Token("gold", 3)};
    Show({starter, chef});
    // The sort orders 1 and 0 put starter on page 0 and chef on page 1. The casts rely on that, as
    // a cast to a reference throws when the block is of another type.
    auto& boosters = dynamic_cast<OfferItemDataBoosters&>(*window->Items().at(0)->Block());
    const auto shown = [](const std::vector<OfferItemData::RewardVisual>& list) {
        std::vector<std::string> counts;
        for (const auto& visual : list)
            if (visual.ActiveSelf()) counts.push_back(visual.count->GetText());
        return counts;
    };
    EXPECT_EQ(shown(boosters.Passive()), std::vector<std::string>{"x2"});
    EXPECT_EQ(shown(boosters.Active()), (std::vector<std::string>{"x1", "x2", "x3"}));
    auto& character = dynamic_cast<OfferItemDataCharacter&>(*window->Items().at(1)->Block());
    EXPECT_EQ(character.First().count->GetText(), "1");
    EXPECT_EQ(character.Second().count->GetText(), "2");

    // A device offer shows the device's own big picture beside its tokens.
    OfferData kitchen = Offer("kitchen", 0, "OfferItemDataDevice");
    Reward device;
    device.Type = RewardType::Device;
    device.DefaultData.IconBig = resources.Load<Sprite>("ui/Icons/Coin");
    // Without a loaded picture the comparison at the end could hold between two empty sprites and
    // prove nothing.
    ASSERT_TRUE(device.DefaultData.IconBig);
    kitchen.Rewards = {Token("gold", 5), device};
    Show({kitchen});
    const OfferItemData& block = *window->Items().at(0)->Block();
    EXPECT_EQ(block.Object().Find("Device")->GetComponent<UI::Image>()->GetSprite(), device.DefaultData.IconBig);
}

// A pack's shelves (its boosters and the tokens under them) stand apart, and the arrows inside the
// window, at every screen shape.
TEST_F(Offers, APacksShelvesStandApartAndTheArrowsInsideTheWindowAtEveryShape) {
    OfferData starter = Offer("starter", 1, "OfferItemDataBoosters");
    starter.Rewards = {Booster(true, 2), Booster(false, 5), Token("gems", 20), Token("gold", 1000)};
    Show({starter, Offer("pouch", 0)});
    const SceneObject& page = window->Items().at(0)->Object();
    // Corner 0 is the lower left and corner 2 the upper right, so two corners are enough for
    // upright rectangles. One unit of slack on each side absorbs rounding.
    const auto within = [](const SceneObject& object, const SceneObject& outer) {
        const auto a = object.GetRectTransform()->WorldCorners();
        const auto b = outer.GetRectTransform()->WorldCorners();
        return a[0].x >= b[0].x - 1 && a[0].y >= b[0].y - 1 && a[2].x <= b[2].x + 1 && a[2].y <= b[2].y + 1;
    };
    for (const auto& [w, h] : Testing::ShotSizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        graphics.SetScreenSize(w, h);
        // The new screen size needs frames to reach the layout before corners are read. The offers
        // aren't filled again in this loop, so page stays the same object throughout.
        Frames(40);
        std::vector<const SceneObject*> shelves;
        for (const char* row : {"Passives", "Actives", "Tokens"}) {
            const SceneObject* shelf = page.FindDeep(row);
            ASSERT_NE(shelf, nullptr) << row;
            for (std::size_t i = 0; i < shelf->ChildCount(); ++i)
                if (shelf->GetChild(i).ActiveSelf() && shelf->GetChild(i).GetRectTransform())
                    shelves.push_back(&shelf->GetChild(i));
        }
        // One passive, one active and two tokens make four. Without this count the pair check
        // below would pass on an empty list.
        ASSERT_EQ(shelves.size(), 4u);
        for (std::size_t i = 0; i < shelves.size(); ++i)
            for (std::size_t j = i + 1; j < shelves.size(); ++j) {
                const auto a = shelves[i]->GetRectTransform()->WorldCorners();
                const auto b = shelves[j]->GetRectTransform()->WorldCorners();
                // Two rectangles are apart when one ends before the other begins on either axis,
                // so one true condition of the four is enough. Touching edges, or an overlap of up
                // to one unit, still count as apart.
                const bool apart =
                    a[2].x <= b[0].x + 1 || b[2].x <= a[0].x + 1 || a[2].y <= b[0].y + 1 || b[2].y <= a[0].y + 1;
                EXPECT_TRUE(apart) << shelves[i]->Path() << " over " << shelves[j]->Path();
            }
        const SceneObject& frame = *window->Object().Find("Content");
        EXPECT_TRUE(within(*window->Object().Find("Content/Right"), frame));
        EXPECT_TRUE(within(*window->Object().Find("Content/Left"), frame));
    }
    graphics.SetScreenSize(540, 960);
}

TEST_F(Offers, ADeviceNameColoursItsLastWordOnly) {
    struct Case {
        const char* key;
        std::uint32_t device, grade;
        const char* shown;
    };
    // The last word of the translated name gets the colour tag, and a prefix goes in front
    // uncoloured: "Caramel Pump" at grade 2 becomes "Extra Caramel" followed by a coloured "Pump".
    // The prefix isn't a matter of grade alone, since device 1 at grade 2 has none.
    const Case cases[] = {
        {"device_CaramelToppingDispenser", 38, 2, "Extra Caramel <#ffd648>Pump</color>"},
        {"device_CaramelToppingDispenser", 38, 1, "Caramel <#ffd648>Pump</color>"},
        {"device_EmptyTable", 1, 2, "<#ffd648>Table</color>"},
        {"", 38, 2, "Extra "},  // no last word: nothing is coloured
    };
    for (const auto& c : cases) {
        Reward device;
        device.Type = RewardType::Device;
        device.DeviceData.NameLocKey = c.key;
        device.DeviceData.DeviceTypeId = SvConfigCommon::DeviceTypeID(c.device);
        device.DeviceData.GradeType = SvConfigCommon::GradeType(c.grade);
        EXPECT_EQ(OfferItemDataDevice::DeviceName(device), c.shown) << c.key << " " << c.grade;
    }
}

}  // namespace
}  // namespace Zestory
