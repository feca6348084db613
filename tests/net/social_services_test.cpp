// The social and utility service clients against the scripted back end: what each call sends,
// that each hears its own answer, the busy answer, pushes, and the managers' caches.
#include "net/services/social_services.h"
#include "backend_fixture.h"
#include "net/app_storage.h"
#include "net/auth_service.h"
#include "net/services/content_services.h"
#include "net/services/ladder_manager.h"
#include "net/services/matchmake_service.h"
#include "net/services/profile_service.h"
#include "net/services/ratings_service.h"
#include "net/services/utility_services.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::BackendLine;
using Testing::ScriptedBackend;
using Kind = BackendLine::Kind;

// Lets a test override the answer of single socket paths, while any other path gets the back end's
// default answer, and read back what the client sent from the back end's log. A test therefore
// checks both directions: the request body as it arrived, and what the callback or event heard.
class SocialOnline : public Testing::BackendFixture {
protected:
    // Answers `path` on the socket with `answer`, everything else as a healthy back end.
    void AnswerOnSocket(std::string path, std::function<::events::Event(const ::events::Event&)> answer) {
        // Registering a path a second time replaces its earlier answer. The callable runs once per
        // request, so a test can edit the message it captured between two calls and the next
        // answer carries the change.
        answers[std::move(path)] = std::move(answer);
        // The handler looks the path up when the request arrives, so paths registered later are
        // found too. It takes the single `socketRequest` slot of the back end: a test that sets
        // that slot itself bypasses `answers`.
        backend->socketRequest = [this](const ::events::Event& request) -> std::optional<::events::Event> {
            auto found = answers.find(request.path());
            if (found != answers.end()) return found->second(request);
            return backend->DefaultSocket(request);
        };
    }
    // Reads the last request logged on `path`. With no such request it returns a default message,
    // whose fields read as empty or zero, so tests first wait until the request has been counted
    // or answered.
    template <class Message>
    Message LastBody(std::string_view path) const {
        Message message;
        // `ParseFromString` clears the message before it reads, so each later match replaces the
        // earlier one and nothing is merged between requests.
        for (const auto& line : backend->Log())
            if (line.kind == Kind::SocketRequest && line.path == path) message.ParseFromString(line.body);
        return message;
    }
    // The last request on `path`, read as `Message`, in one line.
    template <class Message>
    std::function<std::string()> Sent(std::string_view path) const {
        // The body is read when the returned function is called, not when it is made, so it can be
        // set up before the request goes out. It keeps only a view of `path`, so the characters
        // must outlive it; the tests pass string literals.
        return [this, path] { return LastBody<Message>(path).ShortDebugString(); };
    }
    // The pushes test checks its results right after its last call, with no `RunUntil` of its own,
    // so it depends on the 100 ms handed on here for the delivery.
    void Push(::events::EventType type, const std::string& payload) { PushEvent(type, payload, Millis(100)); }

    // Keyed by request path. The tests' callables capture their locals by reference while this map
    // lives as long as the fixture, so none of these paths may be requested once the test body has
    // ended.
    std::map<std::string, std::function<::events::Event(const ::events::Event&)>> answers;
};

// Uses the friends list for the busy rule and the calls after it for argument order. Both calls of
// the loop are made before the client runs, so the first is surely still waiting when the second
// comes.
TEST_F(SocialOnline, CallsSendTheirArgumentsInOrderAndASecondCallWhileOneWaitsIsBusy) {
    ASSERT_TRUE(StartReady());
    ::friends::FriendsListResponse list;
    list.add_friends()->set_userid("friend-1");
    AnswerOnSocket("friends/FriendsList", [&](const ::events::Event& request) {
        return ScriptedBackend::Answer(request, 200, list.SerializeAsString());
    });
    // Collects the codes of both calls in the order they are heard. The busy answer comes first
    // although its call was made second, which gives RUNNING and then 200.
    std::vector<int> codes;
    int friendsListed = 0;
    for (int i = 0; i < 2; ++i)
        vexo->Friends().FriendsList(true, [&](int code, const ::friends::FriendsListResponse* response) {
            // The busy answer may bring no response, so the pointer is tested before use.
            codes.push_back(code);
            if (response) friendsListed = response->friends_size();
        });
    // Checked without running the client in between: the busy answer must arrive inside the second
    // call itself, not on a later update.
    ASSERT_EQ(codes, std::vector<int>{ResponseCode::RUNNING});
    // The names are deliberately not sorted. A client that sorted them would send a-user first,
    // and the check of `users(0)` against b-user would fail; the invite codes ZZZ111 and AAA222 do
    // the same for the next call. A null callback is allowed, and the request must still go out.
    vexo->Friends().FriendsAdd({"b-user", "a-user", "c-user"}, nullptr);
    vexo->Friends().FriendsAddByInviteCodes({"ZZZ111", "AAA222"}, nullptr);
    ASSERT_TRUE(RunUntil([&] { return SocketRequests("friends/FriendsAddByInviteCodes") == 1; }));
    // The wait above ends when the last request reaches the back end. The answers, the 200 of the
    // friends list among them, still need time to come back.
    RunFor(Millis(100));
    EXPECT_EQ(codes, (std::vector<int>{ResponseCode::RUNNING, 200}));
    EXPECT_EQ(friendsListed, 1);
    EXPECT_TRUE(LastBody<::friends::FriendsListRequest>("friends/FriendsList").indetails());
    const auto added = LastBody<::friends::FriendsAddRequest>("friends/FriendsAdd");
    ASSERT_EQ(added.users_size(), 3);
    EXPECT_EQ(added.users(0).userid(), "b-user");
    EXPECT_EQ(added.users(2).userid(), "c-user");
    const auto codesSent = LastBody<::friends::FriendsAddByInviteCodesRequest>("friends/FriendsAddByInviteCodes");
    EXPECT_EQ(std::vector<std::string>(codesSent.invitecodes().begin(), codesSent.invitecodes().end()),
              (std::vector<std::string>{"ZZZ111", "AAA222"}));
    // Two calls but one request: the busy call was turned away before anything was sent.
    EXPECT_EQ(SocketRequests("friends/FriendsList"), 1u);

    // The ratings' calls carry each of their arguments.
    vexo->Ratings().GetRatingRecords(2, 5, 20, "EU", nullptr, true);
    vexo->Ratings().GetRatingDistribution(3, "AS", nullptr);
    ASSERT_TRUE(RunUntil([&] {
        return SocketRequests("ratings/GetRatingRecords") == 1 && SocketRequests("ratings/GetRatingDistribution") == 1;
    }));
    // The numbers 2, 5 and 20 all differ, so a swap of rating type, skipped records and limit
    // would show in at least two of the checks below.
    const auto records = LastBody<::ratings::GetRecordsRequest>("ratings/GetRatingRecords");
    EXPECT_EQ(records.ratingtype(), 2u);
    EXPECT_EQ(records.skiprecords(), 5u);
    EXPECT_EQ(records.limit(), 20u);
    EXPECT_EQ(records.region(), "EU");
    EXPECT_TRUE(records.prevresultsonly());
    const auto distribution = LastBody<::ratings::GetRatingDistributionRequest>("ratings/GetRatingDistribution");
    EXPECT_EQ(distribution.ratingtype(), 3u);
    EXPECT_EQ(distribution.region(), "AS");
}

// Each call's answer reaches that call's callback, also for the calls that nothing else here makes.
TEST_F(SocialOnline, EveryCallHearsItsOwnAnswer) {
    ASSERT_TRUE(StartReady());
    // An entry appears once a call is answered, whatever the answer was, and its value says
    // whether that was a 200 with a response. A failed call thus still counts towards the wait and
    // is then named by its path.
    std::map<std::string, bool> heard;
    // The generic `response` parameter lets one helper serve callbacks of every response type.
    // `path` is copied because the callback runs after the helper has returned; it is only the
    // label under which the answer is noted.
    const auto tell = [&](std::string path) {
        return [&heard, path](int code, const auto* response) { heard[path] = code == 200 && response; };
    };
    vexo->Config().GetDynamicItems(tell("config/GetDynamicItems"));
    vexo->Ratings().GetRecordsForDivision(1, 2, 10, "EU", tell("ratings/GetRatingRecordsForDivision"));
    vexo->Ratings().GetRoomRecords(7, 100, tell("ratings/GetRoomRecords"));
    vexo->Friends().FriendsBlock({"u-1"}, tell("friends/FriendsBlock"));
    vexo->Friends().RecentsRemove({"u-2"}, tell("friends/RecentsRemove"));
    vexo->Friends().RecentsList(tell("friends/RecentsList"));
    vexo->Topics().TopicsList(tell("topics/TopicsList"));
    vexo->Topics().TopicsLeave("t-1", tell("topics/TopicsLeave"));
    vexo->Topics().TopicMessagesList("t-1", tell("topics/MessagesList"));
    vexo->Notifications().SetPushToken("push-1", 1, tell("notifications/SetPushToken"));
    vexo->Notifications().GetNotifications(tell("notifications/GetNotifications"));
    vexo->Invites().ActivateInviteCode("CODE1", tell("invites/ActivateInviteCode"));
    vexo->Invites().GetReferralReward(tell("invites/GetReferralReward"));
    vexo->Invoices().GetInvoices(tell("invoices/GetInvoices"));
    vexo->Invoices().ConfirmInvoice("00000000-0000-4000-8000-000000000042", false, tell("invoices/ConfirmInvoice"));
    // There are 15 calls with 15 different labels, so this size means that every callback ran. A
    // call added above needs the number raised, or the loop below may run before its answer is in.
    ASSERT_TRUE(RunUntil([&] { return heard.size() == 15; })) << heard.size() << " answered";
    for (const auto& [path, answered] : heard) EXPECT_TRUE(answered) << path;
}

// Each call sends what it was given, every field of its request.
TEST_F(SocialOnline, EveryCallSendsEachOfItsArguments) {
    ASSERT_TRUE(StartReady());
    const std::string invoice = "00000000-0000-4000-8000-000000000042";
    // `call` makes the request, `sent` reads it back once it has arrived, and `expected` is its
    // whole text, so a missing or an extra field fails as surely as a wrong one.
    struct Row {
        const char* path;
        std::function<void()> call;
        std::function<std::string()> sent;
        std::string expected;
    };
    // The text lists fields in the order of the message, not of the arguments:
    // `GetRecordsForDivision(4, 2, 10, "EU")` reads back with the region second, before division 2
    // and limit 10. Unset fields are not printed.
    const Row rows[] = {
        {"friends/FriendsRemove",
         [&] {
             vexo->Friends().FriendsRemove({"u-1", "u-2"}, nullptr);
         },
         Sent<::friends::FriendsRemoveRequest>("friends/FriendsRemove"),
         R"(Users { UserID: "u-1" } Users { UserID: "u-2" })"},
        {"friends/FriendsBlock", [&] { vexo->Friends().FriendsBlock({"u-3"}, nullptr); },
         Sent<::friends::FriendsBlockRequest>("friends/FriendsBlock"), R"(Users { UserID: "u-3" })"},
        {"friends/RecentsRemove",
         [&] {
             vexo->Friends().RecentsRemove({"r-1", "r-2"}, nullptr);
         },
         Sent<::friends::RecentsRemoveRequest>("friends/RecentsRemove"), R"(RecentIDs: "r-1" RecentIDs: "r-2")"},
        {"topics/TopicsLeave", [&] { vexo->Topics().TopicsLeave("t-1", nullptr); },
         Sent<::topics::TopicsLeaveRequest>("topics/TopicsLeave"), R"(Topics { TopicID: "t-1" })"},
        {"topics/MessagesList", [&] { vexo->Topics().TopicMessagesList("t-2", nullptr); },
         Sent<::topics::TopicMessagesListRequest>("topics/MessagesList"), R"(TopicID: "t-2")"},
        {"topics/GetPresences",
         [&] {
             vexo->Topics().GetPresences({"p-1", "p-2"}, nullptr);
         },
         Sent<::topics::GetPresencesRequest>("topics/GetPresences"),
         R"(Users { UserID: "p-1" } Users { UserID: "p-2" })"},
        {"notifications/SetPushToken", [&] { vexo->Notifications().SetPushToken("push-1", 1, nullptr); },
         Sent<::notifications::SetPushTokenRequest>("notifications/SetPushToken"),
         R"(DeviceID: "device-of-this-test-folder" PushToken: "push-1")"},
        {"notifications/ConfirmNotification", [&] { vexo->Notifications().ConfirmNotification("n-1", true, nullptr); },
         Sent<::notifications::ConfirmNotificationRequest>("notifications/ConfirmNotification"),
         R"(NotificationID: "n-1" IsGlobal: true)"},
        {"invoices/ConfirmInvoice", [&] { vexo->Invoices().ConfirmInvoice(invoice, true, nullptr); },
         Sent<::invoices::ConfirmInvoiceRequest>("invoices/ConfirmInvoice"),
         "InvoiceID: \"" + invoice + "\" IsGlobal: true"},
        {"invites/ActivateInviteCode", [&] { vexo->Invites().ActivateInviteCode("CODE1", nullptr); },
         Sent<::invites::ActivateInviteCodeRequest>("invites/ActivateInviteCode"), R"(InviteCode: "CODE1")"},
        {"ratings/GetRatingRecordsForDivision", [&] { vexo->Ratings().GetRecordsForDivision(4, 2, 10, "EU", nullptr); },
         Sent<::ratings::GetRecordsForDivisionRequest>("ratings/GetRatingRecordsForDivision"),
         R"(RatingType: 4 Region: "EU" Division: 2 Limit: 10)"},
        {"ratings/GetRoomRecords", [&] { vexo->Ratings().GetRoomRecords(7, 100, nullptr); },
         Sent<::ratings::GetRoomRecordsRequest>("ratings/GetRoomRecords"), "Room: 7 StartedAt: 100"},
    };
    for (const Row& row : rows) {
        row.call();
        // Waits for a count of exactly 1, so each path may stand in the table only once. A second
        // row for the same path would find the count already met and could compare the earlier
        // body.
        ASSERT_TRUE(RunUntil([&] { return SocketRequests(row.path) == 1; })) << row.path;
        EXPECT_EQ(row.sent(), row.expected) << row.path;
    }
}

// Covers the choice of the topic's kind, the refusal of a join with nothing to join, and the busy
// answer. The request counts build on each other: three from the table, none from the refusal, one
// from the last pair.
TEST_F(SocialOnline, ATopicsKindFollowsItsArgumentsAndNoArgumentsSendNothing) {
    ASSERT_TRUE(StartReady());
    struct Row {
        const char* group;
        const char* user;
        const char* room;
        ::topics::TopicType type;
    };
    // The rows fix the precedence: a user makes the topic direct even when a group is given, a
    // group without a user wins over the room name, and a room name alone makes a room.
    const Row rows[] = {
        {"group-1", "user-1", "", ::topics::TTDirect},
        {"group-1", "", "room", ::topics::TTGroup},
        {"", "", "room", ::topics::TTRoom},
    };
    for (const Row& row : rows) {
        // Starts at 1 to mean that no answer has come yet; the wait below ends when the callback
        // overwrites it.
        int code = 1;
        vexo->Topics().TopicsJoin(row.group, row.user, row.room, [&](int c, const auto*) { code = c; });
        // Waits for the answer, not just for the request: a join made while the last one waits
        // would be turned away as busy, and the next row would send nothing.
        ASSERT_TRUE(RunUntil([&] { return code != 1; }));
        const auto sent = LastBody<::topics::TopicsJoinRequest>("topics/TopicsJoin");
        ASSERT_EQ(sent.topics_size(), 1);
        EXPECT_EQ(sent.topics(0).type(), row.type) << row.group << row.user << row.room;
        // All three arguments are sent whichever of them decided the kind, so the first row
        // carries group-1 next to user-1.
        EXPECT_EQ(sent.topics(0).userid(), row.user);
        EXPECT_EQ(sent.topics(0).groupid(), row.group);
        EXPECT_EQ(sent.topics(0).name(), row.room);
    }
    {
        // Held for this block only, so the error is expected from this one call and not from the
        // joins around it.
        Testing::ExpectLogError invalid("invalid topics join parameters");
        int code = 1;
        vexo->Topics().TopicsJoin("", "", "", [&](int c, const auto*) { code = c; });
        // The refusal uses the same code as the busy answer and also comes inside the call. Only
        // the logged text tells the two cases apart.
        EXPECT_EQ(code, ResponseCode::RUNNING);
        RunFor(Millis(100));
        // Still the three requests of the table, after time enough for a fourth to arrive.
        EXPECT_EQ(SocketRequests("topics/TopicsJoin"), 3u);
    }
    // A second join while one waits is answered running at once, with a warning, and sends nothing.
    std::vector<int> joins;
    for (int i = 0; i < 2; ++i)
        vexo->Topics().TopicsJoin("", "", "room", [&](int c, const auto*) { joins.push_back(c); });
    EXPECT_EQ(joins, std::vector<int>{ResponseCode::RUNNING});
    EXPECT_TRUE(Testing::LogContains("topics join is already running"));
    ASSERT_TRUE(RunUntil([&] { return joins.size() == 2; }));
    EXPECT_EQ(joins.back(), 200);
    // Three from the table and the first join of the pair; neither the refused join nor the busy
    // one adds to the count.
    EXPECT_EQ(SocketRequests("topics/TopicsJoin"), 4u);
    vexo->Topics().TopicMessageSend("topic-1", "hello", nullptr);
    ASSERT_TRUE(RunUntil([&] { return SocketRequests("topics/MessageSend") == 1; }));
    EXPECT_EQ(LastBody<::topics::TopicMessageSendRequest>("topics/MessageSend").data(), "hello");
    EXPECT_EQ(LastBody<::topics::TopicMessageSendRequest>("topics/MessageSend").topicid(), "topic-1");
}

// Sends eight pushes, two of them broken, and expects six entries in the order of sending. One
// list serves all the events, so a push delivered to the wrong event or out of order shows as
// well.
TEST_F(SocialOnline, PushesReachTheirEventsAndOnesThatDoNotParseAreDropped) {
    ASSERT_TRUE(StartReady());
    std::vector<std::string> seen;
    vexo->Topics().OnNewStatusInfo.Add(owner,
                                       [&](const ::topics::StatusInfo& s) { seen.push_back("status " + s.userid()); });
    vexo->Topics().OnNewTopicMessage.Add(
        owner, [&](const ::topics::TopicMessage& m) { seen.push_back("message " + m.data()); });
    vexo->Notifications().OnNewNotifications.Add(owner, [&](const ::notifications::NotificationsResponse& n) {
        // Counts the personal notifications alone. The push below holds one personal and one
        // global entry and must therefore read as 1.
        seen.push_back("notifications " + std::to_string(n.notifications_size()));
    });
    vexo->Invoices().OnNewInvoices.Add(owner, [&](const ::invoices::GetInvoicesResponse& i) {
        // Adds both lists, because the invoice pushed below is a global one: 0 personal plus 1
        // global gives 1.
        seen.push_back("invoices " + std::to_string(i.invoices_size() + i.globalinvoices_size()));
    });

    ::topics::StatusInfo status;
    status.set_userid("friend-1");
    status.set_status(::topics::UserStatusOnline);
    ::events::TopicStatus wrapper;
    // A status is packed twice: the status info is serialized into a field of the wrapper, and the
    // wrapper is the payload of the push. Reading it takes two parses, either of which can fail.
    wrapper.set_statusinfo(status.SerializeAsString());
    Push(::events::ETTopicStatus, wrapper.SerializeAsString());
    // An empty payload is a valid message with every field at its default. It must be delivered,
    // as "message " with nothing after it, and not be dropped as broken.
    Push(::events::ETTopicMessage, "");
    ::notifications::NotificationsResponse notifications;
    notifications.add_notifications()->set_code(7);
    notifications.add_globalnotifications()->set_code(11);
    Push(::events::ETGlobalNotifications, notifications.SerializeAsString());
    ::invoices::GetInvoicesResponse invoices;
    invoices.add_globalinvoices();
    Push(::events::ETInvoices, invoices.SerializeAsString());
    // The same payload goes out under both invoice kinds, and both must reach `OnNewInvoices`,
    // hence the two equal entries in the expected list.
    Push(::events::ETGlobalInvoices, invoices.SerializeAsString());
    // Broken payloads: logged as warnings, dropped, and the next push still arrives.
    Push(::events::ETNotifications, "\x0a\xff");
    // Here the wrapper itself parses and only the status info inside it does not, which leads to
    // the second of the two warnings checked at the end.
    wrapper.set_statusinfo("\x0a\xff");
    Push(::events::ETTopicStatus, wrapper.SerializeAsString());
    Push(::events::ETTopicMessage, "\x5a\x02hi");
    EXPECT_EQ(seen, (std::vector<std::string>{"status friend-1", "message ", "notifications 1", "invoices 1",
                                              "invoices 1", "message hi"}));
    EXPECT_TRUE(Testing::LogContains("pushed payload does not parse; dropped"));
    EXPECT_TRUE(Testing::LogContains("pushed status info does not parse; dropped"));
}

// Runs the ladder manager through ratings, ladders, boards and board statuses in turn. Each part
// waits for `events` to reach a certain size, so one event more or less in an early part upsets
// the waits of all later ones.
TEST_F(SocialOnline, TheLadderKeepsWhatEachLoadBroughtAndTheBoardsStatusesAsAWhole) {
    ASSERT_TRUE(StartReady());
    // The managers are set up by this call, so it comes before the ladder is fetched and
    // dereferenced.
    vexo->InitManagers();
    LadderManager& ladder = *vexo->Ladder();
    const std::string me = vexo->Profiles().UserID();
    ::ratings::GetRecordsResponse window;
    // The first answer leaves the player out on purpose: the load must still raise its event,
    // while the rating stays null.
    window.add_ratingrecorditems()->set_userid("someone-else");
    AnswerOnSocket("ratings/GetRatingRecordsHaystack", [&](const ::events::Event& request) {
        return ScriptedBackend::Answer(request, 200, window.SerializeAsString());
    });
    std::vector<std::string> events;
    ladder.OnUserRatingUpdated.Add(owner, [&](std::uint32_t type, bool prev) {
        events.push_back("rating " + std::to_string(type) + (prev ? " prev" : ""));
    });
    ladder.OnBoardUpdated.Add(
        owner, [&](const std::string& id, bool prev) { events.push_back("board " + id + (prev ? " prev" : "")); });
    ladder.OnUserBoardsStatusesUpdated.Add(owner, [&] { events.push_back("statuses"); });
    // Failures are written to the same list, so a failed load ends a wait too, instead of leaving
    // it to time out.
    ladder.OnBoardUpdateFailed.Add(owner, [&](const std::string& id, bool) { events.push_back("failed " + id); });
    ladder.OnUserRatingUpdateFailed.Add(owner, [&](std::uint32_t, bool) { events.push_back("rating failed"); });

    ladder.LoadUserRating(2, false);
    ladder.LoadUserRating(2, false);  // busy: dropped silently
    ASSERT_TRUE(RunUntil([&] { return events.size() == 1; }));
    EXPECT_EQ(ladder.GetUserRating(2), nullptr);
    // The limit of 10 and the region are not arguments of `LoadUserRating`; the manager fills them
    // in.
    EXPECT_EQ(LastBody<::ratings::GetRecordsHaystackRequest>("ratings/GetRatingRecordsHaystack").limit(), 10u);
    EXPECT_EQ(LastBody<::ratings::GetRecordsHaystackRequest>("ratings/GetRatingRecordsHaystack").region(), "US")
        << "the player's region";
    EXPECT_FALSE(LastBody<::ratings::GetRecordsHaystackRequest>("ratings/GetRatingRecordsHaystack").prevresultsonly());
    // The player is added at index 1, behind someone-else at index 0, so the manager has to find
    // the record by user id and not by position.
    window.add_ratingrecorditems()->set_userid(me);
    window.mutable_ratingrecorditems(1)->set_rating(1234);
    ladder.LoadUserRating(2, true);
    ASSERT_TRUE(RunUntil([&] { return events.size() == 2; }));
    EXPECT_TRUE(LastBody<::ratings::GetRecordsHaystackRequest>("ratings/GetRatingRecordsHaystack").prevresultsonly())
        << "the previous season's";
    ASSERT_NE(ladder.GetPrevUserRating(2), nullptr);
    EXPECT_EQ(ladder.GetPrevUserRating(2)->rating(), 1234);
    EXPECT_EQ(ladder.GetUserRating(2), nullptr) << "this season's is kept apart";
    // Gives the two seasons different ratings, 1500 now and 1234 before, so that a load which
    // wrote to both or to the wrong one is noticed.
    window.mutable_ratingrecorditems(1)->set_rating(1500);
    ladder.LoadUserRating(2, false);
    ASSERT_TRUE(RunUntil([&] { return events.size() == 3; }));
    ASSERT_NE(ladder.GetUserRating(2), nullptr);
    EXPECT_EQ(ladder.GetUserRating(2)->rating(), 1500);
    EXPECT_EQ(ladder.GetPrevUserRating(2)->rating(), 1234);
    // Brings the list back to two entries, so the next part again waits for a size of 3.
    events.pop_back();

    // The ladder's records, the current and the previous season's kept apart.
    ladder.OnLadderUpdated.Add(owner, [&](std::uint32_t type, bool prev) {
        events.push_back("ladder " + std::to_string(type) + (prev ? " prev" : ""));
    });
    ladder.OnLadderUpdateFailed.Add(owner, [&](std::uint32_t, bool) { events.push_back("ladder failed"); });
    ::ratings::GetRecordsResponse records;
    records.add_ratingrecorditems()->set_userid("first");
    records.add_ratingrecorditems()->set_userid("second");
    AnswerOnSocket("ratings/GetRatingRecords", [&](const ::events::Event& request) {
        return ScriptedBackend::Answer(request, 200, records.SerializeAsString());
    });
    ladder.LoadLadder(3, 0, 20, false);
    ladder.LoadLadder(3, 0, 20, false);  // busy: dropped silently
    ASSERT_TRUE(RunUntil([&] { return events.size() == 3; }));
    EXPECT_EQ(events.back(), "ladder 3");
    ASSERT_NE(ladder.GetLadder(3), nullptr);
    ASSERT_EQ(ladder.GetLadder(3)->size(), 2u);
    EXPECT_EQ((*ladder.GetLadder(3))[1].userid(), "second");
    EXPECT_EQ(ladder.GetPrevLadder(3), nullptr);
    // The previous season's answer has one record and the current one's had two, so the sizes
    // alone tell which list a getter returned.
    records.mutable_ratingrecorditems()->RemoveLast();
    ladder.LoadLadder(3, 0, 20, true);
    ASSERT_TRUE(RunUntil([&] { return events.size() == 4; }));
    ASSERT_NE(ladder.GetPrevLadder(3), nullptr);
    EXPECT_EQ(ladder.GetPrevLadder(3)->size(), 1u);
    EXPECT_EQ(ladder.GetLadder(3)->size(), 2u) << "the current season's stays";
    // Drops the two ladder events and keeps the first two entries, so the board's event is again
    // the third.
    events.erase(events.begin() + 2, events.end());

    ::ratings::GetBoardOverviewResponse board;
    board.add_records()->set_userid("top");
    board.mutable_me()->set_place(5);
    board.set_endtime(777);
    board.set_iscalculated(true);
    AnswerOnSocket("ratings/GetBoardOverview", [&](const ::events::Event& request) {
        // The board's id is read from the log, which needs the request to be logged before its
        // answer is asked for. Otherwise "broken" would still read as the earlier "board-a" and be
        // answered with 200.
        if (LastBody<::ratings::GetBoardOverviewRequest>("ratings/GetBoardOverview").boardid() == "broken")
            return ScriptedBackend::Answer(request, 404);
        return ScriptedBackend::Answer(request, 200, board.SerializeAsString());
    });
    ladder.LoadBoard("board-a", 10, 30, true);
    ladder.LoadBoard("board-a", 10, 30, true);  // busy: dropped silently
    ASSERT_TRUE(RunUntil([&] { return events.size() == 3; }));
    const auto overview = LastBody<::ratings::GetBoardOverviewRequest>("ratings/GetBoardOverview");
    EXPECT_EQ(overview.boardid(), "board-a");
    EXPECT_EQ(overview.limit(), 10u);
    EXPECT_EQ(overview.offset(), 30u);
    EXPECT_EQ(events.back(), "board board-a prev");
    // The load asked for the previous season, so only that season's board is filled.
    EXPECT_EQ(ladder.GetBoard("board-a"), nullptr);
    ASSERT_NE(ladder.GetPrevBoard("board-a"), nullptr);
    EXPECT_EQ(ladder.GetPrevUserRecord("board-a")->place(), 5u);
    // The board's `endtime` of 777 is what the manager gives as the start of the calculation. This
    // status is looked up by board id alone, with no season, so a load of the previous season sets
    // it too.
    EXPECT_EQ(ladder.TryGetBoardCalculationStartTime("board-a"), std::optional<std::int64_t>(777));
    EXPECT_TRUE(ladder.IsBoardCalculated("board-a"));
    {
        Testing::ExpectLogError failed("failed to make request");
        ladder.LoadBoard("broken", 10, 0, false);
        ASSERT_TRUE(RunUntil([&] { return events.size() == 4; }));
    }
    EXPECT_EQ(events.back(), "failed broken");

    ::ratings::GetUserLastBoardsResponse last;
    // The two boards differ in state: board-b has an end time and is not yet calculated, board-c
    // is calculated.
    auto* open = last.add_boards();
    open->set_boardid("board-b");
    open->set_endtime(900);
    auto* done = last.add_boards();
    done->set_boardid("board-c");
    done->set_iscalculated(true);
    AnswerOnSocket("ratings/GetUserLastBoards", [&](const ::events::Event& request) {
        return ScriptedBackend::Answer(request, 200, last.SerializeAsString());
    });
    ladder.OnUserBoardsStatusesUpdateFailed.Add(owner, [&] { events.push_back("statuses failed"); });
    ladder.LoadUserBoardsStatuses(5, 15);
    ladder.LoadUserBoardsStatuses(5, 15);  // busy: dropped silently
    // The two ratings events, the board's update, the failed board and now the statuses make five.
    ASSERT_TRUE(RunUntil([&] { return events.size() == 5; }));
    const auto lastBoards = LastBody<::ratings::GetUserLastBoardsRequest>("ratings/GetUserLastBoards");
    EXPECT_EQ(lastBoards.limit(), 5u);
    EXPECT_EQ(lastBoards.offset(), 15u);
    EXPECT_EQ(events.back(), "statuses");
    EXPECT_EQ(ladder.GetUserBoards(), (std::vector<std::string>{"board-b", "board-c"}));
    EXPECT_FALSE(ladder.IsBoardCalculated("board-b"));
    EXPECT_TRUE(ladder.IsBoardCalculated("board-c"));
    // board-a was calculated and had a start time of 777 until now. The new answer does not list
    // it, so both are gone: a load replaces the whole set of statuses and does not merge into it.
    EXPECT_FALSE(ladder.IsBoardCalculated("board-a"));
    EXPECT_FALSE(ladder.TryGetBoardCalculationStartTime("board-a"));
    EXPECT_NE(ladder.GetPrevBoard("board-a"), nullptr);  // the records stay
    // Each call made is told with its request id, for reading the server's logs beside the client's.
    const auto logs = Testing::CapturedLogs();
    // The counts are of calls really made. `LoadBoard` ran three times, but the busy one was
    // dropped, which leaves board-a and broken; of the two status loads one was dropped.
    for (const auto& [told, calls] : {std::pair{"get board overview", 2}, {"get my boards", 1}}) {
        const auto withId = [&](const LogRecord& r) {
            return r.message == told && std::any_of(r.fields.begin(), r.fields.end(), [](const LogField& f) {
                       return f.name == "request.ID" && !LogValueText(f.value).empty();
                   });
        };
        EXPECT_EQ(std::count_if(logs.begin(), logs.end(), withId), calls) << told;
    }
}

// Notes each arrival at the back end and each callback in one list, `order`, so the sequence
// itself shows that a batch leaves only after the one before it was answered.
TEST_F(SocialOnline, FinancialLogsGoOneAtATimeInCallOrderAndGeoIPGoesOverHttpWithoutAToken) {
    ASSERT_TRUE(StartReady());
    std::vector<std::string> order;
    // Takes the place of the default HTTP handler, so paths other than these two must be passed on
    // to `DefaultHttp`. The first event of a batch is read without a check, since each batch here
    // has exactly one.
    backend->http = [&](const BackendLine& line) -> std::optional<Testing::HttpAnswer> {
        if (line.path.starts_with("/logs/SaveFinLog")) {
            ::logs::SaveFinLogRequest batch;
            batch.ParseFromString(line.body);
            order.push_back("sent " + batch.events(0).eventtype());
            // Refuses the middle batch, to show that a failure neither stops the queue nor is
            // tried again: the third batch follows the second's callback.
            if (batch.events(0).eventtype() == "second") return Testing::HttpAnswer{400};  // refused
            return Testing::HttpAnswer{};
        }
        if (line.path.starts_with("/geoip/GetGeoDataByIP")) {
            ::geoip::GetGeoDataByIPResponse where;
            where.set_countrycode("PT");
            // Writes the token's header into the entry. Without a token the entry is exactly
            // "geoip ", which the count below looks for; a token would make it longer and the
            // count 0.
            order.push_back("geoip " + line.Header("Authorization"));
            return Testing::HttpAnswer{200, where.SerializeAsString()};
        }
        return backend->DefaultHttp(line);
    };
    Testing::ExpectLogError refused("failed to make request");
    for (const char* kind : {"first", "second", "third"}) {
        ::logs::SaveFinLogRequest batch;
        batch.add_events()->set_eventtype(kind);
        // `kind` is captured by value, as the callback runs after the loop has moved on, while
        // `order` is shared by reference with the back end's handler.
        vexo->Logs().SaveFinLog(batch, [&order, kind](int code, const auto* answer) {
            order.push_back(std::string("done ") + kind + " " + std::to_string(code) +
                            (answer ? "" : " without answer"));
        });
    }
    // The first batch is on its way and the other two wait. This holds because the client has not
    // run since the calls were made.
    EXPECT_EQ(vexo->Logs().Queued(), 2u);
    EXPECT_TRUE(Testing::LogContains("save fin log is already running. enqueue"));
    std::string country;
    vexo->GeoIP().GetGeoIP(
        [&](int, const ::geoip::GetGeoDataByIPResponse* r) { country = r ? r->countrycode() : "-"; });
    // Seven entries: three batches sent, three callbacks and one geo lookup.
    ASSERT_TRUE(RunUntil([&] { return !country.empty() && order.size() == 7; }));
    EXPECT_EQ(country, "PT");
    const std::vector<std::string> logs(order.begin(), order.end());
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "geoip "), 1) << "no session token over HTTP";
    // The lookup runs beside the queue, so its place among the entries is not fixed. It is taken
    // out before the order of the saves is compared.
    std::vector<std::string> saves;
    for (const auto& line : logs)
        if (!line.starts_with("geoip")) saves.push_back(line);
    EXPECT_EQ(saves, (std::vector<std::string>{"sent first", "done first 200", "sent second",
                                               "done second 400 without answer", "sent third", "done third 200"}));
}

// Hands out whatever id the test has put in `held`, or nothing when it is unset. New ids are
// announced through the `OnGetAttributes` event it inherits.
struct FakeTracker final : IAttributionSource {
    std::optional<std::string> held;
    std::optional<std::string> Attributes() const override { return held; }
};

// Raises the same new id three times: refused, accepted, and already known. Only the first two may
// reach the back end, and only the second may change what is stored.
TEST_F(SocialOnline, AnAdvertisingIdIsRegisteredOnceAndKeptOnlyWhenTheBackEndTookIt) {
    // Stored before the service exists and equal to what the tracker holds, so there is no new id
    // to register at start.
    AppStorage::Add(ReferralsService::AdIdKey, "old-id");
    FakeTracker tracker;
    tracker.held = "old-id";
    // Captured by reference in the handler below, so changing it later switches the back end from
    // refusing to accepting.
    int status = 400;
    backend->socketRequest = [&](const ::events::Event& request) -> std::optional<::events::Event> {
        if (request.path() == "referrals/RegisterADID") return ScriptedBackend::Answer(request, status);
        return backend->DefaultSocket(request);
    };
    // Makes the client without starting it, so the service under test can be wired to the client's
    // socket, requests and session before `StartUp`.
    MakeClient();
    ServiceWiring wiring{&vexo->WebSocket(), &vexo->Requests(), &vexo->Session(), 2};
    // The service is given a pointer to the tracker, so the tracker is declared first and is
    // destroyed after it.
    ReferralsService referrals(wiring, &tracker);
    vexo->StartUp(nullptr);
    ASSERT_TRUE(RunUntil([&] { return vexo->IsReady(); }));
    {
        Testing::ExpectLogError failed("failed to make request");
        Testing::ExpectLogError refused("failed to register adid");
        tracker.OnGetAttributes.Raise("new-id");
        // A refusal logs two errors, the request's and the service's own. Waiting for the second
        // means that the service has dealt with the answer before the stored id is checked.
        ASSERT_TRUE(RunUntil([&] { return refused.Count() == 1; }));
    }
    EXPECT_EQ(AppStorage::Get(ReferralsService::AdIdKey, ""), "old-id");
    status = 200;
    // The id that was refused must be sent again when it is announced again, since the stored id
    // is still the old one.
    tracker.OnGetAttributes.Raise("new-id");
    ASSERT_TRUE(RunUntil([&] { return AppStorage::Get(ReferralsService::AdIdKey, "") == "new-id"; }));
    // Now the id equals the stored one, so nothing may be sent; the 100 ms give a wrong request
    // time to show up.
    tracker.OnGetAttributes.Raise("new-id");
    RunFor(Millis(100));
    std::size_t registrations = 0;
    for (const auto& p : backend->Paths(Kind::SocketRequest)) registrations += p == "referrals/RegisterADID";
    // One refused and one accepted registration. Neither the start with old-id nor the third
    // announcement adds to them.
    EXPECT_EQ(registrations, 2u);
    // The client belongs to the fixture and outlives this local service, so the service is
    // disposed of before it goes out of scope.
    referrals.Dispose();
}

// A push of a kind that a service does not take is logged with its kind's number, and dropped.
// An answer to a method that no route of its service takes, as an answer of another service's.
class StrayAnswer final : public IRequest {
public:
    int ServiceGroupIndex() const override { return 0; }
    const std::string& Method() const override { return method; }
    const std::string& ID() const override { return id; }
    std::int64_t TimeToStart() const override { return 0; }
    const std::string& RawResponse() const override { return body; }
    bool IsError() const override { return false; }
    int Code() const override { return 200; }
    RequestStatus Status() const override { return RequestStatus::HasResponse; }
    RequestType GetRequestType() const override { return RequestType::SendViaEngineRequest; }
    // These four do nothing, because the object is handed straight to `Notify` and is never queued
    // or sent.
    void Post() override {}
    void Update() override {}
    void Complete() override {}
    void Abort() override {}

private:
    // `Method`, `ID` and `RawResponse` return references to these members, so the object has to
    // outlive any use of what they return. The body stays empty.
    std::string method = "/nowhere/Stray", id = "stray-1", body;
};

// Each service names an answer to a method it has no route for in a warning, with the method in its
// text where its message has a place for it and as a field where it has none.
TEST_F(SocialOnline, EachServiceNamesAnAnswerItHasNoRouteFor) {
    ASSERT_TRUE(StartReady());
    const StrayAnswer stray;
    // `Notify` is called directly, and the log is read right after the three calls without running
    // the client, so the warnings must be written inside the calls.
    vexo->Topics().Notify(stray);
    vexo->Friends().Notify(stray);
    vexo->Auth().Notify(stray);
    std::vector<std::string> warned;
    for (const LogRecord& record : Testing::CapturedLogs()) {
        if (record.level != LogLevel::Warn || record.message.find("method") == std::string::npos) continue;
        std::string field;
        // The field's value is added in brackets, which keeps the two styles apart in the expected
        // list: friends has the method only as a field, topics and auth have it in the text.
        for (const LogField& f : record.fields)
            if (f.name == "request.Method") field = " [" + LogValueText(f.value) + "]";
        warned.push_back(record.message + field);
    }
    EXPECT_EQ(warned, (std::vector<std::string>{"unknown topics method /nowhere/Stray",
                                                "unknown friends method [/nowhere/Stray]",
                                                "unknown auth method /nowhere/Stray"}));
}

// Calls each service's `Notify` with a push meant for another one and checks that this call adds
// exactly one warning with the number of the kind.
TEST_F(SocialOnline, EachServiceLogsAPushOfAKindItDoesNotTake) {
    ASSERT_TRUE(StartReady());
    ::events::Event push;
    push.set_payload("\x0a\x01");
    // The invoices take pushes of invoices, so they are given one of notifications.
    const struct {
        const char* name;
        ::events::EventType type;
        // The lambdas hold `push` by reference, so the type set in the loop just before the call
        // is the one the service sees.
        std::function<void()> notify;
    } services[] = {
        {"topics", ::events::ETInvoices, [&] { vexo->Topics().Notify(push); }},
        {"notifications", ::events::ETInvoices, [&] { vexo->Notifications().Notify(push); }},
        {"profiles", ::events::ETInvoices, [&] { vexo->Profiles().Notify(push); }},
        {"matchmake", ::events::ETInvoices, [&] { vexo->Matchmake().Notify(push); }},
        {"config", ::events::ETInvoices, [&] { vexo->Config().Notify(push); }},
        {"invoices", ::events::ETNotifications, [&] { vexo->Invoices().Notify(push); }},
    };
    // Counts the warnings for one kind in all logs captured so far. Five of the six services are
    // given the same kind, so the total grows from row to row and only the difference around a
    // call says anything about that service.
    const auto warnings = [&](::events::EventType type) {
        const std::string logged = "unsupported event type " + std::to_string(int(type));
        return std::ranges::count_if(Testing::CapturedLogs(), [&](const LogRecord& record) {
            return record.level == LogLevel::Warn && record.message.find(logged) != std::string::npos;
        });
    };
    for (const auto& service : services) {
        push.set_type(service.type);
        // Must be taken before `notify`. For the second row it is already 1 from the topics'
        // warning, and the row passes when it becomes 2.
        const auto before = warnings(service.type);
        service.notify();
        EXPECT_EQ(warnings(service.type), before + 1) << service.name;
    }
}

}  // namespace
}  // namespace Zestory
