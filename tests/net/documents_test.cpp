// The player-document mirrors: diffs in version order, reloads on gaps, and what untrusted
// frames, answers and diffs can and cannot do to them.
#include "backend_fixture.h"
#include "net/services/pdata_holder.h"
#include "net/services/profile_service.h"
#include "net/services/tavo_service.h"
#include "net/transport/vexo_websocket.h"
#include "pdata/profiles/pdata_shared.pb.h"
#include "srv/ads/ads.pb.h"
#include "srv/profiles/profiles.pb.h"
#include "srv/tavo/tavo.pb.h"

namespace Zestory {
namespace {

using Testing::ScriptedBackend;

// A diff of one entry: `type`, `version` and a document listing `changed`.
template <class Document>
::events::PDataDiff DiffOf(std::uint32_t type, std::uint64_t version, Document document,
                           const std::vector<std::uint32_t>& changed, bool listChanged = true) {
    // With listChanged false the section list is left out altogether, which makes the payload a
    // whole document instead of a partial one. The document is taken by value, so the caller's own
    // copy gains no list.
    if (listChanged)
        for (auto number : changed) document.mutable_changedfields()->add_changedfields(number);
    ::events::PDataDiff diff;
    // Indexing the map creates the entry for this document type: in these tests 3 is the game
    // profile and 1 the shared one.
    auto& entry = (*diff.mutable_diffs())[type];
    entry.set_version(version);
    entry.set_payload(document.SerializeAsString());
    return diff;
}

// Turns a request body into one line of text that can be compared with a literal. A message with
// no fields set gives an empty string, while a body that does not parse gives "unreadable", so the
// two cannot be mixed up.
template <class Message>
std::string Read(const std::string& body) {
    Message message;
    return message.ParseFromString(body) ? message.ShortDebugString() : "unreadable";
}

// Field 9 (`Tutorial`) carries the marker; field 6 (`Skins`) is present only when asked.
::pdata::PDataGameBase GameWith(std::uint32_t tutorial, bool skins = false) {
    ::pdata::PDataGameBase game;
    game.mutable_tutorial()->add_completedtutorials(tutorial);
    // Calling the mutable accessor is enough to make has_skins() true, even though the section
    // stays empty.
    if (skins) game.mutable_skins();
    return game;
}

// Records what a holder tells its listeners. Being Trackable, it is itself the owner of both
// subscriptions.
struct Changes : Trackable {
    explicit Changes(PDataGameBaseHolder& holder) {
        holder.OnPDataGameBaseChanged.Add(*this,
                                          [this](const auto&, const auto* diff) { diffs.push_back(diff != nullptr); });
        holder.UpdateProfilesRequiredEvent.Add(*this, [this](const auto&) { ++reloads; });
    }
    // One element for each change told: true when it came with a diff, false when it was a full
    // load.
    std::vector<bool> diffs;
    // How often the holder asked for its document to be loaded again. Tests set it back to zero
    // between steps.
    int reloads = 0;
};

TEST(GameProfileHolder, AppliesOnlyTheNextVersionAndReloadsOncePerGapOrUnusableDiff) {
    PDataGameBaseHolder holder;
    Changes changes(holder);
    // Before the first load even the right version has nothing to apply to.
    const auto early = DiffOf(3, 1, GameWith(5), {9});
    holder.ApplyPDataDiff(&early);
    // The holder cannot use the diff and asks for a load instead, leaving its document null.
    EXPECT_EQ(changes.reloads, 1);
    EXPECT_FALSE(holder.PDataGameBase());

    google::protobuf::Map<std::uint32_t, ::tavo::GetProfileResponse::Entry> profiles;
    profiles[3].set_version(7);
    profiles[3].set_payload(GameWith(1, true).SerializeAsString());
    ASSERT_TRUE(holder.SetupProfiles(profiles));
    EXPECT_EQ(changes.diffs, std::vector<bool>{false}) << "a full load is told, without a diff";
    // Kept as a pointer, so later checks can tell whether the document was replaced by another
    // object, not merely whether its contents changed.
    const auto before = holder.PDataGameBase();

    struct Row {
        const char* what;
        ::events::PDataDiff diff;
        int reloads;
    };
    // The held version is 7, so only 8 can follow. The first two rows break that rule, the next
    // three have the right version but a section list that is missing or names an undeclared
    // field, and the last is addressed to another document, which is no reason to reload.
    const Row rows[] = {
        {"repeated version", DiffOf(3, 7, GameWith(2), {9}), 1},
        {"a version ahead", DiffOf(3, 9, GameWith(2), {9}), 1},
        {"no section list", DiffOf(3, 8, GameWith(2), {9}, false), 1},
        {"undeclared field", DiffOf(3, 8, GameWith(2), {9, 99}), 1},
        {"two unusable entries", DiffOf(3, 8, GameWith(2), {99}), 1},
        {"another profile type", DiffOf(2, 8, GameWith(2), {9}), 0},
    };
    for (const Row& row : rows) {
        // Reset for each row, so that a count belongs to that row alone and not to the ones before
        // it.
        changes.reloads = 0;
        holder.ApplyPDataDiff(&row.diff);
        EXPECT_EQ(changes.reloads, row.reloads) << row.what;
        EXPECT_EQ(holder.Version(), 7u) << row.what;
        // Compares pointers: a refused diff must not even swap in an equal copy. Row four also
        // lists the valid section 9, so this shows that nothing is applied in part.
        EXPECT_EQ(holder.PDataGameBase(), before) << row.what;
    }
    EXPECT_TRUE(Testing::LogContains("unsupported pdata type")) << "another profile type is named in a warning";
    ::events::PDataDiff garbage;
    (*garbage.mutable_diffs())[3].set_version(8);
    (*garbage.mutable_diffs())[3].set_payload("\xff\xff\xff");
    changes.reloads = 0;
    // The version is right and only the payload is unreadable, so the one reload is due to the
    // parse.
    holder.ApplyPDataDiff(&garbage);
    EXPECT_EQ(changes.reloads, 1);

    // The refused diffs left the version at 7, so 8 is still the next one.
    const auto next = DiffOf(3, 8, GameWith(2), {9});
    holder.ApplyPDataDiff(&next);
    // The 1 is left over from the unreadable diff above; it would be 2 if this diff had asked for
    // a load as well.
    EXPECT_EQ(changes.reloads, 1) << "an applied diff asks for no reload";
    EXPECT_EQ(holder.Version(), 8u);
    EXPECT_EQ(holder.PDataGameBase()->tutorial().completedtutorials(0), 2u);
    EXPECT_TRUE(holder.PDataGameBase()->has_skins());         // not listed: untouched
    EXPECT_EQ(before->tutorial().completedtutorials(0), 1u);  // a reader's copy stays as it was
    EXPECT_EQ(changes.diffs.back(), true);
    // A listed section that the diff does not carry is gone afterwards; the others stay.
    const auto emptied = DiffOf(3, 9, ::pdata::PDataGameBase(), {6});
    // Section 6 is listed but absent from the payload, which is how a diff says that a section was
    // removed.
    holder.ApplyPDataDiff(&emptied);
    EXPECT_EQ(holder.Version(), 9u);
    EXPECT_FALSE(holder.PDataGameBase()->has_skins());
    EXPECT_EQ(holder.PDataGameBase()->tutorial().completedtutorials(0), 2u);

    // A full load may go back in version.
    profiles[3].set_version(3);
    const std::size_t told = changes.diffs.size();
    // The payload is still that of the first load; only the version changed, from 9 down to 3. The
    // rule of the next version binds diffs and not full loads.
    ASSERT_TRUE(holder.SetupProfiles(profiles));
    EXPECT_EQ(holder.Version(), 3u);
    EXPECT_EQ(changes.diffs.size(), told + 1);
    EXPECT_FALSE(changes.diffs.back());
    // A load without the game profile, or with one that does not parse, loads nothing and keeps it.
    const auto kept = holder.PDataGameBase();
    EXPECT_FALSE(holder.SetupProfiles({}));
    profiles[3].set_version(8);
    profiles[3].set_payload("\x0a\xff");
    Testing::ExpectLogError unreadable("game profile does not parse");
    EXPECT_FALSE(holder.SetupProfiles(profiles));
    EXPECT_EQ(unreadable.Count(), 1);
    // A failed load leaves the same object in place, so readers never see an empty document in
    // between.
    EXPECT_EQ(holder.PDataGameBase(), kept);
    EXPECT_EQ(holder.Version(), 3u);
    EXPECT_EQ(changes.diffs.size(), told + 1) << "nothing told";
}

// A diff replaces whole sections, each a singular message field: one that names a field of any
// other kind (a number, a list) is refused whole and changes nothing.
TEST(GameProfileHolder, OnlySingularMessageFieldsAreReplacedByADiff) {
    ::pdata::Skins held;
    // Held and partial differ in both fields: Selected is 4 against 5, and the list has one
    // element against none. Wrongly accepting either number would therefore change the bytes
    // compared below.
    held.set_selected(config_common::SkinID(4));
    held.add_collection()->set_cards(2);
    ::pdata::Skins partial;
    partial.set_selected(config_common::SkinID(5));
    const ::pdata::Skins before = held;
    for (const std::uint32_t number : {1u, 2u}) {  // Selected, a number; Collection, a list
        const std::uint32_t numbers[] = {number};
        // The false result is what the caller has to go by, as the held message looks the same
        // afterwards.
        EXPECT_FALSE(CopyChangedFields(held, partial, numbers)) << number;
        EXPECT_EQ(held.SerializeAsString(), before.SerializeAsString()) << number;
    }
}

class DocumentsOnline : public Testing::BackendFixture {
protected:
    // Lets the loop run for 200 ms after the push, so its effects can be checked as soon as this
    // returns.
    void Push(::events::EventType type, const std::string& payload) { PushEvent(type, payload, Millis(200)); }
};

TEST_F(DocumentsOnline, BrokenFramesPushesAndDiffsAreLoggedAndDroppedWithTheDocumentsIntact) {
    ASSERT_TRUE(StartReady());
    const auto game = vexo->Tavo().PDataGameBase();
    const auto shared = vexo->Profiles().PDataShared();
    {
        Testing::ExpectLogError notEvent("websocket frame is not an event");
        ::events::Event push;
        push.set_type(::events::ETGLPDataDiff);
        push.set_payload(DiffOf(3, 2, GameWith(9), {9}).SerializeAsString());
        // The event is sound in type and payload before it is cut, so the missing last three bytes
        // are the only reason for its refusal.
        std::string bytes = push.SerializeAsString();
        backend->PushRaw(bytes.substr(0, bytes.size() - 3));
        RunFor(Millis(200));
        EXPECT_EQ(notEvent.Count(), 1);
    }
    Push(::events::ETGLPDataDiff, "\x0a\x05\x08");  // a truncated diff
    Push(::events::ETProfilesPDataDiff, "\x0a\xff");
    // Still the single load made at the start. A push whose diff is unreadable as a whole is
    // dropped without a reload, unlike a diff that parses but cannot be applied.
    EXPECT_EQ(SocketRequests("tavo/GetProfile"), 1u);
    EXPECT_EQ(SocketRequests("profiles/GetProfile"), 1u);
    EXPECT_TRUE(Testing::LogContains("pushed game profile diff does not parse"));
    EXPECT_TRUE(Testing::LogContains("pushed profile diff does not parse"));

    // Version 2 is the right one, but 77 is not a field of the document, so the valid section 9 is
    // not applied either and a reload is asked for.
    Push(::events::ETGLPDataDiff, DiffOf(3, 2, GameWith(9), {9, 77}).SerializeAsString());
    ::pdata::PDataShared renamed;
    renamed.mutable_settings()->mutable_namedata()->set_name("Chef Zed");
    // The same case for the shared profile: 3 is a real section and 42 is not.
    Push(::events::ETProfilesPDataDiff, DiffOf(1, 2, renamed, {3, 42}).SerializeAsString());
    ASSERT_TRUE(
        RunUntil([&] { return SocketRequests("tavo/GetProfile") == 2 && SocketRequests("profiles/GetProfile") == 2; }));
    // The counts above show that the requests were sent; this gives their answers time to reach
    // the documents.
    RunFor(Millis(200));
    // Compares contents here, because the reload may put a new object in place of the old one.
    EXPECT_EQ(vexo->Tavo().PDataGameBase()->SerializeAsString(), game->SerializeAsString());
    EXPECT_EQ(vexo->Profiles().PDataShared()->settings().namedata().name(), "Chef Ada");
    EXPECT_TRUE(Testing::LogContains("shared profile diff names an unknown field"));
    EXPECT_TRUE(Testing::LogContains("game profile diff cannot be applied"));

    // And a sound one still applies, and is told with the diff that made it.
    std::vector<std::string> told;
    vexo->Profiles().OnPDataSharedChanged.Add(
        owner, [&](const ::pdata::PDataShared& now, const ::pdata::PDataShared* diff) {
            told.push_back(now.settings().namedata().name() +
                           (diff ? " by a diff of " + std::to_string(diff->changedfields().changedfields_size()) : ""));
        });
    // The same version 2 as the refused diff: the reload brought back version 1, so 2 is once more
    // the next.
    Push(::events::ETProfilesPDataDiff, DiffOf(1, 2, renamed, {3}).SerializeAsString());
    EXPECT_EQ(told, std::vector<std::string>{"Chef Zed by a diff of 1"});
    EXPECT_EQ(vexo->Profiles().PDataShared()->settings().namedata().name(), "Chef Zed");
    // A pointer taken earlier keeps showing the document as it was then. Readers may hold on to
    // one while updates arrive, but must ask again to see the new state.
    EXPECT_EQ(shared->settings().namedata().name(), "Chef Ada");

    // A diff whose shared entry does not parse is named in a warning and loads the document again.
    ::events::PDataDiff unreadable;
    (*unreadable.mutable_diffs())[1].set_version(3);
    (*unreadable.mutable_diffs())[1].set_payload("\xff\xff\xff");
    Push(::events::ETProfilesPDataDiff, unreadable.SerializeAsString());
    EXPECT_TRUE(Testing::LogContains("shared profile diff does not parse"));
    EXPECT_TRUE(RunUntil([&] { return SocketRequests("profiles/GetProfile") == 3; }));
}

TEST_F(DocumentsOnline, JunkFramesFromTheServerAreLoggedOnceACoolDownWithTheCountLeftOut) {
    ASSERT_TRUE(StartReady());
    // Collects the records whose message is exactly this text, in the order they were logged, so
    // that each one's fields can be checked by position.
    const auto loggedWith = [](const std::string& message) {
        std::vector<LogRecord> found;
        for (const LogRecord& record : Testing::CapturedLogs())
            if (record.message == message) found.push_back(record);
        return found;
    };
    Testing::ExpectLogError notEvent("websocket frame is not an event");
    // Sends each round as a binary frame and a text frame. The two have messages of their own, and
    // each is limited and counted separately.
    const auto junk = [&](int count) {
        for (int i = 0; i < count; ++i) {
            backend->PushRaw("\xff\xff\xff");
            backend->PushText("junk");
        }
        RunFor(Millis(500));
    };
    junk(40);
    EXPECT_EQ(notEvent.Count(), 1) << "one record a cool-down";
    EXPECT_EQ(loggedWith("websocket got text message").size(), 1u);
    // Waits a whole cool-down with no junk arriving, so that the next frame is due to be logged.
    RunFor(Millis(VexoWebSocket::ErrorLogCooldown));
    junk(1);
    EXPECT_EQ(notEvent.Count(), 2) << "after the cool-down the next is logged again";
    EXPECT_EQ(loggedWith("websocket got text message").size(), 2u);
    junk(10);
    EXPECT_EQ(notEvent.Count(), 2) << "a new cool-down began with the second record";
    EXPECT_EQ(loggedWith("websocket got text message").size(), 2u);
    // Gives an empty string when the record has no such field, which is how the first record, with
    // nothing left out before it, is recognised.
    const auto leftOut = [](const LogRecord& record) {
        for (const LogField& field : record.fields)
            if (field.name == "left_out") return LogValueText(field.value);
        return std::string();
    };
    // A third after the next cool-down, with one more left out behind it; then a fourth.
    RunFor(Millis(VexoWebSocket::ErrorLogCooldown));
    // The first of the two is logged as the third record, reporting the 10 dropped before it; the
    // second falls inside the new cool-down and is left for the fourth record to report.
    junk(2);
    RunFor(Millis(VexoWebSocket::ErrorLogCooldown));
    junk(1);
    EXPECT_EQ(notEvent.Count(), 4);
    // Each record after the first says how many were left out before it, however few.
    for (const char* message : {"websocket frame is not an event", "websocket got text message"}) {
        // Traced for each message: 40 frames give one record and 39 left out; the next record
        // reports 39; then 10 are dropped and reported by the third; its single follower is
        // reported by the fourth.
        const auto records = loggedWith(message);
        ASSERT_EQ(records.size(), 4u) << message;
        EXPECT_EQ(leftOut(records[0]), "") << message;
        EXPECT_EQ(leftOut(records[1]), "39") << message;
        EXPECT_EQ(leftOut(records[2]), "10") << message;
        EXPECT_EQ(leftOut(records[3]), "1") << message;
    }
    EXPECT_EQ(SocketRequests("tavo/GetProfile"), 1u) << "nothing of the junk reached the documents";
}

TEST_F(DocumentsOnline, AnAnswerThatDoesNotParseFreesTheCallAndSaysSo) {
    Testing::ExpectLogError unreadable("response does not parse");
    ASSERT_TRUE(StartReady());
    backend->socketRequest = [this](const ::events::Event& request) -> std::optional<::events::Event> {
        // The code says success but the body is unreadable, so the failure is found on the
        // client's side after the answer has arrived.
        if (request.path() == "tavo/TakeReward") return ScriptedBackend::Answer(request, 200, "\x12\x20trunc");
        return backend->DefaultSocket(request);
    };
    std::vector<int> codes;
    auto take = [&] {
        vexo->Tavo().TakeReward(11, 2, 0, [&](int code, const ::tavo::TakeRewardResponse* response) {
            // Stores 200 for any readable answer and the code otherwise, so seeing UNREADABLE
            // below also proves that the response pointer was null.
            codes.push_back(response ? 200 : code);
        });
    };
    take();
    ASSERT_TRUE(RunUntil([&] { return codes.size() == 1; }));
    EXPECT_EQ(codes[0], ResponseCode::UNREADABLE);
    take();  // the slot is free again
    ASSERT_TRUE(RunUntil([&] { return codes.size() == 2; }));
}

TEST_F(DocumentsOnline, AnAnswersDiffReachesTheDocumentBeforeTheCallerAndAWholeDocumentNeedsNoVersion) {
    ASSERT_TRUE(StartReady());
    ::pdata::PDataShared renamed;
    renamed.mutable_settings()->mutable_namedata()->set_name("Chef Bea");
    backend->socketRequest = [&](const ::events::Event& request) -> std::optional<::events::Event> {
        if (request.path() != "profiles/ChangeName") return backend->DefaultSocket(request);
        ::profiles::ChangeNameResponse response;
        // Version 9 would be a gap for a partial diff, since the loaded document has version 1.
        // Without a section list the payload replaces the document whole, and nothing is needed
        // from the versions between.
        response.set_pdatadiff(DiffOf(1, 9, renamed, {}, false).SerializeAsString());  // a whole document
        return ScriptedBackend::Answer(request, 200, response.SerializeAsString());
    };
    std::string seenInCallback;
    vexo->Profiles().ChangeName("Chef Bea", [&](int, const auto*) {
        // Read inside the callback on purpose: afterwards it could not be told whether the
        // document changed before or after the caller was told.
        seenInCallback = vexo->Profiles().PDataShared()->settings().namedata().name();
    });
    ASSERT_TRUE(RunUntil([&] { return !seenInCallback.empty(); }));
    EXPECT_EQ(seenInCallback, "Chef Bea");
    EXPECT_EQ(vexo->Profiles().Version(), 9u);
    // The same whole document pushed must follow the held version: it reloads instead.
    Push(::events::ETProfilesPDataDiff, DiffOf(1, 9, renamed, {}, false).SerializeAsString());
    EXPECT_EQ(SocketRequests("profiles/GetProfile"), 2u);
}

// An answer whose diff does not parse is named in a warning and loads its document again, while
// its caller hears the answer all the same; a load that the back end fails is an error, and the
// document held stays.
TEST_F(DocumentsOnline, AnAnswersBrokenDiffLoadsItsDocumentAgainAndAFailedLoadKeepsIt) {
    ASSERT_TRUE(StartReady());
    // Read by the handler through a reference, so setting it later changes how loads are answered
    // without installing another handler.
    bool failLoads = false;
    backend->socketRequest = [&](const ::events::Event& request) -> std::optional<::events::Event> {
        const std::string broken = "\x0a\xff";  // a truncated diff
        if (request.path() == "profiles/ChangeName") {
            ::profiles::ChangeNameResponse response;
            response.set_pdatadiff(broken);
            return ScriptedBackend::Answer(request, 200, response.SerializeAsString());
        }
        if (request.path() == "tavo/TakeReward") {
            ::tavo::TakeRewardResponse response;
            response.set_pdatadiff(broken);
            return ScriptedBackend::Answer(request, 200, response.SerializeAsString());
        }
        if (failLoads && request.path().ends_with("/GetProfile")) return ScriptedBackend::Answer(request, 404);
        return backend->DefaultSocket(request);
    };
    std::vector<std::string> heard;
    // Each call in turn, until its answer is heard and the load it asked for is answered too.
    const auto call = [&](int loads) {
        vexo->Profiles().ChangeName("Chef Bea",
                                    [&](int code, const auto*) { heard.push_back("name " + std::to_string(code)); });
        EXPECT_TRUE(RunUntil([&] { return SocketRequests("profiles/GetProfile") == std::size_t(loads); }));
        vexo->Tavo().TakeReward(11, 2, 0,
                                [&](int code, const auto*) { heard.push_back("reward " + std::to_string(code)); });
        EXPECT_TRUE(RunUntil([&] { return SocketRequests("tavo/GetProfile") == std::size_t(loads); }));
        // The waits above end when a load has been sent; this lets its answer, or its failure,
        // arrive before the next step.
        RunFor(Millis(200));
    };
    call(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"name 200", "reward 200"}));
    int warnings = 0;
    // Counts warnings only, by level and exact message, and each of the two documents must add
    // one.
    for (const LogRecord& record : Testing::CapturedLogs())
        warnings += record.level == LogLevel::Warn && record.message == "answer diff does not parse";
    EXPECT_EQ(warnings, 2) << "one a document";

    // Taken after the first round's reloads, so the pointer checks at the end show that the failed
    // loads replaced nothing.
    const auto game = vexo->Tavo().PDataGameBase();
    const auto shared = vexo->Profiles().PDataShared();
    failLoads = true;
    {
        // Takes in the general error of the refused requests, which is not counted here; the next
        // line counts the one that names the profile.
        Testing::ExpectLogError refused("failed to make request");
        Testing::ExpectLogError failed("failed to get profile");
        call(3);
        EXPECT_EQ(failed.Count(), 2) << "one a document";
    }
    // The same object as before the failed load, so a reader always has the last good document.
    EXPECT_EQ(vexo->Profiles().PDataShared(), shared);
    EXPECT_EQ(vexo->Tavo().PDataGameBase(), game);
}

// A quest reward's answer carries its diff to the game document before its caller hears of it.
TEST_F(DocumentsOnline, AQuestRewardsDiffReachesTheGameDocumentBeforeTheCaller) {
    ASSERT_TRUE(StartReady());
    backend->socketRequest = [&](const ::events::Event& request) -> std::optional<::events::Event> {
        if (request.path() != "tavo/GetQuestReward") return backend->DefaultSocket(request);
        ::tavo::GetQuestRewardResponse response;
        // Type 3 with version 2 is the loaded game document's next step, so this diff applies
        // directly.
        response.set_pdatadiff(DiffOf(3, 2, GameWith(77), {9}).SerializeAsString());
        return ScriptedBackend::Answer(request, 200, response.SerializeAsString());
    };
    std::vector<std::uint32_t> seenInCallback;
    vexo->Tavo().GetQuestReward(4, [&](int code, const ::tavo::GetQuestRewardResponse*) {
        const auto& done = vexo->Tavo().PDataGameBase()->tutorial().completedtutorials();
        seenInCallback.assign(done.begin(), done.end());
        // Puts the code behind the tutorial ids, so one comparison checks both: 77 from the diff,
        // then 200 from the answer.
        seenInCallback.push_back(std::uint32_t(code));
    });
    ASSERT_TRUE(RunUntil([&] { return !seenInCallback.empty(); }));
    EXPECT_EQ(seenInCallback, (std::vector<std::uint32_t>{77, 200}));
}

// The game profile takes only its own kind of push: another kind, whatever its payload, is named
// in a warning and changes nothing; and the shared profile takes no entry of the game's.
TEST_F(DocumentsOnline, TheGameProfileTakesOnlyItsOwnKindOfPush) {
    ASSERT_TRUE(StartReady());
    const auto before = vexo->Tavo().PDataGameBase();
    ::events::Event push;
    push.set_type(::events::ETProfilesPDataDiff);
    push.set_payload(DiffOf(3, 2, GameWith(9), {9}).SerializeAsString());  // the loaded document's next
    // Handing the push straight to the service leaves out the routing by type, so the refusal must
    // come from the service's own check.
    vexo->Tavo().Notify(push);
    EXPECT_EQ(vexo->Tavo().PDataGameBase(), before);
    EXPECT_TRUE(Testing::LogContains("unsupported event type"));
    // Only the type changes; payload and version stay as they were. This shows that the type alone
    // caused the refusal, and that refusing did not use up the version.
    push.set_type(::events::ETGLPDataDiff);
    vexo->Tavo().Notify(push);
    ASSERT_NE(vexo->Tavo().PDataGameBase(), before) << "the same payload as its own kind applies";
    // Nor does the shared profile take an entry of another document.
    ::pdata::PDataShared renamed;
    renamed.mutable_settings()->mutable_namedata()->set_name("Chef Zed");
    // The push is of the right kind for the shared profile, but its entry is filed under type 3,
    // the game document, and so is not taken.
    Push(::events::ETProfilesPDataDiff, DiffOf(3, 2, renamed, {3}).SerializeAsString());
    EXPECT_EQ(vexo->Profiles().PDataShared()->settings().namedata().name(), "Chef Ada");
    // The game document keeps the 9 it got from its own push: an entry of its type inside the
    // other document's push does not reach it either.
    EXPECT_EQ(vexo->Tavo().PDataGameBase()->tutorial().completedtutorials(0), 9u);
}

// Each call on the player's documents goes to its own method with every argument in its body.
TEST_F(DocumentsOnline, EachDocumentCallCarriesItsArguments) {
    ASSERT_TRUE(StartReady());
    TavoService& tavo = vexo->Tavo();
    ProfileService& profiles = vexo->Profiles();
    int answered = 0;  // and each hears its answer
    // A generic lambda, so one callback fits every response type in the table. It counts only
    // answers with code 200, which makes a failed call show as a missing answer.
    const auto answer = [&answered](int code, const auto*) { answered += code == 200 ? 1 : 0; };
    // One row for each call: the method path, the call itself, the reader for its request type and
    // the text expected from it. A new document call is covered by adding a row.
    const struct {
        const char* path;
        std::function<void()> call;
        std::string (*read)(const std::string&);
        // The whole body as text, which catches swapped arguments: OpenChest(7, 3) must give
        // ChestSourceID 7 and ChestType 3. It also shows what a service adds by itself, as
        // ChangeName does with MakeUnique.
        std::string expected;
    } calls[] = {
        {"tavo/MakeExchange", [&] { tavo.MakeExchange(5, "gold:10", "gems:1", answer); },
         &Read<::tavo::MakeExchangeRequest>, R"(ExchangeType: 5 ExpectedPrice: "gold:10" ExpectedReward: "gems:1")"},
        {"tavo/OpenChest", [&] { tavo.OpenChest(7, 3, answer); }, &Read<::tavo::OpenChestRequest>,
         "ChestType: 3 ChestSourceID: 7"},
        {"tavo/SelectPassiveBoosters",
         [&] {
             tavo.SelectPassiveBoosters({{4, 2}, {6, 1}}, answer);
         },
         &Read<::tavo::SelectPassiveBoostersRequest>,
         "Boosters { ID: 4 GradeRank: 2 } Boosters { ID: 6 GradeRank: 1 }"},
        {"tavo/DeclineInvite", [&] { tavo.DeclineInvite("note-1", ::tavo::DeclineInviteRequest::Auto, answer); },
         &Read<::tavo::DeclineInviteRequest>, R"(NotificationID: "note-1" Reason: Auto)"},
        {"tavo/GetSeasonTierReward", [&] { tavo.GetSeasonTierReward(2, 8, answer); },
         &Read<::tavo::GetSeasonTierRewardRequest>, "TierID: 2 RewardID: 8"},
        {"tavo/CompleteTutorial", [&] { tavo.CompleteTutorial(12, answer); }, &Read<::tavo::CompleteTutorialRequest>,
         "TutorialID: 12"},
        {"tavo/MakeInGamePurchase", [&] { tavo.MakeInGamePurchase("lot-3", answer); },
         &Read<::tavo::MakeInGamePurchaseRequest>, R"(LotTypeID: "lot-3")"},
        {"tavo/SelectSkin", [&] { tavo.SetSkinID(4, answer); }, &Read<::tavo::SelectSkinRequest>, "SkinID: 4"},
        {"tavo/SelectAvatar", [&] { tavo.SetAvatarID(6, true, "https://pics/a.png", answer); },
         &Read<::tavo::SelectAvatarRequest>, R"(AvatarID: 6 IgnoreGameAvatar: true AvatarURL: "https://pics/a.png")"},
        {"tavo/GetAchievementReward", [&] { tavo.GetAchievementReward(9, answer); },
         &Read<::tavo::GetAchievementRewardRequest>, "AchievementTypeID: 9"},
        {"tavo/ApplyReward", [&] { tavo.ApplyRewardCheat("gold:5", answer); }, &Read<::tavo::ApplyRewardRequest>,
         R"(Payload: "gold:5")"},
        {"tavo/ReloadProfile", [&] { tavo.ReloadProfile(answer); }, &Read<::tavo::ReloadProfileRequest>, ""},
        {"profiles/ChangeRegion", [&] { profiles.ChangeRegion("EU", answer); }, &Read<::profiles::ChangeRegionRequest>,
         R"(Region: "EU")"},
        {"profiles/ChangeLanguage", [&] { profiles.ChangeLanguage("ru", answer); },
         &Read<::profiles::ChangeLanguageRequest>, R"(Lang: "ru")"},
        {"profiles/ChangeName", [&] { profiles.ChangeName("Chef Bea", answer); }, &Read<::profiles::ChangeNameRequest>,
         R"(Name: "Chef Bea" MakeUnique: true)"},
        {"profiles/ChangeUTCOffset", [&] { profiles.ChangeUTCOffset(-90, answer); },
         &Read<::profiles::ChangeUTCOffsetRequest>, "UTCOffsetMin: -90"},
        {"ads/OnWatchingEnded", [&] { profiles.OnAdsWatchingEnded("tx-1", "ad-2", 1, answer); },
         &Read<::ads::OnWatchingEndedRequest>, R"(TransactionID: "tx-1" AdsUniqueID: "ad-2" WatchResult: 1)"},
        {"profiles/UpdateClientSettings",
         [&] {
             profiles.UpdateClientSettings({{"music", "off"}, {"hints", "on"}}, answer);
         },
         &Read<::profiles::UpdateClientSettingsRequest>,
         R"(Params { Name: "music" Value: "off" } Params { Name: "hints" Value: "on" })"},
        {"profiles/DeleteClientSettings",
         [&] {
             profiles.DeleteClientSettings({"music", "hints"}, answer);
         },
         &Read<::profiles::DeleteClientSettingsRequest>, R"(Names: "music" Names: "hints")"},
        {"profiles/AgreeWithGDPR", [&] { profiles.AgreeWithGDPR(true, answer); },
         &Read<::profiles::AgreeWithGDPRRequest>, "Agreement: true"},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.path);
        const int before = answered;
        c.call();
        // Expects exactly one request on this path since the start, so a path that start-up
        // already uses, or one listed twice, would not fit this table.
        ASSERT_TRUE(RunUntil([&] { return SocketRequests(c.path) == 1; }));
        std::string body;
        for (const auto& line : backend->Log())
            if (line.kind == Testing::BackendLine::Kind::SocketRequest && line.path == c.path) body = line.body;
        EXPECT_EQ(c.read(body), c.expected);
        // Waits for this row's answer before the next row starts, so the calls run one at a time
        // and a missing answer is reported under its own path.
        EXPECT_TRUE(RunUntil([&] { return answered == before + 1; }));
    }
}

TEST_F(DocumentsOnline, APartialSharedDiffBeforeTheFirstLoadWritesNothingAndTheLoadStands) {
    // The held load passes its deadline and is sent again, which is logged as an error that this
    // test has to expect.
    Testing::ExpectLogError repeating("failed request repeating");
    bool hold = true;
    backend->socketRequest = [&](const ::events::Event& request) -> std::optional<::events::Event> {
        // No answer is sent while hold is set, so the first load stays in flight and the profile
        // stays empty for as long as the test needs.
        if (request.path() == "profiles/GetProfile" && hold) return std::nullopt;
        return backend->DefaultSocket(request);
    };
    // Only starts the client, without waiting for it to be ready, as its profile load is being
    // held back.
    StartClient();
    ASSERT_TRUE(RunUntil([&] { return SocketRequests("profiles/GetProfile") == 1; }));
    ::pdata::PDataShared renamed;
    renamed.mutable_settings()->mutable_namedata()->set_name("Chef Zed");
    // A partial diff has no document to be applied to yet. Building one from its sections alone
    // would give a profile that lacks everything the diff does not list.
    Push(::events::ETProfilesPDataDiff, DiffOf(1, 1, renamed, {3}).SerializeAsString());
    EXPECT_FALSE(vexo->Profiles().PDataShared());
    hold = false;  // the load in flight is sent again after its deadline and answered
    ASSERT_TRUE(RunUntil([&] { return vexo->IsReady(); }));
    // The name comes from the load, not from the earlier push, so the diff was not kept aside to
    // be applied later.
    EXPECT_EQ(vexo->Profiles().PDataShared()->settings().namedata().name(), "Chef Ada");
    EXPECT_EQ(vexo->Profiles().Version(), 1u);
}

}  // namespace
}  // namespace Zestory
