/*
 * Drives the finish flow that the arena makes on RunOffline: a test hands it a FinishGameData and
 * checks which window it shows, whether it waits for the profile and what the finish screen would
 * say. In Master mode a first result is held back until the flow has heard a profile update, and
 * the flow asks the back end for one meanwhile; in Offline mode it is shown at once. FinishWorld
 * gives the flow tests a fake back end, a clock and a loop, while the fixtures built on
 * MetaScreens check texts and windows. Tests that choose a mode do so before making the flow, and
 * an update counts for a flow that is listening when it is pushed.
 */
#include <gtest/gtest.h>

#include "arena/arena_controller.h"
#include "arena/finish/finish_game_data.h"
#include "arena/finish/finish_game_window.h"
#include "arena/hud/emoji_panel.h"
#include "core/localization_manager.h"
#include "engine/ui/image.h"
#include "level/stats/level_stats.h"
#include "meta/cap/cap_controller.h"
#include "meta/finish_game/finish_game_controller.h"
#include "meta/meta_services.h"
#include "meta_screens.h"
#include "meta_world.h"
#include "telemetry/reported_events.h"

namespace Zestory {
namespace {

using Testing::MetaWorld;
using Shown = FinishGameController::ShownWindow;

struct FinishWorld : MetaWorld {
    // The hint argument is the inside of the HintAfterLose block, in protobuf text form. The
    // default allows two shows, up to player level 10, with one loss passed over between them.
    explicit FinishWorld(const std::string& hint = "ShowsMaxCount: 2 ShowsMaxLevel: 10 LosesBetweenShows: 1") {
        Put(SvConfigCommon::ConfigDataTypeGameSettings, "HintAfterLose { " + hint + " }");
        // Level 201 is joined to the shared levels because the numbering test at the end finishes
        // it as a level of activity 21.
        Put(SvConfigCommon::ConfigDataTypeLevels,
            Testing::MetaLevels +
                "Levels { LevelID: 201 TimerMs: 60000 GoalType: GoalTypeEarnMoney "
                "GoalsSteps: 30 }");
        Start("");
    }
    // Makes the data for a level with one character and one player, who is the local user. The
    // defaults are level 101 of activity 11, the activity that the pushed runs name.
    std::shared_ptr<const FinishGameData> Finished(LevelResultState state, std::uint32_t activityId = 11,
                                                   std::uint32_t levelId = 101, bool shownBefore = false) {
        auto stats = std::make_shared<LevelStats>();
        stats->AddCharacter(0);
        LevelResultSource source;
        source.stats = stats;
        source.activityId = activityId;
        source.levelId = levelId;
        LevelResult result(configs.Container(), source);
        // The state and the shown flag are set before the result is moved into the data, which is
        // const from then on.
        result.MyState = state;
        result.IsResultAlreadyShowed = shownBefore;
        std::vector<SvMessages::GamePlayer> players(1);
        players[0].set_userid(MetaServices::UserId());
        return std::make_shared<const FinishGameData>(std::move(result), players, ArenaElementsState{},
                                                      configs.Container(), MetaServices::UserId());
    }
    // A new level's finish flow, as the arena makes it.
    std::shared_ptr<FinishGameController> NewLevel() {
        // The arena replaces its flow here, so a caller that wants the earlier one to live on must
        // hold its pointer. The result is null if the arena's flow is of another type.
        Game::Arena().RunOffline();
        return std::dynamic_pointer_cast<FinishGameController>(Game::Arena().FinishGameController);
    }
    // The clock moves before the loop steps, so a timer that falls due within a frame is seen by
    // that frame's step.
    void Frames(int count, std::int64_t ms) {
        for (int i = 0; i < count; ++i) {
            clock.AdvanceMillis(ms);
            loop.Step();
        }
    }
};

// After the first loss, which never shows it, every (between + 1)th counted loss shows the hint, up
// to a count of max + between x max, and only up to the player level that the settings name; a win
// in between neither shows it nor counts.
TEST(FinishFlow, AnOfflineLossOffersARestartAndCountsTowardsTheHint) {
    struct Case {
        const char* hint;
        std::uint32_t playerLevel;
        // Entry i is the expectation for loss i + 1, so the first entry belongs to the first loss.
        std::vector<bool> shown;
    };
    const std::vector<bool> never(6, false);
    // With a maximum of 2 and 1 between, counting ends at 2 + 1 x 2 = 4: losses 2 and 4 show the
    // hint and loss 6 does not. With a maximum of 3 and 0 between it ends at 3, and as loss 1
    // shows nothing, just losses 2 and 3 are left. Player level 10 still passes a limit of 10, and
    // 11 does not.
    const Case cases[] = {
        {"ShowsMaxCount: 2 ShowsMaxLevel: 10 LosesBetweenShows: 1", 1, {false, true, false, true, false, false}},
        {"ShowsMaxCount: 2 ShowsMaxLevel: 10 LosesBetweenShows: 1", 10, {false, true, false, true, false, false}},
        {"ShowsMaxCount: 2 ShowsMaxLevel: 10 LosesBetweenShows: 1", 11, never},
        {"ShowsMaxCount: 1 ShowsMaxLevel: 10 LosesBetweenShows: 2", 1, {false, false, true, false, false, false}},
        {"ShowsMaxCount: 3 ShowsMaxLevel: 10 LosesBetweenShows: 0", 1, {false, true, true, false, false, false}},
    };
    for (const Case& c : cases) {
        // A new world starts the loss count afresh for each case. Within a case the count has to
        // outlive the flow, because each loss is processed by a new one.
        FinishWorld world(c.hint);
        Game::SetMode(GameMode::Offline);
        MetaServices::Profile().Level().SetValue(c.playerLevel);
        std::vector<bool> hints;
        for (int loss = 1; loss <= 6; ++loss) {
            auto controller = world.NewLevel();
            ASSERT_NE(controller, nullptr);
            controller->ProcessFinishData(world.Finished(LevelResultState::Lose));
            EXPECT_EQ(controller->Shown(), Shown::Restart);
            hints.push_back(controller->IsNeedToShowHintAfterLose());
            // The win goes in after loss 2. If it were counted, loss 3 would be the fourth and
            // would show the hint in the first case, where the table expects false.
            if (loss != 2) continue;
            auto won = world.NewLevel();
            won->ProcessFinishData(world.Finished(LevelResultState::Win));
            EXPECT_FALSE(won->IsNeedToShowHintAfterLose()) << c.hint;
        }
        EXPECT_EQ(hints, c.shown) << c.hint << ", player level " << c.playerLevel;
    }
}

TEST(FinishFlow, AProfileUpdateDuringTheLevelShowsTheResultAtOnce) {
    FinishWorld world;
    Game::SetMode(GameMode::Master);
    auto controller = world.NewLevel();
    // Pushed after the flow was made and before the result comes, so the flow has its update
    // already and has no reason to wait.
    world.PushGame("Events { " + MetaWorld::Run(1, 11, 0, 5) + " }", {12});
    controller->ProcessFinishData(world.Finished(LevelResultState::Win));
    EXPECT_EQ(controller->Shown(), Shown::Finish);
    // Zero requests: a flow that has heard the profile must not fetch it again.
    EXPECT_EQ(world.tavo.getProfiles, 0);
    EXPECT_EQ(controller->GetWinState(), (std::pair{true, false}));
    EXPECT_FALSE(controller->IsNeedShowSeasonBonus()) << "no star pass and no season gold";
}

// The finish screen tells of the star pass's extra gold, at the season's percentage, only for a
// holder of the pass whose level brought some.
TEST(FinishFlow, TheStarPassBonusShowsOnlyForAHolderWhoseLevelBroughtIt) {
    struct Case {
        bool pass;
        std::uint32_t gold;
        bool shown;
    };
    // The two false cases take away one condition each, first the pass and then the gold. A count
    // of 0 still leaves a gold entry in the reward, so the bonus must depend on the amount and not
    // on the entry being there.
    for (const Case& c : {Case{true, 3, true}, Case{false, 3, false}, Case{true, 0, false}}) {
        FinishWorld world;
        world.Put(SvConfigCommon::ConfigDataTypeSeasons, "ExtraRewardPercentage: 25 Seasons { SeasonID: 7 }");
        // The profile's season has the same ID, 7, as the one in the balance, so the pass and the
        // percentage belong to one season.
        MetaServices::Profile().Season().SetValue(std::make_shared<const pdatalegacy::Season>(
            Testing::Parse<pdatalegacy::Season>(c.pass ? "ID: 7 IsPassUnlocked: true" : "ID: 7")));
        Game::SetMode(GameMode::Master);
        auto controller = world.NewLevel();
        auto stats = std::make_shared<LevelStats>();
        stats->AddCharacter(0);
        LevelResultSource source;
        source.stats = stats;
        source.activityId = 11;
        source.levelId = 101;
        LevelResult result(world.configs.Container(), source);
        result.MyState = LevelResultState::Win;
        // The rewards are set by hand under the season pass's group, so the gold count is the one
        // thing about the level that differs between cases.
        result.OverrideRewards(Testing::Parse<SvConfigGame::RewardList>(
            "Rewards { RewardGroupTypeID: RewardGroupTypeArenaSeasonPass Tokens { TokenTypeID: 'gold' Count: " +
            std::to_string(c.gold) + " } }"));
        std::vector<SvMessages::GamePlayer> players(1);
        players[0].set_userid(MetaServices::UserId());
        controller->ProcessFinishData(std::make_shared<const FinishGameData>(
            std::move(result), players, ArenaElementsState{}, world.configs.Container(), MetaServices::UserId()));
        EXPECT_EQ(controller->IsNeedShowSeasonBonus(), c.shown) << c.pass << " " << c.gold;
        // The percentage is read from the balance in all three cases, whether or not the bonus is
        // shown.
        EXPECT_EQ(controller->GetExtraRewardPercentage(), 25u);
    }
}

// The gold cap's tooltip on the finish screen, and the lobby's cap line, count down to the end of the
// cap's phase.
struct FinishScreenTexts : Testing::MetaScreens {};
TEST_F(FinishScreenTexts, TheCapTooltipCountsDownTheCapsPhase) {
    Start("Events { " + MetaWorld::Run(1, 11, 0, 5) + " }");
    Game::Arena().RunOffline();
    auto controller = std::dynamic_pointer_cast<FinishGameController>(Game::Arena().FinishGameController);
    ASSERT_NE(controller, nullptr);
    const std::int64_t left = meta.GetCapController().GetTimeLeft();
    // A phase that is nearly over could print the same text as a countdown of 0, and the
    // inequality below would then prove nothing.
    ASSERT_GT(left, 60'000);
    const std::string text = controller->GetEventCapTooltipText();
    EXPECT_EQ(text,
              Game::Loc()->Get(FinishGameController::EventCapTooltipKey, {Game::Loc()->GetCommonCountdown(left)}));
    EXPECT_NE(text, Game::Loc()->Get(FinishGameController::EventCapTooltipKey, {Game::Loc()->GetCommonCountdown(0)}));
    // The lobby's cap line counts down the same phase.
    EXPECT_EQ(meta.GetCapController().GetRemainingCapTimeString(),
              Game::Loc()->Get("cap_update", {Game::Loc()->GetCommonCountdown(left)}));
}

// The finish screen of a two-cook level over the real interface.
struct FinishScreenEmoji : Testing::MetaScreens {
    // The two emoji have different pictures, so one that pops at the wrong place is told apart by
    // its sprite.
    FinishScreenEmoji() {
        Put(SvConfigCommon::ConfigDataTypeEmoji,
            "Emoji { ID: 4 View: 'emoji_heart' } Emoji { ID: 5 View: 'emoji_fire' }");
        Start("Events { " + MetaWorld::Run(1, 11, 0, 5) + " }");
    }
    // A won level's finish screen, shown at once, with the player as character `own`.
    std::shared_ptr<FinishGameController> Finish(std::uint32_t own, bool emojiEnabled = true) {
        Game::Arena().RunOffline();
        auto controller = std::dynamic_pointer_cast<FinishGameController>(Game::Arena().FinishGameController);
        // A helper that returns a value cannot use a fatal gtest assertion, so null is passed on
        // for the caller's ASSERT_NE.
        if (!controller) return nullptr;
        auto stats = std::make_shared<LevelStats>();
        stats->AddCharacter(0);
        stats->AddCharacter(1);
        LevelResultSource source;
        source.stats = stats;
        source.activityId = 11;
        source.levelId = 101;
        source.playerCharacterId = own;
        // A result marked as shown sends no finish_level event, as the reporting test further down
        // checks, so this helper covers the screen and not the report.
        source.isAlreadyShowed = true;
        LevelResult result(configs.Container(), source);
        result.MyState = LevelResultState::Win;
        std::vector<SvMessages::GamePlayer> players(2);
        players[0].set_characterid(own);
        players[0].set_userid(MetaServices::UserId());
        // The characters are numbered 0 and 1, so 1 - own is the partner: 0 gives 1, and 1 gives
        // 0.
        players[1].set_characterid(1 - own);
        players[1].set_userid("partner");
        ArenaElementsState elements;
        elements.IsEmojiEnabled = emojiEnabled;
        controller->ProcessFinishData(std::make_shared<const FinishGameData>(
            std::move(result), players, elements, configs.Container(), MetaServices::UserId()));
        return controller;
    }
    // Call it while the interface holds an EmojiPanel, as the pointer is dereferenced directly.
    EmojiPanel& Panel() { return *ui->GetPanel<EmojiPanel>(); }
};

// On the finish screen each cook's emoji pops at that cook's own place: the player's as drawn, the
// partner's mirrored, whichever character the player played.
TEST_F(FinishScreenEmoji, EachCooksEmojiShowsAtItsOwnPlace) {
    for (const std::uint32_t own : {0u, 1u}) {
        SCOPED_TRACE(own);
        auto controller = Finish(own);
        ASSERT_NE(controller, nullptr);
        auto* window = ui->GetWindow<FinishGameWindow>();
        ASSERT_NE(window, nullptr);
        const auto [playerAnchor, partnerAnchor] = window->GetEmojiAnchors();
        ASSERT_TRUE(playerAnchor && partnerAnchor);
        // The partner's emoji is sent first, so a flow that gave places by order of arrival
        // instead of by character would fail.
        controller->ShowAnimatedEmoji(1 - own, 4);
        controller->ShowAnimatedEmoji(own, 5);
        for (const auto& [anchor, emoji] : {std::pair{playerAnchor, 5}, std::pair{partnerAnchor, 4}}) {
            const bool mirrored = anchor == partnerAnchor;
            SCOPED_TRACE(mirrored ? "partner" : "player");
            const auto bubbles = anchor->Object().GetComponentsInChildren<AnimatingEmoji>();
            // One bubble at each anchor also rules out both emoji landing at the same place.
            ASSERT_EQ(bubbles.size(), 1u);
            EXPECT_EQ(bubbles[0]->Object().Find("Bubble/Emoji")->GetComponent<UI::Image>()->GetSprite(),
                      Panel().EmojiPicture(emoji));
            // Mirroring is an x scale of -1 on the bubble itself, so the sprite checked above is
            // the same picture on either side.
            EXPECT_EQ(bubbles[0]->Object().Find("Bubble")->GetTransform().LocalScale().x, mirrored ? -1 : 1);
        }
        // The window and its bubbles have to be gone before the second pass, or the count of one
        // bubble per anchor could include old ones.
        ui->CloseAllWindows();
        Panel().SetState(EmojiPanel::State::Arena);  // every bubble finishes
        Frames(2);
    }
}

// The emoji panel comes over the finish screen only when the level let the cooks send emoji.
TEST_F(FinishScreenEmoji, ThePanelShowsOnlyWhereTheLevelAllowsEmoji) {
    // On, off, on: a level with emoji must not leave the panel open for one without, and a level
    // without must not shut it for the next.
    for (const bool enabled : {true, false, true}) {
        SCOPED_TRACE(enabled ? "emoji on" : "emoji off");
        // Hidden first, so that what is visible after Finish comes from this pass and not from the
        // one before.
        Panel().Show(false);
        auto controller = Finish(0, enabled);
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->Shown(), FinishGameController::ShownWindow::Finish);
        EXPECT_EQ(Panel().IsPanelVisible, enabled);
        Panel().Show(false);
        // The level's permission must be remembered and not just applied once, or this later call
        // would bring the panel back on a level without emoji.
        Panel().Show(true);  // as the finish screen's next step would
        EXPECT_EQ(Panel().IsActive(), enabled);
        ui->CloseAllWindows();
    }
}

// The level's finish is reported once, when its result is first shown: a result shown already
// (the level played on after a reconnection, say) reports nothing again.
TEST(FinishFlow, TheFinishIsReportedOnlyWhenItsResultIsFirstShown) {
    for (const bool shownBefore : {false, true}) {
        SCOPED_TRACE(shownBefore ? "shown before" : "first shown");
        FinishWorld world;
        // Made before the flow, so a report sent at any point of the flow's work is caught.
        Testing::ReportedEventsRecorder recorder;
        Game::SetMode(GameMode::Master);
        auto controller = world.NewLevel();
        world.PushGame("Events { " + MetaWorld::Run(1, 11, 0, 5) + " }", {12});
        controller->ProcessFinishData(world.Finished(LevelResultState::Win, 11, 101, shownBefore));
        // The window comes up in both passes; the flag decides about the report alone.
        EXPECT_EQ(controller->Shown(), Shown::Finish);
        EXPECT_EQ(recorder.reported.Count("finish_level"), shownBefore ? 0 : 1);
    }
}

// Released, a flow no longer hears the profile: an update after that does not count as the one it
// waits for.
TEST(FinishFlow, AReleasedFlowHearsNoProfileUpdate) {
    FinishWorld world;
    Game::SetMode(GameMode::Master);
    auto controller = world.NewLevel();
    // Read while the flow is listening, so that Release must bring it down by exactly one,
    // whatever else listens to the same event.
    const std::size_t heard = MetaServices::Profile().ProfileDataUpdateEvent.Count();
    controller->Release();
    EXPECT_EQ(MetaServices::Profile().ProfileDataUpdateEvent.Count(), heard - 1);
    world.PushGame("Events { " + MetaWorld::Run(1, 11, 0, 5) + " }", {12});
    // A released flow still accepts a result; having missed the update, it starts to wait and
    // shows nothing.
    controller->ProcessFinishData(world.Finished(LevelResultState::Win));
    EXPECT_TRUE(controller->IsWaitingForProfile());
    EXPECT_EQ(controller->Shown(), Shown::None);
}

// The flow asks once when the result comes and then again on a timer, until an update arrives and
// ends both the wait and the timer.
TEST(FinishFlow, WaitingForTheProfileAsksAgainEveryFewSecondsUntilItComes) {
    FinishWorld world;
    Game::SetMode(GameMode::Master);
    auto controller = world.NewLevel();
    controller->ProcessFinishData(world.Finished(LevelResultState::Win));
    EXPECT_TRUE(controller->IsWaitingForProfile());
    EXPECT_EQ(world.tavo.getProfiles, 1);
    world.Frames(5, 500);  // 2.5 s: the first request may still be answered
    EXPECT_EQ(world.tavo.getProfiles, 1);
    // This brings the wait to 3.5 s, so the second request is due after 2.5 s and by 3.5 s at the
    // latest.
    world.Frames(2, 500);
    EXPECT_EQ(world.tavo.getProfiles, 2);
    EXPECT_EQ(controller->Shown(), Shown::None);

    world.PushGame("Events { " + MetaWorld::Run(1, 11, 0, 5) + " }", {12});
    // The update arrives in the middle of the wait, and the window is looked for one loop step
    // later.
    world.Frames(1, 16);
    EXPECT_EQ(controller->Shown(), Shown::Finish);
    EXPECT_FALSE(controller->IsWaitingForProfile());
    // 400 frames of 16 ms are 6.4 s, longer than the gap between two requests, so a timer left
    // running would have asked a third time.
    world.Frames(400, 16);
    EXPECT_EQ(world.tavo.getProfiles, 2);
}

// A flow that is replaced while it waits must leave nothing behind that keeps it alive or goes on
// asking.
TEST(FinishFlow, TheNextLevelDropsTheLastFlowsWaitAndListener) {
    FinishWorld world;
    Game::SetMode(GameMode::Master);
    // Held weakly, so that expired() can tell whether a timer or an event still owns the flow once
    // the arena has let go of it.
    std::weak_ptr<FinishGameController> first = world.NewLevel();
    first.lock()->ProcessFinishData(world.Finished(LevelResultState::Win));
    ASSERT_EQ(world.tavo.getProfiles, 1);
    auto second = world.NewLevel();  // the arena replaces the flow; nothing else holds the first
    EXPECT_TRUE(first.expired());
    // 300 frames of 16 ms are 4.8 s, past the gap between requests, so a leftover timer would have
    // raised the count to 2.
    world.Frames(300, 16);
    EXPECT_EQ(world.tavo.getProfiles, 1);

    second->ProcessFinishData(world.Finished(LevelResultState::Win));
    EXPECT_EQ(world.tavo.getProfiles, 2);
    // Closing the window ends the wait even though no profile has come.
    second->OnCloseFinishGameWindow();
    EXPECT_FALSE(second->IsWaitingForProfile());
}

TEST(FinishFlow, LeavingTheFinishScreenFetchesTheOffersAgainAtTheNextLook) {
    FinishWorld world;
    Game::SetMode(GameMode::Offline);
    auto controller = world.NewLevel();
    controller->ProcessFinishData(world.Finished(LevelResultState::Win));
    // Checked before Exit, so the mark can be put down to leaving and not to showing the result.
    ASSERT_FALSE(world.meta.GetOffersController().IsMarkedForActualize());
    controller->Exit();
    EXPECT_TRUE(world.meta.GetOffersController().IsMarkedForActualize());
}

// The finish screen names the level's activity; a level of an activity played in order also shows
// its number, counted from the levels completed before it.
TEST(FinishFlow, TheFinishScreenNamesTheActivityAndNumbersALevelPlayedInOrder) {
    const struct {
        std::uint32_t activityId, levelId;
        std::int32_t number;
        const char* name;
        const char* subName;
    } cases[] = {
        {11, 102, 2, "activity_burger", "activity_burger_sub"},
        {11, 101, 1, "activity_burger", "activity_burger_sub"},  // completed already: its own place
        {21, 201, 0, "", ""},                                    // the beginners' levels come in any order
    };
    for (const auto& c : cases) {
        FinishWorld world;
        Game::SetMode(GameMode::Offline);
        // Level 101 is completed and 102 is not. Finishing 102 finds one completed level before
        // it, so its number is 1 + 1 = 2; finishing 101 gives 1, as its own completion does not
        // count as one before it.
        world.PushGame(
            "Events { " +
                MetaWorld::Run(1, 11, 0, 0,
                               "Levels { Levels { LevelID: 101 IsCompleted: true } Levels { LevelID: 102 } }") +
                " }",
            {12});
        auto controller = world.NewLevel();
        EXPECT_EQ(controller->GetLevelVisualData().NameLocKey, "") << "nothing finished yet";
        controller->ProcessFinishData(world.Finished(LevelResultState::Win, c.activityId, c.levelId));
        const LevelVisualData visual = controller->GetLevelVisualData();
        EXPECT_EQ(visual.LevelNumber, c.number) << c.levelId;
        EXPECT_EQ(visual.NameLocKey, c.name) << c.levelId;
        EXPECT_EQ(visual.SubNameLocKey, c.subName) << c.levelId;
    }
}

}  // namespace
}  // namespace Zestory
