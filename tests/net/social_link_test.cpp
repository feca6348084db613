// The social link and unlink flow with a login provider and a collision window of the tests' own,
// against the scripted back end.
#include <list>
#include <map>

#include "backend_fixture.h"
#include "engine/platform/sdk.h"
#include "net/app_storage.h"
#include "net/auth_service.h"
#include "net/services/social_login_providers.h"
#include "net/services/social_service.h"
#include "net/services/tavo_service.h"
#include "srv/auth/auth.pb.h"
#include "srv/profiles/profiles.pb.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

using Testing::BackendLine;
using Testing::FakePlatform;
using Testing::HttpAnswer;
using Kind = BackendLine::Kind;

struct TestProvider final : ISocialDataProvider {
    const std::string& SocialType() const override { return type; }
    void Reset() override {}
    void Login(std::function<void(const SocialData&)> callback, bool) override { callback(data); }
    void Logout() override { ++logouts; }
    void CheckIsLoggedIn(std::function<void(const std::string&, bool)> callback) override {
        callback(type, data.IsFilled());
    }
    void Dispose() override { ++disposed; }
    std::string type = "google";
    SocialData data{"google", "google-user-1", "google-token", std::nullopt};
    int& logouts;
    int& disposed;
    TestProvider(int& l, int& d) : logouts(l), disposed(d) {}
};

struct TestWindow final : ISocialServiceForceLinkDelegate {
    void OnForceLinkToThisAccount(const std::string& socialType,
                                  const ::profiles::GetUsersSettingsResponse::Entry& current,
                                  const ::profiles::GetUsersSettingsResponse::Entry& other,
                                  std::function<void(ForceLinkResult)> action) override {
        shown.push_back(socialType + " " + current.name() + " / " + other.name());
        action(choice);
    }
    ForceLinkResult choice = ForceLinkResult::Cancel;
    std::vector<std::string> shown;
};

class SocialLink : public Testing::BackendFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartReady());
        self = vexo->SessionService().UserID();
        backend->http = [this](const BackendLine& line) -> std::optional<HttpAnswer> {
            if (line.path == "/auth/GetSocialInfo") {
                if (infoStatus != 200) return HttpAnswer{infoStatus, ""};
                if (infoUnreadable) return HttpAnswer{200, "\xff\xff\xff"};
                ::auth::GetSocialInfoResponse info;
                info.set_userid(owner);
                return HttpAnswer{200, info.SerializeAsString()};
            }
            if (line.path == "/auth/LinkSocial") {
                ::auth::LinkSocialRequest request;
                request.ParseFromString(line.body);
                forceLinks.push_back(request.forcelink());
                return HttpAnswer{200, ::auth::LinkSocialResponse().SerializeAsString()};
            }
            if (line.path == "/auth/UnlinkSocial")
                return HttpAnswer{200, ::auth::UnlinkSocialResponse().SerializeAsString()};
            if (line.path == "/profiles/GetUsersSettings") {
                asked.emplace_back().ParseFromString(line.body);
                if (settingsStatus != 200) return HttpAnswer{settingsStatus, ""};
                ::profiles::GetUsersSettingsResponse settings;
                for (const auto& [id, name] : entries) {
                    auto* entry = settings.add_usersettings();
                    entry->set_userid(id);
                    entry->set_name(name);
                }
                return HttpAnswer{200, settings.SerializeAsString()};
            }
            return backend->DefaultHttp(line);
        };
        auto made = std::make_unique<TestProvider>(logouts, disposed);
        provider = made.get();
        vexo->SocialService().AddSocialDataProvider(std::move(made));
    }

    // Links by type and runs frames until the flow ended.
    std::optional<LinkUnlinkResult> LinkNow(ISocialServiceForceLinkDelegate* window) {
        std::optional<LinkUnlinkResult> result;
        vexo->SocialService().Link(
            std::optional<std::string>("google"), window, [&](const SocialData&, LinkUnlinkResult r) { result = r; },
            false);
        RunUntil([&] { return result.has_value(); });
        return result;
    }

    std::size_t Sent(std::string_view path) const {
        std::size_t n = 0;
        for (const auto& p : backend->Paths(Kind::Http)) n += p == path;
        return n;
    }

    std::string self;
    std::string owner;
    int infoStatus = 200;
    bool infoUnreadable = false;  // the owner's answer a 200 that does not parse
    int settingsStatus = 200;     // of the players' settings
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<bool> forceLinks;
    std::vector<::profiles::GetUsersSettingsRequest> asked;
    int logouts = 0;
    int disposed = 0;
    TestProvider* provider = nullptr;
};

TEST_F(SocialLink, EachAnswerOfTheServerAndChoiceOfThePlayerEndsTheFlowOnce) {
    const std::string other = "00000000-0000-4000-8000-000000000099";
    // Whom the answer on the two players' settings lists.
    enum Listed { Both, MeOnly, ThemOnly };
    struct Case {
        std::string name;
        bool ownedByMe;
        int infoStatus;
        Listed listed;
        ForceLinkResult choice;
        LinkUnlinkResult result;
        std::vector<bool> forceLinks;
        int logouts;
        bool windowShown;
    };
    const std::vector<Case> cases = {
        {"already mine",
         true,
         200,
         Both,
         ForceLinkResult::Cancel,
         LinkUnlinkResult::AlreadyLinkedToThisAccount,
         {},
         0,
         false},
        {"nobody's",
         false,
         601,
         Both,
         ForceLinkResult::Cancel,
         LinkUnlinkResult::LinkedToThisAccount,
         {false},
         0,
         false},
        {"moved here",
         false,
         200,
         Both,
         ForceLinkResult::LinkToThisAccount,
         LinkUnlinkResult::LinkedToThisAccount,
         {true},
         0,
         true},
        {"link or load",
         false,
         200,
         Both,
         ForceLinkResult::LinkOrLoadAccount,
         LinkUnlinkResult::LinkedToThisAccount,
         {false},
         0,
         true},
        {"cancelled", false, 200, Both, ForceLinkResult::Cancel, LinkUnlinkResult::Canceled, {}, 1, true},
        {"load the other account",
         false,
         200,
         Both,
         ForceLinkResult::LoginToOtherAccount,
         LinkUnlinkResult::LinkedToOtherAccount,
         {},
         0,
         true},
        // The collision window needs both players: an answer without either one fails the flow.
        {"other missing", false, 200, MeOnly, ForceLinkResult::Cancel, LinkUnlinkResult::Failed, {}, 1, false},
        {"this player missing", false, 200, ThemOnly, ForceLinkResult::Cancel, LinkUnlinkResult::Failed, {}, 1, false},
        {"the owner cannot be asked",
         false,
         404,
         Both,
         ForceLinkResult::Cancel,
         LinkUnlinkResult::Failed,
         {},
         1,
         false},
    };
    TestWindow window;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading the other account signs this client in as someone else.
        const std::string me = vexo->SessionService().UserID();
        owner = c.ownedByMe ? me : other;
        infoStatus = c.infoStatus;
        entries.clear();
        if (c.listed != ThemOnly) entries.push_back({me, "Me"});
        if (c.listed != MeOnly) entries.push_back({other, "Them"});
        window.choice = c.choice;
        window.shown.clear();
        forceLinks.clear();
        logouts = 0;
        // A 601 or 404 is a final error of its request, and a 404 fails the flow, named; a missing
        // player is the flow's own.
        std::list<Testing::ExpectLogError> expected;
        if (c.infoStatus != 200) expected.emplace_back("failed to make request");
        if (c.infoStatus == 404) expected.emplace_back("failed to get social info");
        if (c.listed != Both) expected.emplace_back("failed to get user settings");
        const std::optional<LinkUnlinkResult> result = LinkNow(&window);
        for (const auto& error : expected) EXPECT_GE(error.Count(), 1);
        expected.clear();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(forceLinks, c.forceLinks);
        EXPECT_EQ(logouts, c.logouts);
        EXPECT_EQ(window.shown,
                  c.windowShown ? std::vector<std::string>{"google Me / Them"} : std::vector<std::string>{});
        EXPECT_FALSE(vexo->SocialService().IsRunning());
    }
    // The session holds the account it was linked to until it is unlinked.
    ASSERT_EQ(vexo->Session().SocialType(), "google");
    std::optional<LinkUnlinkResult> unlinked;
    vexo->SocialService().Unlink("google", [&](const SocialData&, LinkUnlinkResult r) { unlinked = r; });
    ASSERT_TRUE(RunUntil([&] { return unlinked.has_value(); }));
    EXPECT_EQ(unlinked, LinkUnlinkResult::Unlinked);
    EXPECT_EQ(vexo->Session().SocialType(), "");
    EXPECT_EQ(vexo->Session().SocialUserId(), "");
}

// An owner's answer that does not parse, or players' settings refused, fail the flow at once: no
// window, no link.
TEST_F(SocialLink, AnUnreadableOwnerOrRefusedSettingsFailTheFlow) {
    owner = "00000000-0000-4000-8000-000000000099";
    entries = {{self, "Me"}, {owner, "Them"}};
    for (const bool unreadable : {true, false}) {
        SCOPED_TRACE(unreadable ? "the owner unreadable" : "the settings refused");
        infoUnreadable = unreadable;
        settingsStatus = unreadable ? 200 : 404;
        std::list<Testing::ExpectLogError> expected;
        for (const char* error :
             unreadable ? std::vector<const char*>{"Can't parse auth service response", "failed to get social info"}
                        : std::vector<const char*>{"failed to make request", "failed to get user settings"})
            expected.emplace_back(error);
        TestWindow window;
        window.choice = ForceLinkResult::LinkToThisAccount;
        EXPECT_EQ(LinkNow(&window), LinkUnlinkResult::Failed);
        for (const auto& error : expected) EXPECT_GE(error.Count(), 1);
        expected.clear();
        EXPECT_TRUE(window.shown.empty());
        EXPECT_TRUE(forceLinks.empty());
    }
}

// A collision window that keeps its answer for the test to give later.
struct HeldWindow final : ISocialServiceForceLinkDelegate {
    void OnForceLinkToThisAccount(const std::string&, const ::profiles::GetUsersSettingsResponse::Entry&,
                                  const ::profiles::GetUsersSettingsResponse::Entry&,
                                  std::function<void(ForceLinkResult)> answer) override {
        action = std::move(answer);
    }
    std::function<void(ForceLinkResult)> action;
};

// The collision window answered after the back-end client is gone does nothing.
TEST_F(SocialLink, AChoiceMadeAfterTheClientIsGoneDoesNothing) {
    HeldWindow window;
    const std::string other = "00000000-0000-4000-8000-000000000099";
    owner = other;
    entries = {{self, "Me"}, {other, "Them"}};
    vexo->SocialService().Link(std::optional<std::string>("google"), &window, nullptr, false);
    ASSERT_TRUE(RunUntil([&] { return bool(window.action); }));
    // Both players are asked for, and one the server no longer knows fails nothing.
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0].users_size(), 2);
    EXPECT_EQ(asked[0].users(0).userid(), self);
    EXPECT_EQ(asked[0].users(1).userid(), other);
    EXPECT_TRUE(asked[0].ignoreunknownusers());
    vexo->Dispose();
    vexo.reset();
    EXPECT_NO_THROW(window.action(ForceLinkResult::LinkToThisAccount));
    EXPECT_TRUE(forceLinks.empty());
}

// Without the profiles service to name the two players, a login owned by another account fails
// the link at once, with no window shown.
TEST_F(SocialLink, WithoutTheProfilesServiceALoginOfAnotherAccountFailsTheLink) {
    HeldWindow window;
    owner = "00000000-0000-4000-8000-000000000099";
    vexo->SocialService().SetProfiles(nullptr);
    EXPECT_EQ(LinkNow(&window), LinkUnlinkResult::Failed);
    EXPECT_FALSE(window.action);
    EXPECT_FALSE(vexo->SocialService().IsRunning());
}

// The other account's sign-in ends its flow once: a later sign-in's answer (the client signing in
// again for another reason) reaches nothing of it, nor of a flow that came after it.
TEST_F(SocialLink, TheOtherAccountsSignInEndsItsFlowOnce) {
    HeldWindow window;
    owner = "00000000-0000-4000-8000-000000000099";
    entries = {{self, "Me"}, {owner, "Them"}};
    std::vector<LinkUnlinkResult> results;
    vexo->SocialService().Link(
        std::optional<std::string>("google"), &window,
        [&](const SocialData&, LinkUnlinkResult r) { results.push_back(r); }, false);
    ASSERT_TRUE(RunUntil([&] { return bool(window.action); }));
    window.action(ForceLinkResult::LoginToOtherAccount);
    ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<LinkUnlinkResult>{LinkUnlinkResult::LinkedToOtherAccount});
    ::auth::AuthResponse signedIn;
    EXPECT_NO_THROW(vexo->Auth().OnAuthenticateResult.Raise(200, "google", "google-user-1", &signedIn));
    EXPECT_EQ(results.size(), 1u);
    window.action = nullptr;
    vexo->SocialService().Link(
        std::optional<std::string>("google"), &window,
        [&](const SocialData&, LinkUnlinkResult r) { results.push_back(r); }, false);
    EXPECT_NO_THROW(vexo->Auth().OnAuthenticateResult.Raise(200, "google", "google-user-1", &signedIn));
    EXPECT_EQ(results.size(), 1u) << "the next flow is not ended by it";
    vexo->SocialService().Dispose();
}

// The back end's answer to the other account's sign-in, come after the social service was disposed,
// reaches nothing of the flow that asked for it.
TEST_F(SocialLink, ASignInAnsweredAfterTheServiceWasDisposedReachesNothing) {
    HeldWindow window;
    owner = "00000000-0000-4000-8000-000000000099";
    entries = {{self, "Me"}, {owner, "Them"}};
    std::optional<LinkUnlinkResult> result;
    vexo->SocialService().Link(
        std::optional<std::string>("google"), &window, [&](const SocialData&, LinkUnlinkResult r) { result = r; },
        false);
    ASSERT_TRUE(RunUntil([&] { return bool(window.action); }));
    window.action(ForceLinkResult::LoginToOtherAccount);
    vexo->SocialService().Dispose();
    // The disposal drops the sign-in's request; a sign-in answered later, for whatever asked it, is
    // heard by the auth service's other listeners only.
    ::auth::AuthResponse signedIn;
    EXPECT_NO_FATAL_FAILURE(vexo->Auth().OnAuthenticateResult.Raise(200, "google", "google-user-1", &signedIn));
    RunFor(Millis(100));
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(vexo->SocialService().IsRunning());
}

// A login that answers after its flow ended does nothing: with the service disposed, with a later
// flow under way, or with the back-end client gone.
TEST_F(SocialLink, ALoginAnsweredAfterItsFlowEndedDoesNothing) {
    struct HeldLogin final : ISocialDataProvider {
        const std::string& SocialType() const override { return type; }
        void Reset() override {}
        void Login(std::function<void(const SocialData&)> callback, bool) override { answer = std::move(callback); }
        void Logout() override {}
        void CheckIsLoggedIn(std::function<void(const std::string&, bool)> callback) override { callback(type, false); }
        void Dispose() override {}
        std::string type = "held";
        std::function<void(const SocialData&)> answer;
    };
    auto made = std::make_unique<HeldLogin>();
    HeldLogin& held = *made;
    vexo->SocialService().AddSocialDataProvider(std::move(made));
    const SocialData login{"held", "held-user", "held-token", std::nullopt};
    std::vector<LinkUnlinkResult> disposed;
    vexo->SocialService().Link(
        std::optional<std::string>("held"), nullptr,
        [&](const SocialData&, LinkUnlinkResult result) { disposed.push_back(result); }, false);
    ASSERT_TRUE(held.answer);
    const auto first = held.answer;
    vexo->SocialService().Dispose();
    EXPECT_FALSE(vexo->SocialService().IsRunning()) << "disposed, it runs no flow";
    EXPECT_NO_THROW(first(login)) << "the service disposed";
    EXPECT_TRUE(disposed.empty()) << "its caller hears nothing more";
    std::vector<LinkUnlinkResult> results;
    vexo->SocialService().Link(
        std::optional<std::string>("held"), nullptr,
        [&](const SocialData&, LinkUnlinkResult result) { results.push_back(result); }, false);
    const auto second = held.answer;
    EXPECT_NO_THROW(first(login)) << "a later flow under way";
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(vexo->SocialService().IsRunning());
    vexo->Dispose();
    vexo.reset();
    EXPECT_NO_THROW(second(login)) << "the client gone";
    RunFor(Millis(100));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(Sent("/auth/GetSocialInfo"), 0u);
}

TEST_F(SocialLink, ABusyFlowRefusesTheNextAndADeclinedLoginAsksNothing) {
    std::vector<LinkUnlinkResult> results;
    owner = self;
    vexo->SocialService().Link(
        std::optional<std::string>("google"), nullptr,
        [&](const SocialData&, LinkUnlinkResult r) { results.push_back(r); }, false);
    vexo->SocialService().Unlink("google", [&](const SocialData&, LinkUnlinkResult r) { results.push_back(r); });
    EXPECT_EQ(results, std::vector<LinkUnlinkResult>{LinkUnlinkResult::Failed});
    EXPECT_TRUE(Testing::LogContains("unlink is already running"));
    vexo->SocialService().Link(
        std::optional<std::string>("google"), nullptr,
        [&](const SocialData&, LinkUnlinkResult r) { results.push_back(r); }, false);
    EXPECT_EQ(results, (std::vector<LinkUnlinkResult>{LinkUnlinkResult::Failed, LinkUnlinkResult::Failed}));
    EXPECT_TRUE(Testing::LogContains("link is already running"));
    ASSERT_TRUE(RunUntil([&] { return results.size() == 3; }));
    EXPECT_EQ(results[2], LinkUnlinkResult::AlreadyLinkedToThisAccount) << "the first link goes on";

    provider->data.SocialUserId.reset();
    const std::size_t infos = Sent("/auth/GetSocialInfo");
    EXPECT_EQ(LinkNow(nullptr), LinkUnlinkResult::Failed);
    EXPECT_EQ(Sent("/auth/GetSocialInfo"), infos);
    EXPECT_EQ(logouts, 1);

    // Each unlink hears its own answer once, a later one too.
    std::vector<LinkUnlinkResult> unlinks;
    for (std::size_t round = 1; round <= 2; ++round) {
        vexo->SocialService().Unlink("google", [&](const SocialData& data, LinkUnlinkResult r) {
            EXPECT_EQ(data.SocialType, "google");
            unlinks.push_back(r);
        });
        ASSERT_TRUE(RunUntil([&] { return unlinks.size() == round; }));
        RunFor(Millis(100));
    }
    EXPECT_EQ(unlinks, (std::vector<LinkUnlinkResult>{LinkUnlinkResult::Unlinked, LinkUnlinkResult::Unlinked}));
    EXPECT_EQ(logouts, 3);

    // A login of a kind that no provider signs in with fails at once, named, and asks nothing.
    Testing::ExpectLogError unknown("SocialDataProvider with that type is not found");
    std::vector<std::string> failed;
    vexo->SocialService().Link(
        std::optional<std::string>("elsewhere"), nullptr,
        [&](const SocialData& data, LinkUnlinkResult r) {
            failed.push_back(data.SocialType.value_or("") + (r == LinkUnlinkResult::Failed ? " failed" : " ?"));
        },
        false);
    EXPECT_EQ(failed, std::vector<std::string>{"elsewhere failed"});
    EXPECT_EQ(unknown.Count(), 1);
    EXPECT_EQ(logouts, 3);
}

// A login that another player owns, with no window to ask the player, is cancelled: no link.
TEST_F(SocialLink, ACollisionWithNoOneToAskIsCancelled) {
    const std::string other = "00000000-0000-4000-8000-000000000099";
    owner = other;
    entries = {{vexo->SessionService().UserID(), "Me"}, {other, "Them"}};
    EXPECT_EQ(LinkNow(nullptr), LinkUnlinkResult::Canceled);
    EXPECT_TRUE(forceLinks.empty());
    EXPECT_EQ(logouts, 1);
}

// A disposed social service fails an unlink, and a link of a signed-in user, at once and asks the
// back end nothing; either leaves it free for the next.
TEST_F(SocialLink, ADisposedServiceFailsAnUnlinkOrALinkAtOnce) {
    vexo->SocialService().Dispose();
    std::vector<LinkUnlinkResult> results;
    const auto told = [&](const SocialData&, LinkUnlinkResult r) { results.push_back(r); };
    vexo->SocialService().Unlink("google", told);
    const SocialData signedIn{std::string("google"), std::string("user-7"), std::nullopt, std::nullopt};
    vexo->SocialService().Link(signedIn, nullptr, told);
    EXPECT_EQ(results, (std::vector<LinkUnlinkResult>{LinkUnlinkResult::Failed, LinkUnlinkResult::Failed}));
    EXPECT_FALSE(vexo->SocialService().IsRunning());
    RunFor(Millis(200));
    EXPECT_EQ(Sent("/auth/UnlinkSocial"), 0u);
    EXPECT_EQ(Sent("/auth/GetSocialInfo"), 0u);
}

// Services disposed on their own first are disposed again with their client, harmlessly.
TEST_F(SocialLink, ServicesDisposedFirstTakeTheirClientsDispose) {
    vexo->SocialService().Dispose();
    vexo->Tavo().Dispose();
    vexo->Dispose();
    EXPECT_FALSE(vexo->SocialService().IsRunning());
}

// Below the social service, the back-end client itself sends one link or unlink at a time: one
// asked for meanwhile is dropped with a warning, and the next after the answer goes.
TEST_F(SocialLink, TheBackEndClientSendsOneLinkOrUnlinkAtATimeAndWarnsOfTheRest) {
    AuthService& auth = vexo->Auth();
    Trackable listener;
    std::vector<std::string> answered;
    auth.OnLinkSocialResult.Add(listener, [&](int code, const std::string& type, const std::string&, const auto*) {
        answered.push_back("link " + type + " " + std::to_string(code));
    });
    auth.OnUnlinkSocialResult.Add(listener, [&](int code, const std::string& type, const auto*) {
        answered.push_back("unlink " + type + " " + std::to_string(code));
    });
    const auto warnings = [] {
        int n = 0;
        for (const LogRecord& record : Testing::CapturedLogs())
            n += record.level == LogLevel::Warn && record.message == "link/unlink social is already running";
        return n;
    };
    const SocialData google{"google", "g-1", "google-token", std::nullopt};
    auth.LinkSocial(google, false);
    auth.UnlinkSocial("google");
    auth.LinkSocial(google, true);
    EXPECT_EQ(warnings(), 2);
    ASSERT_TRUE(RunUntil([&] { return !answered.empty(); }));
    RunFor(Millis(500));
    EXPECT_EQ(answered, std::vector<std::string>{"link google 200"});
    EXPECT_EQ(Sent("/auth/LinkSocial"), 1u);
    EXPECT_EQ(Sent("/auth/UnlinkSocial"), 0u);
    EXPECT_EQ(forceLinks, std::vector<bool>{false});
    // The session keeps the linked login, also for the next launch.
    const auto stored = [] {
        return AppStorage::Get("SvAuthSocialType", "?") + " " + AppStorage::Get("SvAuthSocialUserId", "?");
    };
    EXPECT_EQ(vexo->Session().SocialType(), "google");
    EXPECT_EQ(stored(), "google g-1");

    auth.UnlinkSocial("google");
    auth.UnlinkSocial("google");
    EXPECT_EQ(warnings(), 3);
    ASSERT_TRUE(RunUntil([&] { return answered.size() == 2; }));
    EXPECT_EQ(answered.back(), "unlink google 200");
    EXPECT_EQ(Sent("/auth/UnlinkSocial"), 1u);
    EXPECT_EQ(vexo->Session().SocialType(), "");
    EXPECT_EQ(stored(), " ");
}

TEST_F(SocialLink, TheRegistryKeepsTheFirstProviderOfATypeAndForgetsARemovedMain) {
    SocialService& social = vexo->SocialService();
    int otherLogouts = 0, otherDisposed = 0;
    {
        Testing::ExpectLogError expected("SocialDataProvider with that type is already added");
        social.AddSocialDataProvider(std::make_unique<TestProvider>(otherLogouts, otherDisposed));
        EXPECT_EQ(expected.Count(), 1);
    }
    EXPECT_EQ(social.GetSocialDataProvider(std::string("google")), provider);
    EXPECT_EQ(social.GetAvailableSocialDataProviders(), std::vector<ISocialDataProvider*>{provider}) << "the first one";
    social.SetSocialDataProviderAsMain(std::string("google"));
    EXPECT_EQ(social.MainSocialDataProvider(), provider);
    {
        Testing::ExpectLogError expected("SocialDataProvider with that type is not found");
        social.SetSocialDataProviderAsMain(std::string("steam"));
    }
    EXPECT_EQ(social.MainSocialType(), "google");
    // No type: no main provider any more, and the provider stays.
    social.SetSocialDataProviderAsMain(std::nullopt);
    EXPECT_EQ(social.MainSocialType(), std::nullopt);
    EXPECT_EQ(social.MainSocialDataProvider(), nullptr);
    social.SetSocialDataProviderAsMain(std::string("google"));
    social.RemoveSocialDataProvider(std::string("google"));
    EXPECT_EQ(social.MainSocialType(), std::nullopt);
    EXPECT_EQ(disposed, 1);
    EXPECT_EQ(social.GetSocialDataProvider(std::string("google")), nullptr);
    EXPECT_TRUE(social.GetAvailableSocialDataProviders().empty());
}

struct FakeNetwork final : ISocialNetworkSdk {
    bool IsInitialized() const override { return initialized; }
    void Initialize(std::function<void()> done) override {
        initialized = initializes;
        done();
    }
    void ActivateApp() override {}
    void LogAppEvent(std::string_view, const SdkParams&) override {}
    bool IsLoggedIn() const override { return loggedIn; }
    void LogIn(const std::vector<std::string>& permissions, std::function<void(std::string)> done) override {
        asked = permissions;
        pending = std::move(done);
    }
    std::optional<SocialAccessToken> AccessToken() const override {
        return loggedIn ? std::optional<SocialAccessToken>(SocialAccessToken{"fb-token", "fb-user"}) : std::nullopt;
    }
    void LogOut() override { ++logouts; }
    bool initialized = true;
    bool initializes = true;  // what Initialize comes to
    bool loggedIn = false;
    int logouts = 0;
    std::vector<std::string> asked;
    std::function<void(std::string)> pending;
};

class LoginProviders : public Testing::BackendFixture {};

TEST_F(LoginProviders, TheSocialNetworkAnswersWhatItsSdkSaysAfter120FramesAndIgnoresALateAnswer) {
    FakeNetwork sdk;
    SocialNetworkLoginProvider provider(sdk, loop);
    std::vector<std::string> events;
    provider.OnAuthenticateEvent.Add(owner, [&](bool in, const std::string& error, std::int64_t, const std::string& t) {
        events.push_back(t + (in ? " in " : " out ") + error);
    });
    std::vector<SocialData> first, second;
    provider.Login([&](const SocialData& d) { first.push_back(d); }, true);
    provider.Login([&](const SocialData& d) { second.push_back(d); }, true);
    ASSERT_EQ(second.size(), 1u);  // refused at once, the pending login untouched
    EXPECT_FALSE(second[0].IsFilled());
    EXPECT_TRUE(Testing::LogContains("a login is already pending"));
    EXPECT_EQ(sdk.asked, std::vector<std::string>{"public_profile"});
    for (int frame = 0; frame < 119; ++frame) Frame();
    EXPECT_TRUE(first.empty());
    sdk.loggedIn = true;  // the SDK's state at the 120th frame is what the caller gets
    Frame();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].SocialUserId, "fb-user");
    EXPECT_EQ(first[0].SocialToken, "fb-token");
    sdk.pending("");
    EXPECT_TRUE(events.empty());

    // An answer in time is reported; a logout with nobody logged in asks the SDK nothing.
    sdk.loggedIn = false;
    provider.Login([&](const SocialData& d) { first.push_back(d); }, false);
    sdk.pending("declined");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_FALSE(first[1].IsFilled());
    EXPECT_EQ(first[1].SocialType, "facebook");
    EXPECT_EQ(events, std::vector<std::string>{"facebook out declined"});
    // The answered login's frames count no more: a later login waits its own 120.
    for (int frame = 0; frame < 60; ++frame) Frame();
    provider.Login([&](const SocialData& d) { first.push_back(d); }, false);
    for (int frame = 0; frame < 119; ++frame) Frame();
    EXPECT_EQ(first.size(), 2u) << "not on the earlier login's time-out";
    Frame();
    EXPECT_EQ(first.size(), 3u) << "on its own";
    sdk.pending("");
    provider.Logout();
    EXPECT_EQ(sdk.logouts, 0);
    // A player the network has logged in already gets the account at once, asked nothing.
    sdk.loggedIn = true;
    sdk.asked.clear();
    provider.Login([&](const SocialData& d) { first.push_back(d); }, false);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[3].SocialUserId, "fb-user");
    EXPECT_TRUE(sdk.asked.empty());
}

// A login before the SDK is ready starts it first: ready, the login goes on to the network; failed,
// the login gets no account, and the failure is told with its reason.
TEST_F(LoginProviders, TheSocialNetworkStartsItsSdkFirstAndAFailedStartEndsTheLogin) {
    for (const bool starts : {true, false}) {
        SCOPED_TRACE(starts ? "starts" : "fails to start");
        FakeNetwork sdk;
        sdk.initialized = false;
        sdk.initializes = starts;
        SocialNetworkLoginProvider provider(sdk, loop);
        std::vector<std::string> events;
        provider.OnAuthenticateEvent.Add(owner,
                                         [&](bool in, const std::string& error, std::int64_t, const std::string&) {
                                             events.push_back((in ? "in " : "out ") + error);
                                         });
        std::optional<Testing::ExpectLogError> failure;
        if (!starts) failure.emplace("Failed to initialize the social network SDK");
        std::vector<SocialData> got;
        provider.Login([&](const SocialData& d) { got.push_back(d); }, true);
        if (starts) {
            EXPECT_EQ(sdk.asked, std::vector<std::string>{"public_profile"});
            EXPECT_TRUE(got.empty()) << "waits for the network's answer";
            continue;
        }
        EXPECT_TRUE(sdk.asked.empty());
        ASSERT_EQ(got.size(), 1u);
        EXPECT_FALSE(got[0].IsFilled());
        EXPECT_EQ(events, std::vector<std::string>{"out Failed to initialize the social network SDK"});
        EXPECT_EQ(failure->Count(), 1);
    }
}

TEST_F(LoginProviders, TheGamesPlatformAnswersASignedInUserAtOnceAndReportsAnInteractiveSignIn) {
    FakePlatform sdk;
    GamesPlatformLoginProvider provider(sdk, loop);
    EXPECT_TRUE(sdk.requestIdToken);
    std::vector<std::string> events;
    provider.OnAuthenticateEvent.Add(owner,
                                     [&](bool in, const std::string& status, std::int64_t, const std::string& t) {
                                         events.push_back(t + (in ? " in " : " out ") + status);
                                     });
    std::vector<SocialData> got;
    provider.Login([&](const SocialData& d) { got.push_back(d); }, true);
    EXPECT_EQ(sdk.prompts, std::vector<SignInPrompt>{SignInPrompt::Once});
    sdk.pending(SignInStatus::NotSignedIn);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].IsFilled());
    EXPECT_EQ(events.size(), 1u);

    sdk.signedIn = true;
    provider.Login([&](const SocialData& d) { got.push_back(d); }, false);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].SocialUserId, "g-user");
    EXPECT_EQ(got[1].SocialToken, "g-id-token");
    EXPECT_EQ(events.size(), 1u);  // no interactive sign-in, no event
    provider.Logout();
    EXPECT_FALSE(sdk.signedIn);
    // Disposed with a sign-in under way, it tells no one how that ends.
    provider.Login([&](const SocialData& d) { got.push_back(d); }, false);
    provider.Dispose();
    sdk.pending(SignInStatus::NotSignedIn);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(events.size(), 1u);
}

}  // namespace
}  // namespace Zestory
