#include "meta/social/social_link_service.h"

#include <gtest/gtest.h>

#include "meta_world.h"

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
    ISocialDataProvider* GetSocialDataProvider(const std::optional<std::string>&) override { return nullptr; }
    std::vector<ISocialDataProvider*> GetAvailableSocialDataProviders() override { return {}; }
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

}  // namespace
}  // namespace Zestory
