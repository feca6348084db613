// Friends between two accounts on one back end: offers by invite code, acceptance, removal and
// presences.

#include <nlohmann/json.hpp>

#include "base/files.h"
#include "pdata/invites/pdata_invites.pb.h"
#include "server/accounts/registration_budget.h"
#include "server/store/account_store.h"
#include "server_fixture.h"
#include "srv/friends/friends.pb.h"
#include "srv/invites/invites.pb.h"
#include "srv/notifications/notifications.pb.h"
#include "srv/profiles/profiles.pb.h"
#include "srv/ratings/ratings.pb.h"
#include "srv/tavo/tavo.pb.h"
#include "srv/topics/topics.pb.h"

namespace Zestory::Testing {
namespace {

// The shared client's socket is opened for Bob in most tests, so calls made through Client() there
// are Bob's. Post names its caller by session token instead, which lets Ann, Carl or Bob himself
// speak over HTTP without touching that socket.
class Friends : public ServerTest {
protected:
    // Both have done the lessons, so that the online events are open to them.
    Friends() {
        // The back end has to be running before the two registrations below, which are calls to
        // it, and newAccount is set at the start so that it holds for both of them.
        StartBackEnd([](Server::BackEndOptions& options) { options.newAccount = "regular"; });
        ann = Client().Register("test-device-0001");
        bob = Client().Register("test-device-0002");
    }

    // An HTTP call as `device`; the status, and the parsed answer on 200.
    template <class Response>
    int Post(const Device& device, const std::string& path, const google::protobuf::Message& request,
             Response* response = nullptr) {
        // The session token in the header decides who is calling, so one client can speak for
        // several players in turn.
        const HttpAnswer answer =
            Client().Post(path, request.SerializeAsString(), {{"Authorization", device.sessionToken}});
        // On any other status the body is left unread and the response keeps what it held, so
        // callers check the returned status before they look into it.
        if (answer.status == 200 && response) {
            EXPECT_TRUE(response->ParseFromString(answer.body)) << path;
        }
        return answer.status;
    }

    // The code is wrapped twice: the answer's profile entry carries a serialized document as
    // bytes, which is parsed in a second step before the code can be read from it.
    std::string InviteCode(const Device& device) {
        invites::GetProfileResponse response;
        EXPECT_EQ(Post(device, "/invites/GetProfile", invites::GetProfileRequest(), &response), 200);
        pdata::PDataInvites document;
        EXPECT_TRUE(document.ParseFromString(response.profileentry().profile()));
        return document.invites().invitecode();
    }

    // Gives the status back instead of checking it, so that refusals can be tested too. The
    // response type is spelled out because no response is passed from which it could be deduced.
    int AddByCodes(const Device& device, const std::vector<std::string>& codes) {
        friends::FriendsAddByInviteCodesRequest request;
        for (const auto& code : codes) request.add_invitecodes(code);
        return Post<friends::FriendsAddByInviteCodesResponse>(device, "/friends/FriendsAddByInviteCodes", request);
    }

    // "id:state:name" of each relation, in order.
    std::vector<std::string> List(const Device& device) {
        // Details have to be asked for: the rows need the name, and a plain request leaves the
        // details out.
        friends::FriendsListRequest request;
        request.set_indetails(true);
        friends::FriendsListResponse response;
        EXPECT_EQ(Post(device, "/friends/FriendsList", request, &response), 200);
        std::vector<std::string> rows;
        for (const auto& entry : response.friends()) {
            EXPECT_EQ(entry.details().userid(), entry.userid());
            // An accepted friend gives a row such as "<id>:0:<name>". Tests compare the start of a
            // row including the second colon, so that state 1 could not be taken for a longer
            // number beginning with 1.
            rows.push_back(entry.userid() + ":" + std::to_string(entry.state()) + ":" + entry.details().name());
        }
        return rows;
    }

    // For a user whose presence may be told to the asker. Exactly one entry is expected back, so a
    // test that expects silence has to make the call itself.
    topics::UserStatus Presence(const Device& asker, const Device& other) {
        topics::GetPresencesRequest request;
        request.add_users()->set_userid(other.userId);
        topics::GetPresencesResponse response;
        EXPECT_EQ(Post(asker, "/topics/GetPresences", request, &response), 200);
        EXPECT_EQ(response.presences_size(), 1);
        // EXPECT_EQ records the failure but goes on, so this return keeps the code below from
        // reading an entry that is not there. The test has failed by then, whatever status is
        // returned.
        if (response.presences_size() != 1) return topics::UserStatusOffline;
        EXPECT_EQ(response.presences(0).userid(), other.userId);
        return response.presences(0).status();
    }

    // Each carries the user id and the session token from its registration, and both are filled in
    // by the constructor before a test body runs.
    Device ann;
    Device bob;
};

// Follows one relation from both ends. While the offer is open the two sides hold different
// states, Invited for the one who offered and 1 for the one who was asked. Acceptance makes both
// 0, and removal by either side deletes both rows.
TEST_F(Friends, InviteCodeOfferIsAcceptedByTheOtherSideAndRemovedFromBoth) {
    ASSERT_EQ(AddByCodes(ann, {InviteCode(bob)}), 200);

    // Left at its defaults, so this also checks that a list without indetails comes back without
    // details.
    friends::FriendsListRequest bare;
    friends::FriendsListResponse listed;
    ASSERT_EQ(Post(ann, "/friends/FriendsList", bare, &listed), 200);
    ASSERT_EQ(listed.friends_size(), 1);
    EXPECT_FALSE(listed.friends(0).has_details());
    // The cast matches the unsigned state field and avoids a comparison of signed with unsigned.
    EXPECT_EQ(listed.friends(0).state(), std::uint32_t(friends::FriendStateInvited));

    const std::vector<std::string> bobSees = List(bob);
    ASSERT_EQ(bobSees.size(), 1u);
    EXPECT_TRUE(bobSees[0].starts_with(ann.userId + ":1:")) << bobSees[0];
    // A row longer than its own prefix means that something follows the second colon, so the name
    // is not empty.
    EXPECT_GT(bobSees[0].size(), (ann.userId + ":1:").size()) << "details carry the name";

    // A second offer from the same side changes nothing; the other side's offer accepts.
    ASSERT_EQ(AddByCodes(ann, {InviteCode(bob)}), 200);
    // Still 1 and not 0: repeating an offer must not count as the other side's acceptance.
    EXPECT_TRUE(List(bob)[0].starts_with(ann.userId + ":1:"));
    // Accepting has no call of its own. FriendsAdd offers or accepts depending on the relation
    // that already stands, and here Ann's offer is waiting for Bob.
    friends::FriendsAddRequest accept;
    accept.add_users()->set_userid(ann.userId);
    ASSERT_EQ(Post<friends::FriendsAddResponse>(bob, "/friends/FriendsAdd", accept), 200);
    EXPECT_TRUE(List(bob)[0].starts_with(ann.userId + ":0:"));
    EXPECT_TRUE(List(ann)[0].starts_with(bob.userId + ":0:"));

    // Bob removes although the first offer was Ann's: either side may end the friendship, and it
    // ends for both.
    friends::FriendsRemoveRequest remove;
    remove.add_users()->set_userid(ann.userId);
    ASSERT_EQ(Post<friends::FriendsRemoveResponse>(bob, "/friends/FriendsRemove", remove), 200);
    EXPECT_TRUE(List(bob).empty());
    EXPECT_TRUE(List(ann).empty());
}

// The codes of the notifications pushed to the open socket so far.
std::vector<std::int32_t> PushedCodes(const TestClient& client) {
    std::vector<std::int32_t> codes;
    // The client keeps its pushes until a test clears them, so the result grows over a test and
    // expected lists include the codes seen earlier.
    for (const auto& push : client.pushes) {
        notifications::NotificationsResponse box;
        // Other kinds of push, such as a friend's status, share the socket and are passed over, as
        // is a payload that does not parse.
        if (push.type() != events::ETNotifications || !box.ParseFromString(push.payload())) continue;
        for (const auto& notification : box.notifications()) codes.push_back(notification.code());
    }
    return codes;
}

TEST_F(Friends, OtherSideIsToldToReloadItsFriends) {
    // Opened before the first offer, because the pushes counted below are those that reach an open
    // socket.
    ASSERT_EQ(Client().OpenSocket(bob.sessionToken), 101);
    ASSERT_EQ(AddByCodes(ann, {InviteCode(bob)}), 200);
    // The same offer once more, this time by user id instead of by code.
    friends::FriendsAddRequest accept;
    accept.add_users()->set_userid(bob.userId);
    ASSERT_EQ(Post<friends::FriendsAddResponse>(ann, "/friends/FriendsAdd", accept), 200);  // still Ann's offer
    friends::FriendsListRequest list;
    Client().CallOk<friends::FriendsListResponse>("/friends/FriendsList", list);  // pumps the socket
    // One code for two offers: the repeated one changed nothing, so Bob was not told again.
    EXPECT_EQ(PushedCodes(Client()), std::vector<std::int32_t>{notifications::NotificationsTypeFriendRequest});

    friends::FriendsAddRequest back;
    back.add_users()->set_userid(ann.userId);
    // Goes over Bob's socket and is therefore his acceptance. If the back end pushed it to the one
    // who acts, an extra code would show up in the list below.
    Client().CallOk<friends::FriendsAddResponse>("/friends/FriendsAdd", back);
    friends::FriendsRemoveRequest remove;
    remove.add_users()->set_userid(bob.userId);
    ASSERT_EQ(Post<friends::FriendsRemoveResponse>(ann, "/friends/FriendsRemove", remove), 200);
    Client().CallOk<friends::FriendsListResponse>("/friends/FriendsList", list);
    // The list is cumulative: the request from the first half, then the removal. Two codes in all
    // mean that the acceptance in between sent Bob nothing.
    EXPECT_EQ(PushedCodes(Client()), (std::vector<std::int32_t>{notifications::NotificationsTypeFriendRequest,
                                                                notifications::NotificationsTypeFriendRemove}))
        << "Bob's own acceptance goes to Ann, not back to him";
}

// Checks three bounds: removing someone who was never listed succeeds silently, one call may name
// ten users but not eleven, and a list of 200 relations is closed to new ones in both directions.
TEST_F(Friends, StrangersAreToldNothingAndOffersAreBounded) {
    ASSERT_EQ(Client().OpenSocket(bob.sessionToken), 101);
    friends::FriendsRemoveRequest remove;
    remove.add_users()->set_userid(bob.userId);
    ASSERT_EQ(Post<friends::FriendsRemoveResponse>(ann, "/friends/FriendsRemove", remove), 200);
    Client().CallOk<friends::FriendsListResponse>("/friends/FriendsList", friends::FriendsListRequest());
    EXPECT_TRUE(PushedCodes(Client()).empty()) << "Bob was never Ann's";

    friends::FriendsAddRequest many;
    // The same id eleven times: it is the number of entries that is refused, and repeats are not
    // folded together first.
    for (int i = 0; i < 11; ++i) many.add_users()->set_userid(bob.userId);
    EXPECT_EQ(Post<friends::FriendsAddResponse>(ann, "/friends/FriendsAdd", many), 400);

    // Bob's list is full: nobody new may offer him friendship.
    {
        // Writes straight into the file that the running back end uses, which is far shorter than
        // making 200 accounts by calls. The block ends this second connection before the next
        // request is made.
        Server::AccountStore store(Options().dataDir / "back_end.sqlite");
        // All the rows are written in one transaction, so the back end sees either none of them
        // or, after Commit, the full list.
        Server::Transaction transaction(store.Db());
        for (int i = 0; i < 200; ++i) {
            // The number overwrites the end of the id, which keeps its 36 characters: 7 gives a
            // last group of 000000000007 and 199 gives 000000000199. Hash and invite code carry
            // the number too, so that no two fillers share one.
            std::string id = "00000000-0000-4000-8000-000000000000";
            const std::string digits = std::to_string(i);
            id.replace(id.size() - digits.size(), digits.size(), digits);
            store.InsertAccount({id, "hash-" + std::to_string(i), "CODE" + std::to_string(i), "Filler|0000", 1});
            // Sets the relation on Bob's side alone. That is enough here, as it is Bob's list that
            // has to be full.
            store.SetFriendState(bob.userId, id, friends::FriendStateInvited);
        }
        transaction.Commit();
    }
    friends::FriendsAddRequest one;
    one.add_users()->set_userid(bob.userId);
    // Ann's own list is empty, so the refusal comes from Bob's side being full.
    EXPECT_EQ(Post<friends::FriendsAddResponse>(ann, "/friends/FriendsAdd", one), 400);
    friends::FriendsListResponse listed;
    ASSERT_EQ(Post(ann, "/friends/FriendsList", friends::FriendsListRequest(), &listed), 200);
    // The refused offer must not leave half a relation behind on Ann's side.
    EXPECT_EQ(listed.friends_size(), 0);
    // Nor may Bob, with his list full, offer anyone new his friendship.
    friends::FriendsAddRequest toAnn;
    toAnn.add_users()->set_userid(ann.userId);
    EXPECT_EQ(Post<friends::FriendsAddResponse>(bob, "/friends/FriendsAdd", toAnn), 400);

    // Ten in one call are still taken.
    const Device carol = Client().Register("carol-device-0001");
    friends::FriendsAddRequest ten;
    for (int i = 0; i < 10; ++i) ten.add_users()->set_userid(carol.userId);
    EXPECT_EQ(Post<friends::FriendsAddResponse>(ann, "/friends/FriendsAdd", ten), 200);
}

// A block stays the blocker's: an offer to a player who blocked the sender is taken and goes
// nowhere, and the blocker's own offer lifts the block and reaches the other side.
TEST_F(Friends, AnOfferToOneWhoBlockedTheSenderGoesNowhere) {
    {
        // The block is put directly into the store, on Bob's side only, so that Ann has no row for
        // Bob at the start.
        Server::AccountStore store(Options().dataDir / "back_end.sqlite");
        store.SetFriendState(bob.userId, ann.userId, friends::FriendStateBlocked);
    }
    ASSERT_EQ(Client().OpenSocket(bob.sessionToken), 101);
    friends::FriendsAddRequest toBob;
    toBob.add_users()->set_userid(bob.userId);
    // The same 200 as for an offer that arrives, so the status does not tell Ann that she is
    // blocked.
    EXPECT_EQ(Post<friends::FriendsAddResponse>(ann, "/friends/FriendsAdd", toBob), 200);
    EXPECT_TRUE(List(ann).empty());
    ASSERT_EQ(List(bob).size(), 1u);
    // State 3 is the block written above, so the offer has not overwritten it.
    EXPECT_TRUE(List(bob)[0].starts_with(ann.userId + ":3:")) << List(bob)[0];
    Client().CallOk<friends::FriendsListResponse>("/friends/FriendsList", friends::FriendsListRequest());
    EXPECT_TRUE(PushedCodes(Client()).empty()) << "Bob is told nothing";

    friends::FriendsAddRequest toAnn;
    toAnn.add_users()->set_userid(ann.userId);
    Client().CallOk<friends::FriendsAddResponse>("/friends/FriendsAdd", toAnn);
    // From here the pair looks like any first offer, with Bob as the one who made it: 2 on his
    // side and 1 on Ann's.
    EXPECT_TRUE(List(bob)[0].starts_with(ann.userId + ":2:")) << List(bob)[0];
    ASSERT_EQ(List(ann).size(), 1u);
    EXPECT_TRUE(List(ann)[0].starts_with(bob.userId + ":1:")) << List(ann)[0];
}

// Removing and offering again and again changes the relation each time, but tells the other side
// only a few times at once and one more time every few minutes.
TEST_F(Friends, AnOfferWithdrawnAndMadeAgainAndAgainTellsTheOtherSideOnlyWithinItsBudget) {
    // Bob's socket has to be open from the start, since the budget is measured by what arrives on
    // it.
    ASSERT_EQ(Client().OpenSocket(bob.sessionToken), 101);
    friends::FriendsAddRequest offer;
    offer.add_users()->set_userid(bob.userId);
    friends::FriendsRemoveRequest withdraw;
    withdraw.add_users()->set_userid(bob.userId);
    // The list call reads the socket first, so pushes already sent are counted. The result is the
    // total since the socket was opened, not the number since the last count.
    const auto pushes = [&] {
        Client().CallOk<friends::FriendsListResponse>("/friends/FriendsList", friends::FriendsListRequest());
        return PushedCodes(Client()).size();
    };
    // Twenty offers and twenty removals are forty changes, while the test clock stands still and
    // nothing is refilled. The calls all succeed, because the budget limits the notices and not
    // the changes.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(Post<friends::FriendsAddResponse>(ann, "/friends/FriendsAdd", offer), 200);
        ASSERT_EQ(Post<friends::FriendsRemoveResponse>(ann, "/friends/FriendsRemove", withdraw), 200);
    }
    EXPECT_EQ(pushes(), std::size_t(Server::FriendNoticeBudget::Burst));
    // The budget is spent by now, so this offer has to appear in Bob's list without adding to his
    // pushes.
    ASSERT_EQ(Post<friends::FriendsAddResponse>(ann, "/friends/FriendsAdd", offer), 200);
    const std::vector<std::string> listed = List(bob);
    ASSERT_EQ(listed.size(), 1u) << "the last offer is made all the same";
    EXPECT_TRUE(listed.front().starts_with(ann.userId + ":" + std::to_string(friends::FriendStateInvite) + ":"))
        << listed.front();
    EXPECT_EQ(pushes(), std::size_t(Server::FriendNoticeBudget::Burst));

    // One refill pays for one more notice. Two changes follow, a removal and an offer, and the
    // total must rise by one and not by two.
    clock.AdvanceMillis(Server::FriendNoticeBudget::RefillMs);
    ASSERT_EQ(Post<friends::FriendsRemoveResponse>(ann, "/friends/FriendsRemove", withdraw), 200);
    ASSERT_EQ(Post<friends::FriendsAddResponse>(ann, "/friends/FriendsAdd", offer), 200);
    EXPECT_EQ(pushes(), std::size_t(Server::FriendNoticeBudget::Burst) + 1);
}

// Each refusal is checked together with its effect: both lists have to be empty at the end,
// whatever mixture of good and bad input was sent.
TEST_F(Friends, RefusedCodesChangeNothing) {
    const std::string bobCode = InviteCode(bob);
    // Nobody can befriend himself, even with a valid code.
    EXPECT_EQ(AddByCodes(ann, {InviteCode(ann)}), 400);
    // One unknown code refuses the whole call. Bob's code comes first and is valid, so the empty
    // lists below show that it was not applied before the other one failed.
    EXPECT_EQ(AddByCodes(ann, {bobCode, "ZZZZZZ"}), 404);
    EXPECT_EQ(AddByCodes(ann, {}), 400);
    friends::FriendsAddRequest unknown;
    // Well formed as an id but without an account behind it, hence 404 and not 400.
    unknown.add_users()->set_userid("00000000-0000-4000-8000-000000000000");
    EXPECT_EQ(Post<friends::FriendsAddResponse>(ann, "/friends/FriendsAdd", unknown), 404);
    EXPECT_TRUE(List(ann).empty());
    EXPECT_TRUE(List(bob).empty());
}

// The same player can be looked up in two ways, through the friends list and through the settings
// call, and both must give the same values.
TEST_F(Friends, ListedDetailsAreThePublicSettings) {
    ASSERT_EQ(AddByCodes(ann, {InviteCode(bob)}), 200);
    friends::FriendsListRequest request;
    request.set_indetails(true);
    friends::FriendsListResponse listed;
    ASSERT_EQ(Post(ann, "/friends/FriendsList", request, &listed), 200);
    ASSERT_EQ(listed.friends_size(), 1);
    // A reference into listed, which therefore must not be parsed into again while details is in
    // use.
    const auto& details = listed.friends(0).details();

    profiles::GetUsersSettingsRequest ask;
    ask.add_users()->set_userid(bob.userId);
    profiles::GetUsersSettingsResponse settings;
    ASSERT_EQ(Post(ann, "/profiles/GetUsersSettings", ask, &settings), 200);
    ASSERT_EQ(settings.usersettings_size(), 1);
    const auto& shown = settings.usersettings(0);
    EXPECT_EQ(details.userid(), bob.userId);
    EXPECT_EQ(details.name(), shown.name());
    EXPECT_EQ(details.lang(), shown.lang());
    EXPECT_EQ(details.region(), shown.region());
    EXPECT_EQ(details.region().size(), 2u);
    EXPECT_EQ(details.avatarurl(), shown.avatarurl());
    profiles::ExtendedInfo info;
    // Extended info is itself a serialized message held in a field, so it is parsed here to look
    // inside, and compared as raw bytes further down.
    ASSERT_TRUE(info.ParseFromString(details.extendedinfo()));
    EXPECT_TRUE(info.intvalues().contains("AccountLevel"));
    EXPECT_EQ(details.extendedinfo(), shown.extendedinfo());
}

// Two conditions are tested apart: whether the asker may know, which needs a relation in the list,
// and whether the other is online, which needs an open socket.
TEST_F(Friends, PresenceIsToldOnlyOfListedUsersWhileTheirSocketIsOpen) {
    ASSERT_EQ(AddByCodes(ann, {InviteCode(bob)}), 200);  // an offer lists each for the other
    EXPECT_EQ(Presence(ann, bob), topics::UserStatusOffline);
    ASSERT_EQ(Client().OpenSocket(bob.sessionToken), 101);
    EXPECT_EQ(Presence(ann, bob), topics::UserStatusOnline);
    // Ann has made several HTTP calls by now and still counts as offline, since she holds no
    // socket.
    EXPECT_EQ(Presence(bob, ann), topics::UserStatusOffline);

    // Busy while waiting for a match.
    const auto SubStatusOfBob = [&] {
        topics::GetPresencesRequest request;
        request.add_users()->set_userid(bob.userId);
        topics::GetPresencesResponse response;
        EXPECT_EQ(Post(ann, "/topics/GetPresences", request, &response), 200);
        // The fallback differs from None, so an answer without a presence fails the check instead
        // of passing for an idle player.
        return response.presences_size() == 1 ? response.presences(0).substatus() : topics::UserSubStatus(-1);
    };
    EXPECT_EQ(SubStatusOfBob(), topics::UserSubStatusNone);
    // Bob is busy between entering and leaving, so the substatus is read before, during and after
    // the wait.
    tavo::EnterMatchmakeRequest enter;
    enter.set_matchmakeid("7d1b2c3e-0000-4000-8000-000000000003");
    enter.set_activityid(21);
    enter.set_levelid(20201);
    enter.add_friends(ann.userId);
    ASSERT_EQ(Client().Call("/tavo/EnterMatchmake", enter).statuscode(), 200u);
    EXPECT_EQ(SubStatusOfBob(), topics::UserSubStatusBusy);
    ASSERT_EQ(Client().Call("/tavo/LeaveMatchmake", tavo::LeaveMatchmakeRequest()).statuscode(), 200u);
    EXPECT_EQ(SubStatusOfBob(), topics::UserSubStatusNone);

    // Nothing is told of an unknown user, nor to a stranger.
    const Device carl = Client().Register("test-device-0003");
    // Each row pairs an asker with the id asked for: a listed player asking for an id without an
    // account, and a player without relations asking for a real one. Both get 200 and an empty
    // answer, so the two cases look alike.
    const std::vector<std::pair<const Device*, std::string>> untold = {{&ann, "00000000-0000-4000-8000-000000000000"},
                                                                       {&carl, bob.userId}};
    for (const auto& [asker, asked] : untold) {
        topics::GetPresencesRequest request;
        request.add_users()->set_userid(asked);
        topics::GetPresencesResponse response;
        ASSERT_EQ(Post(*asker, "/topics/GetPresences", request, &response), 200);
        EXPECT_EQ(response.presences_size(), 0) << asked;
    }
}

// "id:online" of each status push to the open socket so far.
std::vector<std::string> StatusPushes(const TestClient& client) {
    std::vector<std::string> told;
    for (const auto& push : client.pushes) {
        events::TopicStatus wrapper;
        topics::StatusInfo status;
        if (push.type() != events::ETTopicStatus) continue;
        // Two layers again: the push holds a wrapper, and the wrapper holds the status as bytes.
        // The && keeps this order, since the second parse needs the result of the first.
        EXPECT_TRUE(wrapper.ParseFromString(push.payload()) && status.ParseFromString(wrapper.statusinfo()));
        // Whatever is not Online is written as offline.
        told.push_back(status.userid() + (status.status() == topics::UserStatusOnline ? ":online" : ":offline"));
    }
    return told;
}

// Bob's socket is opened before Ann's so that he is there to hear her arrive. Carl, who has no
// relation to either, listens the whole time as the counter-check.
TEST_F(Friends, FriendsHearWhenAPlayerComesOnlineAndWhenItsLastSocketCloses) {
    ASSERT_EQ(AddByCodes(ann, {InviteCode(bob)}), 200);
    // Bob's code offer meets Ann's open one and so accepts it, which makes the two friends.
    ASSERT_EQ(AddByCodes(bob, {InviteCode(ann)}), 200);
    const Device carl = Client().Register("test-device-0003");
    TestClient carlSocket(*backEnd);
    ASSERT_EQ(carlSocket.OpenSocket(carl.sessionToken), 101);
    ASSERT_EQ(Client().OpenSocket(bob.sessionToken), 101);
    friends::FriendsListRequest list;
    {
        // Two sockets for one player, each with its own list of pushes. Both close at the end of
        // this block, and that is what takes Ann offline.
        TestClient annSocket(*backEnd);
        TestClient annAgain(*backEnd);
        ASSERT_EQ(annSocket.OpenSocket(ann.sessionToken), 101);
        ASSERT_EQ(annAgain.OpenSocket(ann.sessionToken), 101);
        // The status push is no answer to a call of Bob's, so the test waits for it. The list call
        // after it gathers a second push, if one was sent for Ann's second socket.
        Client().WaitPushes(1);
        Client().CallOk<friends::FriendsListResponse>("/friends/FriendsList", list);
        EXPECT_EQ(StatusPushes(Client()), std::vector<std::string>{ann.userId + ":online"}) << "once, not per socket";
        // Ann is not told on arrival of friends who are already online: the pushes report changes.
        EXPECT_EQ(StatusPushes(annSocket), std::vector<std::string>{}) << "Bob was online first";
    }
    // Counts from the opening of the socket, so 2 stands for the online push from before and the
    // offline push now.
    Client().WaitPushes(2);
    Client().CallOk<friends::FriendsListResponse>("/friends/FriendsList", list);
    EXPECT_EQ(StatusPushes(Client()), (std::vector<std::string>{ann.userId + ":online", ann.userId + ":offline"}));
    carlSocket.CallOk<friends::FriendsListResponse>("/friends/FriendsList", list);
    EXPECT_TRUE(StatusPushes(carlSocket).empty()) << "a stranger hears nothing";
}

// Ann and Bob as confirmed friends, Bob's event socket open.
class Invitations : public Friends {
protected:
    // The crossed codes confirm the friendship, and the socket is opened last so that the notices
    // of this setup are not among the pushes that tests count. The checks are EXPECT because
    // ASSERT returns from its function with a value, which a constructor does not allow.
    Invitations() {
        EXPECT_EQ(AddByCodes(ann, {InviteCode(bob)}), 200);
        EXPECT_EQ(AddByCodes(bob, {InviteCode(ann)}), 200);
        EXPECT_EQ(Client().OpenSocket(bob.sessionToken), 101);
    }

    // Ann invites by entering matchmaking with the friends' ids. The call can succeed without
    // anyone being invited, so tests look at the box or the pushes as well as at the status.
    int Invite(const std::vector<std::string>& friendIds) {
        tavo::EnterMatchmakeRequest request;
        request.set_matchmakeid("7d1b2c3e-0000-4000-8000-000000000001");
        request.set_activityid(21);
        request.set_levelid(20201);
        for (const auto& id : friendIds) request.add_friends(id);
        return Post<tavo::EnterMatchmakeResponse>(ann, "/tavo/EnterMatchmake", request);
    }

    // Asked over Bob's open socket, so each call also takes in the pushes sent to him before it.
    notifications::NotificationsResponse BobsBox() {
        return Client().CallOk<notifications::NotificationsResponse>("/notifications/GetNotifications",
                                                                     notifications::GetNotificationsRequest());
    }
};

TEST_F(Invitations, FriendGetsAPushedInvitationThatDeclineCloses) {
    // The clock moves only when a test advances it, so the times in the invitation can be compared
    // exactly with this one.
    const std::int64_t sentAt = clock.WallMillis();
    ASSERT_EQ(Invite({bob.userId}), 200);
    const auto box = BobsBox();

    // Ends up at the last notification push. The pointer reaches into the client's own list, so it
    // is read before another call can add to that list.
    const events::Event* pushed = nullptr;
    for (const auto& push : Client().pushes)
        if (push.type() == events::ETNotifications) pushed = &push;
    ASSERT_NE(pushed, nullptr) << "the invitation is pushed to the open socket";
    notifications::NotificationsResponse pushedBox;
    ASSERT_TRUE(pushedBox.ParseFromString(pushed->payload()));
    ASSERT_EQ(pushedBox.notifications_size(), 1);
    ASSERT_EQ(box.notifications_size(), 1);
    const auto& invitation = box.notifications(0);
    EXPECT_EQ(invitation.notificationid(), pushedBox.notifications(0).notificationid());
    EXPECT_EQ(invitation.notificationid().size(), 36u);
    EXPECT_EQ(invitation.code(), notifications::NotificationsTypeFriendSuggestMatch);
    EXPECT_EQ(invitation.senderid(), ann.userId);
    // The end is given in seconds and the start in milliseconds. An invitation sent at 1000500
    // ends at 1030500 ms and is told as 1030, the fraction being cut off.
    EXPECT_EQ(invitation.finishedat(), (sentAt + 30000) / 1000) << "whole seconds";
    EXPECT_GT(invitation.id(), 0) << "the stored notification's number";
    EXPECT_EQ(invitation.createdat(), sentAt) << "milliseconds";
    EXPECT_EQ(invitation.startedat(), sentAt);
    EXPECT_EQ(pushedBox.notifications(0).SerializeAsString(), invitation.SerializeAsString())
        << "the push and the box tell the same";
    // The description is JSON text inside a string field, so it needs a parse of its own.
    const auto payload = nlohmann::json::parse(invitation.content().description());
    EXPECT_EQ(payload.at("UserID"), ann.userId);
    EXPECT_TRUE(payload.at("Name").get<std::string>().find('|') != std::string::npos);
    EXPECT_EQ(payload.at("LevelID"), 20201);
    EXPECT_TRUE(payload.at("EventType").is_number_integer());
    EXPECT_TRUE(payload.at("CharacterSkinID").is_number_integer());

    tavo::DeclineInviteRequest decline;
    decline.set_notificationid(invitation.notificationid());
    // Ann sent the invitation but it lies in Bob's box, and to anyone else it is as if it did not
    // exist.
    EXPECT_EQ(Post<tavo::DeclineInviteResponse>(ann, "/tavo/DeclineInvite", decline), 404) << "not Ann's to decline";
    // Opened before Bob declines, so that the refusal can be pushed to her.
    TestClient annSocket(*backEnd);
    ASSERT_EQ(annSocket.OpenSocket(ann.sessionToken), 101);
    EXPECT_EQ(Client().Call("/tavo/DeclineInvite", decline).statuscode(), 200u);
    // The first decline closed the invitation, so the second finds nothing to close.
    EXPECT_EQ(Client().Call("/tavo/DeclineInvite", decline).statuscode(), 404u);
    EXPECT_EQ(BobsBox().notifications_size(), 0);

    // Ann hears once that Bob will not come.
    annSocket.Call("/notifications/GetNotifications", notifications::GetNotificationsRequest());
    std::vector<notifications::Notification> refusals;
    for (const auto& push : annSocket.pushes) {
        notifications::NotificationsResponse pushedToAnn;
        // Filters by kind of push and then by code, since other notices could arrive on the same
        // socket.
        if (push.type() != events::ETNotifications || !pushedToAnn.ParseFromString(push.payload())) continue;
        for (const auto& notification : pushedToAnn.notifications())
            if (notification.code() == notifications::NotificationsTypeFriendRefuseMatch)
                refusals.push_back(notification);
    }
    // One refusal for two decline calls: the one answered with 404 sent nothing.
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].senderid(), bob.userId);
}

// Two more ways out of the box besides declining: confirming, which works once and then gives 404,
// and letting the time run out.
TEST_F(Invitations, ConfirmedOrExpiredInvitationsLeaveTheBox) {
    ASSERT_EQ(Invite({bob.userId}), 200);
    const auto box = BobsBox();
    ASSERT_EQ(box.notifications_size(), 1);
    notifications::ConfirmNotificationRequest confirm;
    confirm.set_notificationid(box.notifications(0).notificationid());
    EXPECT_EQ(Client().Call("/notifications/ConfirmNotification", confirm).statuscode(), 200u);
    EXPECT_EQ(BobsBox().notifications_size(), 0);
    EXPECT_EQ(Client().Call("/notifications/ConfirmNotification", confirm).statuscode(), 404u);

    ASSERT_EQ(Invite({bob.userId}), 200);
    EXPECT_EQ(BobsBox().notifications_size(), 1);
    // An invitation lives for 30000 ms, so this is one millisecond past its end.
    clock.AdvanceMillis(30001);
    EXPECT_EQ(BobsBox().notifications_size(), 0) << "past its end";
}

TEST_F(Invitations, OnlyConfirmedFriendsAreInvited) {
    const Device carl = Client().Register("test-device-0003");
    // Carl's offer gives the two a relation, but an open one, and that must not be enough for an
    // invitation.
    friends::FriendsAddRequest offer;
    offer.add_users()->set_userid(ann.userId);
    ASSERT_EQ(Post<friends::FriendsAddResponse>(carl, "/friends/FriendsAdd", offer), 200);  // not accepted
    // Neither id is invited, one being unconfirmed and the other unknown, yet Ann enters all the
    // same: such ids are passed over and do not refuse the call.
    ASSERT_EQ(Invite({carl.userId, "00000000-0000-4000-8000-000000000000"}), 200);
    notifications::NotificationsResponse carlsBox;
    ASSERT_EQ(Post(carl, "/notifications/GetNotifications", notifications::GetNotificationsRequest(), &carlsBox), 200);
    EXPECT_EQ(carlsBox.notifications_size(), 0);
}

// Bob hears of each invitation and of its withdrawal; his box keeps what is still open.
TEST_F(Invitations, AnInviterWhoGivesUpWithdrawsTheInvitation) {
    using Codes = std::vector<std::int32_t>;
    constexpr auto Suggest = notifications::NotificationsTypeFriendSuggestMatch;
    constexpr auto Withdraw = notifications::NotificationsTypeFriendRejectMatch;

    // Ann asks again: the new invitation replaces the first.
    ASSERT_EQ(Invite({bob.userId}), 200);
    // Bob must hear of the withdrawal before the new invitation, or the order Suggest, Withdraw,
    // Suggest below would not hold. His box then keeps one entry and not two.
    ASSERT_EQ(Invite({bob.userId}), 200);
    const auto box = BobsBox();
    ASSERT_EQ(box.notifications_size(), 1);
    EXPECT_EQ(PushedCodes(Client()), (Codes{Suggest, Withdraw, Suggest}));

    // Ann leaves matchmaking.
    ASSERT_EQ(Post<tavo::LeaveMatchmakeResponse>(ann, "/tavo/LeaveMatchmake", tavo::LeaveMatchmakeRequest()), 200);
    // The total since the socket was opened: three pushes from the two invitations and one from
    // Ann's leaving.
    Client().WaitPushes(4);
    EXPECT_EQ(BobsBox().notifications_size(), 0);
    EXPECT_EQ(PushedCodes(Client()), (Codes{Suggest, Withdraw, Suggest, Withdraw}));
    EXPECT_EQ(Client().pushes.back().type(), events::ETNotifications);
    notifications::NotificationsResponse last;
    ASSERT_TRUE(last.ParseFromString(Client().pushes.back().payload()));
    EXPECT_EQ(last.notifications(0).senderid(), ann.userId);
    // A notification of its own, which the game tells apart from the invitation by its id.
    EXPECT_EQ(last.notifications(0).notificationid().size(), 36u);
    // The withdrawal is tied to the invitation by its sender, not by a shared id.
    EXPECT_NE(last.notifications(0).notificationid(), box.notifications(0).notificationid());

    // Ann is sent home once the wait for her friends is over.
    Client().pushes.clear();
    // With the list cleared the count starts again at zero, so the wait below is for 2 and not for
    // 6.
    ASSERT_EQ(Invite({bob.userId}), 200);
    // No call of Ann's follows: the end of the wait itself has to withdraw the invitation, which
    // is why the test waits for the push.
    clock.AdvanceMillis(30000);
    Client().WaitPushes(2);
    EXPECT_EQ(PushedCodes(Client()), (Codes{Suggest, Withdraw}));

    // Nothing is left to withdraw.
    ASSERT_EQ(Post<tavo::LeaveMatchmakeResponse>(ann, "/tavo/LeaveMatchmake", tavo::LeaveMatchmakeRequest()), 200);
    // Two round trips over Bob's socket, so that a withdrawal sent by mistake would be read before
    // the lists are compared.
    BobsBox();
    BobsBox();
    EXPECT_EQ(PushedCodes(Client()), (Codes{Suggest, Withdraw}));
}

TEST_F(Invitations, AMatchWithOneFriendWithdrawsTheOtherInvitations) {
    using Codes = std::vector<std::int32_t>;
    const Device carl = Client().Register("test-device-0003");
    // Carl is made a confirmed friend first, and his socket is opened after that, so his pushes
    // begin with the invitation.
    ASSERT_EQ(AddByCodes(ann, {InviteCode(carl)}), 200);
    ASSERT_EQ(AddByCodes(carl, {InviteCode(ann)}), 200);
    TestClient carlSocket(*backEnd);
    ASSERT_EQ(carlSocket.OpenSocket(carl.sessionToken), 101);
    ASSERT_EQ(Invite({bob.userId, carl.userId}), 200);

    // Bob accepts as the client does: the invitation is confirmed, then he enters as the invited.
    const auto box = BobsBox();
    ASSERT_EQ(box.notifications_size(), 1);
    notifications::ConfirmNotificationRequest confirm;
    confirm.set_notificationid(box.notifications(0).notificationid());
    ASSERT_EQ(Client().Call("/notifications/ConfirmNotification", confirm).statuscode(), 200u);
    // Bob names no friends and marks himself as invited, with the activity and level that Ann
    // asked for. His matchmake id is his own, so it is not what brings the two together.
    tavo::EnterMatchmakeRequest accept;
    accept.set_matchmakeid("7d1b2c3e-0000-4000-8000-000000000002");
    accept.set_activityid(21);
    accept.set_levelid(20201);
    accept.set_isinvited(true);
    ASSERT_EQ(Client().Call("/tavo/EnterMatchmake", accept).statuscode(), 200u);

    // The invitation and its withdrawal. Carl did nothing himself: the match between Ann and Bob
    // is what closes his invitation.
    carlSocket.WaitPushes(2);
    EXPECT_EQ(PushedCodes(carlSocket), (Codes{notifications::NotificationsTypeFriendSuggestMatch,
                                              notifications::NotificationsTypeFriendRejectMatch}));
    notifications::NotificationsResponse carlsBox;
    ASSERT_EQ(Post(carl, "/notifications/GetNotifications", notifications::GetNotificationsRequest(), &carlsBox), 200);
    EXPECT_EQ(carlsBox.notifications_size(), 0);
}

TEST_F(Friends, BoardOverviewListsTheBoardBestFirstWithTheAskersOwnRow) {
    const std::string board = "b0a7d000-0000-4000-8000-000000000001";
    const Device carl = Client().Register("test-device-0003");
    {
        // The results are written directly into the store, and the block closes this connection
        // before the back end is asked. Ann's lower score goes in first, so the order of the
        // answer cannot come from the order of writing.
        Server::AccountStore store(Options().dataDir / "back_end.sqlite");
        store.SaveBoardResult(ann.userId, {board, 1'900'000'000'000, false, 200, 0});
        store.SaveBoardResult(bob.userId, {board, 1'900'000'000'000, false, 300, 0});
        // Carl's 999 is on another board and would come first if boards were mixed up.
        store.SaveBoardResult(carl.userId, {"b0a7d000-0000-4000-8000-000000000002", 5, true, 999, 1});
    }
    ratings::GetBoardOverviewRequest request;
    request.set_boardid(board);
    request.set_limit(100);
    ratings::GetBoardOverviewResponse response;
    ASSERT_EQ(Post(ann, "/ratings/GetBoardOverview", request, &response), 200);
    ASSERT_EQ(response.records_size(), 2);
    EXPECT_EQ(response.records(0).userid(), bob.userId);
    EXPECT_EQ(response.records(0).rating(), 300);
    EXPECT_FALSE(response.records(0).name().empty());
    EXPECT_EQ(response.records(1).userid(), ann.userId);
    EXPECT_EQ(response.me().userid(), ann.userId);
    EXPECT_EQ(response.me().rating(), 200);
    EXPECT_EQ(response.endtime(), 1'900'000'000'000);

    // Someone without a result still sees the board, but his own row is absent and not filled with
    // zeros.
    ratings::GetBoardOverviewResponse none;
    ASSERT_EQ(Post(carl, "/ratings/GetBoardOverview", request, &none), 200);
    EXPECT_EQ(none.records_size(), 2);
    EXPECT_FALSE(none.has_me());

    // Tries both edges: 9 is refused and 10 taken, 101 refused and 100 taken in the calls above.
    // The first pair names its type so that the bare braces after it can take the same one.
    for (const auto& [limit, status] : {std::pair{5u, 400}, {9u, 400}, {10u, 200}, {101u, 400}}) {
        request.set_limit(limit);
        EXPECT_EQ(Post<ratings::GetBoardOverviewResponse>(ann, "/ratings/GetBoardOverview", request), status) << limit;
    }
    // Back to an accepted limit, so that the malformed board id alone can cause the refusal.
    request.set_limit(100);
    request.set_boardid("short");
    EXPECT_EQ(Post<ratings::GetBoardOverviewResponse>(ann, "/ratings/GetBoardOverview", request), 400);
}

// A data folder of the back end before friends existed gains their table and keeps its accounts,
// and what it held of registrations in the clear is gone from the file; so too from a folder
// that had friends and notifications but still kept registrations in the clear.
TEST(FriendsStore, OlderDataFolderGainsFriends) {
    // Version 1 has neither friends nor notifications, while version 3 has both but the same
    // accounts table. Each gets a fresh folder, so neither upgrade sees the other's file.
    for (const int version : {1, 3}) {
        SCOPED_TRACE(version);
        TempFolder folder;
        const auto file = folder.path / "accounts.db";
        {
            // The block closes the old database before the store opens the same file.
            Server::Database old(file);
            // Besides two named accounts, the recursive insert adds 300 more. Each of their
            // register requests is 104 characters long, 24 of text and 80 from the hex of 40 zero
            // bytes, or about 31000 in all, so the old values spread over many pages and not just
            // one.
            old.Execute(R"sql(
CREATE TABLE accounts (user_id TEXT PRIMARY KEY, device_id TEXT NOT NULL, device_token_hash BLOB NOT NULL UNIQUE,
    register_request TEXT NOT NULL, invite_code TEXT NOT NULL UNIQUE, name TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE INDEX accounts_by_name ON accounts (name);
CREATE INDEX accounts_by_registration ON accounts (device_id, register_request);
CREATE TABLE sessions (token_hash BLOB PRIMARY KEY, user_id TEXT NOT NULL REFERENCES accounts (user_id),
    created_at INTEGER NOT NULL);
CREATE TABLE documents (user_id TEXT NOT NULL REFERENCES accounts (user_id), kind INTEGER NOT NULL,
    version INTEGER NOT NULL, payload BLOB NOT NULL, PRIMARY KEY (user_id, kind));
CREATE TABLE answers (seq INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, request_id TEXT NOT NULL,
    path TEXT NOT NULL, status INTEGER NOT NULL, payload BLOB NOT NULL, UNIQUE (user_id, request_id));
CREATE TABLE board_results (board_id TEXT NOT NULL, user_id TEXT NOT NULL REFERENCES accounts (user_id),
    end_time INTEGER NOT NULL, is_calculated INTEGER NOT NULL, rating INTEGER NOT NULL, place INTEGER NOT NULL,
    PRIMARY KEY (board_id, user_id));
CREATE INDEX board_results_by_user ON board_results (user_id, end_time);
INSERT INTO accounts VALUES ('11111111-1111-4111-8111-111111111111', 'old-device-secret-1', 'hash-1',
    'old-request-secret-1', 'AAAAAA', 'Ann|1234', 1);
INSERT INTO accounts VALUES ('22222222-2222-4222-8222-222222222222', 'old-device-secret-2', 'hash-2', '', 'BBBBBB',
    'Bob|5678', 1);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
INSERT INTO accounts SELECT printf('u-%04d', i), printf('old-device-secret-%04d', i), printf('hash-%04d', i),
    printf('old-request-secret-%04d-%s', i, hex(zeroblob(40))), printf('C%05d', i), printf('Chef|%04d', i), 1 FROM n;
PRAGMA user_version = 1;
)sql");
            if (version == 3)
                old.Execute(R"sql(
CREATE TABLE friends (user_id TEXT NOT NULL REFERENCES accounts (user_id),
    other_id TEXT NOT NULL REFERENCES accounts (user_id), state INTEGER NOT NULL, PRIMARY KEY (user_id, other_id));
CREATE TABLE notifications (seq INTEGER PRIMARY KEY AUTOINCREMENT, notification_id TEXT NOT NULL UNIQUE,
    user_id TEXT NOT NULL REFERENCES accounts (user_id), code INTEGER NOT NULL, sender_id TEXT NOT NULL,
    description TEXT NOT NULL, created_at INTEGER NOT NULL, finished_at INTEGER NOT NULL,
    closed INTEGER NOT NULL DEFAULT 0);
CREATE INDEX notifications_by_user ON notifications (user_id, closed);
PRAGMA user_version = 3;
)sql");
        }
        // Opening the store is what brings the file up to date, so everything below looks at the
        // result of this line.
        Server::AccountStore store(file);
        EXPECT_TRUE(store.AccountExists("11111111-1111-4111-8111-111111111111"));
        store.SetFriendState("11111111-1111-4111-8111-111111111111", "22222222-2222-4222-8222-222222222222",
                             friends::FriendStateInvited);
        // The name is not part of the relation written above; it comes from the old account, which
        // shows that new relations and kept accounts fit together.
        const auto relations = store.Friends("11111111-1111-4111-8111-111111111111");
        ASSERT_EQ(relations.size(), 1u);
        EXPECT_EQ(relations[0].name, "Bob|5678");
        EXPECT_EQ(relations[0].state, std::uint32_t(friends::FriendStateInvited));
        // With SQLite's write-ahead log, recent changes can lie in the -wal file beside the
        // database, so both are searched while the store is still open. A file that cannot be read
        // counts as empty.
        for (const char* suffix : {"", "-wal"}) {
            const std::string bytes = ReadFile(file.string() + suffix).value_or("");
            // Searches the raw bytes and not the tables, since a deleted or overwritten row can
            // leave its text in the file. The prefix is shared by all 302 old accounts, so one
            // search covers them.
            EXPECT_EQ(bytes.find("old-device-secret"), std::string::npos) << suffix;
            EXPECT_EQ(bytes.find("old-request-secret"), std::string::npos) << suffix;
        }
        // Nor in a free page, whatever the library does with the pages it frees.
        Server::Database check(file);
        Server::Statement free = check.Prepare("PRAGMA freelist_count");
        ASSERT_TRUE(free.Step());
        EXPECT_EQ(free.Int(0), 0);
    }
}

}  // namespace
}  // namespace Zestory::Testing
