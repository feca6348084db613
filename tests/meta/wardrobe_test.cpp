#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "meta/badges/notification_badges.h"
#include "meta_screens.h"
#include "meta_world.h"
#include "profile/local_profile.h"
#include "support/log_guard.h"
#include "ui/screens/lobby/lobby_window_v2.h"
#include "ui/screens/wardrobe/wardrobe_window.h"
#include "ui/widgets/notification_badge.h"
#include "view/characters/character_preview.h"

namespace Zestory {
namespace {

using Meta::Wardrobe::SkinData;

// Two common starters (9, 10), a rare one for sale (13) and an epic one from the season (15).
const char* SkinsBalance = R"(
    Tiers { ID: 3 RarityTypeID: Epic Skins { SkinID: SkinIDGirlSmart LocKey: 'skin_girl_smart' LocationInfo: 'skin_from_season' } }
    Tiers { ID: 1 RarityTypeID: Common
      Skins { SkinID: SkinIDGirlGinger LocKey: 'skin_girl_ginger' LocationInfo: 'skin_from_start' }
      Skins { SkinID: SkinIDBoyHelper LocKey: 'skin_boy_helper' LocationInfo: 'skin_from_start' } }
    Tiers { ID: 2 RarityTypeID: Rare Skins { SkinID: SkinIDBoyHipster LocKey: 'skin_boy_hipster' LocationInfo: 'skin_from_shop' } })";
const char* ShopBalance = R"(
    InternalLotTypes { LotTypeID: 'skin_boy_hipster' Price { Tokens { TokenTypeID: 'gold' Count: 400 } }
                       Reward { Skins { SkinID: SkinIDBoyHipster Cards: 10 } } })";

std::string Owned(const std::string& selected, const std::vector<std::string>& owned, int gold = 1000, int gems = 0) {
    std::string text = "Tokens { ActualTokens { TokenTypeID: 'gold' Count: " + std::to_string(gold) +
                       " } ActualTokens { TokenTypeID: 'gems' Count: " + std::to_string(gems) + " } } Skins { ";
    if (!selected.empty()) text += "Selected: " + selected + " ";
    for (const auto& skin : owned) text += "Collection { SkinID: " + skin + " Available: true } ";
    return text + "}";
}

struct WardrobeWorld : Testing::MetaWorld {
    WardrobeWorld() {
        Put(SvConfigCommon::ConfigDataTypeSkins, SkinsBalance);
        Put(SvConfigCommon::ConfigDataTypeShop, ShopBalance);
    }
    Meta::Wardrobe::WardrobeController& Wardrobe() { return meta.GetWardrobeController(); }
};

TEST(Wardrobe, ListsEverySkinWithItsRarityPriceOwnershipAndSelection) {
    WardrobeWorld world;
    world.Start(Owned("SkinIDBoyHelper", {"SkinIDBoyHelper", "SkinIDGirlGinger"}));
    const auto& skins = world.Wardrobe().Skins();
    ASSERT_EQ(skins.size(), 4u);
    const SkinData* helper = world.Wardrobe().GetSkinData(SvConfigCommon::SkinIDBoyHelper);
    const SkinData* hipster = world.Wardrobe().GetSkinData(SvConfigCommon::SkinIDBoyHipster);
    const SkinData* smart = world.Wardrobe().GetSkinData(SvConfigCommon::SkinIDGirlSmart);
    ASSERT_TRUE(helper && hipster && smart);
    EXPECT_TRUE(helper->IsAvailable && helper->IsSelectedSkin);
    EXPECT_EQ(helper->RarityTypeId, SvConfigCommon::Common);
    EXPECT_FALSE(hipster->IsAvailable);
    ASSERT_TRUE(hipster->Price.has_value());
    EXPECT_EQ(hipster->Price->tokens(0).count(), 400u);
    EXPECT_FALSE(smart->Price.has_value());
    EXPECT_EQ(smart->LocationInfo, "skin_from_season");
}

// Set up again, the wardrobe still hears each source once, and a skin that arrives in the
// profile becomes owned in the list.
TEST(Wardrobe, HearsItsSourcesOnceAndFollowsTheSkinsOwned) {
    WardrobeWorld world;
    world.Start(Owned("SkinIDBoyHelper", {"SkinIDBoyHelper"}));
    auto& profile = Game::Profile();
    const std::size_t skins = profile.Skins().ValueChangedEvent.Count();
    const std::size_t season = profile.Season().ValueChangedEvent.Count();
    world.Wardrobe().Init(world.meta.GetCurrencyConversionController(), world.meta.GetRewardsController());
    EXPECT_EQ(profile.Skins().ValueChangedEvent.Count(), skins);
    EXPECT_EQ(profile.Season().ValueChangedEvent.Count(), season);

    EXPECT_FALSE(world.Wardrobe().GetSkinData(SvConfigCommon::SkinIDBoyHipster)->IsAvailable);
    world.PushGame(Owned("SkinIDBoyHelper", {"SkinIDBoyHelper", "SkinIDBoyHipster"}),
                   {std::uint32_t(pdata::PDataGameBase::kSkinsFieldNumber)});
    EXPECT_TRUE(world.Wardrobe().GetSkinData(SvConfigCommon::SkinIDBoyHipster)->IsAvailable);
}

TEST(Wardrobe, ChoosingTheWornSkinSendsNothingAndAnotherWaitsForTheAnswer) {
    WardrobeWorld world;
    world.Start(Owned("SkinIDBoyHelper", {"SkinIDBoyHelper", "SkinIDGirlGinger"}));
    int called = 0;
    world.Wardrobe().ChooseSkin(SvConfigCommon::SkinIDBoyHelper, [&] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(world.tavo.selectSkin.empty());
    world.Wardrobe().ChooseSkin(SvConfigCommon::SkinIDGirlGinger, [&] { ++called; });
    ASSERT_EQ(world.tavo.selectSkin.size(), 1u);
    EXPECT_EQ(world.tavo.selectSkin[0].skinId, std::uint32_t(SvConfigCommon::SkinIDGirlGinger));
    EXPECT_EQ(called, 1);
    world.tavo.selectSkin[0].callback(500, nullptr);  // an error still ends the wait
    EXPECT_EQ(called, 2);
}

TEST(Wardrobe, ABoughtSkinIsPaidOnceThenWornAndAShortWalletWaitsForTheExchange) {
    WardrobeWorld world;
    world.Start(Owned("SkinIDBoyHelper", {"SkinIDBoyHelper"}, 1000));
    world.Wardrobe().BuySkin(SvConfigCommon::SkinIDGirlSmart);  // nothing sells it
    EXPECT_TRUE(world.tavo.purchases.empty());
    // Refused: nothing is worn, and the next tap may buy again.
    world.Wardrobe().BuySkin(SvConfigCommon::SkinIDBoyHipster);
    ASSERT_EQ(world.tavo.purchases.size(), 1u);
    {
        Testing::ExpectLogError refused("Get internal reward result not contains any expected rewards");
        world.tavo.AnswerPurchase(0, 500);
    }
    EXPECT_FALSE(world.Wardrobe().IsPurchaseState());
    EXPECT_TRUE(world.tavo.selectSkin.empty());
    world.tavo.purchases.clear();
    world.Wardrobe().BuySkin(SvConfigCommon::SkinIDBoyHipster);
    world.Wardrobe().BuySkin(SvConfigCommon::SkinIDBoyHipster);  // a double tap
    ASSERT_EQ(world.tavo.purchases.size(), 1u);
    EXPECT_EQ(world.tavo.purchases[0].lotTypeId, "skin_boy_hipster");
    EXPECT_TRUE(world.Wardrobe().IsPurchaseState());
    world.PushGame(Owned("SkinIDBoyHelper", {"SkinIDBoyHelper", "SkinIDBoyHipster"}, 600),
                   {std::uint32_t(pdata::PDataGameBase::kTokensFieldNumber),
                    std::uint32_t(pdata::PDataGameBase::kSkinsFieldNumber)});
    world.tavo.AnswerPurchase(0, 200, "Skins { SkinID: SkinIDBoyHipster Cards: 10 }");
    ASSERT_EQ(world.tavo.selectSkin.size(), 1u);
    EXPECT_EQ(world.tavo.selectSkin[0].skinId, std::uint32_t(SvConfigCommon::SkinIDBoyHipster));
    // Bought and looked at: the mark is kept on the device.
    EXPECT_TRUE(world.Wardrobe().GetSkinData(SvConfigCommon::SkinIDBoyHipster)->IsSkinLookedUp);
    EXPECT_TRUE(Game::Profile().Local().IsSingletimeHappened(Profile::SingleTimeType::SkinLookedUp, "13", 0));
    world.tavo.selectSkin[0].callback(200, nullptr);
    EXPECT_FALSE(world.Wardrobe().IsPurchaseState());

    // 250 gold for a 400 gold skin: nothing is bought until the exchange is confirmed and done.
    WardrobeWorld poor;
    poor.Start(Owned("SkinIDBoyHelper", {"SkinIDBoyHelper"}, 250, 10));
    poor.Wardrobe().BuySkin(SvConfigCommon::SkinIDBoyHipster);
    EXPECT_TRUE(poor.tavo.purchases.empty());
    poor.meta.GetCurrencyConversionController().ConfirmConversion();
    ASSERT_EQ(poor.tavo.exchanges.size(), 1u);
    ::tavo::MakeExchangeResponse answer;
    poor.tavo.exchanges[0].callback(200, &answer);
    ASSERT_EQ(poor.tavo.purchases.size(), 1u);
}

// Gold that came by itself while an exchange was on its way bought the skin at once: the exchange's
// answer, come later, buys it no second time.
TEST(Wardrobe, AnExchangeAnsweredWhileTheSkinIsBeingBoughtBuysNothingMore) {
    WardrobeWorld world;
    world.Start(Owned("SkinIDBoyHelper", {"SkinIDBoyHelper"}, 250, 10));
    world.Wardrobe().BuySkin(SvConfigCommon::SkinIDBoyHipster);
    world.meta.GetCurrencyConversionController().ConfirmConversion();
    ASSERT_EQ(world.tavo.exchanges.size(), 1u);
    world.PushGame(Owned("SkinIDBoyHelper", {"SkinIDBoyHelper"}, 1000, 10),
                   {std::uint32_t(pdata::PDataGameBase::kTokensFieldNumber)});
    world.Wardrobe().BuySkin(SvConfigCommon::SkinIDBoyHipster);
    ASSERT_EQ(world.tavo.purchases.size(), 1u);
    ::tavo::MakeExchangeResponse answer;
    world.tavo.exchanges[0].callback(200, &answer);
    EXPECT_EQ(world.tavo.purchases.size(), 1u);
}

TEST(Wardrobe, ASkinIsLookedUpOnceAndOnlyWhenOwned) {
    WardrobeWorld world;
    world.Start(Owned("SkinIDBoyHelper", {"SkinIDBoyHelper", "SkinIDGirlGinger"}));
    SkinData& ginger = *world.Wardrobe().GetSkinData(SvConfigCommon::SkinIDGirlGinger);
    SkinData& hipster = *world.Wardrobe().GetSkinData(SvConfigCommon::SkinIDBoyHipster);
    auto& badges = world.meta.GetNotificationBadges();
    const auto wardrobe = Meta::Notification::NotificationBadgeType::Wardrobe;
    EXPECT_EQ(badges.Get(wardrobe), 1u);  // the ginger girl, owned and not worn
    world.Wardrobe().UpdateLookedUpSkin(hipster);
    EXPECT_FALSE(hipster.IsSkinLookedUp);
    world.Wardrobe().UpdateLookedUpSkin(ginger);
    EXPECT_TRUE(ginger.IsSkinLookedUp);
    EXPECT_TRUE(Game::Profile().Local().IsSingletimeHappened(Profile::SingleTimeType::SkinLookedUp, "10", 0));
    EXPECT_EQ(badges.Get(wardrobe), 0u);
    world.Wardrobe().UpdateLookedUpSkin(ginger);  // seen once is enough
    EXPECT_EQ(badges.Get(wardrobe), 0u);
    // The wardrobe read again from a changed profile (the ginger girl worn now) keeps what this device
    // has seen.
    world.PushGame(Owned("SkinIDGirlGinger", {"SkinIDBoyHelper", "SkinIDGirlGinger"}),
                   {std::uint32_t(pdata::PDataGameBase::kSkinsFieldNumber)});
    EXPECT_TRUE(world.Wardrobe().GetSkinData(SvConfigCommon::SkinIDGirlGinger)->IsSkinLookedUp);
    EXPECT_FALSE(world.Wardrobe().GetSkinData(SvConfigCommon::SkinIDBoyHipster)->IsSkinLookedUp);
}

// ---- the screen ----

struct WardrobeScreen : Testing::MetaScreens {
    WardrobeWindow* window = nullptr;
    void Open(const std::string& skins, const std::string& game) {
        Put(SvConfigCommon::ConfigDataTypeSkins, skins);
        Put(SvConfigCommon::ConfigDataTypeShop, ShopBalance);
        Start(game);
        window = ui->GetWindow<WardrobeWindow>();
        ASSERT_NE(window, nullptr);
        // The chefs tab of the lobby's bottom bar.
        auto* shell = ui->GetWindow<LobbyWindowV2>();
        Tap(*shell->Object().Find("Safe/Bar/Buttons/Wardrobe")->GetComponent<RectTransform>());
        Frames(60);
        ASSERT_TRUE(window->IsFocused());
    }
    void Press(const std::string& path) {
        Tap(*window->CurrentView()->Object().Find(path)->GetComponent<RectTransform>());
        Frames(40);
    }
};

// Skins that arrive in the profile light the chefs' button with their count at once; wearing one
// of them takes it off the count.
TEST_F(WardrobeScreen, SkinsGainedShowTheirCountOnTheChefsButton) {
    Put(SvConfigCommon::ConfigDataTypeSkins, SkinsBalance);
    Put(SvConfigCommon::ConfigDataTypeShop, ShopBalance);
    Start(Owned("SkinIDBoyHelper", {"SkinIDBoyHelper"}));
    meta.GetNotificationBadges().LockBadges(false);  // whatever lesson the profile began
    auto* shell = ui->GetWindow<LobbyWindowV2>();
    auto* badge = shell->Object().Find("Safe/Bar/Buttons/Wardrobe")->GetComponent<NotificationBadge>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->Icon(), nullptr);
    const std::vector<std::uint32_t> skins = {std::uint32_t(pdata::PDataGameBase::kSkinsFieldNumber)};
    PushGame(Owned("SkinIDBoyHelper", {"SkinIDBoyHelper", "SkinIDGirlGinger", "SkinIDBoyHipster"}), skins);
    ASSERT_NE(badge->Icon(), nullptr);
    EXPECT_EQ(badge->Icon()->CountText().GetText(), "2");
    PushGame(Owned("SkinIDGirlGinger", {"SkinIDBoyHelper", "SkinIDGirlGinger", "SkinIDBoyHipster"}), skins);
    ASSERT_NE(badge->Icon(), nullptr);
    EXPECT_EQ(badge->Icon()->CountText().GetText(), "2") << "the helper, never looked at, now counts";
}

TEST_F(WardrobeScreen, SkinsGoByRarityThenIdAndEachPageOffersWhatItsSkinAllows) {
    Open(SkinsBalance, Owned("SkinIDGirlGinger", {"SkinIDBoyHelper", "SkinIDGirlGinger"}));
    std::vector<std::uint32_t> order;
    for (const auto& view : window->Views()) order.push_back(view->Skin().SkinId);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{9, 10, 13, 15}));
    // Each page stands its own skin's chef.
    for (const auto& view : window->Views()) {
        ASSERT_NE(view->Preview(), nullptr) << view->Skin().SkinId;
        EXPECT_EQ(view->Preview()->CharacterSkinID(), SvConfigCommon::SkinID(view->Skin().SkinId));
        // Stood upright at its anchor, at its own size.
        const Transform& figure = dynamic_cast<const Component*>(view->Preview())->GetTransform();
        EXPECT_EQ(figure.LocalScale(), Vec3(1, 1, 1)) << view->Skin().SkinId;
        EXPECT_EQ(figure.LocalPosition(), Vec3(0, 0, 0)) << view->Skin().SkinId;
    }
    std::vector<const IChefFigure*> chefs;
    for (const auto& view : window->Views()) chefs.push_back(view->Preview());
    // The chef on a page is tinted with its podium: its parts' own colours, dimmed on a dark page.
    const auto chefColor = [&](std::size_t page) {
        CharacterPreview* chef = window->Views()[page]->Object().GetComponentInChildren<CharacterPreview>(true);
        return chef ? chef->Renderers().at(0)->GetMaterial().GetColor("_Color") : Color{0, 0, 0, 0};
    };
    std::vector<Color> ownColors;
    for (std::size_t page = 0; page < 4; ++page) ownColors.push_back(chefColor(page));
    const auto podium = [&](std::size_t page) {
        return window->Views()[page]->Object().Find("Content/Podium")->GetComponent<UI::Image>()->GetColor();
    };
    const Color dark = *ParseColor("#333333"), lit = *ParseColor("#FFFFFF");
    // It opens on the worn skin, lit at once, with a page to either side.
    EXPECT_EQ(window->SkinIndex(), 1);
    EXPECT_EQ(podium(1), lit);
    EXPECT_TRUE(window->LeftArrow().ActiveSelf());
    EXPECT_TRUE(window->RightArrow().ActiveSelf());
    const CharacterWardrobeView& worn = *window->CurrentView();
    EXPECT_TRUE(worn.Checkmark().ActiveSelf());
    EXPECT_FALSE(worn.ChooseButton().Object().ActiveSelf());
    EXPECT_NE(worn.Preview(), nullptr);
    EXPECT_EQ(worn.NameText().GetText(), "Ginger");
    ExpectLabelsFit(worn.Object());
    ShootAll("wardrobe_window");

    // The helper, owned and never looked at, is seen once its page is shown.
    const SkinData& helper = window->Views()[0]->Skin();
    ASSERT_FALSE(helper.IsSkinLookedUp);
    window->Left();
    Frames(60);
    EXPECT_TRUE(helper.IsSkinLookedUp);
    EXPECT_EQ(meta.GetNotificationBadges().Get(Meta::Notification::NotificationBadgeType::Wardrobe), 0u);
    EXPECT_TRUE(window->CurrentView()->ChooseButton().Object().ActiveSelf());
    EXPECT_FALSE(window->CurrentView()->Checkmark().ActiveSelf());
    EXPECT_FALSE(window->LeftArrow().ActiveSelf());
    EXPECT_TRUE(window->RightArrow().ActiveSelf());
    window->Left();  // at the first skin: nothing more
    EXPECT_EQ(window->SkinIndex(), 0);

    // Two quick moves: the first slide snaps when the second starts, and the pages it passed stand
    // dark at once; once the last slide ends only the page shown is lit.
    // Each page between the ends offers both ways on, the next-to-last too.
    for (int page = 1; page <= 3; ++page) {
        window->Right();
        EXPECT_EQ(window->SkinIndex(), page);
        EXPECT_TRUE(window->LeftArrow().ActiveSelf()) << page;
        EXPECT_EQ(window->RightArrow().ActiveSelf(), page < 3) << page;
    }
    for (std::size_t page : {0u, 1u}) EXPECT_EQ(podium(page), dark) << page;
    Frames(60);
    for (std::size_t page = 0; page < 4; ++page) {
        EXPECT_EQ(podium(page), page == 3 ? lit : dark) << page;
        const float tint = page == 3 ? lit.r : dark.r;
        EXPECT_GT(ownColors[page].r + ownColors[page].g + ownColors[page].b, 0.1f) << page;
        EXPECT_NEAR(chefColor(page).r, ownColors[page].r * tint, 1e-3f) << page;
        EXPECT_NEAR(chefColor(page).g, ownColors[page].g * tint, 1e-3f) << page;
        EXPECT_NEAR(chefColor(page).b, ownColors[page].b * tint, 1e-3f) << page;
    }
    // The pages passed keep the chef they were made with.
    for (std::size_t page = 0; page < 4; ++page) EXPECT_EQ(window->Views()[page]->Preview(), chefs[page]) << page;
    EXPECT_EQ(window->SkinIndex(), 3);
    window->Right();  // at the last skin: nothing more
    EXPECT_EQ(window->SkinIndex(), 3);
    EXPECT_FLOAT_EQ(window->Strip().AnchoredPosition().x, -3 * window->Object().GetRectTransform()->Size().x);
    int shown = 0;
    for (const auto& view : window->Views()) shown += view->IsContentShown();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(window->RightArrow().ActiveSelf());
    EXPECT_TRUE(window->CurrentView()->OpeningConditionHeader().ActiveSelf());
    EXPECT_EQ(window->CurrentView()->OpeningConditionText().GetText(), "Comes with the season pass");
    EXPECT_EQ(window->CurrentView()->Object().Find("Content/Condition/Title")->GetComponent<Text>()->GetText(),
              "Not for sale");
    EXPECT_FALSE(window->CurrentView()->PriceContainer().ActiveSelf());
    ShootAll("wardrobe_window_not_for_sale");
    window->Left();
    Frames(60);
    EXPECT_TRUE(window->CurrentView()->PriceContainer().ActiveSelf());
    EXPECT_FALSE(window->CurrentView()->OpeningConditionHeader().ActiveSelf());
    EXPECT_FALSE(window->CurrentView()->ChooseButton().Object().ActiveSelf());
    ASSERT_EQ(window->CurrentView()->Price().Items().size(), 1u);
    EXPECT_EQ(window->CurrentView()->Price().Items()[0]->PriceText().GetText(), "400");
    // Gold has no plate of its own: its icon shows alone over a clear back.
    auto* price = window->CurrentView()->Object().GetComponentInChildren<WardrobePriceItem>();
    ASSERT_NE(price, nullptr);
    const UI::Image& plate = *price->Object().Find("Back")->GetComponent<UI::Image>();
    EXPECT_EQ(plate.GetColor(), (Color{1, 1, 1, 0}));
    // A token with a plate shows it as drawn.
    RewardSpritesConfig::TokenVisual plated;
    plated.sprite = resources.Load<Sprite>("ui/Icons/Coin");
    plated.backgroundIconSmall = resources.Load<Sprite>("ui/Art/Card");
    ASSERT_TRUE(plated.backgroundIconSmall);
    price->SetPrice(plated, 400);
    EXPECT_EQ(plate.GetSprite(), plated.backgroundIconSmall);
    EXPECT_EQ(plate.GetColor(), (Color{1, 1, 1, 1}));
    ShootAll("wardrobe_window_for_sale");

    // Told to show another skin while away, the screen stands on that page when it is back, lit without a slide.
    ASSERT_EQ(podium(0), dark);
    window->Unfocus();
    window->ShowSkin(window->Views()[0]->Skin().SkinId);
    window->Focus();
    EXPECT_EQ(window->Strip().AnchoredPosition().x, 0);
    Frames(2);
    EXPECT_EQ(podium(0), lit);
    EXPECT_TRUE(window->Views()[0]->IsContentShown());
    EXPECT_FALSE(window->Views()[2]->IsContentShown());
}

// The pages stand side by side a screen apart, also once the screen changes size, and a move
// slides the strip over to the next one rather than jumping there.
TEST_F(WardrobeScreen, ThePagesStandAScreenApartAndAMoveSlidesToTheNext) {
    Open(SkinsBalance, Owned("SkinIDGirlGinger", {"SkinIDBoyHelper", "SkinIDGirlGinger"}));
    ASSERT_EQ(window->Views().size(), 4u);
    const UI::Image& ray = *window->Object().Find("Ray")->GetComponent<UI::Image>();
    EXPECT_TRUE(ray.Object().ActiveSelf());
    for (const bool resized : {false, true}) {
        SCOPED_TRACE(resized ? "resized" : "as opened");
        if (resized) {
            graphics.SetScreenSize(768, 1024);
            Frames(5);
        }
        const float width = window->Object().GetRectTransform()->Size().x;
        ASSERT_GT(width, 0);
        for (std::size_t i = 0; i < window->Views().size(); ++i) {
            const RectTransform& page = *window->Views()[i]->Object().GetRectTransform();
            EXPECT_EQ(page.AnchoredPosition(), Vec2(width * float(i), 0)) << i;
            EXPECT_FLOAT_EQ(page.Size().x, width) << i;
        }
        const float from = -width * float(window->SkinIndex());
        EXPECT_FLOAT_EQ(window->Strip().AnchoredPosition().x, from);
        const CharacterWardrobeView& leaving = *window->CurrentView();
        window->Right();
        Frames(2);
        const float x = window->Strip().AnchoredPosition().x;
        EXPECT_LT(x, from);
        EXPECT_GT(x, from - width) << "still on its way";
        // Both pages show what they hold while the strip moves; once it stops only the new one does.
        EXPECT_TRUE(leaving.IsContentShown());
        EXPECT_TRUE(window->CurrentView()->IsContentShown());
        // The light over the podium fades out under the slide and back in once it ends, white
        // throughout.
        EXPECT_LT(ray.GetColor().a, 0.45f);
        for (int frame = 0; frame < 30; ++frame) {
            const Color shown = ray.GetColor();
            EXPECT_EQ(Vec3(shown.r, shown.g, shown.b), Vec3(1, 1, 1)) << frame;
            Frames(1);
        }
        Frames(60);
        EXPECT_FLOAT_EQ(window->Strip().AnchoredPosition().x, from - width);
        EXPECT_FLOAT_EQ(ray.GetColor().a, 0.5f);
        EXPECT_FALSE(leaving.IsContentShown());
        EXPECT_TRUE(window->CurrentView()->IsContentShown());
    }
    // A size change under a slide ends it on its page, the light back up.
    window->Left();
    Frames(2);
    ASSERT_TRUE(window->IsSliding());
    graphics.SetScreenSize(540, 960);
    Frames(3);
    EXPECT_FALSE(window->IsSliding());
    EXPECT_FLOAT_EQ(window->Strip().AnchoredPosition().x, -2 * window->Object().GetRectTransform()->Size().x);
    EXPECT_FLOAT_EQ(ray.GetColor().a, 0.5f);
}

// A screen of another shape from the start: the pages are made as wide as it.
TEST_F(WardrobeScreen, PagesMadeOnAWiderScreenAreAsWideAsIt) {
    graphics.SetScreenSize(768, 1024);
    Open(SkinsBalance, Owned("SkinIDGirlGinger", {"SkinIDBoyHelper", "SkinIDGirlGinger"}));
    const float width = window->Object().GetRectTransform()->Size().x;
    ASSERT_GT(width, 1100) << "wider than a page is drawn";
    ASSERT_EQ(window->Views().size(), 4u);
    for (std::size_t i = 0; i < window->Views().size(); ++i) {
        const RectTransform& page = *window->Views()[i]->Object().GetRectTransform();
        EXPECT_EQ(page.AnchoredPosition(), Vec2(width * float(i), 0)) << i;
        EXPECT_FLOAT_EQ(page.Size().x, width) << i;
    }
    EXPECT_FLOAT_EQ(window->Strip().AnchoredPosition().x, -width * float(window->SkinIndex()));
}

TEST_F(WardrobeScreen, WearingAnOwnedSkinWaitsForTheServerAndClosesTheScreen) {
    Open(SkinsBalance, Owned("SkinIDGirlGinger", {"SkinIDBoyHelper", "SkinIDGirlGinger"}));
    window->Left();
    Frames(60);
    const CharacterWardrobeView& chosen = *window->CurrentView();
    Press("Content/Choose");
    ASSERT_EQ(tavo.selectSkin.size(), 1u);
    EXPECT_EQ(tavo.selectSkin[0].skinId, chosen.Skin().SkinId);
    EXPECT_FALSE(chosen.ChooseButton().Interactable());
    EXPECT_FALSE(chosen.BuyButton().Interactable());
    Frames(60);
    EXPECT_TRUE(window->IsFocused()) << "stays until the answer";
    tavo.selectSkin[0].callback(200, nullptr);
    Frames(60);
    EXPECT_FALSE(window->IsFocused());  // back on the play screen
    EXPECT_TRUE(chosen.ChooseButton().Interactable());
    EXPECT_TRUE(chosen.BuyButton().Interactable());
}

// Set up again with a list, the window starts over at its first skin.
TEST_F(WardrobeScreen, SetUpAgainTheWindowStartsAtItsFirstSkin) {
    Open(SkinsBalance, Owned("SkinIDGirlGinger", {"SkinIDBoyHelper", "SkinIDGirlGinger"}));
    window->Right();
    Frames(60);
    ASSERT_EQ(window->SkinIndex(), 2);
    window->Init(meta.GetWardrobeController().Skins(), meta.GetWardrobeController());
    EXPECT_EQ(window->SkinIndex(), 0);
    EXPECT_FALSE(window->LeftArrow().ActiveSelf());
    EXPECT_TRUE(window->RightArrow().ActiveSelf());
    ASSERT_EQ(window->Views().size(), 4u);
}

// The chefs' page shows the chef the player wears from the start: passed on the slide from the play
// page to the shop before it was ever opened, as when opened by its tab.
TEST_F(WardrobeScreen, ThePageShowsTheWornChefFromTheStart) {
    Put(SvConfigCommon::ConfigDataTypeSkins, SkinsBalance);
    Put(SvConfigCommon::ConfigDataTypeShop, ShopBalance);
    Start(Owned("SkinIDGirlGinger", {"SkinIDBoyHelper", "SkinIDGirlGinger"}));
    window = ui->GetWindow<WardrobeWindow>();
    auto* shell = ui->GetWindow<LobbyWindowV2>();
    ASSERT_EQ(shell->SelectedIndex(), LobbyWindowV2::LobbyWindowIndex);
    shell->ShowBankWindow();
    Frames(5);
    ASSERT_TRUE(window->Object().ActiveInHierarchy()) << "on the way";
    ASSERT_NE(window->CurrentView(), nullptr);
    EXPECT_EQ(window->CurrentView()->Skin().SkinId, std::uint32_t(SvConfigCommon::SkinIDGirlGinger));
}

TEST_F(WardrobeScreen, TappingTheWornMarkClosesTheScreen) {
    Open(SkinsBalance, Owned("SkinIDGirlGinger", {"SkinIDBoyHelper", "SkinIDGirlGinger"}));
    Press("Content/Worn");
    EXPECT_FALSE(window->IsFocused());
    EXPECT_TRUE(tavo.selectSkin.empty());
}

TEST_F(WardrobeScreen, AFlungChefSpinsOnSlowingDownAndAFingerThatRestsOrTouchesStopsIt) {
    Open(SkinsBalance, Owned("SkinIDGirlGinger", {"SkinIDBoyHelper", "SkinIDGirlGinger"}));
    const SceneObject& spin = *window->CurrentView()->Object().Find("Content/Spin");
    const CharacterRotator& rotator = *spin.GetComponent<CharacterRotator>();
    const auto corners = spin.GetRectTransform()->WorldCorners();
    const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    input.PointerDown(0, {centre.x, centre.y});
    Frames(1);
    for (int i = 1; i <= 4; ++i) {
        input.PointerMove(0, {centre.x + 30.0f * float(i), centre.y});
        Frames(1);
    }
    // A finger that stops on the chef holds it where it is.
    const float stopped = rotator.RotationY();
    Frames(3);
    EXPECT_FLOAT_EQ(rotator.RotationY(), stopped);
    input.PointerMove(0, {centre.x + 150, centre.y});
    Frames(1);
    input.PointerUp(0, {centre.x + 150, centre.y});
    Frames(1);
    // Each frame turns less far than the one before: 0.9 as far for each 60th of a second.
    std::vector<float> steps;
    for (int i = 0; i < 4; ++i) {
        const float before = rotator.RotationY();
        Frames(1);
        steps.push_back(rotator.RotationY() - before);
    }
    ASSERT_NE(steps[0], 0);
    const float perFrame = std::pow(0.9f, 0.016f * 60);
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i] / steps[i - 1], perFrame, 1e-3f) << i;
    input.PointerDown(0, {centre.x, centre.y});
    Frames(1);
    const float held = rotator.RotationY();
    Frames(5);
    EXPECT_FLOAT_EQ(rotator.RotationY(), held);
    input.PointerUp(0, {centre.x, centre.y});
    Frames(1);
    // The wardrobe shown again faces every chef forwards, still.
    ASSERT_NE(rotator.RotationY(), 0);
    window->OnLobbyScreenWindowOpen();
    Frames(2);
    EXPECT_EQ(rotator.RotationY(), 0);
    EXPECT_EQ(rotator.SpinSpeed(), 0);
}

// On a slow frame a drag brings several moves, and a quick one starts within its touch's own
// frame: the chef turns by the distance moved after the touch, however many events bring it.
TEST_F(WardrobeScreen, ADragTurnsTheChefByTheDistanceMovedHoweverTheFramesCutIt) {
    Open(SkinsBalance, Owned("SkinIDGirlGinger", {"SkinIDBoyHelper", "SkinIDGirlGinger"}));
    const SceneObject& spin = *window->CurrentView()->Object().Find("Content/Spin");
    const CharacterRotator& rotator = *spin.GetComponent<CharacterRotator>();
    const auto corners = spin.GetRectTransform()->WorldCorners();
    const Vec2 centre = Vec2((corners[0] + corners[2]) * 0.5f);
    const auto turnedBy = [&](const std::function<void()>& drag) {
        const float start = rotator.RotationY();
        drag();
        const float turned = rotator.RotationY() - start;
        input.PointerUp(0, centre);
        Frames(1);
        input.PointerDown(0, centre);  // stops what is left of a spin
        Frames(1);
        input.PointerUp(0, centre);
        Frames(1);
        return turned;
    };
    // Two moves of 30 pixels in one frame.
    EXPECT_NEAR(turnedBy([&] {
                    input.PointerDown(0, centre);
                    Frames(1);
                    input.PointerMove(0, centre + Vec2(30, 0));
                    input.PointerMove(0, centre + Vec2(60, 0));
                    Frames(1);
                }),
                -10, 1e-3f)
        << "a sixth of a degree a pixel";
    // The touch lands away from where the last one lifted, and moves in the same frame.
    EXPECT_NEAR(turnedBy([&] {
                    input.PointerMove(0, centre + Vec2(-100, 0));
                    Frames(1);
                    input.PointerDown(0, centre);
                    input.PointerMove(0, centre + Vec2(60, 0));
                    Frames(1);
                }),
                -10, 1e-3f);
}

// The same drag of 120 pixels in a fifth of a second, then a fling, at 50 and at 20 frames a
// second: the chef turns as far with the finger, and spins on as far over the same time.
TEST_F(WardrobeScreen, AFlingTurnsTheChefAsFarAtAnyFrameRate) {
    Open(SkinsBalance, Owned("SkinIDGirlGinger", {"SkinIDBoyHelper", "SkinIDGirlGinger"}));
    const SceneObject& spin = *window->CurrentView()->Object().Find("Content/Spin");
    const CharacterRotator& rotator = *spin.GetComponent<CharacterRotator>();
    const auto corners = spin.GetRectTransform()->WorldCorners();
    const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    struct Turned {
        float dragged, afterHalfASecond, afterTwoSeconds;
    };
    const auto fling = [&](int frameRate) {
        const Millis step(1000 / frameRate);
        const int dragFrames = frameRate / 5;
        const float start = rotator.RotationY();
        input.PointerDown(0, {centre.x, centre.y});
        Frames(1, step);
        for (int i = 1; i <= dragFrames; ++i) {
            input.PointerMove(0, {centre.x + 120.0f * float(i) / float(dragFrames), centre.y});
            Frames(1, step);
        }
        Turned turned{};
        turned.dragged = rotator.RotationY() - start;
        input.PointerUp(0, {centre.x + 120, centre.y});
        Frames(frameRate / 2, step);
        turned.afterHalfASecond = rotator.RotationY() - start;
        Frames(frameRate * 3 / 2, step);
        turned.afterTwoSeconds = rotator.RotationY() - start;
        // A touch stops what is left of the spin before the next run.
        input.PointerDown(0, {centre.x, centre.y});
        Frames(1, step);
        input.PointerUp(0, {centre.x, centre.y});
        Frames(1, step);
        return turned;
    };
    const Turned fast = fling(50), slow = fling(20);
    EXPECT_NEAR(fast.dragged, -20, 0.01f) << "a sixth of a degree a pixel, as dragged";
    EXPECT_NEAR(slow.dragged, fast.dragged, 0.01f);
    EXPECT_LT(fast.afterHalfASecond, fast.dragged - 10) << "the fling spins on";
    EXPECT_NEAR(slow.afterHalfASecond, fast.afterHalfASecond, 0.02f * std::abs(fast.afterHalfASecond));
    EXPECT_NEAR(slow.afterTwoSeconds, fast.afterTwoSeconds, 0.02f * std::abs(fast.afterTwoSeconds));
}

// Told to turn, the chef turns over its lerp time to face the wardrobe or the lobby and stays
// so, a drag meanwhile adding nothing.
TEST_F(WardrobeScreen, ATurnTakesTheChefToItsFacingOverItsTimeAndADragMeanwhileAddsNothing) {
    Open(SkinsBalance, Owned("SkinIDGirlGinger", {"SkinIDBoyHelper", "SkinIDGirlGinger"}));
    SceneObject& spin = *window->CurrentView()->Object().Find("Content/Spin");
    CharacterRotator& rotator = *spin.GetComponent<CharacterRotator>();
    const Transform& turntable = window->CurrentView()->Object().Find("Content/Turntable")->GetTransform();
    const auto yaw = [&] {
        const float y = EulerAngles(turntable.LocalRotation()).y;
        return y > 180 ? y - 360 : y;
    };
    const auto corners = spin.GetRectTransform()->WorldCorners();
    const Vec2 centre = Vec2((corners[0] + corners[2]) * 0.5f);
    rotator.TurnRight();
    Frames(6);
    EXPECT_GT(yaw(), 5);
    EXPECT_LT(yaw(), 85) << "still turning";
    input.PointerDown(0, centre);
    Frames(1);
    input.PointerMove(0, centre + Vec2(90, 0));
    Frames(1);
    input.PointerUp(0, centre + Vec2(90, 0));
    Frames(40);
    EXPECT_NEAR(yaw(), 90, 1e-3f);
    EXPECT_EQ(rotator.RotationY(), 0);
    rotator.TurnLeft();
    Frames(40);
    EXPECT_NEAR(yaw(), 0, 1e-3f);
}

void ExpectNoArrowsAndNoMove(WardrobeWindow& window) {
    EXPECT_FALSE(window.LeftArrow().ActiveSelf());
    EXPECT_FALSE(window.RightArrow().ActiveSelf());
    window.Right();
    EXPECT_EQ(window.SkinIndex(), 0);
    window.Left();
    EXPECT_EQ(window.SkinIndex(), 0);
}

TEST_F(WardrobeScreen, WithNoSkinThereIsNoPageAndNoArrow) {
    Open("", Owned("SkinIDBoyHelper", {"SkinIDBoyHelper"}));
    EXPECT_TRUE(window->Views().empty());
    EXPECT_EQ(window->CurrentView(), nullptr);
    EXPECT_TRUE(window->EmptyText().ActiveSelf());
    EXPECT_FALSE(window->Object().Find("Ray")->ActiveSelf());
    ExpectNoArrowsAndNoMove(*window);
    ShootAll("wardrobe_window_empty");
}

TEST_F(WardrobeScreen, WithOneSkinBothArrowsAreHidden) {
    Open("Tiers { ID: 1 Skins { SkinID: SkinIDBoyHelper LocKey: 'skin_boy_helper' } }",
         Owned("SkinIDBoyHelper", {"SkinIDBoyHelper"}));
    ASSERT_EQ(window->Views().size(), 1u);
    EXPECT_FALSE(window->EmptyText().ActiveSelf());
    ExpectNoArrowsAndNoMove(*window);
}

// A skin that comes by another way while the screen is open (a gift, another device) turns its
// page from the price to the choice at once.
TEST_F(WardrobeScreen, ASkinGainedWhileTheScreenIsOpenRedrawsItsPage) {
    Open(SkinsBalance, Owned("SkinIDGirlGinger", {"SkinIDBoyHelper", "SkinIDGirlGinger"}));
    window->Right();
    Frames(60);
    ASSERT_EQ(window->CurrentView()->Skin().SkinId, std::uint32_t(SvConfigCommon::SkinIDBoyHipster));
    ASSERT_TRUE(window->CurrentView()->PriceContainer().ActiveSelf());
    PushGame(Owned("SkinIDGirlGinger", {"SkinIDBoyHelper", "SkinIDGirlGinger", "SkinIDBoyHipster"}),
             {std::uint32_t(pdata::PDataGameBase::kSkinsFieldNumber)});
    Frames(10);
    EXPECT_FALSE(window->CurrentView()->PriceContainer().ActiveSelf());
    EXPECT_TRUE(window->CurrentView()->ChooseButton().Object().ActiveSelf());
}

// The page bought from stays as it was while the purchase is on its way, however the profile
// changes meanwhile.
TEST_F(WardrobeScreen, ThePageBoughtFromStaysStillWhileThePurchaseIsOnItsWay) {
    Open(SkinsBalance, Owned("SkinIDGirlGinger", {"SkinIDBoyHelper", "SkinIDGirlGinger"}));
    window->Right();
    Frames(60);
    ASSERT_EQ(window->CurrentView()->Skin().SkinId, std::uint32_t(SvConfigCommon::SkinIDBoyHipster));
    Press("Content/Price/Buy");
    ASSERT_EQ(tavo.purchases.size(), 1u);
    PushGame(Owned("SkinIDGirlGinger", {"SkinIDBoyHelper", "SkinIDGirlGinger", "SkinIDBoyHipster"}, 600),
             {std::uint32_t(pdata::PDataGameBase::kTokensFieldNumber),
              std::uint32_t(pdata::PDataGameBase::kSkinsFieldNumber)});
    Frames(10);
    EXPECT_TRUE(meta.GetWardrobeController().GetSkinData(SvConfigCommon::SkinIDBoyHipster)->IsAvailable);
    EXPECT_TRUE(window->CurrentView()->PriceContainer().ActiveSelf());
    EXPECT_FALSE(window->CurrentView()->ChooseButton().Object().ActiveSelf());
}

}  // namespace
}  // namespace Zestory
