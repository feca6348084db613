/*
 * Opens the season pass popup on hand-written tier rewards and checks what it draws, then presses
 * its buttons. A stub controller gives the popup its sprites and takes its purchases, logging some
 * of these calls in order, so the test can compare the whole log with an expected list. The popup
 * is opened twice, and the second opening must replace what the first one left on screen.
 */
#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>

#include "engine/ui/selectable.h"
#include "ui/kit_fixture.h"
#include "ui/screens/bank/season_pass_popup.h"

namespace Zestory {
namespace {

struct Sprites : Meta::Bank::IBankControllerActions {
    // Only chest, character and purchase calls are logged here. Avatar requests go unlogged, so
    // they never appear in the expected lists.
    std::vector<std::string> asked;
    bool IsDailyBonusAvailable() const override { return true; }
    void PurchaseLot(const std::string& id) override { asked.push_back("buy " + id); }
    void ShowTooltip(const std::string&, RectTransform&) override {}
    std::shared_ptr<const Sprite> GetChestSprite(SvConfigCommon::ChestType type, bool) override {
        asked.push_back("chest " + std::to_string(int(type)));
        return nullptr;
    }
    std::shared_ptr<const Sprite> GetAvatarSprite(std::uint32_t) override { return nullptr; }
    std::shared_ptr<const Sprite> GetEmojiSprite(std::uint32_t) override { return nullptr; }
    std::shared_ptr<const Sprite> GetSkinSprite(SvConfigCommon::SkinID) override { return nullptr; }
    std::shared_ptr<const Sprite> GetCharacterSprite(SvConfigCommon::SkinID) override {
        asked.push_back("chef");
        return nullptr;
    }
    std::shared_ptr<const Sprite> GetLotSprite(const std::string&) override { return nullptr; }
    std::shared_ptr<const Sprite> GetBoosterSprite(std::uint32_t, bool) override { return nullptr; }
    std::string GetRewardBonus() override { return "+25%"; }
    void TakeDailyReward() override {}
    void ConnectSocialNetwork() override {}
    void TakeSocialNetworkReward() override {}
};

// Wraps protobuf text in one Reward message. The check is EXPECT because gtest's ASSERT macros
// need a void function; text that doesn't parse fails the test but still returns a tier.
pdatalegacy::SeasonTierReward Tier(const std::string& reward) {
    pdatalegacy::SeasonTierReward tier;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString("Reward { " + reward + " }", &tier));
    return tier;
}

// Counts active items, so hidden ones left in the list don't add to the result.
int Shown(const BankSeasonPassRewardsView& view) {
    int shown = 0;
    for (const auto& item : view.Items()) shown += item->Object().ActiveSelf() ? 1 : 0;
    return shown;
}

struct SeasonPass : Testing::KitFixture {
    void SetUp() override {
        StartInterface();
        Game::uiManager = ui;
    }
};

TEST_F(SeasonPass, ThePopupShowsAtMostFourPicturesARowAndCountsChestsByType) {
    Sprites controller;
    auto* popup = ui->ShowWindow<SeasonPassPopup>();
    ASSERT_NE(popup, nullptr);
    Meta::Bank::LotCellData cell;
    cell.LotTypeId = "season_pass";
    cell.Price = "💎 300";
    cell.Description = "Twice the rewards of every tier";
    cell.Controller = &controller;
    cell.IsAvailable = cell.IsVisible = true;
    int cancelled = 0;
    cell.Callback = [&] { ++cancelled; };
    std::vector<pdatalegacy::SeasonTierReward> tiers;
    for (int i = 1; i <= 5; ++i) tiers.push_back(Tier("Avatars { ID: " + std::to_string(i) + " }"));
    // ChestTypeShop1 comes here and again in the next tier, so its counts must add up across
    // tiers: 2 + 3 = 5, against 1 for ChestTypePvP.
    tiers.push_back(Tier("Chests { ChestType: ChestTypeShop1 Count: 2 } Chests { ChestType: ChestTypePvP Count: 1 }"));
    tiers.push_back(Tier("Chests { ChestType: ChestTypeShop1 Count: 3 } Skins { SkinID: SkinIDBoyHipster }"));
    popup->Open(cell, tiers, {std::optional<std::uint32_t>(9), std::nullopt});
    // Three hours in milliseconds, 10,800,000, which the timer label must show as "3h 0m".
    popup->updateTimerAction.Raise(std::int64_t{3} * 3600 * 1000);
    Frames(30);
    EXPECT_EQ(Shown(popup->Avatars()), 4);  // six avatars, four pictures
    EXPECT_FALSE(popup->EmojiView().Object().ActiveSelf());
    EXPECT_EQ(Shown(popup->Chests()), 2);
    EXPECT_EQ(popup->Chests().Items()[0]->CountText->GetText(), "5");
    EXPECT_EQ(popup->Chests().Items()[1]->CountText->GetText(), "1");
    EXPECT_TRUE(popup->Chests().Items()[1]->CountText->Object().ActiveSelf());
    EXPECT_FALSE(popup->Avatars().Items()[0]->CountText->Object().ActiveSelf()) << "avatars come uncounted";
    EXPECT_EQ(popup->TimerText().GetText(), "3h 0m");
    // Three chest entries make only two chest requests, one for each type, and the skin follows
    // them.
    EXPECT_EQ(controller.asked, (std::vector<std::string>{"chest 6", "chest 5", "chef"}));
    ExpectLabelsFit(popup->Object());
    Shoot("season_pass_popup");

    // Reopening with fewer rewards must take the avatar row from four pictures to two and hide the
    // chest row.
    tiers = {Tier("Avatars { ID: 1 } Avatars { ID: 2 }")};
    popup->Open(cell, tiers, {});
    EXPECT_EQ(Shown(popup->Avatars()), 2);
    EXPECT_FALSE(popup->Chests().Object().ActiveSelf());
    // The popup's own cell buys the pass, once a press, and leaves the bank's callback alone.
    controller.asked.clear();
    Button* buy = nullptr;
    // The button is found by the end of its object path, which must stay "Buy/Action" for this
    // search to work.
    for (Button* button : popup->Object().GetComponentsInChildren<Button>())
        if (button->Object().Path().ends_with("Buy/Action")) buy = button;
    ASSERT_NE(buy, nullptr);
    buy->Press();
    EXPECT_EQ(controller.asked, std::vector<std::string>{"buy season_pass"});
    // The press must not run the callback; only the cancel below does, once.
    EXPECT_EQ(cancelled, 0);
    popup->OnCancelButton();
    EXPECT_EQ(cancelled, 1);
}

}  // namespace
}  // namespace Zestory
