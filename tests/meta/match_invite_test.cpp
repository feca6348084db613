/*
 * Drives the lobby's match-invitation widget from the push to its outcome. A notification is
 * raised straight on the fake inbox's listeners, frames are run so that the widget can react, and
 * the panel is then read or tapped. What the player chose is checked where it lands: confirmed ids
 * on the inbox, declined ids on the game-logic fake, and the match request on a recording service.
 * The lobby has to be started before the widget can be reached, and anything that must hear the
 * showing of an invitation has to subscribe before the push.
 */
#include <gtest/gtest.h>

#include "arena/start/start_level_window.h"
#include "fake_inbox.h"
#include "meta/matchmaking/matchmaker.h"
#include "meta_screens.h"
#include "support/log_guard.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/social/match_invite_notification.h"
#include "ui/widgets/goal_stars.h"

namespace Zestory {
namespace {

using Testing::FakeInbox;

struct Invites : Testing::MetaScreens {
    FakeInbox inbox;
    // The friends-matchmaking analytics go to an operation that is retired and says so.
    Testing::ExpectLogError retiredAnalytics{"FriendsMatchmaking is obsolete"};
    // The base has already been built here, so the game's Vexo exists. The cast is to a reference,
    // so a Vexo of another type throws at once instead of leaving the inbox unconnected.
    Invites() { dynamic_cast<Testing::FakeVexo&>(*Game::Vexo()).notificationsBox = &inbox; }

    ::notifications::Notification Invitation(const std::string& payload, std::int64_t secondsLeft,
                                             const std::string& id = "11111111-2222-4333-8444-555555555555") {
        ::notifications::Notification notification;
        notification.set_notificationid(id);
        notification.set_code(7);
        // The end is an absolute server time: 60 gives an invitation that runs for a minute, 0 one
        // that is already over when it arrives.
        notification.set_finishedat(std::int64_t(TimeData::ServerUnixTimeNow()) + secondsLeft);
        notification.mutable_content()->set_description(payload);
        return notification;
    }
    // The name goes into the JSON text as it is, so a quote or backslash in it would break the
    // payload. The number is written without quotes.
    static std::string Payload(const std::string& name, std::uint32_t level = 101) {
        return R"({"UserID":"ann-id","Name":")" + name + R"(","LevelID":)" + std::to_string(level) +
               R"(,"EventType":3,"CharacterSkinID":2})";
    }
    void Push(const ::notifications::Notification& notification) {
        // The notification's own code picks the listener, so one helper delivers both invitations
        // (7) and withdrawals (9).
        inbox.listeners[notification.code()].Raise(notification);
        Frames(30);
    }
    // Looked up anew on each call; it dereferences the lobby window, so a test has to call Start
    // first.
    MatchInviteNotification& Widget() const { return *ui->GetWindow<LobbyWindow>()->MatchInvite(); }
};

// The match requests that reach the matchmaking service, from a matchmaker that is the game's for
// as long as this lives.
struct MatchRequests : IMatchmakeService {
    std::vector<::tavo::EnterMatchmakeRequest> entries;
    Matchmaker matchmaker{Matchmaker::Wiring{.service = [this] { return this; }}};
    MatchRequests() { Game::matchmaker = &matchmaker; }
    // The game holds a plain pointer to the member, and this body runs before the members are
    // destroyed, so the pointer is gone before the matchmaker is.
    ~MatchRequests() override { Game::matchmaker = nullptr; }
    void EnterMatchmake(const ::tavo::EnterMatchmakeRequest& request,
                        ResponseCallback<::tavo::EnterMatchmakeResponse>) override {
        // The callback is dropped, so the search stays unanswered and just the request is kept, as
        // a copy that outlives the call.
        entries.push_back(request);
    }
    void LeaveMatchmake(ResponseCallback<::tavo::LeaveMatchmakeResponse>) override {}
    void MatchmakeCheckState(ResponseCallback<::matchmake::CheckStateResponse>) override {}
};

TEST_F(Invites, AFriendsInvitationShowsTheNameAndAcceptingStartsTheInvitedMatch) {
    MatchRequests requests;
    // The matchmaker is already the game's when the lobby starts.
    Start("");
    std::vector<std::pair<std::int32_t, std::string>> partners;
    Widget().ShowPartnerEvent.Add(
        *root, [&](std::int32_t skin, const std::string& name) { partners.emplace_back(skin, name); });
    // The shown name is the part before the bar, so "Ann|42" reads "Ann". Level 102 differs from
    // the helper's default of 101, so a level taken from elsewhere would show.
    Push(Invitation(Payload("Ann|42", 102), 60));
    MatchInviteNotificationPanel& panel = Widget().Panel();
    ASSERT_TRUE(panel.IsActive);
    // The friend's chef comes up beside it.
    EXPECT_EQ(partners, (std::vector<std::pair<std::int32_t, std::string>>{{2, "Ann"}}));
    EXPECT_EQ(panel.UserName().GetText(), "Ann");
    // It names the invitation's event, here a random match.
    EXPECT_EQ(panel.Object().Find("Card/Random/Event")->GetComponent<Text>()->GetText(),
              Game::Loc()->Get("random_match"));
    ExpectLabelsFit(panel.Object());
    Shoot("match_invite");

    Tap(*panel.Object().Find("Card/Accept")->GetComponent<Button>());
    EXPECT_EQ(inbox.confirmed, std::vector<std::string>{"11111111-2222-4333-8444-555555555555"});
    EXPECT_FALSE(panel.IsActive);
    EXPECT_FALSE(panel.Object().ActiveSelf()) << "an accepted invitation goes at once, without its clip";
    EXPECT_FALSE(Widget().Current()) << "an accepted invitation is never offered again";
    EXPECT_EQ(retiredAnalytics.Count(), 2) << "the invitation and its acceptance are each reported";
    Frames(30);
    EXPECT_TRUE(ui->IsOpenedWindow<StartLevelWindow>());
    EXPECT_EQ(meta.GetStartLevelController().BuildOfflineLevelData().levelId, 102u)
        << "the invitation's level, not the first to play";
    // Played, the match is asked for with the inviting friend.
    meta.GetStartLevelController().StartLevel();
    ASSERT_EQ(requests.entries.size(), 1u);
    EXPECT_EQ(requests.entries[0].levelid(), 102u);
    ASSERT_EQ(requests.entries[0].friends_size(), 1);
    // The friend asked for is the payload's UserID, not the shown name.
    EXPECT_EQ(requests.entries[0].friends(0), "ann-id");
}

TEST_F(Invites, DecliningTellsTheGameLogicWhichInvitation) {
    Start("");
    // An id other than the helper's default, so the check on the declined list shows that this
    // very invitation's id was passed on.
    Push(Invitation(Payload("Ann|1234"), 60, "99999999-2222-4333-8444-555555555555"));
    MatchInviteNotificationPanel& panel = Widget().Panel();
    ASSERT_EQ(panel.UserName().GetText(), "Ann");
    int partnerHidden = 0;
    Widget().HidePartnerEvent.Add(*root, [&] { ++partnerHidden; });
    Tap(*panel.Object().Find("Card/Decline")->GetComponent<Button>());
    EXPECT_TRUE(panel.Object().ActiveSelf()) << "a declined one plays its way out";
    Frames(60);
    EXPECT_FALSE(panel.Object().ActiveSelf());
    EXPECT_EQ(partnerHidden, 1);
    EXPECT_EQ(tavo.declinedInvites, std::vector<std::string>{"99999999-2222-4333-8444-555555555555"});
    // A refusal goes to the game logic alone; the inbox's confirmation belongs to accepting.
    EXPECT_TRUE(inbox.confirmed.empty());
    EXPECT_FALSE(Widget().Current());
    EXPECT_EQ(retiredAnalytics.Count(), 2) << "the invitation and its refusal are each reported";
}

TEST_F(Invites, AnExpiredOrMalformedInvitationShowsNothing) {
    Start("");
    struct Case {
        std::string payload;
        std::int64_t secondsLeft;
    };
    // In turn: well formed but over, no JSON at all, a text where the event number belongs, a text
    // where the level number belongs, and an array in place of the object.
    const Case cases[] = {
        {Payload("Ann|42"), 0},
        {"not json", 60},
        {R"({"UserID":"ann-id","Name":"Ann","EventType":"three","CharacterSkinID":2})", 60},
        {R"({"UserID":"ann-id","Name":"Ann","LevelID":"x","EventType":3,"CharacterSkinID":2})", 60},
        {R"(["UserID"])", 60},
    };
    // Counts over the whole captured log, which is not emptied between cases, so the expected
    // number grows: 0 after the expired one, then 1, 2, 3 and 4.
    const auto warned = [] {
        int count = 0;
        for (const LogRecord& record : Testing::CapturedLogs())
            count += record.level == LogLevel::Warn && record.message == "not a match invitation";
        return count;
    };
    int expectedWarnings = 0;
    for (const Case& c : cases) {
        Push(Invitation(c.payload, c.secondsLeft));
        EXPECT_FALSE(Widget().Panel().IsActive) << c.payload;
        // What is no invitation at all is logged; an expired one is not.
        expectedWarnings += c.secondsLeft > 0;
        EXPECT_EQ(warned(), expectedWarnings) << c.payload;
    }
}

TEST_F(Invites, AnInvitationGoesByItselfWhenItExpiresAndAWithdrawalClearsIt) {
    Start("");
    Push(Invitation(Payload("<b>Bo</b> 🍔"), 2));
    ASSERT_TRUE(Widget().Panel().IsActive);
    // A name without a bar is shown whole, and its markup stays plain text instead of turning
    // bold.
    EXPECT_EQ(Widget().Panel().UserName().GetText(), "<b>Bo</b> 🍔");
    // 120 frames of 20 ms make 2.4 seconds, just past the two seconds the invitation had left.
    Frames(120, Millis(20));
    EXPECT_FALSE(Widget().Panel().IsActive);
    EXPECT_FALSE(Widget().Current());

    Push(Invitation(Payload("Cy"), 60));
    ASSERT_TRUE(Widget().Panel().IsActive);
    ::notifications::Notification withdrawal;
    // It carries no invitation id, so it clears whatever invitation is current.
    withdrawal.set_code(9);
    Push(withdrawal);
    EXPECT_FALSE(Widget().Panel().IsActive);
    EXPECT_FALSE(Widget().Current());

    // Withdrawn while the widget is closed, it is not shown once the widget opens again.
    Widget().OnClose();
    Push(Invitation(Payload("Di"), 60));
    Push(withdrawal);
    EXPECT_FALSE(Widget().Current());
    Widget().OnOpen();
    Frames(30);
    EXPECT_FALSE(Widget().Panel().IsActive);
}

// The panel's second look, an invitation to one level: its event and number and the friend's stars
// there, one per goal step; without the level's configuration the stars are put out.
TEST_F(Invites, TheOneLevelLookShowsTheLevelAndTheStarsReachedThere) {
    Start("");
    Push(Invitation(Payload("Ann|42"), 60));
    MatchInviteNotificationPanel& panel = Widget().Panel();
    // The look is handed a pointer to this local, so it has to outlive the look's use of it.
    SvConfigGame::LevelConfig level;
    for (std::uint32_t step : {100u, 200u, 300u}) level.add_goalssteps(step);
    // The index counts from zero and the label from one: 4 reads "level 5". Progress 2 of the
    // three steps lights the first two stars.
    auto* look = panel.SetState<SpecifiedNotificationState>(
        SpecifiedNotificationData{.LevelIndex = 4, .LevelProgress = 2, .LevelConfig = &level, .EventType = 3});
    ASSERT_NE(look, nullptr);
    EXPECT_FALSE(panel.Object().Find("Card/Random")->ActiveSelf());
    EXPECT_EQ(panel.Object().Find("Card/Specified/Level")->GetComponent<Text>()->GetText(), "Quick match, level 5");
    EXPECT_EQ(panel.Object().Find("Card/Specified/Progress")->GetComponent<Text>()->GetText(), "Stars:");
    // This reference is read again after the second look is set, so the component and its list
    // have to survive the change of state.
    const auto& stars = panel.Object().Find("Card/Specified/Stars")->GetComponent<SpecialCoopStars>()->Stars();
    ASSERT_EQ(stars.size(), 3u);
    EXPECT_TRUE(stars[0]->IsOn());
    EXPECT_TRUE(stars[1]->IsOn());
    EXPECT_FALSE(stars[2]->IsOn());
    ExpectLabelsFit(panel.Object());
    Shoot("match_invite_one_level");

    panel.CloseCurrentState();
    // No configuration is given, so the pointer is null. The three stars made for the first look
    // are still there, and each must be off.
    panel.SetState<SpecifiedNotificationState>(SpecifiedNotificationData{.LevelIndex = 0, .EventType = 3});
    EXPECT_EQ(panel.Object().Find("Card/Specified/Level")->GetComponent<Text>()->GetText(), "Quick match, level 1");
    for (const auto& star : stars) EXPECT_FALSE(star->IsOn());
}

}  // namespace
}  // namespace Zestory
