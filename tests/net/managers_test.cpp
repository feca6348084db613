// The friends and notifications managers over the real clients and the scripted back end.
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "backend_fixture.h"
#include "net/services/friends_manager.h"
#include "net/services/notifications_manager.h"
#include "net/services/social_services.h"
#include "srv/invites/invites.pb.h"

namespace Zestory {
namespace {

using Testing::BackendLine;
using Testing::ScriptedBackend;
using Kind = BackendLine::Kind;

// Runs the managers against a scripted back end whose answers come from the fields below. The
// fields are read when a request arrives, so a test may change them part way and the next answer
// follows; a test that sets backend->socketRequest itself gives that up.
class ManagersOnline : public Testing::BackendFixture {
protected:
    // False means the client never became ready and the managers were not started, so each test
    // asserts the result before it touches a manager.
    bool StartWithManagers() {
        // Set before StartReady, so the script is already in place for the first request the
        // managers make.
        backend->socketRequest = [this](const ::events::Event& request) -> std::optional<::events::Event> {
            // Looked at before the scripted answers: a refused path gives 404 even when its field
            // is filled or the friends list is on hold.
            if (refused.contains(request.path())) return ScriptedBackend::Answer(request, 404);
            if (request.path() == "friends/FriendsList") {
                // No answer leaves the request running on the client, which is how a test keeps a
                // list load in progress.
                if (holdFriendsList) return std::nullopt;
                return ScriptedBackend::Answer(request, 200, friendsList.SerializeAsString());
            }
            if (request.path() == "topics/GetPresences")
                return ScriptedBackend::Answer(request, 200, presences.SerializeAsString());
            if (request.path() == "notifications/GetNotifications")
                return ScriptedBackend::Answer(request, 200, inbox.SerializeAsString());
            // With no profile set, the request goes on to DefaultSocket, like each path not named
            // here.
            if (request.path() == "invites/GetProfile" && invitesProfile) {
                ::invites::GetProfileResponse answer;
                answer.mutable_profileentry()->set_profile(*invitesProfile);
                answer.mutable_profileentry()->set_version(9);  // the entry's version is not the document's
                return ScriptedBackend::Answer(request, 200, answer.SerializeAsString());
            }
            return backend->DefaultSocket(request);
        };
        if (!StartReady()) return false;
        vexo->InitManagers();
        // Time for the calls begun by InitManagers to be answered; InvitesProfile reads the
        // section right after the start, with no wait of its own.
        RunFor(Millis(100));
        return true;
    }
    // Counts the socket requests that reached the back end with exactly this path. One left
    // without an answer counts too, so a call that was skipped can be told from one that is held.
    std::size_t Sent(std::string_view path) const {
        std::size_t n = 0;
        for (const auto& p : backend->Paths(Kind::SocketRequest)) n += p == path;
        return n;
    }
    // Pushes one event whose payload holds the given codes as the player's own notifications, plus
    // one global entry with code 7, whatever the event type. No expectation has a call for that
    // extra entry, so a manager that raised it would show one "new 7" too many.
    void PushNotifications(::events::EventType type, const std::vector<int>& codes) {
        ::notifications::NotificationsResponse push;
        for (int code : codes) push.add_notifications()->set_code(code);
        push.add_globalnotifications()->set_code(7);
        ::events::Event event;
        event.set_type(type);
        event.set_payload(push.SerializeAsString());
        backend->Push(event);
        // Lets the push arrive and its handlers run before the caller looks at the outcome.
        RunFor(Millis(100));
    }
    void AddFriend(const char* id, ::friends::FriendState state) {
        auto* entry = friendsList.add_friends();
        entry->set_userid(id);
        entry->set_state(state);
    }
    // Busy is a second status beside online, so a user can be both; the online count and the
    // online list treat such a user differently.
    void AddPresence(const char* id, bool online, bool busy) {
        auto* entry = presences.add_presences();
        entry->set_userid(id);
        entry->set_status(online ? ::topics::UserStatusOnline : ::topics::UserStatusOffline);
        entry->set_substatus(busy ? ::topics::UserSubStatusBusy : ::topics::UserSubStatusNone);
    }

    ::friends::FriendsListResponse friendsList;
    ::topics::GetPresencesResponse presences;
    ::notifications::NotificationsResponse inbox;
    // Kept as bytes, not as a message, so that a test can store a document that does not parse.
    std::optional<std::string> invitesProfile;  // the stored document's bytes
    bool holdFriendsList = false;
    std::set<std::string> refused;  // calls answered 404
};

// The invites profile gives its section and its own version; one whose bytes break off part way
// reads as empty, with a warning, and keeps nothing of what came before the break.
class InvitesProfile : public ManagersOnline, public ::testing::WithParamInterface<bool> {};

// The document carries version 4 and the entry around it version 9, so a version of 4 can only
// have come from inside the document.
TEST_P(InvitesProfile, GivesItsSectionAndItsOwnVersionOrReadsAsEmptyWhenBroken) {
    const bool broken = GetParam();
    ::pdata::PDataInvites stored;
    stored.mutable_version()->set_ver(4);
    stored.mutable_invites()->set_invitecode("AB12CD");
    // A length-delimited field 1 that claims five bytes and has two.
    invitesProfile = stored.SerializeAsString() + (broken ? std::string("\x0a\x05"
                                                                        "ab")
                                                          : std::string());
    ASSERT_TRUE(StartWithManagers());
    const FriendsManager& manager = *vexo->FriendsCircle();
    const ::pdata::Invites* invites = manager.Invites();
    EXPECT_EQ(invites ? invites->invitecode() : "no section", broken ? "no section" : "AB12CD");
    // The break comes after a complete document, and a protobuf parse that fails may already have
    // filled in the fields before it. Zero here shows that the 4 read on the way was thrown away.
    EXPECT_EQ(manager.InvitesVersion(), broken ? 0u : 4u);
    // Compared with the parameter, so the whole document must also leave the log without this
    // warning.
    EXPECT_EQ(Testing::LogContains("invites profile does not parse"), broken);
}
INSTANTIATE_TEST_SUITE_P(ManagersOnline, InvitesProfile, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Broken" : "Whole"; });

// Every change to the friends, pushed or asked for here, loads the list again; other pushes do not.
TEST_F(ManagersOnline, EachFriendChangeLoadsTheListAgain) {
    ASSERT_TRUE(StartWithManagers());
    FriendsManager& manager = *vexo->FriendsCircle();
    int loaded = 0;
    // The friends list is empty throughout this test; the event still comes for each load, so it
    // counts loads and not changes of content.
    manager.OnFriendListUpdated.Add(owner, [&] { ++loaded; });
    // Gives the number of loads a change caused. The count is taken before the change because
    // PushNotifications runs the loop itself, and the load may be over before RunUntil starts. A
    // change that loads nothing runs to the limit and gives 0, so the result of RunUntil is not
    // checked.
    const auto reloads = [&](const std::function<void()>& change) {
        const int before = loaded;
        change();
        RunUntil([&] { return loaded > before; }, 300);
        return loaded - before;
    };
    struct Push {
        int code;
        const char* what;
        int loads;
    };
    // Codes 2, 3 and 8 load the list once each; 1, 5 and 9 stand for the codes that must leave it
    // alone.
    for (const Push p : {Push{2, "request", 1}, Push{3, "accept", 1}, Push{8, "remove", 1}, Push{1, "other", 0},
                         Push{5, "other", 0}, Push{9, "other", 0}})
        EXPECT_EQ(reloads([&] { PushNotifications(::events::ETNotifications, {p.code}); }), p.loads)
            << "code " << p.code << " (" << p.what << ")";
    struct Call {
        const char* what;
        std::function<void()> call;
    };
    const Call calls[] = {{"add", [&] { manager.FriendsAdd({"ann"}); }},
                          {"remove", [&] { manager.FriendsRemove({"ann"}); }},
                          {"invite code", [&] { manager.FriendsAddByInviteCode("CODE1"); }}};
    int codesTaken = 0;
    manager.OnFriendsAddByInviteCodeDone.Add(owner, [&] { ++codesTaken; });
    for (const Call& c : calls) EXPECT_EQ(reloads(c.call), 1) << c.what;
    // Counted over all three calls, so adding and removing must not raise this event.
    EXPECT_EQ(codesTaken, 1) << "the invite code is told taken";
}

// The inbox asked for holds the player's own and the global notifications the answer gives, and
// says so of each list.
TEST_F(ManagersOnline, TheInboxAskedForHoldsBothListsOfTheAnswer) {
    // Two own entries and one global, with no code in common, so lists that were swapped or merged
    // would fail on size or on code.
    inbox.add_notifications()->set_code(2);
    inbox.add_notifications()->set_code(8);
    inbox.add_globalnotifications()->set_code(11);
    ASSERT_TRUE(StartWithManagers());
    NotificationsManager& manager = *vexo->NotificationsInbox();
    std::vector<std::string> told;
    manager.OnNotificationListUpdated.Add(owner, [&] { told.push_back("own"); });
    manager.OnGlobalNotificationListUpdated.Add(owner, [&] { told.push_back("global"); });
    manager.GetNotifications();
    ASSERT_TRUE(RunUntil([&] { return told.size() == 2; }));
    // The global list is told first, although both come from one answer.
    EXPECT_EQ(told, (std::vector<std::string>{"global", "own"}));
    ASSERT_EQ(manager.Notifications().size(), 2u);
    EXPECT_EQ(manager.Notifications()[1].code(), 8);
    ASSERT_EQ(manager.GlobalNotifications().size(), 1u);
    EXPECT_EQ(manager.GlobalNotifications()[0].code(), 11);

    // A failed load tells the error with its code and keeps the lists it had.
    Testing::ExpectLogError failed("failed to make request");
    Testing::ExpectLogError reported("erorr while getting notifications. code 404");
    // Takes the place of the fixture's whole script: the other paths now go to DefaultSocket, and
    // the inbox field is no longer read.
    backend->socketRequest = [this](const ::events::Event& request) -> std::optional<::events::Event> {
        if (request.path() == "notifications/GetNotifications") return ScriptedBackend::Answer(request, 404);
        return backend->DefaultSocket(request);
    };
    std::vector<int> errors;
    manager.OnNotificationManagerError.Add(owner, [&](int code, const std::string&) { errors.push_back(code); });
    // Emptied before the second load, so the check below shows that a failed load raises neither
    // list event.
    told.clear();
    manager.GetNotifications();
    ASSERT_TRUE(RunUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<int>{404});
    EXPECT_EQ(reported.Count(), 1);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(manager.Notifications().size(), 2u);
    EXPECT_EQ(manager.GlobalNotifications().size(), 1u);
}

// Follows one list load from a push to its presence answer. The load is held so that further
// reasons to load meet it while it runs, then let go by cutting the sockets; the second half loads
// an empty list.
TEST_F(ManagersOnline, FriendNotificationsReloadTheListOnceAndPresenceCountsOnlyFriends) {
    ASSERT_TRUE(StartWithManagers());
    FriendsManager& manager = *vexo->FriendsCircle();
    // An answer without a profile entry holds no invites section, as before the answer.
    EXPECT_EQ(manager.Invites(), nullptr);
    EXPECT_EQ(manager.InvitesVersion(), 0u);

    AddFriend("free", ::friends::FriendStateFriend);
    AddFriend("busy", ::friends::FriendStateFriend);
    AddFriend("invited", ::friends::FriendStateInvited);
    AddFriend("away", ::friends::FriendStateFriend);
    AddPresence("busy", true, true);
    AddPresence("free", true, false);
    AddPresence("invited", true, false);
    AddPresence("away", false, false);
    holdFriendsList = true;
    // Code 2 starts the load, 5 asks for none, and 3 finds the load from 2 still waiting.
    PushNotifications(::events::ETNotifications, {2, 5, 3});  // two friend codes: one request
    EXPECT_EQ(Sent("friends/FriendsList"), 1u);
    // Clearing the flag does not answer the request already held; it only lets the next arrival of
    // a list request through, so this must come before the sockets are cut.
    holdFriendsList = false;
    manager.GetFriends();  // still running: skipped
    EXPECT_EQ(Sent("friends/FriendsList"), 1u);

    std::vector<std::string> order;
    // Each entry notes how many presences the manager holds at that moment, which shows whether
    // the list was told before or after they came.
    manager.OnFriendListUpdated.Add(owner,
                                    [&] { order.push_back("list " + std::to_string(manager.GetPresence().size())); });
    manager.OnFriendsPresence.Add(owner,
                                  [&] { order.push_back("presence " + std::to_string(manager.GetPresence().size())); });
    backend->CutSockets();  // the held list request is answered on the new socket
    ASSERT_TRUE(RunUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"list 0", "presence 4"}));
    EXPECT_EQ(manager.GetFriendsOnlineCount(), 2);  // free and busy; invited does not count
    // Also two, but not the same two: the count takes the busy friend and leaves out the invited
    // user, while this list does the opposite. The user "away" is offline and is in neither.
    const auto online = manager.FriendsOnline();
    ASSERT_EQ(online.size(), 2u);  // free, and the invited user: this list does not look at the state
    EXPECT_EQ(online[0].userid(), "free");

    // An empty list raises the presence at once and keeps the old entries.
    friendsList.Clear();
    order.clear();
    manager.GetFriends();
    ASSERT_TRUE(RunUntil([&] { return order.size() == 2; }));
    // The reverse of the order above: with no friends to ask about there is no answer to wait for,
    // so the presence comes first.
    EXPECT_EQ(order, (std::vector<std::string>{"presence 4", "list 4"}));
    // The four presences are still held, yet nobody is online, because the friends list no longer
    // names them.
    EXPECT_TRUE(manager.FriendsOnline().empty());
    // Still the single request of the first load, so the four entries above are the old ones and
    // not a new answer.
    EXPECT_EQ(Sent("topics/GetPresences"), 1u);
}

// Each call of the friends manager that fails tells its service, its code and what failed, and a
// failed list load may be asked for again.
TEST_F(ManagersOnline, EachFailedFriendsCallTellsItsServiceAndCode) {
    Testing::ExpectLogError failed("failed to make request", Testing::ExpectLogError::MayNotCome);
    // The start shared by the messages of all the failing calls, so one guard counts them
    // together.
    Testing::ExpectLogError reported("erorr while ");
    refused = {"invites/GetProfile", "friends/FriendsAdd", "friends/FriendsRemove", "friends/FriendsAddByInviteCodes",
               "topics/GetPresences"};
    // The list needs a friend in it: an empty one asks for no presences, and the presence failure
    // below would never happen.
    AddFriend("ann", ::friends::FriendStateFriend);
    ASSERT_TRUE(StartWithManagers());
    // This call fails while the managers start, before the test can add its error handler, so the
    // log is the only place to see it.
    EXPECT_TRUE(Testing::LogContains("erorr while getting invites. code 404"));
    FriendsManager& manager = *vexo->FriendsCircle();
    std::vector<std::string> told;
    // Joins service, code and text into one string: "2 404 ..." for the friends calls and "4 404
    // ..." for the presence call.
    manager.OnFriendsManagerError.Add(owner, [&](ServiceType source, int code, const std::string& text) {
        told.push_back(std::to_string(int(source)) + " " + std::to_string(code) + " " + text);
    });
    // Returns everything told since the call and not just the first error, so a failure told twice
    // within the run would not match.
    const auto fails = [&](const std::function<void()>& call) {
        told.clear();
        call();
        RunUntil([&] { return !told.empty(); });
        return told;
    };
    using Told = std::vector<std::string>;
    EXPECT_EQ(fails([&] { manager.FriendsAdd({"bob"}); }), Told{"2 404 erorr while adding friends. code 404"});
    EXPECT_EQ(fails([&] { manager.FriendsRemove({"bob"}); }), Told{"2 404 erorr while removing friends. code 404"});
    EXPECT_EQ(fails([&] { manager.FriendsAddByInviteCode("CODE1"); }),
              Told{"2 404 erorr while activating invite code. code 404"});
    EXPECT_EQ(fails([&] { manager.GetFriends(); }), Told{"4 404 erorr while getting presence status. code 404"})
        << "the list came, its presence did not";
    // Until here the list itself loaded; the script looks in the set at each request, so the next
    // load is refused.
    refused.insert("friends/FriendsList");
    EXPECT_EQ(fails([&] { manager.GetFriends(); }), Told{"2 404 erorr while getting friends. code 404"});
    // A load that is still marked as running is skipped, so a second error proves that the first
    // failure ended it.
    EXPECT_EQ(fails([&] { manager.GetFriends(); }), Told{"2 404 erorr while getting friends. code 404"})
        << "asked again after a failure";
    // One for the invites at the start, then add, remove, invite code, presence, and the list
    // twice.
    EXPECT_EQ(reported.Count(), 7);
}

// Listeners registered by code as member functions. The test's own handler writes to the same
// vector, so one list shows the order across both kinds.
struct Handlers : Trackable {
    void First(const ::notifications::Notification&) { calls.push_back("first"); }
    void Second(const ::notifications::Notification&) { calls.push_back("second"); }
    std::vector<std::string> calls;
};

TEST_F(ManagersOnline, PushedNotificationsReachTheGameThenTheirCodesHandlersInOrder) {
    ASSERT_TRUE(StartWithManagers());
    NotificationsManager& manager = *vexo->NotificationsInbox();
    Handlers handlers;
    manager.OnNewNotification.Add(owner, [&](const ::notifications::Notification& n) {
        handlers.calls.push_back("new " + std::to_string(n.code()));
    });
    // Second is registered before First, so the order expected below is that of registration.
    manager.RegisterNotificationListener(7, handlers, &Handlers::Second);
    manager.RegisterNotificationListener(7, handlers, &Handlers::First);
    PushNotifications(::events::ETGlobalNotifications, {7, 11});
    // Each notification is finished before the next begins: 7 is told to the game and then to its
    // two listeners, and 11, which has none, only to the game.
    EXPECT_EQ(handlers.calls, (std::vector<std::string>{"new 7", "second", "first", "new 11"}));

    handlers.calls.clear();
    manager.UnregisterNotificationListener(7, handlers, &Handlers::Second);
    manager.UnregisterNotificationListener(7, handlers, &Handlers::First);
    PushNotifications(::events::ETNotifications, {7});
    // Dropping the listeners of a code leaves the general event working.
    EXPECT_EQ(handlers.calls, std::vector<std::string>{"new 7"});
    // Pushes are passed on but not stored; the lists hold only what GetNotifications brings.
    EXPECT_TRUE(manager.Notifications().empty());
    EXPECT_TRUE(manager.GlobalNotifications().empty());

    {
        Testing::ExpectLogError failed("failed to make request");
        Testing::ExpectLogError reported("failed to confirm notification. code 404");
        backend->socketRequest = [this](const ::events::Event& request) -> std::optional<::events::Event> {
            if (request.path() == "notifications/ConfirmNotification") return ScriptedBackend::Answer(request, 404);
            return backend->DefaultSocket(request);
        };
        std::vector<int> errors;
        manager.OnNotificationManagerError.Add(owner, [&](int code, const std::string&) { errors.push_back(code); });
        manager.ConfirmNotification("id", false);
        ASSERT_TRUE(RunUntil([&] { return !errors.empty(); }));
        EXPECT_EQ(errors, std::vector<int>{404});
    }
}

}  // namespace
}  // namespace Zestory
