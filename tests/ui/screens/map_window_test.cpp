/*
 * Drives the map screen inside the lobby shell and checks what its cards show, what a tap on them
 * does, and where the list scrolls. A test builds event data, opens the lobby with the map on it,
 * feeds the data to the map and runs frames before it reads the cards back. What the map asks of
 * the game lands in a recording stub, so a test can compare the calls and picked activities in
 * order. Animations, the tutorial delay and the pointing hand run on frames of 16 ms, so the frame
 * counts stand for time. Tests that set the game's global tutorial or config pointer clear it
 * again through a small guard object. The last test needs no screen and checks the event ordering
 * alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

#include "base/collection_util.h"
#include "base/time_data.h"
#include "common/game_config/config_initial_data.pb.h"
#include "configs/balance_folder.h"
#include "configs/config_text.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/progression_configs.h"
#include "core/config_manager.h"
#include "devtools/drive/game_hooks.h"
#include "engine/animation/clip_player.h"
#include "engine/scene/scene_object.h"
#include "support/source_tree.h"
#include "tutorial/tutorial_level_hooks.h"
#include "ui/screens/lobby_fixture.h"
#include "ui/screens/map/map_window.h"
#include "ui/screens/rewards/rewards_window.h"
#include "ui/screens/tutorial/tutorial_panel.h"
#include "ui/widgets/message_manager.h"
#include "ui/widgets/screen_utils.h"

namespace Zestory {
namespace {

using SvConfigCommon::EventVisualType;

// Stands in for the game behind the map: it keeps what the map asked for and answers with values
// that a test sets beforehand. It belongs to the fixture, so a test starts with empty lists.
struct MapActions : IMapActions {
    // Ladder requests and input blocking share this one list, so their order relative to each
    // other can be checked. Picks go to the separate list below.
    std::vector<std::string> calls;
    std::vector<std::uint32_t> picked;
    // Read by the map through IsNotificationBadgesLocked, so set it before the UpdateData that
    // should see it.
    bool badgesLocked = false;
    // Keeps the activity id alone, not the event id: a pick of event 3 made by Event() below is
    // recorded as 30.
    void CheckRewardsAndChangeActivity(std::uint32_t, std::uint32_t activityId, std::int64_t) override {
        picked.push_back(activityId);
    }
    void OpenPreviousLadder(std::uint32_t eventId) override { calls.push_back("previous " + std::to_string(eventId)); }
    std::shared_ptr<const Sprite> GetKitchenFooterIcon(std::uint32_t) override { return nullptr; }
    std::map<std::string, MapBanner> banners;
    MapBanner GetMapBanner(const std::string& name) override {
        // A name that no test registered gives a banner that carries the name but no sprites,
        // which is the case where a card keeps its own picture.
        const auto found = banners.find(name);
        return found != banners.end() ? found->second : MapBanner{.BannerName = name};
    }
    void BlockUIInput(bool block) override { calls.push_back(block ? "block" : "unblock"); }
    bool IsNotificationBadgesLocked() const override { return badgesLocked; }
};

// Builds an event that is open and playable unless the caller adds tokens or flags. The activity
// id is ten times the event id, so event 3 has activity 30; selections and picks use the activity
// id, while the ladder and the driver's pick use the event id. The progress is 1 of 4, which the
// cards show as "1/4" and as a bar at 0.25.
EventData Event(std::uint32_t eventId, EventVisualType type, std::uint32_t sortOrder, std::int64_t finish = 0) {
    EventData event;
    event.EventId = eventId;
    event.Activity.ActivityId = eventId * 10;
    event.Activity.FinishTime = finish;
    event.Activity.Visual.ActivityCount = 3;
    event.Activity.Visual.ActivityNumber = 1;
    event.Activity.Visual.VisualInfo.set_subname("activity_burger_party_sub");
    event.Activity.Visual.VisualInfo.set_difficultyname("difficulty_easy");
    event.Activity.Progress = {.CurrentProgress = 1, .MaxProgress = 4, .IsAllRewardsReceived = true};
    event.KitchenName = "activity_burger_lessons";
    event.EventVisual.set_eventvisualtype(type);
    event.EventVisual.set_eventsortorder(sortOrder);
    return event;
}

// Event ids run from 1 and sort orders from 0, both rising, so the cards come out in id order:
// Kitchens(4) has activities 10, 20, 30 and 40, two to a row.
std::vector<EventData> Kitchens(int count) {
    std::vector<EventData> events;
    events.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        events.push_back(Event(std::uint32_t(i + 1), SvConfigCommon::EventVisualTypeKitchen, std::uint32_t(i)));
    return events;
}

// Puts a real map window into a real lobby shell, with the stub above as its only link to the
// game.
struct Map : Testing::LobbyFixture {
    MapActions mapActions;
    MapWindow* map = nullptr;

    // The order matters: the window must have its actions and be the shell's shown screen before
    // it gets data, and the frames in between let the opening finish. With selected left at 0 no
    // card is selected, since the activity ids made here start at 10.
    void OpenMap(const std::vector<EventData>& events, std::uint32_t selected = 0) {
        OpenLobby();
        map = ui->GetWindow<MapWindow>();
        ASSERT_NE(map, nullptr);
        map->Init(mapActions);
        // The bank and the wardrobe are left null, so a test on this fixture can go to the play
        // screen and the map but not to those two.
        shell->Init(actions, nullptr, nullptr, nullptr, play, map, panel);
        shell->ShowWindow(LobbyWindowV2::MapWindowIndex);
        Frames(30);
        map->UpdateData(events, selected, 0);
        Frames(2);
    }
};

// The driver's pick of an event: the centre of its card on the screen once the map has scrolled
// it into view, and nothing for an event that the map does not list.
TEST_F(Map, TheDriversPickFindsAnEventsCardOnTheScreen) {
    // Twenty kitchens fill ten rows, far more than the view holds, and event 20 stands in the last
    // one, so its card has to be scrolled to before it has a place on the screen.
    OpenMap(Kitchens(20));
    ASSERT_TRUE(Drive::GameHooks::eventPixel);
    std::optional<Vec2> pixel;
    // The pick answers nothing while the card is still on its way, so it is asked again each
    // frame. The limit of 120 frames, 1.92 s, turns a scroll that does not arrive into a failed
    // check instead of an endless loop.
    for (int frame = 0; frame < 120 && !pixel; ++frame) {
        pixel = Drive::GameHooks::eventPixel(20);
        Frames(1);
    }
    ASSERT_TRUE(pixel);
    EXPECT_GT(pixel->x, 0);
    EXPECT_LT(pixel->x, 540);
    EXPECT_GT(pixel->y, 0);
    EXPECT_LT(pixel->y, 960);
    EXPECT_FALSE(Drive::GameHooks::eventPixel(77));

    // From the play screen the pick first brings the map up, rewards due first; while the window
    // of those rewards is open it asks for nothing more.
    shell->ShowLobbyWindow();
    Frames(30);
    // Holds the reward collection open, so the shell stays on the play screen after the request
    // and the pick has no card to report yet.
    actions.holdCollect = true;
    actions.calls.clear();
    EXPECT_FALSE(Drive::GameHooks::eventPixel(20));
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"TryCollect"}));
    ui->ShowWindow<CollectRewardsWindow>(CollectRewardsWindowData{});
    Frames(30);
    ASSERT_TRUE(ui->IsOpenedWindow<CollectRewardsWindow>());
    // Clears the earlier TryCollect, so that the empty list below speaks for the second pick
    // alone.
    actions.calls.clear();
    EXPECT_FALSE(Drive::GameHooks::eventPixel(20));
    EXPECT_TRUE(actions.calls.empty());
}

TEST_F(Map, KitchenStagesFillRowsOfTwoAndAnOddRowTakesTheLockFiller) {
    // leftMarkers has one entry per kitchen, true where the card stands on the left of its row;
    // filler says whether the lock card takes the free right-hand place.
    struct Case {
        int kitchens;
        std::vector<bool> leftMarkers;
        bool filler;
        int rows;
    };
    const Case cases[] = {
        {3, {true, false, true}, true, 2}, {4, {true, false, true, false}, false, 2}, {0, {}, false, 0}};
    // The same map is refilled for all the cases, so each one also checks that the cards and the
    // filler of the case before are gone: going from 3 to 4 kitchens must drop the filler, and
    // going to 0 must empty the list.
    OpenMap({});
    for (const Case& c : cases) {
        map->UpdateData(Kitchens(c.kitchens), 0, 0);
        Frames(2);
        // Must stop the test on a mismatch, because the loop below indexes the cards by the
        // expected count.
        ASSERT_EQ(map->StageItems().size(), std::size_t(c.kitchens));
        for (std::size_t i = 0; i < c.leftMarkers.size(); ++i) {
            // Each card marks the side it stands on, and only that one, with its marker and its
            // place for the new-event mark.
            const SceneObject& card = map->StageItems()[i]->Object();
            const bool left = c.leftMarkers[i];
            EXPECT_EQ(map->StageItems()[i]->IsLeftMarkerShown(), left) << c.kitchens << " " << i;
            EXPECT_EQ(card.Find("Card/New/Left")->ActiveSelf(), left) << c.kitchens << " " << i;
            EXPECT_EQ(card.Find("Card/MarkerRight")->ActiveSelf(), !left) << c.kitchens << " " << i;
            EXPECT_EQ(card.Find("Card/New/Right")->ActiveSelf(), !left) << c.kitchens << " " << i;
        }
        EXPECT_EQ(map->HasStageLockItem(), c.filler) << c.kitchens;
        EXPECT_EQ(map->IsStageTitleShown(), c.kitchens > 0);
        // A row is 520 high and an odd card still takes a whole one: 3 kitchens make 2 rows and
        // 1040, none make 0. The width checked next is 960 in all three cases, even without a
        // card.
        EXPECT_FLOAT_EQ(map->StageContainer().SizeDelta().y, 520.0f * float(c.rows)) << c.kitchens;
        EXPECT_FLOAT_EQ(map->StageContainer().SizeDelta().x, 2 * 468.0f + 24.0f) << "two cards and the gap between";
        if (c.kitchens == 3) {
            ExpectLabelsFit(map->Object());
            Shoot("map_three_kitchens");
        }
    }
    Shoot("map_empty");
}

TEST_F(Map, ThePhaseItemIsTheFirstEnterableBeginnerOrDefaultEvent) {
    // Neither of these two may become the phase: the first lacks its token and the second is a
    // debug event. Both have a lower sort order than the open event added later, so they are
    // passed over for being closed to the player and not for their place in the list.
    EventData locked = Event(4, SvConfigCommon::EventVisualTypeBeginner, 1);
    locked.EventRequiredSimpleTokens = {"token_nobody_has"};
    EventData debug = Event(6, SvConfigCommon::EventVisualTypeDefault, 0);
    debug.IsDebug = true;
    OpenMap({locked, debug});
    // Without a phase its block takes no room either, and comes back with one.
    const SceneObject& block = *map->Object().Find("Safe/Scroll/Viewport/Content/Phase");
    // With no phase the selected index is -1, not 0, which would mean the first item.
    EXPECT_TRUE(map->PhaseItems().empty());
    EXPECT_FALSE(map->IsPhaseTitleShown());
    EXPECT_FALSE(block.ActiveSelf());
    EXPECT_EQ(map->PhaseSelectedIndex(), -1);

    // Ends one hour after the present server time, so the card has a countdown to show.
    EventData open = Event(5, SvConfigCommon::EventVisualTypeDefault, 2, TimeData::ServerUnixTimeNowMs() + 3600'000);
    open.Activity.PreviousLadder = {.IsRewardAvailable = true, .HasPlayerPlace = true};
    mapActions.badgesLocked = true;
    // Selects activity 50, which belongs to event 5, the one phase that can be entered. The
    // kitchen beside it must go to the stage list and not be counted as a phase.
    map->UpdateData({locked, debug, open, Event(1, SvConfigCommon::EventVisualTypeKitchen, 0)}, 50, 0);
    Frames(2);
    ASSERT_EQ(map->PhaseItems().size(), 1u);
    EXPECT_TRUE(block.ActiveSelf());
    EXPECT_TRUE(map->IsPhaseTitleShown());
    MapPhaseItem& phase = *map->PhaseItems()[0];
    EXPECT_EQ(phase.Data.EventId, 5u);
    EXPECT_EQ(map->PhaseSelectedIndex(), 0);
    EXPECT_TRUE(phase.IsTimerShown());
    // The two frames run since the update have used up 32 ms of the hour, so the text is that of
    // 3,599,968 ms. Running more frames before this check would need the same correction here.
    EXPECT_EQ(phase.TimerText().GetText(), LocalizationManager::Instance()->GetCommonCountdown(3600'000 - 32));
    EXPECT_TRUE(phase.IsPreviousLadderShown());
    EXPECT_FALSE(phase.IsBadgeShown());  // badges are locked
    // The stub still reports the badges as locked at this point, so it is the argument that lets
    // the badge appear.
    map->UpdateNotificationBadges(false);
    EXPECT_TRUE(phase.IsBadgeShown());
    // The road's count reads on one line, as on the kitchen cards.
    Text& count = *phase.Object().Find("Card/Progress/Value")->GetComponent<Text>();
    EXPECT_EQ(count.GetText(), "1/4");
    // A second line would make the text at least about twice the font size high, so staying below
    // one and a half times means a single line.
    EXPECT_LT(count.TextSize().y, 1.5f * count.FontSizeInEffect());
    ExpectLabelsFit(phase.Object());
    Shoot("map_phase_and_kitchen");

    phase.PreviousLadderClick();
    EXPECT_EQ(mapActions.calls.back(), "previous 5");

    // Coming soon, the same card stands locked: no outline, countdown or road count, until it opens again.
    const SceneObject& outline = *phase.Object().Find("Card/Outline");
    EXPECT_TRUE(outline.ActiveSelf());
    // Goes to the locked look and back, so that a card which does not restore its outline, timer
    // or count shows up in the second round.
    for (const bool soon : {true, false}) {
        SCOPED_TRACE(soon ? "coming soon" : "open again");
        open.IsComingSoon = soon;
        map->UpdateData({locked, debug, open, Event(1, SvConfigCommon::EventVisualTypeKitchen, 0)}, 50, 0);
        Frames(2);
        ASSERT_EQ(map->PhaseItems().size(), 1u);
        // Fetched again from the map, because an update may replace the cards and leave the
        // earlier reference pointing at an old one.
        MapPhaseItem& card = *map->PhaseItems()[0];
        EXPECT_EQ(card.IsLockShown(), soon);
        EXPECT_EQ(card.Object().Find("Card/Outline")->ActiveSelf(), !soon);
        EXPECT_EQ(card.IsTimerShown(), !soon);
        EXPECT_EQ(card.Object().Find("Card/Progress")->ActiveSelf(), !soon) << "the road's count goes with the lock";
    }
}

// Each card wears the banner its event names: a kitchen its small one where there is one, else the
// big one, the phase card the big one, and a card whose event names none keeps its own picture.
TEST_F(Map, EachCardWearsTheBannerItsEventNames) {
    // The sprites have no content; the checks below compare pointers, so being separate objects is
    // all they need.
    const auto big = std::make_shared<Sprite>(), small = std::make_shared<Sprite>(),
               phaseBig = std::make_shared<Sprite>();
    mapActions.banners["both"] = MapBanner{.BannerName = "both", .Banner = big, .BannerSmall = small};
    mapActions.banners["big"] = MapBanner{.BannerName = "big", .Banner = big};
    // The phase event has a small banner too, so the last check shows that the phase card prefers
    // the big one even when it has the choice.
    mapActions.banners["phase"] = MapBanner{.BannerName = "phase", .Banner = phaseBig, .BannerSmall = small};
    std::vector<EventData> events = Kitchens(3);
    events[0].Activity.Visual.VisualInfo.set_banner("both");
    events[1].Activity.Visual.VisualInfo.set_banner("big");
    events.push_back(Event(5, SvConfigCommon::EventVisualTypeDefault, 0));
    events.back().Activity.Visual.VisualInfo.set_banner("phase");
    OpenMap(events);
    ASSERT_EQ(map->StageItems().size(), 3u);
    ASSERT_EQ(map->PhaseItems().size(), 1u);
    const auto banner = [](const MapEventItem& item) {
        return item.Object().Find("Card/Banner")->GetComponent<UI::Image>()->GetSprite();
    };
    std::map<std::string, std::shared_ptr<const Sprite>> worn;
    // Keyed by the banner name in the card's own data, so the checks do not depend on the order of
    // the cards. A name that no card carries would read as null and fail its check.
    for (const auto& item : map->StageItems()) worn[item->Data.Activity.Visual.VisualInfo.banner()] = banner(*item);
    EXPECT_EQ(worn["both"], small);
    EXPECT_EQ(worn["big"], big);
    EXPECT_NE(worn[""], nullptr) << "the card's own picture";
    EXPECT_NE(worn[""], big);
    EXPECT_NE(worn[""], small);
    EXPECT_EQ(banner(*map->PhaseItems()[0]), phaseBig);
}

TEST_F(Map, TheSelectedStageRowOrPhaseDecidesWhereTheScrollStarts) {
    std::vector<EventData> events = Kitchens(4);
    events.push_back(Event(5, SvConfigCommon::EventVisualTypeDefault, 0));
    OpenMap(events, 30);  // activity 30: the third kitchen, second row
    EXPECT_EQ(map->StageRowSelectedIndex(), 1);
    // total 5 = phase title + stage title + 2 rows + 1 phase item; the phase item stands first.
    EXPECT_FLOAT_EQ(map->Scroll().VerticalNormalizedPosition(), ScreenUtils::GetScrollVerticalPosition(4, 5));
    // The first argument is the place in the list counted from zero: phase title 0, phase item 1,
    // stage title 2, first row 3, second row 4. Activities 10 and 20 share the first row and so
    // the same start. The phase belongs to no stage row, hence row -1 with place 1, and an
    // activity that is not on the map gives row -1 and position 1.
    const struct {
        std::uint32_t selected;
        int row;
        float position;
    } starts[] = {{10, 0, ScreenUtils::GetScrollVerticalPosition(3, 5)},
                  {20, 0, ScreenUtils::GetScrollVerticalPosition(3, 5)},
                  {40, 1, ScreenUtils::GetScrollVerticalPosition(4, 5)},
                  {50, -1, ScreenUtils::GetScrollVerticalPosition(1, 5)},
                  {999, -1, 1.0f}};
    for (const auto& start : starts) {
        // One map is reused for all the selections, so each start must come from the new selection
        // and not from where the list stood before.
        map->UpdateData(events, start.selected, 0);
        Frames(2);
        EXPECT_EQ(map->StageRowSelectedIndex(), start.row) << start.selected;
        EXPECT_FLOAT_EQ(map->Scroll().VerticalNormalizedPosition(), start.position) << start.selected;
    }

    // Wherever the list starts, the selected card shows whole, at every screen shape.
    for (const auto& [w, h] : Testing::ShotSizes) {
        // The new size needs some frames to reach the layout before the cards and the view are
        // measured.
        graphics.SetScreenSize(w, h);
        Frames(30);
        for (const std::uint32_t selected : {50u, 10u, 20u, 30u, 40u}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + ", activity " + std::to_string(selected));
            map->UpdateData(events, selected, 0);
            Frames(2);
            // The phase card is taken from its own list, while the stage cards are looked up by
            // activity id.
            const MapEventItem* item = selected == 50 ? static_cast<MapEventItem*>(map->PhaseItems()[0].Get())
                                                      : map->GetMapEventItem(selected);
            ASSERT_NE(item, nullptr);
            const auto card = item->GetEventItemAnchor()->WorldCorners();
            const auto view = map->Scroll().Viewport()->WorldCorners();
            // Corner 0 gives the lower edge and corner 2 the upper one. One unit of slack absorbs
            // rounding in the layout.
            EXPECT_GE(card[0].y, view[0].y - 1);
            EXPECT_LE(card[2].y, view[2].y + 1);
        }
    }
}

// Each kitchen's name keeps clear of its card's sides at every screen shape: the widest one, with
// its outline, leaves at least a margin on each side (16 pixels in the window).
TEST_F(Map, EveryKitchenNameStandsInsideItsCardWithAMargin) {
    constexpr float Margin = 32;
    Configs::ProtobuffConfigContainer balance;
    // Uses the game's own balance data instead of made-up kitchens, so a kitchen added there with
    // too long a name fails here.
    Configs::LoadBalanceFolder(Testing::SourceBalance(), balance);
    const auto* kitchens = balance.GetConfig<Configs::KitchenConfigEntity>();
    ASSERT_TRUE(kitchens && kitchens->Config());
    std::vector<EventData> events;
    for (const auto& kitchen : kitchens->Config()->kitchens()) {
        EventData event = Event(kitchen.id(), SvConfigCommon::EventVisualTypeKitchen, kitchen.id());
        // This is a localization key, not the text itself; what is measured below is the text that
        // the title shows for it.
        event.KitchenName = kitchen.visual().locnamekey();
        events.push_back(event);
    }
    OpenMap(events);
    ASSERT_EQ(map->StageItems().size(), events.size());
    for (const auto& [w, h] : Testing::ShotSizes) {
        graphics.SetScreenSize(w, h);
        Frames(30);
        for (const auto& item : map->StageItems()) {
            Text& title = *item->Object().Find("Card/Title")->GetComponent<Text>();
            const float card = item->GetEventItemAnchor()->GetRect().size.x;
            // The outline is drawn outside the letters on both sides, so its width counts twice.
            // On a card 468 wide, for example, the text with its outline may take at most 404 to
            // leave 32 on each side.
            const float ink = title.TextSize().x + 2 * title.outlineWidth;
            EXPECT_GE((card - ink) / 2, Margin) << title.GetText() << " at " << w << "x" << h;
        }
        Shoot("map_kitchen_names");
    }
}

// How far a card's selection frame shows, and the size of the card inside it.
float FrameShown(const MapEventItem& card) {
    return card.Object().Find("Card/Selected")->GetComponent<CanvasGroup>()->Alpha();
}
float CardScale(const MapEventItem& card) { return card.Object().Find("Card")->GetTransform().LocalScale().x; }

// Only the selected event's card stands out, larger and framed: every other card keeps its own
// size and no frame, on each rebuild.
TEST_F(Map, OnlyTheSelectedCardIsDrawnLargerAndFramed) {
    EventData phase = Event(5, SvConfigCommon::EventVisualTypeDefault, 4, TimeData::ServerUnixTimeNowMs() + 3600'000);
    std::vector<EventData> events = Kitchens(4);
    events.push_back(phase);
    OpenMap(events, 0);
    // Moves the selection from stage to stage, then to the phase and last to 0, which matches no
    // card, so the frame must also leave a card when nothing takes it over.
    for (const std::uint32_t selected : {20u, 40u, 50u, 0u}) {
        map->UpdateData(events, selected, 0);
        Frames(2);
        ASSERT_EQ(map->StageItems().size(), 4u);
        ASSERT_EQ(map->PhaseItems().size(), 1u);
        std::vector<const MapEventItem*> cards;
        for (const auto& item : map->StageItems()) cards.push_back(item.Get());
        cards.push_back(map->PhaseItems()[0].Get());
        for (const MapEventItem* card : cards) {
            const bool isSelected = card->Data.Activity.ActivityId == selected;
            EXPECT_EQ(card->IsSelected, isSelected) << selected;
            SCOPED_TRACE(testing::Message()
                         << "card " << card->Data.Activity.ActivityId << " with " << selected << " selected");
            // Two scales apply to a selected card: 1.05 on the item's root and 1.03 on the Card
            // object inside it. They multiply, so the card is drawn about 1.08 times its usual
            // size.
            EXPECT_FLOAT_EQ(card->Object().GetTransform().LocalScale().x, isSelected ? 1.05f : 1.0f);
            EXPECT_FLOAT_EQ(FrameShown(*card), isSelected ? 1.0f : 0.0f);
            EXPECT_FLOAT_EQ(CardScale(*card), isSelected ? 1.03f : 1.0f);
        }
    }
}

TEST_F(Map, ATapSaysWhatIsMissingOrPicksTheEventAfterItsAnimation) {
    EventData soon = Event(1, SvConfigCommon::EventVisualTypeKitchen, 0);
    soon.IsComingSoon = true;
    soon.EventRequiredSimpleTokens = {"token_nobody_has"};  // coming first, it names nothing missing
    EventData needs = Event(2, SvConfigCommon::EventVisualTypeKitchen, 1);
    needs.EventRequiredSimpleTokens = {"token_nobody_has"};
    EventData open = Event(3, SvConfigCommon::EventVisualTypeKitchen, 2);
    // A kitchen's own activity tokens do not lock it: only the online duel's do.
    open.Activity.ActivityRequiredSimpleTokens = {"token_nobody_has"};
    EventData selected = Event(4, SvConfigCommon::EventVisualTypeKitchen, 3);
    // Selects activity 40, the last card, so the test has one selected card and one open card that
    // is not selected to tap.
    OpenMap({soon, needs, open, selected}, 40);
    const auto& items = map->StageItems();
    ASSERT_EQ(items.size(), 4u);

    Tap(*items[0]);
    EXPECT_TRUE(mapActions.picked.empty());
    EXPECT_TRUE(items[0]->IsComingSoonShown());
    EXPECT_TRUE(items[0]->IsLockShown());
    EXPECT_FALSE(items[0]->IsRequirementShown());
    // It has no difficulty to show yet; the cards that are playable do.
    EXPECT_FALSE(items[0]->Object().Find("Card/Difficulty")->ActiveSelf());
    EXPECT_TRUE(items[2]->Object().Find("Card/Difficulty")->ActiveSelf());
    // This card is not coming soon but lacks a token, so it shows its requirement in place of its
    // progress, and the tap neither picks it nor starts an animation that would block input.
    Tap(*items[1]);
    EXPECT_TRUE(mapActions.picked.empty());
    EXPECT_TRUE(items[1]->IsRequirementShown());
    EXPECT_FALSE(items[1]->IsProgressShown());
    EXPECT_TRUE(mapActions.calls.empty());

    // The selected one answers at once, with no animation and no blocker.
    Tap(*items[3]);
    EXPECT_EQ(mapActions.picked, std::vector<std::uint32_t>{40});
    EXPECT_TRUE(mapActions.calls.empty());

    // Another one blocks input until its clip ends; a rebuild meanwhile is refused.
    Tap(*items[2]);
    EXPECT_EQ(mapActions.calls, std::vector<std::string>{"block"});
    EXPECT_TRUE(map->IsSelectionAnimationActive());
    // An accepted update with an empty list would leave no cards, so the four still there show
    // that it was refused. The refusal also keeps the tapped card in place until its clip has
    // ended.
    map->UpdateData({}, 0, 0);
    EXPECT_EQ(map->StageItems().size(), 4u);
    // 40 frames are 0.64 s, which must outlast the selection clip; a longer clip would need more
    // frames here and in the tests below that wait for a pick.
    Frames(40);
    EXPECT_EQ(mapActions.calls, (std::vector<std::string>{"block", "unblock"}));
    // The pick of 30 comes after the earlier 40 and appears once, although the clip and the
    // refused update lay between the tap and this check.
    EXPECT_EQ(mapActions.picked, (std::vector<std::uint32_t>{40, 30}));
    EXPECT_FALSE(map->IsSelectionAnimationActive());
    // The frame went over to the tapped card; the others stay unframed.
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_FLOAT_EQ(FrameShown(*items[i]), i == 2 ? 1.0f : 0.0f) << i;
}

// A stage card tapped while the phase card is the selected one takes the frame from it.
TEST_F(Map, AStageTappedTakesTheFrameFromTheSelectedPhase) {
    EventData phase = Event(5, SvConfigCommon::EventVisualTypeDefault, 2, TimeData::ServerUnixTimeNowMs() + 3600'000);
    OpenMap({phase, Event(1, SvConfigCommon::EventVisualTypeKitchen, 0)}, 50);
    ASSERT_EQ(map->PhaseItems().size(), 1u);
    ASSERT_EQ(map->StageItems().size(), 1u);
    MapPhaseItem& card = *map->PhaseItems()[0];
    // Confirms that the phase has the frame before the tap; otherwise finding it unframed
    // afterwards would prove nothing.
    ASSERT_FLOAT_EQ(FrameShown(card), 1.0f);
    Tap(*map->StageItems()[0]);
    Frames(40);
    EXPECT_EQ(mapActions.picked, std::vector<std::uint32_t>{10});
    EXPECT_FLOAT_EQ(FrameShown(card), 0.0f);
    EXPECT_FLOAT_EQ(FrameShown(*map->StageItems()[0]), 1.0f);
}

TEST_F(Map, LosingFocusMidAnimationUnblocksInputAndTheEndStillPicks) {
    OpenMap(Kitchens(2), 10);
    Tap(*map->StageItems()[1]);
    ASSERT_TRUE(map->IsSelectionAnimationActive());
    // Stands for another window taking the focus while the clip still runs. Input must be given
    // back at once, or the new window could not be used.
    map->OnUnfocus();
    EXPECT_EQ(mapActions.calls, (std::vector<std::string>{"block", "unblock"}));
    EXPECT_FALSE(map->IsSelectionAnimationActive());
    Frames(40);
    // The tap is still honoured: activity 20 is picked exactly once, even though the map no longer
    // counts its animation as active.
    EXPECT_EQ(mapActions.picked, std::vector<std::uint32_t>{20});
}

// The tutorial's moments, as the map tells them.
struct RecordedTriggers : Tutorial::ITutorialLevelHooks {
    std::vector<Tutorial::TutorialTriggerType> triggers;
    // Calls finish at once when there is one, as though the tutorial had nothing to show, so a
    // caller that waits for it can go on. An empty callback is allowed.
    void InvokeTrigger(Tutorial::TutorialTriggerType type, Callback<> finish) override {
        triggers.push_back(type);
        if (finish) finish();
    }
    // The remaining hooks exist because the interface demands them; they do nothing or answer no.
    void OnGameLevelPreStart(IGameLevel&) override {}
    void OnGameLevelStarted(IGameLevel&) override {}
    void OnGameLevelReleasing(IGameLevel&) override {}
    void OnGameLevelEnded() override {}
    void OnExitLevel() override {}
    void OnCustomerMakeOrder(const Customer&) override {}
    void OnServerStepStored(std::uint32_t) override {}
    bool IsStepCompleted(Tutorial::TutorialIDType) const override { return false; }
    bool IsBoosterInfinite(std::uint32_t) const override { return false; }
    bool IsNeededToShowGoal(std::uint32_t) const override { return false; }
    bool CanDisableArenaExitButton(std::uint32_t) const override { return false; }
    void LockCustomerSeats(std::uint32_t, bool) override {}
    bool IsStepRunning() const override { return false; }
};

// Half a second after the map is shown, an open default event on it is the tutorial's moment to
// introduce the online events; nothing else is.
TEST_F(Map, AnOpenDefaultEventTellsTheTutorialHalfASecondAfterTheMapShows) {
    // Its event is open and only its activity lacks a token. That is enough to keep the tutorial
    // silent, whereas a kitchen's activity token does not lock its card.
    EventData locked = Event(5, SvConfigCommon::EventVisualTypeDefault, 2);
    locked.Activity.ActivityRequiredSimpleTokens = {"token_nobody_has"};
    struct Case {
        const char* what;
        EventData phase;
        bool told;
    };
    const Case cases[] = {
        {"an open default event", Event(5, SvConfigCommon::EventVisualTypeDefault, 2), true},
        {"its activity still locked", locked, false},
        {"a beginner event", Event(4, SvConfigCommon::EventVisualTypeBeginner, 1), false},
    };
    RecordedTriggers hooks;
    // The global points at a local object, so it must be cleared before that object goes. The
    // guard is declared after hooks and is therefore destroyed first, also when a failed assertion
    // leaves the test early.
    Game::tutorial = &hooks;
    const struct Unhook {
        ~Unhook() { Game::tutorial = nullptr; }
    } unhook;
    OpenMap(Kitchens(1));
    for (const Case& c : cases) {
        // The hooks serve all the cases, so a trigger from the case before must not count for this
        // one.
        hooks.triggers.clear();
        map->UpdateData({c.phase, Event(1, SvConfigCommon::EventVisualTypeKitchen, 0)}, 10, 0);
        map->StartTutorialRoutine();
        Frames(20);  // 0.32 s
        EXPECT_TRUE(hooks.triggers.empty()) << c.what;
        // Brings the total to 40 frames, 0.64 s, which is past the half second. The check that
        // follows expects exactly one trigger, so telling the tutorial twice would fail as well.
        Frames(20);
        const std::vector<Tutorial::TutorialTriggerType> told{Tutorial::TutorialTriggerType::BaseEventCreate};
        EXPECT_EQ(hooks.triggers, c.told ? told : std::vector<Tutorial::TutorialTriggerType>{}) << c.what;
    }
    // Leaving the map first tells nothing.
    hooks.triggers.clear();
    map->UpdateData({Event(5, SvConfigCommon::EventVisualTypeDefault, 2)}, 10, 0);
    map->StartTutorialRoutine();
    // Stopped before a single frame has run. The 60 frames after it, 0.96 s, are well past the
    // moment at which the trigger would have come.
    map->StopTutorialRoutine();
    Frames(60);
    EXPECT_TRUE(hooks.triggers.empty());
}

// A tap on an event that a token keeps closed points the hand, for four seconds, at the activity
// that gives the token.
TEST_F(Map, ALockedEventsTapPointsTheHandAtTheActivityThatOpensItForFourSeconds) {
    ConfigManager configs{data, loop};
    // Two tokens that differ in what gives them: the first comes from activity 10, which has a
    // card on this map, and the second from reaching account level 3, which has none.
    Testing::Apply<Configs::SimpleTokenTypesConfigEntity>(
        configs.Container(), SvConfigCommon::ConfigDataTypeSimpleTokenTypes,
        "SimpleTokenTypes { key: 'kitchen_two_open' value { IntTokenTypeID: 9 Visual { LocKey: "
        "'token_kitchen_burger_open' "
        "Activity { ActivityID: 10 } } } } "
        "SimpleTokenTypes { key: 'account_level' value { IntTokenTypeID: 10 Visual { LocKey: 'token_booster_open' "
        "Account { Level: 3 } } } }");
    Testing::Apply<Configs::EventsConfigEntity>(configs.Container(), SvConfigCommon::ConfigDataTypeEvents,
                                                "Events { ID: 1 }");
    EventData needsStage = Event(2, SvConfigCommon::EventVisualTypeKitchen, 1);
    needsStage.EventRequiredSimpleTokens = {"kitchen_two_open"};
    EventData needsLevel = Event(3, SvConfigCommon::EventVisualTypeKitchen, 2);
    needsLevel.EventRequiredSimpleTokens = {"account_level"};
    OpenMap({Event(1, SvConfigCommon::EventVisualTypeKitchen, 0), needsStage, needsLevel}, 10);
    // Bound after the map is open and before the first tap, which is when the tokens have to be
    // looked up. The guard clears the pointer before the config manager above is destroyed.
    Game::configs = &configs;
    const struct Unbind {
        ~Unbind() { Game::configs = nullptr; }
    } unbind;
    TutorialPanel& panel = *ui->GetPanel<TutorialPanel>();
    const auto& items = map->StageItems();
    ASSERT_EQ(items.size(), 3u);

    // The level token is tried first, while no hand is shown yet, so a hand left over from the
    // other tap cannot blur the result.
    Tap(*items[2]);
    Frames(2);
    EXPECT_FALSE(panel.IsHandShown()) << "a player level is no activity to point at";
    Tap(*items[1]);
    Frames(2);
    ASSERT_TRUE(panel.IsHandShown());
    const auto target = panel.TapTarget();
    ASSERT_TRUE(target);
    // The first card is that of activity 10, the one that gives the missing token. The hand has to
    // point at it and not at the card that was tapped.
    const auto corners = items[0]->GetEventItemAnchor()->WorldCorners();
    // Opposite corners average to the centre of the card; the hand may stand up to 40 units off it
    // in each direction.
    EXPECT_NEAR(target->x, (corners[0].x + corners[2].x) * 0.5f, 40.0f);
    EXPECT_NEAR(target->y, (corners[0].y + corners[2].y) * 0.5f, 40.0f);
    // With the two frames above, 242 frames or 3.87 s have passed since the tap, just short of
    // four seconds; the next 20 bring it to 4.19 s, just past them.
    Frames(240);  // 3.84 s
    EXPECT_TRUE(panel.IsHandShown());
    Frames(20);
    EXPECT_FALSE(panel.IsHandShown());
}

TEST_F(Map, StageItemsShowStarsProgressAndTheOnlineDuelGate) {
    EventData stage = Event(1, SvConfigCommon::EventVisualTypeKitchen, 0);
    // The activity count of 3 gives the card three stars, and number 2 fills the first two of
    // them.
    stage.Activity.Visual.ActivityNumber = 2;
    stage.IsNewEvent = true;
    EventData empty = Event(2, SvConfigCommon::EventVisualTypeKitchen, 1);
    // Leaves the maximum at zero, so the bar must come out as 0 and not as the result of a
    // division by zero.
    empty.Activity.Progress = {};
    // The duel stage: its event is open, its activity token missing.
    EventData duel = Event(3, SvConfigCommon::EventVisualTypeKitchen, 2);
    // The gate goes by this activity id and not by the event, so it replaces the 30 that Event()
    // gave. The missing token is what the requirement line then reports.
    duel.Activity.ActivityId = MapEventItem::OnlineDuelActivityId;
    duel.Activity.ActivityRequiredSimpleTokens = {"token_nobody_has"};
    OpenMap({stage, empty, duel});
    const auto& items = map->StageItems();
    ASSERT_EQ(items[0]->Stars().size(), 3u);
    EXPECT_TRUE(items[0]->Stars()[0]->IsFilled());
    EXPECT_TRUE(items[0]->Stars()[1]->IsFilled());
    EXPECT_FALSE(items[0]->Stars()[2]->IsFilled());
    // Only the new one wears the mark.
    EXPECT_TRUE(items[0]->Object().Find("Card/New")->ActiveSelf());
    EXPECT_FALSE(items[1]->Object().Find("Card/New")->ActiveSelf());
    EXPECT_FLOAT_EQ(items[0]->ProgressValue(), 0.25f);
    EXPECT_FLOAT_EQ(items[1]->ProgressValue(), 0.0f);  // a road without thresholds
    // No Default event listed: the duel stays locked, with its requirement line.
    EXPECT_TRUE(items[2]->IsLockShown());
    EXPECT_TRUE(items[2]->IsRequirementShown());
    // Tapped, it says what is missing and picks nothing.
    Tap(*items[2]);
    EXPECT_TRUE(mapActions.picked.empty());
    EXPECT_TRUE(mapActions.calls.empty());
    EXPECT_FALSE(map->IsSelectionAnimationActive());

    // A listed default event unlocks the duel's card, but the token is still missing, so the
    // requirement stays and keeps the progress hidden. The cards are read from the map again after
    // the update.
    map->UpdateData({stage, empty, duel, Event(5, SvConfigCommon::EventVisualTypeDefault, 0)}, 0, 0);
    Frames(2);
    EXPECT_FALSE(map->StageItems()[2]->IsLockShown());
    EXPECT_TRUE(map->StageItems()[2]->IsRequirementShown());
    EXPECT_FALSE(map->StageItems()[2]->IsProgressShown());
    // With a beginner event beside the default one the duel locks again, so having a default event
    // in the list is not enough by itself.
    map->UpdateData({stage, empty, duel, Event(4, SvConfigCommon::EventVisualTypeBeginner, 0),
                     Event(5, SvConfigCommon::EventVisualTypeDefault, 0)},
                    0, 0);
    Frames(2);
    EXPECT_TRUE(map->StageItems()[2]->IsLockShown());
}

// A card redrawn for an event that has closed meanwhile shows its lock and what is missing, and
// one that opens again drops them.
TEST_F(Map, ARefreshLocksACardWhoseEventClosedAndOpensItAgain) {
    // The two versions differ in the required token alone, so any change in the card's look comes
    // from the lock.
    const EventData open = Event(1, SvConfigCommon::EventVisualTypeKitchen, 0);
    EventData closed = open;
    closed.EventRequiredSimpleTokens = {"token_nobody_has"};
    OpenMap({open});
    // The map opens with the event open, so this order covers closing, opening and closing again,
    // and a lock or requirement left behind by an earlier round would be seen.
    for (const bool locked : {true, false, true}) {
        SCOPED_TRACE(locked ? "closed" : "open");
        map->UpdateData({locked ? closed : open}, 0, 0);
        Frames(2);
        ASSERT_EQ(map->StageItems().size(), 1u);
        const MapStageItem& card = *map->StageItems()[0];
        EXPECT_EQ(card.IsLockShown(), locked);
        EXPECT_EQ(card.IsAvailableLook(), !locked);
        EXPECT_EQ(card.IsRequirementShown(), locked);
    }
}

TEST(MapEventComparer, WeighsTypeThenSortOrderThenFinishAndSortsAnyListToTheEnd) {
    const MapWindow::MapEventComparer comparer;
    // The event id is the same for all of them, so the results rest on type, sort order and finish
    // time alone.
    auto make = [](int type, std::uint32_t order, std::int64_t finish) {
        return Event(1, EventVisualType(type), order, finish);
    };
    // (c1, c2, c3) = (1, -1, -1) and (-1, 1, 1) count as equal.
    EXPECT_EQ(comparer.Compare(make(1, 0, 0), make(0, 1, 1)), 0);
    // The same pair the other way round: a tie must be a tie from both sides. The lower type is
    // balanced by the higher sort order and later finish together.
    EXPECT_EQ(comparer.Compare(make(0, 1, 1), make(1, 0, 0)), 0);
    // Against the sort order alone the type wins, although the order differs by 5: the size of a
    // difference does not count, only its direction.
    EXPECT_LT(comparer.Compare(make(0, 5, 0), make(1, 0, 0)), 0);
    // With equal type and sort order the earlier finish comes first.
    EXPECT_LT(comparer.Compare(make(2, 0, 0), make(2, 0, 1)), 0);

    // No strict weak order, yet the shared sort ends on every arrangement and loses nothing.
    std::vector<EventData> pool{make(1, 0, 0), make(0, 1, 1), make(2, 0, 0), make(0, 0, 5), make(1, 1, 1)};
    std::vector<int> order(pool.size());
    // Starts from ascending order, which next_permutation needs to visit all the arrangements: 120
    // for five events.
    std::iota(order.begin(), order.end(), 0);
    do {
        std::vector<EventData> list;
        list.reserve(order.size());
        for (int i : order) list.push_back(pool[std::size_t(i)]);
        // std::sort requires a strict weak ordering and its behaviour is undefined without one, so
        // these lists go through the shared QuickSort, which has to cope with ties that do not
        // carry over from one pair to the next.
        CollectionUtil::QuickSort(list, [&](const EventData& a, const EventData& b) { return comparer.Compare(a, b); });
        EXPECT_EQ(list.size(), pool.size());
    } while (std::next_permutation(order.begin(), order.end()));
}

}  // namespace
}  // namespace Zestory
