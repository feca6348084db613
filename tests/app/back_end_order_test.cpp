// What the back end sees while the real game starts on a fresh data folder: one call at a time,
// in the start-up chain's order, the balance over the event socket.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "srv/auth/auth.pb.h"

namespace Zestory {
namespace {

using Testing::BackendLine;

struct BackEndOrder : Testing::AppFixture {};

TEST_F(BackEndOrder, AFreshFolderSignsUpConnectsLoadsBothDocumentsThenTheBalanceOneCallAtATime) {
    ASSERT_TRUE(LaunchToEntry());
    // Each call is answered before the next one leaves.
    EXPECT_EQ(backend->Transcript(11), (std::vector<std::string>{
                                           "http /auth/register",
                                           "answer /auth/register",
                                           "socket /subscribe",
                                           "call profiles/GetProfile",
                                           "answer profiles/GetProfile",
                                           "call tavo/GetProfile",
                                           "answer tavo/GetProfile",
                                           "call config/GetFullConfig",
                                           "answer config/GetFullConfig",
                                           "call config/GetMetadata",
                                           "answer config/GetMetadata",
                                       }));
    const BackendLine registration = backend->Log().front();
    EXPECT_EQ(registration.Header("X-Timeout"), "15000");
    EXPECT_EQ(registration.Header("Authorization"), "");
    // The sign-up tells the back end the facts of this device.
    ::auth::RegisterRequest sent;
    ASSERT_TRUE(sent.ParseFromString(registration.body));
    const auto& facts = sent.deviceinfo().deviceinfo();
    ASSERT_TRUE(facts.contains("operating_system"));
    EXPECT_FALSE(facts.at("operating_system").empty());
    ASSERT_TRUE(facts.contains("processor_count"));
    EXPECT_NE(facts.at("processor_count"), "0");
}

}  // namespace
}  // namespace Zestory
