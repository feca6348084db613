#include "meta/social/social_link_service.h"

#include <gtest/gtest.h>

#include "meta_screens.h"
#include "meta_world.h"
#include "ui/widgets/loading_spinner.h"

namespace Zestory {
namespace {

// The client's link flow as the adapter sees it: every call is noted and answered at once.
struct AnsweringLinks final : ISocialService {
    const std::optional<std::string>& MainSocialType() const override { return mainType; }
    ISocialDataProvider* MainSocialDataProvider() override { return nullptr; }
    void Link(const SocialData&, ISocialServiceForceLinkDelegate*, LinkCallback) override {
        ADD_FAILURE() << "the adapter links by type";
    }
    void Link(const std::optional<std::string>& type, ISocialServiceForceLinkDelegate*, LinkCallback callback,
              bool) override {
        calls.push_back("link " + type.value_or(""));
        callback(SocialData{}, LinkUnlinkResult::LinkedToThisAccount);
    }
    void Unlink(const std::string& type, LinkCallback callback) override {
        calls.push_back("unlink " + type);
        callback(SocialData{}, LinkUnlinkResult::Unlinked);
    }
    void AddSocialDataProvider(std::unique_ptr<ISocialDataProvider>) override {}
    void RemoveSocialDataProvider(const std::optional<std::string>&) override {}
    void SetSocialDataProviderAsMain(const std::optional<std::string>&) override {}
    ISocialDataProvider* GetSocialDataProvider(const std::optional<std::string>& type) override {
        return type == google.SocialType() ? &google : nullptr;
    }
    std::vector<ISocialDataProvider*> GetAvailableSocialDataProviders() override { return {&google}; }
    // The one sign-in provider, signed in as `loggedIn` says.
    struct Provider final : ISocialDataProvider {
        const std::string& SocialType() const override { return type; }
        void Reset() override {}
        void Login(std::function<void(const SocialData&)>, bool) override {}
        void Logout() override {}
        void CheckIsLoggedIn(std::function<void(const std::string&, bool)> callback) override {
            callback(type, loggedIn);
        }
        void Dispose() override {}
        std::string type = "google";
        bool loggedIn = true;
    } google;
    std::optional<std::string> mainType = "google";
    std::vector<std::string> calls;
};

// A link and an unlink go to the client of the moment and come back with its answer; with no
// link flow in the client both fail at once.
TEST(PlatformSocialLinks, LinksAndUnlinksGoToTheClientsFlowAndFailWithoutOne) {
    for (const bool withFlow : {true, false}) {
        SCOPED_TRACE(withFlow ? "with a link flow" : "without one");
        Testing::MetaWorld world;
        AnsweringLinks links;
        if (withFlow) dynamic_cast<Testing::FakeVexo&>(*Game::Vexo()).socialLinks = &links;
        PlatformSocialLinkService service;
        EXPECT_EQ(service.MainSocialType(), withFlow ? "google" : "");
        std::vector<std::pair<std::string, LinkUnlinkResult>> answers;
        const auto note = [&](const std::string& type, LinkUnlinkResult result) { answers.emplace_back(type, result); };
        service.Link("google", note);
        service.Unlink("apple", note);
        using Answers = std::vector<std::pair<std::string, LinkUnlinkResult>>;
        const Answers expected =
            withFlow ? Answers{{"google", LinkUnlinkResult::LinkedToThisAccount}, {"apple", LinkUnlinkResult::Unlinked}}
                     : Answers{{"google", LinkUnlinkResult::Failed}, {"apple", LinkUnlinkResult::Failed}};
        EXPECT_EQ(answers, expected);
        const std::vector<std::string> calls =
            withFlow ? std::vector<std::string>{"link google", "unlink apple"} : std::vector<std::string>{};
        EXPECT_EQ(links.calls, calls);
    }
}

// Only a network that the client can sign in with is offered, and asking whether the player is
// signed in there gets one answer: the provider's own, or no for a network the client lacks.
TEST(PlatformSocialLinks, AskingAboutASignInAnswersOnceForEveryNetwork) {
    Testing::MetaWorld world;
    AnsweringLinks links;
    PlatformSocialLinkService service;
    std::vector<bool> answers;
    const auto note = [&](bool loggedIn) { answers.push_back(loggedIn); };
    EXPECT_FALSE(service.IsAvailable("google")) << "no link flow in the client";
    service.CheckIsLoggedIn("google", note);
    EXPECT_EQ(answers, std::vector<bool>{false});

    dynamic_cast<Testing::FakeVexo&>(*Game::Vexo()).socialLinks = &links;
    EXPECT_TRUE(service.IsAvailable("google"));
    EXPECT_FALSE(service.IsAvailable("apple"));
    answers.clear();
    for (const bool loggedIn : {true, false}) {
        links.google.loggedIn = loggedIn;
        service.CheckIsLoggedIn("google", note);
    }
    service.CheckIsLoggedIn("apple", note);
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
}

// The device's sign-in providers held back: each link or unlink waits for the test's answer.
struct HeldLinks final : ISocialLinkService {
    std::string MainSocialType() const override { return "facebook"; }
    bool IsAvailable(const std::string&) const override { return true; }
    void CheckIsLoggedIn(const std::string&, std::function<void(bool)> callback) override { callback(true); }
    void Link(const std::string& type, ResultCallback callback) override { pending.emplace_back(type, callback); }
    void Unlink(const std::string& type, ResultCallback callback) override { pending.emplace_back(type, callback); }
    void Answer(LinkUnlinkResult result) {
        auto [type, callback] = pending.at(0);
        pending.erase(pending.begin());
        callback(type, result);
    }
    std::vector<std::pair<std::string, ResultCallback>> pending;
};

// A link of the social network takes its one-time reward: at once when the profile already shows
// the link, else when the profile's settings come to show it within a few seconds; never when it
// was taken before, for another social type or another account, which reloads the back end instead.
// The social picture is chosen when the profile shows the link.
TEST(SocialLinkReward, ALinkTakesItsRewardOnceTheProfileShowsIt) {
    // Soon, the profile shows the link a little after the answer; TakenSoon, the reward was taken
    // (from the bank) by then.
    enum class When { Before, Soon, TakenSoon, Never };
    struct Case {
        const char* name;
        const char* type;
        LinkUnlinkResult result;
        When profileLinked;
        bool takenBefore;
        bool takes, reloads;
    };
    using enum LinkUnlinkResult;
    const Case cases[] = {
        {"linked in the profile before the answer", "facebook", LinkedToThisAccount, When::Before, false, true, false},
        {"linked in the profile soon after", "facebook", LinkedToThisAccount, When::Soon, false, true, false},
        {"taken while the link waited", "facebook", LinkedToThisAccount, When::TakenSoon, false, false, false},
        {"the profile never shows it", "facebook", LinkedToThisAccount, When::Never, false, false, false},
        {"taken before", "facebook", LinkedToThisAccount, When::Before, true, false, false},
        {"another social type", "google", LinkedToThisAccount, When::Before, false, false, false},
        {"already linked", "facebook", AlreadyLinkedToThisAccount, When::Before, false, false, false},
        {"another account", "facebook", LinkedToOtherAccount, When::Before, false, false, true},
    };
    for (const Case& c : cases) {
        Testing::MetaWorld world;
        world.Put(SvConfigCommon::ConfigDataTypeGameSettings,
                  "SocialNetworkLinkRewardGroups { GroupID: 1 Reward { ID: 321 Tokens { TokenTypeID: 'gems' Count: 20 "
                  "} } }");
        world.Start(c.takenBefore ? "RewardsCollection { " + Testing::MetaWorld::Taken(321, 9, 1) + " }" : "");
        HeldLinks links;
        auto& social = world.meta.GetSocialServicesController();
        social.Init(world.meta.GetRewardsController(), links);
        int reloads = 0;
        social.reloadBackEnd = [&] { ++reloads; };
        const auto link = [&] {
            pdata::PDataShared shared;
            auto& data = *shared.mutable_settings()->mutable_linkstosocialnetworksdata();
            data.set_facebookid("fb-1");
            data.set_facebookurl("https://pictures.example/fb-1");
            world.profiles.Push(shared, {std::uint32_t(pdata::PDataShared::kSettingsFieldNumber)});
        };
        social.Link(c.type);
        social.Link(c.type);  // a second tap while the first is on its way
        ASSERT_EQ(links.pending.size(), 1u) << c.name;
        if (c.profileLinked == When::Before) link();
        links.Answer(c.result);
        if (c.profileLinked == When::Soon || c.profileLinked == When::TakenSoon) {
            EXPECT_TRUE(world.tavo.takeReward.empty()) << c.name << ": not before the profile shows the link";
            world.clock.AdvanceMillis(4000);
            world.loop.Step();
            if (c.profileLinked == When::TakenSoon)
                world.PushGame("RewardsCollection { " + Testing::MetaWorld::Taken(321, 9, 1) + " }",
                               {std::uint32_t(pdata::PDataGameBase::kRewardsCollectionFieldNumber)});
            link();
        }
        if (c.profileLinked == When::Never) {
            world.clock.AdvanceMillis(6000);
            world.loop.Step();
            link();  // too late: the reward waits in the bank
        }
        ASSERT_EQ(world.tavo.takeReward.size(), c.takes ? 1u : 0u) << c.name;
        if (c.takes) {
            EXPECT_EQ(world.tavo.takeReward[0].rewardId, 321) << c.name;
            EXPECT_EQ(world.tavo.takeReward[0].source, 9u) << c.name;
            EXPECT_EQ(world.tavo.takeReward[0].groupId, 1) << c.name;
        }
        EXPECT_EQ(reloads, c.reloads ? 1 : 0) << c.name;
        EXPECT_FALSE(world.tavo.socialAvatars.empty()) << c.name << ": the profile shows the link";
        for (const auto& url : world.tavo.socialAvatars) EXPECT_EQ(url, "https://pictures.example/fb-1") << c.name;
        // The next link starts afresh.
        social.Link(c.type);
        EXPECT_EQ(links.pending.size(), 1u) << c.name;
    }
}

// The social picture is chosen only while the profile shows the link, and again only when the
// linked picture changes.
TEST(SocialLinkReward, TheSocialPictureFollowsOnlyALinkedProfile) {
    Testing::MetaWorld world;
    world.Start("");
    const auto settings = [&](const std::string& text) {
        pdata::PDataShared shared;
        *shared.mutable_settings() = Testing::Parse<pdata::Settings>(text);
        world.profiles.Push(shared, {std::uint32_t(pdata::PDataShared::kSettingsFieldNumber)});
    };
    settings("NameData { Name: 'Ana' }");
    EXPECT_TRUE(world.tavo.socialAvatars.empty()) << "not linked";
    const std::string linked = "LinksToSocialNetworksData { FacebookID: 'fb-1' FacebookURL: 'https://p.example/1' } ";
    settings(linked + "NameData { Name: 'Ana' }");
    settings(linked + "NameData { Name: 'Bea' }");  // the same picture
    EXPECT_EQ(world.tavo.socialAvatars, std::vector<std::string>{"https://p.example/1"});
}

// A link on the real interface whose reward waits for the profile to show the link.
struct LinkScreens : Testing::MetaScreens {
    HeldLinks links;
    SocialServicesController& Social() { return meta.GetSocialServicesController(); }
    void StartLinking() {
        Put(SvConfigCommon::ConfigDataTypeGameSettings,
            "SocialNetworkLinkRewardGroups { GroupID: 1 Reward { ID: 321 Tokens { TokenTypeID: 'gems' Count: 20 } } "
            "}");
        Start("");
        Social().Init(meta.GetRewardsController(), links);
        Social().Link("facebook");
        Frames(2);
    }
};

// The spinner shows while the link is on its way and while the profile is awaited; the wait's end,
// five seconds on without the link in the profile, takes it away.
TEST_F(LinkScreens, TheSpinnerShowsUntilTheWaitForTheProfileEnds) {
    StartLinking();
    EXPECT_TRUE(ui->IsOpenedWindow<LoadingSpinnerPopup>()) << "the link on its way";
    links.Answer(LinkUnlinkResult::LinkedToThisAccount);
    Frames(4 * 60);
    EXPECT_TRUE(ui->IsOpenedWindow<LoadingSpinnerPopup>()) << "four seconds into the wait";
    Frames(2 * 60);
    EXPECT_FALSE(Social().IsWaitingForProfileUpdate());
    EXPECT_FALSE(ui->IsOpenedWindow<LoadingSpinnerPopup>());
    Social().Release();
}

// A released controller waits no more: its wait's end, come later, leaves the spinner to whoever
// shows it then.
TEST_F(LinkScreens, AReleasedControllersWaitForTheProfileEndsWithIt) {
    StartLinking();
    links.Answer(LinkUnlinkResult::LinkedToThisAccount);
    Frames(2);
    ASSERT_TRUE(ui->IsOpenedWindow<LoadingSpinnerPopup>()) << "waiting for the profile to show the link";
    Social().Release();
    Frames(6 * 60);
    EXPECT_TRUE(ui->IsOpenedWindow<LoadingSpinnerPopup>());
}

}  // namespace
}  // namespace Zestory
