// The session's sign-in choices with a social login of the test's own, the socket's refused
// handshakes, and what answers tell the game besides their bodies.
#include "backend_fixture.h"
#include "base/time_data.h"
#include "engine/platform/sdk.h"
#include "net/auth_service.h"
#include "net/requests_worker.h"
#include "net/services/profile_service.h"
#include "net/session_service.h"
#include "net/transport/vexo_websocket.h"

namespace Zestory {
namespace {

using Testing::BackendLine;
using Kind = BackendLine::Kind;

// A social login that answers at once, inside the call, with whatever data the test has set.
// Unfilled data stands for a player who is not logged in.
struct FakeProvider final : ISocialDataProvider {
    const std::string& SocialType() const override { return type; }
    void Reset() override {}
    void Login(std::function<void(const SocialData&)> callback, bool silent) override {
        // The session is expected to log in silently; a login that may show something to the
        // player fails the test.
        EXPECT_TRUE(silent);
        callback(data);
    }
    void Logout() override {}
    void CheckIsLoggedIn(std::function<void(const std::string&, bool)> callback) override {
        callback(type, data.IsFilled());
    }
    void Dispose() override {}
    std::string type = "google";
    SocialData data;
};

// Only what the session asks of the link flow: the main provider and a link with its data.
struct FakeSocial final : ISocialService {
    const std::optional<std::string>& MainSocialType() const override { return mainType; }
    ISocialDataProvider* MainSocialDataProvider() override { return &provider; }
    // Notes the call, then answers at once with the same data and the chosen result, so the
    // session has dealt with the link before Link returns.
    void Link(const SocialData& data, ISocialServiceForceLinkDelegate* window, LinkCallback callback) override {
        links.push_back(data.SocialType.value_or(""));
        windows.push_back(window);
        callback(data, result);
    }
    void Link(const std::optional<std::string>&, ISocialServiceForceLinkDelegate*, LinkCallback, bool) override {
        // This overload would fetch the login from a provider by its type; the session already has
        // the data in hand and must pass that, so a call here fails the test.
        ADD_FAILURE() << "the session links with its own data";
    }
    void Unlink(const std::string&, LinkCallback) override { ADD_FAILURE() << "the session never unlinks"; }
    void AddSocialDataProvider(std::unique_ptr<ISocialDataProvider>) override {}
    void RemoveSocialDataProvider(const std::optional<std::string>&) override {}
    void SetSocialDataProviderAsMain(const std::optional<std::string>&) override {}
    ISocialDataProvider* GetSocialDataProvider(const std::optional<std::string>&) override { return &provider; }
    std::vector<ISocialDataProvider*> GetAvailableSocialDataProviders() override { return {&provider}; }
    std::optional<std::string> mainType = "google";
    FakeProvider provider;
    // The default lets the session take the login as its own; a test sets another value to see a
    // link fail or move.
    LinkUnlinkResult result = LinkUnlinkResult::AlreadyLinkedToThisAccount;
    std::vector<std::string> links;
    std::vector<ISocialServiceForceLinkDelegate*> windows;  // what each link was told to ask
};

// Never answers its callback. FakeSocial does not call it either, so only its address counts, to
// show which window was passed on.
struct NoWindow final : ISocialServiceForceLinkDelegate {
    void OnForceLinkToThisAccount(const std::string&, const ::profiles::GetUsersSettingsResponse::Entry&,
                                  const ::profiles::GetUsersSettingsResponse::Entry&,
                                  std::function<void(ForceLinkResult)>) override {}
};

// Type and token are fixed, so two of these logins differ only in their account: Google("g-1") and
// Google("g-2") are two users of one social type.
SocialData Google(std::string user) {
    return SocialData{"google", std::move(user), "google-token-secret", std::nullopt};
}

class SessionFlow : public Testing::BackendFixture {
protected:
    // The last sign-in the back end saw.
    ::auth::AuthRequest LastSignIn() const {
        ::auth::AuthRequest request;
        // Each match overwrites the one before, so the last sign-in remains. With no sign-in in
        // the log the message comes back with nothing set, and has_social() is false; check that a
        // sign-in happened before relying on that.
        for (const auto& line : backend->Log())
            if (line.kind == Kind::Http && line.path == "/auth/authenticate") request.ParseFromString(line.body);
        return request;
    }
    // Waits until the back end has seen `count` sign-ins since it started, not since this call.
    // The registration of StartReady goes to another path and does not count. Waiting for the
    // request queue to empty as well means that the client is done with the last answer.
    bool SignedIn(std::size_t count) {
        return RunUntil([&] {
            std::size_t n = 0;
            for (const auto& path : backend->Paths(Kind::Http)) n += path == "/auth/authenticate";
            return n >= count && vexo->Requests().IsEmpty();
        });
    }
    FakeSocial social;
};

// A disposed session listens to the sign-in service no more: a sign-in, registration or link
// answered afterwards leaves the identity it held as it was.
TEST_F(SessionFlow, ADisposedSessionTakesNoLaterSignInAnswer) {
    ASSERT_TRUE(StartReady());
    ISession& session = vexo->SessionService();
    // Copies, not references, so that the comparison at the end is with the values from before the
    // dispose.
    const std::string token = session.SessionToken();
    const std::string user = session.UserID();
    ASSERT_EQ(session.SocialType(), "");
    // The interface reference is cast to the concrete session to reach Dispose; a different
    // implementation would throw here. The rest of the client stays alive, so the sign-in service
    // can still raise its events.
    dynamic_cast<SessionService&>(session).Dispose();
    ::auth::AuthResponse signedIn;
    // The numbers 9 and 8 differ from the 1 that the back end handed out at the start, so an
    // answer that got through would show, and would show which one it was.
    signedIn.set_sessiontoken("session-token-9-secret");
    signedIn.set_devicetoken("device-token-secret-0009");
    signedIn.set_userid("00000000-0000-4000-8000-000000000009");
    ::auth::RegisterResponse registered;
    registered.set_sessiontoken("session-token-8-secret");
    registered.set_devicetoken("device-token-secret-0008");
    registered.set_userid("00000000-0000-4000-8000-000000000008");
    const ::auth::LinkSocialResponse linked;
    // Raised straight on the service's events, with no request behind them: only the session's
    // listening is tested.
    vexo->Auth().OnAuthenticateResult.Raise(200, "google", "g-9", &signedIn);
    vexo->Auth().OnRegisterResult.Raise(200, "google", "g-8", &registered);
    vexo->Auth().OnLinkSocialResult.Raise(200, "google", "g-7", &linked);
    EXPECT_EQ(session.SessionToken(), token);
    EXPECT_EQ(session.UserID(), user);
    EXPECT_EQ(session.SocialType(), "");
}

// A sign-in's answer replaces the whole identity, the device token with the rest, and stores it;
// a registration's is told to its listeners as well.
TEST_F(SessionFlow, EachSignInAnswerReplacesTheWholeIdentityAndARegistrationIsTold) {
    ASSERT_TRUE(StartReady());
    // The answers below are raised on the service's events, so their tokens are the test's own and
    // cannot be mistaken for those of the back end.
    SessionService& session = vexo->Session();
    ::auth::AuthResponse signedIn;
    signedIn.set_sessiontoken("session-token-9-secret");
    signedIn.set_devicetoken("device-token-secret-0009");
    signedIn.set_userid("00000000-0000-4000-8000-000000000009");
    vexo->Auth().OnAuthenticateResult.Raise(200, "google", "g-9", &signedIn);
    EXPECT_EQ(session.DeviceToken(), "device-token-secret-0009");
    EXPECT_EQ(session.SessionToken(), "session-token-9-secret");
    EXPECT_EQ(session.UserID(), "00000000-0000-4000-8000-000000000009");
    EXPECT_EQ(session.SocialType(), "google");
    // The preference is read as well as the session, since the next start has only the stored
    // token to go by.
    EXPECT_EQ(preferences->GetString("SvAuthDeviceToken"), "device-token-secret-0009");

    std::vector<std::string> told;
    // Added after the sign-in above, so the one entry expected can only come from the
    // registration.
    session.OnSessionRegisterEvent.Add(owner, [&](const ::auth::RegisterResponse& r) { told.push_back(r.userid()); });
    ::auth::RegisterResponse registered;
    registered.set_sessiontoken("session-token-8-secret");
    registered.set_devicetoken("device-token-secret-0008");
    registered.set_userid("00000000-0000-4000-8000-000000000008");
    // The social type given here replaces the sign-in's google, as a registration takes over the
    // whole identity too.
    vexo->Auth().OnRegisterResult.Raise(200, "", "", &registered);
    EXPECT_EQ(told, std::vector<std::string>{"00000000-0000-4000-8000-000000000008"});
    EXPECT_EQ(session.DeviceToken(), "device-token-secret-0008");
    EXPECT_EQ(session.SocialType(), "");
}

// Without a link flow to hand it to, a login of another social type signs in with the device alone.
TEST_F(SessionFlow, ALoginWithNoLinkFlowToTakeItSignsInWithTheDeviceAlone) {
    ASSERT_TRUE(StartReady());
    SessionService& session = vexo->Session();
    // Takes the link flow away, so the provider's filled login has nowhere to go.
    session.SetSocial(nullptr);
    FakeProvider provider;
    provider.data = Google("g-1");
    const std::size_t before = backend->Paths(Kind::Http).size();
    session.InitSession(&provider, nullptr, false);
    // Runs for a fixed time instead of stopping at the first request, so that a second, unwanted
    // one would be counted too.
    RunFor(Millis(500));
    const auto paths = backend->Paths(Kind::Http);
    ASSERT_EQ(paths.size(), before + 1);
    EXPECT_EQ(paths.back(), "/auth/authenticate");
    EXPECT_FALSE(LastSignIn().has_social());
}

// One session goes through four sign-ins, and each stage starts from what the one before left
// stored, so their order matters. The counts given to SignedIn rise from 1 to 4 because they cover
// the whole test.
TEST_F(SessionFlow, ASocialLoginIsLinkedSentOrDroppedByWhatTheSessionHolds) {
    ASSERT_TRUE(StartReady());  // registered without a social account
    SessionService& session = vexo->Session();
    session.SetSocial(&social);

    // A provider type the session does not hold starts the link flow, which asks the game's window
    // when the login is another account's; "already linked" stores it.
    social.provider.data = Google("g-1");
    // Passed only to the first InitSession, whose link must hand on this same pointer.
    NoWindow window;
    session.InitSession(&social.provider, &window, false);
    ASSERT_TRUE(SignedIn(1));
    EXPECT_EQ(social.links, std::vector<std::string>{"google"});
    // Compares addresses: the session must pass the window it was given on to the link flow.
    EXPECT_EQ(social.windows, std::vector<ISocialServiceForceLinkDelegate*>{&window});
    EXPECT_EQ(preferences->GetString("SvAuthSocialType"), "google");
    EXPECT_EQ(preferences->GetString("SvAuthSocialUserId"), "g-1");
    EXPECT_EQ(LastSignIn().device().devicetoken(), "device-token-secret-0001");
    // Linking has already tied the login to the account, so the sign-in that follows carries the
    // device alone.
    EXPECT_FALSE(LastSignIn().has_social());

    // The same account again: the device token alone.
    session.InitSession(&social.provider, nullptr, false);
    ASSERT_TRUE(SignedIn(2));
    EXPECT_FALSE(LastSignIn().has_social());

    // Another account of the same type: it goes with the sign-in, in place of the device entry.
    social.provider.data = Google("g-2");
    session.InitSession(&social.provider, nullptr, false);
    ASSERT_TRUE(SignedIn(3));
    EXPECT_TRUE(LastSignIn().has_social());
    EXPECT_FALSE(LastSignIn().has_device());
    EXPECT_EQ(LastSignIn().social().socialtype(), "google");
    EXPECT_EQ(preferences->GetString("SvAuthSocialUserId"), "g-2");
    // Still one link: an account of a type the session already holds goes with the sign-in and
    // does not pass through the link flow.
    EXPECT_EQ(social.links.size(), 1u);

    // A refreshed session signs in with the device alone, whatever login it holds.
    session.RefreshSession();
    ASSERT_TRUE(SignedIn(4));
    EXPECT_FALSE(LastSignIn().has_social());
    EXPECT_TRUE(LastSignIn().has_device());
    EXPECT_EQ(social.links.size(), 1u);
}

// Goes through four link results on one session. None of them may store the login, or the next
// case would no longer start a link.
TEST_F(SessionFlow, ALinkThatFailsSignsInWithTheDeviceAloneAndOneThatMovesTheLoginSignsInNot) {
    ASSERT_TRUE(StartReady());
    SessionService& session = vexo->Session();
    session.SetSocial(&social);
    social.provider.data = Google("g-1");
    struct Case {
        // What the fake link flow answers, and whether the session is then expected to sign in.
        LinkUnlinkResult result;
        bool signsIn;
    };
    for (Case c : {Case{LinkUnlinkResult::Failed, true}, Case{LinkUnlinkResult::Canceled, true},
                   Case{LinkUnlinkResult::LinkedToOtherAccount, false}, Case{LinkUnlinkResult::Unlinked, false}}) {
        SCOPED_TRACE(int(c.result));
        social.result = c.result;
        const std::size_t before = backend->Paths(Kind::Http).size();
        session.InitSession(&social.provider, nullptr, false);
        // Two of the cases expect no request at all, which no wait for an event could show, so
        // each case runs for the same fixed time.
        RunFor(Millis(500));
        const auto paths = backend->Paths(Kind::Http);
        // One more request after a failed or canceled link, none after the other two results.
        ASSERT_EQ(paths.size(), before + (c.signsIn ? 1 : 0));
        if (c.signsIn) {
            EXPECT_EQ(paths.back(), "/auth/authenticate");
            EXPECT_FALSE(LastSignIn().has_social());
        }
        // The login was not taken: the next start tries the link again.
        EXPECT_EQ(preferences->GetString("SvAuthSocialType"), "");
    }
    // One link for each of the four cases, which shows that none was skipped because of a login
    // kept from an earlier case.
    EXPECT_EQ(social.links.size(), 4u);
}

TEST_F(SessionFlow, An601ForgetsTheIdentityInMemoryOnlyUntilTheNewRegistrationStoresIt) {
    ASSERT_TRUE(StartReady());
    SessionService& session = vexo->Session();
    // Only sign-ins are refused; a registration still reaches the healthy answer, so the client
    // can recover. The handler stays in place, so any further sign-in would be refused as well.
    backend->http = [this](const BackendLine& line) -> std::optional<Testing::HttpAnswer> {
        if (line.path == "/auth/authenticate") return Testing::HttpAnswer{601};
        return backend->DefaultHttp(line);
    };
    Testing::ExpectLogError refused("failed to make request");
    std::vector<SessionService::Result> results;
    // Added before the refresh, so both results are caught: the refused sign-in and the
    // registration that follows it.
    session.OnSessionInfoResult.Add(owner, [&](SessionService::Result r) { results.push_back(r); });
    session.RefreshSession();
    // Stops at the first result, before the new registration is answered. That is the only moment
    // at which memory is cleared while the preference still holds the old token.
    ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
    EXPECT_FALSE(results[0].success);
    EXPECT_EQ(session.DeviceToken(), "");
    EXPECT_EQ(session.UserID(), "");
    EXPECT_EQ(preferences->GetString("SvAuthDeviceToken"), "device-token-secret-0001");
    ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));  // the facade registers anew
    EXPECT_TRUE(results[1].success);
    // The number is 2 because the refused sign-in never reached DefaultHttp, which counts the
    // tokens: the first went to the start and the second to this registration.
    EXPECT_EQ(preferences->GetString("SvAuthSessionToken"), "session-token-2-secret");
}

// Crosses forced registration with the presence of a provider. The provider's data is never
// filled, so it has no login to offer, and only the force flag decides the path.
TEST_F(SessionFlow, ANewSessionSignsInWithTheHeldDeviceAndRegistersOnlyWhenForced) {
    ASSERT_TRUE(StartReady());  // registered: the device token is held and stored
    SessionService& session = vexo->Session();
    struct Case {
        bool forceRegistration;
        bool withProvider;
        const char* path;
    };
    for (Case c : {Case{false, false, "/auth/authenticate"}, Case{true, false, "/auth/register"},
                   Case{false, true, "/auth/authenticate"}, Case{true, true, "/auth/register"}}) {
        SCOPED_TRACE(testing::Message() << "forced " << c.forceRegistration << ", provider " << c.withProvider);
        const std::size_t before = backend->Paths(Kind::Http).size();
        bool answered = false;
        // Declared after `answered` and so destroyed before it, at the end of each round. It is
        // added ahead of InitSession so that the result cannot be missed.
        Trackable listener;
        session.OnSessionInfoResult.Add(listener, [&](SessionService::Result r) { answered = r.success; });
        session.InitSession(c.withProvider ? &social.provider : nullptr, nullptr, c.forceRegistration);
        ASSERT_TRUE(RunUntil([&] { return answered; }));
        const auto paths = backend->Paths(Kind::Http);
        // Exactly one request for each case: a forced registration is not preceded by a sign-in,
        // nor a sign-in followed by a registration.
        ASSERT_EQ(paths.size(), before + 1);
        EXPECT_EQ(paths.back(), c.path);
        if (!c.forceRegistration) {
            // The sign-in names this device and describes it, as the registration did.
            const ::auth::AuthRequest signIn = LastSignIn();
            EXPECT_EQ(signIn.device().devicetoken(), "device-token-secret-0001");
            EXPECT_EQ(signIn.deviceid(), "device-of-this-test-folder");
            EXPECT_EQ(signIn.deviceinfo().deviceinfo().count("device_model"), 1u);
            EXPECT_FALSE(signIn.has_social());
        }
        // Holds after a registration too, since the back end hands out the same device token every
        // time.
        EXPECT_EQ(session.DeviceToken(), "device-token-secret-0001");
    }
}

// Stands for a platform whose advertising id cannot be read: the read throws instead of returning
// nothing.
struct ThrowingAdvertisingId final : IAdvertisingId {
    std::optional<std::string> Get() const override { throw std::runtime_error("store services missing"); }
};

// Builds the client by hand instead of through StartReady, because the environment has to carry
// the id that throws.
TEST_F(SessionFlow, RegistrationGoesWithoutTheAdvertisingIdWhenItCannotBeRead) {
    Testing::ExpectLogError adid("can not get adid: store services missing");
    ThrowingAdvertisingId broken;
    AppDataEnvironment env;
    env.clock = &clock;
    env.uniqueDeviceId = "device-of-this-test-folder";
    env.advertisingId = &broken;
    CoreInitializer::Init(AbstractAppData::Create<ZsAppData>(env), NetworkServices{loop, asio, curl, {}},
                          backend->Url());
    AppSinglePoint::Instance()->reachabilitySource = [] { return Reachability::Lan; };
    vexo = std::make_unique<Vexo>();
    vexo->StartUp(nullptr);
    ASSERT_TRUE(RunUntil([&] { return vexo->IsReady(); }));
    // The failure is logged once and does not stop the start, as the client is ready by now.
    EXPECT_EQ(adid.Count(), 1);
    ::auth::RegisterRequest sent;
    // The first line of the log is the registration, the first request of a new client. Parsing is
    // asserted because a failed parse could also leave the id unset and let the check below pass
    // for the wrong reason.
    ASSERT_TRUE(sent.ParseFromString(backend->Log()[0].body));
    EXPECT_FALSE(sent.has_idfa());
}

// Two refusals in a row on one client: 412 must end the attempts, and 403 must lead to a new
// sign-in and then an open socket.
TEST_F(SessionFlow, ARefusedHandshakeAsksForAnUpdateOnceOr403RefreshesTheSession) {
    ASSERT_TRUE(StartReady());
    int updates = 0;
    AppSinglePoint::Instance()->NeedUpdateEvent.Add(owner, [&] { ++updates; });
    // refusalsLeft is still -1, so every handshake would be refused from here on; if the client
    // kept trying, the count below would go past 2.
    backend->refuseHandshakes = 412;
    backend->CutSockets();
    RunFor(Millis(3000));
    EXPECT_EQ(updates, 1);
    // One handshake from the start and the one refused after the cut. Refused handshakes are
    // logged too, so the 3 s run would have shown a further try.
    EXPECT_EQ(backend->Paths(Kind::Handshake).size(), 2u);  // no reconnect after the 412

    backend->refuseHandshakes = 403;
    // After one refusal the back end resets its status to 0 by itself, so the handshake that
    // follows the refresh is accepted.
    backend->refusalsLeft = 1;
    // Connects by hand, since the client stopped trying after the 412.
    vexo->WebSocket().Connect(vexo->Session());
    ASSERT_TRUE(RunUntil([&] { return vexo->WebSocket().State() == WebSocketState::Open; }));
    // The refresh signed in again, and the facade opened the socket with the new token.
    std::vector<std::string> after;
    // Answers are left out, so the last three entries are the requests in their order, each with
    // the token it carried.
    for (const auto& line : backend->Log())
        if (line.kind != Kind::Answer) after.push_back(line.path + " " + line.Header("Authorization"));
    // The entries below are counted from the end, so a shorter list must stop the test before it
    // is indexed.
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[after.size() - 3], "/subscribe session-token-1-secret");  // refused
    EXPECT_EQ(after[after.size() - 2], "/auth/authenticate ");
    EXPECT_EQ(after[after.size() - 1], "/subscribe session-token-2-secret");
    // Still 1 from the 412: the 403 asks for no update.
    EXPECT_EQ(updates, 1);
}

TEST_F(SessionFlow, ServerTimeComesFromFinalAnswersOnlyWhenItIsANumberAnd406IsTold) {
    ASSERT_TRUE(StartReady());
    // The sign-in's answer carried 2026-01-01T00:00:00Z while the stepped clock had run on.
    // Another answer carries a time with words after its digits: no number, and ignored.
    const std::int64_t diff = Timing::TimeData::DiffTimeMs();
    // The difference is below zero because the server's time lies behind the local clock. That
    // makes it a value really taken from an answer, which the check at the end can compare
    // against.
    EXPECT_LT(diff, 0);
    backend->http = [](const BackendLine& line) -> std::optional<Testing::HttpAnswer> {
        ::auth::AuthResponse auth;
        if (line.path == "/auth/authenticate")
            return Testing::HttpAnswer{200, auth.SerializeAsString(), {{"x-server-time", "1767225600000soon"}}};
        // Every path but the sign-in gets a 406 and no time header, so the social request below
        // cannot change the time difference either.
        return Testing::HttpAnswer{406};
    };
    vexo->Session().RefreshSession();
    int obsolete = 0;
    vexo->Auth().OnGameConfigsObsolete.Add(owner, [&] { ++obsolete; });
    Testing::ExpectLogError failed("failed to make request");
    // 0 means that no answer has come yet; the wait below ends when the handler stores the status.
    int code = 0;
    vexo->Auth().OnGetSocialResult.Add(owner, [&](int c, const auto*) { code = c; });
    vexo->Auth().GetSocialInfo(SocialData{});
    ASSERT_TRUE(RunUntil([&] { return code != 0; }));
    EXPECT_EQ(code, 406);
    EXPECT_EQ(obsolete, 1);
    // The clock has moved on since the first answer, so taking the same leading digits as a time
    // again would have given a different difference.
    EXPECT_EQ(Timing::TimeData::DiffTimeMs(), diff);
}

// Scripts three attempts at one registration: the first is cut short, the second is never answered
// and the third succeeds. The client must reach the third by itself.
TEST_F(SessionFlow, ABrokenOffTransferIsNoSuccessAndAnUnansweredSignInTimesOut) {
    Testing::ExpectLogError repeating("failed request repeating");
    int registrations = 0;
    backend->http = [&](const BackendLine& line) -> std::optional<Testing::HttpAnswer> {
        if (line.path != "/auth/register") return backend->DefaultHttp(line);
        ++registrations;
        // Status 200 with 2 bytes of body, while breakOff announces 102. Only the missing bytes
        // show that the transfer failed, so a client that trusted the status alone would not try
        // again.
        if (registrations == 1) return Testing::HttpAnswer{200, "\x0a\x24", {}, true};  // cut short
        // The back end keeps this connection open without a word, so only the client's own
        // time-out can end the attempt.
        if (registrations == 2) return std::nullopt;                                    // never answered
        return backend->DefaultHttp(line);
    };
    StartClient();
    ASSERT_TRUE(RunUntil([&] { return vexo->IsReady(); }, 3000));
    // Neither more nor fewer: each failed attempt is repeated once, and the success ends the
    // series.
    EXPECT_EQ(registrations, 3);
    std::vector<std::int64_t> sent;
    // The times are those at which the back end logged each request, by the same clock that it was
    // given.
    for (const auto& line : backend->Log())
        if (line.kind == Kind::Http) sent.push_back(line.monotonicMs);
    ASSERT_EQ(sent.size(), 3u);
    // The unanswered one ended by its 15 s + 1 s time-out, then waited as a second repeat does:
    // 2 s less a random part of up to half.
    EXPECT_GE(sent[2] - sent[1], 16000 + 1000);
    // With the bound above, the gap must lie between 17 s and 18 s: 16 s of time-out and 1 s to 2
    // s of waiting. The three extra frames allow for steps that are taken only when the stepped
    // clock moves on.
    EXPECT_LT(sent[2] - sent[1], 16000 + 2000 + 3 * FrameStep.count());
}

}  // namespace
}  // namespace Zestory
