/*
 * Drives the social screens with a fake friends service and checks what they show, which windows
 * open or close, and what the service is asked to do. Most tests fill the fake list, start the
 * lobby, then call Reload so the screens receive that list; a later edit of the list needs another
 * Reload to reach them. Frames are run after taps and openings, before the result is read. The
 * Social fixture holds the shared fake and the helpers, and Picker builds on it with a fixed set
 * of friends for the pick-friend window. A small recorder of analytics reports serves the one test
 * about reported profile values.
 */
#include <gtest/gtest.h>

#include "arena/start/start_level_window.h"
#include "fake_friends_manager.h"
#include "meta/ladders/abstract_ladder_controller.h"
#include "meta_screens.h"
#include "support/log_guard.h"
#include "telemetry/analytics/analytic_manager.h"
#include "telemetry/analytics/attribution_trackers.h"
#include "ui/screens/lobby/lobby_window.h"
#include "ui/screens/lobby/lobby_window_v2.h"
#include "ui/screens/lobby_fixture.h"
#include "ui/screens/settings/settings_window.h"
#include "ui/screens/social/friend_dialogs.h"
#include "ui/screens/social/link_collision_window.h"
#include "ui/screens/social/pick_friend_window.h"
#include "ui/screens/social/social_window.h"
#include "ui/widgets/decorative_animators.h"
#include "ui/widgets/message_manager.h"
#include "ui/widgets/system_popups.h"

namespace Zestory {
namespace {

using ::friends::FriendStateBlocked;
using ::friends::FriendStateFriend;
using ::friends::FriendStateInvite;
using ::friends::FriendStateInvited;
using Testing::FakeFriendsManager;

// The own player's id is 'me', which later checks use to tell the own row and card from a
// friend's. The stored name carries a suffix after the bar: the friends tab shows "Chef", while
// the own card shows "Chef|1234".
constexpr const char* OwnShared = "Settings { CommonInfo { UserID: 'me' } NameData { Name: 'Chef|1234' } }";
// The selected avatar 1 is the one the own row shows as "avatar_chef"; the avatar test pushes this
// text again to get that picture back.
constexpr const char* OwnGame = "Avatars { Selected: 1 Collection { ID: 1 Available: true } }";

struct Social : Testing::MetaScreens {
    // The fixture owns the fake, and the back end is handed a plain pointer to it. Tests edit its
    // list and presence directly and read back what the screens asked of it, such as added,
    // removed and codes.
    FakeFriendsManager friends;
    // The friends activities go to analytics operations that are retired and say so; only some
    // of the tests reach one.
    Testing::ExpectLogError retiredActivity{"FriendsActivity is obsolete", Testing::ExpectLogError::MayNotCome};

    // Hooks the fake in before any test body runs, so it is already there when StartLobby brings
    // up the screens.
    void SetUp() override { static_cast<Testing::FakeVexo*>(Game::Vexo())->friendsList = &friends; }
    void StartLobby() { Start(OwnGame, OwnShared); }

    // The friends window, opened by the lobby's friends button.
    SocialWindowV2& OpenFriends() {
        // Goes through the real lobby button, so the lobby must have been started and its window
        // must be the one that gets the tap.
        Tap(*ui->GetWindow<LobbyWindow>()->Object().Find("Safe/Friends")->GetComponent<Button>());
        Frames(30);
        EXPECT_TRUE(ui->IsOpenedWindow<SocialWindowV2>());
        return *ui->GetWindow<SocialWindowV2>();
    }
    // Both tab getters look the tab up through the window on each call, so they work whether or
    // not the window is open at the moment.
    UiFriendsTabV2& FriendsTab() { return *ui->GetWindow<SocialWindowV2>()->Tabs().Get<UiFriendsTabV2>(); }
    UiMessagesTabV2& RequestsTab() { return *ui->GetWindow<SocialWindowV2>()->Tabs().Get<UiMessagesTabV2>(); }
    void TapTab(IUiTab& tab) {
        // Corners 0 and 2 lie opposite each other, so their mean is the middle of the tab: (0, 0)
        // and (100, 40) give (50, 20).
        const auto corners = tab.Object().GetRectTransform()->WorldCorners();
        const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
        input.PointerDown(0, {centre.x, centre.y});
        // The press and the release fall in different frames, so the input sees a finger go down
        // and then come up.
        Frames(1);
        input.PointerUp(0, {centre.x, centre.y});
        Frames(5);
    }
    void Reload() {
        // Stands for the service's answer with the current list. Change friends.list first and
        // call this after; the frames let the open tab rebuild its rows before they are read.
        friends.Announce();
        Frames(5);
    }
    // Ann's card open under a message about her; returns the message window.
    AddFriendInfoWindow& AnnsCardUnderAMessage() {
        // The card is opened first and given time to settle, so the message shown afterwards lies
        // on top of it. Tests then empty the list while the card is covered, and close the
        // returned message to uncover it.
        friends.list = {FakeFriendsManager::Entry("ann", "Ann|1", FriendStateFriend)};
        StartLobby();
        FriendWindows::ShowPlayerInfo(friends.list[0]);
        Frames(30);
        auto* info = ui->GetWindow<AddFriendInfoWindow>();
        // The message is set up for Ann before the window is shown, so it opens with its text in
        // place.
        info->Init("ann", "already_added_friend_message");
        ui->ShowWindow<AddFriendInfoWindow>();
        Frames(30);
        return *info;
    }
    // Keeps the order of the rows, so comparing the result checks the sorting as well as the
    // names.
    static std::vector<std::string> Names(const std::vector<FriendItemV2*>& rows) {
        std::vector<std::string> names;
        names.reserve(rows.size());
        for (auto* row : rows) names.push_back(row->NameText().GetText());
        return names;
    }
    std::string Toast() {
        // The cast gives null when there is no current message as well as when it is no component.
        // Both read as an empty string, which is how the tests express "no toast".
        auto* text = dynamic_cast<Component*>(MessageManager::Instance()->Current());
        return text ? text->Object().GetComponent<Text>()->GetText() : "";
    }
    // Works for any window type that has Object(). The frames after the tap give a window that it
    // opens or closes time to do so before the next check.
    template <class T>
    void TapButton(const T& window, const std::string& path) {
        Tap(*window.Object().Find(path)->template GetComponent<Button>());
        Frames(30);
    }
};

// Six entries go in and four rows come out: the three confirmed friends and the own row. The
// received request, the sent request and the blocked player are left out. The own row is sorted in
// by name, so "Chef" lands between "Ann" and "Zed".
TEST_F(Social, TheFriendsTabListsConfirmedFriendsAndTheOwnRowByNameWithTheirDots) {
    friends.list = {FakeFriendsManager::Entry("zed", "Zed|1111", FriendStateFriend),
                    FakeFriendsManager::Entry("ann", "Ann|2222", FriendStateFriend),
                    FakeFriendsManager::Entry("asks", "Asker|3333", FriendStateInvite),
                    FakeFriendsManager::Entry("sent", "Sent|4444", FriendStateInvited),
                    FakeFriendsManager::Entry("blocked", "Blocked|5555", FriendStateBlocked),
                    FakeFriendsManager::Entry("bare", "", FriendStateFriend, false)};
    // Zed is plainly online, Ann online but busy, and the friend without details gets no presence
    // at all, which covers the three dot cases checked below.
    friends.SetPresence("zed", ::topics::UserStatusOnline);
    friends.SetPresence("ann", ::topics::UserStatusOnline, ::topics::UserSubStatusBusy);
    StartLobby();
    OpenFriends();
    EXPECT_EQ(friends.reloads, 1);  // the tab asks for a fresh list
    // Opening the tab has merely asked for the list; this delivers it.
    Reload();

    auto& tab = FriendsTab();
    // A friend sent without details is listed under its own id with an empty name.
    EXPECT_EQ(Names(tab.Items()), (std::vector<std::string>{"", "Ann", "Chef", "Zed"}));
    // Stops the test here when the own row is missing, since the next lines read through the
    // pointer.
    ASSERT_NE(tab.UserItem(), nullptr);
    EXPECT_TRUE(tab.UserItem()->IsPlayer());
    EXPECT_EQ(tab.UserItem()->UserId(), "me");
    EXPECT_EQ(tab.Items()[0]->UserId(), "bare");
    EXPECT_FALSE(tab.IsSocialNetworkShown());
    EXPECT_FALSE(tab.IsEmptyNoteShown());
    // Add-friend first, then the rows in their order.
    const SceneObject& grid = *tab.Items()[0]->Object().Parent();
    EXPECT_EQ(grid.GetChild(0).Name(), "AddFriend");
    // The rows begin at child 2, so row 0 is compared with child 2 and row 3 with child 5.
    // Comparing addresses proves that the order on screen is the order of Items().
    for (std::size_t i = 0; i < tab.Items().size(); ++i) EXPECT_EQ(&grid.GetChild(i + 2), &tab.Items()[i]->Object());

    const FriendItemV2& ann = *tab.Items()[1];
    const FriendItemV2& zed = *tab.Items()[3];
    EXPECT_TRUE(ann.IsOnlineShown());
    EXPECT_TRUE(zed.IsOnlineShown());
    EXPECT_NE(ann.DotColor(), zed.DotColor());  // busy and online differ
    // The own row shows no dot, and neither does a friend for whom no presence is known.
    EXPECT_FALSE(tab.UserItem()->IsOnlineShown());
    EXPECT_FALSE(tab.Items()[0]->IsOnlineShown());

    // A pushed busy status turns the online friend's dot; one for a stranger changes nothing.
    ::topics::StatusInfo busy;
    busy.set_userid("zed");
    busy.set_status(::topics::UserStatusOnline);
    busy.set_substatus(::topics::UserSubStatusBusy);
    tab.UpdateStatus(busy);
    // Both friends are now online and busy, so the colours that differed above must match.
    EXPECT_EQ(zed.DotColor(), ann.DotColor());
    busy.set_userid("nobody");
    tab.UpdateStatus(busy);
    // Ann and Zed make two. A busy friend counts as online, and the status pushed for the unknown
    // id adds nobody.
    EXPECT_EQ(
        ui->GetWindow<SocialWindowV2>()->Object().Find("Content/FriendsPage/Online")->GetComponent<Text>()->GetText(),
        "Online: 2");
    ExpectLabelsFit(ui->GetWindow<SocialWindowV2>()->Object());
    Shoot("social_friends");

    // A friend who drops out of the presence answer goes offline on the spot.
    std::erase_if(friends.presence, [](const Presence& p) { return p.userid() == "zed"; });
    // Raises the presence event alone, without announcing the list again. The row references taken
    // earlier are still the ones read, so the change must show on the existing rows.
    friends.OnFriendsPresence.Raise();
    EXPECT_FALSE(zed.IsOnlineShown());
    EXPECT_TRUE(ann.IsOnlineShown());
}

// The friends page scrolls only when its rows run past what it shows.
TEST_F(Social, TheFriendsPageScrollsOnlyWhenItsRowsRunPastIt) {
    friends.list = {FakeFriendsManager::Entry("ann", "Ann|1", FriendStateFriend)};
    StartLobby();
    SocialWindowV2& window = OpenFriends();
    const ScrollRect& page = *window.Object().Find("Content/FriendsPage")->GetComponent<ScrollRect>();
    // One friend's row and the own row fit the page, so it does not scroll yet.
    EXPECT_FALSE(page.vertical);
    for (int i = 0; i < 30; ++i) {
        const std::string id = "f" + std::to_string(i);
        friends.list.push_back(FakeFriendsManager::Entry(id, id + "|1", FriendStateFriend));
    }
    // Brings the list to 31 friends. The page reference is to the live component, so its flag is
    // simply read again after the rebuild.
    Reload();
    EXPECT_TRUE(page.vertical);
}

// A received request is no friend, so the tab counts as empty. The own row is left out too: with
// no friends there is nobody to list it among.
TEST_F(Social, WithNoFriendTheTabShowsTheNoteTheAddEntryAndTheGamesPageOnly) {
    friends.list = {FakeFriendsManager::Entry("asks", "Asker|3333", FriendStateInvite)};
    StartLobby();
    OpenFriends();
    Reload();
    auto& tab = FriendsTab();
    EXPECT_TRUE(tab.Items().empty());
    EXPECT_EQ(tab.UserItem(), nullptr);
    EXPECT_TRUE(tab.IsEmptyNoteShown());
    EXPECT_TRUE(tab.IsSocialNetworkShown());
    ExpectLabelsFit(ui->GetWindow<SocialWindowV2>()->Object());
    Shoot("social_empty");
}

TEST_F(Social, TheRequestsTabAnswersReceivedAndSentRequestsAndCountsTheReceivedOnItsBadge) {
    friends.list = {FakeFriendsManager::Entry("ann", "Ann|2222", FriendStateFriend),
                    FakeFriendsManager::Entry("bob", "Bob|1", FriendStateInvite),
                    FakeFriendsManager::Entry("cat", "Cat|2", FriendStateInvite),
                    FakeFriendsManager::Entry("sent", "Sent|4444", FriendStateInvited)};
    StartLobby();
    auto& window = OpenFriends();
    Reload();
    auto& requests = RequestsTab();
    EXPECT_TRUE(requests.IsBadgeShown());
    // Bob and Cat have asked, which makes two. The friend and the request sent by the player do
    // not count on the badge.
    EXPECT_EQ(requests.BadgeText()->GetText(), "2");

    TapTab(requests);
    ASSERT_TRUE(requests.IsOpened());
    // Ann and the own row. This is the number the tab must keep while it is hidden, although a
    // third friend row becomes due.
    ASSERT_EQ(FriendsTab().Items().size(), 2u);
    // The tab left is no longer rebuilt.
    friends.list.push_back(FakeFriendsManager::Entry("new", "New|5", FriendStateFriend));
    // The list now has one more friend. The open requests tab takes the answer, while the hidden
    // friends tab stays at two rows.
    Reload();
    EXPECT_EQ(FriendsTab().Items().size(), 2u);
    ASSERT_EQ(requests.Items().size(), 3u);  // the friends are not here
    // The page's label counts both directions, Bob, Cat and the sent one, so it says 3 while the
    // badge says 2.
    EXPECT_EQ(window.Object().Find("Content/RequestsPage/Online")->GetComponent<Text>()->GetText(), "Requests: 3");
    // Rows 0 and 2 are Bob and the sent request, with Cat between them. They stand for the two
    // kinds of request, whose buttons and texts differ.
    const FriendRequestItemV2& bob = *requests.Items()[0];
    const FriendRequestItemV2& sent = *requests.Items()[2];
    EXPECT_EQ(bob.NameText().GetText(), "Bob");
    EXPECT_TRUE(bob.IsAcceptShown());
    EXPECT_TRUE(bob.IsDeclineShown());
    EXPECT_FALSE(bob.IsWaitingShown());
    EXPECT_EQ(bob.StatusText().GetText(), "Wants to be your friend");
    EXPECT_FALSE(sent.IsAcceptShown());
    // A sent request keeps the decline button, which here serves to withdraw it.
    EXPECT_TRUE(sent.IsDeclineShown());
    EXPECT_TRUE(sent.IsWaitingShown());
    EXPECT_EQ(sent.StatusText().GetText(), "Your request is waiting");
    ExpectLabelsFit(window.Object());
    Shoot("social_requests");

    Tap(*bob.Object().Find("Accept")->GetComponent<Button>());
    EXPECT_EQ(friends.added, (std::vector<std::string>{"bob"}));
    // The guard tolerates the message not coming at all, so the count is checked here to show that
    // accepting reached the retired operation exactly once.
    EXPECT_EQ(retiredActivity.Count(), 1);
    // Withdrawing an own request goes through the same removal call as declining another player's.
    Tap(*sent.Object().Find("Decline")->GetComponent<Button>());
    EXPECT_EQ(friends.removed, (std::vector<std::string>{"sent"}));

    // Closed and opened again, the window shows the tab that was open.
    window.Close();
    Frames(30);
    OpenFriends();
    // The tab references are read again after the window was closed and reopened, so this checks
    // that the choice of tab outlives the closing.
    EXPECT_TRUE(requests.IsOpened());
    EXPECT_FALSE(FriendsTab().IsOpened());

    // Leaves Ann alone in the list. With no request received, the badge hides instead of showing a
    // zero.
    friends.list.resize(1);
    Reload();
    EXPECT_FALSE(requests.IsBadgeShown());
}

TEST_F(Social, ARowThatShowedTheOwnAvatarShowsTheTemplatesPictureForAFriend) {
    friends.list = {FakeFriendsManager::Entry("ann", "Ann|1", FriendStateFriend),
                    FakeFriendsManager::Entry("zed", "Zed|2", FriendStateFriend)};
    StartLobby();
    OpenFriends();
    Reload();
    ASSERT_NE(FriendsTab().UserItem(), nullptr);
    EXPECT_EQ(FriendsTab().UserItem()->Avatar().Key(), "avatar_chef");
    // A profile whose avatar choice is emptied shows no avatar on the own row.
    PushGame("", {pdata::PDataGameBase::kAvatarsFieldNumber});
    // The avatars field was just pushed empty; a few frames let the own row, already on screen,
    // take the change without a reload of the friends.
    Frames(5);
    EXPECT_EQ(FriendsTab().UserItem()->Avatar().Key(), "");
    PushGame(OwnGame, {pdata::PDataGameBase::kAvatarsFieldNumber});
    Frames(5);
    EXPECT_EQ(FriendsTab().UserItem()->Avatar().Key(), "avatar_chef");
    // Each rebuild returns every row to the pool and takes them again in another order.
    const auto ownPlate = resources.Load<Sprite>("ui/Art/Social/OwnRow");
    const auto friendPlate = resources.Load<Sprite>("ui/Art/Social/FriendRow");
    // Both plates must have loaded. If both were null, the comparison of plates below would hold
    // for any row without showing a difference.
    ASSERT_TRUE(ownPlate && friendPlate);
    // The new names move the own row about. It starts at index 1 after Ann; Aaron pushes it to 2,
    // Zoe sorts last and leaves it there, and Bea pushes it to 3. Row objects can thus change
    // between own and friend.
    for (const char* name : {"Aaron|3", "Zoe|4", "Bea|5"}) {
        friends.list.push_back(FakeFriendsManager::Entry(name, name, FriendStateFriend));
        Reload();
        std::size_t friendRows = 0;
        for (const FriendItemV2* row : FriendsTab().Items()) {
            // Only the own row is marked, on its own plate, whichever row its object showed before.
            EXPECT_EQ(row->Object().Find("Own")->ActiveSelf(), row->IsPlayer()) << row->NameText().GetText();
            EXPECT_EQ(row->Object().GetComponent<UI::Image>()->GetSprite(), row->IsPlayer() ? ownPlate : friendPlate)
                << row->NameText().GetText();
            if (!row->IsPlayer()) {
                ++friendRows;
                // A friend's row must come out with no avatar key, even if its object showed the
                // player's own picture in the rebuild before.
                EXPECT_EQ(row->Avatar().Key(), "") << row->NameText().GetText();
            }
        }
        // The loop checks just the rows that exist, so a friend without a row would go unnoticed
        // there. The count catches that.
        EXPECT_EQ(friendRows, friends.list.size()) << "every friend has a row";
    }
}

// The player's profile as the analytics last reported it, and how often it was reported.
struct ProfileReports final : IAppMetricsSdk {
    // The recorder passes itself in as the first SDK and leaves the other places empty. Both the
    // manager and the tracker are given its address, so it has to stay where it is while they
    // report.
    Analytic::AnalyticManager manager{Analytic::AnalyticSdks{this, nullptr, nullptr, nullptr}, nullptr};
    ProfileReports() {
        // Runs in the constructor's body, when last and reports already exist, so a report made
        // during the call has somewhere to go.
        Analytic::AnalyticManager::GetTracker<Analytic::ProfileMetricsAnalyticTracker>()->Initialize(this);
    }
    TextPairs last;
    int reports = 0;
    // Gives the first value under the key, or an empty string when the key is absent. The two
    // cases look alike to a caller, so the tests compare with non-empty values.
    std::string Value(const std::string& key) const {
        for (const auto& [k, v] : last)
            if (k == key) return v;
        return "";
    }
    // Events, buffers and device ids play no part in these checks, so those calls are accepted and
    // dropped; the device id callback is not called.
    void ReportEvent(std::string_view, const SdkParams&) override {}
    void ReportUserProfile(const TextPairs& attributes) override {
        // Replaces the previous attributes instead of merging them, so Value() answers from the
        // latest report alone.
        last = attributes;
        ++reports;
    }
    void SendEventsBuffer() override {}
    void RequestDeviceId(std::function<void(std::optional<std::string>, std::string)>) override {}
};

// The analytics hear the count of confirmed friends whenever it changes, and the invitation code
// once the friends service has it.
TEST_F(Social, TheAnalyticsHearTheFriendsCountWhenItChangesAndTheInvitationCode) {
    friends.list = {FakeFriendsManager::Entry("ann", "Ann|1", FriendStateFriend),
                    FakeFriendsManager::Entry("asks", "Asker|3", FriendStateInvite)};
    StartLobby();
    // Made after the lobby has started, so anything reported during the start is not in its count.
    ProfileReports analytics;
    Reload();
    EXPECT_EQ(analytics.Value("friends_count"), "1");
    // The count so far is taken as the base, so the check below does not depend on how many
    // reports came before it.
    const int reported = analytics.reports;
    Reload();
    EXPECT_EQ(analytics.reports, reported) << "the same count is not told again";
    friends.list.push_back(FakeFriendsManager::Entry("bob", "Bob|2", FriendStateFriend));
    Reload();
    EXPECT_EQ(analytics.Value("friends_count"), "2");
    // An empty list must be reported as "0". If it were skipped, the last value would still be "2"
    // and the check would fail.
    friends.list.clear();
    Reload();
    EXPECT_EQ(analytics.Value("friends_count"), "0");

    friends.SetInviteCode("AB12CD");
    // Setting the code on the fake tells nobody; this event is what says the service now has it.
    friends.OnGetInviteCode.Raise();
    EXPECT_EQ(analytics.Value("inv_code"), "AB12CD");
}

// The window is not opened in this test, so the toasts cannot depend on its being on screen.
TEST_F(Social, FriendsErrorsBecomeToastsByServiceAndCodeEvenWithTheWindowClosed) {
    StartLobby();
    struct Case {
        ServiceType service;
        int code;
        std::string toast;
    };
    // The friends service's 400 means the player's own code, while 404 and 500 both read as an
    // unknown code. The negative codes show nothing, whether they come from the friends or the
    // invites service.
    const Case cases[] = {
        {ServiceType::Friends, 400, SocialWindow::OwnCodeMessage},
        {ServiceType::Friends, 404, SocialWindow::NoSuchCodeMessage},
        {ServiceType::Friends, 500, SocialWindow::NoSuchCodeMessage},
        {ServiceType::Friends, -3, ""},
        {ServiceType::Invites, -4, ""},
    };
    for (const Case& c : cases) {
        // Clears the toast of the case before. Otherwise a case that expects none would read the
        // old text.
        MessageManager::Instance()->HideMessage();
        friends.OnFriendsManagerError.Raise(c.service, c.code, "manager says no");
        EXPECT_EQ(Toast(), c.toast) << c.code;
    }
    // The guard is set up before the event is raised. The logged text is the manager's message and
    // the service's name joined by a colon, while the toast carries the message alone.
    Testing::ExpectLogError logged("manager says no:Topics");
    friends.OnFriendsManagerError.Raise(ServiceType::Topics, 500, "manager says no");
    EXPECT_EQ(Toast(), "manager says no");
}

// The settings name the player by the invitation code, shown as typed, once the friends
// service knows it.
TEST_F(Social, TheSettingsShowTheInvitationCodeAsThePlayersId) {
    // Set before the lobby starts, since this test raises no event to announce the code. The
    // markup in it would vanish from the label if it were read as formatting.
    friends.SetInviteCode("<b>AB12CD");
    StartLobby();
    auto* settings = ui->ShowWindow<SettingsWindow>();
    Frames(30);
    EXPECT_TRUE(settings->IsPlayerIdShown());
    EXPECT_EQ(settings->PlayerId().GetText(), "<b>AB12CD");
    EXPECT_FALSE(settings->PlayerId().richText);
}

TEST_F(Social, TheCodeBoxTakesSixCapitalLettersOrDigitsAndChecksTheCodeBeforeSending) {
    // The box shows this as the player's own code, and typing it back is one of the refused cases
    // below.
    friends.SetInviteCode("MINE42");
    StartLobby();
    auto& window = OpenFriends();
    TapButton(window, "Content/FriendsPage/Viewport/Grid/AddFriend");
    auto* add = ui->GetWindow<AddFriendWindow>();
    ASSERT_TRUE(ui->IsOpenedWindow<AddFriendWindow>());
    EXPECT_EQ(add->CodeText().GetText(), "MINE42");

    Tap(add->Input());
    // The space and the dash are dropped and the letters raised, giving ABC1D2E9, which is cut to
    // its first six signs: ABC1D2.
    add->Input().Type("ab c-1d2e9");
    EXPECT_EQ(add->Input().GetText(), "ABC1D2");
    // The ends of each range are taken, the signs just past them are not.
    add->Input().SetText("");
    // The first six signs are the direct neighbours of a to z, A to Z and 0 to 9 in the character
    // table, and all six are refused. What is left is zZ09aA, which becomes ZZ09AA.
    add->Input().Type("`{@[/:zZ09aA");
    EXPECT_EQ(add->Input().GetText(), "ZZ09AA");
    add->Input().SetText("");
    // Puts ABC1D2 back in the box, the code the sends by key and by button are expected to
    // deliver.
    add->Input().Type("ab c-1d2e9");
    struct Case {
        std::string code;
        std::string toast;
    };
    // The refused cases are an empty code, the player's own and one of five signs. Each goes to
    // SendInvite directly, so the text in the box stays as typed.
    for (const Case& c : {Case{"", "Type your friend's code first!"}, Case{"MINE42", "That's your own code!"},
                          Case{"ABC12", "A code has 6 letters and digits."}}) {
        add->SendInvite(c.code);
        EXPECT_EQ(Toast(), c.toast) << c.code;
    }
    // None of the refusals reached the friends service.
    EXPECT_TRUE(friends.codes.empty());
    // Return in the box sends the code too; Escape leaves it unsent.
    Tap(add->Input());
    add->Input().PressKey({Key::Escape});
    EXPECT_TRUE(friends.codes.empty());
    // The box is tapped again after Escape, so that Return is pressed with the box being edited.
    Tap(add->Input());
    add->Input().PressKey({Key::Return});
    EXPECT_EQ(friends.codes, (std::vector<std::string>{"ABC1D2"}));
    // Emptied so that the button's send is seen on its own. That it sends the same code shows that
    // the text survives the first send.
    friends.codes.clear();
    TapButton(*add, "Content/Body/Send");
    EXPECT_EQ(friends.codes, (std::vector<std::string>{"ABC1D2"}));
    ExpectLabelsFit(add->Object());
    Shoot("add_friend");

    // Sent while another window covers it, the box says so and stays under it; on top it closes.
    auto* over = ui->ShowWindow<AddFriendInfoWindow>();
    Frames(30);
    // Makes sure the box really is covered, without which the next step would test the other case.
    ASSERT_NE(ui->TopWindow(), add);
    friends.OnFriendsAddByInviteCodeDone.Raise();
    Frames(30);
    EXPECT_EQ(Toast(), "Friend request sent!");
    EXPECT_TRUE(ui->IsOpenedWindow<AddFriendWindow>());
    over->Close(false);
    Frames(30);
    // Hides the first toast, so the same text read below must come from the second event.
    MessageManager::Instance()->HideMessage();
    friends.OnFriendsAddByInviteCodeDone.Raise();
    Frames(30);
    EXPECT_EQ(Toast(), "Friend request sent!");
    EXPECT_FALSE(ui->IsOpenedWindow<AddFriendWindow>());
}

TEST_F(Social, ThePlayerCardOffersWhatFitsTheRelation) {
    friends.list = {FakeFriendsManager::Entry("ann", "Ann|1", FriendStateFriend),
                    FakeFriendsManager::Entry("bob", "Bob|2", FriendStateInvite),
                    FakeFriendsManager::Entry("cat", "Cat|3", FriendStateInvited)};
    StartLobby();
    auto* card = ui->GetWindow<PlayerInfoWindow>();
    struct Case {
        std::string id;
        ::friends::FriendState state;
        // One flag for each group of actions on the card. At most one of them is set in the cases
        // below, and none for the player's own card.
        bool add, remove, sent, received;
    };
    // The first two cases pass the same state and differ in the id alone: a stranger can be added,
    // the player cannot. So the id decides before the state does.
    const Case cases[] = {
        {"stranger", FriendStateBlocked, true, false, false, false},
        {"me", FriendStateBlocked, false, false, false, false},
        {"ann", FriendStateFriend, false, true, false, false},
        {"cat", FriendStateInvited, false, false, true, false},
        {"bob", FriendStateInvite, false, false, false, true},
    };
    for (const Case& c : cases) {
        // The card is filled without being opened; what it offers can be read straight after Init.
        card->Init("Name|9", c.state, c.id);
        EXPECT_EQ(card->IsAddShown(), c.add) << c.id;
        EXPECT_EQ(card->IsRemoveShown(), c.remove) << c.id;
        EXPECT_EQ(card->IsSentShown(), c.sent) << c.id;
        EXPECT_EQ(card->IsReceivedShown(), c.received) << c.id;
    }
    // The stored name is shown as given: the own card keeps its suffix.
    EXPECT_EQ(card->PlayerName().GetText(), "Name|9");

    FriendWindows::ShowPlayerInfo(friends.list[1]);
    Frames(30);
    ExpectLabelsFit(card->Object());
    Shoot("player_card");
    // A stranger's card asks the friends service to add that player; a request sent or received
    // is withdrawn or declined through it.
    const auto press = [&](const char* path) { card->Object().Find(path)->GetComponent<Button>()->Press(); };
    // One card is given three players in turn, and each press must act on the latest. The removals
    // are compared in order, Cat's withdrawal before Bob's refusal.
    card->Init("Dan|4", FriendStateBlocked, "dan");
    press("Content/Body/Actions/Add");
    card->Init("Cat|3", FriendStateInvited, "cat");
    press("Content/Body/Actions/Sent/Cancel");
    card->Init("Bob|2", FriendStateInvite, "bob");
    press("Content/Body/Actions/Received/Decline");
    Frames(2);
    EXPECT_EQ(friends.added, std::vector<std::string>{"dan"});
    EXPECT_EQ(friends.removed, (std::vector<std::string>{"cat", "bob"}));
    friends.added.clear();
    friends.removed.clear();
    // Accepting a received request makes the card a friend's card once the list comes back.
    card->Init(friends.list[1]);
    // Shows Bob's request again, with the recorders emptied, so that the accept below is the first
    // addition they see.
    Frames(2);
    TapButton(*card, "Content/Body/Actions/Received/Accept");
    EXPECT_EQ(friends.added, (std::vector<std::string>{"bob"}));
    // Plays the service's part: accepting has sent the request, and the relation changes when the
    // list says so. The card finds Bob in the announced list and swaps the accept group for the
    // remove button.
    friends.list[1].set_state(FriendStateFriend);
    Reload();
    EXPECT_TRUE(card->IsRemoveShown());
    EXPECT_FALSE(card->IsReceivedShown());

    // Remove leads to the question; a removal closes it once the reloaded list has no Bob.
    TapButton(*card, "Content/Body/Actions/Remove");
    auto* removal = ui->GetWindow<RemoveFriendWindow>();
    ASSERT_TRUE(ui->IsOpenedWindow<RemoveFriendWindow>());
    EXPECT_TRUE(ui->IsFocusedWindow<RemoveFriendWindow>());
    // The question takes the card's place instead of lying over it.
    EXPECT_FALSE(ui->IsOpenedWindow<PlayerInfoWindow>());
    EXPECT_EQ(removal->Say().GetText(), "Remove Bob from your friends?");
    ExpectLabelsFit(removal->Object());
    Shoot("remove_friend");
    TapButton(*removal, "Content/Body/Buttons/Remove");
    EXPECT_EQ(friends.removed, (std::vector<std::string>{"bob"}));
    EXPECT_TRUE(ui->IsOpenedWindow<RemoveFriendWindow>());  // until the list comes back
    // Index 1 is Bob, so Ann and Cat stay. The window closes because he is gone from the announced
    // list, not because the button was pressed.
    friends.list.erase(friends.list.begin() + 1);
    Reload();
    Frames(30);
    EXPECT_FALSE(ui->IsOpenedWindow<RemoveFriendWindow>());
}

// A friend's row opens that friend's card, a friend's offers on it; a request's row its sender's.
TEST_F(Social, AFriendsOrARequestsRowOpensThatPlayersCard) {
    friends.list = {FakeFriendsManager::Entry("ann", "Ann|1", FriendStateFriend),
                    FakeFriendsManager::Entry("bob", "Bob|2", FriendStateInvite)};
    StartLobby();
    OpenFriends();
    Reload();
    auto* card = ui->GetWindow<PlayerInfoWindow>();
    FriendItemV2* ann = nullptr;
    // Looks the row up by id, since the own row is sorted in among the friends and an index would
    // depend on the names.
    for (FriendItemV2* row : FriendsTab().Items())
        if (row->UserId() == "ann") ann = row;
    ASSERT_NE(ann, nullptr);
    // A tap on the row itself shows the friend's balloon.
    ann->ShowTooltip();
    Frames(30);
    auto* balloon = dynamic_cast<FriendTooltip*>(TooltipManager::Instance()->Current());
    ASSERT_NE(balloon, nullptr);
    // rfind with position 0 tests for a prefix, so whatever follows the balloon's name in the
    // object's name does not matter.
    EXPECT_EQ(balloon->Object().Name().rfind(FriendTooltip::FriendBalloon, 0), 0u) << balloon->Object().Name();
    TooltipManager::Instance()->HideCurrent();
    Frames(30);
    ann->ShowInfo();
    Frames(30);
    ASSERT_TRUE(ui->IsOpenedWindow<PlayerInfoWindow>());
    EXPECT_TRUE(ui->IsFocusedWindow<PlayerInfoWindow>());
    EXPECT_EQ(card->PlayerName().GetText(), "Ann");
    EXPECT_TRUE(card->IsRemoveShown());
    // Closed so that the open card checked further down must have been opened by the request's
    // row.
    card->Close();
    Frames(30);

    TapTab(RequestsTab());
    ASSERT_EQ(RequestsTab().Items().size(), 1u);
    RequestsTab().Items()[0]->OpenPlayerInfo();
    Frames(30);
    ASSERT_TRUE(ui->IsOpenedWindow<PlayerInfoWindow>());
    EXPECT_EQ(card->PlayerName().GetText(), "Bob");
    EXPECT_TRUE(card->IsReceivedShown());
}

// The own row asks the profile service for the player's own public details and opens the card on
// the first entry of the answer, with the name as stored and nothing to add, remove or answer; an
// empty answer opens nothing.
TEST_F(Social, TheOwnRowOpensTheCardOnTheAnswersFirstEntry) {
    friends.list = {FakeFriendsManager::Entry("ann", "Ann|1", FriendStateFriend)};
    StartLobby();
    OpenFriends();
    Reload();
    FriendItemV2& own = *FriendsTab().UserItem();
    // The empty answer has to come first. After the full one the card would already be open, and
    // the check that nothing opened would fail.
    for (const bool empty : {true, false}) {
        // Leaves this pass with its own request alone, so index 0 below is the one just made.
        profiles.usersDetails.clear();
        own.ShowInfo();
        ASSERT_EQ(profiles.usersDetails.size(), 1u);
        EXPECT_EQ(profiles.usersDetails[0].first, (std::vector<std::string>{"me"}));
        ::profiles::GetUsersSettingsResponse answer;
        if (!empty) {
            for (const char* name : {"Chef|1234", "Other|5"}) {
                auto* entry = answer.add_usersettings();
                // The entry whose name begins with C gets the own id, the second another one, so
                // the card's name tells which entry was used.
                entry->set_userid(name[0] == 'C' ? "me" : "other");
                entry->set_name(name);
            }
        }
        // Calls the stored callback as the service would on success. The answer is a local that is
        // still alive during the call.
        profiles.usersDetails[0].second(200, &answer);
        Frames(30);
        EXPECT_EQ(ui->IsOpenedWindow<PlayerInfoWindow>(), !empty);
    }
    const PlayerInfoWindow& card = *ui->GetWindow<PlayerInfoWindow>();
    EXPECT_EQ(card.PlayerName().GetText(), "Chef|1234");
    EXPECT_FALSE(card.IsAddShown() || card.IsRemoveShown() || card.IsSentShown() || card.IsReceivedShown());
}

// A card due to close once it is on top again, closed with every window meanwhile, forgets that:
// the next card opened stays.
TEST_F(Social, ACardClosedWhileItWaitedToCloseOpensAgainAndStays) {
    AnnsCardUnderAMessage();
    friends.list.clear();
    Reload();
    // Ann is gone from the list, yet the card stays open under the message: its closing is put
    // off, which is the state this test needs.
    ASSERT_TRUE(ui->IsOpenedWindow<PlayerInfoWindow>());
    ui->CloseAllWindows();
    Frames(30);

    friends.list = {FakeFriendsManager::Entry("bob", "Bob|2", FriendStateFriend)};
    FriendWindows::ShowPlayerInfo(friends.list[0]);
    Frames(30);
    // If the put-off closing had survived, it would shut Bob's card within these frames.
    EXPECT_TRUE(ui->IsOpenedWindow<PlayerInfoWindow>());
    EXPECT_EQ(ui->GetWindow<PlayerInfoWindow>()->PlayerName().GetText(), "Bob");
}

// A card shown again while it is open under another window, after the friends service has gone
// (the back end rebuilt meanwhile), opens on top and follows no list.
TEST_F(Social, ACardShownAgainAfterTheFriendsServiceWentOpensOnTop) {
    AnnsCardUnderAMessage();
    // From here on the screens find no friends service, so the card must come up without one to
    // follow.
    static_cast<Testing::FakeVexo*>(Game::Vexo())->friendsList = nullptr;
    ui->ShowWindow<PlayerInfoWindow>();
    Frames(30);
    EXPECT_EQ(ui->TopWindow(), ui->GetWindow<PlayerInfoWindow>());
    EXPECT_EQ(ui->GetWindow<PlayerInfoWindow>()->PlayerName().GetText(), "Ann");
    // Puts the fixture's fake back, so that what runs after the test body finds a friends service
    // again.
    static_cast<Testing::FakeVexo*>(Game::Vexo())->friendsList = &friends;
}

TEST_F(Social, AReloadClosesTheCardItselfNotTheWindowAboveIt) {
    AddFriendInfoWindow* info = &AnnsCardUnderAMessage();

    friends.list.clear();
    Reload();
    // The reload leaves both windows open: the message is not the one concerned, and the card must
    // wait until it is on top.
    EXPECT_TRUE(ui->IsOpenedWindow<AddFriendInfoWindow>());
    EXPECT_TRUE(ui->IsOpenedWindow<PlayerInfoWindow>());
    // Uncovers the card, upon which its waiting close goes through.
    info->Close();
    Frames(30);
    EXPECT_FALSE(ui->IsOpenedWindow<PlayerInfoWindow>());

    // Opened again, the card follows the list again.
    friends.list = {FakeFriendsManager::Entry("bob", "Bob|2", FriendStateFriend)};
    FriendWindows::ShowPlayerInfo(friends.list[0]);
    Frames(30);
    ASSERT_TRUE(ui->IsOpenedWindow<PlayerInfoWindow>());
    friends.list.clear();
    Reload();
    Frames(30);
    EXPECT_FALSE(ui->IsOpenedWindow<PlayerInfoWindow>());
}

TEST_F(Social, TheBalloonsAddShortcutSendsOnceAndOnlyToAStranger) {
    friends.list = {FakeFriendsManager::Entry("cat", "Cat|3", FriendStateInvited)};
    StartLobby();
    // The balloons need a place on screen to point at; the lobby's friends button serves as one.
    auto& anchor = *ui->GetWindow<LobbyWindow>()->Object().Find("Safe/Friends")->GetRectTransform();
    FriendWindows::ShowAddFriendBalloon("cat", anchor, nullptr);
    Frames(30);
    auto* balloon = dynamic_cast<FriendTooltip*>(TooltipManager::Instance()->Current());
    ASSERT_NE(balloon, nullptr);
    // Called directly for a player already asked: nothing goes to the service, and a window says
    // why instead.
    balloon->AddFriend();
    Frames(30);
    EXPECT_TRUE(friends.added.empty());
    ASSERT_TRUE(ui->IsOpenedWindow<AddFriendInfoWindow>());
    EXPECT_EQ(ui->GetWindow<AddFriendInfoWindow>()->Say().GetText(),
              "You have already sent this player a friend request.");
    ui->GetWindow<AddFriendInfoWindow>()->Close();
    Frames(30);

    FriendWindows::ShowAddFriendBalloon("stranger", anchor, nullptr);
    Frames(30);
    balloon = dynamic_cast<FriendTooltip*>(TooltipManager::Instance()->Current());
    ASSERT_NE(balloon, nullptr);
    Shoot("add_friend_balloon");
    // The stranger's case goes through the real button. A single entry in the list shows that one
    // tap sends one request.
    Tap(*balloon->Object().Find("Add")->GetComponent<Button>());
    EXPECT_EQ(friends.added, (std::vector<std::string>{"stranger"}));
    EXPECT_EQ(Toast(), "Friend request sent!");
}

// A tap on a ladder's row offers what fits the player in it: a friend's balloon for a friend, the
// add balloon for a stranger or one already asked, and nothing for the player's own row, for a
// player whose request waits for an answer, or for one blocked.
TEST_F(Social, ALadderRowOffersTheBalloonThatFitsThePlayer) {
    friends.list = {FakeFriendsManager::Entry("ann", "Ann|1", FriendStateFriend),
                    FakeFriendsManager::Entry("cat", "Cat|3", FriendStateInvited),
                    FakeFriendsManager::Entry("req", "Req|6", FriendStateInvite),
                    FakeFriendsManager::Entry("bad", "Bad|7", FriendStateBlocked)};
    StartLobby();
    auto& anchor = *ui->GetWindow<LobbyWindow>()->Object().Find("Safe/Friends")->GetRectTransform();
    struct Case {
        const char* userId;
        const char* balloon;  // none: nullptr
    };
    // Runs through the relations, then a row without a player id, which gets no balloon either.
    for (const Case& c :
         {Case{"me", nullptr}, Case{"ann", FriendTooltip::FriendBalloon}, Case{"cat", FriendTooltip::AddFriendBalloon},
          Case{"stranger", FriendTooltip::AddFriendBalloon}, Case{"req", nullptr}, Case{"bad", nullptr},
          Case{"", nullptr}}) {
        // Takes down the balloon of the case before and waits for it to go, since a case that
        // expects none would otherwise find the old one.
        TooltipManager::Instance()->HideCurrent();
        Frames(30);
        AbstractLadderController::ShowFriendTooltip(c.userId, anchor);
        Frames(30);
        auto* balloon = dynamic_cast<FriendTooltip*>(TooltipManager::Instance()->Current());
        if (!c.balloon) {
            EXPECT_EQ(balloon, nullptr) << c.userId;
            continue;
        }
        ASSERT_NE(balloon, nullptr) << c.userId;
        EXPECT_EQ(balloon->Object().Name().rfind(c.balloon, 0), 0u)
            << c.userId << ": " << balloon->Object().Name();  // the pool names its objects
    }
}

// Adds a fixed cast to the Social fixture. Open() gives three rows, Ann, Bob and Cat: Dan is busy,
// Eve has no presence, and the last one is online but has merely sent a request.
struct Picker : Social {
    PickFriendWindow& Open() {
        friends.list = {FakeFriendsManager::Entry("ann", "Ann|1", FriendStateFriend),
                        FakeFriendsManager::Entry("bob", "Bob|2", FriendStateFriend),
                        FakeFriendsManager::Entry("cat", "Cat|3", FriendStateFriend),
                        FakeFriendsManager::Entry("dan", "Dan|4", FriendStateFriend),
                        FakeFriendsManager::Entry("eve", "Eve|5", FriendStateFriend),
                        FakeFriendsManager::Entry("req", "Req|6", FriendStateInvite)};
        for (const char* id : {"ann", "bob", "cat", "req"}) friends.SetPresence(id, ::topics::UserStatusOnline);
        friends.SetPresence("dan", ::topics::UserStatusOnline, ::topics::UserSubStatusBusy);
        StartLobby();
        meta.GetLobbyController().OpenPickFriendWindow(0);
        Frames(30);
        auto& picker = *ui->GetWindow<PickFriendWindow>();
        // The picker opens waiting. The spinner goes when the reload brings the answer, so both
        // states are checked on the way.
        EXPECT_TRUE(picker.IsSpinnerShown());
        Reload();
        EXPECT_FALSE(picker.IsSpinnerShown());
        return picker;
    }
    void Tick(PickFriendItem& row) { Tap(row.Check()); }
    // Opened again for other actions, as the lobby opens it.
    void Reopen(PickFriendWindow& picker, ILobbyControllerActions& actions) {
        // Closed before Init, so that the window starts anew. It is given the actions by address
        // and uses them when Play is tapped, so the object passed in must outlive its use of the
        // picker.
        picker.Close();
        Frames(30);
        picker.Init(StartGameState::SpecialCooperative, 0, &actions);
        ui->ShowWindow<PickFriendWindow>();
        Frames(30);
        // An opened picker waits for a fresh answer, so without this there would be no rows to
        // tick.
        Reload();
    }
};

// While the friends online are on their way nothing can be ticked or played, and the picker says
// nothing about who is there.
TEST_F(Picker, WhileTheFriendsLoadNothingCanBeTickedOrPlayed) {
    // Does not use Open(), which would deliver the friends and end the state under test.
    StartLobby();
    meta.GetLobbyController().OpenPickFriendWindow(0);
    Frames(30);
    auto& picker = *ui->GetWindow<PickFriendWindow>();
    ASSERT_TRUE(picker.IsSpinnerShown());
    EXPECT_FALSE(picker.PlayButton().Interactable());
    EXPECT_FALSE(picker.SelectAll().Interactable());
    EXPECT_FALSE(picker.SelectAll().IsOn());
    EXPECT_TRUE(picker.Items().empty());
    EXPECT_FALSE(picker.Object().Find("Content/List/Empty")->ActiveSelf());
}

TEST_F(Picker, ListsOnlineFriendsThatAreNotBusyAndPlayFollowsTheTicks) {
    auto& picker = Open();
    ASSERT_EQ(picker.Items().size(), 3u);  // busy Dan, offline Eve and the request are not here
    EXPECT_EQ(picker.Items()[0]->Name().GetText(), "Ann");
    EXPECT_EQ(picker.Online().GetText(), "Friends online: 3");
    EXPECT_FALSE(picker.PlayButton().Interactable());
    EXPECT_EQ(picker.Object().GetComponentInChildren<GrayscaleAnimator>(true)->GetGrayscale(), 0) << "in colour";

    for (PickFriendItem* row : picker.Items()) Tick(*row);
    EXPECT_TRUE(picker.SelectAll().IsOn());
    EXPECT_TRUE(picker.PlayButton().Interactable());
    // Every row was ticked, so this unticks the first and leaves two.
    Tick(*picker.Items()[0]);
    EXPECT_TRUE(picker.SelectAll().IsOn());  // off again only when no row is ticked
    Tick(*picker.Items()[1]);
    Tick(*picker.Items()[2]);
    EXPECT_FALSE(picker.SelectAll().IsOn());
    EXPECT_FALSE(picker.PlayButton().Interactable());

    // Records the matches asked for instead of starting them, so the chosen friends can be read
    // back.
    Testing::LobbyActions lobby;
    Reopen(picker, lobby);
    Tap(picker.SelectAll());
    for (PickFriendItem* row : picker.Items()) EXPECT_TRUE(row->IsSelected());
    // Tapped again it unticks every row, and Play with them.
    Tap(picker.SelectAll());
    for (PickFriendItem* row : picker.Items()) EXPECT_FALSE(row->IsSelected());
    EXPECT_FALSE(picker.PlayButton().Interactable());
    Tap(picker.SelectAll());
    for (PickFriendItem* row : picker.Items()) EXPECT_TRUE(row->IsSelected());
    // After select-all this takes Ann out again, which leaves Bob and Cat as the ids the match
    // must carry.
    Tick(*picker.Items()[0]);
    ExpectLabelsFit(picker.Object());
    Shoot("pick_friend");
    Tap(picker.PlayButton());
    ASSERT_EQ(lobby.matches.size(), 1u);
    EXPECT_EQ(lobby.matches[0].FriendIds, (std::vector<std::string>{"bob", "cat"}));

    // Through the lobby, Play opens the start-level window over the picker.
    Reopen(picker, meta.GetLobbyController());
    Tick(*picker.Items()[0]);
    Tap(picker.PlayButton());
    Frames(30);
    EXPECT_TRUE(ui->IsOpenedWindow<StartLevelWindow>());
    EXPECT_TRUE(ui->IsOpenedWindow<PickFriendWindow>());
}

// Play's caption wears the grey shadow while nobody is ticked and the green one once somebody is,
// in the colours that content gives the window.
TEST_F(Picker, PlaysCaptionShadowTurnsGreenOnlyWhileAFriendIsTicked) {
    auto& picker = Open();
    // The "grey" given here is pure red. The checks show that the caption takes whichever colours
    // the fields hold, not that it has a certain shade.
    const Color green{0, 1, 0, 1}, grey{1, 0, 0, 1};
    int set = 0;
    // Each slot gives a field's name and its address, so writing through it sets the window's own
    // colours. The comma keeps the counting under the same condition as the assignment.
    for (const FieldSlot& slot : CollectFields([&](Fields& f) { picker.Describe(f); })) {
        if (slot.name == "greenShadowColor") *static_cast<Color*>(slot.field) = green, ++set;
        if (slot.name == "grayShadowColor") *static_cast<Color*>(slot.field) = grey, ++set;
    }
    // Fails at once if a field was not found under its name, instead of leaving that to the colour
    // checks.
    ASSERT_EQ(set, 2) << "content can set both colours";
    const Text& caption = *picker.Object().Find("Content/Play/Caption")->GetComponent<Text>();
    Tick(*picker.Items()[0]);
    EXPECT_EQ(caption.outlineColor, green);
    // The second friend is ticked before the first is unticked, so there is never a moment without
    // a tick until the last step.
    Tick(*picker.Items()[1]);
    Tick(*picker.Items()[0]);
    EXPECT_EQ(caption.outlineColor, green) << "one friend is still ticked";
    Tick(*picker.Items()[1]);
    EXPECT_EQ(caption.outlineColor, grey);
}

TEST_F(Picker, ARebuildUntickingTheRowsLeavesNoWayToPlayWithoutAFriend) {
    auto& picker = Open();
    for (PickFriendItem* row : picker.Items()) Tick(*row);
    ASSERT_TRUE(picker.PlayButton().Interactable());
    Reload();  // a presence answer redraws the list
    for (PickFriendItem* row : picker.Items()) EXPECT_FALSE(row->IsSelected());
    EXPECT_FALSE(picker.PlayButton().Interactable());
    EXPECT_FALSE(picker.SelectAll().IsOn());
    // Called directly, past the greyed button: Play itself must refuse to start with nobody
    // ticked.
    picker.Play();
    EXPECT_FALSE(ui->IsOpenedWindow<StartLevelWindow>());
}

TEST_F(Picker, WithNobodyOnlineThePickerSaysSoAndGreysPlay) {
    StartLobby();
    meta.GetLobbyController().OpenPickFriendWindow(0);
    Frames(30);
    // Announces a list with no friends in it, which ends the wait and turns it into the empty
    // state.
    Reload();
    auto& picker = *ui->GetWindow<PickFriendWindow>();
    EXPECT_TRUE(picker.IsNoFriendsShown());
    EXPECT_EQ(picker.Object().GetComponentInChildren<GrayscaleAnimator>(true)->GetGrayscale(), 1) << "greyed";
    EXPECT_FALSE(picker.SelectAll().Interactable());
    EXPECT_FALSE(picker.PlayButton().Interactable());
    Shoot("pick_friend_empty");
    // Opened again, it waits for the friends in colour, saying nothing yet.
    picker.Close();
    Frames(30);
    meta.GetLobbyController().OpenPickFriendWindow(0);
    // No reload follows this opening, so the picker is read while it still waits. The grey and the
    // note of the time before must be gone by then.
    Frames(5);
    EXPECT_EQ(picker.Object().GetComponentInChildren<GrayscaleAnimator>(true)->GetGrayscale(), 0);
    EXPECT_FALSE(picker.IsNoFriendsShown());
}

TEST_F(Social, TheLinkCollisionWindowAnswersOnceAfterTheConfirmation) {
    StartLobby();
    std::vector<ForceLinkResult> answers;
    // Opens the window with two invented accounts. The callback writes into answers by reference,
    // so that list is declared before and outlives the window.
    auto show = [&] {
        ui->ShowWindow<SocialServiceLinkCollisionWindow>(LinkCollisionData{
            .SocialType = "google",
            .ResolveAction = [&](ForceLinkResult r) { answers.push_back(r); },
            .CurrentProfile = {.Name = "Chef", .Level = 3, .Avatar = "avatar_back", .Gold = 120, .Gems = 5},
            .OtherProfile = {.Name = "Борис", .Level = 12, .Avatar = "avatar_back", .Gold = 9000, .Gems = 40},
        });
        Frames(30);
        return ui->GetWindow<SocialServiceLinkCollisionWindow>();
    };
    auto* window = show();
    EXPECT_EQ(window->Header().GetText(), "This the games platform account belongs to a level 12 chef");
    // Each card tells its own account's name, level and wallet.
    const auto card = [&](const char* which, const char* part) {
        return window->Object()
            .Find(std::string("Content/Body/Cards/") + which + "/" + part)
            ->GetComponent<Text>()
            ->GetText();
    };
    // The values stand in the same order as parts, so one index pairs "Gold/Count" with 120 on the
    // current card and with 9000 on the other.
    const std::vector<std::string> current{"Chef", "3", "120", "5"}, other{"Борис", "12", "9000", "40"};
    const char* parts[] = {"Name", "Level/Count", "Gold/Count", "Gems/Count"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(card("Current", parts[i]), current[i]) << parts[i];
        EXPECT_EQ(card("Other", parts[i]), other[i]) << parts[i];
    }
    ExpectLabelsFit(window->Object());
    Shoot("link_collision");

    // Backing out of the question leaves the choice open.
    TapButton(*window, "Content/Body/Answers/Switch");
    // Neither answer is given at once: it first leads to a question, and the callback waits for
    // that.
    ASSERT_TRUE(ui->IsOpenedWindow<ConfirmWindow>());
    ui->GetWindow<ConfirmWindow>()->Cancel();
    Frames(30);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(ui->IsOpenedWindow<SocialServiceLinkCollisionWindow>());

    TapButton(*window, "Content/Body/Answers/Keep");
    ui->GetWindow<ConfirmWindow>()->Confirm();
    Frames(30);
    // Keeping the current account is reported as Cancel, since the forced link is what gets called
    // off.
    EXPECT_EQ(answers, (std::vector<ForceLinkResult>{ForceLinkResult::Cancel}));
    EXPECT_FALSE(ui->IsOpenedWindow<SocialServiceLinkCollisionWindow>());

    // The window closed with its answer, so it is opened anew and the pointer taken again.
    window = show();
    TapButton(*window, "Content/Body/Answers/Switch");
    ui->GetWindow<ConfirmWindow>()->Confirm();
    Frames(30);
    EXPECT_EQ(answers.back(), ForceLinkResult::LoginToOtherAccount);
    // One answer from each confirmed choice. A second call for the same choice would make it
    // three.
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(Social, NamesWithMarkupEmojiCyrillicOrTheGreatestLengthShowLiterallyAndFit) {
    // Gives 64 signs. With the five of "|1234" added below, the stored name is 69 long.
    const std::string longest(69 - 5, 'W');
    const std::string names[] = {"<b>Bold</b> <color=#FF0000>Red</color>", "Chef 🍔🔥", "Борис Поваров", longest};
    for (const auto& name : names)
        friends.list.push_back(FakeFriendsManager::Entry(name, name + "|1234", FriendStateFriend));
    friends.list.push_back(FakeFriendsManager::Entry("req", longest + "|9", FriendStateInvite));
    StartLobby();
    auto& window = OpenFriends();
    Reload();
    for (const FriendItemV2* row : FriendsTab().Items()) {
        // The own row's "Chef" is not among the names tested, so it is passed over.
        if (row->IsPlayer()) continue;
        // The text must equal one of the names sign for sign, so markup, emoji and Cyrillic have
        // to arrive unchanged and without the suffix.
        EXPECT_NE(std::find(std::begin(names), std::end(names), row->NameText().GetText()), std::end(names));
        EXPECT_FALSE(row->NameText().richText);
    }
    ExpectLabelsFit(window.Object());
    Shoot("social_names");
    FriendWindows::ShowPlayerInfo(friends.list[0]);
    Frames(30);
    EXPECT_EQ(ui->GetWindow<PlayerInfoWindow>()->PlayerName().GetText(), names[0]);
    ExpectLabelsFit(ui->GetWindow<PlayerInfoWindow>()->Object());
    // Index 3 is the longest name, the hardest to fit into the question's sentence.
    FriendWindows::ShowRemoveFriend(friends.list[3]);
    Frames(30);
    ExpectLabelsFit(ui->GetWindow<RemoveFriendWindow>()->Object());
    Shoot("remove_friend_long");
}

}  // namespace
}  // namespace Zestory
