#include <gtest/gtest.h>

#include <map>

#include "base/time_data.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/scroll_rect.h"
#include "ui/screens/ladder/ladder_window.h"
#include "ui/screens/lobby_fixture.h"
#include "ui/screens/rewards/reward_box_view.h"
#include "ui/widgets/tooltips.h"

namespace Zestory {
namespace {

struct Actions : ILadderActions {
    std::vector<std::pair<RewardBoxType, bool>> taken;
    void OnElementClick(const std::string&, RectTransform&) override {}
    void TakeLadderReward(RewardBoxType box, bool pack) override { taken.emplace_back(box, pack); }
    // One line a reward.
    std::vector<RewardVisualData> RewardVisualItems(const SvConfigGame::Reward& reward) override {
        RewardVisualData line;
        line.DefaultData.Count = std::uint32_t(reward.id());
        return {line};
    }
};

std::shared_ptr<const SvConfigGame::Reward> Gems(int count) {
    auto reward = std::make_shared<SvConfigGame::Reward>();
    reward->set_id(700 + count);
    auto* token = reward->add_tokens();
    token->set_tokentypeid("gems");
    token->set_count(count);
    return reward;
}

// `count` rows of other players with scores count..1, the player at `ownIndex`.
LadderData Board(int count, int ownIndex, const std::string& boardId = "board") {
    LadderData data;
    data.BoardId = boardId;
    data.SubtitleKey = "activity_burger_duel_sub";
    for (int i = 0; i < count; ++i) {
        LadderPlayer player;
        player.Name = "Cook " + std::to_string(i + 1);
        player.UserId = "user-" + std::to_string(i);
        player.Score = std::uint32_t(1000 - i * 10);
        player.Place = std::uint32_t(i + 1);
        if (i < 3) player.Reward = Gems(3 - i);
        if (i == ownIndex) {
            player.IsPlayer = true;
            player.Name = "Me";
            player.UserId = "me";
            data.MyPlayer = player;
        }
        data.LadderPlayers.push_back(player);
    }
    return data;
}

struct Ladder : Testing::LobbyFixture {
    Actions ladderActions;
    LadderWindow* window = nullptr;

    void Open(const LadderData& data) {
        if (!window) {
            OpenLobby();
            window = ui->GetWindow<LadderWindow>();
            ASSERT_NE(window, nullptr);
        }
        window->Init(ladderActions, data, nullptr);
        ui->ShowWindow<LadderWindow>();
        Frames(2);
    }
    // The popup has scaled in: what a player sees once it stands.
    void Settle() { Frames(30); }
    void CloseAndFinish() {
        ui->CloseTopWindow();
        Frames(40);
    }
    int RowObjects() const { return int(window->List().Object().GetComponentsInChildren<LadderElement>(true).size()); }
};

TEST_F(Ladder, AHundredRowsMakeOnlyTheRowsInSightAndTheFirstShowingCentresThePlayer) {
    int completed = 0;
    OpenLobby();
    window = ui->GetWindow<LadderWindow>();
    window->LadderWindowAnimationsComplete.Add(*root, [&] { ++completed; });
    Open(Board(100, 40));
    EXPECT_EQ(completed, 1);  // no animation on a first showing
    EXPECT_FALSE(window->IsAnimating());
    EXPECT_EQ(window->List().Count(), 100);
    EXPECT_LT(RowObjects(), 40);
    EXPECT_TRUE(window->IsPlayerRowShown());
    EXPECT_EQ(window->PlayerRating().NameText().GetText(), "Me");
    Settle();
    // The own place's row in the list is a bare slot under the own row: every row body shown is
    // another player's.
    int bodies = 0;
    for (const LadderElement* row : window->List().Object().GetComponentsInChildren<LadderElement>()) {
        if (!row->IsBodyShown()) continue;
        ++bodies;
        EXPECT_NE(row->NameText().GetText(), "");
        EXPECT_NE(row->UserId(), "me");
    }
    EXPECT_GT(bodies, 3);
    ExpectLabelsFit(window->Object());
    Shoot("ladder_hundred_rows");
}

// The player's own place in the list shows no one (the own row floats over it); every other place
// shows its player. Shown again with fewer players, the list names only those.
TEST_F(Ladder, TheOwnPlaceIsAnEmptyRowAndAShorterBoardShowsOnlyItsPlayers) {
    const auto shownNames = [&] {
        std::vector<std::string> names;
        for (LadderElement* row : window->List().Object().GetComponentsInChildren<LadderElement>(true))
            if (row->Object().ActiveInHierarchy() && row->IsBodyShown() && !row->NameText().GetText().empty())
                names.push_back(row->NameText().GetText());
        std::sort(names.begin(), names.end());
        return names;
    };
    Open(Board(4, 1));
    Settle();
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Cook 1", "Cook 3", "Cook 4"}));
    CloseAndFinish();
    Open(Board(2, 0));
    Settle();
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Cook 2"}));
}

TEST_F(Ladder, AShortMoveOpensAGapAndALongOneScrollsTheWholeWay) {
    Open(Board(30, 9));
    CloseAndFinish();

    // From index 9 to 6: the old place's gap goes in at 10, the move runs (10, 6) for 4 s.
    Open(Board(30, 6));
    ASSERT_EQ(window->Items().size(), 31u);
    EXPECT_EQ(window->Items()[10].Id, LadderWindow::PlayerLadderPreviousDataId);
    EXPECT_EQ(window->Items()[6].Id, LadderWindow::PlayerLadderDataId);
    EXPECT_TRUE(window->IsAnimating());
    EXPECT_FALSE(window->IsListInputEnabled());
    EXPECT_FLOAT_EQ(window->AnimationDuration(10, 6), 4.0f);
    // Meanwhile the gap closes from a row's height to none as the row at the new place opens.
    const float full = window->Items()[0].Size.y;
    EXPECT_GT(window->Items()[10].Size.y, 0.9f * full);
    EXPECT_LT(window->Items()[6].Size.y, 0.1f * full);
    // Half way the rows below the opening one stand as far below it as it is high by then.
    Frames(120);
    const float opening = window->Items()[6].Size.y;
    ASSERT_GT(opening, 0.2f * full);
    ASSERT_LT(opening, 0.95f * full);
    const float gapMidway = std::abs(window->List().RowOffset(7) - window->List().RowOffset(6));
    Frames(400);
    EXPECT_FALSE(window->IsAnimating());
    EXPECT_TRUE(window->IsListInputEnabled());
    EXPECT_LE(window->Items()[10].Size.y, 0);
    EXPECT_FLOAT_EQ(window->Items()[6].Size.y, full);
    const float gapAtEnd = std::abs(window->List().RowOffset(7) - window->List().RowOffset(6));
    EXPECT_NEAR(gapAtEnd - gapMidway, full - opening, 0.5f);
    CloseAndFinish();

    // From 6 to 25: no gap, the content scrolls for the longest time.
    Open(Board(30, 25));
    EXPECT_EQ(window->Items().size(), 30u);
    EXPECT_FLOAT_EQ(window->AnimationDuration(6, 25), 5.0f);
    EXPECT_TRUE(window->IsAnimating());
    Frames(400);
    EXPECT_FALSE(window->IsAnimating());
}

// A beginners' ladder is headed by its title and its activity; every other one by its activity.
TEST_F(Ladder, TheHeaderNamesTheTitleOnlyOnABeginnersLadder) {
    for (const auto type : {SvConfigCommon::EventVisualTypeBeginner, SvConfigCommon::EventVisualTypeDefault,
                            SvConfigCommon::EventVisualTypeKitchen}) {
        LadderData data = Board(5, 2);
        data.TitleKey = "lobby_tab_kitchen";
        data.EventVisualType = type;
        Open(data);
        const std::string header = window->Object().Find("Content/Ribbon/Title")->GetComponent<Text>()->GetText();
        const std::string activity = Game::Loc()->Get("activity_burger_duel_sub");
        EXPECT_EQ(header, type == SvConfigCommon::EventVisualTypeBeginner
                              ? Game::Loc()->Get("lobby_tab_kitchen") + " " + activity
                              : activity)
            << int(type);
        CloseAndFinish();
    }
}

// A list still gliding from a flick when the board comes again stops where the board puts it.
TEST_F(Ladder, ABoardPlacedWhileTheListGlidesStopsTheGlide) {
    Open(Board(100, 40));
    Settle();
    ScrollRect* scroll = window->Object().Find("Content/List")->GetComponent<ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    const float placed = window->ContentPosition(40);
    ASSERT_GT(placed, 0.0f);
    scroll->SetVelocity({0, 2000});
    window->OnBoardUpdated(Board(100, 40));
    Frames(10);
    EXPECT_EQ(scroll->Velocity().y, 0.0f);
    EXPECT_FLOAT_EQ(scroll->content->AnchoredPosition().y, placed);
}

// The own row rides with its place in the list, and waits at the list's top or bottom edge while
// its place is scrolled out past it.
TEST_F(Ladder, TheOwnRowFollowsItsPlaceButStaysBetweenTheListsEdges) {
    Open(Board(100, 40));
    Settle();
    ScrollRect& scroll = *window->Object().Find("Content/List")->GetComponent<ScrollRect>();
    const auto y = [&](const char* path) { return window->Object().Find(path)->GetTransform().Position().y; };
    const float top = y("Content/List/MaxTop"), bottom = y("Content/List/MaxBottom");
    ASSERT_GT(top, bottom);
    struct Case {
        int shownIndex;
        const char* expected;
    };
    for (Case c : {Case{40, "place"}, Case{0, "bottom"}, Case{95, "top"}, Case{38, "place"}}) {
        const Vec2 at = scroll.content->AnchoredPosition();
        scroll.content->SetAnchoredPosition({at.x, window->ContentPosition(c.shownIndex)});
        Frames(1);
        const float place = y("Content/List/Viewport/Rows/PlayerPosition"), own = y("Content/Player");
        const std::string expected = c.expected;
        if (expected == "place") {
            EXPECT_GT(place, bottom) << c.shownIndex;
            EXPECT_LT(place, top) << c.shownIndex;
        }
        EXPECT_NEAR(own, expected == "top" ? top : expected == "bottom" ? bottom : place, 0.01f) << c.shownIndex;
        // The place stays in the middle of the list's column.
        const float middle = window->Object().Find("Content/List/Viewport/Rows")->GetRectTransform()->Position().x;
        EXPECT_NEAR(window->Object().Find("Content/List/Viewport/Rows/PlayerPosition")->GetTransform().Position().x,
                    middle, 0.01f)
            << c.shownIndex;
    }
}

// On its way to the new place the marker swings aside and the own row swells, both back in line and
// at their size once the move is over.
TEST_F(Ladder, AMoveSwingsThePlaceAsideOnItsWayAndEndsBackInLine) {
    Open(Board(20, 8));
    CloseAndFinish();
    Open(Board(20, 6));
    ASSERT_TRUE(window->IsAnimating());
    const RectTransform& marker =
        *window->Object().Find("Content/List/Viewport/Rows/PlayerPosition")->GetRectTransform();
    const Transform& own = window->Object().Find("Content/Player")->GetTransform();
    float widest = 0, largest = 0;
    int firstAside = -1, widestAt = 0, frames = 0;
    for (int i = 0; i < 300 && window->IsAnimating(); ++i, ++frames) {
        Frames(1);
        if (firstAside < 0 && marker.AnchoredPosition().x > 1) firstAside = i;
        if (marker.AnchoredPosition().x > widest) widestAt = i;
        widest = std::max(widest, marker.AnchoredPosition().x);
        largest = std::max(largest, own.LocalScale().x);
    }
    ASSERT_FALSE(window->IsAnimating());
    EXPECT_GT(widest, 10);
    EXPECT_GT(largest, 1.02f);
    // The swing sets out with the move and is widest half way.
    EXPECT_GE(firstAside, 0);
    EXPECT_LT(firstAside, 5);
    EXPECT_NEAR(float(widestAt) / float(frames), 0.5f, 0.1f);
    EXPECT_NEAR(marker.AnchoredPosition().x, 0, 1e-3f);
    EXPECT_NEAR(own.LocalScale().x, 1, 1e-4f);
}

// Whether the list opens a gap on the way (a short move) or scrolls the whole way (a long one), the
// own place ends in the middle of its row, where a fresh showing of the same board puts it (but for
// the spacing the emptied gap keeps until the next board).
TEST_F(Ladder, AfterAMoveThePlaceStandsWhereAFreshShowingPutsIt) {
    const RectTransform* marker = nullptr;
    for (const auto& [from, to] : {std::pair{8, 6}, std::pair{6, 9}, std::pair{3, 15}, std::pair{15, 3}}) {
        Open(Board(20, from));
        marker = window->Object().Find("Content/List/Viewport/Rows/PlayerPosition")->GetRectTransform();
        CloseAndFinish();
        Open(Board(20, to));
        ASSERT_TRUE(window->IsAnimating()) << from << " to " << to;
        Frames(400);
        ASSERT_FALSE(window->IsAnimating());
        const float moved = marker->AnchoredPosition().y;
        CloseAndFinish();
        Open(Board(20, to));
        EXPECT_NEAR(moved, marker->AnchoredPosition().y, 4.01f) << from << " to " << to;
        CloseAndFinish();
    }
}

TEST_F(Ladder, ARebuildDuringTheShortMovesWaitGivesTheListItsInputBack) {
    Open(Board(20, 8));
    CloseAndFinish();
    Open(Board(20, 6));
    ASSERT_TRUE(window->IsAnimating());
    ASSERT_FALSE(window->IsListInputEnabled());
    // A new board in the same frame cancels the routine while it waits.
    window->OnBoardUpdated(Board(20, 6));
    EXPECT_TRUE(window->IsListInputEnabled());
    EXPECT_FALSE(window->IsAnimating());
}

TEST_F(Ladder, AStoredPlaceBeyondTheNewListIsClampedAndAShortListNeverScrollsBelowZero) {
    Open(Board(30, 25));
    CloseAndFinish();
    // Index 25 is past the end of a list of 4: clamped to 3, then a move of one place.
    Open(Board(4, 2));
    EXPECT_EQ(window->Items().size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(window->ContentPosition(i), 0.0f) << i;
}

// A stored place at the new list's very end is past it as much as one far beyond: both move from
// the list's last place.
TEST_F(Ladder, AStoredPlaceAtTheNewListsEndMovesLikeOneFarPastIt) {
    std::vector<float> marker;
    for (int stored : {25, 4}) {
        Open(Board(30, stored));
        CloseAndFinish();
        Open(Board(4, 2));
        ASSERT_TRUE(window->IsAnimating()) << stored;
        marker.push_back(window->Object()
                             .Find("Content/List/Viewport/Rows/PlayerPosition")
                             ->GetRectTransform()
                             ->AnchoredPosition()
                             .y);
        CloseAndFinish();
    }
    EXPECT_FLOAT_EQ(marker[1], marker[0]);
}

TEST_F(Ladder, CalculatingResultsShowThePlaceholderAndTheTimerSaysWhenItEnded) {
    LadderData calculating = Board(10, 3);
    calculating.Status = LadderStatus::Calculating;
    Open(calculating);
    EXPECT_TRUE(window->IsPlaceholderShown());
    EXPECT_FALSE(window->IsEmptyNoteShown());
    EXPECT_TRUE(window->Items().empty());
    EXPECT_FALSE(window->IsPlayerRowShown());
    Settle();
    Shoot("ladder_calculating");
    // A board with no one on it says so; one with players does not.
    window->OnBoardUpdated(LadderData{});
    EXPECT_TRUE(window->IsEmptyNoteShown());
    EXPECT_FALSE(window->IsPlaceholderShown());
    Settle();
    ExpectLabelsFit(window->Object());
    Shoot("ladder_empty");
    window->OnBoardUpdated(Board(3, 1));
    EXPECT_FALSE(window->IsEmptyNoteShown());

    struct Case {
        std::int64_t timeLeft;
        LadderStatus status;
        bool shown;
        std::string text;
    };
    const Case cases[] = {
        {0, LadderStatus::Live, false, "Finished"},
        {0, LadderStatus::Calculating, true, "Finished"},
        {-5, LadderStatus::Live, true, "Finished"},
        {90'000, LadderStatus::Live, true, "<size=48><sprite=0 color=#64699C></size>1m 30s"},
    };
    for (const Case& c : cases) {
        LadderData data = Board(5, 1);
        data.Status = c.status;
        window->OnBoardUpdated(data);
        window->UpdateLadderTimer(c.timeLeft);
        EXPECT_EQ(window->TimeLeftText().Object().ActiveSelf(), c.shown) << c.timeLeft;
        EXPECT_EQ(window->TimeLeftText().GetText(), c.text) << c.timeLeft;
    }
}

TEST_F(Ladder, TheOwnBoxTakesAnAvailableRewardAndOtherNamesShowAsTyped) {
    LadderData data = Board(12, 0);
    data.ActualRewardStatus = LadderRewardStatus::Available;
    data.MyPlayer.Reward = Gems(3);
    data.LadderPlayers[1].Name = "<b>Ann</b>";
    data.LadderPlayers[2].Name = "Жанна 🍔";
    data.LadderPlayers[3].Name = "Bartholomew1234";  // as long as the name window lets a name be
    data.LadderPlayers[5].Score = 12345;
    LadderPlayer outside;
    outside.Place = 150;
    outside.IsPlaceUndefined = true;
    data.LadderPlayers[4] = outside;
    Open(data);
    window->PlayerRating().ClickReward();
    ASSERT_EQ(ladderActions.taken.size(), 1u);
    EXPECT_EQ(ladderActions.taken[0], std::make_pair(RewardBoxType::Stars, true));

    window->UpdatePlayerLadderRewardStatus(LadderRewardStatus::Earned);
    window->PlayerRating().ClickReward();
    EXPECT_EQ(ladderActions.taken.size(), 1u);
    EXPECT_FALSE(window->PlayerRating().LootBox().View());

    Settle();
    std::vector<std::string> names, places;
    std::map<std::string, std::string> cups;
    for (LadderElement* row : window->List().Object().GetComponentsInChildren<LadderElement>()) {
        if (!row->IsBodyShown()) continue;
        names.push_back(row->NameText().GetText());
        places.push_back(row->PlaceText().GetText());
        cups[row->NameText().GetText()] = row->CupText().GetText();
        EXPECT_FALSE(row->NameText().richText);
    }
    // Each row shows its player's cups, digits grouped.
    EXPECT_EQ(cups["Bartholomew1234"], "970");
    EXPECT_EQ(cups["Cook 6"], "12 345");
    EXPECT_NE(std::find(names.begin(), names.end(), "<b>Ann</b>"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Жанна 🍔"), names.end());
    EXPECT_NE(std::find(places.begin(), places.end(), "150+"), places.end());
    Shoot("ladder_names");
    ExpectLabelsFit(window->Object());
}

// The own place that the board does not list reads "N+", unless nobody else is on the board;
// standing first in the list of several does not drop it.
TEST_F(Ladder, AnUnlistedOwnPlaceHasItsPlusUnlessThePlayerIsAloneOnTheBoard) {
    struct Case {
        int others;
        bool first;
        const char* shown;
    };
    for (const Case c : {Case{0, false, "1"}, Case{3, false, "4+"}, Case{3, true, "4+"}}) {
        LadderData data = Board(c.others, -1);
        LadderPlayer me;
        me.Name = "Me";
        me.UserId = "me";
        me.IsPlayer = true;
        me.IsPlaceUndefined = true;
        me.Place = std::uint32_t(c.others + 1);
        data.LadderPlayers.insert(c.first ? data.LadderPlayers.begin() : data.LadderPlayers.end(), me);
        data.MyPlayer = me;
        Open(data);
        EXPECT_EQ(window->PlayerRating().PlaceText().GetText(), c.shown) << c.others << " others, first " << c.first;
        CloseAndFinish();
    }
}

TEST_F(Ladder, AnotherPlacesBoxShowsWhatItsRewardHolds) {
    LadderData data = Board(12, 5);
    for (auto& player : data.LadderPlayers) player.Reward = Gems(3);
    Open(data);
    Settle();
    LadderElement* other = nullptr;
    for (LadderElement* row : window->List().Object().GetComponentsInChildren<LadderElement>())
        if (row->IsBodyShown() && row->PlaceText().GetText() == "4") other = row;
    ASSERT_NE(other, nullptr);
    other->ClickReward();
    Frames(30);
    auto* tooltip = dynamic_cast<RewardTooltip*>(TooltipManager::Instance()->Current());
    ASSERT_NE(tooltip, nullptr);
    ASSERT_EQ(tooltip->Cells().size(), 1u);
    EXPECT_EQ(dynamic_cast<RewardTooltipVisualDefault*>(tooltip->Cells()[0])->CountText(), "x703");
    EXPECT_TRUE(ladderActions.taken.empty());
    Shoot("ladder_reward_tooltip");
}

// A row's box, from its shadow to its lid, stands inside the row's plate: the rows above and
// below, and the player's own row floating over the list, would cover what reaches past it.
TEST_F(Ladder, EachBoxStaysInsideItsRow) {
    LadderData data = Board(12, 5);
    for (auto& player : data.LadderPlayers) player.Reward = Gems(3);
    data.MyPlayer.Reward = Gems(3);
    Open(data);
    Settle();
    std::vector<LadderElement*> rows = window->List().Object().GetComponentsInChildren<LadderElement>();
    rows.push_back(&window->PlayerRating());
    int boxes = 0;
    for (LadderElement* row : rows) {
        const RewardBoxView* view = row->LootBox().View();
        if (!row->IsBodyShown() || !view || !view->Object().ActiveInHierarchy()) continue;
        ++boxes;
        const auto plate = row->Object().Find("Body")->GetRectTransform()->WorldCorners();
        const auto lid = view->Object().Find("Box/Lid")->GetRectTransform()->WorldCorners();
        const auto shadow = view->Object().Find("Shadow")->GetRectTransform()->WorldCorners();
        const std::string place = row->PlaceText().GetText();
        EXPECT_LE(lid[2].y, plate[2].y) << "the lid of place " << place;
        EXPECT_GE(shadow[0].y, plate[0].y) << "the shadow of place " << place;
    }
    EXPECT_GE(boxes, 4);
}

TEST_F(Ladder, AWindowThatMustNotCloseStaysOpen) {
    Open(Board(5, 1));
    SceneObject& closeButton = *window->Object().Find("Content/Close");
    EXPECT_TRUE(closeButton.ActiveSelf());
    window->SetCanBeClosed(false);
    window->Close(true);
    Frames(30);
    EXPECT_TRUE(ui->IsOpenedWindow<LadderWindow>());
    EXPECT_FALSE(closeButton.ActiveSelf()) << "a close button that does nothing is not offered";
    window->SetCanBeClosed(true);
    EXPECT_TRUE(closeButton.ActiveSelf());
    window->CloseClick();
    Frames(30);
    EXPECT_FALSE(ui->IsOpenedWindow<LadderWindow>());
}

// A row shows the cups of a gold ladder or the bar of a progress one, never both, and its reward
// box only with a reward: a box with nothing in it once the reward is earned.
TEST_F(Ladder, ARowShowsTheBoxOfItsLadderTypeAndItsRewardByStatus) {
    using Type = LadderElement::LadderType;
    struct Case {
        Type type;
        bool reward;
        LadderRewardStatus status;
        bool cups, bar, box, boxView;
        const char* boxState;  // what the box plays: at rest, or calling for a tap
    };
    const std::vector<Case> cases{
        {Type::Gold, true, LadderRewardStatus::NotAvailable, true, false, true, true, "Lootbox_Idle_UI"},
        {Type::Progress, true, LadderRewardStatus::Available, false, true, true, true, "Lootbox_Idle_Click_UI"},
        {Type::Progress, true, LadderRewardStatus::NotAvailable, false, true, true, true, "Lootbox_Idle_UI"},
        {Type::Gold, true, LadderRewardStatus::Available, true, false, true, true, "Lootbox_Idle_Click_UI"},
        {Type::Progress, true, LadderRewardStatus::Earned, false, true, true, false, ""},
        {Type::Gold, false, LadderRewardStatus::Available, true, false, false, false, ""},
        {Type::Progress, false, LadderRewardStatus::NotAvailable, false, true, false, false, ""},
    };
    Open(Board(12, 0));
    LadderElement& row = window->PlayerRating();
    for (const Case& c : cases) {
        LadderPlayer player = window->Data().MyPlayer;
        player.Reward = c.reward ? Gems(2) : nullptr;
        row.Init(player, c.status, c.type);
        const std::string what = std::string(c.type == Type::Gold ? "gold" : "progress") +
                                 (c.reward ? " with a reward, status " : " without a reward, status ") +
                                 std::to_string(int(c.status));
        EXPECT_EQ(row.Object().Find("Body/Cups")->ActiveSelf(), c.cups) << what;
        EXPECT_EQ(row.Object().Find("Body/Progress")->ActiveSelf(), c.bar) << what;
        EXPECT_EQ(row.LootBox().Object().ActiveSelf(), c.box) << what;
        EXPECT_EQ(row.LootBox().View() != nullptr, c.boxView) << what;
        const RewardBoxView* view = row.LootBox().View();
        EXPECT_EQ(view ? view->PlayedState() : std::string(), c.boxState) << what;
    }
}

// A row wears its place's look: the plate, the number's and the trophy's colours and the box of
// the first three places, and the look of place 0 for any other place.
TEST_F(Ladder, ARowWearsTheLookOfItsPlaceOrTheDefaultOne) {
    Open(Board(12, 0));
    LadderElement& row = window->PlayerRating();
    std::vector<RewardBoxType> boxes;
    for (const FieldSlot& slot : CollectFields([&](Fields& f) { row.Describe(f); }))
        if (slot.name == "placesVisual") {
            auto& visuals = *static_cast<std::vector<LadderElement::PlaceVisual>*>(slot.field);
            ASSERT_EQ(visuals.size(), 4u);
            for (const auto& visual : visuals) boxes.push_back(visual.RewardBox);
            for (std::size_t i = 0; i < visuals.size(); ++i) {
                visuals[i].TextColor = Color{0.1f * float(i + 1), 0.5f, 0.5f, 1};
                visuals[i].TrophyImageColor = Color{0.5f, 0.1f * float(i + 1), 0.5f, 1};
            }
        }
    const UI::Image& plate = *row.Object().Find("Body/Plate")->GetComponent<UI::Image>();
    const UI::Image& trophy = *row.Object().Find("Body/Trophy")->GetComponent<UI::Image>();
    const struct {
        std::uint32_t place;
        std::size_t look;
        const char* plate;
    } cases[] = {{1, 1, "ui/Art/Ladder/RowGold"},
                 {7, 0, "ui/Art/Ladder/RowDefault"},
                 {3, 3, "ui/Art/Ladder/RowBronze"},
                 {2, 2, "ui/Art/Ladder/RowSilver"}};
    ASSERT_NE(boxes[1], boxes[2]);
    for (const auto& c : cases) {
        LadderPlayer player = window->Data().MyPlayer;
        player.Place = c.place;
        player.Reward = Gems(2);
        row.Init(player, LadderRewardStatus::NotAvailable, LadderElement::LadderType::Gold);
        // The reward comes in its place's box, kept while the place's box stays the same.
        const RewardBoxView* box = row.LootBox().View();
        ASSERT_NE(box, nullptr) << c.place;
        EXPECT_EQ(box->Type(), boxes[c.look]) << c.place;
        row.Init(player, LadderRewardStatus::NotAvailable, LadderElement::LadderType::Gold);
        EXPECT_EQ(row.LootBox().View(), box) << c.place;
        EXPECT_EQ(row.PlaceText().GetText(), std::to_string(c.place));
        EXPECT_EQ(row.PlaceText().GetColor(), (Color{0.1f * float(c.look + 1), 0.5f, 0.5f, 1})) << c.place;
        EXPECT_EQ(trophy.GetColor(), (Color{0.5f, 0.1f * float(c.look + 1), 0.5f, 1})) << c.place;
        EXPECT_EQ(plate.GetSprite(), resources.Load<Sprite>(c.plate)) << c.place;
        EXPECT_EQ(plate.GetColor(), (Color{1, 1, 1, 1})) << c.place;
    }
}

// A row without a 3D box shows its place's box picture instead: none once the reward is earned,
// and one that pulses from its rest size, and only while the reward waits to be taken.
TEST_F(Ladder, ARowsBoxPicturePulsesFromItsRestSizeOnlyWhileTheRewardWaits) {
    Open(Board(12, 0));
    LadderElement& row = window->PlayerRating();
    for (const FieldSlot& slot : CollectFields([&](Fields& f) { row.Describe(f); }))
        if (slot.name == "isLadderLootBox3D") *static_cast<bool*>(slot.field) = false;
    LadderPlayer player = window->Data().MyPlayer;
    player.Reward = Gems(2);
    const Transform& icon = row.LootBox().Object().Find("Icon")->GetTransform();
    const struct {
        LadderRewardStatus status;
        bool shown, pulses;
    } cases[] = {{LadderRewardStatus::Available, true, true},
                 {LadderRewardStatus::NotAvailable, true, false},
                 {LadderRewardStatus::Available, true, true},
                 {LadderRewardStatus::Earned, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.status));
        Frames(7);  // a pulse running from before
        row.Init(player, c.status, LadderElement::LadderType::Gold);
        EXPECT_FALSE(row.LootBox().Object().Find("View")->ActiveSelf());
        EXPECT_EQ(icon.Object().ActiveSelf(), c.shown);
        EXPECT_EQ(icon.LocalScale(), Vec3(1, 1, 1));
        Frames(1);
        const float first = icon.LocalScale().x;
        float largest = first, smallest = first;
        for (int i = 0; i < 50; ++i) {
            Frames(1);
            largest = std::max(largest, icon.LocalScale().x);
            smallest = std::min(smallest, icon.LocalScale().x);
        }
        if (c.pulses) {
            EXPECT_GT(first, 1.0f);
            EXPECT_LT(first, 1.02f);  // grown one frame's worth from its rest size
            EXPECT_NEAR(largest, 1.08f, 0.005f);
            EXPECT_NEAR(smallest, 0.92f, 0.005f);
        } else {
            EXPECT_EQ(largest, 1);
            EXPECT_EQ(smallest, 1);
        }
    }
}

}  // namespace
}  // namespace Zestory
