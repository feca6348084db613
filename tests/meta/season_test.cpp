#include <gtest/gtest.h>

#include <algorithm>

#include "base/time_data.h"
#include "configs/booster_configs.h"
#include "core/avatars_controller.h"
#include "meta/meta_services.h"
#include "meta/season/season_controller.h"
#include "meta_screens.h"
#include "profile/profile_facade.h"
#include "support/log_guard.h"
#include "telemetry/reported_events.h"
#include "ui/core/tooltip_manager.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/rewards/rewards_window.h"
#include "ui/screens/season/season_rewards_widget.h"
#include "ui/screens/season/season_rewards_window.h"
#include "ui/widgets/counter_animator.h"
#include "ui/widgets/flying_text.h"
#include "ui/widgets/message_manager.h"
#include "ui/widgets/progress_bars.h"
#include "ui/widgets/tooltips.h"
#include "view/catalogues/reward_visuals.h"
#include "view/catalogues/visual_catalogues.h"

namespace Zestory {
namespace {

using Meta::Season::SeasonController;
using Meta::Season::SeasonModel;

// A tier of the record: its id, whether it is completed, and its two rewards' flags.
struct Tier {
    int id;
    bool completed = false;
    bool freeAvailable = false, freeCollected = false;
    bool extraUnlocked = false, extraAvailable = false, extraCollected = false;
    std::string freeReward = "Tokens { TokenTypeID: 'gold' Count: 50 }";
};

std::string Reward(int id, int tier, const char* type, bool unlocked, bool available, bool collected,
                   const std::string& what) {
    return "Rewards { Type: " + std::string(type) + " ID: " + std::to_string(id) + " TierID: " + std::to_string(tier) +
           " Reward { " + what + " } IsUnlocked: " + (unlocked ? "true" : "false") +
           " IsAvailable: " + (available ? "true" : "false") + " IsCollected: " + (collected ? "true" : "false") +
           " } ";
}

std::string Record(int progress, const std::vector<Tier>& tiers, bool active = true,
                   std::int64_t finish = 1900000000000, bool pass = false) {
    std::string text = "ID: 7 Progress: " + std::to_string(progress) + " FinishMs: " + std::to_string(finish) +
                       " Active: " + (active ? "true" : "false") + " IsPassUnlocked: " + (pass ? "true" : "false") +
                       " ";
    for (const Tier& tier : tiers)
        text +=
            "Tiers { ID: " + std::to_string(tier.id) + " IsCompleted: " + (tier.completed ? "true" : "false") + " } ";
    for (const Tier& tier : tiers) {
        text += Reward(tier.id * 10, tier.id, "SeasonTierRewardTypeDefault", true, tier.freeAvailable,
                       tier.freeCollected, tier.freeReward);
        text += Reward(tier.id * 10 + 1, tier.id, "SeasonTierRewardTypeExtra", tier.extraUnlocked, tier.extraAvailable,
                       tier.extraCollected, "Chests { ChestType: 2 Count: 2 }");
    }
    return text;
}

// Thresholds 100, 200, ... by tier id; listed out of order, as a server may.
std::string Seasons(int tierCount) {
    std::string text = "Seasons { SeasonID: 7 LocKey: 'season_spring' LocKeyShort: 'season_spring_short' ";
    for (int id = tierCount; id >= 1; --id)
        text += "Tiers { ID: " + std::to_string(id) + " Threshold: " + std::to_string(id * 100) + " } ";
    return text + "}";
}

struct Season : Testing::MetaScreens {
    void StartSeason(int tierCount, const std::string& record) {
        Put(SvConfigCommon::ConfigDataTypeSeasons, Seasons(tierCount));
        Start("Events { " + Testing::MetaWorld::Run(1, 11, 0, 0) + " }");
        Set(record);
    }
    void Set(const std::string& record) {
        MetaServices::Profile().Season().SetValue(
            std::make_shared<const pdatalegacy::Season>(Testing::Parse<pdatalegacy::Season>(record)));
    }
    SeasonController& Controller() { return meta.GetSeasonController(); }
    const SeasonModel& Model() { return meta.SeasonModel(); }
    const pdatalegacy::SeasonTierReward& RewardOf(std::size_t tier, bool extra) {
        const auto& model = Model().Tiers()[tier];
        return extra ? *model.ExtraReward : *model.DefaultReward;
    }
    // The flying message on screen, or "".
    static std::string Message() {
        MessageManager* messages = MessageManager::Instance();
        auto* shown = messages ? dynamic_cast<Component*>(messages->Current()) : nullptr;
        if (!shown) return "";
        for (Text* text : shown->Object().GetComponentsInChildren<Text>())
            if (!text->GetText().empty()) return text->GetText();
        return "";
    }
    SeasonRewardsWindow& OpenWindow(std::uint32_t scrollTo = 0) {
        auto* window = ui->GetWindow<SeasonRewardsWindow>();
        window->Init(Model(), Controller(), scrollTo);
        Controller().RegisterWindow(window);
        ui->ShowWindow<SeasonRewardsWindow>();
        window->UpdateWindow();
        for (int i = 0; i < 150; ++i) {
            meta.Update();
            Frames(1);
        }
        return *window;
    }
};

TEST_F(Season, TheModelOrdersTiersByThresholdAndFindsThePreviousAndCurrentTier) {
    StartSeason(3, Record(250, {{1, true}, {3}, {2, true}}));
    const SeasonModel& model = Model();
    ASSERT_EQ(model.Tiers().size(), 3u);
    EXPECT_EQ(model.Tiers()[0].ThresholdProgress(), 100u);
    EXPECT_EQ(model.Tiers()[2].ThresholdProgress(), 300u);
    EXPECT_EQ(model.PreviousTier()->ThresholdProgress(), 200u);
    EXPECT_EQ(model.CurrentTier()->ThresholdProgress(), 300u);
    EXPECT_EQ(model.CurrentTierIndex(), 2);
    EXPECT_EQ(model.MaxProgress(), 300u);
    EXPECT_EQ(model.ShortNameKey(), "season_spring_short");
    EXPECT_TRUE(Controller().Timer().IsActive);
    EXPECT_EQ(Controller().Timer().EndTime(), 1900000000000);

    Set(Record(300, {{1, true}, {2, true}, {3, true}}));
    EXPECT_EQ(Model().CurrentTier()->ThresholdProgress(), 300u);
    EXPECT_EQ(Model().CurrentTierIndex(), 2);

    // Before the first tier is reached there is neither a previous nor a current tier.
    Set(Record(50, {{1}, {2}, {3}}));
    EXPECT_EQ(Model().PreviousTier(), nullptr);
    EXPECT_EQ(Model().CurrentTier(), nullptr);
    EXPECT_EQ(Model().CurrentTierIndex(), -1);
}

// A record that comes while the seasons' balance holds nothing readable waits for it: no tiers, no
// timer.
TEST_F(Season, ARecordWithoutTheSeasonsBalanceLeavesTheModelEmpty) {
    {
        Testing::ExpectLogError wrong("config message has wrong type");
        configs.Container().UpdateConfig(SvConfigCommon::ConfigDataTypeSeasons,
                                         std::make_shared<pdatalegacy::Season>());
    }
    Start("Events { " + Testing::MetaWorld::Run(1, 11, 0, 0) + " }");
    Set(Record(150, {{1, true}, {2}}));
    EXPECT_TRUE(Model().Tiers().empty());
    EXPECT_FALSE(Controller().Timer().IsActive);
}

// A season without tiers has no length to fill: its bar stands empty, not at a number divided by
// nothing.
TEST_F(Season, ASeasonWithoutTiersShowsAnEmptyBar) {
    StartSeason(0, Record(0, {}));
    SeasonRewardsWindow& window = OpenWindow();
    const auto* bar = window.Object().Find("List/Viewport/Content/Bar")->GetComponent<ScaleProgress>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Value(), 0.0f);
}

TEST_F(Season, TheEndOfTheSeasonReloadsTheProfileOnce) {
    const std::int64_t soon = TimeData::ServerUnixTimeNowMs() + 2000;
    StartSeason(3, Record(150, {{1, true}, {2}, {3}}, true, soon));
    for (int i = 0; i < 4; ++i) {
        clock.Advance(Millis(1000));
        meta.Update();
    }
    EXPECT_FALSE(Controller().Timer().IsActive);
    EXPECT_EQ(tavo.reloadProfile, 1);
}

TEST_F(Season, ANewlyCompletedTierIsReportedOnceAndAnUnknownSeasonIsAnError) {
    Testing::ReportedEventsRecorder recorder;
    StartSeason(3, Record(150, {{1, true}, {2}, {3}}));
    // The meta game's own record reports the tier it completes once, with the season.
    Set(Record(250, {{1, true}, {2, true}, {3}}));
    Set(Record(260, {{1, true}, {2, true}, {3}}));
    EXPECT_EQ(recorder.reported.Lines("season_threshold_passed"),
              std::vector<std::string>{"threshold_id=2 season_id=7"});
    config_game::ConfigSeasons config = Testing::Parse<config_game::ConfigSeasons>(Seasons(3));
    SeasonModel model;
    auto record = [](const std::string& text) {
        return std::make_shared<const pdatalegacy::Season>(Testing::Parse<pdatalegacy::Season>(text));
    };
    EXPECT_EQ(model.Update(record(Record(150, {{1, true}, {2}, {3}})), config), nullptr);  // nothing before
    const auto* passed = model.Update(record(Record(250, {{1, true}, {2, true}, {3}})), config);
    ASSERT_NE(passed, nullptr);
    EXPECT_EQ(passed->Id(), 2u);
    EXPECT_EQ(model.Update(record(Record(260, {{1, true}, {2, true}, {3}})), config), nullptr);
    // A first tier that asks for no tokens is a tier reached like any other: the next one is reported.
    const auto fromNothing = Testing::Parse<config_game::ConfigSeasons>(
        "Seasons { SeasonID: 7 Tiers { ID: 1 Threshold: 0 } Tiers { ID: 2 Threshold: 100 } }");
    SeasonModel free;
    EXPECT_EQ(free.Update(record(Record(0, {{1, true}, {2}})), fromNothing), nullptr);
    const auto* next = free.Update(record(Record(100, {{1, true}, {2, true}})), fromNothing);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Id(), 2u);

    Testing::ExpectLogError error{"season config not found"};
    auto other = Testing::Parse<pdatalegacy::Season>(Record(260, {{1, true}}));
    other.set_id(9);
    EXPECT_EQ(model.Update(std::make_shared<const pdatalegacy::Season>(other), config), nullptr);
    // The tiers go, but the tiers reached keep what they were.
    EXPECT_TRUE(model.Tiers().empty());
    EXPECT_EQ(model.PreviousTier()->Id(), 2u);
}

TEST_F(Season, RewardsAreTakenLowestFirstAndTheStarPassRewardOfATierBeforeItsFreeOne) {
    // Tier 1: both rewards waiting. Tier 3: its free reward reached too.
    StartSeason(3, Record(300, {{1, true, true, false, true, true}, {2, true}, {3, true, true}}));
    // The free reward of a tier whose star-pass reward waits.
    Controller().CollectReward(RewardOf(0, false), nullptr);
    EXPECT_EQ(Message(), "Take the earlier rewards first");
    // A reward of the third tier while the first still has one.
    MessageManager::Instance()->HideMessage();
    Controller().CollectReward(RewardOf(2, false), nullptr);
    EXPECT_EQ(Message(), "Take the earlier rewards first");
    EXPECT_TRUE(tavo.seasonTierReward.empty());

    Controller().CollectReward(RewardOf(0, true), nullptr);
    EXPECT_EQ(tavo.seasonTierReward.size(), 1u);
}

// A reward that the back end grants shows what it brought and is reported once with its tier and
// kind; one that it refuses shows nothing and is not reported.
TEST_F(Season, AGrantedTierRewardShowsWhatItBroughtAndIsReportedOnce) {
    Testing::ReportedEventsRecorder recorder;
    StartSeason(3, Record(250, {{1, true, true, false, true, true}, {2, true}, {3}}, true, 1900000000000, true));
    const auto grant = [&](std::size_t call, int gold) {
        ::tavo::GetSeasonTierRewardResponse response;
        response.set_rewards(Testing::Parse<config_game::RewardList>(
                                 "Rewards { Tokens { TokenTypeID: 'gold' Count: " + std::to_string(gold) + " } }")
                                 .SerializeAsString());
        tavo.seasonTierReward.at(call)(200, &response);
    };
    Controller().CollectReward(RewardOf(0, true), nullptr);
    {
        Testing::ExpectLogError refused("get season response problem");
        tavo.seasonTierReward.at(0)(500, nullptr);
        EXPECT_EQ(refused.Count(), 1);
    }
    EXPECT_EQ(recorder.reported.Count("season_reward_got"), 0);

    Controller().CollectReward(RewardOf(0, true), nullptr);
    grant(1, 70);
    auto* window = ui->GetWindow<RewardsWindow>();
    ASSERT_TRUE(window && window->IsActive());
    ASSERT_NE(window->View(), nullptr);
    ASSERT_EQ(window->View()->Rewards().size(), 1u);
    ASSERT_TRUE(window->View()->Rewards()[0].TokenReward);
    EXPECT_EQ(window->View()->Rewards()[0].TokenReward->count(), 70u);

    Set(Record(250, {{1, true, true, false, true, false, true}, {2, true}, {3}}, true, 1900000000000, true));
    Controller().CollectReward(RewardOf(0, false), nullptr);
    grant(2, 50);
    EXPECT_EQ(recorder.reported.Lines("season_reward_got"),
              (std::vector<std::string>{"threshold_id=1 season_id=7 reward_type=paid season_end_time=1900000000000",
                                        "threshold_id=1 season_id=7 reward_type=free season_end_time=1900000000000"}));
}

// A reward whose tier the record does not list is still taken once nothing before it waits.
TEST_F(Season, ARewardOfAnUnlistedTierIsTakenOnceNothingEarlierWaits) {
    StartSeason(3, Record(300, {{1, true, true, true}, {2, true, true, true}}) +
                       Reward(30, 3, "SeasonTierRewardTypeDefault", true, true, false,
                              "Tokens { TokenTypeID: 'gold' Count: 50 }"));
    ASSERT_EQ(Model().Tiers().size(), 2u);
    const auto& record = *MetaServices::Profile().Season().GetValue();
    const auto unlisted = std::find_if(record.rewards().begin(), record.rewards().end(),
                                       [](const auto& reward) { return reward.tierid() == 3; });
    ASSERT_NE(unlisted, record.rewards().end());
    Controller().CollectReward(*unlisted, nullptr);
    EXPECT_EQ(tavo.seasonTierReward.size(), 1u);
    EXPECT_EQ(Message(), "");
}

TEST_F(Season, ALockedUnreachedOrTakenRewardIsNotCollected) {
    StartSeason(3, Record(150, {{1, true, true, false, false, false}, {2}, {3}}));
    Controller().CollectReward(RewardOf(0, true), nullptr);   // the star pass is not held
    Controller().CollectReward(RewardOf(1, false), nullptr);  // not reached
    EXPECT_EQ(Message(), "Reach this tier to take it");
    Set(Record(150, {{1, true, false, true}, {2}, {3}}));
    Controller().CollectReward(RewardOf(0, false), nullptr);  // taken already
    EXPECT_TRUE(tavo.seasonTierReward.empty());
}

TEST_F(Season, ALockedChestRewardShowsWhatTheChestHoldsAtLeast) {
    Put(SvConfigCommon::ConfigDataTypeChestTypes,
        "ChestTypes { ChestType: ChestTypeTutorial EntityInfo { ChestInfo { TotalCards: 6 SeasonProgressValue: 30 "
        "  Cards { RarityType: Common Count: 6 } } } }");
    StartSeason(3, Record(150, {{1, true, true}, {2}, {3}}));
    EXPECT_EQ(Controller().BadgesCount(), 1);  // the free reward of tier 1 waits
    RectTransform& anchor = *ui->GetWindow<LobbyWindow>()->Object().GetRectTransform();
    Controller().CollectReward(RewardOf(0, true), &anchor);  // the star pass is not held
    auto* tooltip = dynamic_cast<LootboxTooltip*>(TooltipManager::Instance()->Current());
    ASSERT_NE(tooltip, nullptr);
    // The running season's points, the cards in all, then the cards by rarity.
    EXPECT_EQ(tooltip->Cards().size(), 3u);
    EXPECT_TRUE(tavo.seasonTierReward.empty());
}

// The season's badge counts every reward waiting, free and star-pass, and is counted afresh with
// each record: taken rewards leave it.
TEST_F(Season, TheBadgeCountsEachRewardWaitingAndFollowsTheRecord) {
    StartSeason(3, Record(300, {{1, true, true, false, true, true}, {2, true, true}, {3}}));
    EXPECT_EQ(Controller().BadgesCount(), 3);
    Set(Record(300, {{1, true, false, true, true, false, true}, {2, true, true}, {3}}));
    EXPECT_EQ(Controller().BadgesCount(), 1);
    Set(Record(300, {{1, true, false, true}, {2, true, false, true}, {3}}));
    EXPECT_EQ(Controller().BadgesCount(), 0);
}

// The season window flies in the tokens gained since it last asked: each gain is handed over once.
TEST_F(Season, TheTokensGainedSinceTheLastLookAreHandedOverOnce) {
    StartSeason(3, Record(150, {{1}, {2}, {3}}));
    EXPECT_EQ(Controller().GetNewSeasonTokens(), 150u);
    EXPECT_EQ(Controller().GetNewSeasonTokens(), 0u) << "asked again";
    Set(Record(250, {{1}, {2}, {3}}));
    Set(Record(270, {{1}, {2}, {3}}));
    EXPECT_EQ(Controller().GetNewSeasonTokens(), 120u);
}

// The tokens gained fly in, and the count runs up once, from the first to land, never back.
TEST_F(Season, TheTokensCountRunsUpOnceAsTheGainedTokensLand) {
    StartSeason(3, Record(250, {{1, true}, {2, true}, {3}}));
    auto* window = ui->GetWindow<SeasonRewardsWindow>();
    auto& count = *window->Object().Find("Info/Tokens/Value")->GetComponent<CounterAnimator>();
    std::vector<std::int32_t> shown;
    count.ValueChangedEvent.Add(*root, [&](std::int32_t v) { shown.push_back(v); });
    OpenWindow();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 250);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the count never goes back";
    EXPECT_GT(shown.size(), 3u) << "it counts rather than jumps";
}

TEST_F(Season, TheWindowRedrawsForTheSameSeasonAndClosesWithAMessageForAnother) {
    StartSeason(3, Record(150, {{1, true, true}, {2}, {3}}));
    SeasonRewardsWindow& window = OpenWindow();
    EXPECT_EQ(window.RewardItems().size(), 3u);
    Set(Record(250, {{1, true, true}, {2, true, true}, {3}}));
    EXPECT_FALSE(window.ForcedClosing);
    // Closed by the player, it says nothing.
    window.Close(false);
    Frames(2);
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(Controller().Window(), nullptr);
    OpenWindow();
    Set(Record(0, {{1}, {2}, {3}}, true, 1900000900000));  // another season
    EXPECT_TRUE(window.ForcedClosing);
    window.Close(false);
    Frames(2);
    EXPECT_EQ(Message(), "The season is over: its rewards are yours!");
    EXPECT_EQ(Controller().Window(), nullptr);
    // Under a reveal as the season changes, it closes as it comes back, with the message.
    MessageManager::Instance()->HideMessage();
    OpenWindow();
    ui->ShowWindow<RewardsWindow>();
    Frames(5);
    Set(Record(0, {{1}, {2}, {3}}, true, 1900001800000));
    ASSERT_EQ(Message(), "");
    ui->CloseTopWindow();
    Frames(30);
    EXPECT_FALSE(ui->IsOpenedWindow<SeasonRewardsWindow>());
    EXPECT_EQ(Message(), "The season is over: its rewards are yours!");
}

TEST_F(Season, TheWindowScrollsToTheFirstRewardWaitingAndFillsTheBarToTheTierReached) {
    EXPECT_FLOAT_EQ(SeasonRewardsWindow::ScrollPosition(5, 1), 0.365f);
    EXPECT_FLOAT_EQ(SeasonRewardsWindow::ScrollPosition(4, 4), 0.7f);
    EXPECT_FLOAT_EQ(SeasonRewardsWindow::ScrollPosition(4, 30), 1.0f);

    StartSeason(5, Record(250, {{1, true, true, true}, {2, true, true}, {3}, {4}, {5}}));
    SeasonRewardsWindow& window = OpenWindow();
    ASSERT_TRUE(window.Highlighted());
    EXPECT_EQ(window.Highlighted()->TierNumber, 2u);
    EXPECT_EQ(window.ScrollToTierNumber(), 2u);
    // Two tiers reached and half of the third: 2.5 of 5 rows, less the offset.
    EXPECT_NEAR(window.TokenBarValue(), (220 * 2.5f - 20) / (220 * 5), 1e-4);
    // The top row is the highest tier.
    EXPECT_EQ(window.RewardItems().front()->DefaultRewardRecord->tierid(), 5u);
    Shoot("season_rewards_window");
    ExpectLabelsFit(window.Object());
}

// A tier's highlight leans towards the reward it points at, the star pass's to the left and the
// free one to the right, its bar growing from that side, and keeps its height.
// Redrawn with another tier to take, the bar first runs to the new progress and only then lights
// that tier; the same tier again lights at once.
TEST_F(Season, ANewTierToTakeLightsUpOnceTheBarHasRunToIt) {
    StartSeason(5, Record(250, {{1, true, true, true}, {2, true, true}, {3}, {4}, {5}}));
    SeasonRewardsWindow& window = OpenWindow();
    ASSERT_TRUE(window.Highlighted());
    ASSERT_EQ(window.Highlighted()->TierNumber, 2u);
    Set(Record(350, {{1, true, true, true}, {2, true, true, true}, {3, true, true}, {4}, {5}}));
    ASSERT_TRUE(window.Highlighted());
    ASSERT_EQ(window.Highlighted()->TierNumber, 3u);
    SeasonTierRewardsItem& row = *window.Highlighted()->TierItem;
    EXPECT_FALSE(row.IsHighlighted()) << "lit before the bar reached it";
    Frames(60);
    EXPECT_TRUE(row.IsHighlighted());
    Set(Record(360, {{1, true, true, true}, {2, true, true, true}, {3, true, true}, {4}, {5}}));
    ASSERT_EQ(window.Highlighted()->TierNumber, 3u);
    EXPECT_TRUE(window.Highlighted()->TierItem->IsHighlighted());
}

TEST_F(Season, ATiersHighlightLeansTowardsTheRewardItPointsAt) {
    StartSeason(5, Record(250, {{1, true, true, true}, {2, true, true}, {3}, {4}, {5}}));
    SeasonRewardsWindow& window = OpenWindow();
    ASSERT_TRUE(window.Highlighted());
    SeasonTierRewardsItem& row = *window.Highlighted()->TierItem;
    const RectTransform& highlight = *row.Object().Find("Highlight")->GetRectTransform();
    const RectTransform& bar = *row.Object().Find("Highlight/Bar")->GetRectTransform();
    const float y = highlight.AnchoredPosition().y;
    const struct {
        pdatalegacy::SeasonTierRewardType type;
        float x;
        Vec2 pivot;
    } cases[] = {{pdatalegacy::SeasonTierRewardTypeExtra, -20, {1, 0.5f}},
                 {pdatalegacy::SeasonTierRewardTypeDefault, 20, {0, 0.5f}}};
    const ScaleProgress& fill = *bar.Object().GetComponent<ScaleProgress>();
    SceneObject& extraGlow = *row.Object().Find("Extra/Glow");
    SceneObject& freeGlow = *row.Object().Find("Free/Glow");
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        extraGlow.SetActive(false);
        freeGlow.SetActive(false);
        row.Highlight(c.type);
        EXPECT_TRUE(row.IsHighlighted());
        EXPECT_EQ(highlight.AnchoredPosition(), Vec2(c.x, y));
        EXPECT_EQ(bar.Pivot(), c.pivot);
        // The bar grows from nothing over half a second, and then its reward's cell lights up.
        EXPECT_EQ(fill.Value(), 0);
        Frames(15);
        EXPECT_GT(fill.Value(), 0.2f);
        EXPECT_LT(fill.Value(), 0.8f);
        EXPECT_FALSE(extraGlow.ActiveSelf() || freeGlow.ActiveSelf()) << "lit before the bar is full";
        Frames(30);
        EXPECT_FLOAT_EQ(fill.Value(), 1);
        const bool extra = c.type == pdatalegacy::SeasonTierRewardTypeExtra;
        EXPECT_EQ(extraGlow.ActiveSelf(), extra);
        EXPECT_EQ(freeGlow.ActiveSelf(), !extra);
    }
}

TEST_F(Season, TheWindowsButtonsExplainTokensAndTheStarPass) {
    StartSeason(3, Record(150, {{1, true, true}, {2}, {3}}, true, 1900000000000, true));
    SeasonRewardsWindow& window = OpenWindow();
    Tap(*window.Object().Find("Info/Tokens")->GetComponent<Button>());
    EXPECT_NE(dynamic_cast<SeasonRewardTokenTooltip*>(TooltipManager::Instance()->Current()), nullptr);
    // A held pass shows instead of its offer; asked anyway, the window says why not.
    EXPECT_FALSE(window.Object().Find("Columns/Pass/Buy")->ActiveSelf());
    EXPECT_TRUE(window.Object().Find("Columns/Pass/Owned")->ActiveSelf());
    window.BuyStarPass();
    EXPECT_EQ(Message(), "You already have the star pass");
    Set(Record(150, {{1, true, true}, {2}, {3}}, false, 1900000000000));
    MessageManager::Instance()->HideMessage();
    window.BuyStarPass();
    EXPECT_EQ(Message(), "This season is over: its star pass is closed");
    // A running season without the pass offers it, with no message.
    Set(Record(150, {{1, true, true}, {2}, {3}}, true, 1900000000000, false));
    MessageManager::Instance()->HideMessage();
    window.BuyStarPass();
    EXPECT_EQ(Message(), "");
    // A tap on a star-pass reward while the pass is not held calls the eye to the offer, until
    // the window closes.
    const SceneObject& call = *window.Object().Find("Columns/Pass/Buy/Call");
    EXPECT_FALSE(call.ActiveSelf());
    window.RewardItems().back()->ExtraReward().CollectReward();
    EXPECT_TRUE(call.ActiveSelf());
    window.Close(false);
    Frames(2);
    EXPECT_FALSE(call.ActiveSelf());
}

// Each row names its tier and the tokens it needs and locks a star-pass reward not yet unlocked;
// the pass column offers the pass only in a running season without it, and the cap of the bar
// stands at the tier to take, on the side of its reward.
TEST_F(Season, EachRowNamesItsTierAndThePassColumnFollowsThePassAndTheSeason) {
    const Tier second{2, true, true, false, true};
    StartSeason(3, Record(150, {{1, true, true}, second, {3}}));
    SeasonRewardsWindow& window = OpenWindow();
    ASSERT_EQ(window.RewardItems().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const SceneObject& row = window.RewardItems()[i]->Object();
        const int tier = 3 - int(i);
        EXPECT_EQ(row.Find("Badge/Number")->GetComponent<Text>()->GetText(), std::to_string(tier));
        EXPECT_EQ(row.Find("Badge/Tokens")->GetComponent<Text>()->GetText(), std::to_string(100 * tier));
        EXPECT_EQ(row.Find("Extra/Lock")->ActiveSelf(), tier != 2) << tier;
    }
    ASSERT_TRUE(window.Highlighted());
    ASSERT_EQ(window.Highlighted()->TierNumber, 1u);
    const RectTransform& cap = *window.Object().Find("List/Viewport/Content/Bar/Cap")->GetRectTransform();
    EXPECT_TRUE(cap.Object().ActiveSelf());
    EXPECT_FLOAT_EQ(cap.LocalPosition().x, 271);
    EXPECT_EQ(cap.Pivot(), Vec2(0.5f, 1)) << "the free reward's side";

    const struct {
        bool pass, active;
        bool buy, locked;
    } cases[] = {{false, true, true, false},
                 {true, true, false, false},
                 {false, false, false, true},
                 {true, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pass << c.active);
        Set(Record(150, {{1, true, true}, second, {3}}, c.active, 1900000000000, c.pass));
        window.UpdateWindow();
        EXPECT_EQ(window.Object().Find("Columns/Pass/Buy")->ActiveSelf(), c.buy);
        EXPECT_EQ(window.Object().Find("Columns/Pass/Owned")->ActiveSelf(), !c.buy);
        EXPECT_EQ(window.Object().Find("Columns/Pass/Locked")->ActiveSelf(), c.locked);
        EXPECT_EQ(window.Object().Find("Columns/Pass/Star")->ActiveSelf(), !c.locked);
        if (!c.active) {
            EXPECT_EQ(window.Object().Find("Info/Timer/Value")->GetComponent<Text>()->GetText(), "Season over");
        }
    }
}

// Every two seconds a glow runs up the bar to the cap of the tier waiting, then on to its reward's
// side of the row, and starts again; a star-pass reward draws it the other way.
TEST_F(Season, AGlowRunsToTheCapThenTowardsTheRewardWaitingAndStartsAgain) {
    for (const bool extra : {false, true}) {
        SCOPED_TRACE(extra ? "star pass" : "free");
        Tier waiting{2, true, !extra};
        waiting.extraUnlocked = waiting.extraAvailable = extra;
        const std::string record =
            Record(250, {{1, true, true, true, true, true, true}, waiting, {3}, {4}, {5}}, true, 1900000000000, extra);
        if (extra)
            Set(record);
        else
            StartSeason(5, record);
        SeasonRewardsWindow& window = OpenWindow();
        ASSERT_TRUE(window.Highlighted());
        ASSERT_EQ(window.Highlighted()->TierNumber, 2u);
        const SceneObject& up = *window.Object().Find("List/Viewport/Content/Bar/GlowProgress");
        const SceneObject& out = *window.Object().Find("List/Viewport/Content/Bar/GlowReward");
        const Transform& cap = window.Object().Find("List/Viewport/Content/Bar/Cap")->GetTransform();
        EXPECT_FLOAT_EQ(cap.LocalPosition().x, 271 + 220) << "the second tier's cap";
        // Wait for the glow to set out, then for it to reach the cap.
        int frames = 0;
        while (!up.ActiveSelf() && frames++ < 200) Frames(1);
        ASSERT_TRUE(up.ActiveSelf());
        EXPECT_FALSE(out.ActiveSelf());
        frames = 0;
        while (!out.ActiveSelf() && frames++ < 60) Frames(1);
        ASSERT_TRUE(out.ActiveSelf());
        EXPECT_FALSE(up.ActiveSelf());
        EXPECT_NEAR(glm::distance(up.GetTransform().LocalPosition(), cap.LocalPosition()), 0, 0.5f);
        EXPECT_EQ(out.GetRectTransform()->Pivot(), extra ? Vec2(0.5f, 0) : Vec2(0.5f, 1));
        frames = 0;
        while (out.ActiveSelf() && frames++ < 60) Frames(1);
        EXPECT_FALSE(out.ActiveSelf());
        EXPECT_NEAR(out.GetTransform().LocalPosition().y, extra ? 60 : -60, 0.5f);
        frames = 0;
        while (!up.ActiveSelf() && frames++ < 200) Frames(1);
        EXPECT_TRUE(up.ActiveSelf()) << "again";
        EXPECT_GT(frames, 100) << "after its two seconds";
        window.Close(false);
        Frames(30);
    }
}

// Hidden under a reveal while a reward is taken, the window comes back scrolled to the next reward
// waiting, not to the one it stood on.
TEST_F(Season, BackFromARevealTheWindowScrollsToTheNextRewardWaiting) {
    StartSeason(5, Record(350, {{1, true, true, true}, {2, true, true}, {3, true, true}, {4}, {5}}));
    SeasonRewardsWindow& window = OpenWindow();
    ASSERT_EQ(window.ScrollToTierNumber(), 2u);
    ui->ShowWindow<RewardsWindow>();
    Frames(5);
    Set(Record(350, {{1, true, true, true}, {2, true, true, true}, {3, true, true}, {4}, {5}}));
    ui->CloseTopWindow();
    Frames(30);
    ASSERT_TRUE(ui->IsOpenedWindow<SeasonRewardsWindow>());
    window.UpdateWindow();
    ASSERT_TRUE(window.Highlighted());
    EXPECT_EQ(window.Highlighted()->TierNumber, 3u);
    EXPECT_EQ(window.ScrollToTierNumber(), 3u);
}

TEST_F(Season, AWindowWithNothingToTakeScrollsToTheLastTierReached) {
    StartSeason(4, Record(320, {{1, true}, {2, true}, {3, true}, {4}}));
    auto& model = Model();
    ASSERT_EQ(model.Tiers().size(), 4u);
    // Taken: the free rewards of the three reached tiers are available but collected.
    Set(Record(320, {{1, true, true, true}, {2, true, true, true}, {3, true, true, true}, {4}}));
    SeasonRewardsWindow& window = OpenWindow();
    EXPECT_FALSE(window.Highlighted());
    EXPECT_EQ(window.ScrollToTierNumber(), 3u);
    Shoot("season_rewards_window_taken");
}

// A reward collected through the rewards window plays its cell's collected clip once the season
// window is shown again, and only that cell's.
TEST_F(Season, ACellCollectedMeanwhilePlaysItsCollectedClipWhenTheWindowComesBack) {
    // Tier 2's star-pass reward was collected long ago.
    const Tier second{2, true, true, false, true, true, true};
    StartSeason(2, Record(250, {{1, true, true}, second}));
    SeasonRewardsWindow& window = OpenWindow();
    const auto cell = [&](int tier, bool extra) -> SeasonRewardItem& {
        SeasonTierRewardsItem& row = *window.RewardItems()[window.RewardItems().size() - std::size_t(tier)];
        return extra ? row.ExtraReward() : row.DefaultReward();
    };
    const auto playing = [&](int tier, bool extra) {
        const auto players = cell(tier, extra).Object().GetComponentsInChildren<ClipPlayer>();
        return std::ranges::any_of(
            players, [](const ClipPlayer* clip) { return clip->IsPlaying(SeasonRewardItem::AnimationCollectedState); });
    };
    const auto showAgain = [&] {
        window.Object().SetActive(false);
        window.Object().SetActive(true);
    };
    ASSERT_EQ(cell(2, false).TierReward()->id(), 20u);
    cell(2, false).CollectReward();  // not taken after all
    showAgain();
    EXPECT_FALSE(playing(2, false));

    cell(1, false).CollectReward();
    Set(Record(250, {{1, true, true, true}, second}));
    showAgain();
    EXPECT_TRUE(playing(1, false));
    EXPECT_TRUE(cell(1, false).Object().Find("Collected")->ActiveSelf()) << "marked taken";
    // Hidden half-way through its clip, it comes back at the clip's end at once.
    Frames(5);
    showAgain();
    float at = -1;
    for (ClipPlayer* clip : cell(1, false).Object().GetComponentsInChildren<ClipPlayer>())
        if (ClipState* state = clip->State(SeasonRewardItem::AnimationCollectedState);
            state && clip->IsPlaying(SeasonRewardItem::AnimationCollectedState))
            at = state->NormalizedTime();
    EXPECT_FLOAT_EQ(at, 1.0f);
    // Its end pose shows at once, before any frame: the tick at its own size.
    std::vector<Vec3> ticks;
    for (ClipPlayer* clip : cell(1, false).Object().GetComponentsInChildren<ClipPlayer>()) {
        const SceneObject* tick = clip->Object().Find("Collected");
        if (clip->State(SeasonRewardItem::AnimationCollectedState) && tick)
            ticks.push_back(tick->GetTransform().LocalScale());
    }
    EXPECT_EQ(ticks, std::vector<Vec3>{Vec3(1, 1, 1)});
    EXPECT_FALSE(playing(2, true)) << "collected, but not now";
    EXPECT_FALSE(playing(2, false));
    // Played once, the mark is spent.
    for (ClipPlayer* clip : cell(1, false).Object().GetComponentsInChildren<ClipPlayer>()) clip->Stop();
    showAgain();
    EXPECT_FALSE(playing(1, false));

    // A star-pass reward collected meanwhile plays its own clip, and only it.
    Set(Record(250, {{1, true, true, true, true, true}, second}));
    cell(1, true).CollectReward();
    Set(Record(250, {{1, true, true, true, true, true, true}, second}));
    showAgain();
    EXPECT_TRUE(playing(1, true));
    EXPECT_FALSE(playing(1, false));
}

// The star background grows by whole tiles to cover the list or the view, whichever is taller:
// ⌊(height + tile) / tile⌋ of them, each shown while its place lies within that height.
struct SeasonStars : Season {
    static constexpr float TileHeight = 480;
    // The background's height, once its tiles were checked.
    float Check(SeasonRewardsWindow& window, const char* what) {
        const RectTransform& stars = *window.Object().Find("List/Viewport/Stars")->GetRectTransform();
        const float height = stars.Size().y;
        EXPECT_GE(height, window.Object().Find("List/Viewport")->GetRectTransform()->Size().y) << what;
        const auto wanted = std::size_t(std::floor((height + TileHeight) / TileHeight));
        EXPECT_GE(window.StarTileCount(), wanted) << what;
        EXPECT_EQ(stars.Object().ChildCount(), window.StarTileCount()) << what;
        // Each tile stands one tile's height above the one before it, in one column.
        const Vec3 first = stars.Object().GetChild(0).GetTransform().LocalPosition();
        for (std::size_t k = 0; k < stars.Object().ChildCount(); ++k) {
            EXPECT_EQ(stars.Object().GetChild(k).ActiveSelf(), k < wanted) << what << ", tile " << k;
            const Vec3 expected = first + Vec3(0, TileHeight * float(k), 0);
            EXPECT_EQ(stars.Object().GetChild(k).GetTransform().LocalPosition(), expected) << what << ", tile " << k;
        }
        return height;
    }
};

TEST_F(SeasonStars, ALongListIsCoveredWithWholeTiles) {
    StartSeason(12, Record(150, {{1, true, true}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}}));
    SeasonRewardsWindow& window = OpenWindow();
    ASSERT_EQ(window.RewardItems().size(), 12u);
    const float height = Check(window, "twelve tiers");
    EXPECT_GT(height, 220.0f * 12) << "the list is taller than the view";
    EXPECT_EQ(window.StarTileCount(), std::size_t(std::floor((height + TileHeight) / TileHeight)));
    // The columns' tops, which fill the room a short list leaves, stay closed over a long one.
    for (const char* top : {"List/Viewport/ExtraTop", "List/Viewport/FreeTop"})
        EXPECT_EQ(window.Object().Find(top)->GetRectTransform()->Size().y, 0) << top;
}

TEST_F(SeasonStars, AShortListCoversTheViewAndKeepsItsSpareTilesHidden) {
    StartSeason(2, Record(150, {{1, true, true}, {2}}));
    SeasonRewardsWindow& window = OpenWindow();
    ASSERT_EQ(window.RewardItems().size(), 2u);
    graphics.SetScreenSize(540, 1600);
    Frames(2);
    window.UpdateWindow();
    Frames(2);
    Check(window, "a tall screen");
    // The columns' tops fill the room that the list's top padding, its two rows and its footer
    // leave, and one row more, behind the list.
    const float view = window.Object().Find("List/Viewport")->GetRectTransform()->Size().y;
    const float footer = window.Object().Find("List/Viewport/Content/Footer")->GetRectTransform()->Size().y;
    constexpr float Row = 220, TopPadding = 16;
    for (const char* top : {"List/Viewport/ExtraTop", "List/Viewport/FreeTop"}) {
        const float tall = window.Object().Find(top)->GetRectTransform()->Size().y;
        EXPECT_GT(tall, Row) << top;
        EXPECT_NEAR(tall, view - (TopPadding + 2 * Row + footer) + Row, 0.01f) << top;
    }
    const std::size_t made = window.StarTileCount();
    graphics.SetScreenSize(540, 960);
    Frames(2);
    window.UpdateWindow();
    Frames(2);
    Check(window, "back to the window's size");
    EXPECT_EQ(window.StarTileCount(), made) << "no tile is destroyed";
}

TEST_F(Season, ACellShowsTheLastKindOfItsRewardAndACountAboveOne) {
    Tier tokenAndChest{1, true, true};
    tokenAndChest.freeReward = "Tokens { TokenTypeID: 'gold' Count: 1 } Chests { ChestType: 2 Count: 2 }";
    Tier oneToken{2, true, true};
    oneToken.freeReward = "Tokens { TokenTypeID: 'gold' Count: 1 }";
    StartSeason(2, Record(200, {tokenAndChest, oneToken}));
    SeasonRewardsWindow& window = OpenWindow();
    const auto& rows = window.RewardItems();  // top first
    SeasonRewardItem& chest = rows[1]->DefaultReward();
    EXPECT_EQ(chest.CountText().GetText(), "<size=32>x</size>2");
    EXPECT_TRUE(chest.CountText().Object().ActiveSelf());
    EXPECT_EQ(chest.RewardImage().GetTransform().LocalScale(), Vec3(0.65f, 0.65f, 0.65f));
    EXPECT_FALSE(rows[0]->DefaultReward().CountText().Object().ActiveSelf());
    // A cell set up again stands at its full size, whatever size a pulse had left it at.
    chest.GetTransform().SetLocalScale({1.2f, 1.2f, 1});
    window.UpdateWindow();
    for (const auto& row : window.RewardItems())
        for (const SeasonRewardItem* cell : {&row->DefaultReward(), &row->ExtraReward()})
            EXPECT_EQ(cell->GetTransform().LocalScale(), Vec3(1, 1, 1));
}

// Each kind of reward shows its own parts of the cell: an avatar its shadow until it is taken, an
// emoji its backdrop, an outfit its picture frame, a token its picture at the token size; a taken
// reward is dimmed and ticked.
TEST_F(Season, EachKindOfRewardShowsItsOwnPartsAndATakenOneIsDimmedAndTicked) {
    struct Case {
        const char* what;
        const char* reward;
        bool collected;
        bool backdrop, shadow, outfit;
    };
    const Case cases[] = {
        {"a taken avatar", "Avatars { ID: 3 Cards: 1 }", true, false, false, false},
        {"an avatar", "Avatars { ID: 3 Cards: 1 }", false, false, true, false},
        {"an emoji", "Emoji { ID: 2 Cards: 1 }", false, true, false, false},
        {"an outfit", "Skins { SkinID: SkinIDBoyHipster Cards: 1 }", false, false, false, true},
        {"a token", "Tokens { TokenTypeID: 'gold' Count: 1 }", false, false, false, false},
    };
    // Tier i + 1 holds the reward of case (i + turn) % 5: redrawn turned, each cell changes kind.
    const std::size_t count = std::size(cases);
    const auto record = [&](std::size_t turn) {
        std::vector<Tier> tiers;
        for (std::size_t i = 0; i < count; ++i) {
            const Case& c = cases[(i + turn) % count];
            Tier tier{int(i) + 1, true, !c.collected, c.collected};
            tier.freeReward = c.reward;
            tiers.push_back(tier);
        }
        return Record(int(count) * 100, tiers);
    };
    StartSeason(int(count), record(0));
    SeasonRewardsWindow& window = OpenWindow();
    for (std::size_t turn : {0u, 1u, 3u}) {
        if (turn != 0) {
            Set(record(turn));
            window.UpdateWindow();
            Frames(2);
        }
        const auto& rows = window.RewardItems();  // top first
        ASSERT_EQ(rows.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            const Case& c = cases[(i + turn) % count];
            SCOPED_TRACE(testing::Message() << c.what << ", turned by " << turn);
            SeasonRewardItem& reward = rows[count - 1 - i]->DefaultReward();
            SceneObject& cell = reward.Object();
            EXPECT_EQ(cell.Find("Reward/EmojiBack")->ActiveSelf(), c.backdrop);
            EXPECT_EQ(cell.Find("Reward/AvatarShadow")->ActiveSelf(), c.shadow);
            EXPECT_EQ(cell.Find("Reward/Skin")->ActiveSelf(), c.outfit);
            EXPECT_EQ(cell.Find("Reward/Picture")->ActiveSelf(), !c.outfit) << "an outfit shows in its frame alone";
            EXPECT_EQ(cell.Find("Collected")->ActiveSelf(), c.collected);
            EXPECT_FLOAT_EQ(cell.Find("Reward")->GetComponent<CanvasGroup>()->Alpha(), c.collected ? 0.6f : 1.0f);
            // A token's picture at the token size, an avatar's at the avatar size, an emoji's at 1.
            const std::string_view what = c.what;
            const float size = what == "a token" ? 0.65f : what.ends_with("avatar") ? 0.66f : 1.0f;
            if (!c.outfit) {
                EXPECT_EQ(reward.RewardImage().GetTransform().LocalScale(), Vec3(size, size, size));
            }
        }
    }
}

TEST_F(Season, AChestCellShowsThePictureOfItsChestType) {
    CatalogueRewardVisuals visuals;
    struct Installed {
        explicit Installed(IRewardVisuals& visuals) { IRewardVisuals::installed = &visuals; }
        ~Installed() { IRewardVisuals::installed = nullptr; }
    } installed{visuals};
    std::vector<Tier> tiers;
    for (int type : {101, 102, 103}) {
        Tier tier{int(tiers.size()) + 1, true, true};
        tier.freeReward = "Chests { ChestType: " + std::to_string(type) + " Count: 1 }";
        tiers.push_back(tier);
    }
    StartSeason(3, Record(300, tiers));
    SeasonRewardsWindow& window = OpenWindow();
    const auto atlas =
        resources.Load<Configs::SpriteAtlases::RewardSpritesCatalogue>("Restaurant/Configs/RewardSpritesCatalogue");
    ASSERT_NE(atlas, nullptr);
    const auto& rows = window.RewardItems();  // top first
    for (std::size_t i = 0; i < 3; ++i) {
        const int type = 103 - int(i);
        const auto picture = atlas->GetChestSprite(type);
        ASSERT_NE(picture, nullptr) << type;
        EXPECT_EQ(rows[i]->DefaultReward().RewardImage().GetSprite(), picture) << "chest type " << type;
    }
    Shoot("season_rewards_window_chests");
}

TEST_F(Season, AnAvatarCellShowsThatAvatarsOwnPicture) {
    Put(SvConfigCommon::ConfigDataTypeAvatars,
        "Avatars { ID: 1 View: 'avatar_chef' } Avatars { ID: 3 View: 'avatar_burger' }");
    AvatarsController avatars{nullptr, nullptr};
    // Put back even when an assertion below ends the test early: a slot left pointing at this
    // controller would reach into freed memory in every test that the program runs after it.
    const struct Restore {
        AvatarsController* before;
        ~Restore() { Game::avatarsController = before; }
    } restore{std::exchange(Game::avatarsController, &avatars)};
    Tier avatar{1, true, true};
    avatar.freeReward = "Avatars { ID: 3 Cards: 1 }";
    StartSeason(1, Record(100, {avatar}));
    avatars.Initialize(*MetaServices::Config<Configs::AvatarsConfigEntity>());
    SeasonRewardsWindow& window = OpenWindow();
    const auto atlas =
        resources.Load<Configs::SpriteAtlases::AvatarSpritesConfig>(Configs::SpriteAtlases::AvatarSpritesConfig::Path);
    ASSERT_NE(atlas, nullptr);
    const auto burger = atlas->GetSprite("avatar_burger");
    ASSERT_NE(burger, nullptr);
    EXPECT_EQ(window.RewardItems()[0]->DefaultReward().RewardImage().GetSprite(), burger);
}

TEST_F(Season, TheLobbyWidgetShowsTheTierAndTheBarOfTheSeason) {
    StartSeason(3, Record(150, {{1, true}, {2}, {3}}));
    auto* lobby = ui->GetWindow<LobbyWindow>();
    lobby->UpdateSeasonRewardsWidget();
    SeasonRewardsWidget* widget = lobby->SeasonWidget();
    ASSERT_TRUE(widget && widget->Object().ActiveSelf());
    // The 150 tokens of the new record fly in first, then the bar counts up through tier 1.
    const auto& progress = *lobby->Object().Find("Safe/Season/Bar/Progress")->GetComponent<Text>();
    EXPECT_EQ(progress.GetText(), "0");
    Frames(300);
    EXPECT_EQ(progress.GetText(), "150");
    EXPECT_NEAR(widget->ProgressValue(), 0.5f, 1e-4);  // 50 of the 100 from tier 1 to tier 2
    Shoot("lobby_season_widget");
    ExpectLabelsFit(widget->Object());

    // Two tiers at one threshold: no span, an empty bar rather than a division by zero.
    Put(SvConfigCommon::ConfigDataTypeSeasons,
        "Seasons { SeasonID: 7 LocKeyShort: 'season_spring_short' Tiers { ID: 1 Threshold: 100 } "
        "Tiers { ID: 2 Threshold: 100 } Tiers { ID: 3 Threshold: 300 } }");
    Set(Record(100, {{1, true}, {2}, {3}}));
    lobby->UpdateSeasonRewardsWidget();
    EXPECT_FLOAT_EQ(widget->ProgressValue(), 0.0f);

    // More new tokens than progress start the count from 0; a season without a record hides it.
    widget->UpdateWidget(Model(), 500);
    EXPECT_EQ(widget->StartProgress(), 0u);
    MetaServices::Profile().Season().SetValue(std::make_shared<const pdatalegacy::Season>());
    lobby->UpdateSeasonRewardsWidget();
    EXPECT_FALSE(widget->Object().ActiveSelf());
}

// The badge shows a gift and the claim line while a reached tier's reward waits, else the star
// and the season's name. Opened by the window manager (not the shell), the play screen redraws it
// from each new season record by itself, until it closes.
TEST_F(Season, TheLobbyWidgetOffersTheClaimOnlyWhileAReachedRewardWaits) {
    StartSeason(3, Record(150, {{1, true, true}, {2}, {3}}));
    auto* lobby = ui->GetWindow<LobbyWindow>();
    lobby->Show(true);
    for (const bool waiting : {false, true}) {
        SCOPED_TRACE(waiting ? "a reward waits" : "nothing waits");
        Set(Record(150, {{1, true, waiting, !waiting}, {2}, {3}}));
        Frames(300);
        const SceneObject& widget = lobby->SeasonWidget()->Object();
        EXPECT_EQ(widget.Find("Badge/Gift")->ActiveSelf(), waiting);
        EXPECT_EQ(widget.Find("Claim")->ActiveSelf(), waiting);
        EXPECT_EQ(widget.Find("Badge/Star")->ActiveSelf(), !waiting);
        EXPECT_EQ(widget.Find("Title")->ActiveSelf(), !waiting);
    }
    lobby->Show(false);
    Frames(30);
    Set(Record(150, {{1, true, false, true}, {2}, {3}}));
    Frames(300);
    EXPECT_TRUE(lobby->SeasonWidget()->Object().Find("Badge/Gift")->ActiveSelf()) << "closed, it hears no record";
}

// A running season shows its bar and numbers; one that has ended, shown while a reward of it
// waits, shows that it is over in their place. The pass badge follows the star pass.
TEST_F(Season, TheLobbyWidgetShowsTheBarWhileTheSeasonRunsAndItsEndAfter) {
    StartSeason(3, Record(150, {{1, true, true}, {2}, {3}}));
    auto* lobby = ui->GetWindow<LobbyWindow>();
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "running" : "ended");
        Set(Record(150, {{1, true, true}, {2}, {3}}, running, 1900000000000, !running));
        lobby->UpdateSeasonRewardsWidget();
        Frames(300);
        ASSERT_TRUE(lobby->SeasonWidget()->Object().ActiveSelf());
        const SceneObject& widget = lobby->SeasonWidget()->Object();
        EXPECT_EQ(widget.Find("Bar")->ActiveSelf(), running);
        EXPECT_EQ(widget.Find("Bar/Progress")->ActiveSelf(), running);
        EXPECT_EQ(widget.Find("Bar/Max")->ActiveSelf(), running);
        EXPECT_EQ(widget.Find("Finished")->ActiveSelf(), !running);
        EXPECT_EQ(widget.Find("Pass")->ActiveSelf(), !running);
        EXPECT_EQ(widget.Find("Free")->ActiveSelf(), running);
    }
}

TEST_F(Season, ACompletedSeasonShowsTheTierCount) {
    StartSeason(3, Record(300, {{1, true}, {2, true}, {3, true}}));
    auto* lobby = ui->GetWindow<LobbyWindow>();
    lobby->UpdateSeasonRewardsWidget();
    Frames(400);
    EXPECT_EQ(lobby->Object().Find("Safe/Season/Badge/Tier")->GetComponent<Text>()->GetText(), "3/3");
    lobby->UpdateSeasonRewardsWidget();  // nothing new: set at once
    EXPECT_EQ(lobby->Object().Find("Safe/Season/Badge/Tier")->GetComponent<Text>()->GetText(), "3/3");
}

// Every reward that cannot be taken yet shows what its chest holds beside the reason: the star pass
// is not held, the tier is not reached, or an earlier tier still has a reward waiting. A reward
// that is taken shows no tooltip.
TEST_F(Season, EveryRewardThatCannotBeTakenYetShowsWhatItsChestHolds) {
    Put(SvConfigCommon::ConfigDataTypeChestTypes,
        "ChestTypes { ChestType: ChestTypeTutorial EntityInfo { ChestInfo { TotalCards: 6 SeasonProgressValue: 30 "
        "  Cards { RarityType: Common Count: 6 } } } }");
    struct Case {
        const char* name;
        std::string record;
        std::size_t tier;
        const char* message;
        bool tooltip, taken;
    };
    const Case cases[] = {
        {"star pass not held", Record(150, {{1, true, true}, {2}, {3}}), 0, "", true, false},
        {"tier not reached",
         Record(150, {{1, true, false, true, true, false, true}, {2, false, false, false, true}, {3}}), 1,
         "Reach this tier to take it", true, false},
        {"an earlier tier waits", Record(250, {{1, true, true}, {2, true, false, false, true, true}, {3}}), 1,
         "Take the earlier rewards first", true, false},
        {"due", Record(150, {{1, true, false, true, true, true}, {2}, {3}}), 0, "", false, true},
    };
    StartSeason(3, cases[0].record);
    RectTransform& anchor = *ui->GetWindow<LobbyWindow>()->Object().GetRectTransform();
    for (const Case& c : cases) {
        Set(c.record);
        TooltipManager::Instance()->HideCurrent();
        Frames(60);
        ASSERT_EQ(TooltipManager::Instance()->Current(), nullptr);
        if (MessageManager::Instance()) MessageManager::Instance()->HideMessage();
        tavo.seasonTierReward.clear();
        Controller().CollectReward(RewardOf(c.tier, true), &anchor);
        EXPECT_EQ(Message(), c.message) << c.name;
        EXPECT_EQ(dynamic_cast<LootboxTooltip*>(TooltipManager::Instance()->Current()) != nullptr, c.tooltip) << c.name;
        EXPECT_EQ(tavo.seasonTierReward.size(), c.taken ? 1u : 0u) << c.name;
    }
}

}  // namespace
}  // namespace Zestory
