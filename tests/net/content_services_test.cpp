// The configuration and translations clients' content flows, and the matchmaking client, against
// the scripted back end.
#include "net/services/content_services.h"

#include <algorithm>

#include "backend_fixture.h"
#include "net/app_storage.h"
#include "net/auth_service.h"
#include "net/match/arena_service.h"
#include "net/requests_worker.h"
#include "net/services/matchmake_service.h"
#include "net/services/profile_service.h"
#include "net/services/ratings_service.h"
#include "net/services/social_service.h"
#include "net/services/social_services.h"
#include "net/services/tavo_service.h"
#include "net/services/utility_services.h"

namespace Zestory {
namespace {

using Testing::BackendLine;
using Testing::HttpAnswer;
using Testing::ScriptedBackend;
using Kind = BackendLine::Kind;

// Adds two helpers to the shared fixture: a filtered view of the HTTP log and a canned metadata
// reply. Handlers that a test installs over these pass whatever they do not recognise to
// DefaultSocket or DefaultHttp, so unrelated traffic still gets its usual answer.
class ContentOnline : public Testing::BackendFixture {
protected:
    // Matches on the prefix alone and keeps the query string, so a test can compare whole request
    // lines, parameters and their order included. Paths come back in the order the back end lists
    // them.
    std::vector<std::string> HttpGets(std::string_view prefix) const {
        std::vector<std::string> paths;
        for (const auto& p : backend->Paths(Kind::Http))
            if (p.starts_with(prefix)) paths.push_back(p);
        return paths;
    }
    // Answers every metadata call with `body`, and keeps the last one's payload.
    void AnswerMetadata(std::function<std::string()> body) {
        // The body is a callable run once for each request, so a test may change its message
        // between two calls and the next answer shows it. Callers capture their locals by
        // reference, which must therefore outlive the requests they answer.
        backend->socketRequest = [this, body](const ::events::Event& request) -> std::optional<::events::Event> {
            // Testing only the end of the path lets one helper serve both the configuration's and
            // the translations' metadata calls.
            if (!request.path().ends_with("/GetMetadata")) return backend->DefaultSocket(request);
            metadataAsked = request.payload();
            return ScriptedBackend::Answer(request, 200, body());
        };
    }

    // Raw bytes of the latest metadata request. Each new request overwrites them, so parse them
    // before starting another flow.
    std::string metadataAsked;
};

// Held checksums are 1:100, 2:200, 30:1 and 4:2; the server reports 1:100, 2:201, 3:300, 30:9 and
// 4:9. Kind 1 is equal and kind 3 is not held, which leaves 2, 4 and 30 to download.
TEST_F(ContentOnline, TheConfigurationFlowDownloadsOnlyHeldTypesWhoseCrcChanged) {
    ASSERT_TRUE(StartReady());
    ::config::GetMetadataResponse metadata;
    metadata.set_version("12");
    (*metadata.mutable_crcs())[1] = 100;
    (*metadata.mutable_crcs())[2] = 201;
    (*metadata.mutable_crcs())[3] = 300;
    (*metadata.mutable_crcs())[30] = 9;
    (*metadata.mutable_crcs())[4] = 9;
    AnswerMetadata([&] { return metadata.SerializeAsString(); });
    ::config::GetConfigResponse blobs;
    // One item is returned although three are asked for, so the count of 1 checked below can come
    // only from the body of the download.
    blobs.add_items()->set_id(2);
    backend->http = [&](const BackendLine& line) -> std::optional<HttpAnswer> {
        if (line.path.starts_with("/config/GetConfig")) return HttpAnswer{200, blobs.SerializeAsString()};
        return backend->DefaultHttp(line);
    };
    std::vector<int> raised;
    // Counts the metadata event apart from the flow's own callback: it must be raised once, with
    // the code of the metadata answer.
    vexo->Config().OnGetMetadataResult.Add(owner, [&](int code, const auto&) { raised.push_back(code); });

    // Stays empty until the callback runs, and -1 marks a null answer, so "not called", "no
    // answer" and "an answer with no items" can be told apart.
    std::optional<int> items;
    vexo->Config().GetLatestConfigViaCDN(
        {{1, 100}, {2, 200}, {30, 1}, {4, 2}},
        [&](int, const ::config::GetConfigResponse* r) { items = r ? r->items_size() : -1; });
    ASSERT_TRUE(RunUntil([&] { return items.has_value(); }));
    EXPECT_EQ(*items, 1);
    // Comparing the whole list also proves that there was a single download. The kinds are in
    // numeric order, 4 before 30, though the held list above names 30 first.
    EXPECT_EQ(HttpGets("/config/GetConfig"),
              std::vector<std::string>{"/config/GetConfig?version=12&items=2&items=4&items=30"});
    EXPECT_EQ(raised, std::vector<int>{200});
    // The service keeps the server's checksum, 201, and not the 200 that the caller passed in.
    EXPECT_EQ(vexo->Config().LastCrcFromMetadata().at(2), 201u);
    EXPECT_EQ(vexo->Session().ConfigVersion(), "12");

    // Everything equal: the metadata's code and an empty answer, with no download.
    metadata.set_abtag("b");
    // Without this reset the next RunUntil would return at once on the value left by the first
    // flow.
    items.reset();
    // Adds the item count to the code so that one number checks both: an empty answer with code
    // 200 gives 0 + 200 = 200, while a null answer gives -1.
    vexo->Config().GetLatestConfigViaCDN(
        {{1, 100}}, [&](int code, const ::config::GetConfigResponse* r) { items = r ? r->items_size() + code : -1; });
    ASSERT_TRUE(RunUntil([&] { return items.has_value(); }));
    EXPECT_EQ(*items, 200);
    EXPECT_EQ(HttpGets("/config/GetConfig").size(), 1u);
    // The tag is stored from the metadata alone, since nothing was downloaded in this round.
    EXPECT_EQ(AppStorage::Get(ConfigService::ABTagKey, ""), "b");

    // With an A/B tag the download names it.
    vexo->Config().GetConfig("12", "b", {7}, nullptr);
    // The call has no callback to wait for, so the back end's log is what shows that the request
    // went out.
    ASSERT_TRUE(RunUntil([&] { return HttpGets("/config/GetConfig").size() == 2; }));
    EXPECT_EQ(HttpGets("/config/GetConfig").back(), "/config/GetConfig?version=12&items=7&abtag=b");
    // Every request names the stored A/B group in its headers from then on, and none did before;
    // each download names the configuration's version that the metadata gave.
    std::vector<std::string> tags;
    std::vector<std::string> versions;
    for (const BackendLine& line : backend->Log()) {
        // The log holds every kind of traffic; skipping the rest leaves one entry for each
        // download in the lists compared below.
        if (line.kind != Kind::Http || !line.path.starts_with("/config/GetConfig")) continue;
        // Looks a header up by its exact name. The "(none)" result keeps a header that was not
        // sent distinct from one sent with an empty value.
        const auto header = [&](const char* name) -> std::string {
            const auto found =
                std::ranges::find(line.headers, std::string(name), [](const auto& header) { return header.first; });
            return found == line.headers.end() ? "(none)" : found->second;
        };
        tags.push_back(header("x-ab-tag"));
        versions.push_back(header("x-config-version"));
    }
    // The first download left before the metadata with tag "b" arrived, and the second after it.
    EXPECT_EQ(tags, (std::vector<std::string>{"(none)", "b"}));
    EXPECT_EQ(versions, (std::vector<std::string>{"12", "12"}));
}

// The whole configuration is asked with the checksum of every kind held, and a download names its
// kinds in ascending order whatever order it was given.
TEST_F(ContentOnline, TheWholeConfigurationNamesTheHeldChecksumsAndADownloadItsKindsInOrder) {
    ASSERT_TRUE(StartReady());
    std::optional<int> answered;
    vexo->Config().GetFullConfig({{1, 100}, {30, 9}}, [&](int code, const auto*) { answered = code; });
    ASSERT_TRUE(RunUntil([&] { return answered.has_value(); }));
    EXPECT_EQ(*answered, 200);
    ::config::GetFullConfigRequest asked;
    // The socket log writes the path without a leading slash, unlike the HTTP one. If several
    // lines matched, the last would win, since each parse replaces the message.
    for (const BackendLine& line : backend->Log())
        if (line.kind == Kind::SocketRequest && line.path == "config/GetFullConfig") asked.ParseFromString(line.body);
    using Crcs = std::map<std::uint32_t, std::uint32_t>;
    // A protobuf map has no fixed iteration order, so both sides are put into a sorted map before
    // they are compared.
    EXPECT_EQ(Crcs(asked.crcs().begin(), asked.crcs().end()), (Crcs{{1, 100}, {30, 9}}));

    backend->http = [&](const BackendLine& line) -> std::optional<HttpAnswer> {
        // An empty body is a valid protobuf message with no fields set, so this counts as a
        // readable answer.
        if (line.path.starts_with("/config/GetConfig")) return HttpAnswer{200, ""};
        return backend->DefaultHttp(line);
    };
    vexo->Config().GetConfig("12", "", {30, 4, 7}, nullptr);
    ASSERT_TRUE(RunUntil([&] { return HttpGets("/config/GetConfig").size() == 1; }));
    // The order is by number and not by text, which would put 30 before 4. The empty A/B tag adds
    // no parameter at all.
    EXPECT_EQ(HttpGets("/config/GetConfig").back(), "/config/GetConfig?version=12&items=4&items=7&items=30");
}

TEST_F(ContentOnline, ABusyMetadataCallGivesTheFlowMinusThreeWithAnEmptyAnswer) {
    ASSERT_TRUE(StartReady());
    // Returning nothing leaves a request without an answer, so the first metadata call keeps its
    // slot for the rest of the test.
    backend->socketRequest = [](const ::events::Event&) -> std::optional<::events::Event> { return std::nullopt; };
    vexo->Config().GetMetadata([](int, const auto*) {});  // left waiting
    std::optional<int> code;
    bool hadAnswer = false;
    vexo->Config().GetLatestConfigViaCDN({{1, 1}}, [&](int c, const ::config::GetConfigResponse* r) {
        code = c;
        hadAnswer = r != nullptr;
    });
    // Checked straight after the call, with no run of the loop between: a refusal for a call
    // already running reaches the callback before the flow's function returns.
    EXPECT_EQ(code, std::optional(ResponseCode::RUNNING));
    // Callers of the flow get an empty message here rather than null, as they do when no checksum
    // has changed.
    EXPECT_TRUE(hadAnswer);
}

// A push whose handling throws is named in an error and dropped, and the next push still arrives.
TEST_F(ContentOnline, APushWhoseHandlingThrowsIsDroppedAndTheNextArrives) {
    // The handler counts before it throws, so a push that fails is still seen to have arrived.
    ASSERT_TRUE(StartReady());
    int announced = 0;
    bool failing = true;
    vexo->Config().OnNewDynamicItemsEvent.Add(owner, [&] {
        ++announced;
        if (failing) throw std::runtime_error("the game cannot take it");
    });
    ::events::Event relations;
    relations.set_type(::events::ETGlobalRelations);
    {
        // Scoped so that the expected error belongs to the first push alone; the second push below
        // must be handled without one.
        Testing::ExpectLogError dropped("push could not be handled");
        backend->Push(relations);
        RunFor(Millis(100));
        EXPECT_EQ(dropped.Count(), 1);
    }
    failing = false;
    backend->Push(relations);
    RunFor(Millis(100));
    // One from the push that threw and one from the push after it. A connection or a queue stuck
    // on the exception would leave this at 1.
    EXPECT_EQ(announced, 2);
}

TEST_F(ContentOnline, DynamicItemsAreAnnouncedByBothTheirPushes) {
    ASSERT_TRUE(StartReady());
    int announced = 0;
    vexo->Config().OnNewDynamicItemsEvent.Add(owner, [&] { ++announced; });
    ::events::Event relations;
    relations.set_type(::events::ETGlobalRelations);
    backend->Push(relations);
    RunFor(Millis(100));
    EXPECT_EQ(announced, 1);
    // The facade routes only 25 here; 26 means the same when handed over.
    ::events::Event placements;
    placements.set_type(::events::ETAdsPlacements);
    // Notify is called on the service itself, past the facade's routing, and the event is raised
    // inside the call, so no run of the loop is needed before the check.
    dynamic_cast<ConfigService&>(vexo->Config()).Notify(placements);
    EXPECT_EQ(announced, 2);
    // Each is noted with the server's time in whole seconds.
    const std::string noted =
        "[DynamicItems] ServerTime: " + std::to_string(Timing::TimeData::ServerUnixTimeNowMs() / 1000) +
        " NOTIFICATION EVENT";
    EXPECT_TRUE(Testing::LogContains(noted)) << noted;
}

TEST_F(ContentOnline, TheServerTimeIsAskedOnceWhateverTheAnswer) {
    // Declared ahead of the request that fails, so that the error it logs is expected and counted.
    Testing::ExpectLogError failed("failed to make request");
    ASSERT_TRUE(StartReady());
    backend->socketRequest = [this](const ::events::Event& request) -> std::optional<::events::Event> {
        if (request.path() == "config/GetTime") return ScriptedBackend::Answer(request, 500);
        return backend->DefaultSocket(request);
    };
    vexo->Config().GetTime();
    // GetTime takes no callback here, so an empty request queue is the sign that the call is over.
    ASSERT_TRUE(RunUntil([&] { return vexo->Requests().IsEmpty(); }));
    // Leaves time for a repeat to show up. Without this wait the count below could pass simply
    // because a second attempt had not been sent yet.
    RunFor(Millis(3000));
    const auto calls = backend->Paths(Kind::SocketRequest);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "config/GetTime"), 1);
    EXPECT_EQ(failed.Count(), 1);
}

// A final error aborts the calls of its own group that wait behind it: the configuration's ends
// the translations' waiting call, never the logs' or the address lookup's.
TEST_F(ContentOnline, AFinalErrorOfAConfigCallAbortsOnlyTheContentCallsWaitingBehindIt) {
    Testing::ExpectLogError failed("failed to make request");
    ASSERT_TRUE(StartReady());
    // Error 500 is final for config/GetTime, which is not repeated, so this one answer is enough
    // to set off the abort of the calls behind it.
    backend->socketRequest = [this](const ::events::Event& request) -> std::optional<::events::Event> {
        if (request.path() == "config/GetTime") return ScriptedBackend::Answer(request, 500);
        return backend->DefaultSocket(request);
    };
    backend->http = [this](const BackendLine& line) -> std::optional<HttpAnswer> {
        if (line.path.starts_with("/geoip/") || line.path.starts_with("/logs/")) return HttpAnswer{200, ""};
        return backend->DefaultHttp(line);
    };
    std::optional<int> translations, geo, logs;
    // The order matters: the time call must be in front, so that the translations call is still
    // waiting behind it when the error comes.
    vexo->Config().GetTime();
    vexo->I18n().GetTranslations({{"en", 1}}, [&](int code, const auto*) { translations = code; });
    vexo->GeoIP().GetGeoIP([&](int code, const auto*) { geo = code; });
    vexo->Logs().SaveFinLog(::logs::SaveFinLogRequest(), [&](int code, const auto*) { logs = code; });
    ASSERT_TRUE(RunUntil([&] { return translations && geo && logs; }));
    // The caller of an aborted call is still told, with a code of its own, and does not wait for
    // ever.
    EXPECT_EQ(*translations, ResponseCode::FORCE_ABORTED);
    EXPECT_EQ(*geo, 200);
    EXPECT_EQ(*logs, 200);
    const auto calls = backend->Paths(Kind::SocketRequest);
    // The translations call was dropped while it waited and never reached the back end.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "internationalization/GetTranslations"), 0);
}

// Which calls a final error takes along: each service shares its group with the services of its
// own kind, and with no other.
TEST_F(ContentOnline, EachServiceSharesItsGroupOnlyWithTheServicesOfItsKind) {
    // Group indices can be read from the services as soon as the client is made, so nothing is
    // started or connected.
    MakeClient();
    const IService& arena = dynamic_cast<const ArenaService&>(vexo->ArenaService());
    const std::vector<std::vector<const IService*>> kinds = {
        {&vexo->Auth(), &vexo->SocialService()},
        {&vexo->Profiles(), &vexo->Tavo()},
        {&vexo->Friends(), &vexo->Topics(), &vexo->Notifications(), &vexo->Invoices(), &vexo->Invites(),
         &vexo->Referrals(), &vexo->Ratings()},
        {&vexo->GeoIP()},
        {&vexo->Matchmake(), &arena},
        {&vexo->Config(), &vexo->I18n()},
        {&vexo->Logs()},
    };
    // Walks every ordered pair, a service with itself included. Two indices must be equal exactly
    // when both services sit in the same row, so a new service belongs in the row whose failures
    // it should share.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        for (std::size_t j = 0; j < kinds.size(); ++j)
            for (const IService* one : kinds[i])
                for (const IService* other : kinds[j])
                    EXPECT_EQ(one->GroupIndex() == other->GroupIndex(), i == j) << "kinds " << i << " and " << j;
}

// The direct call over the event socket asks for the held locales as text tables.
TEST_F(ContentOnline, TheTranslationsCallOverTheSocketAnswersWithTheServersTables) {
    ASSERT_TRUE(StartReady());
    ::internationalization::GetTranslationsResponse tables;
    (*tables.mutable_locales())["en"] = "key,text";
    ::internationalization::GetTranslationsRequest asked;
    backend->socketRequest = [&](const ::events::Event& request) -> std::optional<::events::Event> {
        if (request.path() != "internationalization/GetTranslations") return backend->DefaultSocket(request);
        // Keeps the request as the server saw it, so the test can check the arguments as well as
        // the answer.
        asked.ParseFromString(request.payload());
        return ScriptedBackend::Answer(request, 200, tables.SerializeAsString());
    };
    std::optional<std::string> english;
    vexo->I18n().GetTranslations({{"en", 4}}, [&](int, const auto* r) {
        // A null answer and an answer without the locale both become "none", so the test fails on
        // a clear value instead of an exception from at().
        english = r && r->locales().count("en") ? r->locales().at("en") : "none";
    });
    ASSERT_TRUE(RunUntil([&] { return english.has_value(); }));
    EXPECT_EQ(*english, "key,text");
    EXPECT_TRUE(asked.iscsv());
    EXPECT_EQ(asked.localecrc32().at("en"), 4u);
}

// Both held locales, ru and en, have checksum 1 against the server's 2, so both are asked for,
// sorted by name although ru is passed first.
TEST_F(ContentOnline, TheTranslationsFlowAsksForChangedHeldLocalesSorted) {
    ASSERT_TRUE(StartReady());
    ::internationalization::GetMetadataResponse metadata;
    metadata.set_version("3");
    (*metadata.mutable_crcs())["ru"] = 2;
    (*metadata.mutable_crcs())["en"] = 2;
    (*metadata.mutable_crcs())["de"] = 2;  // not held: not fetched
    AnswerMetadata([&] { return metadata.SerializeAsString(); });
    ::internationalization::GetTranslationsResponse csv;
    (*csv.mutable_locales())["en"] = "key,text";
    backend->http = [&](const BackendLine& line) -> std::optional<HttpAnswer> {
        if (line.path.starts_with("/internationalization/GetTranslations2"))
            return HttpAnswer{200, csv.SerializeAsString()};
        return backend->DefaultHttp(line);
    };
    std::optional<std::size_t> locales;
    // The value 99 stands for a null answer, which must not be confused with a real count of
    // locales.
    vexo->I18n().GetLatestTranslationsViaCDN({{"ru", 1}, {"en", 1}},
                                             [&](int, const auto* r) { locales = r ? r->locales_size() : 99; });
    ASSERT_TRUE(RunUntil([&] { return locales.has_value(); }));
    // Two locales are asked for but the body carries one, so the count comes from the download and
    // not from the request.
    EXPECT_EQ(*locales, 1u);
    ::internationalization::GetMetadataRequest asked;
    ASSERT_TRUE(asked.ParseFromString(metadataAsked));
    EXPECT_TRUE(asked.iscsv()) << "the metadata of the text tables";
    // The broad prefix catches any HTTP request to the translations, so the comparison also shows
    // that this download was the only one.
    EXPECT_EQ(
        HttpGets("/internationalization/"),
        std::vector<std::string>{"/internationalization/GetTranslations2?version=3&is_csv=true&items=en&items=ru"});
}

TEST_F(ContentOnline, MatchmakingEntersOnceAppliesItsDiffFirstAndTurnsPushesIntoEvents) {
    ASSERT_TRUE(StartReady());
    ::pdata::PDataGameBase game;
    game.mutable_tutorial()->add_completedtutorials(42);
    // Names section 9, the tutorial, as changed; a diff replaces only the sections it lists.
    game.mutable_changedfields()->add_changedfields(9);
    ::events::PDataDiff diff;
    auto& entry = (*diff.mutable_diffs())[3];
    // Version 2 is the one that follows the loaded document, so the diff can be applied without a
    // reload.
    entry.set_version(2);
    entry.set_payload(game.SerializeAsString());
    backend->socketRequest = [&](const ::events::Event& request) -> std::optional<::events::Event> {
        if (request.path() != "tavo/EnterMatchmake") return backend->DefaultSocket(request);
        ::tavo::EnterMatchmakeResponse response;
        response.set_pdatadiff(diff.SerializeAsString());
        return ScriptedBackend::Answer(request, 200, response.SerializeAsString());
    };
    int entered = 0;
    vexo->Matchmake().OnMatchmakeEnter.Add(owner, [&] { ++entered; });
    std::vector<int> codes;
    std::uint32_t tutorialSeen = 0;
    ::tavo::EnterMatchmakeRequest request;
    request.set_activityid(5);
    for (int i = 0; i < 2; ++i)
        vexo->Matchmake().EnterMatchmake(request, [&](int code, const auto*) {
            // Runs for both calls, and each run overwrites tutorialSeen, so the value left at the
            // end is the one seen with the 200 answer.
            codes.push_back(code);
            const auto document = vexo->Tavo().PDataGameBase();
            tutorialSeen =
                document->tutorial().completedtutorials_size() ? document->tutorial().completedtutorials(0) : 0;
        });
    // Checked before the loop runs: the event is raised inside the call that is sent, and the
    // second call, refused because the first is still running, raises nothing.
    EXPECT_EQ(entered, 1);
    ASSERT_TRUE(RunUntil([&] { return codes.size() == 2; }));
    // The refused second call comes first, because it is told at once while the first waits for
    // the server.
    EXPECT_EQ(codes, (std::vector<int>{ResponseCode::RUNNING, 200}));
    // The document was read inside the callback, so 42 proves that the answer's diff was applied
    // before the caller was told.
    EXPECT_EQ(tutorialSeen, 42u);

    std::vector<std::string> pushes;
    vexo->Matchmake().OnMatchmakeResult.Add(owner, [&](const auto&) { pushes.push_back("result"); });
    vexo->Matchmake().OnMatchmakeKickNotification.Add(owner, [&](const auto&) { pushes.push_back("kick"); });
    vexo->Matchmake().OnMatchmakeLeaveConfirmation.Add(owner, [&](const auto&) { pushes.push_back("left"); });
    for (auto type :
         {::events::ETMatchmakeResult, ::events::ETMatchmakeKickNotification, ::events::ETMatchmakeLeaveConfirmation}) {
        ::events::Event push;
        push.set_type(type);
        backend->Push(push);
    }
    RunFor(Millis(200));
    // Each push raises its own event and no other, and they arrive in the order they were sent.
    EXPECT_EQ(pushes, (std::vector<std::string>{"result", "kick", "left"}));

    // Asking where the player stands, and leaving, each reach their caller with the answer.
    backend->socketRequest = [&](const ::events::Event& asked) -> std::optional<::events::Event> {
        if (asked.path() == "matchmake/CheckState") {
            ::matchmake::CheckStateResponse state;
            state.set_state(::matchmake::StateInMatch);
            state.mutable_inmatchdata()->set_matchid("match-7");
            return ScriptedBackend::Answer(asked, 200, state.SerializeAsString());
        }
        if (asked.path() == "tavo/LeaveMatchmake")
            return ScriptedBackend::Answer(asked, 200, ::tavo::LeaveMatchmakeResponse().SerializeAsString());
        return backend->DefaultSocket(asked);
    };
    std::vector<std::string> answers;
    vexo->Matchmake().MatchmakeCheckState([&](int code, const ::matchmake::CheckStateResponse* state) {
        answers.push_back(std::to_string(code) + " " + (state ? state->inmatchdata().matchid() : "none"));
    });
    // Sent while the state check is still unanswered: two different methods do not refuse each
    // other, unlike two calls of the same one.
    vexo->Matchmake().LeaveMatchmake([&](int code, const auto*) { answers.push_back(std::to_string(code) + " left"); });
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"200 match-7", "200 left"}));

    // An entry whose diff does not parse still reaches its caller, named in a warning, with the
    // game profile as it was.
    backend->socketRequest = [&](const ::events::Event& asked) -> std::optional<::events::Event> {
        if (asked.path() != "tavo/EnterMatchmake") return backend->DefaultSocket(asked);
        ::tavo::EnterMatchmakeResponse response;
        response.set_pdatadiff("\x0a\xff");
        return ScriptedBackend::Answer(asked, 200, response.SerializeAsString());
    };
    // Kept as bytes so that the later check compares contents, whichever object holds the document
    // by then.
    const std::string before = vexo->Tavo().PDataGameBase()->SerializeAsString();
    std::optional<int> brokenEntry;
    vexo->Matchmake().EnterMatchmake(request, [&](int code, const auto*) { brokenEntry = code; });
    ASSERT_TRUE(RunUntil([&] { return brokenEntry.has_value(); }));
    EXPECT_EQ(*brokenEntry, 200);
    EXPECT_TRUE(Testing::LogContains("enter matchmake diff does not parse"));
    EXPECT_EQ(vexo->Tavo().PDataGameBase()->SerializeAsString(), before);

    // An entry is never sent twice: a failed one is final, where other calls try again.
    Testing::ExpectLogError failed("failed to make request");
    backend->socketRequest = [&](const ::events::Event& asked) -> std::optional<::events::Event> {
        if (asked.path() != "tavo/EnterMatchmake") return backend->DefaultSocket(asked);
        return ScriptedBackend::Answer(asked, 500);
    };
    const auto entries = [&] {
        const auto paths = backend->Paths(Kind::SocketRequest);
        return std::count(paths.begin(), paths.end(), "tavo/EnterMatchmake");
    };
    // Earlier parts of this test have already sent entries, so only the difference counts: two are
    // in the log here, as the refused call was never sent, and there must be three at the end.
    const auto sentBefore = entries();
    std::optional<int> refused;
    vexo->Matchmake().EnterMatchmake(request, [&](int code, const auto*) { refused = code; });
    ASSERT_TRUE(RunUntil([&] { return refused.has_value(); }));
    EXPECT_EQ(*refused, 500);
    EXPECT_EQ(entries() - sentBefore, 1);
}

}  // namespace
}  // namespace Zestory
